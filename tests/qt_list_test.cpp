// A value list on the offscreen platform: its rows follow the form's items and selection, the
// operator's clicks and keys reach the form, the selection stays in sight.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "forms/EventBatch.h"
#include "forms/ListBox.h"
#include "qt/FormView.h"
#include "qt/RowList.h"
#include "windows/Tavlor1.h"

namespace {

// The main window's first value list and its mirror.
struct ListOnScreen {
  ListOnScreen() { EXPECT_NE(dynamic_cast<qtui::RowList*>(view.WidgetOf("List1")), nullptr); }
  // Pending events are handled before this returns, so a test measures rows and scroll positions
  // on a list already laid out.
  void Show() {
    view.show();
    QApplication::setActiveWindow(&view);
    QApplication::processEvents();
  }
  // Entry i reads 100 + i, so the rows of Fill(40) read 100 to 139. A second call starts at 100
  // again and appends after what is there.
  void Fill(int entries) {
    for (int i = 0; i < entries; ++i) box.AddItem(std::to_string(100 + i));
  }
  // Whole rows: the division drops a row cut off at the bottom, so TopRow() + RowsInSight() is the
  // first row that does not fit whole.
  int RowsInSight() const { return list.viewport()->height() / list.RowHeight(); }
  bool InSight(int row) const { return list.viewport()->rect().contains(list.RowRect(row)); }
  void Click(int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.RowRect(row).center());
  }
  // The rows as the widget holds them, and whether they and the selection are the form's.
  void ExpectTheForm(const std::string& step) const {
    std::deque<std::string> rows;
    for (int row = 0; row < list.Count(); ++row) rows.push_back(list.Text(row).toStdString());
    EXPECT_EQ(rows, box.Items()) << step;
    EXPECT_EQ(list.CurrentRow(), box.ListIndex()) << step;
  }

  // The order matters: the view is built on the form, and both references are looked up through
  // them. Destruction runs backwards, so the view goes before the form it mirrors.
  windows::Tavlor1 form;
  qtui::FormView view{form};
  forms::ListBox& box = form.List1;
  qtui::RowList& list = *dynamic_cast<qtui::RowList*>(view.WidgetOf("List1"));
};

// Each case replays its steps on a new screen and compares after each step, so a wrong row shows
// at the edit that caused it and can't be covered by a later one.
TEST(ValueList, ReplayedEditsKeepTheRowsEqualToTheItems) {
  using Step = std::function<void(forms::ListBox&)>;
  auto add = [](std::string text) { return [text](forms::ListBox& box) { box.AddItem(text); }; };
  auto remove = [](int row) { return [row](forms::ListBox& box) { box.RemoveItem(row); }; };
  auto select = [](int row) { return [row](forms::ListBox& box) { box.SetListIndex(row); }; };
  // The Batch lives until the inner lambda returns, so ExpectTheForm compares after the batch has
  // ended, when the list has to show the result of its steps together.
  auto batch = [](std::vector<Step> steps) {
    return [steps](forms::ListBox& box) {
      const forms::Control::Batch held(box);
      for (const Step& step : steps) step(box);
    };
  };
  const Step clear = [](forms::ListBox& box) { box.Clear(); };
  std::vector<Step> manyAdds;
  for (std::size_t i = 0; i <= forms::ListBox::kKeptEdits; ++i) manyAdds.push_back(add("n"));
  // In the third case the rows are 1, 2, 3, 4 with 3 selected at row 2. remove(0) moves the
  // selected text up to row 1, the first remove(1) takes that row itself, and the second takes 4,
  // which moved into its place.
  const struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"added at the end", {add("1"), add("2"), add("3")}},
      {"trimmed and added as one step",
       {add("1"), add("2"), select(1), batch({select(0), remove(0), select(0), add("3")}),
        batch({remove(0), add("4"), select(1)})}},
      {"removed before, at and after the selection",
       {add("1"), add("2"), add("3"), add("4"), select(2), remove(0), remove(1), remove(1)}},
      {"the same text twice", {add("7"), add("7"), select(1), remove(0), add("7")}},
      {"cleared", {add("1"), add("2"), select(0), clear, add("3")}},
      {"reloaded in one event",
       {add("1"), add("2"), add("3"), select(2), batch({clear, add("1"), add("9"), add("3")})}},
      {"more edits than the form keeps", {add("0"), select(0), batch(manyAdds)}},
  };
  for (const Case& c : cases) {
    ListOnScreen screen;
    screen.Show();
    int n = 0;
    for (const Step& step : c.steps) {
      step(screen.box);
      screen.ExpectTheForm(std::string(c.name) + ", step " + std::to_string(++n));
    }
  }
}

