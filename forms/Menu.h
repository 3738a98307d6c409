#pragma once
// A menu entry: a caption with "&" before its access key, a click event, and its place in the
// window's menu tree (the name of the entry it hangs under, empty for the menu bar).

#include <string>

#include "core/Event.h"
#include "forms/EventBatch.h"

namespace forms {

class Menu {
 public:
  Menu(std::string name, std::string caption, std::string parent)
      : name_(std::move(name)), caption_(std::move(caption)), parent_(std::move(parent)) {}
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Parent() const { return parent_; }
  // The letter after "&", or 0 when the caption has none.
  char AccessKey() const;

  void Click() {
    const EventBatch batch;
    onClick();
  }
  core::Event<> onClick;

 private:
  std::string name_;
  std::string caption_;
  std::string parent_;
};

}  // namespace forms
