/*
 * Each operation that can fail first asks a shared list of rules; a matching rule's error goes
 * back to the caller, otherwise the call passes to the inner file system. Opened files are wrapped
 * too and ask the same list through a reference to their owner, so a rule added or healed later
 * also counts for files already open. The inner file system must therefore outlive this object,
 * and this object the files it opened.
 */
#pragma once
// A file system in front of another that fails chosen operations on chosen files with a
// chosen errno (ENOSPC, EIO, EACCES, ...). A failing write first writes half of its data, as
// a disk that fills up in the middle of a line does.

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "logging/FileSystem.h"

namespace testsupport {

class FaultyFileSystem : public logging::FileSystem {
 public:
  // What a rule can name. OpenRead also stands for OpenReadNoFollow and CutBack for CutBackTo,
  // each pair using up the same count. Identity means the query by path; an open file's own
  // Identity and Close never fail by a rule.
  enum class Operation {
    CreateDirectory,
    OpenAppend,
    Write,
    Sync,
    Identity,
    OpenRead,
    Read,
    List,
    Remove,
    Move,
    Replace,
    Status,
    RemoveDirectory,
    CutBack
  };

  explicit FaultyFileSystem(logging::FileSystem& inner) : inner_(inner) {}

  // Fails `operation` on every path that ends with `pathEnd`, `times` times (-1: until Heal).
  void Fail(Operation operation, std::string pathEnd, int error, int times = -1) {
    // Rules are kept in the order they are added and the first match wins. Two for the same
    // operation and file thus take turns: one ENOSPC with a count of 1, then EIO from the next
    // rule.
    rules_.push_back({operation, std::move(pathEnd), error, times});
  }
  void Heal() { rules_.clear(); }

  std::error_code CreateDirectory(const std::string& path) override {
    if (auto error = Check(Operation::CreateDirectory, path)) return error;
    return inner_.CreateDirectory(path);
  }
  std::error_code OpenAppend(const std::string& path,
                             std::unique_ptr<logging::AppendFile>& file) override {
    if (auto error = Check(Operation::OpenAppend, path)) return error;
    std::unique_ptr<logging::AppendFile> inner;
    // Opened into a local first, so that the caller's pointer stays as it was when the open fails.
    if (auto error = inner_.OpenAppend(path, inner)) return error;
    file = std::make_unique<Append>(*this, path, std::move(inner));
    return {};
  }
  std::error_code OpenRead(const std::string& path,
                           std::unique_ptr<logging::ReadFile>& file) override {
    if (auto error = Check(Operation::OpenRead, path)) return error;
    std::unique_ptr<logging::ReadFile> inner;
    if (auto error = inner_.OpenRead(path, inner)) return error;
    file = std::make_unique<Read>(*this, path, std::move(inner));
    return {};
  }
  std::error_code OpenReadNoFollow(const std::string& path,
                                   std::unique_ptr<logging::ReadFile>& file) override {
    if (auto error = Check(Operation::OpenRead, path)) return error;
    std::unique_ptr<logging::ReadFile> inner;
    if (auto error = inner_.OpenReadNoFollow(path, inner)) return error;
    file = std::make_unique<Read>(*this, path, std::move(inner));
    return {};
  }
  std::error_code Status(const std::string& path, logging::FileKind& kind) override {
    if (auto error = Check(Operation::Status, path)) return error;
    return inner_.Status(path, kind);
  }
  std::error_code Identity(const std::string& path, logging::FileIdentity& identity) override {
    if (auto error = Check(Operation::Identity, path)) return error;
    return inner_.Identity(path, identity);
  }
  std::error_code List(const std::string& directory,
                       std::vector<logging::DirectoryEntry>& entries) override {
    if (auto error = Check(Operation::List, directory)) return error;
    return inner_.List(directory, entries);
  }
  std::error_code Remove(const std::string& directory, const std::string& name) override {
    // Joined only for the rules, so that a path end can name the file or its directory as well.
    if (auto error = Check(Operation::Remove, directory + "/" + name)) return error;
    return inner_.Remove(directory, name);
  }
  std::error_code RemoveDirectory(const std::string& directory, const std::string& name) override {
    if (auto error = Check(Operation::RemoveDirectory, directory + "/" + name)) return error;
    return inner_.RemoveDirectory(directory, name);
  }
  std::error_code Move(const std::string& fromDirectory, const std::string& name,
                       const std::string& toDirectory) override {
    // Only the source path is matched; a rule that names the target directory has no effect here.
    if (auto error = Check(Operation::Move, fromDirectory + "/" + name)) return error;
    return inner_.Move(fromDirectory, name, toDirectory);
  }
  std::error_code Replace(const std::string& path, std::string_view data) override {
    // Unlike a failing Write, a failing Replace passes none of the data on.
    if (auto error = Check(Operation::Replace, path)) return error;
    return inner_.Replace(path, data);
  }

