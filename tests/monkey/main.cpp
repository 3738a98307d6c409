// The monkey test: seeded random operator events on the whole program, with every invariant
// checked after each event. The events run in a child process, so that a crash, a sanitizer's
// report or a hang is caught like a broken invariant; the parent then shortens the events that
// led to it and prints them with the seed.
//
//   monkey_test [--events N] [--seed S] [--bound-ms MS] [--hang-s S] [--shrink-s S]
//   monkey_test --replay FILE
//
// TAVLOR_MONKEY_EVENTS and TAVLOR_MONKEY_SEED, when set, take the place of --events and
// --seed, so that a long run can be made by hand through ctest.

#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/monkey/EventSource.h"
#include "tests/monkey/MonkeyEvent.h"
#include "tests/monkey/MonkeyWorld.h"
#include "tests/monkey/Shrink.h"

// A sanitizer's report of undefined behaviour shows where it came from.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

namespace {

using namespace monkey;
using SteadyClock = std::chrono::steady_clock;

struct Options {
  std::int64_t events = 20000;
  std::uint64_t seed = 1;
  std::chrono::milliseconds bound{2000};
  std::chrono::seconds hang{60};
  std::chrono::seconds shrinkTime{120};
  std::string replay;
  std::string program;
};

// What the child leaves for the parent: where it is, what broke, the last events it ran.
struct Shared {
  static constexpr int kRing = 256;
  static constexpr std::size_t kLine = 16384;
  std::atomic<std::int64_t> index;
  std::atomic<std::int64_t> eventBegan;  // steady nanoseconds; 0 between events
  char invariant[512];
  char detail[4096];
  struct Slot {
    std::int64_t index;
    std::int64_t clockMicros;  // the clock before the event
    std::uint32_t length;      // 0: the line did not fit
    char line[kLine];
  } ring[kRing];
};
Shared* shared = nullptr;

std::int64_t SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
      .count();
}

void CopyText(char* to, std::size_t size, const std::string& text) {
  const std::size_t n = std::min(size - 1, text.size());
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

void Remember(std::int64_t index, std::int64_t clockMicros, const Event& event) {
  Shared::Slot& slot = shared->ring[index % Shared::kRing];
  const std::string line = EventLine(event);
  slot.index = index;
  slot.clockMicros = clockMicros;
  slot.length = line.size() < Shared::kLine ? static_cast<std::uint32_t>(line.size()) : 0;
  if (slot.length) std::memcpy(slot.line, line.data(), line.size());
}

// Child side: one event with its bookkeeping; false when an invariant broke (then in shared).
bool RunEvent(MonkeyWorld& world, Event& event, std::int64_t index) {
  shared->index = index;
  Remember(index, world.Clock().Micros(), event);
  const std::int64_t clockBefore = world.Clock().Micros();
  const std::size_t answers = event.answers.size();
  shared->eventBegan = SteadyNanoseconds();
  MonkeyWorld::StepResult result = world.Step(event);
  shared->eventBegan = 0;
  if (event.answers.size() != answers) Remember(index, clockBefore, event);
  if (!result.failure) return true;
  CopyText(shared->invariant, sizeof shared->invariant, result.failure->invariant);
  CopyText(shared->detail, sizeof shared->detail, result.failure->detail);
  return false;
}

constexpr int kInvariantBroken = 2;
// A run is shortened from its start only up to here; beyond, from its last events alone.
constexpr std::int64_t kJournalEvents = 200000;

// How a child ended, in words that are equal for equal failures.
struct Outcome {
  bool passed = false;
  std::string kind;
  std::string detail;
};

// Runs `body` in a child process in a fresh log base; a child that outlives `hang` on one
// event is killed.
Outcome InChild(const std::function<int(const std::string& base)>& body, std::chrono::seconds hang,
                bool quiet) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavlor-monkey-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {false, "no temporary directory", std::strerror(errno)};
  shared->index = -1;
  shared->eventBegan = 0;
  shared->invariant[0] = shared->detail[0] = '\0';
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (quiet) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
    }
    const int code = body(pattern);
    std::fflush(stdout);
    std::fflush(stderr);
    // A passing run ends as a process does, so that a leak check runs; a failing one at once.
    if (code == 0) std::exit(0);
    _exit(code);
  }
  Outcome outcome;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    const std::int64_t began = shared->eventBegan;
    if (began != 0 && SteadyNanoseconds() - began > std::chrono::nanoseconds(hang).count()) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      outcome.kind = "a handler hangs";
      outcome.detail = "still running after " + std::to_string(hang.count()) + " s";
      std::filesystem::remove_all(pattern);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::filesystem::remove_all(pattern);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.passed = true;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kInvariantBroken) {
    outcome.kind = shared->invariant;
    outcome.detail = shared->detail;
  } else if (WIFSIGNALED(status)) {
    outcome.kind = "a crash";
    outcome.detail = std::string("signal ") + strsignal(WTERMSIG(status));
  } else {
    outcome.kind = "a crash";
    outcome.detail = "exit code " + std::to_string(WEXITSTATUS(status)) +
                     " (a sanitizer's report above tells where)";
  }
  return outcome;
}

