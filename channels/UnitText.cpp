#include "channels/UnitText.h"

#include <cstring>

#include "core/NumberText.h"

namespace channels {

void UnitText::SetText(std::string_view text) {
  kind_ = Kind::Text;
  // Most readings keep their length: the new one goes over the old in place.
  if (shown_.size() == text.size() && shown_.data() != text.data())
    std::memcpy(shown_.data(), text.data(), text.size());
  else
    shown_.assign(text);
}

std::string UnitText::LogForm() const {
  if (IsZeroNumber()) return " 0 ";
  return shown_;
}

double UnitText::Number() const {
  if (kind_ != Kind::Text) return 0;
  return core::LeadingNumber(shown_);
}

}  // namespace channels
