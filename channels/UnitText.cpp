#include "channels/UnitText.h"

#include "core/NumberText.h"

namespace channels {

const std::string& UnitText::Display() const {
  static const std::string kZero = "0";
  static const std::string kNothing;
  if (IsZeroNumber()) return kZero;
  if (IsEmpty()) return kNothing;
  return std::get<std::string>(value_);
}

void UnitText::SetText(std::string_view text) {
  if (std::string* held = std::get_if<std::string>(&value_))
    held->assign(text);
  else
    value_.emplace<std::string>(text);
}

std::string UnitText::LogForm() const {
  if (IsZeroNumber()) return " 0 ";
  return Display();
}

double UnitText::Number() const {
  if (!std::holds_alternative<std::string>(value_)) return 0;
  return core::LeadingNumber(std::get<std::string>(value_));
}

}  // namespace channels
