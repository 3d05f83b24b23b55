// Plon/PlonFramePings: the process-wide queue of pings that every window resolves once per
// frame after layout, so scroll requests see the new sizes.
#include "Plon/PlonFrameBase.h"

namespace {

List<PlonFrame::Ping*>& Queue() {
  static List<PlonFrame::Ping*>* queue = new List<PlonFrame::Ping*>;  // lives to the end
  return *queue;
}

// The window whose ping pass is running, or null.
const PlonWindow* gResolvingWindow = nullptr;

// Hands the ping's rectangle, moved into the parent's coordinates, to the parent.
void Resolve(PlonFrame::Ping* ping) {
  PlonFrame* frame = ping->GetFrame();
  PlonFrame* parent = frame->GetParent();
  if (parent != nullptr) {
    int x1, y1, x2, y2;
    ping->GetCoords(&x1, &y1, &x2, &y2);
    int dx = frame->GetX() - parent->GetX();
    int dy = frame->GetY() - parent->GetY();
    parent->OnChildPing(frame, x1 + dx, y1 + dy, x2 + dx, y2 + dy, ping->IsCentered());
  }
  delete ping;
}

}  // namespace

namespace ping_queue {

void Add(PlonFrame::Ping* ping) {
  const PlonWindow* window = ping->GetFrame()->GetWindow();
  if (window != nullptr && window == gResolvingWindow)
    Resolve(ping);
  else
    Queue().push_back(ping);
}

void RemoveFor(const PlonFrame* frame) {
  List<PlonFrame::Ping*>& queue = Queue();
  for (ListId id = queue.first(); id != 0;) {
    PlonFrame::Ping* ping = queue[id];
    if (ping->GetFrame() == frame) {
      id = queue.erase(id);
      delete ping;
    } else {
      id = queue.next(id);
    }
  }
}

void ResolveFor(const PlonWindow* window) {
  gResolvingWindow = window;
  List<PlonFrame::Ping*>& queue = Queue();
  for (ListId id = queue.first(); id != 0;) {
    PlonFrame::Ping* ping = queue[id];
    const PlonWindow* owner = ping->GetFrame()->GetWindow();
    if (owner == window) {
      id = queue.erase(id);
      Resolve(ping);
    } else if (owner == nullptr) {
      id = queue.erase(id);
      delete ping;
    } else {
      id = queue.next(id);
    }
  }
  gResolvingWindow = nullptr;
}

int Size() { return Queue().size(); }

}  // namespace ping_queue
