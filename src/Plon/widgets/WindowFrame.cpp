// Plon/widgets/WindowFrame: the title bar above the content, paddings from the view.
#include "Plon/widgets/WindowFrame.h"

#include "Plon/frames/LayoutTable.h"
#include "Plon/frames/PlonFrameWidgets.h"

// Without a title the content frame is the only child and title_frame_ stays null.
WindowFrame::WindowFrame(PlonFrame* content, WindowView* view)
    : content_frame_(new PaddedFrame(content, 0, 0, 0, 0)), view_(view) {
  SetChild(content_frame_);
}

WindowFrame::WindowFrame(PlonFrame* content, const std::string& title, WindowView* view)
    : title_frame_(new PaddedFrame(new TextFrame(title, view->GetTitleStyle()), 0, 0, 0, 0)),
      content_frame_(new PaddedFrame(content, 0, 0, 0, 0)),
      view_(view) {
  auto* column = new ColFrame(2);
  TableFrame* table = column->GetTable();
  CellSize even, remaining;
  remaining.kind = CellSize::kRemaining;
  table->SetCell(0, 0, title_frame_, even, even, 0, 0.5f);
  // The content row's height is kRemaining; the title row keeps a default CellSize.
  table->SetCell(0, 1, content_frame_, even, remaining, 0, 0.5f);
  SetChild(column);
}

std::string WindowFrame::GetType() const { return "WindowFrame"; }

void WindowFrame::RecomputeSize(int rec_width, int rec_height) {
  int title[4], content[4];
  // The view fills eight paddings, the title's four first.
  view_->OnResize(&title[0], &title[1], &title[2], &title[3], &content[0], &content[1],
                  &content[2], &content[3]);
  // Paddings are set before the base class sizes the children; without a title its four are
  // ignored.
  if (title_frame_ != nullptr) title_frame_->SetPadding(title[0], title[1], title[2], title[3]);
  content_frame_->SetPadding(content[0], content[1], content[2], content[3]);
  SingleParentFrame::RecomputeSize(rec_width, rec_height);
}

void WindowFrame::Render() const {
  // The title frame handed to the view is null when there is no title.
  view_->Render(x_, y_, x_ + width_ - 1, y_ + height_ - 1, title_frame_, content_frame_);
}
