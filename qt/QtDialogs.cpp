#include "qt/QtDialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

#include "forms/EventBatch.h"

namespace qtui {

namespace {

const QString kBoxTitle = QStringLiteral("Tavlor");

// Without a window manager X11 gives the keyboard to the window under the pointer: a box asks
// for it itself, or the operator's first Return is lost. Modal before it is shown, so that the
// other windows are blocked from its first moment.
int RunModal(QDialog& dialog) {
  // The box's own event loop runs the ticks; the windows show them as they come.
  const forms::EventBatch::Pause shownAsTheyCome;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  return dialog.exec();
}

// A message box ignores a minimum width; a spacer across its grid holds it wide enough for the
// whole title.
int ShowMessageBox(QMessageBox& box) {
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle(), box.font()), 0,
                                  QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  return RunModal(box);
}

}  // namespace

int TitleBarWidth(const QString& title, const QFont& font) {
  QFont titleFont = font;
  titleFont.setBold(true);
  const QFontMetrics metrics(titleFont);
  return metrics.horizontalAdvance(title) + kTitleBarButtonsInLines * metrics.height();
}

void QtDialogs::MessageBox(const std::string& text) {
  QMessageBox box(QMessageBox::Information, kBoxTitle, QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  ShowMessageBox(box);
}

std::optional<std::string> QtDialogs::Prompt(const std::string& text, const std::string& title,
                                             const std::string& initial) {
  QInputDialog dialog(parent_);
  dialog.setInputMode(QInputDialog::TextInput);
  // The platform shows a wholly empty title as the program's name; a blank shows as empty.
  dialog.setWindowTitle(title.empty() ? QStringLiteral(" ") : QString::fromStdString(title));
  dialog.setLabelText(QString::fromStdString(text));
  dialog.setTextValue(QString::fromStdString(initial));
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

bool QtDialogs::Ask(const std::string& text) {
  QMessageBox box(QMessageBox::Question, kBoxTitle, QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(QMessageBox::No);
  return ShowMessageBox(box) == QMessageBox::Yes;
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
