// Masterfile entries as every reader reads them: always those of a reading of the file from its
// start, whatever ends its lines, wherever the reads cut them, and whatever changes the file
// while it is read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "logging/ItemReader.h"
#include "logging/LineIndex.h"
#include "logging/LogDirectory.h"
#include "logging/LogLine.h"
#include "logging/MasterReader.h"
#include "logging/PosixFileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using logging::FileFailure;
using logging::kMasterFile;
using logging::LogDirectory;
using logging::MasterEntry;
using logging::MasterReader;
using logging::PosixFileSystem;
using testsupport::FaultyFileSystem;
using testsupport::WriteAll;

// The entry texts of the lines of a text, read from its start: the naive way every reader must
// match.
std::vector<std::string> EntriesFromStart(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Too long an item is no entry; control characters never pass.
    std::string item(logging::LineItem(line));
    std::string kept;
    if (item.size() <= logging::kMaxEntryLength)
      for (char c : item)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
    entries.push_back(kept);
    if (end == std::string::npos) break;
    at = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
  }
  return entries;
}

// Entry n as reading the text from its start gives it.
MasterEntry ReadFromStart(const std::string& text, std::int64_t n, int digits) {
  MasterEntry entry;
  if (text.empty()) return entry;
  const std::vector<std::string> entries = EntriesFromStart(text);
  if (n < 1 || n > static_cast<std::int64_t>(entries.size())) {
    entry.kind = MasterEntry::Kind::Exhausted;
    return entry;
  }
  entry.kind = MasterEntry::Kind::Entry;
  entry.text = entries[static_cast<std::size_t>(n - 1)].substr(0, static_cast<std::size_t>(digits));
  return entry;
}

class MasterEntries : public ::testing::Test {
 protected:
  MasterEntries() { directory.Ensure(); }
  void Put(std::string_view text) { WriteAll(directory.PathOf(kMasterFile), text); }
  // Every entry, and one past the last, against a reading from the start.
  void ExpectAllMatch(const std::string& text, int digits = 6) {
    const auto lines = static_cast<std::int64_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }));
    for (std::int64_t n = 1; n <= lines + 2; ++n) {
      MasterEntry expected = ReadFromStart(text, n, digits);
      MasterEntry got = reader.ReadMasterEntry(n, digits);
      ASSERT_EQ(got.kind, expected.kind) << "entry " << n;
      ASSERT_EQ(got.text, expected.text) << "entry " << n;
    }
  }
  testsupport::TemporaryDirectory base;
  PosixFileSystem files;
  LogDirectory directory{files, base.Path()};
  MasterReader reader{directory};
};

TEST_F(MasterEntries, ItemsOfEveryKindOfLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"composed", " 20 \r\n21\r\n22\r\n", {"20", "21", "22"}},
      {"line feeds only", "1\n2\n", {"1", "2"}},
      {"no line end at the end", "1\r\n2", {"1", "2"}},
      {"a CR at the very end", "1\r\n2\r", {"1", "2"}},
      {"a CR alone ends a line", "1\r2\r\n", {"1", "2"}},
      {"CR, LF and CR LF mixed", "1\r\r2\n\r3\r\n\n4", {"1", "", "2", "", "3", "", "4"}},
      {"empty lines count", "1\r\n\r\n\n3\r\n", {"1", "", "", "3"}},
      {"commas and blanks", "  4 5 , 6\r\n,7\r\n\t8\t\r\n", {"4 5", "", "8"}},
      {"NUL and other control characters are dropped",
       std::string("1\0"
                   "2\x01\r\n3\x7f\r\n",
                   10),
       {"12", "3"}},
      {"an item too long is none", std::string(256, '7') + "\r\n" + std::string(255, '7') + "\r\n",
       {"", "777777"}},
      {"cut to digits", "123456789\r\n", {"123456"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.text);
    MasterReader reader{directory};  // the rule itself, not the noticing of a change
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      MasterEntry entry = reader.ReadMasterEntry(static_cast<std::int64_t>(i) + 1, 6);
      EXPECT_EQ(entry.kind, MasterEntry::Kind::Entry);
      EXPECT_EQ(entry.text, c.entries[i]);
    }
    EXPECT_EQ(reader.ReadMasterEntry(static_cast<std::int64_t>(c.entries.size()) + 1, 6).kind,
              MasterEntry::Kind::Exhausted);
  }
  Put("");
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).kind, MasterEntry::Kind::Empty);
  EXPECT_FALSE(reader.ReadMasterEntry(1, 6).failure);
}

