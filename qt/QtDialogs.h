#pragma once
// The modal dialogs and the busy pointer on screen.

#include <QWidget>

#include "forms/Dialogs.h"

namespace qtui {

class QtDialogs : public forms::Dialogs {
 public:
  void SetParent(QWidget* parent) { parent_ = parent; }
  void MessageBox(const std::string& text) override;
  std::optional<std::string> Prompt(const std::string& text, const std::string& title,
                                    const std::string& initial) override;
  bool Ask(const std::string& text) override;
  void SetBusyPointer(bool busy) override;

 private:
  QWidget* parent_ = nullptr;
  bool busy_ = false;
};

}  // namespace qtui
