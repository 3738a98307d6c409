/*
 * Drives one whole program through operator events and, after each event carried out, holds its
 * state against a set of rules. Step is the way in: it lends the event's answers to the dialogs,
 * lets Carry act on the forms, measures the CPU time and then runs the checks in a fixed order,
 * where the first failure ends the step. Some checks compare with what earlier events left, so the
 * step number, the logger flag, the output hold and the log files seen live on between steps.
 * StartProgram sets the first three anew, while the clock, the card, the file system and the seen
 * files outlive a program. CheckEnd comes last because it may replace the program the other checks
 * look at.
 */
#include "tests/monkey/MonkeyWorld.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <set>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"

namespace monkey {

namespace {

using Operation = testsupport::FaultyFileSystem::Operation;

// Ties the text an event carries to the enumerator that Carry passes on to the file system.
struct OperationName {
  const char* name;
  Operation operation;
};

// The size is written out, so an entry taken away without lowering it would leave an element with
// a null name for Carry to compare with.
constexpr std::array<OperationName, 10> kOperations = {{
    {"CreateDirectory", Operation::CreateDirectory},
    {"OpenAppend", Operation::OpenAppend},
    {"Write", Operation::Write},
    {"Sync", Operation::Sync},
    {"Identity", Operation::Identity},
    {"OpenRead", Operation::OpenRead},
    {"Read", Operation::Read},
    {"List", Operation::List},
    {"Remove", Operation::Remove},
    {"Move", Operation::Move},
}};

// The files are checked for what they hold; waiting for the disk on every line would make the
// run measure the disk instead.
logging::SystemCalls WithoutSync() {
  logging::SystemCalls calls = logging::RealSystemCalls();
  // 0 is what a successful fdatasync returns, so the caller carries on as if the data had reached
  // the disk.
  calls.fdatasync = [](int) { return 0; };
  return calls;
}

// The largest voltage of a converter: 10 V less one count.
double MaxIoVolts(const acquisition::CardModel& card) {
  // One count is 10 / 2^resolution: with 12 bits that is 10 / 4096 = 0.00244140625 V, which gives
  // 9.99755859375 V. This value also stands in below when the card's voltage text cannot be read
  // as a number.
  const double exact = 10.0 - std::ldexp(10.0, -card.profile.resolution);
  // The program may also clamp to the voltage text it shows; allow the larger of the two.
  return std::max(exact, core::ReadNumber(card.profile.maxIoVoltage).value_or(exact));
}

// Keeps a failure's text on one line of plain ASCII. A backslash in the input is passed on as it
// is, so the result is for reading and cannot be turned back into the bytes without doubt.
std::string Printable(std::string_view bytes) {
  std::string text;
  // Unsigned, so that a byte from 0x80 up stays positive and prints as two hex digits instead of a
  // sign-extended eight.
  for (unsigned char c : bytes) {
    if (c == '\r')
      text += "\\r";
    else if (c == '\n')
      text += "\\n";
    else if (c < 0x20 || c >= 0x7f) {
      // Room for the backslash, the x, two digits and the terminating NUL.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      text += escape;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

// The cut to 80 bytes comes before the escaping, so the quoted text can still grow past 80
// characters.
std::string Quote(const std::string& text) {
  return "'" + Printable(text.size() > 80 ? text.substr(0, 80) + "..." : text) + "'";
}

// One integer makes two times comparable with ==. The seconds are widened before the
// multiplication, so the product is 64 bits wide: 2 s and 5 ns give 2000000005.
std::int64_t Nanoseconds(const struct timespec& time) {
  return std::int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

}  // namespace

// The initialisers lean on the order of the member declarations: logDirectory_ reads base_, since
// `base` has been moved from by then, and files_ wraps systemFiles_. The card's time source holds
// `this`, which stays valid because the class can be neither copied nor moved.
MonkeyWorld::MonkeyWorld(std::string base, std::chrono::milliseconds bound,
                         core::LocalDateTime start)
    : base_(std::move(base)),
      logDirectory_(base_ + "/tavlor1/logg"),
      bound_(bound),
      clock_(start),
      card_("S14", [this] { return clock_.Micros(); }),
      systemFiles_(WithoutSync()) {
  card_.AttachVessel();
  StartProgram();
}

// Used for the first program and for each replacement. Faults set in files_ are not healed here,
// so a new program can start with them still in force.
void MonkeyWorld::StartProgram() {
  // The old program is destroyed before the new one is built, so two never share the card and the
  // files.
  program_.reset();
  program_ = std::make_unique<windows::Program>(clock_, card_, dialogs_, base_, files_);
  // With no list, a prompt during Start gets no text and a question gets a no.
  dialogs_.Answer(nullptr);
  program_->Start();
  // Taken after Start, so that a step number the program begins with is the baseline and does not
  // count as steps made.
  stepNumber_ = program_->Logs().state.stepNumber;
  loggerRunning_ = program_->Global().loggerRunning;
  outputHeldOff_ = false;
}

bool MonkeyWorld::Reachable(const forms::Form& window, const forms::Control& control) const {
  if (!window.Visible()) return false;
  const forms::Control* part = &control;
  // A control lies on its parent: a hidden or disabled parent takes it along.
  for (int depth = 0; part && depth < 8; ++depth) {
    // Checked at each level on the way up, so one hidden or disabled ancestor is enough to refuse
    // the control.
    if (!part->Visible() || !part->Enabled()) return false;
    // An empty parent name means the control lies directly on the window.
    if (part->Parent().empty()) return true;
    part = window.Find(part->Parent());
  }
  // Null here means a parent name that the window does not know, and the control counts as
  // reachable. If eight levels did not reach the window, it does not; the limit also ends a circle
  // of parents.
  return part == nullptr;
}

// Performs the event as an operator or the passing of time would. The cases test their target
// before they change anything, so false means that nothing was done and Step can count the event
// as skipped.
bool MonkeyWorld::Carry(Event& event) {
  windows::Program& program = *program_;
  forms::Form* window = event.window.empty() ? nullptr : program.FindWindow(event.window);
  forms::Control* control = window ? window->Find(event.target) : nullptr;
  // A control is found only through a window, so a non-null control makes it valid to dereference
  // the window.
  auto reach = [&] { return control && Reachable(*window, *control); };
  auto textBox = [&] { return dynamic_cast<forms::TextBox*>(control); };
  // An interval is in milliseconds and the clock in microseconds: 500 becomes 500000. The clock
  // moves before the timer fires, so the handler sees the time at which it would have run.
  auto advance = [this](const forms::Timer& timer) {
    clock_.Advance(std::int64_t{timer.Interval()} * 1000);
  };

  switch (event.action) {
    case Action::Entry:
      if (!reach() || !textBox()) return false;
      // Must be compared before SetText replaces the old text; SettleFailure reads the result to
      // decide whether the change rule is due again.
      entryChangedText_ = control->Text() != event.text;
      control->SetText(event.text);
      control->Leave();
      return true;
    case Action::Keys: {
      if (!reach() || !textBox()) return false;
      for (char key : event.text) {
        // Read anew for each key, because a change rule may have rewritten the text after the last
        // one. Without such a rule, the keys 1, backspace, 2 in an empty field set "1", "" and
        // "2".
        std::string text = control->Text();
        if (key == '\b') {
          if (!text.empty()) text.pop_back();
        } else {
          text += key;
        }
        control->SetText(text);
      }
      // The field is not left here, so its leave rule waits for a separate Leave event.
      return true;
    }
    case Action::Leave:
      if (!reach()) return false;
      control->Leave();
      return true;
    case Action::Click:
      if (!reach()) return false;
      control->Click();
      return true;
    case Action::DoubleClick:
      if (!reach()) return false;
      control->DoubleClick();
      return true;
    case Action::Hover:
      if (!reach()) return false;
      control->MouseMove(event.x, event.y);
      return true;
    case Action::Select: {
      auto* list = dynamic_cast<forms::ListBox*>(control);
      if (!reach() || !list) return false;
      // The index is set first, so that the click handler finds the new selection.
      list->SetListIndex(static_cast<int>(event.number));
      list->Click();
      return true;
    }
    case Action::Scroll: {
      auto* bar = dynamic_cast<forms::ScrollBar*>(control);
      if (!reach() || !bar) return false;
      bar->SetValue(static_cast<int>(event.number));
      return true;
    }
    case Action::Menu: {
      // A menu is looked up apart from the controls and needs only a visible window; Reachable is
      // not asked.
      forms::Menu* menu = window && window->Visible() ? window->FindMenu(event.target) : nullptr;
      if (!menu) return false;
      menu->Click();
      return true;
    }
    case Action::FormClick:
      if (!window || !window->Visible()) return false;
      window->Click();
      return true;
    case Action::Close:
      if (!window || !window->Visible()) return false;
      program.CloseWindow(*window);
      return true;
    case Action::Tick:
      advance(program.MainForm().Timer1);
      program.MainForm().Timer1.Fire();
      return true;
    case Action::Fire: {
      // A timer needs no operator, so it fires even when its window is hidden.
      auto* timer = dynamic_cast<forms::Timer*>(control);
      if (!timer) return false;
      advance(*timer);
      timer->Fire();
      return true;
    }
    case Action::Jump:
      clock_.Advance(event.number * core::TimePoint::kMicrosPerSecond);
      return true;
    case Action::SetClock:
      // Turns an absolute time into a step: from 5000000 to 7000000 the clock advances by 2000000.
      // Shorten puts such an event first, so that the tail of a run starts at the clock it had
      // then.
      clock_.Advance(event.number - clock_.Micros());
      return true;
    case Action::Counts:
      if (event.number < 0 || event.number > core::kLastChannel) return false;
      card_.SetFixedCount(static_cast<int>(event.number), static_cast<int>(event.count));
      return true;
    case Action::Fault:
      for (const OperationName& entry : kOperations) {
        // An operation name that is not in the table falls through to false, and the event counts
        // as skipped.
        if (event.operation != entry.name) continue;
        files_.Fail(entry.operation, event.target, static_cast<int>(event.number),
                    static_cast<int>(event.count));
        ++tally_.faults;
        return true;
      }
      return false;
    case Action::Heal:
      files_.Heal();
      return true;
  }
  return false;
}

// Two readings can be compared only when the same thread took them. Time spent sleeping or blocked
// does not count, so a handler that waits is left to the hang limit in main.cpp, which uses the
// steady clock.
std::chrono::nanoseconds ThreadCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Tallies are updated before the failure tests, so an event that breaks a rule still counts as
// carried out.
MonkeyWorld::StepResult MonkeyWorld::Step(Event& event) {
  StepResult result;
  dialogs_.Answer(&event.answers);
  // CPU time, not the wall clock: a loaded machine must not fail a seed whose handlers are fast.
  const std::chrono::nanoseconds began = ThreadCpuTime();
  try {
    result.reached = Carry(event);
  } catch (const std::exception& error) {
    // An exception can come only from an event that got as far as running, so it must not be
    // counted as skipped.
    result.reached = true;
    result.failure = Failure{"no exception leaves a handler", error.what()};
  } catch (...) {
    result.reached = true;
    result.failure = Failure{"no exception leaves a handler", "not a std::exception"};
  }
  const std::chrono::nanoseconds took = ThreadCpuTime() - began;
  // Used must be read before Answer sets it back to 0. An event with three answers of which one
  // was used keeps that one.
  if (dialogs_.Used() < event.answers.size()) event.answers.resize(dialogs_.Used());
  // Drops the pointer into the caller's event, and leaves the rules that SettleFailure runs again
  // without answers.
  dialogs_.Answer(nullptr);
  if (!result.reached) {
    ++tally_.skipped;
    return result;
  }
  ++tally_.events;
  tally_.slowest = std::max(tally_.slowest, took);
  if (result.failure) return result;
  if (took > bound_) {
    result.failure = Failure{
        "no handler runs longer than the bound",
        "it took " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) +
            " ms of CPU time (bound " + std::to_string(bound_.count()) + " ms)"};
    return result;
  }
  // Guarded once more, because SettleFailure runs handlers and CheckEnd may start a program.
  try {
    // Comes before SettleFailure, so that it sees the voltages the event itself left and not those
    // after the rules ran again.
    if ((result.failure = CheckOutputs())) return result;
    if ((result.failure = SettleFailure(event))) return result;
    if ((result.failure = CheckChangeNesting())) return result;
    // Each 4096th event carried out has the log files read from their first byte, which catches a
    // change in a part that was passed earlier.
    if ((result.failure = CheckLogFiles(tally_.events % 4096 == 0))) return result;
    if ((result.failure = CheckLists())) return result;
    if ((result.failure = CheckStepNumber(event))) return result;
    if ((result.failure = CheckAlarmHold(event))) return result;
    if ((result.failure = CheckEnd())) return result;
  } catch (const std::exception& error) {
    result.failure = Failure{"no exception leaves a handler", error.what()};
  }
  return result;
}

// Runs the rules a second time for real, so their side effects stay. A rule that makes "5" into
// "5.0" and leaves "5.0" alone passes; one that goes on to "5.00" fails.
std::optional<Failure> MonkeyWorld::SettleFailure(const Event& event) {
  if (event.action != Action::Entry && event.action != Action::Keys) return std::nullopt;
  forms::Form* window = program_->FindWindow(event.window);
  forms::Control* field = window ? window->Find(event.target) : nullptr;
  if (!field || program_->Ended()) return std::nullopt;
  // A settled field keeps its text when the rules the entry ran run once more on that text.
  // An entry of the text the field shows already runs no change rule, so none runs again.
  const std::string settled = field->Text();
  if (field->onChange && (event.action == Action::Keys || entryChangedText_)) field->onChange();
  // Only an Entry left the field, so typed keys do not bring the leave rule into it.
  if (event.action == Action::Entry && field->onLeave) field->onLeave();
  if (field->Text() == settled) return std::nullopt;
  return Failure{"every field settles", event.window + "." + event.target + " showed " +
                                            Quote(settled) + " and became " + Quote(field->Text()) +
                                            " when its rules ran on it again"};
}

std::optional<Failure> MonkeyWorld::CheckChangeNesting() {
  std::optional<Failure> failure;
  for (forms::Form* window : program_->Windows()) {
    for (const auto& control : window->Controls()) {
      // The first failure is kept, but the loop goes on, so that the depth is reset on the
      // remaining controls too and is not blamed on the next event.
      if (!failure && control->DeepestChangeNesting() >= forms::Control::kMaxChangeNesting)
        failure = Failure{"every field settles",
                          window->Name() + "." + control->Name() +
                              " kept rewriting its own text until its change events were cut off"};
      control->ResetChangeNesting();
    }
  }
  return failure;
}

std::optional<Failure> MonkeyWorld::CheckOutputs() const {
  const acquisition::DaOutput& output = program_->Output();
  // The limit follows the card type selected in the program, which can differ from the simulated
  // card's.
  const double max = MaxIoVolts(program_->Card());
  for (int channel = 0; channel < 2; ++channel) {
    const double volts = output.daVolts[channel];
    if (std::isfinite(volts) && volts >= 0 && volts <= max) continue;
    // 17 significant digits tell any two doubles apart, so a value just above the limit does not
    // print as the limit.
    char detail[160];
    std::snprintf(detail, sizeof detail, "DaVolts(%d) is %.17g, outside 0 .. %.17g (card %s)",
                  channel, volts, max, program_->Card().cardType.c_str());
    return Failure{"the DA volts stay finite within 0 .. the card's maximum", detail};
  }
  const double written = card_.DaVolts();
  // The card is held to its own bound, whatever type the program has selected: 10 V itself is
  // already too much, since full scale is one count less.
  if (!std::isfinite(written) || written < 0 || written >= 10) {
    char detail[120];
    std::snprintf(detail, sizeof detail, "the card puts out %.17g V", written);
    return Failure{"the DA volts stay finite within 0 .. the card's maximum", detail};
  }
  return std::nullopt;
}

// Reads only what is new since the last check, unless `full` is set. A file is known by its name
// and inode, so one replaced under the same name is read from the start.
std::optional<Failure> MonkeyWorld::CheckLogFiles(bool full) {
  DIR* directory = opendir(logDirectory_.c_str());
  if (!directory) {
    // Without a directory there is nothing to check, and the remembered sizes would not fit files
    // created later.
    seen_.clear();
    return std::nullopt;
  }
  std::optional<Failure> failure;
  std::set<std::string> present;
  while (dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // Links are not followed, so only regular files in the directory itself are checked.
    if (fstatat(dirfd(directory), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    present.insert(name);
    const SeenFile now{st.st_ino, st.st_size, Nanoseconds(st.st_mtim)};
    auto seen = seen_.find(name);
    // Stays 0 for a new, replaced or shrunken file. One that grew from 100 to 140 bytes is read
    // from byte 100.
    off_t from = 0;
    if (seen != seen_.end() && !full && seen->second.inode == now.inode) {
      if (seen->second.size == now.size && seen->second.modified == now.modified) continue;
      // Log files only grow between events; what was seen whole is not read again.
      if (now.size >= seen->second.size) from = seen->second.size;
    }
    if ((failure = CheckFile(dirfd(directory), name, st, from))) {
      // Forgotten, so that a later check would read the file whole again.
      seen_.erase(name);
      break;
    }
    seen_[name] = now;
  }
  closedir(directory);
  // Drops files that are gone. After a failure nothing is dropped, because the listing stopped
  // early and `present` lacks the names not yet reached.
  for (auto it = seen_.begin(); it != seen_.end();)
    it = present.count(it->first) || failure ? std::next(it) : seen_.erase(it);
  return failure;
}

// Walks the bytes with a three-state machine that is carried across buffer borders, so a CR at the
// end of one read still pairs with an LF in the next. "a\r\n" goes through InLine and AfterCr back
// to LineStart and counts one line.
std::optional<Failure> MonkeyWorld::CheckFile(int directory, const std::string& name,
                                              const struct stat& st, off_t from) {
  const int descriptor = openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;  // gone since it was listed
  // Starting at LineStart is right for `from` above 0 too, since the part before it was passed
  // only because it ended in CR LF.
  enum class State { LineStart, InLine, AfterCr } state = State::LineStart;
  std::string window;  // the bytes before the fault, to show it
  std::optional<std::string> fault;
  off_t at = from;
  std::int64_t lines = 0;
  std::array<char, 65536> buffer;
  while (!fault && at < st.st_size) {
    const ssize_t count = pread(descriptor, buffer.data(), buffer.size(), at);
    if (count <= 0) break;
    // `at` moves on past the faulty byte before the loop ends, which is why the report names at -
    // 1.
    for (ssize_t i = 0; i < count && !fault; ++i, ++at) {
      const char c = buffer[i];
      window += c;
      if (window.size() > 60) window.erase(0, window.size() - 60);
      if (c == '\0')
        fault = "a NUL byte";
      else if (c == '\n' && state != State::AfterCr)
        fault = "a line feed without a carriage return before it";
      else if (c != '\n' && state == State::AfterCr)
        fault = "a carriage return without a line feed after it";
      else if (c == '\n')
        ++lines;
      // A second CR in a row never gets to matter here: the test above has already marked it as a
      // fault.
      state = c == '\r' ? State::AfterCr : c == '\n' ? State::LineStart : State::InLine;
    }
  }
  close(descriptor);
  // Catches a file that stops inside a line or between CR and LF. A file with no bytes to read is
  // still at LineStart and passes.
  if (!fault && state != State::LineStart) fault = "a last line without CR LF";
  if (!fault) {
    tally_.fileLines += lines;
    return std::nullopt;
  }
  return Failure{"every log file holds whole CR LF lines only",
                 name + " (" + std::to_string(st.st_size) + " bytes) has " + *fault + " at byte " +
                     std::to_string(at - 1) + ", after '" + Printable(window) + "'"};
}

std::optional<Failure> MonkeyWorld::CheckLists() {
  windows::Tavlor1& main = program_->MainForm();
  for (forms::ListBox* list : {&main.List1, &main.List2, &main.List3, &main.List4}) {
    // Noted before the limit is tested, so the tally also shows a length that breaks the rule.
    tally_.longestList = std::max(tally_.longestList, list->Count());
    if (list->Count() <= 1001) continue;
    return Failure{"a value list holds at most 1001 entries",
                   list->Name() + " holds " + std::to_string(list->Count())};
  }
  return std::nullopt;
}

std::optional<Failure> MonkeyWorld::CheckStepNumber(const Event& event) {
  const std::int64_t now = program_->Logs().state.stepNumber;
  // The new number becomes the baseline even when this check fails.
  const std::int64_t before = std::exchange(stepNumber_, now);
  const bool running = program_->Global().loggerRunning;
  // Counts the change from stopped to running as seen between two events; a stop and a start
  // within one event leave no trace.
  if (running && !loggerRunning_) ++tally_.loggerStarts;
  loggerRunning_ = running;
  if (now >= before) {
    tally_.masterSteps += now - before;
    return std::nullopt;
  }
  // "Activate Initial " starts a schedule anew, from its first entry.
  const bool newSchedule =
      event.action == Action::Click && event.window == "Tavlor1" && event.target == "Label76";
  // Only a return to exactly 1 is accepted; the same click that lands on another lower number is a
  // failure.
  if (newSchedule && now == 1) return std::nullopt;
  return Failure{"StepNumber never decreases within a schedule",
                 "StepNumber went from " + std::to_string(before) + " to " + std::to_string(now)};
}

// Follows a trip across events. The hold begins with a standing alarm that has outputOff set and
// outlasts it: once the alarm is gone with the link off, the output must still be 0 V until the
// link is on or Text7 gets an entry.
std::optional<Failure> MonkeyWorld::CheckAlarmHold(const Event& event) {
  const std::optional<channels::Alarm>& alarm = program_->Stage().StandingAlarm();
  if (alarm && alarm->outputOff) {
    // Counted only as the hold begins, so an alarm that stands for many events is one trip.
    if (!outputHeldOff_) ++tally_.trips;
    outputHeldOff_ = true;
  } else if (outputHeldOff_) {
    // A sensor alarm with the link off leaves the operator's output: an entry then counts.
    const bool manualEntry = event.window == "Tavlor1" && event.target == "Text7" &&
                             (event.action == Action::Entry || event.action == Action::Keys);
    if (program_->Control().linkOn == 1 || manualEntry) outputHeldOff_ = false;
  }
  if (!outputHeldOff_) return std::nullopt;
  const double volts = program_->Output().daVolts[0];
  const bool reachesCard = program_->Card().cardType == card_.Type();
  // Only channel 0 is held to 0 V here, and the card's own voltage counts only when the selected
  // type matches it.
  if (volts == 0 && (!reachesCard || card_.DaVolts() == 0)) return std::nullopt;
  char detail[160];
  std::snprintf(detail, sizeof detail, "DaVolts(0) is %.17g and the card puts out %.17g V",
                volts, card_.DaVolts());
  return Failure{"after a trip the output stays at 0 V until an acknowledgement and a new link",
                 detail};
}

// Checks a program that has ended and puts a new one in its place, in the same log base.
std::optional<Failure> MonkeyWorld::CheckEnd() {
  if (!program_->Ended()) return std::nullopt;
  const acquisition::DaOutput& output = program_->Output();
  // With another card type selected the program cannot reach this card.
  const bool reachesCard = program_->Card().cardType == card_.Type();
  if (output.daVolts[0] != 0 || output.daVolts[1] != 0 || (reachesCard && card_.DaVolts() != 0)) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "DaVolts %.17g and %.17g, the card puts out %.17g V",
                  output.daVolts[0], output.daVolts[1], card_.DaVolts());
    return Failure{"the program ends with both outputs at 0 V", detail};
  }
  // ProgramNumber returns this count, so a change tells callers that pointers into the old program
  // are no longer valid.
  ++tally_.programs;
  StartProgram();
  return std::nullopt;
}

}  // namespace monkey
