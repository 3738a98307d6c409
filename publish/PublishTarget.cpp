/*
 * Turns a broker URL and the paths of optional files into a checked Target, or into a message
 * saying what is wrong. MakeTarget leads: ParseTarget splits the URL into scheme, host, port and
 * topic prefix, CheckTlsFiles tests the certificate paths, and ReadCredentials fetches the login
 * from a private file. The helpers write into a Target as they go and may leave it half filled on
 * failure; MakeTarget and ParseTarget then return nothing, so their callers see only a complete
 * one.
 */
#include "publish/PublishTarget.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "publish/Payloads.h"

namespace publish {

namespace {

// Returns false so that a check can set the message and leave in a single statement.
bool Fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// The permission bits as chmod takes them: "0640".
std::string ModeText(mode_t mode) {
  // The mask drops the file type that st_mode also carries: 0100640 prints as "0640".
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Host, optional port: "host", "host:1884", "[::1]:1884". An IPv6 address goes in brackets,
// so that its colons are never read as the port's.
bool ReadAuthority(std::string_view authority, Target& target, std::string& error) {
  // Without a colon or brackets the whole authority is the host. hasPort is kept apart from port
  // so that "host:" can be told from "host" and refused.
  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return Fail(error, "an IPv6 address lacks its ']'");
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return Fail(error, "junk after the address");
    hasPort = !rest.empty();
    if (hasPort) port = rest.substr(1);
    in6_addr address{};
    // Empty brackets skip this test and get the plainer "no broker host" below.
    if (!host.empty() && ::inet_pton(AF_INET6, std::string(host).c_str(), &address) != 1)
      return Fail(error, "the brackets hold no IPv6 address (mqtt://[::1]:1883/PREFIX)");
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    // A second colon means a bare IPv6 address, where "::1:1883" would not show which colon starts
    // the port.
    if (authority.find(':', colon + 1) != std::string_view::npos)
      return Fail(error, "an IPv6 address goes in brackets: mqtt://[::1]:1883/PREFIX");
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    hasPort = true;
  }
  if (host.empty()) return Fail(error, "no broker host");
  if (hasPort && port.empty()) return Fail(error, "the port after ':' is missing");
  for (char c : host)
    if (c <= ' ' || c == '/' || c == '?' || c == '#' || c == '%' || c == '[' || c == ']' ||
        c == 0x7f)
      return Fail(error, "the host holds a character no host name has");
  target.host = std::string(host);
  // The port stays as the caller set it, which is the default for the scheme.
  if (!hasPort) return true;
  int number = 0;
  auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), number);
  // The end must be reached as well, since from_chars stops quietly at the first character that is
  // no digit: "1883x" would otherwise pass as 1883. A number too large for int sets status, and
  // 70000 fails the range.
  if (status != std::errc() || end != port.data() + port.size() || number < 1 || number > 65535)
    return Fail(error, "the port is no number from 1 to 65535");
  target.port = number;
  return true;
}

// The C0 and C1 control characters and DEL, which no topic should hold; `at` starts a
// character of valid UTF-8.
bool IsControl(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(at) < 0x20 || byte(at) == 0x7f) return true;
  // In UTF-8 the C1 controls U+0080 to U+009F are the bytes C2 80 to C2 9F. C2 A0, the no-break
  // space, is let through.
  return byte(at) == 0xC2 && at + 1 < text.size() && byte(at + 1) < 0xA0;
}

