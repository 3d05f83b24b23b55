// Plon/widgets/MenuItems: the item kinds' frames and their answers to keys and confirmation.
#include "Plon/widgets/MenuItems.h"

#include "Plon/foundation/Base.h"
#include "Plon/frames/LayoutTable.h"
#include "Plon/frames/PlonFrameWidgets.h"
#include "Plon/input/Input.h"
#include "Plon/widgets/TextPromptFrame.h"
#include "Plon/widgets/WidgetMouse.h"

namespace {

// The item's row: the label in the menu's text style, then the value.
PlonFrame* MakeItemRow(const std::string& label, PlonFrame* value, MenuView* view) {
  // The row owns both cells, so deleting the row deletes the label and the value frame passed in.
  auto* row = new RowFrame(2);
  row->SetCell(0, new TextFrame(label, view->GetTextStyle()));
  row->SetCell(1, value);
  return row;
}

TextFrame* MakeValueText(const std::string& text, MenuView* view) {
  // The value uses the prompt view's text style, so the shown value matches the prompt that
  // replaces it while editing.
  return new TextFrame(text, view->GetTextPromptView()->GetTextStyle());
}

// A key's name, or nothing for no key.
std::string KeyText(const PlonKey& key) { return key == kNoKey ? "" : GetKeyName(key); }

// How an open prompt answers a key: Enter keeps the text, Escape drops it.
enum PromptAnswer { kNoAnswer, kKeep, kDrop };
PromptAnswer AnswerOf(bool is_open, const KeyEvent& event) {
  // Only an open prompt answers, and only on a press; keys other than Enter, keypad Enter and
  // Escape give kNoAnswer, so the caller returns false for them.
  if (!is_open || !IsAnyPressType(event.type)) return kNoAnswer;
  PlonKey key = event.GetKey();
  if (key == kKeyEnter || key == kKeyPadEnter) return kKeep;
  return key == kKeyEscape ? kDrop : kNoAnswer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

StringSelectMenuItem::StringSelectMenuItem(const std::string& label,
                                           const std::vector<std::string>& choices,
                                           int initial_index, int* index, MenuView* view)
    : GuiMenuItem(nullptr, label), choices_(choices), index_(initial_index), out_(index) {
  // The assert also rules out an empty list of choices, since no index fits.
  ASSERT(initial_index >= 0 && initial_index < int(choices.size()));
  // value_ is kept so that cycling can change the text in place without building a new row.
  value_ = MakeValueText(choices_[index_], view);
  // frame_ is still null here, so SetFrame deletes nothing.
  SetFrame(MakeItemRow(label, value_, view));
}

void StringSelectMenuItem::OnConfirmationChange(bool is_selected, bool is_confirmed,
                                                int* action) {
  if (!is_selected || !is_confirmed) return;
  // Confirming cycles to the next choice and wraps: with 3 choices, index 2 becomes 0. The result
  // is written out at once, and control is handed straight back.
  index_ = (index_ + 1) % static_cast<int>(choices_.size());
  if (out_ != nullptr) *out_ = index_;
  value_->SetText(choices_[index_]);
  *action = kMenuActionUnconfirm;
}

// ---------------------------------------------------------------------------------------------

StringPromptMenuItem::StringPromptMenuItem(const std::string& label,
                                           const std::string& initial_value, int max_length,
                                           std::string* value, MenuView* view)
    : GuiMenuItem(nullptr, label),
      label_(label),
      value_(initial_value),
      max_length_(max_length),
      out_(value),
      view_(view) {
  SetFrame(MakeItemRow(label_, MakeValueText(value_, view_), view_));
}

void StringPromptMenuItem::OnConfirmationChange(bool is_selected, bool is_confirmed,
                                                int* action) {
  if (is_selected && is_confirmed) {
    // The prompt starts from the current value; prompt_ only points into the row, which owns it.
    prompt_ = new StringPromptFrame(value_, max_length_, view_->GetTextPromptView());
    SetFrame(MakeItemRow(label_, prompt_, view_));
  } else {
    // Every other confirmation change, including those of unselected items, rebuilds the row with
    // plain text. Clearing prompt_ keeps OnKeyEvent from using a prompt that belongs to a replaced
    // row.
    prompt_ = nullptr;
    SetFrame(MakeItemRow(label_, MakeValueText(value_, view_), view_));
  }
}

bool StringPromptMenuItem::OnKeyEvent(bool is_selected, bool is_confirmed,
                                      const KeyEvent& event, int* action) {
  PromptAnswer answer = AnswerOf(is_selected && is_confirmed && prompt_ != nullptr, event);
  if (answer == kKeep) {
    // Only Enter copies the prompt's text. Escape leaves value_ as it was, and the unconfirm that
    // follows rebuilds the text row from value_.
    value_ = prompt_->GetText();
    if (out_ != nullptr) *out_ = value_;
  }
  if (answer == kNoAnswer) return false;
  *action = kMenuActionUnconfirm;
  return true;
}

// ---------------------------------------------------------------------------------------------

IntegerPromptMenuItem::IntegerPromptMenuItem(const std::string& label, int value,
                                             int min_value, int max_value, int* out,
                                             MenuView* view)
    : GuiMenuItem(nullptr, label),
      label_(label),
      value_(value),
      min_value_(min_value),
      max_value_(max_value),
      out_(out),
      view_(view) {
  // The value is shown as decimal text until the item is confirmed.
  SetFrame(MakeItemRow(label_, MakeValueText(Format("%d", value_), view_), view_));
}

void IntegerPromptMenuItem::OnConfirmationChange(bool is_selected, bool is_confirmed,
                                                 int* action) {
  if (is_selected && is_confirmed) {
    // The prompt is bounded by min_value and max_value and starts from the current value; the
    // MaxWidthFrame below keeps it within the cell's offer.
    prompt_ = new IntegerPromptFrame(value_, min_value_, max_value_, view_->GetTextPromptView());
    prompt_->SetFocusGainMode(2);
    SetFrame(MakeItemRow(label_, new MaxWidthFrame(prompt_, kSizeLimitRec), view_));
  } else {
    prompt_ = nullptr;
    SetFrame(MakeItemRow(label_, MakeValueText(Format("%d", value_), view_), view_));
  }
}

bool IntegerPromptMenuItem::OnKeyEvent(bool is_selected, bool is_confirmed,
                                       const KeyEvent& event, int* action) {
  PromptAnswer answer = AnswerOf(is_selected && is_confirmed && prompt_ != nullptr, event);
  if (answer == kKeep) {
    // Enter takes the prompt's value, while Escape leaves value_; either way the row is rebuilt
    // with text once control is handed back.
    value_ = prompt_->GetValue();
    if (out_ != nullptr) *out_ = value_;
  }
  if (answer == kNoAnswer) return false;
  *action = kMenuActionUnconfirm;
  return true;
}

// ---------------------------------------------------------------------------------------------

KeyPromptMenuItem::KeyPromptMenuItem(const std::string& label, const PlonKey& initial_key,
                                     const PlonKey& cancel_key, const PlonKey& clear_key,
                                     PlonKey* key, MenuView* view)
    : GuiMenuItem(nullptr, label),
      label_(label),
      key_(initial_key),
      cancel_key_(cancel_key),
      clear_key_(clear_key),
      out_(key),
      view_(view) {
  // kNoKey shows as empty text.
  SetFrame(MakeItemRow(label_, MakeValueText(KeyText(key_), view_), view_));
}

void KeyPromptMenuItem::OnConfirmationChange(bool is_selected, bool is_confirmed, int* action) {
  // While waiting for a key, the value cell shows an empty prompt instead of the key name.
  PlonFrame* value = is_selected && is_confirmed
                         ? static_cast<PlonFrame*>(
                               new DummyTextPromptFrame("", view_->GetTextPromptView()))
                         : MakeValueText(KeyText(key_), view_);
  SetFrame(MakeItemRow(label_, value, view_));
}

bool KeyPromptMenuItem::OnKeyEvent(bool is_selected, bool is_confirmed, const KeyEvent& event,
                                   int* action) {
  // Every press while confirmed is consumed, including keys that are not valid, which leave the
  // item waiting.
  if (!is_selected || !is_confirmed || !IsPressType(event.type)) return false;
  PlonKey key = event.GetKey();
  // The cancel key is checked before the clear key, so if both are the same key, it cancels.
  if (key == cancel_key_) {
    *action = kMenuActionUnconfirm;
  } else if (key == clear_key_) {
    key_ = kNoKey;
    *action = kMenuActionUnconfirm;
  } else if (IsValidKey(key)) {
    key_ = key;
    *action = kMenuActionUnconfirm;
  }
  // This relies on the caller passing action as kMenuActionNone. Cancel also writes out key_,
  // unchanged.
  if (*action == kMenuActionUnconfirm && out_ != nullptr) *out_ = key_;
  return true;
}