// Every reader takes the same lines whatever ends them, also where a CR LF is split between
// two reads of 64 KiB: the logger's step, the list's reload and the graph's items.
TEST_F(MasterEntries, EveryLineEndAlikeByEveryReaderAlsoAcrossTwoReads) {
  constexpr std::size_t kRead = 64 * 1024;
  for (std::string_view end : {"\r", "\n", "\r\n"}) {
    // The line end of the item before the last starts two bytes before, one byte before, or
    // right at the boundary of the first read.
    for (std::size_t endAt : {kRead - 2, kRead - 1, kRead}) {
      SCOPED_TRACE(::testing::Message() << "end " << end.size() << " at " << endAt);
      const std::size_t sevens = (kRead - 4) / (1 + end.size());
      std::string text;
      for (std::size_t i = 0; i < sevens; ++i) text.append("7").append(end);
      const std::string before(endAt - text.size(), '2');
      text.append(before).append(end).append("3").append(end);
      Put(text);
      MasterReader reader{directory};
      const auto count = static_cast<std::int64_t>(sevens) + 2;
      EXPECT_EQ(reader.ReadMasterEntry(count - 2, 6).text, "7");
      EXPECT_EQ(reader.ReadMasterEntry(count - 1, 6).text, before);
      EXPECT_EQ(reader.ReadMasterEntry(count, 6).text, "3");
      EXPECT_EQ(reader.ReadMasterEntry(count + 1, 6).kind, MasterEntry::Kind::Exhausted);
      logging::MasterEntries last = reader.ReadLastEntries(3);
      EXPECT_EQ(last.total, count);
      EXPECT_EQ(last.last, (std::vector<std::string>{"7", before, "3"}));
      std::vector<std::string> items;
      std::int64_t lastLine = 0;
      EXPECT_FALSE(
          logging::ReadItems(directory, kMasterFile, [&](std::string_view item, std::int64_t line) {
            items.emplace_back(item);
            lastLine = line;
          }));
      EXPECT_EQ(lastLine, count);
      ASSERT_EQ(items.size(), static_cast<std::size_t>(count));
      EXPECT_EQ(std::vector<std::string>(items.end() - 3, items.end()),
                (std::vector<std::string>{"7", before, "3"}));
      EXPECT_EQ(std::count(items.begin(), items.end(), "7"), static_cast<long>(sevens));
    }
  }
}

// Only a regular file is read: a pipe (whose reads could wait or never end), a device or a
// directory in the Masterfile's place is refused by every reader, and said.
TEST_F(MasterEntries, EveryReaderRefusesAnythingButARegularFile) {
  const std::string master = directory.PathOf(kMasterFile);
  const struct {
    const char* name;
    std::function<int()> put;
    const char* reason;
  } cases[] = {
      {"pipe", [&] { return ::mkfifo(master.c_str(), 0644); }, "Invalid argument"},
      {"device", [&] { return ::symlink("/dev/zero", master.c_str()); }, "Invalid argument"},
      {"directory", [&] { return ::mkdir(master.c_str(), 0755); }, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.put(), 0);
    const std::string refused = "Cannot open " + master + ": " + c.reason;
    MasterEntry entry = reader.ReadMasterEntry(1, 6);
    EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
    ASSERT_TRUE(entry.failure);
    EXPECT_EQ(entry.failure->Text(), refused);
    logging::MasterEntries last = reader.ReadLastEntries(1001);
    EXPECT_EQ(last.total, 0);
    ASSERT_TRUE(last.failure);
    EXPECT_EQ(last.failure->Text(), refused);
    int items = 0;
    std::optional<FileFailure> failure = logging::ReadItems(
        directory, kMasterFile, [&](std::string_view, std::int64_t) { ++items; });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text(), refused);
    EXPECT_EQ(items, 0);
    fs::remove(master);
  }
}

