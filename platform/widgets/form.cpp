/*
 * Passes a form's calls on to the native window built from its layout, and decides what a close
 * request leads to. Close goes to the window, which calls back CloseRequested and closes only on
 * true.
 */
#include "platform/widgets/form.h"

#include "platform/widgets/application.h"
#include "platform/widgets/escaped_exception.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/form_window.h"

Form::Form(Component* Owner, const FormLayout& layout)
    : Component(Owner, layout.name), window_(CreateFormWindow(*this, layout)) {}

// Defined here because destroying window_ needs the complete FormWindow type.
Form::~Form() = default;

std::string Form::Caption() const {
  return window_->Caption();
}

Bounds Form::BoundsRect() const {
  return window_->BoundsRect();
}

Bounds Form::ClientRect() const {
  return window_->ClientRect();
}

bool Form::Visible() const {
  return window_->Visible();
}

void Form::Show() {
  window_->Show();
}

void Form::Close() {
  window_->Close();
}

Control* Form::FindControlOrThrow(std::string_view name) const {
  Control* control = window_->FindControl(name);
  if (control == nullptr) throw Exception("Control " + std::string(name) + " not found");
  return control;
}

bool Form::CloseRequested() {
  // Closing is the default: without a handler, or with one that throws before choosing caNone, the
  // window still closes.
  CloseAction action = CloseAction::caHide;
  if (OnClose) RunEventHandler([&] { OnClose(this, action); });
  if (action == CloseAction::caNone) return false;
  auto* application = dynamic_cast<Application*>(Owner());
  // Other forms close without ending the program.
  if (application != nullptr && application->MainForm() == this) application->Terminate();
  return true;
}
