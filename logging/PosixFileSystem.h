#pragma once
// The file system of the running system through POSIX calls. Calls interrupted by a signal are
// retried, writes also after short counts; every system call goes through SystemCalls, so that
// tests can make any of them misbehave.

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

#include "logging/FileSystem.h"

namespace logging {

// The system calls of the file layer, each the real one unless a test puts its own in place.
struct SystemCalls {
  ssize_t (*write)(int descriptor, const void* data, size_t count) = &::write;
  int (*fdatasync)(int descriptor) = &::fdatasync;
  int (*fsync)(int descriptor) = &::fsync;  // directories: a name made or moved is on the disk
  int (*ftruncate)(int descriptor, off_t length) = &::ftruncate;
  int (*open)(const char* path, int flags, mode_t mode) =
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
  int (*openat)(int directory, const char* name, int flags,
                mode_t mode) = [](int directory, const char* name, int flags, mode_t mode) {
    return ::openat(directory, name, flags, mode);
  };
  int (*close)(int descriptor) = &::close;
  int (*dup)(int descriptor) = &::dup;
  int (*fstat)(int descriptor, struct stat* status) = &::fstat;
  int (*fstatat)(int directory, const char* name, struct stat* status, int flags) = &::fstatat;
  int (*stat)(const char* path, struct stat* status) = &::stat;
  int (*lstat)(const char* path, struct stat* status) = &::lstat;
  ssize_t (*pread)(int descriptor, void* buffer, size_t count, off_t offset) = &::pread;
  int (*mkdir)(const char* path, mode_t mode) = &::mkdir;
  int (*renameat2)(int fromDirectory, const char* from, int toDirectory, const char* to,
                   unsigned int flags) = &::renameat2;
  int (*linkat)(int fromDirectory, const char* from, int toDirectory, const char* to,
                int flags) = &::linkat;
  int (*unlinkat)(int directory, const char* name, int flags) = &::unlinkat;
  int (*mkostemp)(char* pathTemplate, int flags) = &::mkostemp;
  int (*fchmod)(int descriptor, mode_t mode) = &::fchmod;
  int (*rename)(const char* from, const char* to) = &::rename;
  int (*unlink)(const char* path) = &::unlink;
};
SystemCalls RealSystemCalls();

// An open descriptor, closed when the object goes. A closed one holds -1.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  // `close` is the call that closes it: the real one unless a test's.
  explicit FileDescriptor(int descriptor, int (*close)(int) = &::close)
      : descriptor_(descriptor), close_(close) {}
  FileDescriptor(FileDescriptor&& other) noexcept
      : descriptor_(other.Release()), close_(other.close_) {}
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
  int (*close_)(int) = &::close;
};

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(SystemCalls calls = RealSystemCalls()) : calls_(calls) {}

  std::error_code CreateDirectory(const std::string& path) override;
  std::error_code OpenAppend(const std::string& path, std::unique_ptr<AppendFile>& file) override;
  std::error_code OpenRead(const std::string& path, std::unique_ptr<ReadFile>& file) override;
  std::error_code OpenReadNoFollow(const std::string& path,
                                   std::unique_ptr<ReadFile>& file) override;
  std::error_code Status(const std::string& path, FileKind& kind) override;
  std::error_code Identity(const std::string& path, FileIdentity& identity) override;
  std::error_code List(const std::string& directory, std::vector<DirectoryEntry>& entries) override;
  std::error_code Remove(const std::string& directory, const std::string& name) override;
  std::error_code RemoveDirectory(const std::string& directory, const std::string& name) override;
  std::error_code Move(const std::string& fromDirectory, const std::string& name,
                       const std::string& toDirectory) override;
  std::error_code Replace(const std::string& path, std::string_view data) override;

 private:
  SystemCalls calls_;
};

}  // namespace logging