TEST(ValueList, AClickSelectsTheRowInTheFormAndTheMouseReachesIt) {
  ListOnScreen screen;
  screen.Show();
  screen.Fill(20);
  int changes = 0, clicks = 0, moves = 0;
  auto changed = screen.box.onChange.Connect([&] { ++changes; });
  auto clicked = screen.box.onClick.Connect([&] { ++clicks; });
  auto moved = screen.box.onMouseMove.Connect([&](double, double) { ++moves; });
  // Scrolled by five rows, row 7 is the third in sight, so a click that took the place in the
  // viewport for the row would select 2 and not 7.
  screen.list.verticalScrollBar()->setValue(5);
  screen.Click(7);
  EXPECT_EQ(screen.box.ListIndex(), 7);
  EXPECT_EQ(screen.list.CurrentRow(), 7);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(screen.list.TopRow(), 5);  // a press leaves the row under the pointer
  QTest::mouseMove(screen.list.viewport(), QPoint(5, 5));
  EXPECT_GT(moves, 0);

  // The row only partly in sight comes whole into sight once no double click can follow.
  const int partly = screen.list.TopRow() + screen.RowsInSight();
  ASSERT_FALSE(screen.InSight(partly));
  // One pixel below the row's top edge, because its centre may lie below the viewport.
  QTest::mouseClick(screen.list.viewport(), Qt::LeftButton, {},
                    screen.list.RowRect(partly).topLeft() + QPoint(5, 1));
  // Selected at once, while the scrolling waits: moving the row under the pointer now would make
  // the second press of a double click hit another row.
  EXPECT_EQ(screen.box.ListIndex(), partly);
  QTest::qWait(QApplication::doubleClickInterval() + 200);
  EXPECT_TRUE(screen.InSight(partly));
}

TEST(ValueList, ASelectionTheFormRefusesSnapsBackIntoSight) {
  ListOnScreen screen;
  screen.Show();
  screen.Fill(20);
  // The handler changes the selection from inside its own notification. Setting 1 may notify
  // again, but 1 is not 12, so it ends there.
  auto refusing = screen.box.onChange.Connect([&] {
    if (screen.box.ListIndex() == 12) screen.box.SetListIndex(1);
  });
  screen.list.verticalScrollBar()->setValue(8);
  screen.Click(12);
  EXPECT_EQ(screen.box.ListIndex(), 1);
  EXPECT_EQ(screen.list.CurrentRow(), 1);
  EXPECT_TRUE(screen.InSight(1));

  screen.box.SetListIndex(11);
  QTest::keyClick(&screen.list, Qt::Key_Down);
  EXPECT_EQ(screen.list.CurrentRow(), 1);
  EXPECT_TRUE(screen.InSight(1));
  // Down starts from the row the form settled on: 1 gives 2, where a widget that still remembered
  // the refused row 12 would give 13.
  QTest::keyClick(&screen.list, Qt::Key_Down);
  EXPECT_EQ(screen.box.ListIndex(), 2);
}

