/*
 * Turns a stream of pseudo-random numbers into operator events that fit what the program shows at
 * the moment. A call of Next refreshes the catalogue of windows, then serves a queued plan first,
 * then the ticks of a run under way, and otherwise rolls for an action, which ControlEvent aims at
 * a control. The text makers lean on the world's clock and on the tables of ranges and hostile
 * texts. Each choice draws from the one generator, so a draw added, dropped or moved changes the
 * events that follow it for the same seed.
 */
#include "tests/monkey/EventSource.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/TimeText.h"
#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"
#include "tests/monkey/EventTables.h"
#include "windows/Tavlor1.h"

namespace monkey {

namespace {

// The first three must stay the operations that writing needs: FaultEvent takes half of its picks
// from them alone. Write thus gets 1/2 * 1/3 + 1/2 * 1/10, about 22 percent, and Read 5 percent.
constexpr std::array<const char*, 10> kOperations = {
    "Write", "OpenAppend", "Sync", "OpenRead", "Read",
    "List",  "Remove",     "Move", "Identity", "CreateDirectory"};
constexpr std::array<const char*, 7> kPathEnds = {
    "MasterAD.log", "masterlg.log", "mastlg.log", "adc0.log", "adcx.log", "logg", ""};
constexpr std::array<int, 3> kErrors = {ENOSPC, EIO, EACCES};

// Reads the world's clock and not the machine's; with the machine's time the same seed would give
// other dates on each run.
std::int64_t NowSeconds(MonkeyWorld& world) {
  return core::TimePoint::FromLocal(world.Clock().Now()).WholeSeconds();
}

// Rounds down where plain division rounds toward zero, so times before 1970 fall on the right day:
// -1 / 86400 is 0 with remainder -1, which gives day -1. It needs b above zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0); }

}  // namespace

// The catalogue holds bare pointers into the program's windows, so it must be rebuilt before any
// use once the program number changes. Numbers have to differ from 0, the value catalogued_ has
// before the first survey. A control added while the number stays the same is not picked up.
void EventSource::Survey(MonkeyWorld& world) {
  if (catalogued_ == world.ProgramNumber()) return;
  catalogued_ = world.ProgramNumber();
  windows_.clear();
  for (forms::Form* window : world.Program().Windows()) {
    Catalogue entry;
    entry.window = window;
    for (const auto& control : window->Controls()) {
      forms::Control* c = control.get();
      // A break leads on to the list of all controls, while a continue passes it by. Timers are
      // therefore fired but not clicked or hovered over, and image strips enter no list.
      switch (c->Kind()) {
        case forms::ControlKind::Timer:
          entry.timers.push_back(c);
          continue;
        case forms::ControlKind::ImageStrip:
          continue;
        case forms::ControlKind::TextBox:
          entry.fields.push_back(c);
          break;
        case forms::ControlKind::ListBox:
          entry.lists.push_back(c);
          break;
        case forms::ControlKind::ScrollBar:
          entry.bars.push_back(c);
          break;
        default:
          break;
      }
      entry.all.push_back(c);
    }
    for (const auto& menu : window->Menus()) entry.menus.push_back(menu.get());
    windows_.push_back(std::move(entry));
  }
}

// Needs at least one window, and takes the first as the main one. That one also stands among the
// shown ones below, so with two others open it gets 1/2 + 1/2 * 1/3, two thirds of the picks. The
// pointer returned holds until the next rebuild by Survey.
const EventSource::Catalogue* EventSource::PickWindow() {
  // The main window is where most of the work is; each other shown window has its share.
  if (windows_.front().window->Visible() && Chance(0.5)) return &windows_.front();
  std::vector<const Catalogue*> shown;
  for (const Catalogue& entry : windows_)
    if (entry.window->Visible()) shown.push_back(&entry);
  return shown.empty() ? nullptr : Pick(shown);
}

// Null means that no reachable control was hit, not that there is none: if a quarter of the
// candidates are reachable, eight tries miss with 0.75^8, about one time in ten. ControlEvent then
// falls back to a tick.
forms::Control* EventSource::PickControl(MonkeyWorld& world, const Catalogue& window,
                                         const std::vector<forms::Control*>& candidates,
                                         const std::vector<std::string>& favourites) {
  // The favourites are names of this window's controls; other windows use names such as Text1 for
  // fields of another meaning.
  if (window.window->Name() == "Tavlor1" && !favourites.empty() && Chance(0.4)) {
    // The control is looked up by name and not checked against the candidates, so the favourites
    // passed in must be of the kind the caller expects.
    forms::Control* favourite = window.window->Find(Pick(favourites));
    if (favourite && world.Reachable(*window.window, *favourite)) return favourite;
  }
  // A few tries find a reachable one among many, without listing them all every time.
  for (int attempt = 0; attempt < 8 && !candidates.empty(); ++attempt) {
    forms::Control* control = Pick(candidates);
    if (world.Reachable(*window.window, *control)) return control;
  }
  return nullptr;
}

// The value lies below high before rounding, but the text can reach it: 59.7 of a range 0 to 60
// without decimals prints as "60".
std::string EventSource::Number(double low, double high, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, low + Unit() * (high - low));
  return text;
}

