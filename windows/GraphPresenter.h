#pragma once
// How the graph window names the source it plots.

#include <string_view>

namespace windows {

enum class GraphSourceView {
  Masterfile,  // the Masterfile chosen or plotted
  ChosenLog,   // the channel-0 log chosen, its plot under way
  PlottedLog,  // the channel-0 log plotted, or followed by the running logger
};

std::string_view SourceCaption(GraphSourceView view);

}  // namespace windows
