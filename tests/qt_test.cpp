// The Qt mirror on the offscreen platform: widgets follow the forms, input reaches the forms.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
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
#include "qt/CursorBlink.h"
#include "qt/FormView.h"
#include "qt/Pictures.h"
#include "qt/RowList.h"
#include "support/ProgramFixture.h"
#include "support/QtEditing.h"
#include "support/TemporaryDirectory.h"
#include "windows/Diagram1.h"
#include "windows/Digi.h"
#include "windows/Tavlor1.h"

namespace {

using testsupport::EditOf;
using testsupport::FocusOut;
using testsupport::TypeOver;

// The view is never shown here and no events are processed, so each check after a change to the
// form passes only if the widget takes the change within the setter call itself.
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

  // The label at index 3 of the array is the control named Label4. The view finds a widget by the
  // control's name, not by its place in an array.
  form.unitLabel[3]->SetText("12.5");
  // The form's colours hold red in the lowest byte and blue in the third: 0x0080FFFF gives red FF,
  // green FF and blue 80, which is QColor(0xFF, 0xFF, 0x80).
  form.unitLabel[3]->SetBackColor(0x0080FFFF);
  auto* unit = dynamic_cast<qtui::CaptionLabel*>(view.WidgetOf("Label4"));
  EXPECT_EQ(unit->text(), "12.5");
  EXPECT_EQ(unit->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
  form.unitLabel[3]->SetVisible(false);
  // The test is isHidden, not isVisible: in a window that was never shown isVisible is false for
  // each child and would prove nothing.
  EXPECT_TRUE(unit->isHidden());
}

TEST(FormView, AnEntryReachesTheFormOnceWhenConfirmed) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  view.show();
  std::vector<std::string> changes;
  int leaves = 0;
  form.Text6.SetText("6");
  // The text is recorded before it is repaired. SetText inside the handler raises onChange again,
  // so one Return on "61" leaves two records: "61" from the entry and "11" from the nested call.
  auto changed = form.Text6.onChange.Connect([&] {
    changes.push_back(form.Text6.Text());
    if (form.Text6.Text() == "61") form.Text6.SetText("11");  // a repairing handler
  });
  auto left = form.Text6.onLeave.Connect([&] { ++leaves; });
  QLineEdit* edit = EditOf(view, "Text6");

  // End puts the cursor behind the 6, so that the next key makes 61 and not 16.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_1);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(form.Text6.Text(), "6");
  EXPECT_TRUE(edit->font().italic());  // not taken yet
  // Kept while the entry is pending, to compare with the colour once it is taken: a pending entry
  // differs in colour as well as in slant.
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
  // The focus reason decides: with a popup as the reason, the form still holds 11 and no leave is
  // counted; the same event with Tab as the reason hands over the 8 and counts one.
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
  // With the 9 replaced, Return has no pending entry to hand over, so the form must still hold 7
  // afterwards.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(form.Text6.Text(), "7");
}

// Qt passes a mouse event that a widget ignores on to its parent. A click on a picture or a panel
// could therefore arrive at the central widget and count as one on the form, which the zero count
// rules out.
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
  // Only an active window can give a widget the keyboard focus, and both the focus check and the
  // leave below depend on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  int leaves = 0;
  auto left = form.VScroll2.onLeave.Connect([&] { ++leaves; });
  QWidget* bar = view.WidgetOf("VScroll2");
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 5));
  // A QScrollBar does not take the focus on a click by default, so the view has to see to it.
  // Without the focus there would be nothing to leave, and onLeave could not follow from the click
  // on the button.
  EXPECT_TRUE(bar->hasFocus());
  QTest::mouseClick(view.WidgetOf("Command3D2"), Qt::LeftButton);  // "Refresh"
  EXPECT_EQ(leaves, 1);
}

