/*
 * Puts file failures into words, one line each, with the wording of the failed operation looked up
 * by its enumerator's number.
 */
#include "logging/FileReport.h"

#include <array>

namespace logging {

namespace {

// The order is that of FileAction, whose value is the index: CutBack is 9 and finds the tenth
// entry. A new action needs its words at the matching position.
constexpr std::array<const char*, 10> kActionWords = {"create the directory",
                                                      "open",
                                                      "write",
                                                      "sync",
                                                      "close",
                                                      "read",
                                                      "list",
                                                      "delete",
                                                      "move",
                                                      "cut back"};

}  // namespace

std::string FileFailure::Text() const {
  return std::string("Cannot ") + kActionWords[static_cast<std::size_t>(action)] + " " + path +
         ": " + error.message();
}

std::string FileReport::Text() const {
  std::string text;
  for (const FileFailure& failure : failures_) {
    // The line feed goes between failures, so none trails the last.
    if (!text.empty()) text += '\n';
    text += failure.Text();
  }
  return text;
}

}  // namespace logging
