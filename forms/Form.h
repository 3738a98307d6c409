#pragma once
// A window: caption, frame geometry, icon, background, its controls in creation order (later
// ones lie on top) and its menu tree. Controls and menus are found by name; arrays of controls
// carry their index in the name ("Picture1(3)").

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/Control.h"
#include "forms/Menu.h"

namespace forms {

// Unload: the window was unloaded; the mirror drops what it holds beyond the controls.
enum class FormProperty { Caption, Geometry, Visible, Icon, BackColor, Raise, Unload };

class Form {
 public:
  using Observer = std::function<void(Form&, FormProperty)>;

  explicit Form(std::string name) : name_(std::move(name)) {}
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // The outer frame on the screen, in twips.
  const forms::Geometry& Geometry() const { return geometry_; }
  void SetGeometry(forms::Geometry geometry);
  bool Visible() const { return visible_; }
  // Shows the window and brings it to the front (also when it is shown already).
  void Show();
  void Hide();
  const std::string& Icon() const { return icon_; }
  void SetIcon(std::string icon);
  std::optional<Color> BackColor() const { return backColor_; }
  void SetBackColor(std::optional<Color> color);
  // A fixed frame cannot be resized by the operator.
  bool FixedFrame() const { return fixedFrame_; }
  void SetFixedFrame(bool fixed) { fixedFrame_ = fixed; }

  // Adds a control of type T; names are unique within the form.
  template <typename T, typename... Args>
  T& Add(std::string name, Args&&... args) {
    auto control = std::make_unique<T>(name, std::forward<Args>(args)...);
    T& result = *control;
    Adopt(std::move(control));
    return result;
  }
  Menu& AddMenu(std::string name, std::string caption, std::string parent);

  // Null when there is no such control (or it is of another type).
  Control* Find(const std::string& name) const;
  template <typename T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(Find(name));
  }
  // For names that the window's own code uses: a missing control is a programming error.
  template <typename T>
  T& Get(const std::string& name) const {
    return *Require<T>(name);
  }
  Menu* FindMenu(const std::string& name) const;

  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  const std::vector<std::unique_ptr<Menu>>& Menus() const { return menus_; }

  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  // The window and its controls as they are now become its design: what a load shows.
  void KeepDesign();
  // Hides the window and puts it and every control back to the design, so that loading it
  // again starts from what a first load starts from. No change event fires.
  void Unload();

  // A click on the window's free area, outside every control.
  void Click() {
    const EventBatch batch;
    onClick();
  }
  core::Event<> onClick;

 private:
  void Adopt(std::unique_ptr<Control> control);
  template <typename T>
  T* Require(const std::string& name) const {
    T* control = Find<T>(name);
    if (!control) MissingControl(name);
    return control;
  }
  [[noreturn]] void MissingControl(const std::string& name) const;
  void Notify(FormProperty property);

  std::string name_;
  std::string caption_;
  forms::Geometry geometry_;
  bool visible_ = false;
  bool fixedFrame_ = false;
  std::string icon_;
  std::optional<Color> backColor_;
  struct Design {
    std::string caption;
    forms::Geometry geometry;
    std::string icon;
    std::optional<Color> backColor;
  };
  std::optional<Design> design_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::map<std::string, Control*, std::less<>> byName_;
  std::vector<std::unique_ptr<Menu>> menus_;
  Observer observer_;
};

}  // namespace forms
