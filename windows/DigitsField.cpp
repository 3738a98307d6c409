/*
 * Each edit goes through a rule that may replace the shown text and may store a new digit count,
 * while leaving the field only corrects its text.
 */
#include "windows/DigitsField.h"

#include "channels/FieldRules.h"

namespace windows {

DigitsField::DigitsField(forms::TextBox& field, channels::ValueDigits& valueDigits)
    : field_(field), valueDigits_(valueDigits) {
  connections_.push_back(field_.onChange.Connect([this] { Entry(); }));
  connections_.push_back(field_.onLeave.Connect([this] {
    channels::FieldResult result = channels::DigitsLeave(field_.Text());
    if (result.show) field_.SetText(*result.show);
  }));
}

void DigitsField::Entry() {
  channels::FieldResult result = channels::DigitsEntry(field_.Text(), valueDigits_.digits);
  if (result.show) field_.SetText(*result.show);  // runs this rule again on the shown text
  // The nested run has already stored its number, so this one has the last word.
  if (result.store) valueDigits_.digits = static_cast<int>(*result.store);
}

}  // namespace windows