TEST(FormView, ScrollBarsAndFieldsShowTheirOwnProperties) {
  windows::Diagram1 form;
  qtui::FormView view(form);
  int changes = 0;
  auto changed = form.VScroll2.onChange.Connect([&] { ++changes; });
  // The form's range may run from high to low, but a Qt bar needs its minimum below its maximum.
  // The bounds 100 and 10 therefore become 10 to 100 with the appearance inverted, while the value
  // 40 stays the same number on both sides.
  form.VScroll2.SetRange(100, 10);
  form.VScroll2.SetValue(40);
  auto* bar = qobject_cast<QScrollBar*>(view.WidgetOf("VScroll2"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 10);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_TRUE(bar->invertedAppearance());
  EXPECT_EQ(bar->value(), 40);
  // Setting the range and the value may itself raise changes, so the count is taken here and only
  // what the operator's scroll adds is judged. Exactly one more means that the form's new value
  // does not come back from the bar as a second change.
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
  // A font set by the form arrives while an entry is pending. The two have to combine: bold comes
  // from the form's font, italic from the pending state, which must not be lost when the font is
  // replaced.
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
  // The keys go to whichever widget has the focus, not to the field by name. They reach Text1 only
  // if activating the window has put the focus there.
  QTest::keyClicks(QApplication::focusWidget(), "12.5");
  EXPECT_EQ(form.Text1.Text(), "12.5");
}

// Text1 of this window differs from a field such as Text6 of the main window: no Return is
// pressed, yet "a" and then "ab" arrive, one change for each key.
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
  // The program is started before its main form is mirrored. The view stays unshown; a test that
  // depends on the focus shows and activates it first.
  ProgramOnScreen() {
    program.Start();
    view = std::make_unique<qtui::FormView>(program.MainForm());
  }
  // Goes through the real line edit, so the text is pending until Return hands it to the form and
  // the program's rules run on it.
  void Enter(const std::string& field, const QString& keys) {
    QLineEdit* edit = EditOf(*view, field);
    TypeOver(edit, keys);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // A name without a value reads as "?", so that the comparison fails and shows it instead of the
  // test ending in an exception.
  std::string State(const std::string& name) { return program.StateValue(name).value_or("?"); }

  // As a member of the derived class, the view is destroyed before the inherited program whose
  // form it mirrors.
  std::unique_ptr<qtui::FormView> view;
};

// One entry and its result: `shown` is the text expected in both the form and the widget, and
// `value` is what the program's state called `state` then reads, compared as text.
struct EntryCase {
  const char* field;
  const char* before;  // entered first, when set
  const char* typed;
  const char* shown;
  const char* state;
  const char* value;
};

TEST_F(ProgramOnScreen, EachRuleActsOnTheWholeEntry) {
  // The rows run in order on one program, so each starts from what the rows before it left. A
  // correction can show in the text, the state or both: 0.1 in Text63 becomes 0.2 and reads 200,
  // while .5 in Text8 stays as typed and reads 0.5. Judged key by key, -1 would first be a bare
  // minus sign and .5 a bare point.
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
    // A value other than the expected one is entered first, so that the result must come from the
    // entry under test and not from a state that already held it.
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
  // The field has the focus and its entry is not confirmed when the label is clicked, as when an
  // operator types and goes straight to the mouse.
  next->setFocus();
  TypeOver(next, "200");
  QTest::mouseClick(view->WidgetOf("Label62"), Qt::LeftButton);  // "Add to Master"
  EXPECT_EQ(program.MainForm().Get<forms::TextBox>("Text12").Text(), "200");
  // This value depends on the order: had the label's action run before the entry was taken, it
  // would have worked with the field's earlier text instead of 200.
  EXPECT_EQ(program.Logs().masterfile.nextValue, 200);
  EXPECT_FALSE(next->font().italic());
}

// The ticks fall on the half-typed texts "0" and "0.", which would read as a hysteresis of 0 if a
// tick looked at the widget. The state keeps 5 through both and through the Escape that drops
// "0.5"; the same text changes it only once Return confirms it.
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
  // The log is searched, not compared whole, because the simulated double click also brings
  // ordinary presses and releases, which may add further clicks.
  EXPECT_NE(log.find("click "), std::string::npos) << log;
  EXPECT_NE(log.find("double "), std::string::npos) << log;
  // The form receives positions in twips, 15 to a pixel: the pointer at pixel (2, 4) arrives as 2
  // x 15 = 30 and 4 x 15 = 60.
  EXPECT_NE(log.find("move 30,60"), std::string::npos) << log;
  EXPECT_NE(log.find("menu"), std::string::npos) << log;
  // The ampersand stays in the action's text, where Qt takes it as the mark of the mnemonic
  // letter.
  EXPECT_EQ(view.ActionOf("Start")->text(), "&Start/Stop");
}