std::string EventSource::DateNear(MonkeyWorld& world, int daysBefore, int daysAfter) {
  const std::int64_t today = FloorDiv(NowSeconds(world), core::kSecondsPerDay);
  // Both ends count, hence the 1 added: 1 day before and 2 after make four days, from yesterday to
  // the day after tomorrow.
  const std::int64_t day =
      today - daysBefore +
      static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(daysBefore + daysAfter + 1)));
  const core::LocalDateTime date = core::CivilFromSeconds(day * core::kSecondsPerDay);
  static constexpr std::array<const char*, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  char text[64];
  // One day in five spellings, so that the date reader meets them all: 5 February 2027 becomes
  // "2/5/2027", "2-5-27", "5 Feb 2027", "February 5, 2027" or the program's own form.
  switch (Below(5)) {
    case 0:
      std::snprintf(text, sizeof text, "%d/%d/%d", date.month, date.day, date.year);
      return text;
    case 1:
      std::snprintf(text, sizeof text, "%d-%d-%02d", date.month, date.day, date.year % 100);
      return text;
    case 2:
      std::snprintf(text, sizeof text, "%d %.3s %d", date.day, kMonths[date.month - 1], date.year);
      return text;
    case 3:
      std::snprintf(text, sizeof text, "%s %d, %d", kMonths[date.month - 1], date.day, date.year);
      return text;
    default:
      return core::DateText(day);
  }
}

std::string EventSource::TimeNear(MonkeyWorld& world, int secondsBefore, int secondsAfter) {
  const std::int64_t at = NowSeconds(world) - secondsBefore +
                          static_cast<std::int64_t>(
                              Below(static_cast<std::uint64_t>(secondsBefore + secondsAfter + 1)));
  // Leaves the second within the day, 0 to 86399, also when the span crosses midnight: ten minutes
  // before 00:05:00 gives 23:55:00, and that it was yesterday is lost.
  const std::int64_t second = at - FloorDiv(at, core::kSecondsPerDay) * core::kSecondsPerDay;
  const int h = static_cast<int>(second / 3600), m = static_cast<int>(second / 60 % 60),
            s = static_cast<int>(second % 60);
  char text[64];
  // The shorter forms drop what they don't show: 14:37:05 may come out as "14:37" or "2 pm", so
  // the text can name a time up to an hour before the span asked for.
  switch (Below(4)) {
    case 0:
      std::snprintf(text, sizeof text, "%d:%02d:%02d", h, m, s);
      return text;
    case 1:
      std::snprintf(text, sizeof text, "%02d:%02d", h, m);
      return text;
    case 2:
      // Hours 0 and 12 both leave remainder 0 and must read 12: midnight is "12 am", noon "12 pm".
      std::snprintf(text, sizeof text, "%d %s", h % 12 == 0 ? 12 : h % 12, h < 12 ? "am" : "pm");
      return text;
    default:
      return core::TimeOfDayText(second);
  }
}

