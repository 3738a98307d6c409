// The modal dialogs on the offscreen platform: their titles as given, whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

#include "qt/QtDialogs.h"

namespace {

// Once the next box is open, from inside its own event loop: `look` sees it, then it closes
// unanswered.
void LookAtNextBox(std::function<void(QWidget&)> look) {
  QTimer::singleShot(0, [look = std::move(look)] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    look(*box);
    box->close();
  });
}

// A title shows as given and whole: a prompt asked without one has a blank title (a wholly
// empty one would show the program's name), and a message box is wide enough for its whole
// title beside the frame's buttons, also for a short text.
TEST(Dialogs, TitlesShowAsGivenAndWhole) {
  qtui::QtDialogs dialogs;
  QString promptTitle;
  LookAtNextBox([&](QWidget& box) { promptTitle = box.windowTitle(); });
  EXPECT_EQ(dialogs.Prompt("Input new Date in the format mm-dd-yyyy", "", "05-20-1996"),
            std::nullopt);
  EXPECT_FALSE(promptTitle.isEmpty());
  EXPECT_TRUE(promptTitle.trimmed().isEmpty()) << promptTitle.toStdString();

  for (const char* text : {"Wrong Date.", "Wrong Time."}) {
    QString title;
    int width = 0;
    int needed = 0;
    LookAtNextBox([&](QWidget& box) {
      title = box.windowTitle();
      width = box.width();
      QFont titleFont = box.font();
      titleFont.setBold(true);
      const QFontMetrics metrics(titleFont);
      needed = metrics.horizontalAdvance(title) + qtui::kTitleBarButtonsInLines * metrics.height();
    });
    dialogs.MessageBox(text);
    EXPECT_EQ(title, "Tavlor") << text;
    EXPECT_GE(width, needed) << text;
  }
}

}  // namespace
