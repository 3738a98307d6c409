// The dialogs on a real X server without a window manager, where the keyboard goes to the window
// under the pointer unless a window asks for it: every box and prompt must take it when it
// opens, so that the operator's first Return answers it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "qt/QtDialogs.h"

namespace {

// Events are handled until `done` holds or a guard of a few seconds (against a hang, not a
// speed goal) runs out; whether `done` holds in the end.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer guard(3000);
  while (!done() && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

struct BoxSeen {
  bool opened = false;
  bool modal = false;
  bool pointerOutside = false;
  bool focused = false;
  bool closedByReturn = false;
};

// The one box open now.
QDialog* OpenBox() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Once the box is open, from inside its own event loop: does it take the keyboard, and does one
// real Return key press, sent to the X server, close it? A box left open is closed by hand so
// that the test goes on.
void WatchNextBox(BoxSeen& seen) {
  QTimer::singleShot(0, [&seen] {
    QDialog* box = OpenBox();
    seen.opened = box != nullptr && ProcessEventsUntil([box] { return box->windowHandle(); });
    if (!seen.opened) return;
    seen.modal = QApplication::activeModalWidget() == box;
    seen.pointerOutside = !box->frameGeometry().contains(QCursor::pos());
    seen.focused =
        ProcessEventsUntil([box] { return QGuiApplication::focusWindow() == box->windowHandle(); });
    QProcess::execute("xdotool", {"key", "Return"});
    seen.closedByReturn = ProcessEventsUntil([box] { return !box->isVisible(); });
    if (!seen.closedByReturn) box->reject();
  });
}

TEST(DialogsWithoutWindowManager, EveryBoxTakesTheKeyboardSoReturnAnswersIt) {
  QWidget hiddenParent;  // as the main window during start-up's notice
  qtui::QtDialogs dialogs;
  dialogs.SetParent(&hiddenParent);
  // The pointer in a corner of the screen, far from any box, which opens in the middle.
  QCursor::setPos(QGuiApplication::primaryScreen()->geometry().topLeft() + QPoint(2, 2));

  struct Case {
    const char* name;
    std::function<std::string(qtui::QtDialogs&)> open;
    std::string answerToReturn;
  };
  const Case cases[] = {
      {"message box",
       [](qtui::QtDialogs& d) {
         d.MessageBox("Wrong Date.");
         return std::string();
       },
       ""},
      // Return takes the default answer, No.
      {"question",
       [](qtui::QtDialogs& d) {
         return std::string(d.Ask("Move the old log files to the archive?") ? "Yes" : "No");
       },
       "No"},
      {"prompt",
       [](qtui::QtDialogs& d) {
         return d.Prompt("Input new Date in the format mm-dd-yyyy", "", "05-20-1996")
             .value_or("cancelled");
       },
       "05-20-1996"},
  };
  for (const Case& c : cases) {
    BoxSeen seen;
    WatchNextBox(seen);
    const std::string answer = c.open(dialogs);
    ASSERT_TRUE(seen.opened) << c.name;
    ASSERT_TRUE(seen.pointerOutside) << c.name;
    EXPECT_TRUE(seen.modal) << c.name;
    EXPECT_TRUE(seen.focused) << c.name;
    EXPECT_TRUE(seen.closedByReturn) << c.name;
    if (seen.closedByReturn) {
      EXPECT_EQ(answer, c.answerToReturn) << c.name;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // What is tested is the X11 platform itself; CTest starts it under xvfb-run.
  qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::cerr << "qt_focus_test needs an X server without a window manager: run it under "
                 "xvfb-run -a.\n";
    return 1;
  }
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
