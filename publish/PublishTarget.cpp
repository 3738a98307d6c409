#include "publish/PublishTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace publish {

namespace {

bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// The permission bits as chmod takes them: "0640".
std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Host, optional port: "host", "host:1884", "[::1]:1884".
bool ReadAuthority(std::string_view authority, Target& target, std::string& error) {
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return Fail(error, "an IPv6 address lacks its ']'");
    host = authority.substr(1, close - 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return Fail(error, "junk after the address");
    if (!rest.empty()) port = rest.substr(1);
  } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (port.empty()) return Fail(error, "the port after ':' is missing");
  }
  if (host.empty()) return Fail(error, "no broker host");
  for (char c : host)
    if (c <= ' ' || c == '/' || c == '?' || c == '#' || c == '%' || c == 0x7f)
      return Fail(error, "the host holds a character no host name has");
  target.host = std::string(host);
  if (port.empty()) return true;
  int number = 0;
  auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (status != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
    return Fail(error, "the port is no number from 1 to 65535");
  target.port = number;
  return true;
}

bool ReadPrefix(std::string_view prefix, Target& target, std::string& error) {
  while (prefix.ends_with('/')) prefix.remove_suffix(1);
  if (prefix.empty()) return Fail(error, "no topic prefix after the host (mqtt://HOST/PREFIX)");
  for (char c : prefix) {
    if (c == '+' || c == '#') return Fail(error, "the topic prefix may hold no '+' or '#'");
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7f)
      return Fail(error, "the topic prefix holds a control character");
  }
  if (prefix.find("//") != std::string_view::npos)
    return Fail(error, "the topic prefix has an empty level ('//')");
  target.prefix = std::string(prefix);
  return true;
}

}  // namespace

std::optional<Target> ParseTarget(std::string_view url, std::string& error) {
  Target target;
  constexpr std::string_view kPlain = "mqtt://", kTls = "mqtts://";
  if (url.starts_with(kPlain)) {
    url.remove_prefix(kPlain.size());
  } else if (url.starts_with(kTls)) {
    url.remove_prefix(kTls.size());
    target.tls = true;
  } else {
    error = "the broker is given as mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX";
    return std::nullopt;
  }
  target.port = target.tls ? 8883 : 1883;
  const std::size_t slash = url.find('/');
  const std::string_view authority = url.substr(0, slash);
  // A login in the URL would stand in the process list and the shell's history.
  if (authority.find('@') != std::string_view::npos) {
    error = "no user or password in the URL; give them in a file with --publish-credentials";
    return std::nullopt;
  }
  if (!ReadAuthority(authority, target, error)) return std::nullopt;
  if (!ReadPrefix(slash == std::string_view::npos ? "" : url.substr(slash + 1), target, error))
    return std::nullopt;
  return target;
}

std::string Describe(const Target& target) {
  const bool v6 = target.host.find(':') != std::string::npos;
  return std::string(target.tls ? "mqtts://" : "mqtt://") + (v6 ? "[" : "") + target.host +
         (v6 ? "]" : "") + ":" + std::to_string(target.port) + "/" + target.prefix;
}

bool ReadCredentials(const std::string& path, Target& target, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Fail(error, path + " cannot be read: " + std::strerror(errno));
  struct stat status {};
  std::string text;
  bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  if (!ok) {
    ::close(fd);
    return Fail(error, path + " is no regular file");
  }
  // Any right for the group is one too many as well: the file's group may hold any user.
  if (status.st_mode & (S_IRWXG | S_IRWXO)) {
    ::close(fd);
    return Fail(error, path + " is open to other users (mode " + ModeText(status.st_mode) +
                           "); make it private: chmod 600 " + path);
  }
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return Fail(error, path + " cannot be read: " + std::strerror(errno));
    }
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > 65536) {
      ::close(fd);
      return Fail(error, path + " is too long for a login file");
    }
  }
  ::close(fd);
  auto line = [&text](std::size_t& from) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(from, end - from);
    if (!part.empty() && part.back() == '\r') part.pop_back();
    from = end == text.size() ? end : end + 1;
    return part;
  };
  std::size_t at = 0;
  target.user = line(at);
  target.password = line(at);
  if (target.user.empty()) return Fail(error, path + " names no user on its first line");
  return true;
}

bool CheckTlsFiles(const Target& target, std::string& error) {
  const bool any = !target.caFile.empty() || !target.certFile.empty() || !target.keyFile.empty();
  if (any && !target.tls) return Fail(error, "the TLS files need an mqtts:// broker");
  if (target.certFile.empty() != target.keyFile.empty())
    return Fail(error, "a client certificate needs its key, and a key its certificate");
  for (const std::string* file : {&target.caFile, &target.certFile, &target.keyFile})
    if (!file->empty() && ::access(file->c_str(), R_OK) != 0)
      return Fail(error, *file + " cannot be read: " + std::strerror(errno));
  return true;
}

std::optional<Target> MakeTarget(std::string_view url, const TargetFiles& files,
                                 std::string& error) {
  std::optional<Target> target = ParseTarget(url, error);
  if (!target) return std::nullopt;
  target->caFile = files.ca;
  target->certFile = files.cert;
  target->keyFile = files.key;
  if (!CheckTlsFiles(*target, error)) return std::nullopt;
  if (!files.credentials.empty() && !ReadCredentials(files.credentials, *target, error))
    return std::nullopt;
  return target;
}

}  // namespace publish
