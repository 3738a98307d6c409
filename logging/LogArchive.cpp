#include "logging/LogArchive.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

namespace logging {

namespace {

constexpr std::array<std::string_view, 6> kRunFiles = {kMasterFile,         kMasterLogFile,
                                                       kMasterValueLogFile, kChannel0LogFile,
                                                       kChannelsLogFile,    kAlarmLogFile};

// Lines of a file as an editor counts them: a last line without its line end counts too.
// Nothing when the file cannot be read.
std::optional<std::int64_t> CountLines(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadFile> file;
  if (files.OpenRead(path, file)) return std::nullopt;
  std::array<char, 1 << 16> buffer;
  std::int64_t offset = 0, lines = 0;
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
  return path.substr(0, path.find_last_of('/')) + "/archive";
}

FinishedRun FindFinishedRun(const LogDirectory& directory) {
  FinishedRun run;
  for (std::string_view name : kRunFiles) {
    const std::string path = directory.PathOf(name);
    FileKind kind;
    if (directory.Files().Status(path, kind) || kind != FileKind::Regular) continue;
    std::optional<std::int64_t> lines = CountLines(directory.Files(), path);
    if (lines && *lines == 0) continue;
    run.files.emplace_back(name);
    run.lines += lines.value_or(0);
  }
  return run;
}

std::string ArchiveFolderName(const core::LocalDateTime& now) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return text;
}

ArchiveResult ArchiveFinishedRun(const LogDirectory& directory, const FinishedRun& run,
                                 const core::LocalDateTime& now) {
  ArchiveResult result;
  FileSystem& files = directory.Files();
  const std::string archive = ArchiveDirectoryOf(directory);
  if (std::error_code error = files.CreateDirectory(archive)) {
    result.failure = FileFailure{FileAction::CreateDirectory, archive, error};
    return result;
  }
  // A folder name not yet taken; the count is bounded so that a full archive cannot hang us.
  const std::string stamp = archive + "/" + ArchiveFolderName(now);
  std::string folder = stamp;
  FileKind kind;
  for (int copy = 2; !files.Status(folder, kind) && copy < 1000; ++copy)
    folder = stamp + " (" + std::to_string(copy) + ")";
  if (!files.Status(folder, kind)) {
    result.failure = FileFailure{FileAction::CreateDirectory, folder,
                                 std::make_error_code(std::errc::file_exists)};
    return result;
  }
  if (std::error_code error = files.CreateDirectory(folder)) {
    result.failure = FileFailure{FileAction::CreateDirectory, folder, error};
    return result;
  }
  result.folder = folder;
  for (const std::string& name : run.files) {
    if (std::error_code error = files.Move(directory.Path(), name, folder)) {
      result.failure = FileFailure{FileAction::Move, directory.PathOf(name), error};
      return result;
    }
    ++result.moved;
  }
  return result;
}

}  // namespace logging