int ReplayBody(const std::vector<Event>& events, const Options& options, const std::string& base) {
  MonkeyWorld world(base, options.bound);
  for (std::size_t i = 0; i < events.size(); ++i) {
    Event event = events[i];
    if (!RunEvent(world, event, static_cast<std::int64_t>(i))) return kInvariantBroken;
  }
  return 0;
}

Outcome Replay(const std::vector<Event>& events, const Options& options, bool quiet) {
  return InChild([&](const std::string& base) { return ReplayBody(events, options, base); },
                 options.hang, quiet);
}

void PrintTally(const Tally& t, std::int64_t events, double seconds, const Options& options) {
  std::printf(
      "monkey: %lld events from seed %llu in %.1f s (%.0f events/s): %lld programs, %lld logger "
      "starts, %lld Masterfile steps, %lld log file lines, %lld file faults, %lld trips, lists up to %d "
      "entries, the slowest event %.0f ms of CPU time, %lld events out of reach\n",
      static_cast<long long>(events), static_cast<unsigned long long>(options.seed), seconds,
      events / std::max(seconds, 1e-9), static_cast<long long>(t.programs),
      static_cast<long long>(t.loggerStarts), static_cast<long long>(t.masterSteps),
      static_cast<long long>(t.fileLines), static_cast<long long>(t.faults),
      static_cast<long long>(t.trips), t.longestList,
      std::chrono::duration<double, std::milli>(t.slowest).count(),
      static_cast<long long>(t.skipped));
}

// The seed's events, each line also written to `journal` so that a failure can be shortened
// from the whole run; the ring holds what a crash keeps from being written.
int SeededBody(const Options& options, const std::string& base, const std::string& journal) {
  const auto began = SteadyClock::now();
  MonkeyWorld world(base, options.bound);
  EventSource source(options.seed);
  std::FILE* lines = std::fopen(journal.c_str(), "w");
  for (std::int64_t i = 0; i < options.events; ++i) {
    Event event = source.Next(world);
    const bool held = RunEvent(world, event, i);
    if (lines && i < kJournalEvents) {
      std::fprintf(lines, "%s\n", EventLine(event).c_str());
      if (!held || i % 64 == 0) std::fflush(lines);
    }
    if (!held) return kInvariantBroken;
    if ((i + 1) % 100000 == 0 && i + 1 < options.events) {
      std::printf("monkey: %lld events\n", static_cast<long long>(i + 1));
      std::fflush(stdout);
    }
  }
  if (lines) std::fclose(lines);
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - began).count();
  PrintTally(world.Counts(), options.events, seconds, options);
  return 0;
}

