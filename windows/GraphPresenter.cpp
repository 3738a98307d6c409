/*
 * Maps the plotted source and its stage to the caption shown on the graph window's source label.
 */
#include "windows/GraphPresenter.h"

namespace windows {

std::string_view SourceCaption(GraphSourceView view) {
  switch (view) {
    case GraphSourceView::Masterfile:
      return "Masterfile";
    case GraphSourceView::ChosenLog:
      return "AD(0) Loggdata";
    case GraphSourceView::PlottedLog:
      break;
  }
  return "ADC0.log";
}

}  // namespace windows
