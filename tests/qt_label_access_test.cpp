// Labels as assistive tools and the keyboard reach them: each caption is static text named by
// what it shows, also after a change; a label that acts on a click is a stop on Tab and
// acts on Space or Enter.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ChannelCount.h"
#include "qt/CaptionLabel.h"
#include "qt/FormView.h"
#include "support/ProgramFixture.h"
#include "support/QtEditing.h"
#include "tests/support/ProgramWindows.h"

using testsupport::CardForm;
using testsupport::GraphForm;
using testsupport::LimitsForm;

namespace {

using testsupport::EditOf;
using testsupport::TypeOver;

// Public to the cases that change what a label shows.
class MainWindowOnScreen : public testsupport::ProgramTest {
 public:
  MainWindowOnScreen() {
    program.Start();
    view = std::make_unique<qtui::FormView>(program.MainForm());
    view->show();
    view->activateWindow();
  }
  QAccessibleInterface* AccessibleOf(const std::string& name) {
    QWidget* widget = view->WidgetOf(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
  }
  std::string Caption(const std::string& name) { return program.MainForm().Find(name)->Text(); }

  std::unique_ptr<qtui::FormView> view;
};

struct ChangeCase {
  std::string label;
  const char* what;
  std::function<void(MainWindowOnScreen&)> change;
};

TEST_F(MainWindowOnScreen, LabelsReadAsStaticTextNamedByTheirCaptionAlsoAfterAChange) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  const ChangeCase cases[] = {
      {"Label46", "the output's reading after a new output voltage",
       [](MainWindowOnScreen& t) {
         QLineEdit* volts = EditOf(*t.view, "Text7");
         TypeOver(volts, "2");
         QTest::keyClick(volts, Qt::Key_Return);
       }},
      {"Label48", "the help line once the pointer is over the link",
       [](MainWindowOnScreen& t) { QTest::mouseMove(t.view->WidgetOf("Label54"), QPoint(4, 4)); }},
      {"Label54", "the link switched on",
       [](MainWindowOnScreen& t) { t.program.MainForm().Label54.Click(); }},
      {program.MainForm().unitLabel[3]->Name(), "an input's reading after a new count on the card",
       [](MainWindowOnScreen& t) {
         t.card.SetFixedCountAll(3000);
         t.Tick();
       }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.label + ": " + c.what);
    QAccessibleInterface* label = AccessibleOf(c.label);
    ASSERT_NE(label, nullptr);
    const QString before = label->text(QAccessible::Name);
    c.change(*this);
    EXPECT_EQ(label->role(), QAccessible::StaticText);
    EXPECT_EQ(label->text(QAccessible::Name).toStdString(), Caption(c.label));
    EXPECT_EQ(label->text(QAccessible::Value).toStdString(), Caption(c.label));
    EXPECT_NE(label->text(QAccessible::Name), before);
  }
}

std::set<std::string> LabelCaptions(forms::Form& window) {
  std::set<std::string> captions;
  for (const auto& control : window.Controls())
    if (dynamic_cast<const forms::Label*>(control.get()) && !control->Text().empty())
      captions.insert(control->Text());
  return captions;
}

// The captions file the screen reader's check looks for over the accessibility bus lists
// exactly the main window's captions that stay as they are while the program runs, whatever the
// day, the inputs and the output block's settings.
TEST_F(MainWindowOnScreen, TheScreenReadersListHoldsEveryCaptionThatStays) {
  const std::set<std::string> atStart = LabelCaptions(program.MainForm());
  card.SetFixedCountAll(3000);
  Enter("Text5", "3");  // the hysteresis, which the gain shows
  clock.Advance((25LL * 3600 + 61) * 1000000);  // another day, hour, minute and second
  Tick(3);
  testsupport::ProgramWorld elsewhen;  // started on another day and at another time
  elsewhen.clock.Set({2031, 7, 15, 9, 30, 45});
  elsewhen.program.Start();
  const std::set<std::string> atOtherStart = LabelCaptions(elsewhen.program.MainForm());
  std::set<std::string> staying;
  for (const std::string& caption : LabelCaptions(program.MainForm()))
    if (atStart.count(caption) && atOtherStart.count(caption)) staying.insert(caption);
  std::ifstream file(TAVLOR_ATSPI_CAPTIONS);
  ASSERT_TRUE(file) << TAVLOR_ATSPI_CAPTIONS;
  std::set<std::string> listed;
  for (std::string line; std::getline(file, line);) listed.insert(line);
  std::string missing;
  for (const std::string& caption : staying)
    if (!listed.count(caption)) missing += caption + "\n";
  EXPECT_EQ(missing, "");
  for (const std::string& caption : listed) EXPECT_TRUE(staying.count(caption)) << caption;
  EXPECT_TRUE(listed.count("DAtest"));
}

TEST_F(MainWindowOnScreen, EveryLabelOfTheWindowIsNamedAndNoSheetShowsToATool) {
  QAccessibleInterface* client = AccessibleOf("Label133")->parent();
  ASSERT_NE(client, nullptr);
  int labels = 0;
  bool dataTest = false;
  for (int i = 0; i < client->childCount(); ++i) {
    QAccessibleInterface* child = client->child(i);
    if (dynamic_cast<qtui::CaptionLabel*>(child->object())) {
      ++labels;
      EXPECT_EQ(child->role(), QAccessible::StaticText);
      EXPECT_EQ(child->text(QAccessible::Name),
                static_cast<qtui::CaptionLabel*>(child->object())->text());
      dataTest = dataTest || child->text(QAccessible::Name) == "DAtest";
    } else if (child->role() == QAccessible::Pane) {
      // A sheet painting a column of readings: empty and out of sight.
      EXPECT_EQ(child->childCount(), 0);
      EXPECT_TRUE(child->state().invisible);
    } else {
      EXPECT_NE(child->role(), QAccessible::Client) << "a widget no tool can tell apart";
    }
  }
  EXPECT_GT(labels, 100);
  EXPECT_TRUE(dataTest);
}

// Tab from the field before it, in the window's order, until the label has the focus.
bool TabTo(qtui::FormView& view, QWidget* target) {
  for (int presses = 0; presses < 400 && QApplication::focusWidget() != target; ++presses)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  return QApplication::focusWidget() == target && view.isActiveWindow();
}

TEST_F(MainWindowOnScreen, TabReachesTheLinkAndSpaceOrEnterSwitchesIt) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  QWidget* link = view->WidgetOf("Label54");
  EditOf(*view, "Text1")->setFocus();
  const QImage unfocused = link->grab().toImage();
  ASSERT_TRUE(TabTo(*view, link));
  EXPECT_NE(link->grab().toImage(), unfocused) << "the focus shows";
  const int before = program.Control().linkOn;
  QTest::keyClick(link, Qt::Key_Space);
  EXPECT_NE(program.Control().linkOn, before);
  EXPECT_EQ(program.MainForm().Label54.Text(), program.Control().linkOn ? "ON" : "OFF");
  QTest::keyClick(link, Qt::Key_Return);
  EXPECT_EQ(program.Control().linkOn, before);
  // Other keys and a key held down do nothing more.
  QTest::keyClick(link, Qt::Key_A);
  QTest::keyPress(link, Qt::Key_Space);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QApplication::sendEvent(link, &repeat);
  EXPECT_NE(program.Control().linkOn, before);
  // An assistive tool presses it as a click does.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(link);
  ASSERT_NE(accessible->actionInterface(), nullptr);
  accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(program.Control().linkOn, before);
}

