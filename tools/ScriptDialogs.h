#pragma once
// Dialogs for scenarios: prompts take queued answers, and every message box and prompt is kept
// for the `messages` command.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/Dialogs.h"

namespace tools {

class ScriptDialogs : public forms::Dialogs {
 public:
  void MessageBox(const std::string& text) override { shown_.push_back("box: " + text); }
  std::optional<std::string> Prompt(const std::string& text, const std::string&,
                                    const std::string& initial) override {
    shown_.push_back("prompt: " + text + " [" + initial + "]");
    if (answers_.empty()) return std::nullopt;  // nobody answers: as if cancelled
    std::optional<std::string> answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // Takes the next queued answer: "Yes" is yes; anything else, or nobody answering, is no.
  bool Ask(const std::string& text) override {
    shown_.push_back("question: " + text);
    if (answers_.empty()) return false;
    std::optional<std::string> answer = answers_.front();
    answers_.pop_front();
    return answer == "Yes";
  }
  void SetBusyPointer(bool busy) override { busy_ = busy; }

  void QueueAnswer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
  // The messages since the last call.
  std::vector<std::string> TakeShown() { return std::exchange(shown_, {}); }
  bool Busy() const { return busy_; }

 private:
  std::deque<std::optional<std::string>> answers_;
  std::vector<std::string> shown_;
  bool busy_ = false;
};

}  // namespace tools
