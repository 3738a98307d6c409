// The windows mirrored on the offscreen platform: captions, fields, panels and colours as they
// show, and a window shown again as at its first showing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QWindow>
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
#include "qt/LabelSheet.h"
#include "qt/Pictures.h"
#include "qt/ShapedLine.h"
#include "support/ProgramFixture.h"
#include "support/QtEditing.h"
#include "support/TemporaryDirectory.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/WindowsOnScreen.h"
#include "windows/Diagram1.h"
#include "windows/Digi.h"
#include "windows/Tavlor1.h"

using testsupport::CardForm;

namespace {

using testsupport::EditOf;
using testsupport::TypeOver;

class WindowsOnScreen : public testsupport::ProgramOnWidgets {
 protected:
  // Where a control's widget lies in its window's rendering.
  QRect RectIn(qtui::FormView& view, const std::string& control) {
    QWidget* widget = view.WidgetOf(control);
    return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
  }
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
  CardForm(program).Find("Label1")->SetText("Select AD DA Card");
  EXPECT_NE(label->grab().toImage(), withUnderscore);
}

// A new caption of the same width repaints only the characters that changed: the screen then
// holds what a whole repaint draws, for every alignment, border and font, also when the width
// changes and the whole label is drawn anew.
TEST_F(WindowsOnScreen, ACaptionChangedInPlaceShowsWhatAWholeRepaintDraws) {
  // No tick or clock step between the repaint on screen and the whole one (a slow run would
  // see the window changed by one).
  program.MainForm().Timer1.SetEnabled(false);
  program.MainForm().Timer2.SetEnabled(false);
  qtui::FormView& view = View("Tavlor1");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  struct Step {
    const char* label;
    const char* text;
  } steps[] = {
      {"Label132", "1/1/27 1:44:56 PM"},
      {"Label132", "1/1/27 1:44:57 PM"},
      {"Label132", "1/1/27 1:45:00 PM"},
      {"Label132", "12/31/27 11:59:59 PM"},
      {"Label132", "1/1/27 1:00:00 AM"},
      {"Label81", "9.99938"},
      {"Label81", "9.99941"},
      {"Label81", "-9.99941"},
      {"Label81", "1"},
      {"Label19", "Last Unit Value"},
      {"Label19", "Start Unit Value"},
      {"Label46", "1.25"},
      {"Label46", "1.75"},
      {"Label4", "0.000000001"},
      {"Label4", "0.000000002"},
  };
  // More readings than a label keeps shapes for, each replacing the one used longest ago.
  std::vector<std::string> readings;
  for (int i = 0; i < 40; ++i) readings.push_back("9.99" + std::to_string(100 + i * 7 % 40));
  std::vector<Step> all(std::begin(steps), std::end(steps));
  for (const std::string& reading : readings) all.push_back({"Label81", reading.c_str()});
  for (const Step& step : all) {
    SCOPED_TRACE(std::string(step.label) + " " + step.text);
    program.MainForm().Find(step.label)->SetText(step.text);
    QApplication::processEvents();
    const QImage shown =
        view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = qtui::Render(view).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect placed = RectIn(view, step.label);
    ASSERT_EQ(shown.copy(placed), whole.copy(placed));
  }
}

// What the screen shows of a window. Where the platform grabs no window (Wayland), the window's
// store: the compositor is handed it after each repaint.
QImage Shown(QWidget& window) {
  const QPixmap grabbed = window.screen()->grabWindow(window.winId());
  if (!grabbed.isNull()) return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
  const auto* store = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
  return store ? store->convertToFormat(QImage::Format_RGB32) : QImage();
}

// Readings change a second apart. On a compositor, the last frame has long been shown by then
// and its buffer given back: a window's store paints on the buffer it painted last.
void TickApart() {
  constexpr int kLongAfterAFrameMs = 100;
  if (QGuiApplication::platformName() == QLatin1String("wayland")) QTest::qWait(kLongAfterAFrameMs);
}

// Where a control's widget lies in its window's rendering.
QRect PlaceIn(qtui::FormView& view, const std::string& control) {
  QWidget* widget = view.WidgetOf(control);
  return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size());
}

