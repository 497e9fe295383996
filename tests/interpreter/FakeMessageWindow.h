#pragma once
// A message window that records what the interpreter puts in it; a test opens, closes
// and answers it by hand.

#include <string>
#include <vector>

#include "state/LGD_Message.h"

class TFakeMessageWindow : public IMessageWindow {
 public:
  std::vector<std::string> Lines;
  int ChoiceCount = 0;
  int Starts = 0;
  bool Open = false;
  int32_t CloseStep = 0;

  void StartMessage() override {
    ++Starts;
    Open = true;
    CloseStep = 0;
    Lines.clear();
    ChoiceCount = 0;
    CancelResult = NumberDigits = NumberVariable = 0;
    ChoiceResult = nullptr;
  }
  void StartBattleLine() override { StartMessage(); }
  void AddLine(const std::string& text) override {
    if (Lines.size() < 4) Lines.push_back(text);
  }
  void AddChoice(const std::string& text) override {
    AddLine("  " + text);
    ++ChoiceCount;
  }
  int LineCount() const override { return static_cast<int>(Lines.size()); }
  void ShowGold() override {}
  void Close() override {
    Open = false;
    CloseStep = 0;
    ChoiceResult = nullptr;
  }
  void StartClose() override { CloseStep = 1; }
  bool HasSheet() const override { return Open; }
  int32_t ClosingStep() const override { return CloseStep; }

  // The player picks `answer` (an item, or the cancel value) and the window goes.
  void Answer(int32_t answer) {
    if (ChoiceResult) ChoiceResult(answer);
    Close();
  }
};
