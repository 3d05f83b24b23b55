// Plon/widgets/Dialogs: building a dialog from the inside out and running it on a focus layer of
// its own until one of its buttons is clicked.
#include "Plon/widgets/Dialogs.h"

#include <cstdlib>

#include "Plon/frames/FrameHost.h"
#include "Plon/frames/LayoutFrames.h"
#include "Plon/frames/LayoutTable.h"
#include "Plon/frames/PlonFrameWidgets.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/widgets/ButtonFrame.h"
#include "Plon/widgets/ScrollingFrame.h"
#include "Plon/widgets/TextPromptFrame.h"
#include "Plon/widgets/WindowFrame.h"

namespace {

// Pairs a button's label with the result code it returns. The entries follow the order yes, no,
// okay, cancel, which is the same order as the flags in BuildDialog and the index into
// ButtonHotKeys.
struct ButtonKind {
  const char* label;
  int code;
};
constexpr ButtonKind kButtonKinds[4] = {
    {"Yes", kDialogYes}, {"No", kDialogNo}, {"Okay", kDialogOkay}, {"Cancel", kDialogCancel}};

// The hot keys of the four buttons, made once per process.
const std::vector<PlonKey>& ButtonHotKeys(int kind) {
  // The array is allocated on the first call and is never deleted, so the references this function
  // returns stay valid for the rest of the process. kind must be 0 to 3: Yes gets the 'y' key, No
  // gets 'n', Okay gets Gui confirm and Cancel gets Gui cancel.
  static const std::vector<PlonKey>* keys = new std::vector<PlonKey>[4]{
      {KeyboardKey('y')}, {KeyboardKey('n')}, {kGuiKeyConfirm}, {kGuiKeyCancel}};
  return keys[kind];
}

// A null view falls back to the process-wide style's dialog view. Every public entry point passes
// its view through here, because BuildDialog and RunDialog dereference the view without checking
// it.
DialogView* Resolve(DialogView* view) {
  return view != nullptr ? view : GetFrameStyle().dialog_view;
}

// Sets a cell of an n by 1 (or 1 by n) table with even sizes and the given justification.
void SetEvenCell(TableFrame* table, int col, int row, PlonFrame* frame, float horz_justify,
                 float vert_justify) {
  table->SetCell(col, row, frame, CellSize(), CellSize(), horz_justify, vert_justify);
}

// Shows the dialog on a focus layer of its own, over everything, until a button is clicked;
// returns its code. A prompt widget (null for none) joins the dialog; its prompt's text goes to
// *text before the dialog is deleted.
int RunDialog(const std::string& title, const std::string& message,
              const std::string& prompt_label, FocusFrame* prompt_widget,
              const BaseTextPromptFrame* prompt, std::string* text, bool has_yes, bool has_no,
              bool has_okay, bool has_cancel, DialogView* view) {
  // PushFocus runs before the dialog is added, so the dialog's widgets take focus on a fresh
  // layer. PopFocus runs only after RemoveFrame, which gives focus back to whatever held it
  // before.
  FrameHost* host = GetFrameHost();
  PlonWindow* window = host->GetWindow();
  window->PushFocus();
  DialogButtons buttons;
  PlonFrame* dialog = BuildDialog(title, message, prompt_label, prompt_widget, has_yes, has_no,
                                  has_okay, has_cancel, view, &buttons);
  // The view's vertical position goes into both vertical arguments of AddFrame, beside 0.5 for
  // both horizontal ones. The default view returns 0.4 here.
  float position = view->GetVerticalPosition();
  ListId id = window->AddFrame(dialog, 0.5f, position, 0.5f, position, 0);
  // -1 marks "no button yet". Every real result code is 0 to 3, so any code that gets stored ends
  // the loop. If no button flag is set, no button can ever store a code, and the dialog ends only
  // when the window is gone.
  int result = -1;
  while (result < 0) {
    // A window that is gone can click nothing: give up as a cancel rather than spin forever.
    if (!window->IsCreated()) {
      result = kDialogCancel;
      break;
    }
    // Each call runs one whole frame of the program, including input and the buttons' Think. The
    // buttons' full-release flags are therefore up to date when they are checked just below.
    host->RunFrame();
    // Buttons are checked in build order, and the first click found wins. For example, if Yes and
    // Cancel both come up in the same frame, the result is kDialogYes.
    for (size_t i = 0; i < buttons.buttons.size() && result < 0; ++i)
      if (buttons.buttons[i]->IsFullRelease()) result = buttons.codes[i];
  }
  if (prompt != nullptr) *text = prompt->GetText();
  window->RemoveFrame(id);
  window->PopFocus();
  return result;
}

}  // namespace

