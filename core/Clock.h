#pragma once
// The PC's clock as the program sees it: local date and time in whole seconds, and the two
// settings the operator may make (either of which the system may refuse). Points in time are
// exact: whole seconds counted from 1/1/1970 local time.

#include <cstdint>
#include <ctime>
#include <string>

namespace core {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// The C library's broken-down form of a local time; `summerTime` as tm_isdst (-1: let mktime
// decide).
std::tm BrokenDown(const LocalDateTime& time, int summerTime);

// Whole days since 1/1/1970 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int year, int month, int day);
LocalDateTime CivilFromSeconds(std::int64_t seconds);
std::int64_t SecondsFromCivil(const LocalDateTime& time);
bool IsValidDate(int year, int month, int day);

// An exact point in local time: whole microseconds since 1/1/1970 00:00:00 local time, so
// that due times compare exactly and never drift as accumulated day fractions would.
struct TimePoint {
  static constexpr std::int64_t kMicrosPerSecond = 1000000;
  std::int64_t micros = 0;

  static TimePoint FromLocal(const LocalDateTime& time) {
    return {SecondsFromCivil(time) * kMicrosPerSecond};
  }
  static TimePoint FromSeconds(std::int64_t seconds) { return {seconds * kMicrosPerSecond}; }
  // Rounded down to the whole second.
  std::int64_t WholeSeconds() const;
  LocalDateTime Local() const { return CivilFromSeconds(WholeSeconds()); }
  TimePoint PlusMicros(std::int64_t delta) const { return {micros + delta}; }
  auto operator<=>(const TimePoint&) const = default;
};

// "M/D/YYYY H:MM:SS AM" (US order, 12-hour clock).
std::string UsDateTimeText(const LocalDateTime& time);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
  // False when the system refuses or the value is not a real date or time.
  virtual bool SetDate(int year, int month, int day) = 0;
  virtual bool SetTime(int hour, int minute, int second) = 0;
};

// A clock that moves only when told: tests and scenarios. It keeps microseconds so that ticks
// of 0.2 s add up exactly; Now() shows the whole seconds.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(const LocalDateTime& start);
  LocalDateTime Now() const override;
  bool SetDate(int year, int month, int day) override;
  bool SetTime(int hour, int minute, int second) override;

  void Set(const LocalDateTime& time);
  void Advance(std::int64_t microseconds) { micros_ += microseconds; }
  std::int64_t Micros() const { return micros_; }

 private:
  std::int64_t micros_;
};

}  // namespace core
