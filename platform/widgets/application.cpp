/*
 * Keeps the forms the program creates and passes loop control to the backend. Each form that
 * finishes its constructor arrives through Adopt, the first becoming the main form that Run shows;
 * Terminate sets a flag as well as stopping the loop, so a Run called afterwards returns at once.
 */
#include "platform/widgets/application.h"

#include "platform/widgets/application_backend.h"

Application* Application::instance_ = nullptr;

Application::Application(int& argc, char** argv)
    : backend_(CreateApplicationBackend(*this, argc, argv)) {
  instance_ = this;
}

Application::~Application() {
  // The forms go first, while the toolkit they use still exists.
  while (!forms_.empty()) {
    // Last created goes first. The entry leaves the list before the form's destructor runs, and
    // its reference is nulled only afterwards.
    OwnedForm owned = std::move(forms_.back());
    forms_.pop_back();
    owned.form.reset();
    owned.forget();
  }
  if (instance_ == this) instance_ = nullptr;
}

void Application::Initialize(const char* const* icon) {
  backend_->Initialize(icon);
}

void Application::Adopt(Form* form, std::function<void()> forget) {
  forms_.push_back({std::unique_ptr<Form>(form), std::move(forget)});
  if (mainForm_ == nullptr) mainForm_ = form;
}

void Application::Run() {
  if (mainForm_ == nullptr || terminated_) return;
  mainForm_->Show();
  backend_->RunLoop();
}

void Application::Terminate() {
  terminated_ = true;
  backend_->Quit();
}

void Application::ProcessMessages() {
  backend_->ProcessMessages();
}
