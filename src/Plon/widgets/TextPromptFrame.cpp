// Plon/widgets/TextPromptFrame: editing, selection, the cursor's geometry and the two prompt kinds.
#include "Plon/widgets/TextPromptFrame.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Plon/foundation/Base.h"
#include "Plon/render/Font.h"
#include "Plon/widgets/WidgetMouse.h"

namespace {

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// DummyTextPromptFrame

DummyTextPromptFrame::DummyTextPromptFrame(const std::string& text, TextPromptView* view)
    : view_(view) {
  // The text frame must stay the only child, because GetTextFrame casts child_ to TextFrame.
  SetChild(new TextFrame(text, view->GetTextStyle()));
}

std::string DummyTextPromptFrame::GetType() const { return "DummyTextPromptFrame"; }

const std::string& DummyTextPromptFrame::GetText() const { return GetTextFrame()->GetText(); }

void DummyTextPromptFrame::SetText(const std::string& text) {
  // An unchanged text keeps the cursor and selection where they are; only a different text moves
  // them.
  if (text == GetText()) return;
  GetTextFrame()->SetText(text);
  cursor_pos_ = static_cast<int>(text.size());
  selection_start_ = selection_end_ = cursor_pos_;
}

void DummyTextPromptFrame::SetCursor(int position) {
  // Positions lie between characters, so 0..length inclusive is valid; every move restarts the
  // blink timer.
  cursor_pos_ = Clamp(position, 0, static_cast<int>(GetText().size()));
  blink_timer_ = 0;
}

void DummyTextPromptFrame::SetSelection(int a, int b) {
  int length = static_cast<int>(GetText().size());
  // The ends are ordered, then clamped separately: SetSelection(7, 3) on a 5-character text gives
  // 3..5.
  selection_start_ = Clamp(std::min(a, b), 0, length);
  selection_end_ = Clamp(std::max(a, b), 0, length);
}

int DummyTextPromptFrame::GetCharWidth(int i) const {
  const std::string& text = GetText();
  TextRenderer* renderer = GetTextFrame()->GetRenderer();
  int length = static_cast<int>(text.size());
  // Out-of-range indices and a missing renderer measure 0, which GetPositionNearest relies on when
  // it reads the width one past the last character; the renderer is also told whether the
  // character is first or last.
  if (renderer == nullptr || i < 0 || i >= length) return 0;
  return renderer->GetCharWidth(static_cast<unsigned char>(text[i]), i == 0, i == length - 1);
}

int DummyTextPromptFrame::GetCharOffset(int i) const {
  int offset = 0;
  int end = Clamp(i, 0, static_cast<int>(GetText().size()));
  // Sums the widths of the characters before i, so each call walks the text from its start; i is
  // clamped, so GetCharOffset(length) is the whole text's width.
  for (int j = 0; j < end; ++j) offset += GetCharWidth(j);
  return offset;
}

int DummyTextPromptFrame::GetCharUnder(int p) const {
  int length = static_cast<int>(GetText().size());
  // p counts from the frame's left edge; past the padding it is walked character by character, and
  // a pixel left of the text gives 0.
  p -= left_padding_;
  for (int i = 0; i < length; ++i) {
    if (p < GetCharWidth(i)) return i;
    p -= GetCharWidth(i);
  }
  // A pixel past the last character gives the last one; an empty text gives 0.
  return std::max(length - 1, 0);
}

int DummyTextPromptFrame::GetPositionNearest(int p) const {
  int length = static_cast<int>(GetText().size());
  // rest is the distance past the middle of the current character; each step moves it to the next
  // middle, so the loop stops at the boundary nearest p. Widths 8 and 6 with p 10 past the
  // padding: rest 6, then -1, giving position 1, the boundary at 8.
  float rest = p - left_padding_ - GetCharWidth(0) / 2.0f;
  int position = 0;
  while (rest > 0 && position < length) {
    ++position;
    rest -= GetCharWidth(position - 1) / 2.0f + GetCharWidth(position) / 2.0f;
  }
  return position;
}

void DummyTextPromptFrame::RecomputeSize(int rec_width, int rec_height) {
  TextFrame* text = GetTextFrame();
  // The text is sized first because the view is handed it while choosing the paddings; the bottom
  // padding is only needed for the height.
  text->UpdateSize(rec_width, rec_height);
  int bottom;
  view_->OnResize(rec_width, rec_height, text, &left_padding_, &top_padding_, &right_padding_,
                  &bottom);
  width_ = left_padding_ + text->GetWidth() + right_padding_;
  height_ = top_padding_ + text->GetHeight() + bottom;
}

void DummyTextPromptFrame::SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1,
                                       int clip_x2, int clip_y2) {
  PlonFrame::SetPosition(screen_x, screen_y, clip_x1, clip_y1, clip_x2, clip_y2);
  // The text sits inside the paddings but shares the frame's clip rectangle, matching the left
  // padding that the geometry methods subtract.
  child_->SetPosition(screen_x + left_padding_, screen_y + top_padding_, clip_x1, clip_y1,
                      clip_x2, clip_y2);
}

