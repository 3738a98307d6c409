/*
 * Streams a file through a fixed buffer of 64 KiB, collects each line up to its LF and hands the
 * callback the line's item. A line may span several reads, so its text and the cut mark live
 * outside the read loop and are reset only when the line ends. When a read fails, the items handed
 * over before it have already reached the callback.
 */
#include "logging/ItemReader.h"

#include <array>
#include <memory>
#include <string>

#include "logging/LogLine.h"

namespace logging {

namespace {

// What of a line is kept; an item that reads as a number is far shorter.
constexpr std::size_t kKeptLine = 4096;

}  // namespace

std::optional<FileFailure> ReadItems(
    LogDirectory& directory, std::string_view fileName,
    const std::function<void(std::string_view item, std::int64_t line)>& item) {
  const std::string path = directory.PathOf(fileName);
  std::unique_ptr<ReadFile> file;
  if (std::error_code error = directory.Files().OpenRead(path, file))
    return FileFailure{FileAction::Open, path, error};
  std::array<char, 1 << 16> buffer;
  std::string line;
  bool cut = false;  // the line went on beyond what was kept
  std::int64_t lineNumber = 0;
  std::int64_t offset = 0;
  auto endLine = [&] {
    if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
    // A cut line keeps its item if a comma lies within the kept 4096 bytes. Without one the item's
    // end is unknown, so the callback gets an empty text, and later line numbers stay right.
    const bool itemCut = cut && line.find(',') == std::string::npos;
    item(itemCut ? std::string() : EntryText(LineItem(line)), ++lineNumber);
    line.clear();
    cut = false;
  };
  for (;;) {
    std::size_t count = 0;
    if (std::error_code error = file->ReadAt(offset, buffer, count))
      return FileFailure{FileAction::Read, path, error};
    if (count == 0) break;
    offset += static_cast<std::int64_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (buffer[i] == '\n')
        endLine();
      else if (line.size() < kKeptLine)
        line += buffer[i];
      else
        cut = true;
    }
  }
  // A last line without LF is delivered too; after a final LF nothing is left and no extra item
  // comes.
  if (!line.empty()) endLine();
  return std::nullopt;
}

}  // namespace logging
