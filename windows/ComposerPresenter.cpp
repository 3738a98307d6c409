/*
 * Maps the composer's next button actions to captions; the returned views point at string
 * literals, so they stay valid without an owner.
 */
#include "windows/ComposerPresenter.h"

namespace windows {

std::string_view ActivateCaption(logging::ActivateAction action) {
  switch (action) {
    case logging::ActivateAction::Initial:
      return "Activate Initial ";
    case logging::ActivateAction::NewStarttime:
      return "New Starttime";
    case logging::ActivateAction::Hidden:
      break;
  }
  return "";
}

std::string_view AddCaption(bool shown) { return shown ? "Add to Master" : ""; }

}  // namespace windows
