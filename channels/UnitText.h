#pragma once
// What a channel shows and logs as its value: nothing yet, a text (the value cut to Digits
// characters), or the number 0 that stands for an input at or below its reduced range. The
// number 0 is no text: the unit label shows it as "0" and the log files write it in the number
// form " 0 ".

#include <string>
#include <string_view>
#include <variant>

namespace channels {

class UnitText {
 public:
  UnitText() = default;  // nothing computed yet
  static UnitText Text(std::string text) { return UnitText(std::move(text)); }
  static UnitText ZeroNumber() { return UnitText(Zero{}); }
  // Becomes Text(text), written into the room a text held before left.
  void SetText(std::string_view text);

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsZeroNumber() const { return std::holds_alternative<Zero>(value_); }

  // As the unit label shows it.
  const std::string& Display() const;
  // As a log file writes it: the text, or " 0 " for the number 0.
  std::string LogForm() const;
  // Its numeric value: the number the text starts with, 0 for the number 0 or nothing.
  double Number() const;

  bool operator==(const UnitText&) const = default;

 private:
  struct Zero {
    bool operator==(const Zero&) const = default;
  };
  explicit UnitText(std::string text) : value_(std::move(text)) {}
  explicit UnitText(Zero zero) : value_(zero) {}
  std::variant<std::monostate, std::string, Zero> value_;
};

}  // namespace channels
