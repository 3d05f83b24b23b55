// A window with a menu of every item kind inside a scrolling frame; three items open the three
// kinds of dialog. Every change is printed on standard output, one line each, so the program can
// be driven and checked from outside. Run it from the directory that holds Chunkfive.otf (or
// data/Chunkfive.otf).
//
//   Up, Down, mouse: choose an item     Enter, click on the chosen item: use it
//   Enter, Escape: finish or cancel a prompt     "Quit": leave
#include <cstdio>
#include <memory>
#include <string>

#include "Plon/System.h"
#include "Plon/foundation/Stream.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/render/Font.h"
#include "Plon/widgets/Dialogs.h"
#include "Plon/widgets/FrameStyle.h"
#include "Plon/widgets/MenuFrame.h"
#include "Plon/widgets/MenuItems.h"
#include "Plon/widgets/ScrollingFrame.h"

namespace {

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// An item that asks the main loop for something (a dialog, quitting) and gives control back
// at once: dialogs run whole frames themselves, so they must not start inside a key event.
class ActionMenuItem : public GuiMenuItem {
 public:
  ActionMenuItem(const std::string& label, int id, int* request, MenuView* view)
      : GuiMenuItem(new TextFrame(label, view->GetTextStyle()), label),
        id_(id),
        request_(request) {}
  void OnConfirmationChange(bool is_selected, bool is_confirmed, int* action) override {
    if (!is_selected || !is_confirmed) return;
    *request_ = id_;
    *action = kMenuActionUnconfirm;
  }

 private:
  int id_;
  int* request_;
};

enum Request { kNone, kMessage, kText, kNumber, kQuit };

// Values the menu edits, printed when they change.
struct Values {
  std::string name = "Tol";
  int count = 3;
  int colour = 0;
  PlonKey jump = kKeySpace;
};

const char* const kColours[] = {"red", "green", "blue"};

void ReportChanges(const Values& now, Values* shown) {
  if (now.name != shown->name) Say("Name = " + now.name);
  if (now.count != shown->count) Say("Count = " + std::to_string(now.count));
  if (now.colour != shown->colour) Say(std::string("Colour = ") + kColours[now.colour]);
  if (now.jump != shown->jump)
    Say("Jump = " + (now.jump == kNoKey ? "none" : GetKeyName(now.jump)));
  *shown = now;
}

void RunRequest(int request) {
  if (request == kMessage) {
    int result = YesNoCancelDialog("Message", "Do you like widgets? Press Y, N or Escape.");
    Say("Message dialog: " + std::to_string(result));
  } else if (request == kText) {
    std::string text;
    int result = StringPromptOkayCancelDialog("Text", "Type a word and press Enter.", "Word:",
                                              "", 20, &text);
    Say("Text dialog: " + std::to_string(result) + " " + text);
  } else if (request == kNumber) {
    int value = 0;
    int result = IntegerPromptOkayCancelDialog("Number", "A number from -100 to 100.", "Number:",
                                               0, -100, 100, &value);
    Say("Number dialog: " + std::to_string(result) + " " + std::to_string(value));
  }
}

}  // namespace

int main() {
  System::Init();
  PlonWindow* window = System::GetInstance()->window();
  window->SetTitle("Widgets example");
  PlonWindowSettings settings;
  settings.is_resizable = false;
  if (!window->Create(1024, 768, false, settings)) {
    std::fprintf(stderr, "widgets_example: no window could be opened\n");
    return 1;
  }
  std::unique_ptr<Font> font = Font::Load(InputStream("Chunkfive.otf"));
  if (!font) font = Font::Load(InputStream("data/Chunkfive.otf"));
  if (!font) {
    std::fprintf(stderr, "widgets_example: Chunkfive.otf not found\n");
    return 1;
  }
  InitDefaultFrameStyle(font.get());
  const FrameStyle& style = GetFrameStyle();

  Values values, shown;
  int request = kNone;
  auto* menu = new MenuFrame(1, true, style.menu_view,
                             new MenuFrame::BasicItemBorderFactory(4, 0, 1, -1), 1);
  menu->AddItem(new StringPromptMenuItem("Name", values.name, 16, &values.name, style.menu_view));
  menu->AddItem(
      new IntegerPromptMenuItem("Count", values.count, 0, 99, &values.count, style.menu_view));
  menu->AddItem(new StringSelectMenuItem("Colour", {kColours[0], kColours[1], kColours[2]}, 0,
                                         &values.colour, style.menu_view));
  menu->AddItem(new KeyPromptMenuItem("Jump", values.jump, kKeyEscape, kKeyBackspace,
                                      &values.jump, style.menu_view));
  menu->AddItem(new ActionMenuItem("Message dialog", kMessage, &request, style.menu_view));
  menu->AddItem(new ActionMenuItem("Text dialog", kText, &request, style.menu_view));
  menu->AddItem(new ActionMenuItem("Number dialog", kNumber, &request, style.menu_view));
  menu->AddItem(new ActionMenuItem("Quit", kQuit, &request, style.menu_view));
  window->AddFrame(new ScrollingFrame(menu, style.slider_view), 0.5f, 0.5f, 0.5f, 0.5f, 0);

  System::Think();
  for (int i = 0; i < menu->GetNumItems(); ++i) {
    int x1, y1, x2, y2;
    menu->GetGrid()->GetItemCoords(i, &x1, &y1, &x2, &y2);
    Say("item " + menu->GetItem(i)->GetText() + " " + std::to_string(menu->GetX() + (x1 + x2) / 2) +
        " " + std::to_string(menu->GetY() + (y1 + y2) / 2));
  }
  Say("ready");
  while (window->IsCreated() && request != kQuit) {
    System::Think();
    ReportChanges(values, &shown);
    int pending = request;
    request = kNone;
    if (pending == kQuit) break;
    RunRequest(pending);
  }
  Say("bye");
  window->ClearFrames();
  ClearFrameStyle();
  font.reset();
  System::ShutDown();
  return 0;
}
