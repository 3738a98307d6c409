// The Qt mirror on the offscreen platform: widgets follow the forms, input reaches the forms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTest>
#include <memory>

#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/Timer.h"
#include "qt/FormView.h"
#include "support/ProgramFixture.h"
#include "windows/Digi.h"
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

QLineEdit* EditOf(qtui::FormView& view, const std::string& name) {
  auto* edit = qobject_cast<QLineEdit*>(view.WidgetOf(name));
  EXPECT_NE(edit, nullptr) << name;
  return edit;
}

// Select all, then type the keys, as an operator replaces a field's text.
void TypeOver(QLineEdit* edit, const QString& keys) {
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, keys);
}

void FocusOut(QLineEdit* edit, Qt::FocusReason reason) {
  QFocusEvent event(QEvent::FocusOut, reason);
  QApplication::sendEvent(edit, &event);
}

TEST(FormView, AnEntryReachesTheFormOnceWhenConfirmed) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  view.show();
  std::vector<std::string> changes;
  int leaves = 0;
  form.Text6.SetText("6");
  form.Text6.onChange = [&] {
    changes.push_back(form.Text6.Text());
    if (form.Text6.Text() == "61") form.Text6.SetText("11");  // a repairing handler
  };
  form.Text6.onLeave = [&] { ++leaves; };
  QLineEdit* edit = EditOf(view, "Text6");

  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(form.Text6.Text(), "6");
  EXPECT_TRUE(edit->font().italic());  // not taken yet
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(changes, (std::vector<std::string>{"61", "11"}));
  EXPECT_EQ(edit->text(), "11");
  EXPECT_FALSE(edit->font().italic());
  EXPECT_EQ(leaves, 0);

  // Escape takes the form's text back; nothing reaches the form.
  TypeOver(edit, "42");
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->text(), "11");
  EXPECT_FALSE(edit->font().italic());
  EXPECT_EQ(changes.size(), 2u);

  // A menu opening keeps the entry pending; leaving the field confirms it, then leaves.
  TypeOver(edit, "8");
  FocusOut(edit, Qt::PopupFocusReason);
  EXPECT_EQ(form.Text6.Text(), "11");
  EXPECT_EQ(leaves, 0);
  FocusOut(edit, Qt::TabFocusReason);
  EXPECT_EQ(form.Text6.Text(), "8");
  EXPECT_EQ(leaves, 1);

  // A text the program writes replaces a pending entry at once.
  TypeOver(edit, "9");
  form.Text6.SetText("7");
  EXPECT_EQ(edit->text(), "7");
  EXPECT_FALSE(edit->font().italic());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(form.Text6.Text(), "7");
}

TEST(FormView, AFieldThatEchoesKeysTakesEachOne) {
  windows::Digi form;
  qtui::FormView view(form);
  std::vector<std::string> changes;
  form.Text1.onChange = [&] { changes.push_back(form.Text1.Text()); };
  QTest::keyClicks(EditOf(view, "Text1"), "ab");
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
}

// The whole program behind the real widgets of its main window.
class ProgramOnScreen : public testsupport::ProgramTest {
 protected:
  ProgramOnScreen() {
    program.Start();
    view = std::make_unique<qtui::FormView>(program.MainForm());
  }
  void Enter(const std::string& field, const QString& keys) {
    QLineEdit* edit = EditOf(*view, field);
    TypeOver(edit, keys);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  std::string State(const std::string& name) { return program.StateValue(name).value_or("?"); }

  std::unique_ptr<qtui::FormView> view;
};

struct EntryCase {
  const char* field;
  const char* before;  // entered first, when set
  const char* typed;
  const char* shown;
  const char* state;
  const char* value;
};

TEST_F(ProgramOnScreen, EachRuleActsOnTheWholeEntry) {
  const EntryCase cases[] = {
      {"Text7", "3", "-1", "0.00", "DaVolts(0)", "0"},
      {"Text8", "60", "-5", "0", "MasterSetpoint", "0"},
      {"Text8", "60", ".5", ".5", "MasterSetpoint", "0.5"},
      {"Text63", nullptr, "0.1", "0.2", "Timer1.Interval", "200"},
      {"Text64", nullptr, "1.7", "2", "StepsPerLogtime", "2"},
      {"Text6", nullptr, "10", "10", "Digits", "10"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    if (c.before) Enter(c.field, c.before);
    Enter(c.field, c.typed);
    EXPECT_EQ(program.MainForm().Find(c.field)->Text(), c.shown);
    EXPECT_EQ(EditOf(*view, c.field)->text().toStdString(), c.shown);
    EXPECT_EQ(State(c.state), c.value);
  }
}

TEST_F(ProgramOnScreen, TheTickNeverReadsAnEntryBeingTyped) {
  QLineEdit* edit = EditOf(*view, "Text5");
  TypeOver(edit, "0");
  Tick();
  QTest::keyClicks(edit, ".");
  Tick();
  EXPECT_EQ(State("Hysteresis"), "5");
  QTest::keyClicks(edit, "5");
  QTest::keyClick(edit, Qt::Key_Escape);
  Tick();
  EXPECT_EQ(edit->text(), "5");
  EXPECT_EQ(State("Hysteresis"), "5");
  TypeOver(edit, "0.5");
  QTest::keyClick(edit, Qt::Key_Return);
  Tick();
  EXPECT_EQ(State("Hysteresis"), "0.5");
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

  // Trimming the first entry and adding one moves rows; the rows kept are the same widgets.
  QListWidgetItem* kept = list->item(1);
  form.List1.RemoveItem(0);
  form.List1.AddItem("630");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0), kept);
  EXPECT_EQ(list->item(1)->text(), "630");
  {
    forms::Control::Batch reload(form.List1);
    form.List1.Clear();
    for (const char* item : {"1", "2", "3"}) form.List1.AddItem(item);
  }
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text(), "3");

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
