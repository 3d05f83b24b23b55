// Plon/widgets/Dialogs: modal dialogs. A message with a choice of buttons, optionally with a string
// or integer prompt, shown in a window frame over everything else while the program keeps running
// whole frames (FrameHost::RunFrame) until a button is clicked. Each returns the code of the
// button. The view defaults to the frame style's dialog view.
#pragma once

#include <string>
#include <vector>

#include "Plon/widgets/FrameStyle.h"

class ButtonFrame;
class PlonFrame;

enum DialogResult { kDialogYes = 0, kDialogNo = 1, kDialogOkay = 2, kDialogCancel = 3 };

// The buttons of a built dialog, in order, with their result codes.
struct DialogButtons {
  std::vector<ButtonFrame*> buttons;
  std::vector<int> codes;
};

// The dialog's frame tree without running it: the message, the prompt row when prompt is not
// null (the dialog takes it), the buttons whose flags are set, scrolled inside a titled window
// frame of the view's recommended size. view must not be null.
PlonFrame* BuildDialog(const std::string& title, const std::string& message,
                       const std::string& prompt_label, PlonFrame* prompt, bool has_yes,
                       bool has_no, bool has_okay, bool has_cancel, DialogView* view,
                       DialogButtons* buttons);

int MessageDialog(const std::string& title, const std::string& message, bool has_yes,
                  bool has_no, bool has_okay, bool has_cancel, DialogView* view = nullptr);
int YesNoCancelDialog(const std::string& title, const std::string& message,
                      DialogView* view = nullptr);
int YesNoDialog(const std::string& title, const std::string& message, DialogView* view = nullptr);
int OkayCancelDialog(const std::string& title, const std::string& message,
                     DialogView* view = nullptr);
void OkayDialog(const std::string& title, const std::string& message, DialogView* view = nullptr);

// The prompt's text goes to *text whichever button ends the dialog.
int StringPromptDialog(const std::string& title, const std::string& message,
                       const std::string& prompt_label, const std::string& initial_text,
                       int max_length, std::string* text, bool has_okay, bool has_cancel,
                       DialogView* view = nullptr);
int StringPromptOkayCancelDialog(const std::string& title, const std::string& message,
                                 const std::string& prompt_label, const std::string& initial_text,
                                 int max_length, std::string* text, DialogView* view = nullptr);
std::string StringPromptOkayDialog(const std::string& title, const std::string& message,
                                   const std::string& prompt_label,
                                   const std::string& initial_text, int max_length,
                                   DialogView* view = nullptr);

// The prompt's text read as a decimal integer goes to *value.
int IntegerPromptDialog(const std::string& title, const std::string& message,
                        const std::string& prompt_label, int initial_value, int min_value,
                        int max_value, int* value, bool has_okay, bool has_cancel,
                        DialogView* view = nullptr);
int IntegerPromptOkayCancelDialog(const std::string& title, const std::string& message,
                                  const std::string& prompt_label, int initial_value,
                                  int min_value, int max_value, int* value,
                                  DialogView* view = nullptr);
int IntegerPromptOkayDialog(const std::string& title, const std::string& message,
                            const std::string& prompt_label, int initial_value, int min_value,
                            int max_value, DialogView* view = nullptr);
