#pragma once
// The file system of the running system through POSIX calls. Writes are retried after EINTR
// and short counts; the calls that move data can be replaced so that tests can make them
// misbehave.

#include <sys/types.h>

#include "logging/FileSystem.h"

namespace logging {

struct SystemCalls {
  ssize_t (*write)(int descriptor, const void* data, size_t count);
  int (*fdatasync)(int descriptor);
  int (*fsync)(int descriptor);  // directories: a name made or moved is on the disk
  int (*ftruncate)(int descriptor, off_t length);
};
SystemCalls RealSystemCalls();

// An open descriptor, closed when the object goes. A closed one holds -1.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return descriptor_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  int Release();
  // Closes now and tells what close reported (0 or an errno value).
  int Close();

 private:
  int descriptor_ = -1;
};

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(SystemCalls calls = RealSystemCalls()) : calls_(calls) {}

  std::error_code CreateDirectory(const std::string& path) override;
  std::error_code OpenAppend(const std::string& path, std::unique_ptr<AppendFile>& file) override;
  std::error_code OpenRead(const std::string& path, std::unique_ptr<ReadFile>& file) override;
  std::error_code Status(const std::string& path, FileKind& kind) override;
  std::error_code Identity(const std::string& path, FileIdentity& identity) override;
  std::error_code List(const std::string& directory, std::vector<DirectoryEntry>& entries) override;
  std::error_code Remove(const std::string& directory, const std::string& name) override;
  std::error_code Move(const std::string& fromDirectory, const std::string& name,
                       const std::string& toDirectory) override;
  std::error_code Replace(const std::string& path, std::string_view data) override;

 private:
  SystemCalls calls_;
};

}  // namespace logging