void DummyTextPromptFrame::Think(int dt) {
  // Only grows here; Render hands the view its address.
  blink_timer_ += dt;
  SingleParentFrame::Think(dt);
}

void DummyTextPromptFrame::OnFocusChange() {
  // Gaining the focus restarts the blink; losing it empties the selection at 0..0 but leaves the
  // cursor.
  if (IsInFocus())
    blink_timer_ = 0;
  else
    selection_start_ = selection_end_ = 0;
}

void DummyTextPromptFrame::Render() const {
  // Right and bottom are inclusive pixels, and the timer goes by address so the view can change it
  // from this const method.
  view_->Render(x_, y_, x_ + width_ - 1, y_ + height_ - 1, cursor_pos_, &blink_timer_,
                selection_start_, selection_end_, IsInFocus(), GetTextFrame());
}

// ---------------------------------------------------------------------------------------------
// BaseTextPromptFrame

void BaseTextPromptFrame::CharacterPing::GetCoords(int* x1, int* y1, int* x2, int* y2) const {
  const DummyTextPromptFrame* d = static_cast<BaseTextPromptFrame*>(frame_)->GetDummy();
  int length = static_cast<int>(d->GetText().size());
  int left = d->GetLeftPadding(), right = d->GetRightPadding();
  // The box runs from the start of the character before index_ to the end of the one at index_
  // (the last one when index_ is at the end), shifted by the left padding, widened to cover
  // offset..offset+left+right-1. Widths all 6, paddings 2 and 2, index 3 of 5: x from 14 to 25.
  int before = std::max(index_ - 1, 0);
  // On an empty text min gives -1 and the clamp lifts it to 0.
  int at = Clamp(std::min(index_, length - 1), 0, length);
  int offset = d->GetCharOffset(index_);
  *x1 = std::min(left + d->GetCharOffset(before), offset);
  *x2 = std::max(left + d->GetCharOffset(at + 1) - 1, offset + left + right - 1);
  *y1 = 0;
  *y2 = d->GetHeight();
}

BaseTextPromptFrame::BaseTextPromptFrame(const std::string& text, TextPromptView* view) {
  // GetDummy casts child_, so this must stay the only child.
  SetChild(new DummyTextPromptFrame(text, view));
}

std::string BaseTextPromptFrame::GetType() const { return "BaseTextPromptFrame"; }

void BaseTextPromptFrame::SetText(const std::string& text) {
  DummyTextPromptFrame* d = GetDummy();
  d->SetText(text);
  // d->SetText leaves the cursor at the end of a changed text or where it was; the selection is
  // then collapsed onto it and the anchor follows, so no stale selection survives an edit.
  d->SetSelection(d->GetCursor(), d->GetCursor());
  selection_anchor_ = d->GetCursor();
}

