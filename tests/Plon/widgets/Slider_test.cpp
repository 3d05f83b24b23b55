// Sliders and scrolling frames: tab geometry, arrows, page keys, clicks on the track, dragging,
// sliders that come and go with the client's size, and the drawing of a slider.
#include "Plon/widgets/ScrollingFrame.h"

#include <gtest/gtest.h>

#include <memory>

#include "Plon/frames/frame_test_util.h"
#include "Plon/frames/key_frames.h"
#include "widget_harness.h"

namespace {

struct Sliders : WidgetTest {
  SliderView* view() { return GetFrameStyle().slider_view; }
  // A slider whose track is exactly track pixels long.
  SliderFrame* MakeSlider(bool vertical, int track, int tab_size, int total_size) {
    auto* slider = new SliderFrame(vertical, tab_size, total_size, 0, view());
    // The first, large size gives the arrow buttons their sizes. The second size is then the track
    // plus both buttons along the slider's axis.
    slider->UpdateSize(400, 400);
    DummySliderFrame* s = slider->GetSlider();
    const PlonFrame *dec = s->GetDecrementButton(), *inc = s->GetIncrementButton();
    if (vertical)
      slider->UpdateSize(100, track + dec->GetHeight() + inc->GetHeight());
    else
      slider->UpdateSize(track + dec->GetWidth() + inc->GetWidth(), 100);
    // The caller owns the slider unless it adds it to a window.
    return slider;
  }
  SliderFrame* VerticalSlider(int track, int tab_size, int total_size) {
    return MakeSlider(true, track, tab_size, total_size);
  }
  // A scrolling frame in focus at the window's top-left corner around a fixed-size client.
  ScrollingFrame* Scroller(int client_width, int client_height) {
    auto* frame = new ScrollingFrame(new FixedFrame(client_width, client_height), view());
    Add(frame);
    return frame;
  }
  int VerticalPosition(ScrollingFrame* f) { return f->GetScroller()->GetVerticalPosition(); }
};

// The tab equals the whole, so the only position is 0.
TEST_F(Sliders, ATabAsLargeAsTheWholeFillsTheTrackAndTheArrowsDoNothing) {
  SliderFrame* slider = VerticalSlider(100, 50, 50);
  auto* focus = new FocusFrame(slider);
  Add(focus);
  DummySliderFrame* s = slider->GetSlider();
  EXPECT_EQ(s->GetTabLength(), s->GetTrackLength());
  EXPECT_EQ(s->GetTabOffset(s->GetTabPosition()), 0);
  for (SliderButtonFrame* button : {s->GetDecrementButton(), s->GetIncrementButton()}) {
    // Neither arrow button handles the key events, since there is nothing to scroll.
    EXPECT_FALSE(button->OnKeyEvent(Event(KeyEvent::kPress, {kKeyDown, kGuiKeyDown}), false));
    EXPECT_FALSE(button->OnKeyEvent(Event(KeyEvent::kPress, {kKeyUp, kGuiKeyUp}), false));
  }
  Tap(kKeyDown);
  Tap(kKeyUp);
  EXPECT_EQ(slider->GetTabPosition(), 0);
}

TEST_F(Sliders, TabLengthAndOffsetOnAHundredPixelTrack) {
  // The slider is in no window, so the unique_ptr owns it.
  std::unique_ptr<SliderFrame> owned(VerticalSlider(100, 10, 100));  // in no window
  SliderFrame* slider = owned.get();
  DummySliderFrame* s = slider->GetSlider();
  ASSERT_EQ(s->GetTrackLength(), 100);
  EXPECT_EQ(s->GetTabLength(), 9);  // max(6, 10 * 99 / 100)
  slider->SetTabPosition(90);
  // The tab can travel 100 - 9 = 91 pixels, so the last position, 90, puts the tab flush against
  // the end: pixels 91 to 99.
  EXPECT_EQ(s->GetTabOffset(90), 91);
  int x1, y1, x2, y2;
  s->GetTabRect(&x1, &y1, &x2, &y2);
  EXPECT_EQ(y1, s->GetTrackStart() + 91);
  EXPECT_EQ(y2, s->GetTrackStart() + 99);
  // The tab spans the slider's whole width.
  EXPECT_EQ(x2, slider->GetWidth() - 1);
  // Positions are clamped to the range, and the position under a tab's start is that tab's.
  slider->SetTabPosition(1000);
  EXPECT_EQ(slider->GetTabPosition(), 90);
  slider->SetTabPosition(-5);
  EXPECT_EQ(slider->GetTabPosition(), 0);
  // Reading the position back from each tab start returns the same position, at both ends of the
  // range as well.
  for (int p : {0, 1, 37, 89, 90}) EXPECT_EQ(s->GetPositionUnder(s->GetTabOffset(p)), p) << p;
}

// However short the track, the tab is min(6, track) pixels at least, so that it stays visible
// and can be dragged.
TEST_F(Sliders, ShortTracksKeepATabOfSixPixelsOrTheWholeTrack) {
  // Pairs of (track length, expected tab length). A tab of 1 out of 1000 is proportionally tiny,
  // so the minimum applies: 6 pixels from 100 down to 6, then the whole track.
  const std::pair<int, int> cases[] = {{100, 6}, {51, 6}, {20, 6}, {6, 6}, {4, 4}, {1, 1}, {0, 0}};
  for (bool vertical : {true, false}) {
    for (auto [track, tab] : cases) {
      std::unique_ptr<SliderFrame> slider(MakeSlider(vertical, track, 1, 1000));  // in no window
      ASSERT_EQ(slider->GetSlider()->GetTrackLength(), track);
      EXPECT_EQ(slider->GetSlider()->GetTabLength(), tab)
          << (vertical ? "vertical " : "horizontal ") << track;
    }
  }
}

TEST_F(Sliders, ArrowKeysMoveByATenthOfTheTab) {
  SliderFrame* slider = VerticalSlider(100, 25, 100);
  Add(new FocusFrame(slider));
  Press(kKeyDown);
  Frame();
  EXPECT_EQ(slider->GetTabPosition(), 0);  // moves at the next frame's Think
  Frame();
  EXPECT_EQ(slider->GetTabPosition(), 3);  // (25 + 9) / 10
  Release(kKeyDown);
  // One step of 3 brings the tab back to 0.
  Tap(kKeyUp);
  EXPECT_EQ(slider->GetTabPosition(), 0);
}

TEST_F(Sliders, HoldingPageDownPagesOnThePressAndEachRepeatAndShowsTheSlider) {
  auto* scroller = new ScrollingFrame(new FixedFrame(600, 10000), view());
  // The scrolling frame sits in a narrower view, its slider out of sight to the right.
  Add(new MaxWidthFrame(scroller, 0.25f));
  UnfocusableScrollingFrame* s = scroller->GetScroller();
  ASSERT_EQ(window->GetFocusFrame(), scroller);
  ASSERT_TRUE(s->GetVerticalSlider() != nullptr);
  SliderFrame* slider = s->GetVerticalSlider();
  int view = s->GetViewHeight();
  // A page is nine tenths of the view, rounded up; for a 700-pixel view it is (6300 + 9) / 10 =
  // 630.
  int page = (9 * view + 9) / 10;
  // Column 255 is the last one inside the narrowed view, so the slider starts out of sight.
  EXPECT_GT(slider->GetX(), 255);

  Press(kKeyPageDown);
  Frame();
  EXPECT_EQ(VerticalPosition(scroller), page);
  EXPECT_LE(slider->GetX() + slider->GetWidth() - 1, 255);  // pinged into view
  // The client is shifted up by exactly the scroll position.
  EXPECT_EQ(s->GetClient()->GetY(), -page);
  Frames(50);  // 500 ms: the first repeat
  EXPECT_EQ(VerticalPosition(scroller), 2 * page);
  Frames(6);  // 60 ms more: the next
  EXPECT_EQ(VerticalPosition(scroller), 3 * page);
  Release(kKeyPageDown);
  Frames(10);
  // Releasing the key stops the repeats.
  EXPECT_EQ(VerticalPosition(scroller), 3 * page);
  Tap(kKeyPageUp);
  EXPECT_EQ(VerticalPosition(scroller), 2 * page);
}

TEST_F(Sliders, HoldingAClickOnTheTrackPagesUntilTheTabCoversTheMouse) {
  ScrollingFrame* scroller = Scroller(600, 10000);
  SliderFrame* slider = scroller->GetScroller()->GetVerticalSlider();
  DummySliderFrame* s = slider->GetSlider();
  int view = scroller->GetScroller()->GetViewHeight();
  int page = (9 * view + 9) / 10;
  int m = 300;  // a track pixel well below the tab
  MoveMouse(slider->GetX() + 5, slider->GetY() + s->GetTrackStart() + m);
  Press(kKeyLeftMouseButton);
  Frame();
  // Mode 1 is set by a press on the track, away from the tab.
  EXPECT_EQ(slider->GetMouseMode(), 1);
  EXPECT_EQ(slider->GetTabPosition(), page);
  Frames(200);  // repeats every 60 ms after the first 500
  int expected = 0;
  while (s->GetTabOffset(expected) + s->GetTabLength() - 1 < m) expected += page;
  EXPECT_EQ(slider->GetTabPosition(), expected);
  EXPECT_LE(s->GetTabOffset(expected), m);
  Release(kKeyLeftMouseButton);
  Frame();
  // Releasing the button ends the track mode.
  EXPECT_EQ(slider->GetMouseMode(), 0);
}

TEST_F(Sliders, DraggingTheTabFollowsTheMouse) {
  ScrollingFrame* scroller = Scroller(600, 10000);
  SliderFrame* slider = scroller->GetScroller()->GetVerticalSlider();
  DummySliderFrame* s = slider->GetSlider();
  int top = slider->GetY() + s->GetTrackStart();
  // Pressing on the tab starts a drag instead of paging.
  MoveMouse(slider->GetX() + 5, top + 2);  // on the tab, 2 pixels below its start
  Press(kKeyLeftMouseButton);
  Frame();
  // Mode 2 is the drag.
  EXPECT_EQ(slider->GetMouseMode(), 2);
  EXPECT_EQ(slider->GetTabPosition(), 0);
  MoveMouse(slider->GetX() + 5, top + 102);
  Frame();
  // The 2-pixel grab offset is kept, so a move of 100 pixels puts the tab's start at track offset
  // 100.
  EXPECT_EQ(slider->GetTabPosition(), s->GetPositionUnder(100));
  EXPECT_EQ(scroller->GetScroller()->GetClient()->GetY(), -slider->GetTabPosition());
  Release(kKeyLeftMouseButton);
  Frame();
  MoveMouse(slider->GetX() + 5, top + 300);
  Frame();
  // After the release, moving the mouse no longer drags the tab.
  EXPECT_EQ(slider->GetTabPosition(), s->GetPositionUnder(100));
}

TEST_F(Sliders, SlidersAppearWhereTheClientDoesNotFit) {
  struct Case {
    int width, height;
    bool horizontal, vertical;
  } cases[] = {
      {500, 300, false, false},
      {2000, 100, true, false},
      {100, 2000, false, true},
      {2000, 760, true, true},  // the horizontal slider makes it too tall
      {1010, 2000, true, true},  // the vertical slider makes it too wide
  };
  for (const Case& c : cases) {
    auto* frame = new UnfocusableScrollingFrame(new FixedFrame(c.width, c.height), view());
    ListId id = Add(frame);
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(frame->GetHorizontalSlider() != nullptr, c.horizontal);
    EXPECT_EQ(frame->GetVerticalSlider() != nullptr, c.vertical);
    int thickness = view()->GetWidth();
    // A horizontal slider makes the frame fill the window's 1024-pixel width. Otherwise the frame
    // is the client's width plus a vertical slider's thickness if one is shown.
    int expected_width = c.horizontal ? 1024 : c.width + (c.vertical ? thickness : 0);
    int expected_height = c.vertical ? 768 : c.height + (c.horizontal ? thickness : 0);
    EXPECT_EQ(frame->GetWidth(), expected_width);
    EXPECT_EQ(frame->GetHeight(), expected_height);
    // The bools count as 0 or 1: the client plus each shown slider.
    EXPECT_EQ(frame->GetNumChildren(), 1 + c.horizontal + c.vertical);
    if (c.horizontal && c.vertical) {
      // They do not share the corner.
      EXPECT_EQ(frame->GetHorizontalSlider()->GetWidth(), frame->GetViewWidth());
      EXPECT_EQ(frame->GetVerticalSlider()->GetHeight(), frame->GetViewHeight());
    }
    window->RemoveFrame(id);
  }
}

TEST_F(Sliders, ASliderGoesWhenTheClientShrinksAndThePositionKeepsItsProportion) {
  auto* client = new FixedFrame(100, 2000);
  auto* frame = new UnfocusableScrollingFrame(client, view());
  Add(frame);
  frame->GetVerticalSlider()->SetTabPosition(616);  // half of 2000 - 768
  client->SetFixedSize(100, 4000);
  window->LayOut();
  EXPECT_EQ(frame->GetVerticalPosition(), 616);  // the view kept its size
  // The new width brings a horizontal slider, which shortens the view. The position then keeps its
  // share of the range: (4000 - view height) * 616 / (4000 - 768).
  client->SetFixedSize(2000, 4000);
  window->LayOut();
  int view_height = frame->GetViewHeight();
  EXPECT_EQ(frame->GetVerticalPosition(),
            static_cast<int>((4000.0 - view_height) * 616 / (4000 - 768)));
  client->SetFixedSize(100, 100);
  window->LayOut();
  EXPECT_EQ(frame->GetVerticalSlider(), nullptr);
  EXPECT_EQ(frame->GetHorizontalSlider(), nullptr);
  EXPECT_EQ(frame->GetNumChildren(), 1);
  // With no slider left, the client goes back to the top.
  EXPECT_EQ(client->GetY(), 0);
}

TEST_F(Sliders, ScrollRequestsAndPingsBringTheRectangleIntoView) {
  ScrollingFrame* scroller = Scroller(600, 10000);
  UnfocusableScrollingFrame* s = scroller->GetScroller();
  s->ScrollToRelative(0, 0.5f, 1, 0.5f, true);
  window->LayOut();
  // The view is centred on client row 5000, so the position is 5000 minus half the view height.
  EXPECT_EQ(s->GetVerticalPosition(), (5000 + 5000 - s->GetViewHeight()) / 2);
  scroller->ScrollTo(0, 100, 10, 120, false);
  // The rectangle's top row, 100, becomes the view's top.
  EXPECT_EQ(s->GetVerticalPosition(), 100);
  EXPECT_EQ(s->GetClient()->GetY(), -100);
  scroller->ScrollDown();
  // ScrollDown steps a tenth of the view, rounded up.
  EXPECT_EQ(s->GetVerticalPosition(), 100 + (s->GetViewHeight() + 9) / 10);
  scroller->ScrollLeft();  // no horizontal slider: nothing
  EXPECT_EQ(s->GetHorizontalPosition(), 0);
  // A ping from inside the client scrolls to it.
  s->GetClient()->NewPing(new PlonFrame::AbsolutePing(s->GetClient(), 0, 9000, 10, 9010, false));
  window->LayOut();
  // The pinged rows 9000 to 9010 are brought in from below, so row 9010 becomes the view's last
  // row.
  EXPECT_EQ(s->GetVerticalPosition(), 9011 - s->GetViewHeight());
}

TEST_F(Sliders, DrawsTrackAndRaisedTab) {
  SliderFrame* slider = VerticalSlider(400, 10, 100);
  Add(new FocusFrame(slider), 0.5f, 0.1f, 0, 0);
  slider->SetTabPosition(0);
  Draw();
  DummySliderFrame* s = slider->GetSlider();
  int x = slider->GetX() + slider->GetWidth() / 2;
  int tab_middle = slider->GetY() + s->GetTrackStart() + s->GetTabLength() / 2;
  // Pixel 300 of the track lies below the tab at position 0.
  int track_low = slider->GetY() + s->GetTrackStart() + 300;
  unsigned char tab[4], track[4];
  Pixel(x, tab_middle, tab);
  Pixel(x, track_low, track);
  EXPECT_NEAR(tab[0], 230, 3);    // the tab's face
  EXPECT_NEAR(track[0], 179, 3);  // the track
  slider->SetTabPosition(90);
  Draw();
  // At position 90 the tab sits at the track's far end, so pixel 300 still shows the track.
  Pixel(x, track_low, track);
  EXPECT_NEAR(track[0], 179, 3);
  Pixel(x, slider->GetY() + s->GetTrackStart() + s->GetTabOffset(90) + s->GetTabLength() / 2, tab);
  EXPECT_NEAR(tab[0], 230, 3);
}

}  // namespace
