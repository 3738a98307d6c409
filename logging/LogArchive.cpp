/*
 * Collects what a finished run left in the log directory and moves it into a new folder named
 * after the time, inside an archive directory. FindFinishedRun only looks and lists: the known log
 * files that hold lines, and other regular files that may hold data. ArchiveFinishedRun takes that
 * list and moves the files one at a time until one fails; its result tells which moved and which
 * stayed. A file whose contents cannot be examined is listed as well, since it may hold data.
 */
#include "logging/LogArchive.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

namespace logging {

namespace {

// Their order here is their order in FinishedRun::files, and so the order in which they are moved.
constexpr std::array<std::string_view, 6> kRunFiles = {kMasterFile,         kMasterLogFile,
                                                       kMasterValueLogFile, kChannel0LogFile,
                                                       kChannelsLogFile,    kAlarmLogFile};

// Lines of a file as an editor counts them: a last line without its line end counts too.
// Nothing when the file cannot be read.
std::optional<std::int64_t> CountLines(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadFile> file;
  if (files.OpenReadNoFollow(path, file)) return std::nullopt;
  std::array<char, 1 << 16> buffer;
  std::int64_t offset = 0, lines = 0;
  // Starting as an LF makes an empty file count 0 lines. Two lines with the last one left open
  // give one LF plus one for the open line, 2 in all, as they do with both ended.
  char last = '\n';
  while (true) {
    std::size_t count = 0;
    if (file->ReadAt(offset, buffer, count)) return std::nullopt;
    if (count == 0) break;
    for (std::size_t i = 0; i < count; ++i) lines += buffer[i] == '\n';
    last = buffer[count - 1];
    offset += static_cast<std::int64_t>(count);
  }
  return lines + (last != '\n');
}

}  // namespace

std::string ArchiveDirectoryOf(const LogDirectory& directory) {
  const std::string& path = directory.Path();
  // For /data/logs this is /data/archive, next to the log directory and not in it.
  return path.substr(0, path.find_last_of('/')) + "/archive";
}

bool MayHoldData(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadFile> file;
  FileIdentity identity;
  if (files.OpenReadNoFollow(path, file) || file->Identity(identity)) return true;
  return identity.size != 0;
}

FinishedRun FindFinishedRun(const LogDirectory& directory) {
  FinishedRun run;
  FileSystem& files = directory.Files();
  for (std::string_view name : kRunFiles) {
    const std::string path = directory.PathOf(name);
    FileKind kind = FileKind::Regular;
    if (std::error_code error = files.Status(path, kind)) {
      // Of the errors only a missing file is passed over here; after another one kind is still
      // Regular and the file goes on to be counted.
      if (error == std::errc::no_such_file_or_directory) continue;
    } else if (kind != FileKind::Regular) {
      continue;  // never moved, never deleted
    }
    // A name that cannot be looked at is read all the same: it may well be the run's file.
    std::optional<std::int64_t> lines = CountLines(files, path);
    if (lines && *lines == 0) continue;
    run.files.emplace_back(name);
    // A file that could not be read adds 0, so with unreadable above 0 the sum leaves those files
    // out.
    run.lines += lines.value_or(0);
    run.unreadable += !lines;
  }
  std::vector<DirectoryEntry> entries;
  if (files.List(directory.Path(), entries)) return run;  // then nothing is cleared either
  for (const DirectoryEntry& entry : entries) {
    if (entry.kind != FileKind::Regular) continue;
    // These were dealt with above; without this test a file could stand in both lists and
    // ArchiveFinishedRun would try to move it twice.
    if (std::find(kRunFiles.begin(), kRunFiles.end(), entry.name) != kRunFiles.end()) continue;
    if (MayHoldData(files, directory.PathOf(entry.name))) run.others.push_back(entry.name);
  }
  std::sort(run.others.begin(), run.others.end());
  return run;
}

std::string ArchiveFolderName(const core::LocalDateTime& now) {
  char text[32];
  // The fields are padded with zeros, so the folder names sort as text in the order of their
  // times.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return text;
}

ArchiveResult ArchiveFinishedRun(const LogDirectory& directory, const FinishedRun& run,
                                 const core::LocalDateTime& now) {
  ArchiveResult result;
  FileSystem& files = directory.Files();
  std::vector<std::string> names = run.files;
  names.insert(names.end(), run.others.begin(), run.others.end());
  auto noFolder = [&](const std::string& path, std::error_code error) {
    result.failure = FileFailure{FileAction::CreateDirectory, path, error};
    result.stayed = names;
    return result;
  };
  const std::string archive = ArchiveDirectoryOf(directory);
  if (std::error_code error = files.CreateDirectory(archive)) return noFolder(archive, error);
  // A folder name not yet taken; the count is bounded so that a full archive cannot hang us.
  const std::string stamp = archive + "/" + ArchiveFolderName(now);
  std::string folder = stamp;
  FileKind kind;
  // Status without an error means that the name is taken. The first try is the bare stamp, then "
  // (2)", " (3)" and so on up to " (999)".
  for (int copy = 2; !files.Status(folder, kind) && copy < 1000; ++copy)
    folder = stamp + " (" + std::to_string(copy) + ")";
  // The loop may have ended at its bound, so the last name is looked at once more before it is
  // used.
  if (!files.Status(folder, kind))
    return noFolder(folder, std::make_error_code(std::errc::file_exists));
  if (std::error_code error = files.CreateDirectory(folder)) return noFolder(folder, error);
  result.folder = folder;
  for (const std::string& name : names) {
    // After the first failure nothing more is moved: moved and stayed together hold all the names,
    // and failure keeps the error that stopped the work.
    if (result.failure) {
      result.stayed.push_back(name);
    } else if (std::error_code error = files.Move(directory.Path(), name, folder)) {
      result.failure = FileFailure{FileAction::Move, directory.PathOf(name), error};
      result.stayed.push_back(name);
    } else {
      result.moved.push_back(name);
    }
  }
  // An empty folder would say that something was kept there.
  if (result.failure && result.moved.empty() &&
      !files.RemoveDirectory(archive, folder.substr(archive.size() + 1)))
    result.folder.clear();
  // After a failed move, folder is still set if an earlier file was moved or the empty folder
  // could not be removed.
  return result;
}

}  // namespace logging
