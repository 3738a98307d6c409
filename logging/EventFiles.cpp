/*
 * Writes one event's lines to several files as a unit, and evens out the files at start when that
 * was interrupted. AppendEvent writes in event order and takes lines back in reverse, so files
 * left with an extra line form an unbroken run from the first. AlignEventFiles depends on that
 * shape: it counts lines, and cuts only when the longer files are such a run and exactly one line
 * ahead. Changing the order in one of the two breaks the other.
 */
#include "logging/EventFiles.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "logging/LogTexts.h"

namespace logging {

namespace {

// The path is kept beside the file for the failure reports; the file stays open because CutBack
// returns to the size it had at opening.
struct OpenLine {
  std::string path;
  std::unique_ptr<AppendFile> file;
};

// Cuts a file back to its size before the event, syncs and closes it; false when it could not
// be cut back to the disk.
bool TakeBack(OpenLine& line, FileReport& report) {
  FileAction action = FileAction::CutBack;
  std::error_code error = line.file->CutBack();
  if (!error) {
    action = FileAction::Sync;
    error = line.file->Sync();
  }
  line.file->Close();
  if (error) report.Add(FileFailure{action, line.path, error});
  return !error;
}

// How many lines a file holds (a last one without its line end counts) and where the last
// one starts.
struct LineCount {
  std::int64_t lines = 0;
  std::int64_t lastLineStart = 0;
};

std::optional<FileFailure> CountLines(const LogDirectory& directory, std::string_view name,
                                      LineCount& count) {
  const std::string path = directory.PathOf(name);
  std::unique_ptr<ReadFile> file;
  if (std::error_code error = directory.Files().OpenRead(path, file)) {
    // A missing file counts as zero lines, so a start with none of the files there comes out even.
    if (error == std::errc::no_such_file_or_directory) return std::nullopt;
    return FileFailure{FileAction::Open, path, error};
  }
  std::vector<char> buffer(64 * 1024);
  std::int64_t offset = 0, lineEnds = 0, start = 0, previousStart = 0;
  while (true) {
    std::size_t got = 0;
    if (std::error_code error = file->ReadAt(offset, buffer, got))
      return FileFailure{FileAction::Read, path, error};
    for (std::size_t i = 0; i < got; ++i) {
      if (buffer[i] != '\n') continue;
      ++lineEnds;
      previousStart = start;
      start = offset + static_cast<std::int64_t>(i) + 1;
    }
    offset += static_cast<std::int64_t>(got);
    // A short read marks the end; a file of exactly 64 KiB takes one more read that gets nothing.
    if (got < buffer.size()) break;
  }
  // For "a", a line end and "bb" the count is 2 and the last line starts at byte 2, with or
  // without a final line end. With one, start has moved on to 5 and previousStart holds the 2.
  const bool unended = offset > start;
  count.lines = lineEnds + (unended ? 1 : 0);
  count.lastLineStart = unended ? start : previousStart;
  return std::nullopt;
}

std::optional<FileFailure> CutLastLine(LogDirectory& directory, std::string_view name,
                                       std::int64_t length) {
  OpenLine line{directory.PathOf(name), nullptr};
  if (auto failure = directory.OpenAppend(name, line.file)) return failure;
  FileAction action = FileAction::CutBack;
  std::error_code error = line.file->CutBackTo(length);
  if (!error) {
    action = FileAction::Sync;
    error = line.file->Sync();
  }
  line.file->Close();
  if (error) return FileFailure{action, line.path, error};
  return std::nullopt;
}

}  // namespace

EventWrite AppendEvent(LogDirectory& directory, std::span<const EventLine> lines) {
  EventWrite result;
  std::vector<OpenLine> written;
  written.reserve(lines.size());
  bool cutBack = true;  // the failing file holds nothing of the event
  for (const EventLine& line : lines) {
    OpenLine open{directory.PathOf(line.fileName), nullptr};
    if (auto failure = directory.OpenAppend(line.fileName, open.file)) {
      result.files.Add(failure);
      break;
    }
    // What MissingLineEnd returns goes into the same write as the line, so one cut back removes
    // both.
    std::string data(directory.MissingLineEnd(line.fileName, *open.file));
    data.append(line.text).append(kLineEnd);
    FileAction action = FileAction::Write;
    std::error_code error = open.file->Write(data);
    if (!error) {
      action = FileAction::Sync;
      error = open.file->Sync();
    }
    if (error) {
      result.files.Add(FileFailure{action, open.path, error});
      // A failed write or sync may leave part of the line, so this file is cut first. If that
      // fails, cutBack turns false and the earlier files keep their lines.
      cutBack = TakeBack(open, result.files);
      break;
    }
    written.push_back(std::move(open));
  }
  // Checked before the closes below, so a failing close cannot set off the taking back.
  if (!result.files.Ok()) {
    for (auto line = written.rbegin(); cutBack && line != written.rend(); ++line)
      cutBack = TakeBack(*line, result.files);
    return result;
  }
  for (OpenLine& line : written)
    if (std::error_code error = line.file->Close())
      result.files.Add(FileFailure{FileAction::Close, line.path, error});
  result.written = true;
  return result;
}

EventFilesCheck AlignEventFiles(LogDirectory& directory) {
  std::array<LineCount, kEveryEventFiles.size()> counts;
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (auto failure = CountLines(directory, kEveryEventFiles[i], counts[i]))
      return {EventFilesCheck::Kind::Failed, failure->Text()};
  const auto [fewest, most] =
      std::minmax_element(counts.begin(), counts.end(),
                          [](const LineCount& a, const LineCount& b) { return a.lines < b.lines; });
  if (fewest->lines == most->lines) return {};
  // With 8, 8, 7 or 8, 7, 7 lines the event is taken back; 7, 8, 8 breaks the order and 9, 7, 7
  // differs by two, so both are only reported.
  const std::int64_t longest = most->lines;
  // A crash between the files of an event leaves it in the first ones only.
  const bool cutShort =
      longest - fewest->lines == 1 &&
      std::is_sorted(counts.begin(), counts.end(),
                     [](const LineCount& a, const LineCount& b) { return a.lines > b.lines; });
  if (!cutShort) {
    std::vector<std::pair<std::string, std::int64_t>> lines;
    for (std::size_t i = 0; i < counts.size(); ++i)
      lines.emplace_back(directory.PathOf(kEveryEventFiles[i]), counts[i].lines);
    return {EventFilesCheck::Kind::Uneven, UnevenLogFilesText(lines)};
  }
  // The last first, as a failed event is taken back.
  std::vector<std::string> cut;
  // From 8, 8, 7 the second file is cut first: stopping there leaves 8, 7, 7, which the next start
  // still recognises as a cut-short event.
  for (std::size_t i = counts.size(); i-- > 0;) {
    if (counts[i].lines != longest) continue;
    if (auto failure = CutLastLine(directory, kEveryEventFiles[i], counts[i].lastLineStart))
      return {EventFilesCheck::Kind::Failed, failure->Text()};
    // Inserted at the front because the loop runs backwards; the list ends up in event order.
    cut.insert(cut.begin(), directory.PathOf(kEveryEventFiles[i]));
  }
  return {EventFilesCheck::Kind::TakenBack, TakenBackText(cut)};
}

}  // namespace logging