TEST_F(MasterEntries, ChangesByHandAreSeenAtOnce) {
  Put(" 20 \r\n21\r\n22\r\n");
  EXPECT_EQ(reader.ReadMasterEntry(3, 6).text, "22");
  EXPECT_EQ(reader.ReadMasterEntry(4, 6).kind, MasterEntry::Kind::Exhausted);
  std::ofstream(directory.PathOf(kMasterFile), std::ios::binary | std::ios::app) << "23\r\n";
  EXPECT_EQ(reader.ReadMasterEntry(4, 6).text, "23");
  // Rewritten through a new file, as an editor saves it.
  WriteAll(directory.PathOf(kMasterFile) + ".new", "7\r\n8\r\n");
  fs::rename(directory.PathOf(kMasterFile) + ".new", directory.PathOf(kMasterFile));
  EXPECT_EQ(reader.ReadMasterEntry(2, 6).text, "8");
  EXPECT_EQ(reader.ReadMasterEntry(3, 6).kind, MasterEntry::Kind::Exhausted);
  // Cut short in place.
  ASSERT_EQ(::truncate(directory.PathOf(kMasterFile).c_str(), 3), 0);
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).text, "7");
  EXPECT_EQ(reader.ReadMasterEntry(2, 6).kind, MasterEntry::Kind::Exhausted);
  fs::remove(directory.PathOf(kMasterFile));
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).kind, MasterEntry::Kind::Empty);
}

TEST_F(MasterEntries, RandomFilesAndEditsMatchAReadingFromTheStart) {
  std::mt19937 random(20260522);
  const std::string alphabet("0123456789 ,.-\r\n\rx\0", 19);
  std::string text;
  Put(text);
  for (int round = 0; round < 60; ++round) {
    std::string piece;
    int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) piece += alphabet[random() % alphabet.size()];
    switch (random() % 4) {
      case 0:  // appended
      case 1:
        text += piece;
        std::ofstream(directory.PathOf(kMasterFile), std::ios::binary | std::ios::app) << piece;
        break;
      case 2:  // replaced by a new file, of another size
        text = piece.size() == text.size() ? piece + "x" : piece;
        WriteAll(directory.PathOf(kMasterFile) + ".new", text);
        fs::rename(directory.PathOf(kMasterFile) + ".new", directory.PathOf(kMasterFile));
        break;
      case 3:  // cut short in place
        text.resize(text.size() / 2);
        ASSERT_EQ(
            ::truncate(directory.PathOf(kMasterFile).c_str(), static_cast<off_t>(text.size())), 0);
        break;
    }
    ExpectAllMatch(text, 1 + static_cast<int>(random() % 11));
  }
}

// The graph's items are those of a reading from the start wherever its reads of 64 KiB cut the
// lines: short lines with every line end, commas and control characters, and lines far longer
// than a read, whose item is too long unless a comma ends it early.
TEST_F(MasterEntries, TheItemsOfEveryLineWhereverTheReadsCutThem) {
  std::mt19937 random(31);
  const std::string alphabet("0123456789 ,.-\t\r\n\rx\0", 20);
  for (int round = 0; round < 10; ++round) {
    std::string text;
    while (text.size() < 300 * 1024) {
      if (random() % 200 == 0) {
        if (random() % 2 == 0) text += " 12 ,";
        text.append(3000 + random() % 140000, '7');
      } else {
        for (int i = static_cast<int>(random() % 12); i > 0; --i)
          text += alphabet[random() % alphabet.size()];
      }
    }
    Put(text);
    std::vector<std::string> items;
    EXPECT_FALSE(
        logging::ReadItems(directory, kMasterFile, [&](std::string_view item, std::int64_t line) {
          items.emplace_back(item);
          EXPECT_EQ(line, static_cast<std::int64_t>(items.size()));
        }));
    ASSERT_EQ(items, EntriesFromStart(text)) << "round " << round;
  }
}

