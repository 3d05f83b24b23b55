// Plon/widgets/WindowFrame: a decorated box with an optional title bar around a content frame,
// drawn by a WindowView.
#pragma once

#include <string>

#include "Plon/frames/LayoutFrames.h"
#include "Plon/frames/PlonFrameBase.h"
#include "Plon/widgets/FrameStyle.h"

class WindowFrame : public SingleParentFrame {
 public:
  WindowFrame(PlonFrame* content, WindowView* view);
  WindowFrame(PlonFrame* content, const std::string& title, WindowView* view);

  // The title bar, or null without a title.
  PaddedFrame* GetTitleFrame() const { return title_frame_; }
  PaddedFrame* GetContentFrame() const { return content_frame_; }

  std::string GetType() const override;
  void Render() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  PaddedFrame* title_frame_ = nullptr;
  PaddedFrame* content_frame_;
  WindowView* view_;  // not owned
};