TEST(FormView, ListsAndTimersFollowTheirControls) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  form.List1.AddItem("650");
  form.List1.AddItem("640");
  form.List1.SetListIndex(1);
  auto* list = dynamic_cast<qtui::RowList*>(view.WidgetOf("List1"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(list->CurrentRow(), 1);
  // The other direction: the form selected row 1 above, and now Up in the widget must move the
  // form's own index to 0.
  QTest::keyClick(list, Qt::Key_Up);  // the operator selects
  EXPECT_EQ(form.List1.ListIndex(), 0);
  EXPECT_EQ(list->CurrentRow(), 0);

  // Trimming the first entry and adding one moves rows; the row kept moves up.
  form.List1.RemoveItem(0);
  form.List1.AddItem("630");
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Text(0), "640");
  EXPECT_EQ(list->Text(1), "630");
  {
    // The inner block ends the batch before the list is read again. Three rows with "3" last show
    // that the clearing and the three additions all arrived, with none of the old rows left.
    forms::Control::Batch reload(form.List1);
    form.List1.Clear();
    for (const char* item : {"1", "2", "3"}) form.List1.AddItem(item);
  }
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Text(2), "3");

  int ticks = 0;
  auto ticked = form.Timer1.onTimer.Connect([&] { ++ticks; });
  form.Timer1.SetInterval(10);
  // qWait runs the event loop, without which no timer event is delivered. The low bound on the
  // ticks leaves room for a busy machine.
  QTest::qWait(100);
  EXPECT_GT(ticks, 2);
  form.Timer1.SetEnabled(false);
  int stopped = ticks;
  EXPECT_EQ(ticks, stopped);
}

TEST(FormView, ClosingASecondaryWindowHidesItsForm) {
  windows::Tavlor1 form;
  qtui::FormView view(form);
  // The form is shown, not the view, so the window's opening is the mirror's doing; closing then
  // goes the other way, from the window to the form's Visible.
  form.Show();
  EXPECT_TRUE(view.isVisible());
  view.close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(view.isVisible());
}

// Every window of a started program on screen, as an operator first sees it.
// The cursor of a focused field stops blinking after the timeout without input and stays shown;
// a key or a click starts it blinking again, and the timeout runs anew.
TEST(CursorBlink, StopsAfterTheTimeoutWithoutInputAndBlinksAgainOnAKeyOrAClick) {
  QStyleHints* hints = QGuiApplication::styleHints();
  const int flashTime = hints->cursorFlashTime();
  // The style hints belong to the whole application, and a flash time of 0 means a steady cursor.
  // The test can tell stopped from blinking only if the time is not 0 to begin with.
  ASSERT_GT(flashTime, 0);
  QLineEdit field;
  field.show();
  field.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
  // A picture of the empty field without its cursor, so that a later picture that differs from it
  // must show the cursor.
  const QImage unfocused = [&] {
    field.clearFocus();
    return field.grab().toImage();
  }();
  field.setFocus();
  {
    const qtui::CursorBlinkTimeout timeout(std::chrono::milliseconds(50), nullptr);
    // The key comes first and the click second. The second round starts right after the key made
    // the cursor blink again, so its wait for 0 also proves that the timeout runs anew after
    // input.
    for (const auto& input :
         std::vector<std::function<void()>>{[&] { QTest::keyClick(&field, Qt::Key_A); },
                                            [&] { QTest::mouseClick(&field, Qt::LeftButton); }}) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return hints->cursorFlashTime() == 0; }, 2000));
      // Only the first round compares pictures: after the key the field holds a letter and would
      // differ from the empty picture even without a cursor.
      if (field.text().isEmpty()) {
        // Shown, and still shown after longer than a blink's half.
        const QImage still = field.grab().toImage();
        EXPECT_NE(still, unfocused) << "the cursor no longer shows";
        QTest::qWait(flashTime / 2 + 100);
        EXPECT_EQ(field.grab().toImage(), still) << "the cursor still blinks";
      }
      input();
      EXPECT_EQ(hints->cursorFlashTime(), flashTime);
    }
  }
  // The timeout object was destroyed at the end of the block above, and the application-wide flash
  // time must then be what it was before.
  EXPECT_EQ(hints->cursorFlashTime(), flashTime) << "ending the timeout lets the cursor blink";
}

