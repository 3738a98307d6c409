#pragma once
// A fixture for the layering check: domain code that names a control and a window. This
// comment may name them (Label7, Diagram1); only the code below is a fault.

#include <string_view>

/* Nor does a block comment count: Text12. */
inline constexpr std::string_view kSourceLabel = "Label19";  // the graph's Label7 beside it
inline constexpr std::string_view kWindow = "Scales";
inline constexpr std::string_view kWords = "Labels and Texts";  // no digits: no control
