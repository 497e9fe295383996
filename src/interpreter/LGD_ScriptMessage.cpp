// The commands that show text and ask the player: messages, their options and face,
// choices and number input. They fill the message window and leave the interpreter
// waiting for it; the window writes the answer (a choice into the branch byte of the
// choice command's level, a number into a variable) when the player gives it.

#include <algorithm>

#include "interpreter/ScriptCommands.h"
#include "state/LGD_System.h"

using namespace ScriptCommands;

namespace {

constexpr int32_t ShowMessage = 10110, MessageLine = 20110, ShowChoices = 10140, ChoiceCase = 20140,
                  NumberInput = 10150;
constexpr int MaxLines = 4;
// The choice command's p0 when cancelling has a case of its own (the fifth case).
constexpr int32_t CancelHasItsCase = 5;
// Case values up to this are choices; the next is the cancel case.
constexpr int32_t LastChoice = 3;

const TLcfEventScriptLine& LineAt(const TLcfgScriptData& frame, int32_t index) {
  return frame.Script.Lines[static_cast<size_t>(index)];
}

// Calls `each` for the lines at the indent of the line at `index` that follow it, in
// order, until it answers false; lines of other indents are passed over. The scan
// ends with the script.
template <class TEach>
void ForEachCaseLine(const TLcfgScriptData& frame, int32_t index, TEach each) {
  const int32_t indent = LineAt(frame, index).Indent;
  for (int32_t i = index + 1; i < frame.LineCount(); ++i) {
    const TLcfEventScriptLine& line = LineAt(frame, i);
    if (line.Indent == indent && !each(line)) return;
  }
}

// The choices a show-choices line at `index` will show.
int32_t ChoicesAfter(const TLcfgScriptData& frame, int32_t index) {
  int32_t count = 0;
  ForEachCaseLine(frame, index, [&count](const TLcfEventScriptLine& line) {
    if (line.Code != ChoiceCase) return false;
    ++count;
    return true;
  });
  if (LineAt(frame, index).Param(0) == CancelHasItsCase) --count;
  return count;
}

// A window with no message, or one that is closing, starts a new message.
void OpenIfNeeded(TCommandCall& c) {
  IMessageWindow& window = c.Context().Message();
  if (!window.HasSheet() || window.ClosingStep() > 0) {
    c.Context().Sys().FacePending = 1;
    window.StartMessage();
  }
}

void SetUpChoices(TCommandCall& c) {
  OpenIfNeeded(c);
  IMessageWindow& window = c.Context().Message();
  window.CancelResult = c.Param(0);
  ForEachCaseLine(c.Frame, c.Index, [&window](const TLcfEventScriptLine& line) {
    if (line.Code != ChoiceCase || line.Param(0) > LastChoice) return false;
    window.AddChoice(line.Text);
    return true;
  });
  c.Scripter.WaitMessage = 1;
  window.ChoiceResult = AnswerIntoBranch(c);
}

void SetUpNumberInput(TCommandCall& c) {
  OpenIfNeeded(c);
  IMessageWindow& window = c.Context().Message();
  window.NumberDigits = c.Param(0);
  window.NumberVariable = c.Param(1);
  c.Scripter.WaitMessage = 1;
}

// The line at the frame's next position, handled at once as part of this command.
void TakeNextLine(TCommandCall& c, void (*setUp)(TCommandCall&)) {
  const int32_t index = c.Frame.NextLine++;
  TCommandCall next{c.Interpreter, c.Scripter, c.Frame, LineAt(c.Frame, index), index};
  setUp(next);
}

void ShowMessageCommand(TCommandCall& c) {
  IMessageWindow& window = c.Context().Message();
  TLcfgScriptData& frame = c.Frame;
  c.Context().Sys().FacePending = 1;
  window.StartMessage();
  window.AddLine(c.Line.Text);
  while (frame.NextLine >= 0 && frame.NextLine < frame.LineCount() &&
         LineAt(frame, frame.NextLine).Code == MessageLine)
    window.AddLine(LineAt(frame, frame.NextLine++).Text);
  c.Scripter.WaitMessage = 1;
  // Choices or a number input right after the text share its window when they fit.
  if (frame.NextLine < 0 || frame.NextLine >= frame.LineCount()) return;
  const int32_t code = LineAt(frame, frame.NextLine).Code;
  if (code == ShowChoices && ChoicesAfter(frame, frame.NextLine) + window.LineCount() <= MaxLines)
    TakeNextLine(c, SetUpChoices);
  else if (code == NumberInput && window.LineCount() <= MaxLines - 1)
    TakeNextLine(c, SetUpNumberInput);
}

void MessageOptions(TCommandCall& c) {
  TLcfgSystem& system = c.Context().Sys();
  system.MessageTransparent = c.Param(0);
  system.MessagePosition = c.Param(1);
  system.MessageAvoidsParty = static_cast<uint8_t>(c.Param(2));
  system.MessageKeepsEventsMoving = static_cast<uint8_t>(c.Param(3));
}

void Face(TCommandCall& c) {
  c.Context().Sys().SetFace(c.Line.Text, c.Param(0), c.Param(1) != 0, c.Param(2) != 0);
}

}  // namespace

void AddMessageCommands(TCommandTable& t) {
  t.Set(ShowMessage, ShowMessageCommand);
  t.Set(10120, MessageOptions);
  t.Set(10130, Face);
  t.Set(ShowChoices, SetUpChoices);
  t.Set(NumberInput, SetUpNumberInput);
}