TEST(ValueList, TheSelectionTheFormSetsStaysInSight) {
  ListOnScreen screen;
  screen.Fill(40);
  screen.box.SetListIndex(30);  // hidden: it is brought into sight when shown
  screen.Show();
  EXPECT_TRUE(screen.InSight(30));
  const int k = screen.RowsInSight();
  ASSERT_GT(k, 2);
  // Each case starts from the scroll position the one before left, so the order matters. With k =
  // 10 the tops are 30, 0, 11, 11 and 9: row 20 comes in as the last row, row 12 is in sight
  // already and moves nothing, row 9 comes in as the first.
  const struct {
    int selected, top;
  } cases[] = {{39, 40 - k}, {0, 0}, {20, 20 - k + 1}, {20 - k + 2, 20 - k + 1}, {19 - k, 19 - k}};
  for (const auto& c : cases) {
    screen.box.SetListIndex(c.selected);
    EXPECT_EQ(screen.list.TopRow(), c.top) << c.selected;
    EXPECT_TRUE(screen.InSight(c.selected)) << c.selected;
  }

  // The logger's step on a full list: the first entry trimmed, the new one selected and seen.
  for (int step = 0; step < 5; ++step) {
    // The batch ends with each pass, so trimming, adding and selecting reach the view as one
    // event. The list stays at 40 entries, and the selected last row stays 39.
    const forms::EventBatch event;
    screen.box.RemoveItem(0);
    screen.box.AddItem("new " + std::to_string(step));
    screen.box.SetListIndex(screen.box.Count() - 1);
  }
  EXPECT_EQ(screen.list.TopRow(), 40 - k);
  EXPECT_EQ(screen.list.Text(39), "new 4");

  // Trimmed with nothing selected, the list keeps its scroll position: its rows move up.
  screen.box.SetListIndex(-1);
  screen.list.verticalScrollBar()->setValue(10);
  const QString second = screen.list.Text(11);
  screen.box.RemoveItem(0);
  EXPECT_EQ(screen.list.TopRow(), 10);
  EXPECT_EQ(screen.list.Text(10), second);
}

