// A card whose exchanges run beside the tick: the tick never waits for a module that hangs,
// takes the newest reading, and the way-out writes still reach the module before it goes.

#include "acquisition/BackgroundCard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using acquisition::BackgroundCard;
using acquisition::CardProfile;
using acquisition::RawCounts;

// What the card behind did, shared with the test because the card goes with its owner.
struct Journal {
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false;  // a sweep waits while this is set
  bool holding = false;
  int sweeps = 0;
  std::vector<std::string> events;  // "write 0 2.5", "gone"

  void Add(std::string event) {
    const std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  }
  void Hold(bool on) {
    {
      const std::lock_guard lock(mutex);
      hold = on;
    }
    changed.notify_all();
  }
  void WaitUntilHolding() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return holding; });
  }
};

// Counts that say which sweep and which resolution made them; a sweep blocks while held.
class HeldCard : public acquisition::Card {
 public:
  explicit HeldCard(Journal& journal) : journal_(journal) {}
  ~HeldCard() override { journal_.Add("gone"); }
  RawCounts Sweep(const CardProfile& profile) override {
    std::unique_lock lock(journal_.mutex);
    journal_.holding = journal_.hold;
    journal_.changed.notify_all();
    journal_.changed.wait(lock, [&] { return !journal_.hold; });
    journal_.holding = false;
    const int sweep = ++journal_.sweeps;
    lock.unlock();
    if (sweep == 2 && onNotice) onNotice("second sweep");
    return {sweep, profile.resolution};
  }
  void Write(int channel, double volts, const CardProfile&) override {
    journal_.Add("write " + std::to_string(channel) + " " + std::to_string(volts));
  }

 private:
  Journal& journal_;
};

const CardProfile& S14() { return *acquisition::FindCardProfile("S14"); }

// Sweeps until one reads, a few seconds at most.
RawCounts SweepUntilRead(acquisition::Card& card, const CardProfile& profile) {
  for (int i = 0; i < 500; ++i) {
    const RawCounts counts = card.Sweep(profile);
    if (card.InputsRead()) return counts;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "no sweep read";
  return {};
}

TEST(BackgroundCard, TheTickNeverWaitsForAHangingCardAndTakesTheNewestReadingAfterIt) {
  Journal journal;
  BackgroundCard card(std::make_unique<HeldCard>(journal));
  RawCounts counts = card.Sweep(S14());
  EXPECT_EQ(counts[0], 1) << "the first sweep waits for a reading of its own";
  EXPECT_TRUE(card.InputsRead());

  journal.Hold(true);
  card.Sweep(S14());  // starts the exchange that hangs
  journal.WaitUntilHolding();
  for (int tick = 0; tick < 3; ++tick) {
    counts = card.Sweep(S14());  // would never return if it waited
    EXPECT_FALSE(card.InputsRead());
    EXPECT_EQ(counts[0], 1) << "the last counts stand";
  }
  journal.Hold(false);
  counts = SweepUntilRead(card, S14());
  EXPECT_GE(counts[0], 2);
}

TEST(BackgroundCard, ANewCardTypeWaitsForCountsOfThatType) {
  Journal journal;
  BackgroundCard card(std::make_unique<HeldCard>(journal));
  EXPECT_EQ(card.Sweep(S14())[1], 14);
  EXPECT_EQ(card.Sweep(*acquisition::FindCardProfile("S8"))[1], 8);
  EXPECT_TRUE(card.InputsRead());
}

TEST(BackgroundCard, WhatTheCardTellsComesOnTheTicksThread) {
  Journal journal;
  BackgroundCard card(std::make_unique<HeldCard>(journal));
  std::vector<std::thread::id> toldOn;
  const core::Connection told = card.onNotice.Connect([&](const std::string& text) {
    EXPECT_EQ(text, "second sweep");
    toldOn.push_back(std::this_thread::get_id());
  });
  card.Sweep(S14());
  SweepUntilRead(card, S14());
  for (int i = 0; i < 500 && toldOn.empty(); ++i) {
    card.Sweep(S14());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(toldOn.size(), 1u);
  EXPECT_EQ(toldOn[0], std::this_thread::get_id());
}

TEST(BackgroundCard, QueuedWritesGoInOrderNewestPerOutputAndBeforeTheCardGoes) {
  Journal journal;
  {
    BackgroundCard card(std::make_unique<HeldCard>(journal));
    card.Sweep(S14());
    journal.Hold(true);
    card.Sweep(S14());
    journal.WaitUntilHolding();
    // The law's output and then the way-out zeros, channel 0 first, all queued behind the hang.
    card.Write(1, 4, S14());
    card.Write(0, 2.5, S14());
    card.Write(0, 0, S14());
    card.Write(1, 0, S14());
    journal.Hold(false);
  }
  EXPECT_EQ(journal.events,
            (std::vector<std::string>{"write 0 0.000000", "write 1 0.000000", "gone"}));
}

}  // namespace
