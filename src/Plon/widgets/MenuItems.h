// Plon/widgets/MenuItems: the menu item kinds. Each shows its label on the left and its value on
// the right; confirming it cycles a choice, opens a text or number prompt, or waits for a key.
// Values are written to the caller's variable when they change.
#pragma once

#include <string>
#include <vector>

#include "Plon/input/Key.h"
#include "Plon/widgets/MenuFrame.h"

class TextFrame;
class StringPromptFrame;
class IntegerPromptFrame;

// Confirming it moves to the next choice and gives control back at once.
class StringSelectMenuItem : public GuiMenuItem {
 public:
  StringSelectMenuItem(const std::string& label, const std::vector<std::string>& choices,
                       int initial_index, int* index, MenuView* view);
  void OnConfirmationChange(bool is_selected, bool is_confirmed, int* action) override;

 private:
  std::vector<std::string> choices_;
  int index_;
  int* out_;
  TextFrame* value_;
};

// Confirmed, it shows a prompt; Enter stores the text, Escape gives up.
class StringPromptMenuItem : public GuiMenuItem {
 public:
  StringPromptMenuItem(const std::string& label, const std::string& initial_value,
                       int max_length, std::string* value, MenuView* view);
  bool OnKeyEvent(bool is_selected, bool is_confirmed, const KeyEvent& event,
                  int* action) override;
  void OnConfirmationChange(bool is_selected, bool is_confirmed, int* action) override;

 private:
  std::string label_, value_;
  int max_length_;
  std::string* out_;
  MenuView* view_;
  StringPromptFrame* prompt_ = nullptr;  // while confirmed
};

class IntegerPromptMenuItem : public GuiMenuItem {
 public:
  IntegerPromptMenuItem(const std::string& label, int value, int min_value, int max_value,
                        int* out, MenuView* view);
  bool OnKeyEvent(bool is_selected, bool is_confirmed, const KeyEvent& event,
                  int* action) override;
  void OnConfirmationChange(bool is_selected, bool is_confirmed, int* action) override;

 private:
  std::string label_;
  int value_, min_value_, max_value_;
  int* out_;
  MenuView* view_;
  IntegerPromptFrame* prompt_ = nullptr;  // while confirmed
};

// Confirmed, the next key pressed becomes the item's key; the cancel key gives up and the clear
// key sets no key.
class KeyPromptMenuItem : public GuiMenuItem {
 public:
  KeyPromptMenuItem(const std::string& label, const PlonKey& initial_key,
                    const PlonKey& cancel_key, const PlonKey& clear_key, PlonKey* key,
                    MenuView* view);
  bool OnKeyEvent(bool is_selected, bool is_confirmed, const KeyEvent& event,
                  int* action) override;
  void OnConfirmationChange(bool is_selected, bool is_confirmed, int* action) override;

 protected:
  // Whether a pressed key may become the item's key.
  virtual bool IsValidKey(const PlonKey& key) { return true; }

 private:
  std::string label_;
  PlonKey key_, cancel_key_, clear_key_;
  PlonKey* out_;
  MenuView* view_;
};
