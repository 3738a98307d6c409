// The windows on a screen smaller than the main window, offscreen: 1920 x 1080 pixels at a scale
// factor of 2, so 960 x 540 for the windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forms/Form.h"
#include "qt/FormView.h"
#include "tests/support/WindowsOnScreen.h"

namespace {

class SmallScreen : public testsupport::ProgramOnWidgets {
 protected:
  static QScrollArea* ScrollerOf(qtui::FormView& view) {
    return qobject_cast<QScrollArea*>(view.centralWidget());
  }
  // Whether all of a control shows in its window's scroll area, and the window on the screen.
  static bool InSight(qtui::FormView& view, const std::string& control) {
    QWidget* viewport = ScrollerOf(view)->viewport();
    QWidget* widget = view.WidgetOf(control);
    const QRect inViewport(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
    return viewport->rect().contains(inViewport) &&
           view.screen()->availableGeometry().contains(view.frameGeometry());
  }
};

// Of the program's windows only the main one is taller than the screen; the others stay as ever.
TEST_F(SmallScreen, OnlyTheWindowsLargerThanTheScreenScroll) {
  ASSERT_EQ(QApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 960, 540));
  for (auto& view : views) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(ScrollerOf(*view) != nullptr, view->Form().Name() == "Tavlor1")
        << view->Form().Name();
  }
}

// The main window (793 x 555) fits the screen between scroll bars, laid out as ever: the help
// line and Exit at its bottom are reached with the scroll bar, and Exit with Tab too.
TEST_F(SmallScreen, TheMainWindowScrollsToItsHelpLineAndExit) {
  qtui::FormView& view = View("Tavlor1");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QScrollArea* scroller = ScrollerOf(view);
  ASSERT_NE(scroller, nullptr);
  EXPECT_EQ(scroller->widget()->size(), QSize(793, 537));
  EXPECT_EQ(view.WidgetOf("Label42")->geometry(), QRect(424, 288, 17, 17));
  EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
  QScrollBar& bar = *scroller->verticalScrollBar();
  ASSERT_TRUE(bar.isVisible());
  for (const char* control : {"Label48", "Command3D1"}) EXPECT_FALSE(InSight(view, control));
  bar.setValue(bar.maximum());
  for (const char* control : {"Label48", "Command3D1"}) EXPECT_TRUE(InSight(view, control));
  bar.setValue(0);
  QWidget* exit = view.WidgetOf("Command3D1");
  for (int presses = 0; presses < 200 && !exit->hasFocus(); ++presses)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(exit->hasFocus());
  EXPECT_TRUE(InSight(view, "Command3D1"));
}

// A window that outgrows the screen scrolls, and once it fits again it is the window it was; the
// field with the focus keeps it all the while and is not left.
TEST_F(SmallScreen, AWindowThatFitsAgainIsAsBefore) {
  qtui::FormView& view = View("Limits");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QWidget* focused = QApplication::focusWidget();
  forms::Control* field = nullptr;
  for (const auto& control : view.Form().Controls())
    if (view.WidgetOf(control->Name()) == focused) field = control.get();
  ASSERT_NE(field, nullptr);
  int leaves = 0;
  auto leaving = field->onLeave.Connect([&leaves] { ++leaves; });
  const QImage before = qtui::Render(view).toImage();
  const QSize size = view.size();
  forms::Form& form = view.Form();
  const forms::Geometry place = form.Geometry();
  form.SetGeometry({place.left, place.top, place.width, 12000});
  EXPECT_NE(ScrollerOf(view), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), focused);
  form.SetGeometry(place);
  QApplication::processEvents();
  EXPECT_EQ(ScrollerOf(view), nullptr);
  EXPECT_EQ(view.minimumSize(), size);  // a fixed frame again
  EXPECT_EQ(view.maximumSize(), size);
  EXPECT_EQ(QApplication::focusWidget(), focused);
  EXPECT_EQ(leaves, 0);
  EXPECT_EQ(qtui::Render(view).toImage(), before);
}

}  // namespace

// The screen these tests need, whatever the test command gives the others.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAVLOR_SCREEN_1080);
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