// The channel grid's columns of labels are painted by one sheet each: after every change of a
// label's text, colour, state or visibility the window shows what the labels show painting
// themselves (in a window whose sheets are gone), on screen as in a whole repaint.
TEST(LabelSheet, PaintsAColumnOfLabelsAsTheyPaintThemselves) {
  windows::Tavlor1 form;
  windows::Tavlor1 plainForm;
  qtui::FormView view(form);
  qtui::FormView plainView(plainForm);
  auto sheets = [](qtui::FormView& view) {
    int count = 0;
    for (QObject* object : view.findChildren<QWidget*>())
      count += dynamic_cast<qtui::LabelSheet*>(object) != nullptr;
    return count;
  };
  EXPECT_EQ(sheets(view), 3);  // the channel numbers, the readings, the unit values
  // A control placed anew ends the sheets: the labels paint themselves.
  forms::Control& moved = *plainForm.Find("Label55");
  const forms::Geometry place = moved.Geometry();
  moved.SetGeometry({place.left + 15, place.top, place.width, place.height});
  moved.SetGeometry(place);
  EXPECT_EQ(sheets(plainView), 0);
  view.show();
  plainView.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const std::vector<std::function<void(windows::Tavlor1&)>> changes = {
      [](windows::Tavlor1&) {},
      [](windows::Tavlor1& f) { f.voltsLabel[2]->SetText("-9.99941"); },
      [](windows::Tavlor1& f) {  // a tick's readings apart, those between them as they were
        f.voltsLabel[1]->SetText("1.25");
        f.voltsLabel[5]->SetText("-2.5");
      },
      [](windows::Tavlor1& f) { f.unitLabel[4]->SetBackColor(0x0080FFFF); },
      [](windows::Tavlor1& f) { f.unitLabel[5]->SetForeColor(0x000000FF); },
      [](windows::Tavlor1& f) { f.unitLabel[6]->SetEnabled(false); },
      [](windows::Tavlor1& f) { f.voltsLabel[3]->SetVisible(false); },  // what lies beneath shows
      [](windows::Tavlor1& f) { f.voltsLabel[7]->SetTransparent(true); },
      [](windows::Tavlor1& f) { f.voltsLabel[7]->SetText("1.5"); },
      [](windows::Tavlor1& f) {
        f.numberLabel[9]->SetFont(forms::Font{12, true});
      },
      [](windows::Tavlor1& f) { f.unitLabel[8]->SetAlignment(forms::Alignment::Right); },
      [](windows::Tavlor1& f) { f.unitLabel[9]->SetBorder(false); },
      [](windows::Tavlor1& f) { f.Find("Label96")->SetText("[["); },  // beneath the readings
      [](windows::Tavlor1& f) { f.voltsLabel[3]->SetVisible(true); },
      [](windows::Tavlor1& f) {
        for (forms::Label* label : f.unitLabel) label->SetVisible(false);
      },
      [](windows::Tavlor1& f) { f.unitLabel[0]->SetVisible(true); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    TickApart();
    changes[i](form);
    changes[i](plainForm);
    QApplication::processEvents();
    const QImage shown = Shown(view);
    const QImage whole = qtui::Render(view).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage plain = qtui::Render(plainView).toImage().convertToFormat(QImage::Format_RGB32);
    for (const auto& column : {form.numberLabel, form.voltsLabel, form.unitLabel}) {
      const QRect box =
          PlaceIn(view, column.front()->Name()) | PlaceIn(view, column.back()->Name());
      ASSERT_EQ(whole.copy(box), plain.copy(box));
      ASSERT_EQ(shown.copy(box), whole.copy(box));
    }
  }
  // Changed while the window is hidden (a column without a hidden cell), the column shows every
  // change once it is shown again.
  view.hide();
  form.numberLabel[0]->SetFont(forms::Font{9.75, false});
  form.numberLabel[8]->SetText("88");
  form.numberLabel[15]->SetFont(forms::Font{9.75, false});
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QApplication::processEvents();
  const QRect readings = PlaceIn(view, "Label27") | PlaceIn(view, "Label42");
  const auto showsEveryChange = [&view, &readings] {
    return Shown(view).copy(readings) ==
           qtui::Render(view).toImage().convertToFormat(QImage::Format_RGB32).copy(readings);
  };
  // A compositor maps a window shown again in its own time; it is painted then.
  EXPECT_TRUE(QTest::qWaitFor(showsEveryChange));
}

// The mouse goes through a sheet to the label beneath it.
TEST_F(WindowsOnScreen, TheMouseReachesALabelThroughItsSheet) {
  qtui::FormView& view = View("Tavlor1");
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  windows::Tavlor1& form = program.MainForm();
  std::string log;
  auto clicked = form.numberLabel[5]->onClick.Connect([&] { log += "click "; });
  auto moved = form.unitLabel[5]->onMouseMove.Connect([&](double, double) { log += "move "; });
  QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, RectIn(view, "Label32").center());
  QTest::mouseMove(view.windowHandle(), RectIn(view, "Label6").center());
  EXPECT_EQ(log, "click move ");
}

