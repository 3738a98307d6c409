#pragma once
// Where the station's values go: a broker given as mqtt://HOST[:PORT]/PREFIX (or mqtts:// for
// TLS), the TLS files, and the login read from a file of its own. The password is never
// printed, logged or shown.

#include <optional>
#include <string>
#include <string_view>

namespace publish {

struct Target {
  bool tls = false;
  std::string host;
  int port = 0;        // 1883, or 8883 with TLS, unless given
  // The topic prefix: UTF-8 without control characters, no wildcard, no leading '$', no empty
  // level, no trailing '/', short enough for every topic under it.
  std::string prefix;
  std::string caFile;  // mqtts: the CA that signed the broker; empty: the system's CAs
  std::string certFile;  // mqtts: this station's certificate and key, both or neither
  std::string keyFile;
  std::string user;  // empty: no login
  std::string password;
};

// The broker of a URL; nothing and the reason when it is none. An IPv6 address stands in
// brackets, mqtt://[::1]:1883/PREFIX.
std::optional<Target> ParseTarget(std::string_view url, std::string& error);
// The URL again, without any login and with an IPv6 address in its brackets: what messages
// may name.
std::string Describe(const Target& target);

// A login file: the user name on the first line, the password on the second (CR LF or LF).
// Refused when it is no regular file, cannot be read, is open to other users (any permission
// for its group or for others), or names no user; the reason never quotes the file's content.
bool ReadCredentials(const std::string& path, Target& target, std::string& error);

// Checks the TLS files against the scheme; false and the reason when they do not fit.
bool CheckTlsFiles(const Target& target, std::string& error);

// The files a target may name beside its URL; empty for none.
struct TargetFiles {
  std::string ca{};
  std::string cert{};
  std::string key{};
  std::string credentials{};
};
// The whole target of the publishing options: the URL, its TLS files checked, and the login
// read from its file; nothing and the reason when any part is wrong.
std::optional<Target> MakeTarget(std::string_view url, const TargetFiles& files,
                                 std::string& error);

}  // namespace publish
