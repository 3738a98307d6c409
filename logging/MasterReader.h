#pragma once
// Entry n of the Masterfile, exactly as reading the file from its start gives it at the
// moment of the call. An index of the items, and the bytes around the last item read, are
// kept while the file's identity, size and modification and change times stay as they were,
// so a step costs the same at entry 1,000,000 as at entry 1; any change, by the program or
// by hand, builds the index again as far as it is needed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "logging/FileReport.h"
#include "logging/LineIndex.h"
#include "logging/LogDirectory.h"

namespace logging {

struct MasterEntry {
  enum class Kind {
    Entry,      // `text` holds it
    Exhausted,  // the file has fewer than n entries
    Empty,      // the file has none, or cannot be read (then `failure` says why)
  };
  Kind kind = Kind::Empty;
  std::string text;
  std::optional<FileFailure> failure;
};

struct MasterEntries {
  std::int64_t total = 0;              // entries in the file
  std::vector<std::string> last;       // the last of them, oldest first
  std::optional<FileFailure> failure;  // an unreadable file has none
};

class MasterReader {
 public:
  explicit MasterReader(LogDirectory& directory) : directory_(directory) {}

  // Entry n (from 1), its entry text (EntryText) cut to `digits` characters.
  MasterEntry ReadMasterEntry(std::int64_t n, int digits);
  // The count of entries and the entry texts of the last `count` of them.
  MasterEntries ReadLastEntries(std::int64_t count);
  // Drops the index: the program itself just changed the file.
  void Forget();

 private:
  struct Opened;
  // Opens the file and brings the index up to date as far as entry `needed`.
  std::optional<FileFailure> Prepare(std::int64_t needed, Opened& opened);
  // `moved`: the file changed between its index and the item's bytes.
  MasterEntry ReadMasterEntryAfresh(std::int64_t n, int digits, bool& moved);
  std::optional<FileFailure> ReadItem(Opened& opened, const LineIndex::Item& item,
                                      std::uint32_t length, std::string& text);
  // Entry n from what is kept, when the file is the one indexed and the entry lies in it.
  std::optional<MasterEntry> FromKept(std::int64_t n, int digits);
  // The count of entries the index knows for a file of this size, or -1 when it must read on.
  std::int64_t KnownCount(std::int64_t needed, std::int64_t size) const;

  LogDirectory& directory_;
  LineIndex index_;
  std::optional<FileIdentity> indexed_;  // the file the index describes
  std::vector<char> buffer_;
  // Bytes of the indexed file from windowStart_ on.
  std::string window_;
  std::int64_t windowStart_ = 0;
};

}  // namespace logging