// A boxed label draws its border as the style draws a plain box frame, enabled and disabled.
TEST_F(WindowsOnScreen, ABoxedLabelsBorderIsThePlainFrameTheStyleDraws) {
  qtui::FormView& view = View("Tavlor1");
  forms::Control* boxed = nullptr;
  for (const auto& control : program.MainForm().Controls())
    if (control->Kind() == forms::ControlKind::Label && control->Border() && control->Visible())
      boxed = control.get();
  ASSERT_NE(boxed, nullptr);
  auto* label = dynamic_cast<qtui::CaptionLabel*>(view.WidgetOf(boxed->Name()));
  ASSERT_NE(label, nullptr);
  for (const bool enabled : {true, false}) {
    boxed->SetEnabled(enabled);
    QApplication::processEvents();
    QFrame frame;
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame.setPalette(label->palette());
    frame.setEnabled(enabled);
    frame.resize(label->size());
    const QImage drawn = label->grab().toImage();
    const QImage styled = frame.grab().toImage();
    for (int x = 0; x < drawn.width(); ++x) {
      for (int y = 0; y < drawn.height(); ++y) {
        const bool onBorder = x == 0 || y == 0 || x == drawn.width() - 1 || y == drawn.height() - 1;
        if (!onBorder) continue;
        ASSERT_EQ(drawn.pixel(x, y), styled.pixel(x, y)) << x << "," << y << " " << enabled;
      }
    }
  }
}

// A reading laid out from its characters' own glyphs and its pairs' kerning draws exactly what
// shaping draws, in the faces and sizes the windows use, at any fractional start and condensed;
// other texts are shaped.
TEST(ShapedLine, AReadingComposedOfItsGlyphsDrawsWhatShapingDraws) {
  const auto draw = [](auto&& paint) {
    QImage image(240, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    paint(painter);
    return image;
  };
  int composed = 0;
  for (const double points : {8.25, 9.75, 12.0, 13.5, 18.0, 24.0})
    for (const bool bold : {false, true}) {
      const QFont font = qtui::ControlFont(forms::Font{.size = points, .bold = bold});
      for (const char* text : {"2.4414", "-12.5", "8:11:00", "5/21/96", "1,000.25", "+3 -4", "1111",
                               "1/1/27 1:44:56 PM", "11:59:59 AM", "0.000000001", "10.7"})
        for (const double left : {0.0, 0.5, 3.3})
          for (const double condense : {1.0, 0.8}) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(points) + " pt");
            const QString line = QString::fromUtf8(text);
            const qtui::ShapedLine shaped(line, font);
            composed += shaped.Composed();
            QTextLayout layout(line, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            EXPECT_EQ(shaped.Width(), layout.lineAt(0).horizontalAdvance());
            // Between a kerned pair Qt's cursor may stand up to the kerning from the glyph: less
            // than the margin a repaint of changed characters keeps.
            for (int i = 0; i <= line.size(); ++i)
              EXPECT_NEAR(shaped.CursorX(i), layout.lineAt(0).cursorToX(i), 1.5) << i;
            // As a label paints: an unscaled line at its place, a condensed one scaled there.
            const QPointF top(left, 4);
            const auto at = [&](QPainter& p) {
              if (condense == 1.0) return top;
              p.translate(top);
              p.scale(condense, 1.0);
              return QPointF(0, 0);
            };
            ASSERT_EQ(draw([&](QPainter& p) {
                        p.setFont(font);
                        shaped.Draw(p, at(p));
                      }),
                      draw([&](QPainter& p) { layout.draw(&p, at(p)); }));
          }
    }
  EXPECT_GT(composed, 0) << "no font here lays out readings without shaping";
  const QFont font = qtui::ControlFont(std::nullopt);
  // The windows' face kerns "11": such a reading is composed with the pair's kerning.
  EXPECT_TRUE(qtui::ShapedLine("2.11", font).Composed());
  for (const char* text : {"AV", "Temp", "x 2", "\u00e9"})
    EXPECT_FALSE(qtui::ShapedLine(QString::fromUtf8(text), font).Composed()) << text;
}

}  // namespace