// The junk runs from 0 to 23 bytes and may hold zero bytes, so the text has to travel as a string
// with its length and not as a C string.
std::string EventSource::Hostile() {
  if (Chance(0.15)) {
    // Bytes of any value, as a paste of junk brings them.
    std::string junk(Below(24), '\0');
    for (char& c : junk) c = static_cast<char>(Below(256));
    return junk;
  }
  return Pick(HostileTexts());
}

std::string EventSource::Keys() {
  // A few keys as an operator strikes them, now and then a backspace or a character of
  // several bytes.
  static const std::vector<std::string> keys = {"0",    "1",   "2",  "5",        "9",
                                                ".",    "-",   " ",  "e",        "a",
                                                "x",    "\b",  "\b", "\xc3\xa9", "\xf0\x9f\x98\x80",
                                                "\x01", "\x7f"};
  std::string text;
  // Counts keys, not bytes: 1 to 12 picks, some of which add two or four bytes. The backspace
  // stands twice in the table for double weight, and the single bytes of any value can break a
  // UTF-8 sequence.
  for (std::uint64_t n = 1 + Below(12); n > 0; --n)
    text += Chance(0.05) ? std::string(1, static_cast<char>(Below(256))) : Pick(keys);
  return text;
}

std::string EventSource::NearDate(MonkeyWorld& world, std::string text) {
  // A date years away is taken as typed, and a ramp to it holds a line a step: the monkey
  // keeps to dates within a month, as a schedule a run can follow.
  const std::int64_t today = FloorDiv(NowSeconds(world), core::kSecondsPerDay);
  // A text that does not read as a date goes through unchanged, so hostile entries still reach
  // date fields. One like "1/1/2069" does read as a date and, if over 30 days off, is replaced by
  // a day between yesterday and the day after tomorrow.
  std::optional<std::int64_t> date = core::ReadDate(text);
  if (date && (*date > today + 30 || *date < today - 30)) return DateNear(world, 1, 2);
  return text;
}

std::string EventSource::EntryText(MonkeyWorld& world, const std::string& window,
                                   const forms::Control& field) {
  const FieldRange* range = RangeOf(window, field.Name());
  std::string text = AnyEntryText(world, range, field);
  // The limit is applied after the text is chosen, so that it also covers hostile texts and edits
  // which happen to form a distant date.
  return range && range->flavour == Flavour::Date ? NearDate(world, std::move(text)) : text;
}

std::string EventSource::AnyEntryText(MonkeyWorld& world, const FieldRange* range,
                                      const forms::Control& field) {
  // One roll splits the cases: 30 percent hostile texts, 6 percent edits of the shown text, and
  // the remaining 64 percent plausible entries.
  const double roll = Unit();
  if (roll < 0.3) return Hostile();
  if (roll < 0.36) {
    // An edit of what the field shows: a key more or one less.
    std::string text = field.Text();
    // An empty field gets a digit in either case, since there is nothing to take away. The removal
    // takes one byte, which can leave half of a longer character behind.
    if (Chance(0.5) && !text.empty())
      text.pop_back();
    else
      text += static_cast<char>('0' + Below(10));
    return text;
  }
  if (!range) return Number(-1000, 1000, static_cast<int>(Below(4)));
  switch (range->flavour) {
    case Flavour::Date:
      return DateNear(world, 1, 2);
    case Flavour::Time:
      return TimeNear(world, 600, 4 * 3600);
    case Flavour::Number:
      break;
  }
  // One entry in five has three decimals whatever the field is used to, so a field for whole
  // numbers also meets the likes of "12.345".
  return Number(range->low, range->high, Chance(0.8) ? range->decimals : 3);
}