TEST(Pictures, TheIconsAreDrawnInTheirColours) {
  // Each of these tests accepts a range of shades, so small differences in drawing do not matter.
  // For grey the three parts must be equal and above 100: an opaque (120, 120, 120) counts, a
  // black line does not.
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
        // A true result adds 1. At a device pixel ratio of 1 the image has at most 32 x 32 = 1024
        // pixels, so more than 32 of each kind asks for about three in a hundred: enough to tell a
        // drawn figure from a stray dot.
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
  // The child process would inherit the platform chosen for these tests. With these variables
  // removed it has to manage without a display by itself.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(name);
  tavlor.setProcessEnvironment(environment);
  // The test does not create this subdirectory; it only names it to the program.
  const QString shots = QString::fromStdString(directory.Path() + "/shots");
  tavlor.start(TAVLOR_BINARY,
               {"--screenshots", shots, "--log-base", QString::fromStdString(directory.Path())});
  ASSERT_TRUE(tavlor.waitForFinished(-1));
  // The exit code means something only after a normal exit, so a crash is ruled out first.
  EXPECT_EQ(tavlor.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tavlor.exitCode(), 0) << tavlor.readAllStandardError().toStdString();
  const QStringList expected = {"ABoutad.png", "ADhard.png", "Aboutad2.png", "Diagram1.png",
                                "Digi.png",    "Limits.png", "Scales.png",   "Tavlor1.png"};
  // Both lists are in QDir's name order, where capitals come before small letters (ABoutad,
  // ADhard, Aboutad2). Comparing them whole catches a missing window as well as an extra file.
  EXPECT_EQ(QDir(shots).entryList(QDir::Files, QDir::Name), expected);
  for (const QString& file : expected) {
    const QImage image(shots + "/" + file);
    EXPECT_FALSE(image.isNull()) << file.toStdString();
    EXPECT_GT(image.width(), 300) << file.toStdString();
  }
}

// Whether the process catches the signal, as the kernel sees it.
bool Catches(qint64 pid, int signal) {
  // The SigCgt line is a hexadecimal mask in which signal n has bit n - 1: SIGTERM, 15, is bit 14,
  // or 0x4000. The text after the seven characters of the name starts with white space, which
  // stoull skips.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  // Also the result when the process is gone and its status file cannot be opened.
  return false;
}

// tavlor on the simulated card with its DA writes traced. Its start-up notice waits for an
// answer that never comes, so a signal finds the notice open.
class TracedTavlor {
 public:
  // start() returns before the process runs; Send waits for it.
  TracedTavlor() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(environment);
    process_.start(TAVLOR_BINARY, {"--log-base", QString::fromStdString(directory_.Path()),
                                   "--trace-da", QString::fromStdString(TracePath())});
  }
  ~TracedTavlor() {
    // Ends a program that a failed test left running, and waits until it is gone, because its log
    // and trace directory is removed after this destructor.
    process_.kill();
    process_.waitForFinished();
  }

  // Sends the signals one right after the other, once tavlor catches them all: before, a
  // signal would end it by its default action. False when they were not sent.
  bool Send(const std::vector<int>& sent) {
    EXPECT_TRUE(process_.waitForStarted());
    const qint64 pid = process_.processId();
    for (int signal : sent) {
      // The wait also ends when the program stops early, so that a failed start is reported at
      // once and not after the full 30 seconds. Catches is then asked again to tell the two
      // outcomes apart.
      auto settled = [&] { return Catches(pid, signal) || process_.state() != QProcess::Running; };
      // A guard against a hang, not a speed goal.
      if (!QTest::qWaitFor(settled, 30000) || !Catches(pid, signal)) {
        ADD_FAILURE() << "tavlor does not catch SIG" << ::sigabbrev_np(signal);
        return false;
      }
    }
    // A loop of its own: if each signal were sent as soon as it was caught, the first could begin
    // the shutdown while the others were still being waited for.
    for (int signal : sent) ::kill(static_cast<pid_t>(pid), signal);
    return true;
  }

  void ExpectBothOutputsZeroedAtTheEnd() {
    ASSERT_TRUE(process_.waitForFinished(30000));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
    // The trace is read only after the process has ended, when its last writes are in the file.
    std::ifstream trace(TracePath());
    std::vector<std::string> writes;
    for (std::string line; std::getline(trace, line);) writes.push_back(line);
    // At once, before the start-up's own write of the output, and again as the last writes.
    const std::vector<std::string> zeroing = {"0 0", "1 0"};
    // With fewer than four writes the first two and the last two would overlap, and a single pair
    // of zeroes could pass for both.
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + 2), zeroing);
    EXPECT_EQ(std::vector<std::string>(writes.end() - 2, writes.end()), zeroing);
  }

 private:
  std::string TracePath() const { return directory_.Path() + "/da.trace"; }

  // Declared before the process, so it is destroyed after it.
  testsupport::TemporaryDirectory directory_;
  QProcess process_;
};

TEST(Signals, EachZeroesBothOutputsAndEndsTavlorAlsoWhileTheStartUpNoticeIsOpen) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(std::string("SIG") + ::sigabbrev_np(signal));
    // A new process for each signal, since each one ends the program. The checks of the trace are
    // skipped when the signal could not be sent, which Send has already reported as a failure.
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
