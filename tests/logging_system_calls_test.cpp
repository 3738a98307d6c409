// Every system call of the file layer through one seam: a failing call reaches the caller and
// leaves nothing half done, an interrupted one is made again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logging/ItemReader.h"
#include "logging/LogDirectory.h"
#include "logging/PosixFileSystem.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using logging::FileFailure;
using logging::kChannel0LogFile;
using logging::LogDirectory;
using logging::PosixFileSystem;
using testsupport::ReadAll;
using testsupport::WriteAll;

// Fails the calls named in `rules`, each its count of times (-1: always) with its errno;
// every other call is the real one.
struct FailingCalls {
  struct Rule {
    int error;
    int times;
  };
  static inline std::map<std::string, Rule> rules;
  static bool Fails(const char* name) {
    auto rule = rules.find(name);
    if (rule == rules.end() || rule->second.times == 0) return false;
    if (rule->second.times > 0) --rule->second.times;
    errno = rule->second.error;
    return true;
  }
  static logging::SystemCalls Calls() {
    logging::SystemCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) {
      return Fails("open") ? -1 : ::open(path, flags, mode);
    };
    calls.close = [](int descriptor) {
      if (!Fails("close")) return ::close(descriptor);
      int error = errno;
      ::close(descriptor);  // freed all the same, as Linux does
      errno = error;
      return -1;
    };
    calls.fstat = [](int descriptor, struct stat* status) {
      return Fails("fstat") ? -1 : ::fstat(descriptor, status);
    };
    calls.fstatat = [](int directory, const char* name, struct stat* status, int flags) {
      return Fails("fstatat") ? -1 : ::fstatat(directory, name, status, flags);
    };
    calls.pread = [](int descriptor, void* buffer, size_t count, off_t offset) -> ssize_t {
      return Fails("pread") ? -1 : ::pread(descriptor, buffer, count, offset);
    };
    calls.mkdir = [](const char* path, mode_t mode) {
      return Fails("mkdir") ? -1 : ::mkdir(path, mode);
    };
    calls.renameat2 = [](int from, const char* name, int to, const char* newName,
                         unsigned int flags) {
      return Fails("renameat2") ? -1 : ::renameat2(from, name, to, newName, flags);
    };
    calls.linkat = [](int from, const char* name, int to, const char* newName, int flags) {
      return Fails("linkat") ? -1 : ::linkat(from, name, to, newName, flags);
    };
    calls.unlinkat = [](int directory, const char* name, int flags) {
      return Fails("unlinkat") ? -1 : ::unlinkat(directory, name, flags);
    };
    calls.mkostemp = [](char* pathTemplate, int flags) {
      return Fails("mkostemp") ? -1 : ::mkostemp(pathTemplate, flags);
    };
    calls.rename = [](const char* from, const char* to) {
      return Fails("rename") ? -1 : ::rename(from, to);
    };
    calls.lstat = [](const char* path, struct stat* status) {
      return Fails("lstat") ? -1 : ::lstat(path, status);
    };
    return calls;
  }
};

