// Plon/widgets/SliderFrame: a scroll bar. An arrow button at each end and, between them, a track
// with a tab whose length shows how much of a whole is visible and whose place shows which part. It
// moves by its arrows, by page hot keys, by clicks on the track and by dragging the tab; all
// drawing goes through a SliderView.
#pragma once

#include <string>

#include "Plon/frames/PlonFrameBase.h"
#include "Plon/widgets/ButtonFrame.h"
#include "Plon/widgets/FrameStyle.h"

class DummySliderFrame;

// How far the arrows move a tab of this size (a tenth, rounded up) and how far a page step
// moves it (nine tenths, rounded up).
inline int SliderLineStep(int tab_size) { return (tab_size + 9) / 10; }
inline int SliderPageStep(int tab_size) { return (9 * tab_size + 9) / 10; }

// An arrow button of a slider; it only takes key events while it can move the tab.
class SliderButtonFrame : public ButtonFrame {
 public:
  SliderButtonFrame(int direction, bool is_decrement, const DummySliderFrame* slider,
                    SliderView* view);
  bool IsDecrement() const { return is_decrement_; }

  std::string GetType() const override;
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override;

 private:
  bool is_decrement_;
  const DummySliderFrame* slider_;  // the slider holding the button
};

// The visual part of a slider: the two arrow buttons and the tab geometry.
class DummySliderFrame : public MultiParentFrame {
 public:
  DummySliderFrame(bool is_vertical, int tab_size, int total_size, int tab_position,
                   SliderView* view);

  // Each keeps the position within the new range.
  void SetTabSize(int tab_size);
  void SetTotalSize(int total_size);
  // Within 0 .. total_size - tab_size (0 when the tab covers everything).
  void SetTabPosition(int position);
  int GetTabSize() const { return tab_size_; }
  int GetTotalSize() const { return total_size_; }
  int GetTabPosition() const { return tab_position_; }
  bool IsVertical() const { return is_vertical_; }

  SliderButtonFrame* GetDecrementButton() const { return decrement_button_; }
  SliderButtonFrame* GetIncrementButton() const { return increment_button_; }
  int GetTrackLength() const { return track_length_; }
  int GetTabLength() const { return tab_length_; }
  // The tab's rectangle relative to the slider's top-left corner, inclusive.
  void GetTabRect(int* x1, int* y1, int* x2, int* y2) const;
  // The decrement button's extent along the axis: where the track starts.
  int GetTrackStart() const;
  // The tab's pixel offset along the track for a position.
  int GetTabOffset(int position) const;
  // The position whose tab starts nearest before track pixel m.
  int GetPositionUnder(int m) const;

  std::string GetType() const override;
  void Render() const override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  void UpdateTab();

  bool is_vertical_;
  SliderButtonFrame* decrement_button_;
  SliderButtonFrame* increment_button_;
  int tab_size_, total_size_, tab_position_ = 0;
  int tab_x1_ = 0, tab_y1_ = 0, tab_x2_ = 0, tab_y2_ = 0;
  int tab_length_ = 0;
  int track_length_ = 0;
  SliderView* view_;  // not owned
};

class SliderFrame : public SingleParentFrame {
 public:
  SliderFrame(bool is_vertical, int tab_size, int total_size, int tab_position,
              SliderView* view);

  DummySliderFrame* GetSlider() const { return static_cast<DummySliderFrame*>(child_); }
  void SetTabSize(int tab_size) { GetSlider()->SetTabSize(tab_size); }
  void SetTotalSize(int total_size) { GetSlider()->SetTotalSize(total_size); }
  void SetTabPosition(int position) { GetSlider()->SetTabPosition(position); }
  int GetTabSize() const { return GetSlider()->GetTabSize(); }
  int GetTotalSize() const { return GetSlider()->GetTotalSize(); }
  int GetTabPosition() const { return GetSlider()->GetTabPosition(); }
  // Keys that page toward position 0 and toward the end.
  HotKeyTracker& GetPageBackKeys() { return page_back_keys_; }
  HotKeyTracker& GetPageForwardKeys() { return page_forward_keys_; }
  // 0 idle, 1 paging toward the mouse, 2 dragging the tab.
  int GetMouseMode() const { return mouse_mode_; }

  std::string GetType() const override;
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override;
  void Think(int dt) override;
  void OnFocusChange() override;

 private:
  // Feeds the event to a page tracker and pages by step when it pressed; returns whether the
  // event counts as handled.
  bool PageByKeys(HotKeyTracker* keys, const KeyEvent& event, bool can_move, int step);
  bool HandleClick(const KeyEvent& event, int m, bool mouse_over);

  int mouse_mode_ = 0;
  int drag_offset_ = 0;
  int drag_start_ = 0;
  HotKeyTracker page_back_keys_;
  HotKeyTracker page_forward_keys_;
};
