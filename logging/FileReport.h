#pragma once
// What went wrong with the files of one event: which operation on which file, and the
// system's reason. The help line shows it; the program carries on.

#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace logging {

enum class FileAction {
  CreateDirectory,
  Open,
  Write,
  Sync,
  Close,
  Read,
  List,
  Delete,
  Move,
  CutBack
};

struct FileFailure {
  FileAction action = FileAction::Open;
  std::string path;
  std::error_code error;
  // "Cannot write /home/ann/tavlor1/logg/adc0.log: No space left on device"
  std::string Text() const;
};

class FileReport {
 public:
  void Add(FileFailure failure) { failures_.push_back(std::move(failure)); }
  void Add(const std::optional<FileFailure>& failure) {
    if (failure) failures_.push_back(*failure);
  }
  void Add(const FileReport& other) {
    failures_.insert(failures_.end(), other.failures_.begin(), other.failures_.end());
  }
  bool Ok() const { return failures_.empty(); }
  const std::vector<FileFailure>& Failures() const { return failures_; }
  // One line a failure, joined by line feeds; empty when all went well.
  std::string Text() const;

 private:
  std::vector<FileFailure> failures_;
};

}  // namespace logging
