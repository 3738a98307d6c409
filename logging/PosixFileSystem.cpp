#include "logging/PosixFileSystem.h"

#include <cerrno>

namespace logging {

namespace {

// The generic category lets callers compare the result with std::errc values, as
// Masterfile::ClearLogDirectory does.
std::error_code Error(int code) { return {code, std::generic_category()}; }
// Must run straight after the failed call, before another call can change errno.
std::error_code LastError() { return Error(errno); }

// A signal may interrupt any call; it is made again, but not without end, so that a call that
// only ever says EINTR cannot hang the program.
constexpr int kMaxInterruptions = 1000;

template <typename Call>
auto RetryInterrupted(Call call) {
  auto result = call();
  for (int tries = 1; result == -1 && errno == EINTR && tries < kMaxInterruptions; ++tries)
    result = call();
  return result;
}

FileIdentity IdentityOf(const struct stat& status) {
  FileIdentity identity;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.inode = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::int64_t>(status.st_size);
  // The seconds are widened to 64 bits before the multiplication: 5 s and 7 ns become 5000000007.
  // The range lasts until the year 2262.
  identity.modifiedNanoseconds =
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  // Programs can set a file's modification time back, but doing so moves the change time, so the
  // pair reveals more than either alone.
  identity.changedNanoseconds =
      static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
  return identity;
}

// Link can come only from a mode read without following links, as lstat and fstatat with
// AT_SYMLINK_NOFOLLOW give it; stat would report the target.
FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::Link;
  return FileKind::Other;
}

std::error_code IdentityOfDescriptor(int descriptor, FileIdentity& identity,
                                     const SystemCalls& calls) {
  struct stat status;
  if (RetryInterrupted([&] { return calls.fstat(descriptor, &status); }) != 0) return LastError();
  identity = IdentityOf(status);
  return {};
}

// "logs/a.log" gives "logs", "/a.log" gives "/", and a bare name gives the current directory. The
// path must not end in a slash, since "logs/" would give "logs" itself.
std::string ParentOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Keeps the calls that take a name inside the directory already opened: a slash could lead out of
// it, and "." and ".." are directories themselves.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// All of `data` to the descriptor, in as many calls as the system needs.
std::error_code WriteAll(int descriptor, std::string_view data, const SystemCalls& calls) {
  while (!data.empty()) {
    ssize_t written =
        RetryInterrupted([&] { return calls.write(descriptor, data.data(), data.size()); });
    if (written < 0) return LastError();
    // A regular file takes at least one byte or says why not; zero would loop for ever.
    if (written == 0) return Error(EIO);
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// A directory, its own final link followed: the log directory may be a link an administrator
// made. Its entries are still looked at, moved and removed as what they are themselves.
std::error_code OpenDirectory(const std::string& path, FileDescriptor& directory,
                              const SystemCalls& calls) {
  int descriptor = RetryInterrupted(
      [&] { return calls.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (descriptor < 0) return LastError();
  directory = FileDescriptor(descriptor, calls.close);
  return {};
}

// The entries of a directory on the disk.
std::error_code SyncDirectory(const std::string& path, const SystemCalls& calls) {
  FileDescriptor directory;
  if (std::error_code error = OpenDirectory(path, directory, calls)) return error;
  if (RetryInterrupted([&] { return calls.fsync(directory.Get()); }) != 0) return LastError();
  return {};
}

// A temporary file given up: closed and its name removed; `error` says why.
std::error_code GiveUp(FileDescriptor& file, const std::string& temporary, std::error_code error,
                       const SystemCalls& calls) {
  file.Close();
  calls.unlink(temporary.c_str());
  return error;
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
    return WriteAll(descriptor_.Get(), data, calls_);
  }

  std::error_code Sync() override {
    if (RetryInterrupted([&] { return calls_.fdatasync(descriptor_.Get()); }) != 0)
      return LastError();
    if (created_) {
      // The new name lives in the directory: it must reach the disk too.
      if (std::error_code error = SyncDirectory(ParentOf(path_), calls_)) return error;
      created_ = false;
    }
    return {};
  }

  std::error_code CutBack() override { return CutBackTo(sizeAtOpen_); }

  std::error_code CutBackTo(std::int64_t length) override {
    if (length < 0 || length > sizeAtOpen_) return Error(EINVAL);
    if (RetryInterrupted(
            [&] { return calls_.ftruncate(descriptor_.Get(), static_cast<off_t>(length)); }) != 0)
      return LastError();
    return {};
  }

  std::error_code Identity(FileIdentity& identity) override {
    return IdentityOfDescriptor(descriptor_.Get(), identity, calls_);
  }

  // A second call reports success, as the descriptor is already marked closed.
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
  PosixReadFile(FileDescriptor descriptor, const SystemCalls& calls)
      : descriptor_(std::move(descriptor)), calls_(calls) {}

  std::error_code Identity(FileIdentity& identity) override {
    return IdentityOfDescriptor(descriptor_.Get(), identity, calls_);
  }

  std::error_code ReadAt(std::int64_t offset, std::span<char> buffer, std::size_t& count) override {
    count = 0;
    while (count < buffer.size()) {
      ssize_t got = RetryInterrupted([&] {
        return calls_.pread(descriptor_.Get(), buffer.data() + count, buffer.size() - count,
                            static_cast<off_t>(offset + static_cast<std::int64_t>(count)));
      });
      if (got < 0) return LastError();
      if (got == 0) break;
      count += static_cast<std::size_t>(got);
    }
    return {};
  }

 private:
  FileDescriptor descriptor_;
  SystemCalls calls_;
};

// A file opened for reading; `flags` adds to the flags every read open takes.
std::error_code OpenReadWith(const std::string& path, int flags, std::unique_ptr<ReadFile>& file,
                             const SystemCalls& calls) {
  int descriptor = RetryInterrupted([&] {
    return calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags, 0);
  });
  if (descriptor < 0) return LastError();
  FileDescriptor owned(descriptor, calls.close);
  struct stat status;
  if (RetryInterrupted([&] { return calls.fstat(owned.Get(), &status); }) != 0) return LastError();
  // A pipe or a device in a file's place has no end to read to, or no text; refused like a
  // log file in its place.
  if (!S_ISREG(status.st_mode)) return Error(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  file = std::make_unique<PosixReadFile>(std::move(owned), calls);
  return {};
}

}  // namespace

SystemCalls RealSystemCalls() { return {}; }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    close_ = other.close_;
    descriptor_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() { Close(); }

// Passes ownership on: the caller must close the result, and this object's destructor then does
// nothing.
int FileDescriptor::Release() {
  int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

int FileDescriptor::Close() {
  if (descriptor_ < 0) return 0;
  // Linux frees the descriptor even when close fails: never close it twice, nor retry it.
  int result = close_(Release());
  return result == 0 ? 0 : errno;
}

std::error_code PosixFileSystem::CreateDirectory(const std::string& path) {
  if (RetryInterrupted([&] { return calls_.mkdir(path.c_str(), 0755); }) == 0) {
    // The new name must survive a power cut as the files in it will.
    return SyncDirectory(ParentOf(path), calls_);
  }
  if (errno == EEXIST) {
    struct stat status;
    if (RetryInterrupted([&] { return calls_.stat(path.c_str(), &status); }) == 0 &&
        S_ISDIR(status.st_mode))
      return {};
    return Error(ENOTDIR);
  }
  return LastError();
}

std::error_code PosixFileSystem::OpenAppend(const std::string& path,
                                            std::unique_ptr<AppendFile>& file) {
  // Non-blocking, so that a pipe put in place of a log file cannot stop the program; never
  // through a link, so that a link in place of a log file cannot redirect the writes.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  auto open = [&](int flags) {
    return RetryInterrupted([&] { return calls_.open(path.c_str(), flags, 0644); });
  };
  bool created = false;
  int descriptor = open(kFlags);
  if (descriptor < 0 && errno == ENOENT) {
    descriptor = open(kFlags | O_CREAT | O_EXCL);
    if (descriptor >= 0) {
      created = true;
    } else if (errno == EEXIST) {
      descriptor = open(kFlags);  // made by someone else meanwhile
    }
  }
  if (descriptor < 0) return LastError();
  FileDescriptor owned(descriptor, calls_.close);
  struct stat status;
  if (RetryInterrupted([&] { return calls_.fstat(owned.Get(), &status); }) != 0) return LastError();
  // A device or a pipe in a log file's place takes no log lines.
  if (!S_ISREG(status.st_mode)) return Error(EINVAL);
  const FileIdentity identity = IdentityOf(status);
  file = std::make_unique<PosixAppendFile>(std::move(owned), path, identity.size, created, calls_);
  return {};
}

std::error_code PosixFileSystem::OpenRead(const std::string& path,
                                          std::unique_ptr<ReadFile>& file) {
  return OpenReadWith(path, 0, file, calls_);
}

std::error_code PosixFileSystem::OpenReadNoFollow(const std::string& path,
                                                  std::unique_ptr<ReadFile>& file) {
  return OpenReadWith(path, O_NOFOLLOW, file, calls_);
}

std::error_code PosixFileSystem::Status(const std::string& path, FileKind& kind) {
  struct stat status;
  if (RetryInterrupted([&] { return calls_.lstat(path.c_str(), &status); }) != 0)
    return LastError();
  kind = KindOf(status.st_mode);
  return {};
}

std::error_code PosixFileSystem::Identity(const std::string& path, FileIdentity& identity) {
  struct stat status;
  if (RetryInterrupted([&] { return calls_.stat(path.c_str(), &status); }) != 0) return LastError();
  identity = IdentityOf(status);
  return {};
}

std::error_code PosixFileSystem::List(const std::string& directory,
                                      std::vector<DirectoryEntry>& entries) {
  entries.clear();
  FileDescriptor opened;
  if (std::error_code error = OpenDirectory(directory, opened, calls_)) return error;
  // The stream owns its own descriptor, so that the one above stays ours to close.
  FileDescriptor streamDescriptor(calls_.dup(opened.Get()), calls_.close);
  if (!streamDescriptor.IsOpen()) return LastError();
  DIR* stream = fdopendir(streamDescriptor.Get());
  if (stream == nullptr) return LastError();
  streamDescriptor.Release();  // closedir closes it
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
    if (RetryInterrupted([&] {
          return calls_.fstatat(opened.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
        }) != 0) {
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
  if (std::error_code error = OpenDirectory(directory, opened, calls_)) return error;
  // Without AT_REMOVEDIR unlinkat never removes a directory, and a link goes as a link.
  if (RetryInterrupted([&] { return calls_.unlinkat(opened.Get(), name.c_str(), 0); }) != 0)
    return LastError();
  return {};
}

std::error_code PosixFileSystem::RemoveDirectory(const std::string& directory,
                                                 const std::string& name) {
  if (!IsPlainName(name)) return Error(EINVAL);
  FileDescriptor opened;
  if (std::error_code error = OpenDirectory(directory, opened, calls_)) return error;
  // AT_REMOVEDIR removes an empty directory only, and never what a link points to.
  if (RetryInterrupted([&] { return calls_.unlinkat(opened.Get(), name.c_str(), AT_REMOVEDIR); }) !=
      0)
    return LastError();
  if (RetryInterrupted([&] { return calls_.fsync(opened.Get()); }) != 0) return LastError();
  return {};
}

std::error_code PosixFileSystem::Move(const std::string& fromDirectory, const std::string& name,
                                      const std::string& toDirectory) {
  if (!IsPlainName(name)) return Error(EINVAL);
  FileDescriptor from, to;
  if (std::error_code error = OpenDirectory(fromDirectory, from, calls_)) return error;
  if (std::error_code error = OpenDirectory(toDirectory, to, calls_)) return error;
  auto sync = [&](const FileDescriptor& directory) {
    return RetryInterrupted([&] { return calls_.fsync(directory.Get()); }) == 0;
  };
  struct stat status;
  if (RetryInterrupted([&] {
        return calls_.fstatat(from.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW);
      }) != 0)
    return LastError();
  if (!S_ISREG(status.st_mode)) return Error(S_ISLNK(status.st_mode) ? ELOOP : EINVAL);
  if (RetryInterrupted([&] {
        return calls_.renameat2(from.Get(), name.c_str(), to.Get(), name.c_str(), RENAME_NOREPLACE);
      }) != 0) {
    if (errno != EINVAL) return LastError();
    // A file system without the no-replace rename: a hard link never replaces either.
    if (RetryInterrupted([&] {
          return calls_.linkat(from.Get(), name.c_str(), to.Get(), name.c_str(), 0);
        }) != 0)
      return LastError();
    if (!sync(to)) return LastError();
    if (RetryInterrupted([&] { return calls_.unlinkat(from.Get(), name.c_str(), 0); }) != 0)
      return LastError();
  }
  if (!sync(to)) return LastError();
  if (!sync(from)) return LastError();
  return {};
}

std::error_code PosixFileSystem::Replace(const std::string& path, std::string_view data) {
  struct stat status;
  mode_t mode = 0644;
  if (RetryInterrupted([&] { return calls_.lstat(path.c_str(), &status); }) == 0) {
    if (!S_ISREG(status.st_mode)) return Error(S_ISLNK(status.st_mode) ? ELOOP : EINVAL);
    mode = status.st_mode & 07777;  // the file keeps its permissions
  }
  // A name of its own beside the file, so that two writers never share a half-written one.
  std::string temporary = path + ".XXXXXX";
  int descriptor = RetryInterrupted([&] { return calls_.mkostemp(temporary.data(), O_CLOEXEC); });
  if (descriptor < 0) return LastError();
  FileDescriptor file(descriptor, calls_.close);
  if (RetryInterrupted([&] { return calls_.fchmod(file.Get(), mode); }) != 0)
    return GiveUp(file, temporary, LastError(), calls_);
  if (std::error_code error = WriteAll(file.Get(), data, calls_))
    return GiveUp(file, temporary, error, calls_);
  if (RetryInterrupted([&] { return calls_.fdatasync(file.Get()); }) != 0)
    return GiveUp(file, temporary, LastError(), calls_);
  if (int error = file.Close()) return GiveUp(file, temporary, Error(error), calls_);
  if (RetryInterrupted([&] { return calls_.rename(temporary.c_str(), path.c_str()); }) != 0)
    return GiveUp(file, temporary, LastError(), calls_);
  return SyncDirectory(ParentOf(path), calls_);
}

}  // namespace logging
