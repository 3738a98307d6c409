// The Qt mirror on the offscreen platform: widgets follow the forms, input reaches the forms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTest>

#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/Timer.h"
#include "qt/FormView.h"
#include "windows/Tavlor1.h"

namespace {

TEST(FormView, WidgetsSitAtTheirTwipGeometryWithColoursAndTexts) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  auto* label = qobject_cast<QLabel*>(view.WidgetOf("Label42"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->geometry(), QRect(424, 288, 17, 17));
  EXPECT_EQ(label->text(), "15");
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
  EXPECT_EQ(label->frameShape(), QFrame::Box);
  EXPECT_EQ(view.windowTitle().toStdString(), form.Caption());

  form.unitLabel[3]->SetText("12.5");
  form.unitLabel[3]->SetBackColor(0x0080FFFF);
  auto* unit = qobject_cast<QLabel*>(view.WidgetOf("Label4"));
  EXPECT_EQ(unit->text(), "12.5");
  EXPECT_EQ(unit->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
  form.unitLabel[3]->SetVisible(false);
  EXPECT_TRUE(unit->isHidden());
}

TEST(FormView, TypingGivesOneChangePerKeyAndLeavingReachesTheForm) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  view.show();
  std::vector<std::string> changes;
  int leaves = 0;
  form.Text6.onChange = [&] {
    changes.push_back(form.Text6.Text());
    if (form.Text6.Text() == "61") form.Text6.SetText("11");  // a repairing handler
  };
  form.Text6.onLeave = [&] { ++leaves; };
  auto* edit = qobject_cast<QLineEdit*>(view.WidgetOf("Text6"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_1);
  EXPECT_EQ(changes, (std::vector<std::string>{"61", "11"}));
  EXPECT_EQ(edit->text(), "11");
  form.Text6.SetText("7");  // set by the program: no change event from the widget
  EXPECT_EQ(edit->text(), "7");
  EXPECT_EQ(changes.size(), 3u);
  QFocusEvent menuOpened(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(edit, &menuOpened);
  EXPECT_EQ(leaves, 0);
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &focusOut);
  EXPECT_EQ(leaves, 1);
}

TEST(FormView, ClicksDoubleClicksMovesAndMenusReachTheForm) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  view.show();
  std::string log;
  form.numberLabel[5]->onClick = [&] { log += "click "; };
  form.numberLabel[5]->onDoubleClick = [&] { log += "double "; };
  form.numberLabel[5]->onMouseMove = [&](double x, double y) {
    log += "move " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " ";
  };
  form.FindMenu("HardWare")->onClick = [&] { log += "menu"; };
  QWidget* label = view.WidgetOf("Label32");
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseDClick(label, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(label, QPoint(2, 4));
  view.ActionOf("HardWare")->trigger();
  EXPECT_NE(log.find("click "), std::string::npos) << log;
  EXPECT_NE(log.find("double "), std::string::npos) << log;
  EXPECT_NE(log.find("move 30,60"), std::string::npos) << log;
  EXPECT_NE(log.find("menu"), std::string::npos) << log;
  EXPECT_EQ(view.ActionOf("Start")->text(), "&Start/Stop");
}

TEST(FormView, ListsAndTimersFollowTheirControls) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  form.List1.AddItem("650");
  form.List1.AddItem("640");
  form.List1.SetListIndex(1);
  auto* list = qobject_cast<QListWidget*>(view.WidgetOf("List1"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 1);
  list->setCurrentRow(0);  // the operator selects
  EXPECT_EQ(form.List1.ListIndex(), 0);

  int ticks = 0;
  form.Timer1.onTimer = [&] { ++ticks; };
  form.Timer1.SetInterval(10);
  QTest::qWait(100);
  EXPECT_GT(ticks, 2);
  form.Timer1.SetEnabled(false);
  int stopped = ticks;
  QTest::qWait(50);
  EXPECT_EQ(ticks, stopped);
}

TEST(FormView, ClosingASecondaryWindowHidesItsForm) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  form.Show();
  EXPECT_TRUE(view.isVisible());
  view.close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(view.isVisible());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
