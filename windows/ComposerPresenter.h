#pragma once
// How the Masterfile composer shows what its buttons do next.

#include <string_view>

#include "logging/Masterfile.h"

namespace windows {

// The activate button's caption; empty while hidden.
std::string_view ActivateCaption(logging::ActivateAction action);
// The add button's caption; empty until there is a Masterfile to add to.
std::string_view AddCaption(bool shown);

}  // namespace windows
