// Plon/widgets/TextPromptFrame: one-line editable text fields. A blinking cursor, a selection made
// with the keyboard or the mouse, typing, deleting and word-wise moves; the string kind takes
// printable characters up to a length, the integer kind a signed number within a range. The
// widgets put a prompt in a fixed-width input box that can take the focus.
#pragma once

#include <string>

#include "Plon/frames/LayoutFrames.h"
#include "Plon/frames/PlonFrameBase.h"
#include "Plon/input/Key.h"
#include "Plon/widgets/FrameStyle.h"

// The visual part of a prompt: the text frame, cursor, blink timer and selection.
class DummyTextPromptFrame : public SingleParentFrame {
 public:
  DummyTextPromptFrame(const std::string& text, TextPromptView* view);

  const std::string& GetText() const;
  // A new text puts the cursor at its end and clears the selection.
  void SetText(const std::string& text);
  void SetCursor(int position);
  void SetSelection(int a, int b);
  int GetCursor() const { return cursor_pos_; }
  int GetSelectionStart() const { return selection_start_; }
  int GetSelectionEnd() const { return selection_end_; }
  int GetBlinkTimer() const { return blink_timer_; }
  TextFrame* GetTextFrame() const { return static_cast<TextFrame*>(child_); }

  // Pixel geometry, from the frame's left edge: the width of character i and where it starts
  // past the left padding.
  int GetCharWidth(int i) const;
  int GetCharOffset(int i) const;
  int GetLeftPadding() const { return left_padding_; }
  int GetRightPadding() const { return right_padding_; }
  // The character whose box holds pixel p, and the cursor position nearest to pixel p.
  int GetCharUnder(int p) const;
  int GetPositionNearest(int p) const;

  std::string GetType() const override;
  void Render() const override;
  void Think(int dt) override;
  void SetPosition(int screen_x, int screen_y, int clip_x1, int clip_y1, int clip_x2,
                   int clip_y2) override;
  void OnFocusChange() override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  int cursor_pos_ = 0;
  mutable int blink_timer_ = 0;  // the view keeps it within its period while drawing
  int selection_start_ = 0, selection_end_ = 0;
  int left_padding_ = 0, top_padding_ = 0, right_padding_ = 0;
  TextPromptView* view_;  // not owned
};

class BaseTextPromptFrame : public SingleParentFrame {
 public:
  // Asks to show the neighbourhood of a character, measured when it is resolved.
  class CharacterPing : public Ping {
   public:
    CharacterPing(BaseTextPromptFrame* frame, int index) : Ping(frame, false), index_(index) {}
    void GetCoords(int* x1, int* y1, int* x2, int* y2) const override;

   private:
    int index_;
  };

  BaseTextPromptFrame(const std::string& text, TextPromptView* view);

  const std::string& GetText() const { return GetDummy()->GetText(); }
  void SetText(const std::string& text);
  void SetCursor(int position, bool reset_anchor);
  int GetCursor() const { return GetDummy()->GetCursor(); }
  int GetSelectionStart() const { return GetDummy()->GetSelectionStart(); }
  int GetSelectionEnd() const { return GetDummy()->GetSelectionEnd(); }
  int GetSelectionAnchor() const { return selection_anchor_; }
  // Scrolls the cursor (and the selection's fixed end) into view.
  void PingCursor();
  // What gaining the focus does: 1 cursor to the start, 2 to the end, 3 select all.
  void SetFocusGainMode(int mode) { focus_gain_mode_ = mode; }
  DummyTextPromptFrame* GetDummy() const { return static_cast<DummyTextPromptFrame*>(child_); }

  std::string GetType() const override;
  bool OnKeyEvent(const KeyEvent& event, bool gained_focus) override;
  void OnFocusChange() override;

 protected:
  // Whether c may be typed at the cursor; with ignore_position_and_length only whether it is a
  // character of the kind at all.
  virtual bool CanInsertCharacter(char c, bool ignore_position_and_length) = 0;
  // After every edit made by typing or deleting.
  virtual void OnTextChanged() {}

 private:
  bool HandleMouse(const KeyEvent& event);
  bool HandleCursorKey(const PlonKey& key);
  void TypeCharacter(char c);
  // Removes [start, end) and puts the cursor at start.
  void Delete(int start, int end);
  void Insert(char c);
  int NextWordStart(int p) const;
  int PrevWordStart(int p) const;
  bool IsWordStart(int p) const;
  void SelectToCursor();

  int focus_gain_mode_ = 3;
  bool is_mouse_selecting_ = false;
  int selection_anchor_ = -1;
};

class StringPromptFrame : public BaseTextPromptFrame {
 public:
  StringPromptFrame(const std::string& text, int max_length, TextPromptView* view);
  // Cut to the maximum length.
  void SetText(const std::string& text);
  std::string GetType() const override;

 protected:
  bool CanInsertCharacter(char c, bool ignore_position_and_length) override;

 private:
  int max_length_;
};

class IntegerPromptFrame : public BaseTextPromptFrame {
 public:
  IntegerPromptFrame(int value, int min_value, int max_value, TextPromptView* view);
  void SetValue(int value);
  // The text read as a decimal integer ("" and "-" read 0).
  int GetValue() const;
  std::string GetType() const override;

 protected:
  bool CanInsertCharacter(char c, bool ignore_position_and_length) override;
  // Drops leading zeros and holds the number within the range.
  void OnTextChanged() override;

 private:
  int min_value_, max_value_;
};

// The box around a prompt, drawn by an InputBoxView.
class InputBoxFrame : public SingleParentFrame {
 public:
  InputBoxFrame(PlonFrame* child, InputBoxView* view);
  std::string GetType() const override;
  void Render() const override;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override;

 private:
  InputBoxView* view_;  // not owned
};

// A prompt of a fixed width (a window fraction or kSizeLimitRec) in a box that takes the focus.
class StringPromptWidget : public FocusFrame {
 public:
  StringPromptWidget(const std::string& text, int max_length, float width,
                     TextPromptView* prompt_view, InputBoxView* box_view);
  StringPromptFrame* GetPrompt() const { return prompt_; }
  ExactWidthFrame* GetWidthFrame() const { return width_frame_; }
  std::string GetType() const override;

 private:
  StringPromptFrame* prompt_;
  ExactWidthFrame* width_frame_;
};

class IntegerPromptWidget : public FocusFrame {
 public:
  IntegerPromptWidget(int value, int min_value, int max_value, float width,
                      TextPromptView* prompt_view, InputBoxView* box_view);
  IntegerPromptFrame* GetPrompt() const { return prompt_; }
  ExactWidthFrame* GetWidthFrame() const { return width_frame_; }
  std::string GetType() const override;

 private:
  IntegerPromptFrame* prompt_;
  ExactWidthFrame* width_frame_;
};