TEST(ValueList, KeysTabAndTheWheelWorkAsInAnItemView) {
  ListOnScreen screen;
  screen.Show();
  screen.Fill(40);
  screen.list.setFocus(Qt::TabFocusReason);  // reached by Tab with nothing selected
  EXPECT_EQ(screen.box.ListIndex(), 0);
  const int k = screen.RowsInSight();
  // With nothing selected (-1) both keys go to row 0, End too. A page moves by k - 1 rows, so one
  // row of the old page stays in sight: with k = 10, PageDown takes 5 to 14. At either end the
  // selection stops.
  const struct {
    int from, key, to;
  } cases[] = {
      {-1, Qt::Key_Down, 0},
      {-1, Qt::Key_End, 0},
      {5, Qt::Key_Down, 6},
      {5, Qt::Key_Up, 4},
      {0, Qt::Key_Up, 0},
      {39, Qt::Key_Down, 39},
      {5, Qt::Key_PageDown, 5 + k - 1},
      {20, Qt::Key_PageUp, 20 - k + 1},
      {38, Qt::Key_PageDown, 39},
      {1, Qt::Key_PageUp, 0},
      {17, Qt::Key_Home, 0},
      {17, Qt::Key_End, 39},
  };
  for (const auto& c : cases) {
    screen.box.SetListIndex(c.from);
    QTest::keyClick(&screen.list, Qt::Key(c.key));
    EXPECT_EQ(screen.box.ListIndex(), c.to) << c.from << " key " << c.key;
    EXPECT_TRUE(screen.InSight(c.to)) << c.from << " key " << c.key;
  }
  // Typed characters go to the next row starting with them.
  screen.box.SetListIndex(0);
  // The two characters count as one prefix: the rows read 100 to 139, and the first that starts
  // with 12 is 120 at row 20.
  QTest::keyClicks(&screen.list, "12");
  EXPECT_EQ(screen.box.ListIndex(), 20);
  QTest::keyClick(&screen.list, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "120");

  screen.list.verticalScrollBar()->setValue(10);
  QWheelEvent notch(QPointF(5, 5), screen.list.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(screen.list.viewport(), &notch);
  EXPECT_EQ(screen.list.TopRow(), 10 + QApplication::wheelScrollLines());
}

TEST(ValueList, ScrollBarsAppearWhenTheRowsDoNotFit) {
  ListOnScreen screen;
  screen.Show();
  QScrollBar& down = *screen.list.verticalScrollBar();
  QScrollBar& across = *screen.list.horizontalScrollBar();
  screen.Fill(3);
  QApplication::processEvents();
  EXPECT_FALSE(down.isVisible());
  EXPECT_FALSE(across.isVisible());
  screen.Fill(37);
  QApplication::processEvents();
  EXPECT_TRUE(down.isVisible());
  EXPECT_EQ(down.maximum(), 40 - screen.RowsInSight());
  EXPECT_FALSE(across.isVisible());
  screen.box.AddItem("a text much wider than the list is");
  screen.box.AddItem("1");
  QApplication::processEvents();
  EXPECT_TRUE(across.isVisible());
  EXPECT_EQ(across.maximum(), screen.list.RowRect(0).width() - screen.list.viewport()->width());
  // The 40 short entries take rows 0 to 39, so the wide one is 40 and the last is 41. The width
  // has to be found again among the rows left.
  screen.box.RemoveItem(40);  // the widest, not the last
  QApplication::processEvents();
  EXPECT_FALSE(across.isVisible());
}

TEST(ValueList, APartRepaintedShowsWhatAWholeRepaintDraws) {
  ListOnScreen screen;
  screen.Show();
  screen.Fill(30);
  screen.box.SetListIndex(14);
  screen.list.setFocus();
  QApplication::processEvents();
  const QImage whole = screen.list.grab().toImage();
  const int row = screen.list.RowHeight();
  // The parts begin inside rows or run across their edges, where text placed from the edge of the
  // painted part and not from its row would come out shifted.
  for (const QRect part : {QRect(0, row / 2, 40, 2 * row), QRect(10, 3 * row - 1, 60, 3),
                           QRect(0, 0, screen.list.width(), 1)}) {
    EXPECT_EQ(screen.list.grab(part).toImage(), whole.copy(part)) << part.y();
  }
}

TEST(ValueList, GroundSelectionAndDisabledLookFollowTheForm) {
  ListOnScreen screen;
  screen.Show();
  screen.Fill(3);
  screen.box.SetListIndex(1);
  QWidget& viewport = *screen.list.viewport();
  auto pixel = [&](QPoint at) {
    return screen.list.grab().toImage().pixelColor(viewport.mapTo(&screen.list, at));
  };
  // Near the bottom right corner, below the three rows; the point on the selected row is at its
  // right end, clear of the short text.
  const QPoint ground(viewport.width() - 3, viewport.height() - 3);
  const QPoint selected(viewport.width() - 3, screen.list.RowRect(1).center().y());
  ASSERT_TRUE(screen.box.BackColor());
  EXPECT_EQ(pixel(ground), qtui::ToQColor(*screen.box.BackColor()));
  EXPECT_EQ(pixel(selected), screen.list.palette().color(QPalette::Highlight));
  // The low byte is red, then green, then blue: 0x00FFFF has red and green full and no blue. Read
  // as RGB it would be cyan.
  screen.box.SetBackColor(0x00FFFF);  // yellow, as the form names colours
  EXPECT_EQ(pixel(ground), QColor(Qt::yellow));
  const QImage enabled = screen.list.grab().toImage();
  screen.box.SetEnabled(false);
  EXPECT_NE(screen.list.grab().toImage(), enabled);  // the texts turn grey
  EXPECT_EQ(pixel(ground), QColor(Qt::yellow));
  QTest::keyClick(&screen.list, Qt::Key_Down);
  EXPECT_EQ(screen.box.ListIndex(), 1);
}

TEST(ValueList, AssistiveToolsSeeAListWithTheSelectedEntry) {
  ListOnScreen screen;
  // The list is asked without being shown. Row 2 of the filled list reads 102, the value expected
  // below.
  screen.Fill(3);
  screen.box.SetListIndex(2);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&screen.list);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::List);
  EXPECT_EQ(accessible->text(QAccessible::Name), "List1");
  EXPECT_EQ(accessible->text(QAccessible::Value), "102");
}

}  // namespace