// A failing call reaches the caller with its reason and leaves nothing half done behind; an
// interrupted one is made again.
TEST(SystemCallSeam, AFailingCallReachesTheCaller) {
  testsupport::TemporaryDirectory base;
  PosixFileSystem files{FailingCalls::Calls()};
  LogDirectory directory{files, base.Path()};
  const std::string adc0 = directory.PathOf(kChannel0LogFile);
  const std::string archive = base.Path() + "/tavlor1/archive";
  auto append = [&] {
    std::optional<FileFailure> failure = directory.AppendLine(kChannel0LogFile, "1");
    return failure ? failure->Text() : "";
  };
  auto read = [&] {
    std::optional<FileFailure> failure =
        logging::ReadItems(directory, kChannel0LogFile, [](std::string_view, std::int64_t) {});
    return failure ? failure->Text() : "";
  };
  auto move = [&] { return files.Move(directory.Path(), "adc0.log", archive).message(); };
  auto remove = [&] { return files.Remove(directory.Path(), "adc0.log").message(); };
  auto replace = [&] { return files.Replace(directory.PathOf("limits.conf"), "a=1\n").message(); };
  auto status = [&] {
    logging::FileKind kind;
    return files.Status(adc0, kind).message();
  };
  auto ensure = [&] {
    fs::remove_all(base.Path() + "/tavlor1");
    std::optional<FileFailure> failure = directory.Ensure();
    EXPECT_FALSE(fs::exists(directory.Path()));
    // The directory and its file again, for the checks below.
    directory.Ensure();
    WriteAll(adc0, "1\r\n");
    fs::create_directories(archive);
    return failure ? failure->Text() : "";
  };
  using Failing = std::vector<std::pair<std::string, int>>;
  const struct {
    Failing failing;
    std::function<std::string()> action;
    std::string said;
  } cases[] = {
      {{{"open", EACCES}}, append, "Cannot open " + adc0 + ": Permission denied"},
      {{{"fstat", EIO}}, append, "Cannot open " + adc0 + ": Input/output error"},
      {{{"pread", EIO}}, read, "Cannot read " + adc0 + ": Input/output error"},
      {{{"fstatat", EACCES}}, move, "Permission denied"},
      {{{"renameat2", EXDEV}}, move, "Invalid cross-device link"},
      // A file system without the no-replace rename, and its hard link refused.
      {{{"renameat2", EINVAL}, {"linkat", EMLINK}}, move, "Too many links"},
      {{{"unlinkat", EBUSY}}, remove, "Device or resource busy"},
      {{{"mkostemp", ENOSPC}}, replace, "No space left on device"},
      {{{"close", EIO}}, replace, "Input/output error"},
      {{{"rename", EIO}}, replace, "Input/output error"},
      {{{"lstat", EIO}}, status, "Input/output error"},
      {{{"mkdir", EACCES}},
       ensure,
       "Cannot create the directory " + directory.Path() + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing.back().first);
    ASSERT_FALSE(directory.Ensure());
    fs::create_directories(archive);
    WriteAll(adc0, "1\r\n");
    FailingCalls::rules.clear();
    for (const auto& [call, error] : c.failing) FailingCalls::rules[call] = {error, 1};
    EXPECT_EQ(c.action(), c.said);
    FailingCalls::rules.clear();
    // Nothing of the failed call stays: no line, no file moved, none beside limits.conf.
    EXPECT_EQ(ReadAll(adc0), "1\r\n");
    EXPECT_FALSE(fs::exists(archive + "/adc0.log"));
    for (const auto& entry : fs::directory_iterator(directory.Path()))
      EXPECT_EQ(entry.path().filename(), "adc0.log");
  }

  // Interrupted once, each call is made again and the work is done.
  for (const char* call : {"open", "fstat", "pread", "fstatat", "renameat2", "unlinkat", "mkostemp",
                           "rename", "lstat", "mkdir"}) {
    SCOPED_TRACE(call);
    fs::remove_all(base.Path() + "/tavlor1");
    FailingCalls::rules = {{call, {EINTR, 1}}};
    ASSERT_FALSE(directory.Ensure());
    EXPECT_EQ(append(), "");
    EXPECT_EQ(read(), "");
    EXPECT_FALSE(files.Replace(directory.PathOf("limits.conf"), "a=1\n"));
    fs::create_directories(archive);
    EXPECT_FALSE(files.Move(directory.Path(), "adc0.log", archive));
    EXPECT_FALSE(files.Remove(directory.Path(), "limits.conf"));
    EXPECT_EQ(ReadAll(archive + "/adc0.log"), "1\r\n");
    EXPECT_EQ(FailingCalls::rules[call].times, 0);  // it was called, and interrupted
  }
  // A call that says nothing but EINTR is given up in the end instead of hanging the program.
  FailingCalls::rules = {{"pread", {EINTR, -1}}};
  WriteAll(adc0, "1\r\n");
  EXPECT_EQ(read(), "Cannot read " + adc0 + ": Interrupted system call");
  FailingCalls::rules.clear();
}

}  // namespace