void BaseTextPromptFrame::SetCursor(int position, bool reset_anchor) {
  GetDummy()->SetCursor(position);
  // With reset_anchor false the anchor stays, so a following SelectToCursor selects from it to the
  // new cursor.
  if (reset_anchor) selection_anchor_ = GetDummy()->GetCursor();
}

void BaseTextPromptFrame::PingCursor() {
  // With a selection, the anchor's end is pinged too, before the cursor.
  if (GetSelectionStart() != GetSelectionEnd())
    NewPing(new CharacterPing(this, selection_anchor_));
  NewPing(new CharacterPing(this, GetCursor()));
}

void BaseTextPromptFrame::SelectToCursor() {
  GetDummy()->SetSelection(selection_anchor_, GetCursor());
}

void BaseTextPromptFrame::OnFocusChange() {
  if (!IsInFocus()) return;
  int length = static_cast<int>(GetText().size());
  // Modes 1 and 2 collapse the selection at one end and scroll to it; mode 3, the default, selects
  // everything with the anchor at 0 and the cursor at the end, so Shift-moves shrink it from the
  // right. Other values do nothing.
  if (focus_gain_mode_ == 1 || focus_gain_mode_ == 2) {
    SetCursor(focus_gain_mode_ == 1 ? 0 : length, true);
    GetDummy()->SetSelection(GetCursor(), GetCursor());
    PingCursor();
  } else if (focus_gain_mode_ == 3) {
    selection_anchor_ = 0;
    SetCursor(length, false);
    GetDummy()->SetSelection(0, length);
  }
}

bool BaseTextPromptFrame::IsWordStart(int p) const {
  const std::string& text = GetText();
  // Both ends of the text count as word starts, so the loops in NextWordStart and PrevWordStart
  // always stop; only a space separates words.
  if (p <= 0 || p >= static_cast<int>(text.size())) return true;
  return text[p - 1] == ' ' && text[p] != ' ';
}

int BaseTextPromptFrame::NextWordStart(int p) const {
  int length = static_cast<int>(GetText().size());
  if (length == 0) return 0;
  // The clamp and the step taken at least once keep the result in 1..length: "ab cd" from 0 gives
  // 3, from 3 gives 5.
  p = Clamp(p, 0, length - 1);
  do ++p;
  while (!IsWordStart(p));
  return p;
}

int BaseTextPromptFrame::PrevWordStart(int p) const {
  int length = static_cast<int>(GetText().size());
  if (length == 0) return 0;
  // Likewise the result lies in 0..length-1: "ab cd" from 5 gives 3, from 3 gives 0.
  p = Clamp(p, 1, length);
  do --p;
  while (!IsWordStart(p));
  return p;
}

void BaseTextPromptFrame::Delete(int start, int end) {
  const std::string& text = GetText();
  // Needs 0 <= start <= end <= length, since std::string::substr throws when its position passes
  // the size.
  SetText(text.substr(0, start) + text.substr(end));
  // The anchor follows too, so the selection that SetText collapsed stays empty.
  SetCursor(start, true);
}

void BaseTextPromptFrame::Insert(char c) {
  // Read before SetText, which would move the cursor to the end of the new text.
  int cursor = GetCursor();
  const std::string& text = GetText();
  SetText(text.substr(0, cursor) + c + text.substr(cursor));
  SetCursor(cursor + 1, true);
}

