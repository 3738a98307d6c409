#pragma once
// The one way the logging code reaches files: append and sync, read at an offset, look at a
// name, list and remove the names of a directory. PosixFileSystem is the real one; tests put
// one in front of it that fails on cue.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace logging {

// Enough of a file's state to tell that it is another file, or was changed, since last seen.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { Regular, Directory, Link, Other };

struct DirectoryEntry {
  std::string name;
  FileKind kind = FileKind::Other;  // of the name itself: a link is a link, whatever it points to
};

// A file open for appending: every write goes to its end.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  // All of `data`, in as many calls as the system needs.
  virtual std::error_code Write(std::string_view data) = 0;
  // What was written is on the disk, and so is the name of a file this open created.
  virtual std::error_code Sync() = 0;
  // Cuts the file back to the size it had when it was opened: nothing of a failed event stays.
  virtual std::error_code CutBack() = 0;
  // Cuts the file to its first `length` bytes; never longer than it was when it was opened.
  virtual std::error_code CutBackTo(std::int64_t length) = 0;
  virtual std::error_code Identity(FileIdentity& identity) = 0;
  // Closing may report a write that failed late; the file is closed whatever it reports.
  virtual std::error_code Close() = 0;
};

class ReadFile {
 public:
  virtual ~ReadFile() = default;
  virtual std::error_code Identity(FileIdentity& identity) = 0;
  // Up to buffer.size() bytes from `offset` into buffer; fewer only at the end of the file.
  virtual std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                                 std::size_t& count) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // One directory; an existing one is no error.
  virtual std::error_code CreateDirectory(const std::string& path) = 0;
  // Opens a regular file for appending, creating it when it is missing; a final link is never
  // followed, and anything but a regular file is refused.
  virtual std::error_code OpenAppend(const std::string& path,
                                     std::unique_ptr<AppendFile>& file) = 0;
  // Opens a regular file for reading (links followed); a pipe, a device or a directory is
  // refused, and the open never waits.
  virtual std::error_code OpenRead(const std::string& path, std::unique_ptr<ReadFile>& file) = 0;
  // The same, but a final link is never followed: for a name of the log directory, which is
  // read as the file it is itself.
  virtual std::error_code OpenReadNoFollow(const std::string& path,
                                           std::unique_ptr<ReadFile>& file) = 0;
  // What the name itself is: a final link is not followed.
  virtual std::error_code Status(const std::string& path, FileKind& kind) = 0;
  // The identity of the file a path opens (links followed, as an open follows them).
  virtual std::error_code Identity(const std::string& path, FileIdentity& identity) = 0;
  // The directories below are named by path; a final link of that path is followed (the log
  // directory may be a link), the names inside them never are.
  // The names of a directory, without "." and "..".
  virtual std::error_code List(const std::string& directory,
                               std::vector<DirectoryEntry>& entries) = 0;
  // Removes one name of a directory; a directory or a name with a slash is never removed, and a
  // link is removed as a link.
  virtual std::error_code Remove(const std::string& directory, const std::string& name) = 0;
  // Removes the empty directory `name` of a directory, and syncs that directory.
  virtual std::error_code RemoveDirectory(const std::string& directory,
                                          const std::string& name) = 0;
  // Moves the regular file `name` of one directory into another under the same name, on the
  // same file system; an existing name there is never replaced. Both directories are synced.
  virtual std::error_code Move(const std::string& fromDirectory, const std::string& name,
                               const std::string& toDirectory) = 0;
  // Gives the regular file `path` the whole of `data`: written beside it, synced, renamed over
  // it, the directory synced. It holds its old text or the new one, never a part; a link or
  // anything but a regular file in its place is refused.
  virtual std::error_code Replace(const std::string& path, std::string_view data) = 0;
};

}  // namespace logging
