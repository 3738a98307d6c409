/*
 * Turns file names into paths under one fixed directory and gets whole lines into the files there.
 * AppendLine opens through OpenAppend, which calls Ensure when something on the path is missing,
 * then asks MissingLineEnd what the file's last line lacks, and finally writes, syncs and closes.
 * A failure comes back with its action, path and error, and an empty optional means success. The
 * FileSystem is held by reference, so it must outlive this object.
 */
#include "logging/LogDirectory.h"

namespace logging {

namespace {

bool IsMissing(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

LogDirectory::LogDirectory(FileSystem& files, std::string base)
    : files_(files), path_(WithoutTrailingSlashes(std::move(base)) + "/tavlor1/logg") {
  // A lone "/" keeps its slash, so the join gives "//tavlor1/logg" and one slash is dropped here.
  if (path_.starts_with("//")) path_.erase(0, 1);  // a base of "/"
}

std::string LogDirectory::PathOf(std::string_view fileName) const {
  return path_ + "/" + std::string(fileName);
}

std::optional<FileFailure> LogDirectory::Ensure() {
  std::error_code error = files_.CreateDirectory(path_);
  if (!error) return std::nullopt;
  // Only a missing parent leads to the walk below; any other error is final.
  if (!IsMissing(error)) return FileFailure{FileAction::CreateDirectory, path_, error};
  // Create every missing directory from the top down.
  for (std::size_t slash = path_.find('/', 1); slash != std::string::npos;
       slash = path_.find('/', slash + 1)) {
    // For "/a/tavlor1/logg" the prefixes are "/a" and "/a/tavlor1". The search starts at 1 to pass
    // over the root, and the full path is left to the call after the loop.
    std::string upper = path_.substr(0, slash);
    error = files_.CreateDirectory(upper);
    if (error && !IsMissing(error)) return FileFailure{FileAction::CreateDirectory, upper, error};
  }
  error = files_.CreateDirectory(path_);
  if (error) return FileFailure{FileAction::CreateDirectory, path_, error};
  return std::nullopt;
}

std::optional<FileFailure> LogDirectory::OpenAppend(std::string_view fileName,
                                                    std::unique_ptr<AppendFile>& file) {
  const std::string path = PathOf(fileName);
  std::error_code error = files_.OpenAppend(path, file);
  if (IsMissing(error)) {
    if (auto failure = Ensure()) return failure;
    error = files_.OpenAppend(path, file);
  }
  if (error) return FileFailure{FileAction::Open, path, error};
  return std::nullopt;
}

std::string_view LogDirectory::MissingLineEnd(std::string_view fileName, AppendFile& file) const {
  FileIdentity identity;
  if (file.Identity(identity) || identity.size <= 0) return {};
  std::unique_ptr<ReadFile> reader;
  // The name is read as the file it is, as it was opened for appending: never through a link.
  if (files_.OpenReadNoFollow(PathOf(fileName), reader)) return {};
  char last = '\n';
  std::size_t count = 0;
  if (reader->ReadAt(identity.size - 1, std::span<char>(&last, 1), count) || count != 1) return {};
  if (last == '\n') return {};
  // A file ending in "12" gets CR LF, one ending in "12" and CR gets LF alone.
  return last == '\r' ? kLineEnd.substr(1) : kLineEnd;
}

std::optional<FileFailure> LogDirectory::AppendLine(std::string_view fileName,
                                                    std::string_view text) {
  std::unique_ptr<AppendFile> file;
  if (auto failure = OpenAppend(fileName, file)) return failure;
  // The missing line end goes first in the same buffer, so one write carries both it and the new
  // line.
  std::string line(MissingLineEnd(fileName, *file));
  line.reserve(line.size() + text.size() + kLineEnd.size());
  line.append(text).append(kLineEnd);
  const std::string path = PathOf(fileName);
  if (std::error_code error = file->Write(line)) {
    // What these two calls return is not looked at: the caller gets the write error that came
    // first.
    file->CutBack();
    file->Close();
    return FileFailure{FileAction::Write, path, error};
  }
  if (std::error_code error = file->Sync()) {
    // Not known to be on the disk: take it back rather than leave a line reported as lost.
    file->CutBack();
    file->Close();
    return FileFailure{FileAction::Sync, path, error};
  }
  if (std::error_code error = file->Close()) return FileFailure{FileAction::Close, path, error};
  return std::nullopt;
}

}  // namespace logging
