#pragma once
// The modal dialogs and the busy pointer on screen.

#include <QFont>
#include <QString>
#include <QWidget>

#include "forms/Dialogs.h"

namespace qtui {

// Beside its title a title bar holds the frame's icon and buttons: about ten lines' height.
inline constexpr int kTitleBarButtonsInLines = 10;
// The width a box needs for its whole title in a title bar's bold face, frame buttons included;
// narrower, a window manager cuts the title.
int TitleBarWidth(const QString& title, const QFont& font);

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
