#pragma once
// What a channel shows and logs as its value: nothing yet, a text (the value cut to Digits
// characters), or the number 0 that stands for an input at or below its reduced range. The
// number 0 is no text: the unit label shows it as "0" and the log files write it in the number
// form " 0 ".

#include <cstdint>
#include <string>
#include <string_view>

namespace channels {

class UnitText {
 public:
  UnitText() = default;  // nothing computed yet
  static UnitText Text(std::string text) { return UnitText(Kind::Text, std::move(text)); }
  static UnitText ZeroNumber() { return UnitText(Kind::Zero, "0"); }
  // Becomes Text(text), written into the room a text held before left.
  void SetText(std::string_view text);

  bool IsEmpty() const { return kind_ == Kind::Nothing; }
  bool IsZeroNumber() const { return kind_ == Kind::Zero; }

  // As the unit label shows it.
  const std::string& Display() const { return shown_; }
  // As a log file writes it: the text, or " 0 " for the number 0.
  std::string LogForm() const;
  // Its numeric value: the number the text starts with, 0 for the number 0 or nothing.
  double Number() const;

  bool operator==(const UnitText&) const = default;

 private:
  enum class Kind : std::uint8_t { Nothing, Text, Zero };
  UnitText(Kind kind, std::string shown) : kind_(kind), shown_(std::move(shown)) {}
  Kind kind_ = Kind::Nothing;
  std::string shown_;  // "" for nothing, "0" for the number 0
};

}  // namespace channels