bool BaseTextPromptFrame::HandleMouse(const KeyEvent& event) {
  const Input* input = GetFrameInput(this);
  // A released or absent primary button ends any drag and leaves the event to the key handling.
  if (input == nullptr || !input->IsKeyDownNow(kGuiKeyPrimaryClick)) {
    is_mouse_selecting_ = false;
    return false;
  }
  int mouse_x, mouse_y;
  GetFrameMouse(this, &mouse_x, &mouse_y);
  // The mouse's x relative to this frame's left edge, the coordinate that the dummy's geometry
  // methods take.
  int m = mouse_x - x_;
  bool is_click = event.HasKey(kGuiKeyPrimaryClick);
  bool over = IsPointVisibleInFocusFrame(mouse_x, mouse_y);
  DummyTextPromptFrame* d = GetDummy();
  if (is_click && event.type == KeyEvent::kDoublePress && over) {
    // Over 'c' in "ab cd" c is 3, giving 3..5; over the space c is 2, giving 0..3, the word with
    // its trailing space.
    int c = d->GetCharUnder(m);
    // The word holding the character: from its start to the start of the next word.
    int start = PrevWordStart(c + 1);
    selection_anchor_ = start;
    SetCursor(NextWordStart(c), false);
    SelectToCursor();
    PingCursor();
    return true;
  }
  // Only a single or double press over the visible prompt starts a drag, anchored at the nearest
  // boundary.
  if (is_click && IsPressType(event.type) && over) {
    is_mouse_selecting_ = true;
    selection_anchor_ = d->GetPositionNearest(m);
  }
  // Holding the button without a drag that started here moves nothing.
  if (!is_mouse_selecting_) return false;
  // Dragging past a visible edge reaches one position beyond it, so the text scrolls.
  int widen = is_click && IsAnyPressType(event.type) ? 1 : 0;
  // Bounds the cursor to the boundaries nearest the clip rectangle's edges, measured like m from
  // this frame's left edge.
  int lo = d->GetPositionNearest(clip_x1_ - x_) - widen;
  int hi = d->GetPositionNearest(clip_x2_ - x_) + widen;
  SetCursor(Clamp(d->GetPositionNearest(m), lo, hi), false);
  SelectToCursor();
  // Events not of the click key still extend the selection but are not consumed and do not scroll.
  if (!is_click) return false;
  PingCursor();
  return true;
}

bool BaseTextPromptFrame::HandleCursorKey(const PlonKey& key) {
  const Input* input = GetFrameInput(this);
  bool num_lock = input != nullptr && input->IsNumLockSet();
  bool control = input != nullptr && input->IsKeyDownFrame(kKeyEitherControl);
  bool shift = input != nullptr && input->IsKeyDownNow(kKeyEitherShift);
  // Keypad 4, 6, 7 and 1 act as Left, Right, Home and End only with Num Lock off.
  auto pad = [&](int digit) { return !num_lock && key == KeyboardKey(kKeyPad0.index + digit); };
  int cursor = GetCursor(), length = static_cast<int>(GetText().size());
  int target;
  // At either end the cursor stays put; with Control it jumps by word starts.
  if (key == kKeyLeft || pad(4))
    target = cursor == 0 ? 0 : control ? PrevWordStart(cursor) : cursor - 1;
  else if (key == kKeyRight || pad(6))
    target = cursor == length ? length : control ? NextWordStart(cursor) : cursor + 1;
  else if (key == kKeyHome || pad(7))
    target = 0;
  else if (key == kKeyEnd || pad(1))
    target = length;
  else
    return false;
  // Without Shift the anchor follows the cursor and the selection collapses; with Shift it
  // stretches from the anchor. A key move also ends a mouse drag.
  SetCursor(target, !shift);
  is_mouse_selecting_ = false;
  SelectToCursor();
  PingCursor();
  return true;
}