TEST_F(MainWindowOnScreen, OnlyTheLabelsThatActAreStopsOnTab) {
  const char* acting[] = {"Label76",  "Label62", "Label54", "Label137",
                          "Label142", "Label44", "Label46"};
  for (const char* name : acting) {
    SCOPED_TRACE(name);
    EXPECT_EQ(view->WidgetOf(name)->focusPolicy(), Qt::StrongFocus);
  }
  // The channel chosen for the log, and the one the digit window follows.
  for (int channel = 0; channel < core::kChannelCount; ++channel) {
    for (const forms::Label* label :
         {program.MainForm().numberLabel[channel], program.MainForm().unitLabel[channel]})
      EXPECT_EQ(view->WidgetOf(label->Name())->focusPolicy(), Qt::StrongFocus) << label->Name();
  }
  // Captions that only name a field, and the help line, stay out of the way.
  for (const char* name : {"Label133", "Label48", "Label56"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(view->WidgetOf(name)->focusPolicy(), Qt::ClickFocus);
  }
}

TEST_F(MainWindowOnScreen, TheCardWindowsTypeLabelTakesTheNextCardOnSpace) {
  qtui::FormView card(CardForm(program));
  card.show();
  card.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
  QWidget* type = card.WidgetOf("Label2");
  EXPECT_EQ(type->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(card.WidgetOf("Label3")->focusPolicy(), Qt::ClickFocus);  // the help line
  type->setFocus(Qt::TabFocusReason);
  const std::string before = CardForm(program).Label2.Text();
  QTest::keyClick(type, Qt::Key_Space);
  EXPECT_NE(CardForm(program).Label2.Text(), before);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(type)->text(QAccessible::Name).toStdString(),
            CardForm(program).Label2.Text());
}

TEST_F(MainWindowOnScreen, TheSwitchesOfTheOtherWindowsAreStopsOnTab) {
  struct Case {
    forms::Form& window;
    const char* label;
  };
  const Case cases[] = {
      {GraphForm(program), "Label19"},  // what the graph plots
      {LimitsForm(program), "Label2"},  // the sensor check
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    qtui::FormView window(c.window);
    EXPECT_EQ(window.WidgetOf(c.label)->focusPolicy(), Qt::StrongFocus);
  }
}

}  // namespace
