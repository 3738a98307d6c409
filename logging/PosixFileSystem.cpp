#include "logging/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace logging {

namespace {

std::error_code Error(int code) { return {code, std::generic_category()}; }
std::error_code LastError() { return Error(errno); }

FileIdentity IdentityOf(const struct stat& status) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::int64_t>(status.st_size);
  identity.modifiedNanoseconds =
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  identity.changedNanoseconds =
      static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
  return identity;
}

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::Link;
  return FileKind::Other;
}

std::error_code IdentityOfDescriptor(int descriptor, FileIdentity& identity) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) return LastError();
  identity = IdentityOf(status);
  return {};
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A directory opened without following a final link.
std::error_code OpenDirectory(const std::string& path, FileDescriptor& directory) {
  int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    std::error_code error = LastError();
    // A link says "not a directory" here; name it for what it is.
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return Error(ELOOP);
    return error;
  }
  directory = FileDescriptor(descriptor);
  return {};
}

// The entries of a directory on the disk; links on the way are followed.
std::error_code SyncDirectory(const std::string& path, const SystemCalls& calls) {
  int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return LastError();
  FileDescriptor directory(descriptor);
  if (calls.fsync(directory.Get()) != 0) return LastError();
  return {};
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

class PosixAppendFile : public AppendFile {
 public:
  PosixAppendFile(FileDescriptor descriptor, std::string path, std::int64_t sizeAtOpen,
                  bool created, const SystemCalls& calls)
      : descriptor_(std::move(descriptor)),
        path_(std::move(path)),
        sizeAtOpen_(sizeAtOpen),
        created_(created),
        calls_(calls) {}

  std::error_code Write(std::string_view data) override {
    while (!data.empty()) {
      ssize_t written = calls_.write(descriptor_.Get(), data.data(), data.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      // A regular file takes at least one byte or says why not; zero would loop for ever.
      if (written == 0) return Error(EIO);
      data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
  }

  std::error_code Sync() override {
    while (calls_.fdatasync(descriptor_.Get()) != 0) {
      if (errno != EINTR) return LastError();
    }
    if (created_) {
      // The new name lives in the directory: it must reach the disk too.
      if (std::error_code error = SyncDirectory(ParentOf(path_), calls_)) return error;
      created_ = false;
    }
    return {};
  }

  std::error_code CutBack() override {
    while (calls_.ftruncate(descriptor_.Get(), sizeAtOpen_) != 0) {
      if (errno != EINTR) return LastError();
    }
    return {};
  }

  std::error_code Identity(FileIdentity& identity) override {
    return IdentityOfDescriptor(descriptor_.Get(), identity);
  }

  std::error_code Close() override {
    int error = descriptor_.Close();
    return error == 0 ? std::error_code() : Error(error);
  }

 private:
  FileDescriptor descriptor_;
  std::string path_;
  std::int64_t sizeAtOpen_;
  bool created_;
  SystemCalls calls_;
};

class PosixReadFile : public ReadFile {
 public:
  explicit PosixReadFile(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

  std::error_code Identity(FileIdentity& identity) override {
    return IdentityOfDescriptor(descriptor_.Get(), identity);
  }

  std::error_code ReadAt(std::int64_t offset, std::span<char> buffer, std::size_t& count) override {
    count = 0;
    while (count < buffer.size()) {
      ssize_t got = pread(descriptor_.Get(), buffer.data() + count, buffer.size() - count,
                          static_cast<off_t>(offset + static_cast<std::int64_t>(count)));
      if (got < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      if (got == 0) break;
      count += static_cast<std::size_t>(got);
    }
    return {};
  }

 private:
  FileDescriptor descriptor_;
};

}  // namespace

SystemCalls RealSystemCalls() { return {&::write, &::fdatasync, &::fsync, &::ftruncate}; }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    descriptor_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { Close(); }

int FileDescriptor::Release() {
  int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

int FileDescriptor::Close() {
  if (descriptor_ < 0) return 0;
  // Linux frees the descriptor even when close fails: never close it twice.
  int result = ::close(Release());
  return result == 0 ? 0 : errno;
}

std::error_code PosixFileSystem::CreateDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0) {
    // The new name must survive a power cut as the files in it will.
    return SyncDirectory(ParentOf(path), calls_);
  }
  if (errno == EEXIST) {
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return {};
    return Error(ENOTDIR);
  }
  return LastError();
}

std::error_code PosixFileSystem::OpenAppend(const std::string& path,
                                            std::unique_ptr<AppendFile>& file) {
  // Non-blocking, so that a pipe put in place of a log file cannot stop the program; never
  // through a link, so that a link in place of a log file cannot redirect the writes.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  bool created = false;
  int descriptor = open(path.c_str(), kFlags);
  if (descriptor < 0 && errno == ENOENT) {
    descriptor = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    if (descriptor >= 0) {
      created = true;
    } else if (errno == EEXIST) {
      descriptor = open(path.c_str(), kFlags);  // made by someone else meanwhile
    }
  }
  if (descriptor < 0) return LastError();
  FileDescriptor owned(descriptor);
  struct stat status;
  if (fstat(owned.Get(), &status) != 0) return LastError();
  // A device or a pipe in a log file's place takes no log lines.
  if (!S_ISREG(status.st_mode)) return Error(EINVAL);
  const FileIdentity identity = IdentityOf(status);
  file = std::make_unique<PosixAppendFile>(std::move(owned), path, identity.size, created, calls_);
  return {};
}

std::error_code PosixFileSystem::OpenRead(const std::string& path,
                                          std::unique_ptr<ReadFile>& file) {
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return LastError();
  FileDescriptor owned(descriptor);
  struct stat status;
  if (fstat(owned.Get(), &status) != 0) return LastError();
  // A pipe or a device in a file's place has no end to read to, or no text; refused like a
  // log file in its place.
  if (!S_ISREG(status.st_mode)) return Error(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  file = std::make_unique<PosixReadFile>(std::move(owned));
  return {};
}

std::error_code PosixFileSystem::Status(const std::string& path, FileKind& kind) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return LastError();
  kind = KindOf(status.st_mode);
  return {};
}

std::error_code PosixFileSystem::Identity(const std::string& path, FileIdentity& identity) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return LastError();
  identity = IdentityOf(status);
  return {};
}

std::error_code PosixFileSystem::List(const std::string& directory,
                                      std::vector<DirectoryEntry>& entries) {
  entries.clear();
  FileDescriptor opened;
  if (std::error_code error = OpenDirectory(directory, opened)) return error;
  // The stream owns its own descriptor, so that the one above stays ours to close.
  int streamDescriptor = dup(opened.Get());
  if (streamDescriptor < 0) return LastError();
  DIR* stream = fdopendir(streamDescriptor);
  if (stream == nullptr) {
    std::error_code error = LastError();
    ::close(streamDescriptor);
    return error;
  }
  std::error_code result;
  while (true) {
    errno = 0;
    dirent* entry = readdir(stream);
    if (entry == nullptr) {
      if (errno != 0) result = LastError();
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status;
    if (fstatat(opened.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // removed meanwhile
      entries.push_back({name, FileKind::Other});
      continue;
    }
    entries.push_back({name, KindOf(status.st_mode)});
  }
  closedir(stream);
  return result;
}

std::error_code PosixFileSystem::Remove(const std::string& directory, const std::string& name) {
  if (!IsPlainName(name)) return Error(EINVAL);
  FileDescriptor opened;
  if (std::error_code error = OpenDirectory(directory, opened)) return error;
  // Without AT_REMOVEDIR unlinkat never removes a directory, and a link goes as a link.
  if (unlinkat(opened.Get(), name.c_str(), 0) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::Move(const std::string& fromDirectory, const std::string& name,
                                      const std::string& toDirectory) {
  if (!IsPlainName(name)) return Error(EINVAL);
  FileDescriptor from, to;
  if (std::error_code error = OpenDirectory(fromDirectory, from)) return error;
  if (std::error_code error = OpenDirectory(toDirectory, to)) return error;
  struct stat status;
  if (fstatat(from.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  if (!S_ISREG(status.st_mode)) return Error(S_ISLNK(status.st_mode) ? ELOOP : EINVAL);
  if (renameat2(from.Get(), name.c_str(), to.Get(), name.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL) return LastError();
    // A file system without the no-replace rename: a hard link never replaces either.
    if (linkat(from.Get(), name.c_str(), to.Get(), name.c_str(), 0) != 0) return LastError();
    if (calls_.fsync(to.Get()) != 0) return LastError();
    if (unlinkat(from.Get(), name.c_str(), 0) != 0) return LastError();
  }
  if (calls_.fsync(to.Get()) != 0) return LastError();
  if (calls_.fsync(from.Get()) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::Replace(const std::string& path, std::string_view data) {
  struct stat status;
  mode_t mode = 0644;
  if (lstat(path.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return Error(S_ISLNK(status.st_mode) ? ELOOP : EINVAL);
    mode = status.st_mode & 07777;  // the file keeps its permissions
  }
  // A name of its own beside the file, so that two writers never share a half-written one.
  std::string temporary = path + ".XXXXXX";
  int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return LastError();
  FileDescriptor file(descriptor);
  if (fchmod(file.Get(), mode) != 0) {
    std::error_code error = LastError();
    file.Close();
    unlink(temporary.c_str());
    return error;
  }
  auto fail = [&](std::error_code error) {
    file.Close();
    unlink(temporary.c_str());
    return error;
  };
  while (!data.empty()) {
    ssize_t written = calls_.write(file.Get(), data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(LastError());
    }
    if (written == 0) return fail(Error(EIO));
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  while (calls_.fdatasync(file.Get()) != 0)
    if (errno != EINTR) return fail(LastError());
  if (int error = file.Close()) return fail(Error(error));
  if (rename(temporary.c_str(), path.c_str()) != 0) return fail(LastError());
  return SyncDirectory(ParentOf(path), calls_);
}

}  // namespace logging