// The events the ring holds up to `last`, each with the clock before it.
std::vector<std::pair<std::int64_t, Event>> RingEvents(std::int64_t last) {
  std::vector<std::pair<std::int64_t, Event>> events;
  for (std::int64_t index = std::max<std::int64_t>(0, last - Shared::kRing + 1); index <= last;
       ++index) {
    const Shared::Slot& slot = shared->ring[index % Shared::kRing];
    if (slot.index != index || slot.length == 0) continue;
    std::optional<Event> event = ReadEventLine(std::string(slot.line, slot.length));
    if (event) events.emplace_back(slot.clockMicros, *event);
  }
  return events;
}

// The whole run up to event `last`: the journal's lines, then the ring's; nothing when a part
// is missing.
std::optional<std::vector<Event>> WholeRun(const std::string& journal, std::int64_t last) {
  if (last >= kJournalEvents) return std::nullopt;
  std::vector<Event> events;
  std::ifstream in(journal, std::ios::binary);
  std::string line;
  while (static_cast<std::int64_t>(events.size()) <= last && std::getline(in, line) && !in.eof()) {
    std::optional<Event> event = ReadEventLine(line);
    if (!event) break;
    events.push_back(*event);
  }
  for (std::int64_t index = static_cast<std::int64_t>(events.size()); index <= last; ++index) {
    const Shared::Slot& slot = shared->ring[index % Shared::kRing];
    if (slot.index != index || slot.length == 0) return std::nullopt;
    std::optional<Event> event = ReadEventLine(std::string(slot.line, slot.length));
    if (!event) return std::nullopt;
    events.push_back(*event);
  }
  return events;
}

// A short list of events that shows the same failure from a fresh start, or nothing.
std::optional<std::vector<Event>> Shorten(const std::vector<std::pair<std::int64_t, Event>>& tail,
                                          const std::optional<std::vector<Event>>& whole,
                                          const Outcome& failure, const Options& options) {
  const auto deadline = SteadyClock::now() + options.shrinkTime;
  auto same = [&](const std::vector<Event>& events) {
    Outcome outcome = Replay(events, options, true);
    return !outcome.passed && outcome.kind == failure.kind;
  };
  // The shortest end of the run that fails on its own, from the clock it had then.
  for (std::size_t length : {std::size_t{1}, std::size_t{8}, std::size_t{64}, tail.size()}) {
    if (length > tail.size() || SteadyClock::now() >= deadline) break;
    std::vector<Event> events;
    Event clock;
    clock.action = Action::SetClock;
    clock.number = tail[tail.size() - length].first;
    events.push_back(clock);
    for (std::size_t i = tail.size() - length; i < tail.size(); ++i)
      events.push_back(tail[i].second);
    if (same(events)) return Shrink(events, same, deadline);
  }
  // What led to it lies further back: shorten the run from its start.
  if (whole && SteadyClock::now() < deadline && same(*whole)) return Shrink(*whole, same, deadline);
  return std::nullopt;
}

void Report(const Outcome& failure, std::int64_t index, const Options& options,
            const std::vector<std::pair<std::int64_t, Event>>& tail,
            const std::optional<std::vector<Event>>& whole) {
  std::printf("monkey: seed %llu, event %lld: %s: %s\n",
              static_cast<unsigned long long>(options.seed), static_cast<long long>(index),
              failure.kind.c_str(), failure.detail.c_str());
  std::printf("monkey: the run again: %s --seed %llu --events %lld\n", options.program.c_str(),
              static_cast<unsigned long long>(options.seed), static_cast<long long>(index + 1));
  std::fflush(stdout);
  std::optional<std::vector<Event>> events = Shorten(tail, whole, failure, options);
  const bool shortened = events.has_value();
  if (!shortened) {
    // None of the run's end fails on its own: the whole run is the reproduction.
    events.emplace();
    const std::size_t shown = std::min<std::size_t>(tail.size(), 40);
    for (std::size_t i = tail.size() - shown; i < tail.size(); ++i)
      events->push_back(tail[i].second);
  }
  const std::string file =
      std::filesystem::absolute("monkey-seed-" + std::to_string(options.seed) + ".events");
  std::ofstream out(file, std::ios::binary);
  for (const Event& event : *events) out << EventLine(event) << "\n";
  if (shortened)
    std::printf("monkey: %zu events reproduce it from a fresh start (%s --replay %s):\n",
                events->size(), options.program.c_str(), file.c_str());
  else
    std::printf("monkey: no shorter list reproduces it; its last %zu events were (also in %s):\n",
                events->size(), file.c_str());
  for (const Event& event : *events) std::printf("  %s\n", EventLine(event).c_str());
  std::fflush(stdout);
  if (shortened && failure.kind == "a crash") {
    std::printf("monkey: the shortened events once more, with the report:\n");
    std::fflush(stdout);
    Replay(*events, options, false);
  }
}