// The answers are settled before it is known whether a dialog will open, because an event is
// complete, replayable data when it leaves here.
void EventSource::Answers(MonkeyWorld& world, Event& event) {
  const std::size_t count = 1 + Below(2);
  for (std::size_t i = 0; i < count; ++i) {
    // The bounds add up: 30 percent Yes, 15 No, 10 cancel, 20 a date, 15 a time and 10 hostile.
    // The last go through NearDate too, as a dialog could otherwise let in a distant date.
    const double roll = Unit();
    if (roll < 0.3)
      event.answers.emplace_back("Yes");
    else if (roll < 0.45)
      event.answers.emplace_back("No");
    else if (roll < 0.55)
      event.answers.emplace_back(std::nullopt);
    else if (roll < 0.75)
      event.answers.emplace_back(DateNear(world, 2, 2));
    else if (roll < 0.9)
      event.answers.emplace_back(TimeNear(world, 3600, 3600));
    else
      event.answers.emplace_back(NearDate(world, Hostile()));
  }
}

Event EventSource::ControlEvent(MonkeyWorld& world, Action action) {
  Event event;
  // The real action is set only once a target is found, so every early return below hands out a
  // harmless tick in place of an event without a target.
  event.action = Action::Tick;
  const Catalogue* window = PickWindow();
  // Closing the main window ends the program (when it is not logging): now and then only.
  if (action == Action::Close && window == &windows_.front() && !Chance(0.1)) return event;
  if (!window) return event;
  event.window = window->window->Name();
  switch (action) {
    case Action::Entry:
    case Action::Leave: {
      forms::Control* field = PickControl(world, *window, window->fields, FavouriteFields());
      if (!field) return event;
      event.target = field->Name();
      event.action = action;
      if (action == Action::Leave) return event;
      // The cast is unchecked. It holds because the fields list takes in text boxes only, and the
      // favourite fields must name text boxes as well.
      if (static_cast<forms::TextBox*>(field)->takesKeysAtOnce) {
        event.action = Action::Keys;
        event.text = Keys();
        return event;
      }
      event.text = EntryText(world, event.window, *field);
      return event;
    }
    case Action::Select:
    case Action::Scroll: {
      const bool list = action == Action::Select;
      forms::Control* control =
          PickControl(world, *window, list ? window->lists : window->bars, {});
      if (!control) return event;
      event.action = action;
      event.target = control->Name();
      if (list) {
        // Goes one beyond the list at both ends: 3 entries give 5 values, -1 to 3, where 0 to 2
        // are real entries.
        event.number = static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(
                           static_cast<forms::ListBox*>(control)->Count() + 2))) -
                       1;
      } else {
        auto* bar = static_cast<forms::ScrollBar*>(control);
        // A scroll bar may have its Min above its Max, and an unsorted difference would turn into
        // a huge unsigned number. The value then runs two past either end: a bar from 0 to 10 gets
        // -2 to 12.
        const int low = std::min(bar->Min(), bar->Max()), high = std::max(bar->Min(), bar->Max());
        event.number =
            low - 2 + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low) + 5));
      }
      return event;
    }
    case Action::Menu: {
      if (window->menus.empty()) return event;
      event.action = action;
      event.target = Pick(window->menus)->Name();
      Answers(world, event);
      return event;
    }
    case Action::FormClick:
    case Action::Close:
      event.action = action;
      Answers(world, event);
      return event;
    case Action::Fire: {
      if (window->timers.empty()) return event;
      event.action = action;
      event.target = Pick(window->timers)->Name();
      return event;
    }
    default:
      break;
  }
  // Click, DoubleClick and Hover come here, as they can go to a control of any catalogued kind.
  forms::Control* control = PickControl(world, *window, window->all, FavouriteClicks());
  if (!control) return event;
  event.action = action;
  event.target = control->Name();
  if (action == Action::Hover) {
    double left = 0, top = 0, width = control->Geometry().width,
           height = control->Geometry().height;
    // A picture has a coordinate scale of its own, and the event gives the mouse in the control's
    // units, so its scale replaces the plain size.
    if (const auto* picture = dynamic_cast<const forms::Picture*>(control)) {
      left = picture->ScaleLeft();
      top = picture->ScaleTop();
      width = picture->ScaleWidth();
      height = picture->ScaleHeight();
    }
    // Mostly inside, sometimes at or just beyond the edge.
    event.x = left + (Unit() * 1.2 - 0.1) * width;
    // The factor runs from -0.1 to 1.1: with top 0 and height 200, y lies between -20 and 220, and
    // about one in six falls outside.
    event.y = top + (Unit() * 1.2 - 0.1) * height;
    return event;
  }
  Answers(world, event);
  return event;
}