void BaseTextPromptFrame::TypeCharacter(char c) {
  // An empty selection inserts at the cursor when allowed. Otherwise the selection is deleted and
  // the character tried in its place, so a full field can still be overwritten: max_length 3,
  // "abc" selected, 'x' gives "x".
  if (GetSelectionStart() == GetSelectionEnd()) {
    if (CanInsertCharacter(c, false)) {
      Insert(c);
      OnTextChanged();
    }
    return;
  }
  // A copy, since Delete replaces the string that GetText refers to.
  std::string text = GetText();
  int start = GetSelectionStart(), end = GetSelectionEnd();
  int anchor = selection_anchor_, cursor = GetCursor();
  Delete(start, end);
  if (CanInsertCharacter(c, false)) {
    Insert(c);
    OnTextChanged();
    return;
  }
  // Refused: text, cursor, selection and anchor come back in this order, because SetText collapses
  // the selection and moves the anchor; OnTextChanged is skipped as the text is as before.
  SetText(text);
  GetDummy()->SetCursor(cursor);
  GetDummy()->SetSelection(start, end);
  selection_anchor_ = anchor;
}

bool BaseTextPromptFrame::OnKeyEvent(const KeyEvent& event, bool gained_focus) {
  // The mouse sees every event first; of the rest only presses and repeats edit.
  if (HandleMouse(event)) return true;
  if (!IsAnyPressType(event.type)) return false;
  PlonKey key = event.GetKey();
  int start = GetSelectionStart(), end = GetSelectionEnd();
  int cursor = GetCursor(), length = static_cast<int>(GetText().size());
  // With a selection either key deletes it; at the text's ends nothing is deleted, yet the key is
  // consumed and OnTextChanged runs.
  if (key == kKeyBackspace || key == kKeyDelete) {
    if (start != end)
      Delete(start, end);
    else if (key == kKeyBackspace && cursor > 0)
      Delete(cursor - 1, cursor);
    else if (key == kKeyDelete && cursor < length)
      Delete(cursor, cursor + 1);
    OnTextChanged();
    PingCursor();
    return true;
  }
  const Input* input = GetFrameInput(this);
  char c = input != nullptr ? input->GetAsciiValue(key) : 0;
  // Only the kind of character is checked here, so one of the right kind that cannot go at the
  // cursor is consumed without change, such as '-' away from position 0 in an integer prompt with
  // a negative minimum.
  if (c != 0 && CanInsertCharacter(c, true)) {
    TypeCharacter(c);
    PingCursor();
    return true;
  }
  // Any other key moves the cursor or is left unconsumed.
  return HandleCursorKey(key);
}

// ---------------------------------------------------------------------------------------------
// StringPromptFrame, IntegerPromptFrame

StringPromptFrame::StringPromptFrame(const std::string& text, int max_length,
                                     TextPromptView* view)
    : BaseTextPromptFrame(text.substr(0, std::max(max_length, 0)), view),
      max_length_(max_length) {}

std::string StringPromptFrame::GetType() const { return "StringPromptFrame"; }

void StringPromptFrame::SetText(const std::string& text) {
  // A negative maximum leaves the text empty.
  BaseTextPromptFrame::SetText(text.substr(0, std::max(max_length_, 0)));
}

bool StringPromptFrame::CanInsertCharacter(char c, bool ignore_position_and_length) {
  if (c < 32 || c > 126) return false;
  // Printable ASCII only; the length limit applies only when position and length count, so a text
  // at max_length refuses more.
  return ignore_position_and_length || static_cast<int>(GetText().size()) < max_length_;
}

IntegerPromptFrame::IntegerPromptFrame(int value, int min_value, int max_value,
                                       TextPromptView* view)
    : BaseTextPromptFrame(Format("%d", value), view),
      min_value_(min_value),
      max_value_(max_value) {
  // The starting value is normalized too: value 500 with max 99 shows "99".
  OnTextChanged();
}

std::string IntegerPromptFrame::GetType() const { return "IntegerPromptFrame"; }

void IntegerPromptFrame::SetValue(int value) {
  SetText(Format("%d", value));
  // As in the constructor, the new text is normalized and held in range.
  OnTextChanged();
}

int IntegerPromptFrame::GetValue() const { return std::atoi(GetText().c_str()); }

