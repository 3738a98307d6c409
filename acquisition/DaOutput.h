#pragma once
// The output converter: a voltage per DA channel within the selected card type's range, written
// to the card (a register card turns it into a low and a high byte, low byte first).

#include <array>
#include <string>
#include <utility>

#include "acquisition/Card.h"
#include "acquisition/CardModel.h"
#include "core/Event.h"

namespace acquisition {

// Label46's text: the voltage truncated to `digits` decimals, then cut to `digits` characters.
std::string DaDisplayText(double volts, int digits);

class DaOutput {
 public:
  DaOutput(CardHandle device, CardModel& card) : device_(std::move(device)), card_(card) {}

  // Element 0 is the output in use; element 1 is only zeroed at exit. Callers keep each
  // within 0 .. "Max I/O Voltage"; a write brings one that is not (the card type changed) into
  // the range of the card it goes to.
  std::array<double, 2> daVolts{};
  int daChannel = 0;
  double countsPerVolt = 0;  // that of Profile(), set by FollowCardType

  // Follows the selected card type (the last known type while it is unknown), looking its
  // profile up only when the type changed. Returns whether a type is known.
  bool FollowCardType();
  // The followed type's profile with its numbers; an empty one before any type was known.
  const CardProfile& Profile() const;

  // Writes daVolts[channel]; refreshes countsPerVolt and the card's voltage texts.
  void WriteDaOutput(int channel);
  // daVolts[channel] = volts, then WriteDaOutput.
  void SetOutput(int channel, double volts);
  // Brings both outputs into the range of the selected card type, writing nothing: after the
  // type changed, a voltage of a wider card stands as this card's top.
  void FitToCard();
  // Told after every write, with the voltage written.
  core::Event<double> onWritten;
  // Also told after every write, with its channel: a trace of what the card is sent.
  core::Event<int, double> onTraced;  // channel, volts

 private:
  // The row of the selected type, null while it is unknown.
  const CardProfile* SelectedRow();

  CardHandle device_;
  CardModel& card_;
  const CardProfile* followed_ = nullptr;
  std::string followedType_;  // the type text `followed_` was found for
};

}  // namespace acquisition