// A prefix every topic of the program can stand under. Qt reads the command line with bytes
// that are no UTF-8 turned into U+FFFD, so that character is taken for them.
bool ReadPrefix(std::string_view prefix, Target& target, std::string& error) {
  while (prefix.ends_with('/')) prefix.remove_suffix(1);
  if (prefix.empty()) return Fail(error, "no topic prefix after the host (mqtt://HOST/PREFIX)");
  if (prefix.starts_with('/'))
    return Fail(error, "the topic prefix starts with an empty level ('/' after the host's)");
  if (prefix.find("//") != std::string_view::npos)
    return Fail(error, "the topic prefix has an empty level ('//')");
  if (prefix.starts_with('$'))
    return Fail(error, "the topic prefix may not start with '$', which marks the broker's topics");
  if (!IsUtf8(prefix) || prefix.find("\xEF\xBF\xBD") != std::string_view::npos)
    return Fail(error, "the topic prefix is no valid UTF-8");
  // Stepping by bytes is enough: IsUtf8 has passed, and the later bytes of a sequence lie between
  // 0x80 and 0xBF, so none is mistaken for '+', '#' or the start of a control character.
  for (std::size_t at = 0; at < prefix.size(); ++at) {
    if (prefix[at] == '+' || prefix[at] == '#')
      return Fail(error, "the topic prefix may hold no '+' or '#'");
    if (IsControl(prefix, at)) return Fail(error, "the topic prefix holds a control character");
  }
  // With 65535 bytes for a topic and 15 for the longest ending, the prefix may take 65520.
  const std::size_t most = kLongestTopic - LongestTopicRest();
  if (prefix.size() > most)
    return Fail(error, "the topic prefix is " + std::to_string(prefix.size()) +
                           " bytes long; an MQTT topic holds at most " +
                           std::to_string(kLongestTopic) + ", so the prefix at most " +
                           std::to_string(most));
  target.prefix = std::string(prefix);
  return true;
}

}  // namespace

std::optional<Target> ParseTarget(std::string_view url, std::string& error) {
  Target target;
  if (url.empty()) {
    error = "an empty URL names no broker; give mqtt://HOST[:PORT]/PREFIX";
    return std::nullopt;
  }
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
  // The usual ports for MQTT with and without TLS, set before ReadAuthority, which replaces them
  // only when the URL names one.
  target.port = target.tls ? 8883 : 1883;
  const std::size_t slash = url.find('/');
  // With no slash in the URL this takes all of it, and the empty prefix passed on below is then
  // refused. An '@' after the slash belongs to the prefix and is allowed.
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
  // O_NONBLOCK keeps the open from hanging when the path is a FIFO without a writer, and O_NOCTTY
  // keeps a terminal from becoming the controlling one. Either is then refused as no regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Fail(error, path + " cannot be read: " + std::strerror(errno));
  struct stat status {};
  std::string text;
  // The checks use the open descriptor, not the path, so the file examined is the one read even if
  // the path is changed meanwhile.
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
      // A signal cut the read short before any byte came, so it is simply tried again.
      if (errno == EINTR) continue;
      ::close(fd);
      return Fail(error, path + " cannot be read: " + std::strerror(errno));
    }
    text.append(buffer, static_cast<std::size_t>(got));
    // Tested after each chunk, so a huge file is given up at most one buffer past the limit
    // instead of being read whole.
    if (text.size() > 65536) {
      ::close(fd);
      return Fail(error, path + " is too long for a login file");
    }
  }
  ::close(fd);
  // Returns the line at `from` without its line end and moves `from` to the next one. For
  // "me\r\nkey\n" the first call gives "me" and moves to 4, the second gives "key". At the end of
  // the text it keeps returning an empty string.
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
  // Only the user is required; with no second line the password is empty. Lines after the second
  // are ignored.
  if (target.user.empty()) return Fail(error, path + " names no user on its first line");
  return true;
}

bool CheckTlsFiles(const Target& target, std::string& error) {
  const bool any = !target.caFile.empty() || !target.certFile.empty() || !target.keyFile.empty();
  if (any && !target.tls) return Fail(error, "the TLS files need an mqtts:// broker");
  // True when exactly one of the two is given; both or neither is fine.
  if (target.certFile.empty() != target.keyFile.empty())
    return Fail(error, "a client certificate needs its key, and a key its certificate");
  // Testing now names the unreadable file at once, before any connection is tried. Paths left
  // empty are optional and skipped.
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
  // Without a credentials file the user stays empty, and the transport then sets no login.
  if (!files.credentials.empty() && !ReadCredentials(files.credentials, *target, error))
    return std::nullopt;
  return target;
}

}  // namespace publish
