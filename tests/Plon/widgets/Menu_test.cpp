// Menus: the grid, mouse clicks, keyboard moves, typed prefixes, the item kinds, the action
// checks, and the drawing of the selection.
#include "Plon/widgets/MenuFrame.h"

#include <gtest/gtest.h>

#include "Plon/frames/frame_test_util.h"
#include "Plon/widgets/MenuItems.h"
#include "Plon/widgets/TextPromptFrame.h"
#include "widget_harness.h"

namespace {

struct Menus : WidgetTest {
  MenuView* view() { return GetFrameStyle().menu_view; }
  int choice = 0;
  MenuFrame* Menu(const std::vector<std::string>& labels, int columns, int mouse_mode,
                  FocusFrame** focus = nullptr) {
    auto* menu = new MenuFrame(columns, true, view(),
                               new MenuFrame::BasicItemBorderFactory(2, 0, -1, -1), mouse_mode);
    for (const std::string& label : labels)
      menu->AddItem(new StringSelectMenuItem(label, {"off", "on"}, 0, &choice, view()));
    auto* frame = new FocusFrame(menu);
    Add(frame, 0.05f, 0.05f);
    if (focus != nullptr) *focus = frame;
    return menu;
  }
  void CellCenter(MenuFrame* menu, int index, int* x, int* y) {
    int x1, y1, x2, y2;
    menu->GetGrid()->GetItemCoords(index, &x1, &y1, &x2, &y2);
    *x = menu->GetX() + (x1 + x2) / 2;
    *y = menu->GetY() + (y1 + y2) / 2;
  }
  void TypeText(const std::string& text) {
    for (char c : text) Tap(KeyboardKey(c));
  }
};

TEST_F(Menus, FiveItemsInTwoColumnsMakeThreeRowsAndTheFifthCanBeClicked) {
  MenuFrame* menu = Menu({"Apple", "Banana", "Cherry", "Date", "Elder"}, 2, 2);
  DummyMenuFrame* grid = menu->GetGrid();
  EXPECT_EQ(grid->GetNumRows(), 3);
  EXPECT_EQ(grid->GetNumColumns(), 2);
  EXPECT_EQ(grid->GetRow(4), 2);
  EXPECT_EQ(grid->GetColumn(4), 0);
  EXPECT_EQ(menu->GetWidth(), 2 * grid->GetCellWidth());
  EXPECT_EQ(menu->GetHeight(), 3 * grid->GetCellHeight());
  EXPECT_EQ(grid->GetItem(4)->GetY(), menu->GetY() + 2 * grid->GetCellHeight() + 1);
  int x, y;
  CellCenter(menu, 4, &x, &y);
  ClickAt(x, y);
  EXPECT_EQ(menu->GetSelection(), 4);
  EXPECT_FALSE(menu->IsConfirmed());
  // Clicking the selected item confirms it: the choice cycles and control comes back.
  Frames(30);
  ClickAt(x, y);
  EXPECT_EQ(choice, 1);
  EXPECT_FALSE(menu->IsConfirmed());
  // The empty cell beside it is no item.
  CellCenter(menu, 5, &x, &y);
  ClickAt(x, y);
  EXPECT_EQ(menu->GetSelection(), 4);
}

TEST_F(Menus, AMovingMouseSelectsInMouseModeOne) {
  MenuFrame* menu = Menu({"Apple", "Banana", "Cherry"}, 1, 1);
  Frame();  // the menu sees the resting mouse first, which selects nothing
  EXPECT_EQ(menu->GetSelection(), 0);
  int x, y;
  CellCenter(menu, 2, &x, &y);
  MoveMouse(x, y);
  Frames(3);
  EXPECT_EQ(menu->GetSelection(), 2);
  Tap(kKeyUp);  // the keyboard still works while the mouse rests
  EXPECT_EQ(menu->GetSelection(), 1);
}

TEST_F(Menus, KeysMoveTheSelectionAndReportMoves) {
  MenuFrame* menu = Menu({"a1", "a2", "a3", "a4", "a5"}, 2, 0);
  EXPECT_FALSE(menu->SelectLeft(false));  // at the first item
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_FALSE(menu->SelectUp(false));
  EXPECT_EQ(menu->GetSelection(), 0);
  Tap(kKeyRight);
  EXPECT_EQ(menu->GetSelection(), 1);
  Tap(kKeyDown);
  EXPECT_EQ(menu->GetSelection(), 3);
  Tap(kKeyDown);  // row 2 has no second column: clamped to the last item
  EXPECT_EQ(menu->GetSelection(), 4);
  EXPECT_FALSE(menu->SelectRight(false));
  Tap(kKeyPageUp);  // the whole menu is visible: the row at the clipping top
  EXPECT_EQ(menu->GetSelection(), 0);
}

TEST_F(Menus, TypingSelectsByPrefixWithinItsTime) {
  MenuFrame* menu = Menu({"Apple", "Apricot", "Banana", "apex"}, 1, 0);
  TypeText("b");  // starts no item: the match is by bytes, and "Banana" has a capital
  EXPECT_EQ(menu->GetSelection(), 0);
  EXPECT_EQ(menu->GetTypedPrefix(), "");
  TypeText("ap");
  EXPECT_EQ(menu->GetSelection(), 3);
  EXPECT_EQ(menu->GetTypedPrefix(), "ap");
  TypeText("q");  // no match, but a longer prefix stays
  EXPECT_EQ(menu->GetTypedPrefix(), "apq");
  EXPECT_EQ(menu->GetSelection(), 3);
  Frames(35);  // past 300 ms
  EXPECT_EQ(menu->GetTypedPrefix(), "");
  menu->SetSelection(0);
  TypeText("a");
  EXPECT_EQ(menu->GetSelection(), 3);
}

TEST_F(Menus, PromptItemsStoreOnEnterAndKeepTheirValueOnEscape) {
  auto* menu =
      new MenuFrame(1, true, view(), new MenuFrame::BasicItemBorderFactory(0, 0, -1, -1), 2);
  std::string name = "bob";
  int number = 7;
  PlonKey key = kKeySpace;
  menu->AddItem(new StringPromptMenuItem("Name", name, 10, &name, view()));
  menu->AddItem(new IntegerPromptMenuItem("Number", number, 0, 99, &number, view()));
  menu->AddItem(new KeyPromptMenuItem("Jump", key, kKeyEscape, kKeyBackspace, &key, view()));
  Add(new FocusFrame(menu), 0.05f, 0.05f);

  Tap(kKeyEnter);
  ASSERT_TRUE(menu->IsConfirmed());
  TypeText("al");  // replaces the selected text
  Tap(kKeyEnter);
  EXPECT_FALSE(menu->IsConfirmed());
  EXPECT_EQ(name, "al");

  Tap(kKeyDown);
  Tap(kKeyEnter);
  TypeText("5");  // the cursor is at the end
  Tap(kKeyEscape);
  EXPECT_EQ(number, 7);
  Tap(kKeyEnter);
  TypeText("5");
  Tap(kKeyEnter);
  EXPECT_EQ(number, 75);

  Tap(kKeyDown);
  Tap(kKeyEnter);
  ASSERT_TRUE(menu->IsConfirmed());
  Tap(KeyboardKey('j'));
  EXPECT_EQ(key, KeyboardKey('j'));
  EXPECT_FALSE(menu->IsConfirmed());
  Tap(kKeyEnter);
  Tap(kKeyBackspace);  // the clear key
  EXPECT_EQ(key, kNoKey);
}

TEST_F(Menus, DrawsTheSelectionInTheFocusColours) {
  FocusFrame* focus;
  MenuFrame* menu = Menu({"Apple", "Banana"}, 1, 0, &focus);
  auto* other = new FocusFrame(new FixedFrame(10, 10));
  Add(other, 0.9f, 0.9f);
  menu->SetSelection(1);
  Draw();
  DummyMenuFrame* grid = menu->GetGrid();
  int x = menu->GetX() + 1, y1 = menu->GetY() + grid->GetCellHeight() + 1;
  unsigned char selected[4], plain[4];
  Pixel(x, y1, selected);
  Pixel(x, menu->GetY() + 1, plain);
  EXPECT_NEAR(selected[0], 140, 3);  // (0.55, 0.55, 0.9) in focus
  EXPECT_NEAR(selected[2], 230, 3);
  EXPECT_NE(plain[0], selected[0]);
  window->DemandFocus(other, false);
  Draw();
  Pixel(x, y1, selected);
  EXPECT_NEAR(selected[0], 179, 3);  // (0.7, 0.7, 0.95) out of focus
  EXPECT_NEAR(selected[2], 242, 3);
}

TEST_F(Menus, BorderFactoriesSizeEveryItemToItsCell) {
  MenuFrame* menu = Menu({"A", "Much longer label"}, 1, 2);
  DummyMenuFrame* grid = menu->GetGrid();
  EXPECT_NE(grid->GetItem(0)->GetWidth(), grid->GetItem(1)->GetWidth());
  // Exactly as wide as offered, and a fixed padding: every border fills its cell.
  menu->SetBorderFactory(new MenuFrame::BasicItemBorderFactory(3, 0, 0, -1));
  window->LayOut();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(grid->GetItem(i)->GetWidth() + 2, grid->GetCellWidth());  // the view's padding
    EXPECT_EQ(grid->GetItem(i)->GetX(), menu->GetX() + 1);
  }
  int x, y;
  CellCenter(menu, 1, &x, &y);
  ClickAt(x, y);  // the items still answer after the rebuild
  EXPECT_EQ(menu->GetSelection(), 1);
}