bool IntegerPromptFrame::CanInsertCharacter(char c, bool ignore_position_and_length) {
  if (!ignore_position_and_length) {
    int cursor = GetCursor();
    const std::string& text = GetText();
    // '-' only at the front, and no '0' before other digits or right after a leading '-', so
    // typing cannot make leading zeros.
    if (c == '-' && cursor != 0) return false;
    if (c == '0' && cursor == 0 && !text.empty()) return false;
    if (c == '0' && cursor == 1 && text[0] == '-') return false;
  }
  // '-' counts as a character of the kind only when the range holds negative numbers.
  return std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && min_value_ < 0);
}

void IntegerPromptFrame::OnTextChanged() {
  // "-007" becomes "-7" and "-0" becomes "-"; then "007" becomes "7", while a lone "0" stays.
  std::string text = GetText();
  while (text.compare(0, 2, "-0") == 0) text.erase(1, 1);
  while (text.size() >= 2 && text[0] == '0') text.erase(0, 1);
  // Beyond the range when longer than the bound, or as long and later in character order.
  std::string bound = Format("%d", !text.empty() && text[0] == '-' ? min_value_ : max_value_);
  // Only the limit on the text's side of zero is applied: max 250 turns "300" into "250", min -50
  // turns "-60" into "-50".
  if (text.size() > bound.size() || (text.size() == bound.size() && text > bound)) text = bound;
  // A changed text puts the cursor at the end; an unchanged one keeps it, with the selection
  // collapsed onto it.
  SetText(text);
}

// ---------------------------------------------------------------------------------------------
// InputBoxFrame and the widgets

InputBoxFrame::InputBoxFrame(PlonFrame* child, InputBoxView* view) : view_(view) {
  SetChild(child);
}

std::string InputBoxFrame::GetType() const { return "InputBoxFrame"; }

void InputBoxFrame::RecomputeSize(int rec_width, int rec_height) {
  int left, top, right, bottom;
  view_->OnResize(&left, &top, &right, &bottom);
  // The child must be a PaddedFrame, as MakePromptBox builds it; the view's padding is set before
  // the base class sizes the child.
  static_cast<PaddedFrame*>(child_)->SetPadding(left, top, right, bottom);
  SingleParentFrame::RecomputeSize(rec_width, rec_height);
}

void InputBoxFrame::Render() const {
  view_->Render(x_, y_, x_ + width_ - 1, y_ + height_ - 1, child_);
}

namespace {

// The box of a prompt widget: its padding set by the view, then one pixel, then the width.
PlonFrame* MakePromptBox(PlonFrame* prompt, float width, InputBoxView* view,
                         ExactWidthFrame** width_frame) {
  *width_frame = new ExactWidthFrame(prompt, width, 0);
  // The outer padding starts at zero; InputBoxFrame::RecomputeSize replaces it with the view's on
  // each resize.
  return new InputBoxFrame(
      new PaddedFrame(new PaddedFrame(*width_frame, 1, 1, 1, 1), 0, 0, 0, 0), view);
}

}  // namespace

StringPromptWidget::StringPromptWidget(const std::string& text, int max_length, float width,
                                       TextPromptView* prompt_view, InputBoxView* box_view)
    : FocusFrame(nullptr), prompt_(new StringPromptFrame(text, max_length, prompt_view)) {
  // MakePromptBox fills width_frame_, so the widget keeps direct pointers to both the prompt and
  // its width frame inside the box.
  SetChild(MakePromptBox(prompt_, width, box_view, &width_frame_));
}

std::string StringPromptWidget::GetType() const { return "StringPromptWidget"; }

IntegerPromptWidget::IntegerPromptWidget(int value, int min_value, int max_value, float width,
                                         TextPromptView* prompt_view, InputBoxView* box_view)
    : FocusFrame(nullptr),
      prompt_(new IntegerPromptFrame(value, min_value, max_value, prompt_view)) {
  SetChild(MakePromptBox(prompt_, width, box_view, &width_frame_));
}

std::string IntegerPromptWidget::GetType() const { return "IntegerPromptWidget"; }