Event EventSource::FaultEvent() {
  Event event;
  event.action = Action::Fault;
  // Writes and opens fail most often on a full or failing disk.
  event.operation = Chance(0.5) ? kOperations[Below(3)] : kOperations[Below(kOperations.size())];
  event.target = kPathEnds[Below(kPathEnds.size())];
  event.number = kErrors[Below(kErrors.size())];
  // One fault in ten has no end of its own and lasts until a Heal event; the others wear off after
  // 1 to 4 failures.
  event.count = Chance(0.1) ? -1 : static_cast<std::int64_t>(1 + Below(4));
  return event;
}

Event EventSource::JumpEvent(MonkeyWorld& world) {
  Event event;
  event.action = Action::Jump;
  const std::int64_t drift =
      NowSeconds(world) - core::TimePoint::FromLocal(kStartTime).WholeSeconds();
  // A minute to a day, now and then up to ten days ahead (a weekend, a holiday); the clock
  // stays within a month or so of where it started, so that a ramp from a point composed
  // long ago to one typed now stays a schedule of days.
  const bool back = drift > 30 * core::kSecondsPerDay    ? true
                    : drift < -10 * core::kSecondsPerDay ? false
                                                         : Chance(0.4);
  // The exponent is drawn evenly, so short jumps are as common as long ones by ratio: 60 * 10^3.16
  // is about a day, 60 * 10^4.16 about ten, and the middle of the usual range is some 38 minutes.
  // The least is 60 seconds, so a jump is never zero.
  const double decades = !back && Chance(0.03) ? 4.16 : 3.16;
  const double seconds = 60 * std::pow(10.0, Unit() * decades);
  event.number = static_cast<std::int64_t>(seconds) * (back ? -1 : 1);
  return event;
}

