#pragma once
// A file's whole text, byte for byte, and a file made of a text.

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void WriteAll(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace testsupport
