#pragma once
// Random operator events from a seed, fit for what the program shows now: a reachable control
// of a shown window and an action of its kind, texts from a table of hostile entries mixed with
// plausible numbers, dates and times, ticks, clock jumps, file faults. Now and then it follows a
// plan (compose a Masterfile, start the logger, let it run) so that runs really log.

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tests/monkey/MonkeyEvent.h"
#include "tests/monkey/MonkeyWorld.h"

namespace monkey {

struct FieldRange;

class EventSource {
 public:
  explicit EventSource(std::uint64_t seed) : random_(seed) {}

  // The same seed and the same world give the same events.
  Event Next(MonkeyWorld& world);

 private:
  struct Catalogue {
    forms::Form* window = nullptr;
    std::vector<forms::Control*> all;  // every control but timers and image strips
    std::vector<forms::Control*> fields;
    std::vector<forms::Control*> lists;
    std::vector<forms::Control*> bars;
    std::vector<forms::Control*> timers;
    std::vector<const forms::Menu*> menus;
  };

  std::uint64_t Below(std::uint64_t n) { return n ? random_() % n : 0; }
  double Unit() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }
  bool Chance(double p) { return Unit() < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

  // The controls of each window, looked up again for every new program.
  void Survey(MonkeyWorld& world);
  const Catalogue* PickWindow();
  forms::Control* PickControl(MonkeyWorld& world, const Catalogue& window,
                              const std::vector<forms::Control*>& candidates,
                              const std::vector<std::string>& favourites);
  Event ControlEvent(MonkeyWorld& world, Action action);
  Event FaultEvent();
  Event JumpEvent(MonkeyWorld& world);
  void Answers(MonkeyWorld& world, Event& event);
  void PlanRun(MonkeyWorld& world);

  std::string EntryText(MonkeyWorld& world, const std::string& window, const forms::Control& field);
  std::string AnyEntryText(MonkeyWorld& world, const FieldRange* range,
                           const forms::Control& field);
  std::string NearDate(MonkeyWorld& world, std::string text);
  std::string Hostile();
  std::string Keys();
  std::string Number(double low, double high, int decimals);
  std::string DateNear(MonkeyWorld& world, int daysBefore, int daysAfter);
  std::string TimeNear(MonkeyWorld& world, int secondsBefore, int secondsAfter);

  std::mt19937_64 random_;
  std::deque<Event> plan_;
  std::int64_t ticksToRun_ = 0;  // of a run the plan started
  std::int64_t catalogued_ = 0;
  std::vector<Catalogue> windows_;
};

}  // namespace monkey