TEST(LineIndex, ItemsDoNotDependOnHowTheBytesArrive) {
  std::mt19937 random(7);
  const std::string alphabet("0123456789  ,\r\n\n\t.x", 20);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = static_cast<int>(random() % 300); i > 0; --i)
      text += alphabet[random() % alphabet.size()];
    logging::LineIndex whole;
    whole.Feed(text);
    logging::LineIndex pieces;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = std::min<std::size_t>(1 + random() % 9, text.size() - at);
      pieces.Feed(std::string_view(text).substr(at, length));
      at += length;
    }
    ASSERT_EQ(pieces.CountAtEnd(), whole.CountAtEnd());
    for (std::int64_t i = 0; i < whole.CountAtEnd(); ++i) {
      ASSERT_EQ(pieces.ItemOf(i).start, whole.ItemOf(i).start);
      ASSERT_EQ(pieces.ItemOf(i).length, whole.ItemOf(i).length);
    }
  }
}

// The Masterfile as it was for its first read, and as it is rewritten in place right after it.
class RewrittenFile : public logging::ReadFile {
 public:
  RewrittenFile(std::string before, std::string after, bool rewriteAfterFirstRead)
      : before_(std::move(before)), after_(std::move(after)), pending_(rewriteAfterFirstRead) {}
  std::error_code Identity(logging::FileIdentity& identity) override {
    identity = {1, 1, static_cast<std::int64_t>(before_.size()), 0, 0};
    return {};
  }
  std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                         std::size_t& count) override {
    const std::string& text = pending_ ? before_ : after_;
    if (pending_) pending_ = false;
    const auto at = std::min(static_cast<std::size_t>(offset), text.size());
    count = text.copy(buffer.data(), buffer.size(), at);
    return {};
  }

 private:
  std::string before_, after_;
  bool pending_;
};

class RewritingFileSystem : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  std::error_code OpenRead(const std::string& path,
                           std::unique_ptr<logging::ReadFile>& file) override {
    file = std::make_unique<RewrittenFile>("1\r\n22\r\n", "1\r\n\n55\r\n", opens_++ == 0);
    (void)path;
    return {};
  }
  std::error_code Identity(const std::string&, logging::FileIdentity& identity) override {
    identity = {1, 1, 7, 0, 0};
    return {};
  }

 private:
  int opens_ = 0;
};

TEST_F(MasterEntries, AFileRewrittenWhileReadGivesNoPieceOfTwoLines) {
  RewritingFileSystem rewriting{files};
  LogDirectory moving{rewriting, base.Path()};
  MasterReader reader{moving};
  // Entry 2 of the file as it is now (an empty line), not "5" of the bytes that moved under it.
  logging::MasterEntry entry = reader.ReadMasterEntry(2, 6);
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Entry);
  EXPECT_EQ(entry.text, "");
}

// A Masterfile rewritten in place after the first read of each opening: opening k reads
// version k first and version k + 1 after it, until the last version, which stays.
class ChangingFileSystem : public FaultyFileSystem {
 public:
  ChangingFileSystem(logging::FileSystem& inner, std::vector<std::string> versions)
      : FaultyFileSystem(inner), versions_(std::move(versions)) {}
  std::error_code OpenRead(const std::string&, std::unique_ptr<logging::ReadFile>& file) override {
    file = std::make_unique<File>(*this, opens_++);
    return {};
  }
  std::error_code Identity(const std::string&, logging::FileIdentity& identity) override {
    identity = IdentityOf(Settled(opens_));
    return {};
  }
  int Opens() const { return opens_; }

