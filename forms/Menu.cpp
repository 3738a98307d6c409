#include "forms/Menu.h"

namespace forms {

char Menu::AccessKey() const {
  for (std::size_t i = 0; i + 1 < caption_.size(); ++i) {
    if (caption_[i] != '&') continue;
    if (caption_[i + 1] != '&') return caption_[i + 1];
    ++i;  // "&&" is a literal ampersand
  }
  return 0;
}

}  // namespace forms
