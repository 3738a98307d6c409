#pragma once
// How the Masterfile composer shows what its buttons do next.

#include <string>
#include <string_view>

#include "logging/Masterfile.h"

namespace windows {

// The activate button's caption; empty while hidden.
std::string_view ActivateCaption(logging::ActivateAction action);
// The add button's caption; empty until there is a Masterfile to add to.
std::string_view AddCaption(bool shown);

// The question before a new Masterfile moves the files of `directory` that hold data into
// `archive`: how many log files and lines, and the other files by name.
std::string FinishedRunQuestion(const logging::FinishedRun& run, const std::string& directory,
                                const std::string& archive);
// The help line after "Activate Initial " or "New Starttime": where the files went, or what
// failed and which files moved and which stayed. Empty when there is nothing to say.
std::string ActivateHelp(const logging::ActivateResult& result, const std::string& directory);

}  // namespace windows