 private:
  class File : public logging::ReadFile {
   public:
    File(ChangingFileSystem& owner, int opening) : owner_(owner), version_(opening) {}
    std::error_code Identity(logging::FileIdentity& identity) override {
      identity = owner_.IdentityOf(owner_.Settled(version_));
      return {};
    }
    std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                           std::size_t& count) override {
      const std::string& text = owner_.versions_[owner_.Settled(version_ + (read_ ? 1 : 0))];
      read_ = true;
      const auto at = std::min(static_cast<std::size_t>(offset), text.size());
      count = text.copy(buffer.data(), buffer.size(), at);
      return {};
    }

   private:
    ChangingFileSystem& owner_;
    int version_;
    bool read_ = false;
  };

  std::size_t Settled(int version) const {
    return std::min(static_cast<std::size_t>(version), versions_.size() - 1);
  }
  logging::FileIdentity IdentityOf(std::size_t version) const {
    const auto at = static_cast<std::int64_t>(version);
    return {1, 1, static_cast<std::int64_t>(versions_[version].size()), at, at};
  }

  std::vector<std::string> versions_;
  int opens_ = 0;
};

// Each change under a read is noticed: after one the item is read again from the file as it
// is now; after a second one in a row the step gets no entry. Never a piece of two versions:
// entry 2's place in the first version covers "77\r\n8" of the second, and entry 2's place in
// the second covers "\n4" of the third.
TEST_F(MasterEntries, EveryChangeWhileAnItemIsReadIsNoticed) {
  const std::string first = "1\r\n22222\r\n";
  const std::string second = "1\r\n77\r\n8\r\n";
  const std::string third = "1\r\n\n45\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> versions;
    const char* entry2;
    int opens;
  };
  const Case cases[] = {
      {"one change", {first, second}, "77", 2},
      {"two changes in a row", {first, second, third}, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangingFileSystem changing{files, c.versions};
    LogDirectory moving{changing, base.Path()};
    MasterReader reader{moving};
    MasterEntry entry = reader.ReadMasterEntry(2, 6);
    EXPECT_EQ(entry.kind, MasterEntry::Kind::Entry);
    EXPECT_EQ(entry.text, c.entry2);
    EXPECT_EQ(changing.Opens(), c.opens);
    // Settled: the file as it is now, every entry whole.
    const std::string& now = c.versions.back();
    for (std::int64_t n = 1; n <= 4; ++n) {
      MasterEntry expected = ReadFromStart(now, n, 6);
      MasterEntry got = reader.ReadMasterEntry(n, 6);
      EXPECT_EQ(got.kind, expected.kind) << "entry " << n;
      EXPECT_EQ(got.text, expected.text) << "entry " << n;
    }
  }
}

// A huge line is read once, and the logger's step, the list and the graph read its item
// alike: too long to be an entry.
TEST_F(MasterEntries, AHugeLineIsReadOnceAndAlikeByEveryReader) {
  for (const std::string& huge : {std::string(10 * 1024 * 1024, ' ') + "2" + std::string(1000, 'y'),
                                  std::string(10 * 1024 * 1024, '7')}) {
    Put(" 1 \r\n" + huge + "\r\n3\r\n");
    MasterReader reader{directory};
    EXPECT_EQ(reader.ReadMasterEntry(2, 11).kind, MasterEntry::Kind::Entry);
    EXPECT_EQ(reader.ReadMasterEntry(2, 11).text, "");
    EXPECT_EQ(reader.ReadMasterEntry(3, 6).text, "3");
    EXPECT_EQ(reader.ReadMasterEntry(4, 6).kind, MasterEntry::Kind::Exhausted);
    logging::MasterEntries last = reader.ReadLastEntries(2);
    EXPECT_EQ(last.total, 3);
    EXPECT_EQ(last.last, (std::vector<std::string>{"", "3"}));
    std::vector<std::string> items;
    EXPECT_FALSE(logging::ReadItems(directory, kMasterFile, [&](std::string_view item, std::int64_t) {
      items.emplace_back(item);
    }));
    EXPECT_EQ(items, (std::vector<std::string>{"1", "", "3"}));
  }
}

}  // namespace
