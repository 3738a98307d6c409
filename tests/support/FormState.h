/*
 * Writes a control's state as one line of text and compares two forms through these lines, so a
 * failed check prints both states in full. Properties common to controls come first, then those of
 * the particular kind. What Describe leaves out is not compared, so a new visible property has to
 * be added there.
 */
#pragma once
// Everything a window shows, control by control, as text: two windows that show the same
// describe the same.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "forms/Form.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"

namespace testsupport {

inline std::string Describe(const forms::Control& control) {
  std::ostringstream out;
  // 17 digits tell any two different doubles apart; with the default 6, 0.1234567 and 0.1234568
  // would both read 0.123457.
  out.precision(17);
  const forms::Geometry& g = control.Geometry();
  // An unset colour is written as 4294967295 and a missing font as size 0, not bold.
  out << "text '" << control.Text() << "' at " << g.left << "," << g.top << " " << g.width << "x"
      << g.height << " back " << control.BackColor().value_or(~0u) << " fore "
      << control.ForeColor().value_or(~0u) << " font "
      << (control.Font() ? control.Font()->size : 0) << (control.Font() && control.Font()->bold)
      << " border " << control.Border() << " align " << static_cast<int>(control.Alignment())
      << " transparent " << control.Transparent() << " visible " << control.Visible() << " enabled "
      << control.Enabled();
  // The pointer cast gives null for other kinds of control, which skips the part.
  if (const auto* bar = dynamic_cast<const forms::ScrollBar*>(&control))
    out << " bar " << bar->Min() << ".." << bar->Max() << " at " << bar->Value() << " steps "
        << bar->SmallChange() << "/" << bar->LargeChange();
  if (const auto* list = dynamic_cast<const forms::ListBox*>(&control)) {
    out << " items";
    for (const std::string& item : list->Items()) out << " '" << item << "'";
    out << " selected " << list->ListIndex();
  }
  if (const auto* timer = dynamic_cast<const forms::Timer*>(&control))
    out << " every " << timer->Interval();
  if (const auto* picture = dynamic_cast<const forms::Picture*>(&control)) {
    out << " picture '" << picture->PictureName() << "' scale " << picture->ScaleLeft() << " "
        << picture->ScaleTop() << " " << picture->ScaleWidth() << " " << picture->ScaleHeight()
        << " pen " << picture->CurrentX() << " " << picture->CurrentY() << " segments";
    for (const forms::LineSegment& s : picture->Segments())
      out << " " << s.x1 << "," << s.y1 << "-" << s.x2 << "," << s.y2 << "/" << s.color;
  }
  return out.str();
}

// The window and each control of `expected` as `actual` shows them.
inline void ExpectSameShown(const forms::Form& actual, const forms::Form& expected) {
  EXPECT_EQ(actual.Caption(), expected.Caption());
  EXPECT_EQ(actual.Geometry(), expected.Geometry());
  EXPECT_EQ(actual.Visible(), expected.Visible());
  EXPECT_EQ(actual.BackColor(), expected.BackColor());
  // Equal counts, together with finding each expected name, also reveal an extra control in
  // `actual` as long as names are unique. A failed ASSERT leaves only this function, not the
  // calling test.
  ASSERT_EQ(actual.Controls().size(), expected.Controls().size());
  for (const auto& control : expected.Controls()) {
    const forms::Control* shown = actual.Find(control->Name());
    ASSERT_NE(shown, nullptr) << control->Name();
    EXPECT_EQ(Describe(*shown), Describe(*control)) << control->Name();
  }
}

}  // namespace testsupport
