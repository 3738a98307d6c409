#include "qt/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace qtui {

void QtDialogs::MessageBox(const std::string& text) {
  QMessageBox::information(parent_, QStringLiteral("Tavlor"), QString::fromStdString(text));
}

std::optional<std::string> QtDialogs::Prompt(const std::string& text, const std::string& title,
                                             const std::string& initial) {
  bool accepted = false;
  QString answer =
      QInputDialog::getText(parent_, QString::fromStdString(title), QString::fromStdString(text),
                            QLineEdit::Normal, QString::fromStdString(initial), &accepted);
  if (!accepted) return std::nullopt;
  return answer.toStdString();
}

bool QtDialogs::Ask(const std::string& text) {
  return QMessageBox::question(parent_, QStringLiteral("Tavlor"), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::SetBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace qtui
