// The Qt mirror on the offscreen platform: widgets follow the forms, input reaches the forms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/PictureNames.h"
#include "forms/Timer.h"
#include "qt/CaptionLabel.h"
#include "qt/ClassicLook.h"
#include "qt/FormView.h"
#include "qt/Pictures.h"
#include "support/ProgramFixture.h"
#include "support/TemporaryDirectory.h"
#include "windows/Diagram1.h"
#include "windows/Digi.h"
#include "windows/Tavlor1.h"

namespace {

TEST(FormView, WidgetsSitAtTheirTwipGeometryWithColoursAndTexts) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  auto* label = dynamic_cast<qtui::CaptionLabel*>(view.WidgetOf("Label42"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->geometry(), QRect(424, 288, 17, 17));
  EXPECT_EQ(label->text(), "15");
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
  EXPECT_EQ(label->frameShape(), QFrame::Box);
  EXPECT_EQ(view.windowTitle().toStdString(), form.Caption());

  form.unitLabel[3]->SetText("12.5");
  form.unitLabel[3]->SetBackColor(0x0080FFFF);
  auto* unit = dynamic_cast<qtui::CaptionLabel*>(view.WidgetOf("Label4"));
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
  auto changed = form.Text6.onChange.Connect([&] {
    changes.push_back(form.Text6.Text());
    if (form.Text6.Text() == "61") form.Text6.SetText("11");  // a repairing handler
  });
  auto left = form.Text6.onLeave.Connect([&] { ++leaves; });
  QLineEdit* edit = EditOf(view, "Text6");

  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(form.Text6.Text(), "6");
  EXPECT_TRUE(edit->font().italic());  // not taken yet
  const QColor pendingColour = edit->palette().color(QPalette::Text);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(changes, (std::vector<std::string>{"61", "11"}));
  EXPECT_EQ(edit->text(), "11");
  EXPECT_FALSE(edit->font().italic());
  EXPECT_NE(edit->palette().color(QPalette::Text), pendingColour);
  EXPECT_EQ(leaves, 1);  // Enter takes the entry: the rules of leaving run too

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
  EXPECT_EQ(leaves, 1);
  FocusOut(edit, Qt::TabFocusReason);
  EXPECT_EQ(form.Text6.Text(), "8");
  EXPECT_EQ(leaves, 2);

  // A text the program writes replaces a pending entry at once.
  TypeOver(edit, "9");
  form.Text6.SetText("7");
  EXPECT_EQ(edit->text(), "7");
  EXPECT_FALSE(edit->font().italic());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(form.Text6.Text(), "7");
}

TEST(FormView, AClickOnTheFreeAreaReachesTheFormAndOneOnAControlDoesNot) {
  windows::Digi form;
  qtui::FormView view(form);
  view.show();
  int clicks = 0;
  auto clicked = form.onClick.Connect([&] { ++clicks; });
  QTest::mouseClick(view.WidgetOf("Picture1(3)"), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(view.WidgetOf("Panel3D1"), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(view.centralWidget(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(clicks, 1);
}

TEST(FormView, UsingTheScrollBarAndLeavingItReachTheForm) {
  windows::Diagram1 form;
  qtui::FormView view(form);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  int leaves = 0;
  auto left = form.VScroll2.onLeave.Connect([&] { ++leaves; });
  QWidget* bar = view.WidgetOf("VScroll2");
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 5));
  EXPECT_TRUE(bar->hasFocus());
  QTest::mouseClick(view.WidgetOf("Command3D2"), Qt::LeftButton);  // "Refresh"
  EXPECT_EQ(leaves, 1);
}

TEST(FormView, ScrollBarsAndFieldsShowTheirOwnProperties) {
  windows::Diagram1 form;
  qtui::FormView view(form);
  int changes = 0;
  auto changed = form.VScroll2.onChange.Connect([&] { ++changes; });
  form.VScroll2.SetRange(100, 10);
  form.VScroll2.SetValue(40);
  auto* bar = qobject_cast<QScrollBar*>(view.WidgetOf("VScroll2"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 10);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_TRUE(bar->invertedAppearance());
  EXPECT_EQ(bar->value(), 40);
  const int changesByTheForm = changes;
  bar->setValue(60);  // the operator scrolls: one change
  EXPECT_EQ(form.VScroll2.Value(), 60);
  EXPECT_EQ(changes, changesByTheForm + 1);

  windows::Tavlor1 main;
  qtui::FormView mainView(main);
  main.Text6.SetBackColor(0x000000FF);
  QLineEdit* edit = EditOf(mainView, "Text6");
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xFF, 0, 0));
  TypeOver(edit, "5");
  main.Text6.SetFont(forms::Font{12, true});
  EXPECT_TRUE(edit->font().italic());  // still an entry not taken
  EXPECT_TRUE(edit->font().bold());
}

TEST(FormView, KeysTypedIntoTheActiveDigitWindowReachItsHiddenField) {
  windows::Digi form;
  qtui::FormView view(form);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QTest::keyClicks(QApplication::focusWidget(), "12.5");
  EXPECT_EQ(form.Text1.Text(), "12.5");
}

TEST(FormView, AFieldThatEchoesKeysTakesEachOne) {
  windows::Digi form;
  qtui::FormView view(form);
  std::vector<std::string> changes;
  auto changed = form.Text1.onChange.Connect([&] { changes.push_back(form.Text1.Text()); });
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

TEST_F(ProgramOnScreen, AClickOnALabelTakesTheEntryFirst) {
  view->show();
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  QTest::mouseClick(view->WidgetOf("Label76"), Qt::LeftButton);  // a Masterfile of one entry
  QLineEdit* next = EditOf(*view, "Text12");
  next->setFocus();
  TypeOver(next, "200");
  QTest::mouseClick(view->WidgetOf("Label62"), Qt::LeftButton);  // "Add to Master"
  EXPECT_EQ(program.MainForm().Get<forms::TextBox>("Text12").Text(), "200");
  EXPECT_EQ(program.Logs().masterfile.nextValue, 200);
  EXPECT_FALSE(next->font().italic());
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
  auto clicked = form.numberLabel[5]->onClick.Connect([&] { log += "click "; });
  auto doubleClicked = form.numberLabel[5]->onDoubleClick.Connect([&] { log += "double "; });
  auto moved = form.numberLabel[5]->onMouseMove.Connect([&](double x, double y) {
    log += "move " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " ";
  });
  auto menuClicked = form.FindMenu("HardWare")->onClick.Connect([&] { log += "menu"; });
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
  auto ticked = form.Timer1.onTimer.Connect([&] { ++ticks; });
  form.Timer1.SetInterval(10);
  QTest::qWait(100);
  EXPECT_GT(ticks, 2);
  form.Timer1.SetEnabled(false);
  int stopped = ticks;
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

// Every window of a started program on screen, as an operator first sees it.
class WindowsOnScreen : public testsupport::ProgramTest {
 protected:
  WindowsOnScreen() {
    program.Start();
    for (forms::Form* form : program.Windows())
      views.push_back(std::make_unique<qtui::FormView>(*form));
  }
  qtui::FormView& View(const std::string& window) {
    for (auto& view : views)
      if (view->Form().Name() == window) return *view;
    throw std::invalid_argument(window);
  }
  // Where a control's widget lies in its window's rendering.
  QRect RectIn(qtui::FormView& view, const std::string& control) {
    QWidget* widget = view.WidgetOf(control);
    return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
  }

  std::vector<std::unique_ptr<qtui::FormView>> views;
};

// The captions that do not show whole at their natural width in the control's box, each for a
// known reason.
const std::set<std::string> kCaptionsBeyondTheirBox = {
    // 17 pixels wide for four characters in any face of this size: condensed to show them all.
    "Tavlor1.Label47 \"V DC\"",
};

TEST_F(WindowsOnScreen, EveryCaptionFitsItsControlInTheWindowsFace) {
  std::set<std::string> beyond;
  for (auto& view : views) {
    for (const auto& control : view->Form().Controls()) {
      QWidget* widget = view->WidgetOf(control->Name());
      if (!widget || control->Text().empty()) continue;
      const std::string where =
          view->Form().Name() + "." + control->Name() + " \"" + control->Text() + "\"";
      const QFontMetricsF metrics(widget->font());
      const double advance = metrics.horizontalAdvance(QString::fromStdString(control->Text()));
      if (std::optional<qtui::CaptionLayout> layout = qtui::CaptionLayoutOf(*widget)) {
        if (!layout->FitsAsIs()) beyond.insert(where);
      } else if (qobject_cast<QPushButton*>(widget) ||
                 control->Kind() == forms::ControlKind::Panel3D) {
        // Inside the bevel.
        if (advance > widget->width() - 4) beyond.insert(where);
      }
    }
  }
  // The help lines with every help text the mouse can call up.
  const std::pair<const char*, const char*> helpLines[] = {
      {"Tavlor1", "Label48"}, {"ADhard", "Label3"}, {"Scales", "Label4"}};
  for (const auto& [window, line] : helpLines) {
    qtui::FormView& view = View(window);
    for (const auto& control : view.Form().Controls()) {
      control->MouseMove(15, 15);
      if (!qtui::CaptionLayoutOf(*view.WidgetOf(line))->FitsAsIs())
        beyond.insert(std::string(window) + "." + line + " \"" + view.Form().Find(line)->Text() +
                      "\"");
    }
  }
  for (const std::string& entry : beyond) std::cout << "beyond: " << entry << "\n";
  EXPECT_EQ(beyond, kCaptionsBeyondTheirBox);
  const QFontInfo face(View("Tavlor1").WidgetOf("Label48")->font());
  EXPECT_EQ(face.family(), "Liberation Sans") << "scripts/deps.sh installs fonts-liberation2";
  EXPECT_EQ(face.pixelSize(), 16);
}

// On screen the scroll bar takes the focus as the window opens; the click on "+" takes it away.
TEST_F(WindowsOnScreen, TheFirstPlusAfterOpeningTheGraphKeepsItsTop) {
  qtui::FormView& view = View("Diagram1");
  qtui::FormView& main = View("Tavlor1");
  view.onCloseRequested = [&] { program.CloseWindow(view.Form()); };
  ComposeRamp("12:00:10 PM", "20", "10", "12:01:50 PM", "30");
  auto* bar = qobject_cast<QScrollBar*>(view.WidgetOf("VScroll2"));
  auto shown = [&](const char* label) {
    return dynamic_cast<qtui::CaptionLabel*>(view.WidgetOf(label))->text().toStdString();
  };
  for (const char* opening : {"first", "after an unload"}) {
    SCOPED_TRACE(opening);
    program.MainForm().FindMenu("Diagram")->Click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    bar->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(bar->hasFocus());
    EXPECT_EQ(shown("Label17"), "650");
    EXPECT_EQ(bar->value(), 650);
    QTest::mouseClick(view.WidgetOf("Command1"), Qt::LeftButton);
    EXPECT_FALSE(bar->hasFocus());
    EXPECT_EQ(shown("Label17"), "650");  // the top stays, half the range shows
    EXPECT_EQ(shown("Label18"), "325");
    EXPECT_EQ(bar->value(), 650);
    view.close();
    ASSERT_FALSE(view.Form().Visible());
    main.activateWindow();  // back to the main window for its menu
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  }
}

// What a window's widgets hold beyond their controls: where it stands, which widget has the
// focus, and each field's text, selection, cursor and pending look.
std::string HeldOnScreen(qtui::FormView& view) {
  std::ostringstream held;
  held << "at " << view.pos().x() << "," << view.pos().y() << " focus";
  for (const auto& control : view.Form().Controls()) {
    QWidget* widget = view.WidgetOf(control->Name());
    if (widget && widget == QApplication::focusWidget()) held << " " << control->Name();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
      held << "; " << control->Name() << " '" << edit->text().toStdString() << "' selected '"
           << edit->selectedText().toStdString() << "' cursor " << edit->cursorPosition()
           << (edit->font().italic() ? " pending" : "");
  }
  return held.str();
}

TEST_F(WindowsOnScreen, AWindowClosedThroughItsFrameShowsAgainAsAtItsFirstShowing) {
  qtui::FormView& view = View("Scales");
  view.onCloseRequested = [&] { program.CloseWindow(view.Form()); };
  auto open = [&] {
    program.MainForm().FindMenu("ScaleAD")->Click();
    return QTest::qWaitForWindowActive(&view);
  };
  ASSERT_TRUE(open());
  const std::string first = HeldOnScreen(view);
  view.move(view.pos() + QPoint(40, 30));
  QLineEdit* maximum = EditOf(view, "Text3");
  maximum->setFocus(Qt::MouseFocusReason);
  TypeOver(maximum, "700");  // not taken
  maximum->setSelection(0, 2);
  ASSERT_NE(HeldOnScreen(view), first);
  view.close();
  EXPECT_EQ(program.Channels().channels[0].scaleMultiplicator, 81.25);
  View("Tavlor1").activateWindow();  // back to the main window for its menu
  ASSERT_TRUE(QTest::qWaitForWindowActive(&View("Tavlor1")));
  ASSERT_TRUE(open());
  EXPECT_EQ(HeldOnScreen(view), first);
}

TEST(CaptionLayout, NumbersStayWholeAndABoxOfOneLineNeverWraps) {
  const QFontMetricsF metrics(qtui::ControlFont(std::nullopt));
  const double line = metrics.height();
  struct Case {
    const char* text;
    double width;
    double lines;  // the box's height in lines
    QStringList shown;
    bool condensed;
  } cases[] = {
      {"-12345.6789", 20, 1, {"-12345.6789"}, true},
      {"0.123456789", 20, 3, {"0.123456789"}, true},
      {"V DC", 15, 1, {"V DC"}, true},
      {"Step Time in sec.", 55, 2, {"Step Time", "in sec."}, false},
      {"T a v l o r", 8, 8, {"T", "a", "v", "l", "o", "r"}, false},
      {"Log_A/D", 80, 1, {"Log_A/D"}, false},
      {"Digits ", 80, 1, {"Digits"}, false},
      {"first\nsecond", 200, 1, {"first", "second"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const qtui::CaptionLayout layout =
        qtui::LayOutCaption(c.text, metrics, QSizeF(c.width, line * c.lines + 1));
    EXPECT_EQ(layout.lines, c.shown);
    EXPECT_EQ(*std::min_element(layout.condense.begin(), layout.condense.end()) < 1.0, c.condensed);
  }
}

TEST_F(WindowsOnScreen, ValuesOfElevenCharactersShowOnOneLine) {
  qtui::FormView& view = View("Tavlor1");
  std::vector<std::string> labels = {"Label46", "Label151", "Label147", "Label52"};
  for (int k = 1; k <= 16; ++k) labels.push_back("Label" + std::to_string(k));
  for (const std::string& name : labels) {
    SCOPED_TRACE(name);
    for (const char* value : {"-8888.888888", "0.000000001", "12345678901"}) {
      program.MainForm().Find(name)->SetText(value);
      const qtui::CaptionLayout layout = *qtui::CaptionLayoutOf(*view.WidgetOf(name));
      EXPECT_EQ(layout.lines, QStringList{value});
      // A unit label is wide enough for every character at its natural width.
      if (name.size() <= 7) {
        EXPECT_TRUE(layout.FitsAsIs()) << value;
      }
    }
  }
  EXPECT_EQ(qtui::CaptionLayoutOf(*view.WidgetOf("Label47"))->lines, QStringList{"V DC"});
}

bool IsInk(QRgb pixel) { return qGray(pixel) < 96; }

TEST_F(WindowsOnScreen, EveryFieldShowsItsTextWholeFromItsTop) {
  for (auto& view : views) {
    const QImage window = qtui::Render(*view).toImage();
    for (const auto& control : view->Form().Controls()) {
      if (control->Kind() != forms::ControlKind::TextBox || control->Text().empty()) continue;
      QWidget* widget = view->WidgetOf(control->Name());
      const QRect placed = RectIn(*view, control->Name());
      if (!window.rect().contains(placed)) continue;  // kept out of sight on purpose
      const QImage alone = widget->grab().toImage();
      int inked = 0;
      // Inside the field's frame, every pixel of its text shows in the window as it is.
      for (int y = 2; y < alone.height() - 2; ++y)
        for (int x = 2; x < alone.width() - 2; ++x) {
          if (!IsInk(alone.pixel(x, y))) continue;
          ++inked;
          ASSERT_EQ(window.pixel(placed.topLeft() + QPoint(x, y)), alone.pixel(x, y))
              << view->Form().Name() << "." << control->Name() << " at " << x << "," << y;
        }
      EXPECT_GT(inked, 0) << control->Name();
    }
  }
}

TEST_F(WindowsOnScreen, PanelsShowTheClassicFaceAndTheirCaptionsStayUnderTheirControls) {
  const QColor face = qtui::ToQColor(qtui::kClassicFace);
  for (auto& view : views) {
    SCOPED_TRACE(view->Form().Name());
    const QImage before = qtui::Render(*view).toImage();
    std::vector<forms::Control*> panels;
    for (const auto& control : view->Form().Controls())
      if (control->Kind() == forms::ControlKind::Panel3D) panels.push_back(control.get());
    for (forms::Control* panel : panels) {
      // The first point inside the bevel that no control covers.
      QWidget* widget = view->WidgetOf(panel->Name());
      QPoint free(-1, -1);
      for (int y = 2; y < widget->height() - 2 && free.x() < 0; ++y)
        for (int x = 2; x < widget->width() - 2 && free.x() < 0; ++x)
          if (!widget->childAt(x, y)) free = QPoint(x, y);
      ASSERT_GE(free.x(), 0) << panel->Name();
      EXPECT_EQ(QColor(before.pixel(RectIn(*view, panel->Name()).topLeft() + free)), face)
          << panel->Name();
      panel->SetText("");
    }
    // Without their captions, no opaque control on a panel looks any different.
    const QImage after = qtui::Render(*view).toImage();
    for (const auto& control : view->Form().Controls()) {
      if (control->Parent().empty() || control->Transparent() ||
          control->Kind() == forms::ControlKind::Panel3D || !view->WidgetOf(control->Name()))
        continue;
      const QRect placed = RectIn(*view, control->Name()) & before.rect();
      EXPECT_EQ(before.copy(placed), after.copy(placed)) << control->Name();
    }
  }
}

TEST_F(WindowsOnScreen, TheDigitWindowIsDarkRedToItsEdges) {
  qtui::FormView& view = View("Digi");
  const QColor darkRed(0x40, 0x00, 0x00);
  for (QSize more : {QSize(0, 0), QSize(60, 40)}) {  // as laid out, and with its frame enlarged
    if (!more.isEmpty()) view.resize(view.size() + more);
    const QImage image = qtui::Render(view).toImage();
    for (QPoint corner : {image.rect().topLeft(), image.rect().topRight(),
                          image.rect().bottomLeft(), image.rect().bottomRight()})
      EXPECT_EQ(QColor(image.pixel(corner)), darkRed) << corner.x() << "," << corner.y();
  }
}

TEST_F(WindowsOnScreen, UnderscoresInCaptionsAreDrawn) {
  qtui::FormView& view = View("ADhard");
  QWidget* label = view.WidgetOf("Label1");
  const QImage withUnderscore = label->grab().toImage();
  program.CardForm().Find("Label1")->SetText("Select AD DA Card");
  EXPECT_NE(label->grab().toImage(), withUnderscore);
}

// A new caption of the same width repaints only the characters that changed: the screen then
// holds what a whole repaint draws, for every alignment, border and font, also when the width
// changes and the whole label is drawn anew.
TEST_F(WindowsOnScreen, ACaptionChangedInPlaceShowsWhatAWholeRepaintDraws) {
  qtui::FormView& view = View("Tavlor1");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  struct Step {
    const char* label;
    const char* text;
  } steps[] = {
      {"Label132", "1/1/27 1:44:56 PM"}, {"Label132", "1/1/27 1:44:57 PM"},
      {"Label132", "1/1/27 1:45:00 PM"}, {"Label132", "12/31/27 11:59:59 PM"},
      {"Label132", "1/1/27 1:00:00 AM"}, {"Label81", "9.99938"},
      {"Label81", "9.99941"},            {"Label81", "-9.99941"},
      {"Label81", "1"},                  {"Label19", "Last Unit Value"},
      {"Label19", "Start Unit Value"},   {"Label46", "1.25"},
      {"Label46", "1.75"},               {"Label4", "0.000000001"},
      {"Label4", "0.000000002"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.label) + " " + step.text);
    program.MainForm().Find(step.label)->SetText(step.text);
    QApplication::processEvents();
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
    const QImage whole = qtui::Render(view).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect placed = RectIn(view, step.label);
    ASSERT_EQ(shown.copy(placed), whole.copy(placed));
  }
}

TEST(Pictures, TheIconsAreDrawnInTheirColours) {
  auto thyristorInk = [](QColor c) { return c.alpha() == 255 && c.lightness() < 40; };
  auto green = [](QColor c) { return c.alpha() > 200 && c.green() > 150 && c.red() < 60; };
  auto red = [](QColor c) { return c.red() > 150 && c.green() < 40 && c.blue() < 40; };
  auto grey = [](QColor c) {
    return c.alpha() == 255 && c.red() == c.green() && c.green() == c.blue() && c.red() > 100;
  };
  auto clear = [](QColor c) { return c.alpha() == 0; };
  struct Case {
    std::string_view name;
    std::function<bool(QColor)> figure, ground;
  } cases[] = {
      {forms::picture::kThyristors, thyristorInk, clear},
      {forms::picture::kDigit, green, clear},
      {forms::picture::kWedge, grey, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const QIcon icon = qtui::IconFor(std::string(c.name));
    ASSERT_FALSE(icon.isNull());
    const QImage image = icon.pixmap(32, 32).toImage();
    int figure = 0, ground = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        figure += c.figure(pixel);
        ground += c.ground(pixel);
      }
    EXPECT_GT(figure, 32);
    EXPECT_GT(ground, 32);
  }
}

TEST(Screenshots, EveryWindowIsSavedWithoutADisplay) {
  testsupport::TemporaryDirectory directory;
  QProcess tavlor;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(name);
  tavlor.setProcessEnvironment(environment);
  const QString shots = QString::fromStdString(directory.Path() + "/shots");
  tavlor.start(TAVLOR_BINARY,
               {"--screenshots", shots, "--log-base", QString::fromStdString(directory.Path())});
  ASSERT_TRUE(tavlor.waitForFinished(-1));
  EXPECT_EQ(tavlor.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tavlor.exitCode(), 0) << tavlor.readAllStandardError().toStdString();
  const QStringList expected = {"ABoutad.png", "ADhard.png", "Aboutad2.png", "Diagram1.png",
                                "Digi.png",    "Scales.png", "Tavlor1.png"};
  EXPECT_EQ(QDir(shots).entryList(QDir::Files, QDir::Name), expected);
  for (const QString& file : expected) {
    const QImage image(shots + "/" + file);
    EXPECT_FALSE(image.isNull()) << file.toStdString();
    EXPECT_GT(image.width(), 300) << file.toStdString();
  }
}

// Whether the process catches the signal, as the kernel sees it.
bool Catches(qint64 pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// tavlor on the simulated card with its DA writes traced. Its start-up notice waits for an
// answer that never comes, so a signal finds the notice open.
class TracedTavlor {
 public:
  TracedTavlor() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(environment);
    process_.start(TAVLOR_BINARY, {"--log-base", QString::fromStdString(directory_.Path()),
                                   "--trace-da", QString::fromStdString(TracePath())});
  }
  ~TracedTavlor() {
    process_.kill();
    process_.waitForFinished();
  }

  // Sends the signals one right after the other, once tavlor catches them all: before, a
  // signal would end it by its default action. False when they were not sent.
  bool Send(const std::vector<int>& sent) {
    EXPECT_TRUE(process_.waitForStarted());
    const qint64 pid = process_.processId();
    for (int signal : sent) {
      auto settled = [&] { return Catches(pid, signal) || process_.state() != QProcess::Running; };
      // A guard against a hang, not a speed goal.
      if (!QTest::qWaitFor(settled, 30000) || !Catches(pid, signal)) {
        ADD_FAILURE() << "tavlor does not catch SIG" << ::sigabbrev_np(signal);
        return false;
      }
    }
    for (int signal : sent) ::kill(static_cast<pid_t>(pid), signal);
    return true;
  }

  void ExpectBothOutputsZeroedAtTheEnd() {
    ASSERT_TRUE(process_.waitForFinished(30000));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
    std::ifstream trace(TracePath());
    std::vector<std::string> writes;
    for (std::string line; std::getline(trace, line);) writes.push_back(line);
    // At once, before the start-up's own write of the output, and again as the last writes.
    const std::vector<std::string> zeroing = {"0 0", "1 0"};
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 2), zeroing);
    EXPECT_EQ(std::vector<std::string>(writes.end() - 2, writes.end()), zeroing);
  }

 private:
  std::string TracePath() const { return directory_.Path() + "/da.trace"; }

  testsupport::TemporaryDirectory directory_;
  QProcess process_;
};

TEST(Signals, EachZeroesBothOutputsAndEndsTavlorAlsoWhileTheStartUpNoticeIsOpen) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(std::string("SIG") + ::sigabbrev_np(signal));
    TracedTavlor tavlor;
    if (tavlor.Send({signal})) tavlor.ExpectBothOutputsZeroedAtTheEnd();
  }
}

TEST(Signals, MoreSignalsDuringTheShutdownStillLetItZeroBothOutputs) {
  TracedTavlor tavlor;
  // A dropped session: the hangup, then whatever else the operator or the system sends.
  if (tavlor.Send({SIGHUP, SIGTERM, SIGINT, SIGQUIT})) tavlor.ExpectBothOutputsZeroedAtTheEnd();
}

}  // namespace
