/*
 * Runs a card's sweeps and writes on a worker thread and passes results back through state under
 * one mutex. Sweep and Write leave a request and signal work_; Exchange takes the requests out,
 * talks to the card, then publishes the reading and signals read_. Comparing readings_ with taken_
 * tells a fresh reading from one already handed over.
 */
#include "acquisition/BackgroundCard.h"

#include <algorithm>
#include <utility>

namespace acquisition {

BackgroundCard::BackgroundCard(std::unique_ptr<Card> card) : card_(std::move(card)) {
  cardNotices_ = card_->onNotice.Connect([this](const std::string& text) {
    const std::lock_guard lock(mutex_);
    told_.push_back(text);
  });
  thread_ = std::thread([this] { Exchange(); });
}

BackgroundCard::~BackgroundCard() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_.notify_one();
  thread_.join();
  cardNotices_.Disconnect();
}

void BackgroundCard::Exchange() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return ending_ || !writes_.empty() || sweepWanted_; });
    // Writes still queued at the end get one more round; a sweep still wanted then is dropped.
    if (ending_ && writes_.empty()) return;
    std::vector<Output> writes;
    writes.swap(writes_);
    std::optional<CardProfile> sweep;
    if (!ending_) sweep.swap(sweepWanted_);
    // Released while the card works: callers can go on queuing, and the notice handler locks this
    // same mutex, so holding it here would deadlock.
    lock.unlock();
    for (const Output& output : writes) card_->Write(output.channel, output.volts, output.profile);
    RawCounts counts{};
    bool read = false;
    std::array<RegisterRow, 15> rows{};
    if (sweep) {
      counts = card_->Sweep(*sweep);
      read = card_->InputsRead();
      rows = card_->ShownRows(*sweep);
    }
    lock.lock();
    if (!sweep) continue;
    newestCounts_ = counts;
    newestRead_ = read;
    newestResolution_ = sweep->resolution;
    newestRows_ = rows;
    ++readings_;
    read_.notify_all();
  }
}

RawCounts BackgroundCard::Sweep(const CardProfile& profile) {
  std::vector<std::string> told;
  {
    std::unique_lock lock(mutex_);
    sweepWanted_ = profile;
    work_.notify_one();
    const auto fresh = [&] { return readings_ > taken_ && newestResolution_ == profile.resolution; };
    // The resolution is part of the test because an exchange begun for the former type may end
    // first and must not satisfy this wait.
    if (taken_ == 0 || takenResolution_ != profile.resolution) read_.wait(lock, fresh);
    if (fresh()) {
      taken_ = readings_;
      takenResolution_ = newestResolution_;
      counts_ = newestCounts_;
      inputsRead_ = newestRead_;
    } else {
      inputsRead_ = false;  // the module has not answered since the last sweep
    }
    told.swap(told_);
  }
  // Told after the lock is gone, so a listener may call Write without deadlock.
  for (const std::string& text : told) onNotice(text);
  return counts_;
}

void BackgroundCard::Write(int channel, double volts, const CardProfile& profile) {
  {
    const std::lock_guard lock(mutex_);
    // Only the newest value of an output is sent, after the other output's if that came first.
    std::erase_if(writes_, [&](const Output& queued) { return queued.channel == channel; });
    writes_.push_back({channel, volts, profile});
  }
  work_.notify_one();
}

std::array<RegisterRow, 15> BackgroundCard::ShownRows(const CardProfile& profile) const {
  const std::lock_guard lock(mutex_);
  return newestRows_ ? *newestRows_ : Card::ShownRows(profile);
}

}  // namespace acquisition