 private:
  struct Rule {
    Operation operation;
    std::string pathEnd;
    int error;
    int times;
  };

  // Finds the first rule that fits and uses up one of its failures. With a count of 2 the first
  // two calls fail, taking it to 1 and then 0; the third skips the spent rule and goes through
  // unless a later rule fits.
  std::error_code Check(Operation operation, const std::string& path) {
    for (Rule& rule : rules_) {
      if (rule.operation != operation || rule.times == 0) continue;
      if (!path.ends_with(rule.pathEnd)) continue;
      // A negative count is left alone, which is what makes it last until Heal.
      if (rule.times > 0) --rule.times;
      return {rule.error, std::generic_category()};
    }
    return {};
  }

  class Append : public logging::AppendFile {
   public:
    Append(FaultyFileSystem& owner, std::string path, std::unique_ptr<logging::AppendFile> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}
    std::error_code Write(std::string_view data) override {
      if (auto error = owner_.Check(Operation::Write, path_)) {
        // The half is rounded down: of 7 bytes 3 are written, of 1 byte none. The inner result is
        // dropped, as the caller gets the rule's error either way.
        inner_->Write(data.substr(0, data.size() / 2));
        return error;
      }
      return inner_->Write(data);
    }
    std::error_code Sync() override {
      if (auto error = owner_.Check(Operation::Sync, path_)) return error;
      return inner_->Sync();
    }
    std::error_code CutBack() override {
      // When this fails, the half line of a failed write stays in the file.
      if (auto error = owner_.Check(Operation::CutBack, path_)) return error;
      return inner_->CutBack();
    }
    std::error_code CutBackTo(std::int64_t length) override {
      if (auto error = owner_.Check(Operation::CutBack, path_)) return error;
      return inner_->CutBackTo(length);
    }
    std::error_code Identity(logging::FileIdentity& identity) override {
      return inner_->Identity(identity);
    }
    std::error_code Close() override { return inner_->Close(); }

   private:
    FaultyFileSystem& owner_;
    // The path as given at opening. Rules go on matching it even after the file has been moved.
    std::string path_;
    std::unique_ptr<logging::AppendFile> inner_;
  };

  class Read : public logging::ReadFile {
   public:
    Read(FaultyFileSystem& owner, std::string path, std::unique_ptr<logging::ReadFile> inner)
        : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}
    std::error_code Identity(logging::FileIdentity& identity) override {
      return inner_->Identity(identity);
    }
    std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                           std::size_t& count) override {
      // A failure leaves the buffer and the count untouched, and each call uses up one failure,
      // whatever its size.
      if (auto error = owner_.Check(Operation::Read, path_)) return error;
      return inner_->ReadAt(offset, buffer, count);
    }

   private:
    FaultyFileSystem& owner_;
    std::string path_;
    std::unique_ptr<logging::ReadFile> inner_;
  };

  logging::FileSystem& inner_;
  std::vector<Rule> rules_;
};

}  // namespace testsupport
