#pragma once
// A card whose exchanges run on a thread of their own, for a module on a network or a serial
// line: the tick hands it the outputs and takes the newest reading, and does not wait for the
// module, so that a slow or silent module never holds the window.
//
// A sweep starts the next exchange and takes the reading of the one the previous sweep started,
// when it has ended; when it has not, the inputs count as unread and keep their last counts.
// The first sweep, and the first after the card type changed, waits for a reading of its own:
// nothing starts from zeros or from counts of another type. Writes are queued and sent in order
// before the next reading, the newest value per output only. What the card tells is passed on
// at the next sweep, on the tick's thread.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/Card.h"

namespace acquisition {

class BackgroundCard : public Card {
 public:
  explicit BackgroundCard(std::unique_ptr<Card> card);
  // Sends what is still queued (the way-out zeros), ends the thread, then lets the card go.
  ~BackgroundCard() override;
  BackgroundCard(const BackgroundCard&) = delete;
  BackgroundCard& operator=(const BackgroundCard&) = delete;

  RawCounts Sweep(const CardProfile& profile) override;
  bool InputsRead() const override { return inputsRead_; }
  void Write(int channel, double volts, const CardProfile& profile) override;
  // What the card showed after its newest reading.
  std::array<RegisterRow, 15> ShownRows(const CardProfile& profile) const override;

 private:
  struct Output {
    int channel;
    double volts;
    CardProfile profile;
  };
  void Exchange();  // the thread's loop

  std::unique_ptr<Card> card_;  // touched by the thread alone once it runs
  // The card's notices, queued under the mutex. The thread fires the card's event, which has
  // no lock of its own: the connection is made before the thread starts and dropped after it ends.
  core::Connection cardNotices_;

  mutable std::mutex mutex_;
  std::condition_variable work_;  // the thread waits for writes, a sweep or the end
  std::condition_variable read_;  // a sweep waits for a reading of its own
  std::vector<Output> writes_;
  std::optional<CardProfile> sweepWanted_;
  bool ending_ = false;
  std::uint64_t readings_ = 0;  // sweeps the card has ended
  RawCounts newestCounts_{};
  bool newestRead_ = false;
  int newestResolution_ = 0;
  std::optional<std::array<RegisterRow, 15>> newestRows_;
  std::vector<std::string> told_;

  // The tick's own.
  std::uint64_t taken_ = 0;
  int takenResolution_ = 0;
  RawCounts counts_{};
  bool inputsRead_ = false;

  std::thread thread_;  // last: it starts once everything above stands
};

}  // namespace acquisition