// buttons must arrive empty. num_buttons counts all of its entries, but widgets holds only the
// buttons made here, and each index i reads widgets[i].
PlonFrame* BuildDialog(const std::string& title, const std::string& message,
                       const std::string& prompt_label, PlonFrame* prompt, bool has_yes,
                       bool has_no, bool has_okay, bool has_cancel, DialogView* view,
                       DialogButtons* buttons) {
  const bool flags[4] = {has_yes, has_no, has_okay, has_cancel};
  std::vector<ButtonWidget*> widgets;
  for (int kind = 0; kind < 4; ++kind) {
    if (!flags[kind]) continue;
    auto* widget = new ButtonWidget(kButtonKinds[kind].label, view->GetButtonTextStyle(),
                                    view->GetButtonView());
    for (const PlonKey& key : ButtonHotKeys(kind)) widget->GetButton()->AddHotKey(key);
    widgets.push_back(widget);
    buttons->buttons.push_back(widget->GetButton());
    buttons->codes.push_back(kButtonKinds[kind].code);
  }
  // The button row is a table with one even cell per created button, separated by the view's
  // button spacing. With Yes and No only, there are two cells, holding Yes and then No.
  int num_buttons = static_cast<int>(buttons->buttons.size());
  auto* button_row = new RowFrame(num_buttons);
  button_row->GetTable()->SetHorzPadding(view->GetButtonSpacing());
  for (int i = 0; i < num_buttons; ++i)
    button_row->SetCell(i, widgets[i]);

  float text_justify = view->GetTextJustify();
  // The column holds the message in row 0, then the prompt row in row 1 if there is one, and the
  // buttons always in the last row, rows - 1.
  int rows = prompt != nullptr ? 3 : 2;
  auto* column = new ColFrame(rows);
  TableFrame* table = column->GetTable();
  table->SetVertPadding(view->GetRowSpacing());
  SetEvenCell(table, 0, 0,
              new FancyTextFrame(message, true, text_justify, view->GetTextStyle()),
              text_justify, 0.5f);
  if (prompt != nullptr) {
    auto* prompt_row = new RowFrame(2);
    TableFrame* row_table = prompt_row->GetTable();
    // The label gets a trailing space so the input box does not touch its text.
    SetEvenCell(row_table, 0, 0, new TextFrame(prompt_label + " ", view->GetTextStyle()), 0.5f,
                0.5f);
    // The prompt takes whatever width the row has left after the label's even cell.
    CellSize remaining;
    remaining.kind = CellSize::kRemaining;
    row_table->SetCell(1, 0, prompt, remaining, CellSize(), 0.5f, 0.5f);
    SetEvenCell(table, 0, 1, prompt_row, text_justify, 0.5f);
  }
  SetEvenCell(table, 0, rows - 1, button_row, view->GetButtonJustify(), 0.5f);

  // The tree wraps from the inside out. The padding is scaled, a scrolling frame holds long
  // messages, and the window frame adds the title. The outer frame asks for the view's recommended
  // size, which is 0.7 by 0.6 for the default view.
  float left, top, right, bottom;
  view->GetPadding(&left, &top, &right, &bottom);
  auto* padded = new ScalingPaddedFrame(column, left, top, right, bottom);
  auto* scrolled = new ScrollingFrame(padded, view->GetSliderView());
  auto* framed = new WindowFrame(scrolled, title, view->GetWindowView());
  return new RecSizeFrame(framed, view->GetRecWidth(), view->GetRecHeight());
}

// ---------------------------------------------------------------------------------------------
// The dialogs and their shortcuts

