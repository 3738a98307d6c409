#pragma once
// The card seam: what the program needs of an AD/DA card, whatever drives it. A card reads its
// sixteen inputs as raw counts of the selected card type and writes a voltage to an output;
// the register cards do it through their ports, other cards through a driver of their own.

#include <array>
#include <memory>
#include <string>

#include "acquisition/CardModel.h"
#include "core/ChannelCount.h"
#include "core/Event.h"
#include "portio/PortIo.h"

namespace acquisition {

using RawCounts = std::array<int, core::kChannelCount>;

class Card {
 public:
  virtual ~Card() = default;
  // One sweep over channels 0..15: counts 0..2^resolution - 1 of `profile`, the selected type.
  virtual RawCounts Sweep(const CardProfile& profile) = 0;
  // Whether the last Sweep read the card's inputs; when not, its counts are the last ones read.
  virtual bool InputsRead() const { return true; }
  // `volts` (within the type's range) to DA channel 0 or 1, at the resolution of `profile`.
  virtual void Write(int channel, double volts, const CardProfile& profile) = 0;
  // What the card window lists: the profile's register table, or what a card without
  // registers shows in its place.
  virtual std::array<RegisterRow, 15> ShownRows(const CardProfile& profile) const {
    return RegisterRows(profile);
  }
  // Told of a fault, a recovery or a lack of the card, each once, for the help line.
  core::Event<const std::string&> onNotice;
};

// A card given to the program: the ports of a register card (the register protocol over them
// is kept here), or a card of its own.
class CardHandle {
 public:
  CardHandle(portio::PortIo& ports);        // NOLINT(google-explicit-constructor): ports are a card
  CardHandle(Card& card) : card_(&card) {}  // NOLINT(google-explicit-constructor)
  Card& Get() const { return *card_; }

 private:
  std::unique_ptr<Card> own_;
  Card* card_;
};

}  // namespace acquisition