bool Whole(const char* text, std::int64_t& value) {
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(text, &end, 10);
  if (errno || end == text || *end) return false;
  value = number;
  return true;
}

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  options.program = argv[0];
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    std::int64_t number = 0;
    if (name == "--replay") {
      options.replay = value;
      continue;
    }
    if (!Whole(value, number) || number < 0) return std::nullopt;
    if (name == "--events")
      options.events = number;
    else if (name == "--seed")
      options.seed = static_cast<std::uint64_t>(number);
    else if (name == "--bound-ms")
      options.bound = std::chrono::milliseconds(number);
    else if (name == "--hang-s")
      options.hang = std::chrono::seconds(number);
    else if (name == "--shrink-s")
      options.shrinkTime = std::chrono::seconds(number);
    else
      return std::nullopt;
  }
  std::int64_t number = 0;
  if (const char* events = std::getenv("TAVLOR_MONKEY_EVENTS"); events && *events) {
    if (!Whole(events, number) || number < 0) return std::nullopt;
    options.events = number;
  }
  if (const char* seed = std::getenv("TAVLOR_MONKEY_SEED"); seed && *seed) {
    if (!Whole(seed, number) || number < 0) return std::nullopt;
    options.seed = static_cast<std::uint64_t>(number);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [--events N] [--seed S] [--bound-ms MS] [--hang-s S] [--shrink-s S]\n"
                 "       %s --replay FILE\n",
                 argv[0], argv[0]);
    return 64;
  }
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  shared = new (memory) Shared();

  if (!options->replay.empty()) {
    std::ifstream in(options->replay, std::ios::binary);
    std::vector<Event> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (line.empty() || line[0] == '#') continue;
      std::optional<Event> event = ReadEventLine(line);
      if (!event) {
        std::fprintf(stderr, "%s:%d: no event: %s\n", options->replay.c_str(), number,
                     line.c_str());
        return 64;
      }
      events.push_back(*event);
    }
    if (!in.eof()) {
      std::fprintf(stderr, "%s: cannot be read\n", options->replay.c_str());
      return 64;
    }
    Outcome outcome = Replay(events, *options, false);
    if (outcome.passed) {
      std::printf("monkey: %zu events replayed, every invariant holds\n", events.size());
      return 0;
    }
    std::printf("monkey: event %lld of %s: %s: %s\n", static_cast<long long>(shared->index.load()),
                options->replay.c_str(), outcome.kind.c_str(), outcome.detail.c_str());
    return 1;
  }

  std::printf("monkey: %lld events from seed %llu\n", static_cast<long long>(options->events),
              static_cast<unsigned long long>(options->seed));
  std::string journal =
      (std::filesystem::temp_directory_path() / "tavlor-monkey-events-XXXXXX").string();
  const int descriptor = mkstemp(journal.data());
  if (descriptor < 0) {
    std::perror("mkstemp");
    return 1;
  }
  close(descriptor);
  Outcome outcome =
      InChild([&](const std::string& base) { return SeededBody(*options, base, journal); },
              options->hang, false);
  const std::int64_t index = shared->index;
  std::optional<std::vector<Event>> whole;
  if (!outcome.passed) whole = WholeRun(journal, index);
  std::filesystem::remove(journal);
  if (outcome.passed) return 0;
  Report(outcome, index, *options, RingEvents(index), whole);
  return 1;
}