// Only queues events; Next hands them out one by one. Their order matters, because the fields have
// to be filled before the click that follows them.
void EventSource::PlanRun(MonkeyWorld& world) {
  // A Masterfile from a start a little ahead, one or two ramps, a few logged channels, the
  // logger started and left to run.
  auto entry = [this](const char* name, std::string text) {
    Event event;
    event.action = Action::Entry;
    event.window = "Tavlor1";
    event.target = name;
    event.text = std::move(text);
    plan_.push_back(event);
  };
  auto click = [this](const std::string& name, bool answerYes) {
    Event event;
    event.action =
        name.starts_with("Start") || name.starts_with("Stop") ? Action::Menu : Action::Click;
    event.window = "Tavlor1";
    event.target = name;
    if (answerYes) event.answers.emplace_back("Yes");
    plan_.push_back(event);
  };
  const bool longRun = Chance(0.03);
  const std::int64_t start = NowSeconds(world) + 5 + static_cast<std::int64_t>(Below(120));
  const std::int64_t step = longRun ? 2 : 1 + static_cast<std::int64_t>(Below(20));
  // Date and time go into separate fields, so both must come from the same instant: 60 seconds
  // after 23:59:30 is 00:00:30 on the next day.
  const std::int64_t startDay = FloorDiv(start, core::kSecondsPerDay);
  if (Chance(0.5)) click("Stop_logger", false);
  entry("Text1", core::DateText(startDay));
  entry("Text2", core::TimeOfDayText(start - startDay * core::kSecondsPerDay));
  entry("Text3", Number(-20, 150, 1));
  entry("Text4", std::to_string(step));
  entry("Text64", std::to_string(2 + Below(4)));
  click("Label76", Chance(0.9));
  std::int64_t last = start;
  for (int ramp = Chance(0.3) ? 2 : 1; ramp > 0; --ramp) {
    // Each ramp ends a whole number of steps after the last one, so the times rise strictly. A
    // long run has a step of 2 and at least 1100 steps, 2200 seconds or more for each ramp.
    last += step * static_cast<std::int64_t>(longRun ? 1100 + Below(400) : 3 + Below(200));
    const std::int64_t day = FloorDiv(last, core::kSecondsPerDay);
    entry("Text10", core::DateText(day));
    entry("Text11", core::TimeOfDayText(last - day * core::kSecondsPerDay));
    entry("Text12", Number(-20, 150, 1));
    click("Label62", false);
  }
  // Up to three picks, which may repeat or hit Label76 and Label62 again, so the composed plan can
  // still be disturbed before the start.
  for (std::uint64_t i = Below(4); i > 0; --i) click(Pick(FavouriteClicks()), false);
  click("Start_logger", false);
  // Mostly short runs; a long one now and then fills the lists beyond their limit.
  ticksToRun_ = static_cast<std::int64_t>(longRun ? 2400 + Below(800) : 10 + Below(200));
}

Event EventSource::Next(MonkeyWorld& world) {
  Survey(world);
  if (!plan_.empty()) {
    Event event = std::move(plan_.front());
    plan_.pop_front();
    return event;
  }
  // A run is mostly ticks, with the operator doing other things in between.
  if (ticksToRun_ > 0) {
    // Counts down on each call, also when the event turns out to be something else than a tick.
    --ticksToRun_;
    if (Chance(0.9)) return Event{};
  }
  const std::uint64_t roll = Below(1000);
  struct Share {
    std::uint64_t below;
    Action action;
  };
  // The bounds are cumulative thousandths and must rise, as the first one above the roll wins: 710
  // passes 690 and falls below 720, a DoubleClick. The checks after the loop carry on the same
  // scale from 950.
  static constexpr std::array<Share, 12> kShares = {{
      {300, Action::Tick},
      {550, Action::Entry},
      {690, Action::Click},
      {720, Action::DoubleClick},
      {805, Action::Hover},
      {830, Action::Select},
      {850, Action::Scroll},
      {870, Action::Leave},
      {925, Action::Menu},
      {933, Action::FormClick},
      {945, Action::Close},
      {950, Action::Fire},
  }};
  for (const Share& share : kShares)
    if (roll < share.below)
      return share.action == Action::Tick ? Event{} : ControlEvent(world, share.action);
  if (roll < 958) return JumpEvent(world);
  if (roll < 966) {
    Event event;
    event.action = Action::Counts;
    event.number = static_cast<std::int64_t>(1 + Below(15));
    // Raw counts run from 0 to 16383, the range of 14 bits, on channels 1 to 15.
    event.count = static_cast<std::int64_t>(Below(1 << 14));
    return event;
  }
  if (roll < 974) return FaultEvent();
  if (roll < 980) {
    Event event;
    event.action = Action::Heal;
    return event;
  }
  // No new plan is made while a run still has ticks left, as it would stop or overwrite that run.
  if (roll < 983 && ticksToRun_ == 0) PlanRun(world);
  // The plan is non-empty only if it was just made, so this goes one call deep and returns its
  // first event.
  if (!plan_.empty()) return Next(world);
  return Event{};
}

}  // namespace monkey
