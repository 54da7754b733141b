// Component: what every object of the window class library is, and what an
// event handler gets as its sender. A component has a name (the one the
// stored layout gives it; empty for the application) and an owner, which
// destroys it.
#pragma once

#include <string>

class Component {
 public:
  explicit Component(Component* Owner = nullptr, std::string name = {})
      : owner_(Owner), name_(std::move(name)) {}
  virtual ~Component() = default;

  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Component* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }

 private:
  Component* owner_;
  std::string name_;
};
