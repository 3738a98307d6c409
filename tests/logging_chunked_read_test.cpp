// A log file read in chunks on threads of their own gives what one reader from its start gives:
// the same values in the same order, the same failure, the same plot.

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "logging/GraphPlot.h"
#include "logging/ItemValues.h"
#include "tests/support/MasterfileFixture.h"

namespace {

using logging::ReadPlan;
using testsupport::kMorning;

// What one read of a file delivered, compared as a whole. The values are held as bit patterns
// because NaN never equals NaN as a double, so two identical reads of a file with a bad item would
// otherwise compare unequal.
struct Values {
  std::vector<std::uint64_t> bits;  // NaN for no number; -0 and 0 apart
  std::optional<std::string> failure;
  bool operator==(const Values&) const = default;
};

// Failures are compared by their text, so a chunked read must report the same words as the single
// reader, not just fail as well.
std::optional<std::string> TextOf(const std::optional<logging::FileFailure>& failure) {
  return failure ? std::optional(failure->Text()) : std::nullopt;
}

Values OneReader(logging::LogDirectory& directory) {
  Values values;
  values.failure = TextOf(
      logging::ReadItems(directory, "adc0.log", [&](std::string_view item, std::int64_t line) {
        EXPECT_EQ(line, static_cast<std::int64_t>(values.bits.size()) + 1);
        const double value =
            core::ReadNumber(item).value_or(std::numeric_limits<double>::quiet_NaN());
        values.bits.push_back(std::bit_cast<std::uint64_t>(value));
      }));
  return values;
}

// The batches are joined in the order they arrive, so their sizes do not matter but their order
// does. The callback appends without a lock and relies on being called for one batch at a time.
Values InChunks(logging::LogDirectory& directory, const ReadPlan& plan) {
  Values values;
  values.failure = TextOf(logging::ReadItemValues(
      directory, "adc0.log",
      [&](std::span<const double> batch) {
        for (double value : batch) values.bits.push_back(std::bit_cast<std::uint64_t>(value));
      },
      plan));
  return values;
}

// Lines of every kind, each with an ending of every kind, in an order of a fixed seed; with
// `longLines` also lines longer than a reader keeps.
std::string MixedFile(int lines, bool longLines = false) {
  // The literal "1\x01" "2" is split because a hex escape takes in all hex digits that follow it,
  // and the 2 would become part of it.
  const std::string items[] = {"12.5",
                               " -3 ",
                               "",
                               "x",
                               "7,8",
                               "\t4\t",
                               "1\x01"
                               "2",
                               "9\x7f",
                               "1e999",
                               "-0",
                               "+.5",
                               "5.",
                               std::string(5000, '6'),
                               "3," + std::string(5000, 'y'),
                               std::string(4100, ' ') + "2"};
  const char* const ends[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n"};
  // The three long items stand last in the array, so leaving them out means drawing from the first
  // 12 of 15. A new long item belongs at the end, and this 3 must change with it.
  const std::size_t kinds = std::size(items) - (longLines ? 0 : 3);
  // The standard fixes the sequence of minstd_rand, and the plain remainder keeps the choice the
  // same with every library, which a distribution class would not.
  std::minstd_rand random(7);
  std::string file;
  for (int i = 0; i < lines; ++i) {
    file += items[random() % kinds];
    file += ends[random() % std::size(ends)];
  }
  return file;
}

// Windows, chunks and reads far smaller than the lines, so that cuts fall everywhere.
const ReadPlan kSmallPlans[] = {
    {1, 1, 1, 3}, {3, 7, 2, 4}, {5, 16, 3, 2}, {7, 64, 5, 8}, {4096, 8192, 100, 3}};

TEST(ChunkedRead, EveryPlanGivesWhatOneReaderGives) {
  testsupport::LoggingWorld world{kMorning};
  ASSERT_FALSE(world.system.Start());
  const std::string files[] = {"",
                               "5",
                               "\r\n",
                               "1\r\n2\r\n3\r\n",
                               "1\r2\r3",
                               "1\n\n2\n",
                               "1\r\n\r\n2",
                               "\r\r\n\n\r",
                               "x,1\r\n2,\r\n,3",
                               "\t3 \r\n4\x7f\n 5\x01 \r",
                               std::string(70000, '8') + "\r\n9",
                               "1,2" + std::string(9000, 'z') + "\r\n3\r",
                               MixedFile(3000),
                               MixedFile(40, true)};
  for (const std::string& file : files) {
    world.Write("adc0.log", file);
    // Read once per file, then held against the default plan and each small one.
    const Values expected = OneReader(world.system.directory);
    EXPECT_EQ(InChunks(world.system.directory, {}), expected) << file.size();
    for (const ReadPlan& plan : kSmallPlans)
      EXPECT_EQ(InChunks(world.system.directory, plan), expected)
          << file.size() << " bytes, reads of " << plan.readBytes;
  }
}

// Reads of the bytes from `from` on fail, as on a disk with a bad sector there.
class BadSector : public testsupport::FaultyFileSystem {
 public:
  BadSector(logging::FileSystem& inner, std::int64_t from) : FaultyFileSystem(inner), from_(from) {}
  std::error_code OpenRead(const std::string& path,
                           std::unique_ptr<logging::ReadFile>& file) override {
    // The base class opens first, so a fault set with Fail still applies. Only a file that did
    // open is wrapped.
    std::error_code error = FaultyFileSystem::OpenRead(path, file);
    if (!error) file = std::make_unique<Read>(std::move(file), from_);
    return error;
  }

 private:
  class Read : public logging::ReadFile {
   public:
    Read(std::unique_ptr<logging::ReadFile> inner, std::int64_t from)
        : inner_(std::move(inner)), from_(from) {}
    std::error_code Identity(logging::FileIdentity& identity) override {
      return inner_->Identity(identity);
    }
    std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                           std::size_t& count) override {
      // The test counts the buffer asked for, not the bytes the file has there. With from_ at
      // 300000, a read of 65536 bytes at 196608 ends at 262144 and passes; one at 262144 would end
      // at 327680 and fails whole, with none of its bytes given. Where the values end thus depends
      // on the read size.
      if (offset + static_cast<std::int64_t>(buffer.size()) > from_)
        return {EIO, std::generic_category()};
      return inner_->ReadAt(offset, buffer, count);
    }

   private:
    std::unique_ptr<logging::ReadFile> inner_;
    std::int64_t from_;
  };
  std::int64_t from_;
};

TEST(ChunkedRead, AFailedReadEndsTheValuesWhereOneReaderEndsThem) {
  testsupport::LoggingWorld world{kMorning};
  ASSERT_FALSE(world.system.Start());
  world.Write("adc0.log", MixedFile(60000));
  // Reads of the size one reader makes, and so the same reads.
  const ReadPlan plans[] = {{}, {65536, 65536, 1000, 4}, {65536, 200000, 7, 3}};
  struct Fault {
    std::int64_t badFrom;  // -1: none
    testsupport::FaultyFileSystem::Operation failing;
  };
  using Operation = testsupport::FaultyFileSystem::Operation;
  // A case has either a bad sector or a refused operation. The sector cases name List so that the
  // sector alone decides the outcome.
  for (const Fault fault : {Fault{300000, Operation::List}, Fault{0, Operation::List},
                            Fault{-1, Operation::Read}, Fault{-1, Operation::OpenRead}}) {
    // With INT64_MAX no read reaches the bad bytes, which leaves the fault set by Fail on its own.
    BadSector files(world.posix, fault.badFrom < 0 ? INT64_MAX : fault.badFrom);
    files.Fail(fault.failing, "adc0.log", EACCES);
    logging::LogDirectory directory(files, world.base.Path());
    const Values expected = OneReader(directory);
    // Without a failure here the comparisons below would pass on plain successful reads and prove
    // nothing about faults.
    ASSERT_TRUE(expected.failure);
    for (const ReadPlan& plan : plans)
      EXPECT_EQ(InChunks(directory, plan), expected) << fault.badFrom << " " << plan.windowBytes;
  }
}

TEST(ChunkedRead, APlotIsTheSameReadInChunksAsReadAlone) {
  testsupport::LoggingWorld world{kMorning};
  ASSERT_FALSE(world.system.Start());
  world.Write("adc0.log", MixedFile(200000));  // 1.2 MB: chunks of the default plan
  logging::GraphPlot& graph = world.system.graph;
  channels::Channel channel0;
  graph.SetupGraphScale(1, 20000, channel0);
  struct Drawn {
    std::vector<logging::PlotSegment> segments;
    int clears = 0;
    logging::FilePlot plot;
  };
  auto plotWith = [&](const ReadPlan& plan) {
    Drawn drawn;
    // The handler refers to the local `drawn`, so the connection has to span PlotFile but not
    // outlive this call.
    const core::Connection cleared = graph.onClear.Connect([&] { ++drawn.clears; });
    // All plots share one graph, so each must start at the same x and not where the one before it
    // stopped.
    graph.scale.currentX = 0;
    drawn.plot = graph.PlotFile(
        world.system.directory, "adc0.log", 1,
        [&](const logging::PlotSegment& s) { drawn.segments.push_back(s); }, plan);
    return drawn;
  };
  // 64 << 20 is 67108864 bytes, far more than the file holds, so this plan does not cut it.
  const Drawn alone = plotWith({ReadPlan{}.readBytes, 64 << 20, 64 << 20, 1});
  // These two checks make sure the reference plot has bad items and several clears, so that the
  // comparisons below have something to compare.
  ASSERT_GT(alone.plot.notNumberCount, 5);
  ASSERT_GT(alone.clears, 2);
  for (const ReadPlan& plan : {ReadPlan{}, ReadPlan{4096, 30000, 1000, 4}}) {
    const Drawn inChunks = plotWith(plan);
    EXPECT_EQ(inChunks.plot.items, alone.plot.items);
    EXPECT_EQ(inChunks.plot.notNumbers, alone.plot.notNumbers);
    EXPECT_EQ(inChunks.plot.notNumberCount, alone.plot.notNumberCount);
    EXPECT_EQ(inChunks.clears, alone.clears);
    // This must stop the test on a mismatch, since the loop indexes both lists by the length of
    // one.
    ASSERT_EQ(inChunks.segments.size(), alone.segments.size());
    for (std::size_t i = 0; i < alone.segments.size(); ++i) {
      const logging::PlotSegment& a = inChunks.segments[i];
      const logging::PlotSegment& b = alone.segments[i];
      ASSERT_TRUE(a.fromX == b.fromX && a.fromY == b.fromY && a.toX == b.toX && a.toY == b.toY)
          << "segment " << i;
    }
  }
}

}  // namespace