// An item that asks for what it may not: to unconfirm while the menu is not confirmed.
class RudeItem : public GuiMenuItem {
 public:
  explicit RudeItem(PlonFrame* frame) : GuiMenuItem(frame, "rude") {}
  void Think(bool, bool, int, int* action) override { *action = kMenuActionUnconfirm; }
};

TEST(MenuFatalDeathTest, ConfirmingAnEmptyMenuAndAnItemsForbiddenActionAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto empty = [] {
    PrintFatalErrorsToStderr();
    MenuFrame menu(1, true, nullptr, new MenuFrame::BasicItemBorderFactory(0, 0, -1, -1), 1);
    menu.SetIsConfirmed(true);
  };
  EXPECT_EXIT(empty(), ::testing::ExitedWithCode(255), "GetNumItems\\(\\) > 0");
  auto rude = [] {
    PrintFatalErrorsToStderr();
    MenuFrame menu(1, true, nullptr, new MenuFrame::BasicItemBorderFactory(0, 0, -1, -1), 1);
    menu.AddItem(new RudeItem(new FixedFrame(5, 5)));
    menu.Think(10);
  };
  EXPECT_EXIT(rude(), ::testing::ExitedWithCode(255),
              "is_confirmed_ && GetSelection\\(\\) == item");
}

}  // namespace