int MessageDialog(const std::string& title, const std::string& message, bool has_yes,
                  bool has_no, bool has_okay, bool has_cancel, DialogView* view) {
  // There is no prompt, so the text pointer is null. RunDialog writes through it only when a
  // prompt is given.
  return RunDialog(title, message, "", nullptr, nullptr, nullptr, has_yes, has_no, has_okay,
                   has_cancel, Resolve(view));
}

int YesNoCancelDialog(const std::string& title, const std::string& message, DialogView* view) {
  // The flags are ordered yes, no, okay, cancel. This dialog offers Yes, No and Cancel.
  return MessageDialog(title, message, true, true, false, true, view);
}

int YesNoDialog(const std::string& title, const std::string& message, DialogView* view) {
  return MessageDialog(title, message, true, true, false, false, view);
}

int OkayCancelDialog(const std::string& title, const std::string& message, DialogView* view) {
  return MessageDialog(title, message, false, false, true, true, view);
}

// The result is dropped. The only button is Okay, but a window that is gone still ends the dialog
// as a cancel.
void OkayDialog(const std::string& title, const std::string& message, DialogView* view) {
  MessageDialog(title, message, false, false, true, false, view);
}

int StringPromptDialog(const std::string& title, const std::string& message,
                       const std::string& prompt_label, const std::string& initial_text,
                       int max_length, std::string* text, bool has_okay, bool has_cancel,
                       DialogView* view) {
  // The view is resolved here and not only in RunDialog, because the prompt widget is built from
  // the view's text prompt and input box views.
  view = Resolve(view);
  auto* widget = new StringPromptWidget(initial_text, max_length, kSizeLimitRec,
                                        view->GetTextPromptView(), view->GetInputBoxView());
  // Prompt dialogs never offer Yes or No; only the Okay and Cancel flags pass through.
  return RunDialog(title, message, prompt_label, widget, widget->GetPrompt(), text, false, false,
                   has_okay, has_cancel, view);
}

int StringPromptOkayCancelDialog(const std::string& title, const std::string& message,
                                 const std::string& prompt_label, const std::string& initial_text,
                                 int max_length, std::string* text, DialogView* view) {
  return StringPromptDialog(title, message, prompt_label, initial_text, max_length, text, true,
                            true, view);
}

std::string StringPromptOkayDialog(const std::string& title, const std::string& message,
                                   const std::string& prompt_label,
                                   const std::string& initial_text, int max_length,
                                   DialogView* view) {
  // The result code is dropped, so the caller gets the prompt's text whichever way the dialog
  // ended.
  std::string text;
  StringPromptDialog(title, message, prompt_label, initial_text, max_length, &text, true, false,
                     view);
  return text;
}

int IntegerPromptDialog(const std::string& title, const std::string& message,
                        const std::string& prompt_label, int initial_value, int min_value,
                        int max_value, int* value, bool has_okay, bool has_cancel,
                        DialogView* view) {
  view = Resolve(view);
  auto* widget = new IntegerPromptWidget(initial_value, min_value, max_value, kSizeLimitRec,
                                         view->GetTextPromptView(), view->GetInputBoxView());
  std::string text;
  // The text is converted with atoi after the dialog closes, even when it ended with Cancel. For
  // example, "42" gives 42, and text with no leading digits gives 0.
  int result = RunDialog(title, message, prompt_label, widget, widget->GetPrompt(), &text, false,
                         false, has_okay, has_cancel, view);
  *value = std::atoi(text.c_str());
  return result;
}

int IntegerPromptOkayCancelDialog(const std::string& title, const std::string& message,
                                  const std::string& prompt_label, int initial_value,
                                  int min_value, int max_value, int* value, DialogView* view) {
  return IntegerPromptDialog(title, message, prompt_label, initial_value, min_value, max_value,
                             value, true, true, view);
}

int IntegerPromptOkayDialog(const std::string& title, const std::string& message,
                            const std::string& prompt_label, int initial_value, int min_value,
                            int max_value, DialogView* view) {
  // This value is always overwritten, because IntegerPromptDialog stores the parsed text before it
  // returns.
  int value = 0;
  IntegerPromptDialog(title, message, prompt_label, initial_value, min_value, max_value, &value,
                      true, false, view);
  return value;
}
