#pragma once
// The modal parts of the user interface, passed in: Qt dialogs on screen, scripted answers in
// tests and scenarios.

#include <optional>
#include <string>

namespace forms {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void MessageBox(const std::string& text) = 0;
  // The answer, or nothing when the operator cancels.
  virtual std::optional<std::string> Prompt(const std::string& text, const std::string& title,
                                            const std::string& initial) = 0;
  // A Yes/No question; true for Yes. Closing the box without an answer is No.
  virtual bool Ask(const std::string& text) = 0;
  virtual void SetBusyPointer(bool busy) = 0;
};

}  // namespace forms
