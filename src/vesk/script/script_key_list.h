// vesk/script/script_key_list: the host's key listener, which hands every key event that has a name
// or types a character to the scripts as UI_Key(name, character, kind).
#pragma once

#include "Plon/input/Input.h"

class KeyList : public KeyListener {
 public:
  // `input` supplies the modifier and lock state under which keys type characters.
  explicit KeyList(const Input* input) : input_(input) {}
  void OnKeyEvent(const KeyEvent& event) override;

 private:
  const Input* input_;
};
