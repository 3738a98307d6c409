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
  bool cut = false;      // the line went on beyond what was kept
  bool afterCr = false;  // the last byte read was a CR: an LF right after it ends no line
  std::int64_t lineNumber = 0;
  std::int64_t offset = 0;
  auto endLine = [&] {
    const bool itemCut = cut && line.find(',') == std::string::npos;
    item(itemCut ? std::string() : EntryText(LineItem(line)), ++lineNumber);
    line.clear();
    cut = false;
  };
  auto keep = [&](std::string_view bytes) {
    const std::size_t room = kKeptLine - line.size();
    if (bytes.size() > room) cut = true;
    line.append(bytes.substr(0, room));
  };
  for (;;) {
    std::size_t count = 0;
    if (std::error_code error = file->ReadAt(offset, buffer, count))
      return FileFailure{FileAction::Read, path, error};
    if (count == 0) break;
    offset += static_cast<std::int64_t>(count);
    std::size_t i = 0;
    if (afterCr && buffer[0] == '\n') i = 1;  // a CR LF split between two reads
    afterCr = false;
    while (i < count) {
      std::size_t end = i;
      while (end < count && buffer[end] != '\n' && buffer[end] != '\r') ++end;
      keep({buffer.data() + i, end - i});
      if (end == count) break;
      endLine();
      i = end + 1;
      if (buffer[end] == '\r') {
        if (i == count)
          afterCr = true;
        else if (buffer[i] == '\n')
          ++i;
      }
    }
  }
  if (!line.empty()) endLine();
  return std::nullopt;
}

}  // namespace logging
