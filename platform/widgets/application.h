// Application: the class library's application object.
//
// It creates the forms and destroys them when it ends, shows the first form it
// creates as the main window and runs the message loop until that form
// closes. An exception that escapes the handling of a message is shown with
// the exception display, and the loop goes on. The backend
// (application_backend.h) owns the toolkit's application and its loop.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "platform/widgets/component.h"
#include "platform/widgets/form.h"

class ApplicationBackend;

class Application : public Component {
 public:
  Application(int& argc, char** argv);
  ~Application() override;

  // Prepares what the forms need: the application's icon and the fonts the
  // layouts name. The icon is XPM data (or null for none), for backends that
  // draw it themselves; the Windows backend uses the executable's MAINICON
  // resource instead.
  void Initialize(const char* const* icon);

  // Creates a form of the given class with this application as its owner. The
  // reference holds the form's address while its constructor runs; if the
  // constructor throws, the reference is set back to null and the exception
  // passes on. The first form created becomes the main form.
  template <class FormClass>
  void CreateForm(FormClass*& reference);

  // Shows the main form and processes messages until the application
  // terminates.
  void Run();

  // Ends the message loop; the main form's closing does this.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Handles the messages waiting in the queue, then returns.
  void ProcessMessages();

  Form* MainForm() const { return mainForm_; }

  // The one application object, or null.
  static Application* Instance() { return instance_; }

 private:
  void Adopt(Form* form, std::function<void()> forget);

  struct OwnedForm {
    std::unique_ptr<Form> form;
    std::function<void()> forget;  // sets the form's reference back to null
  };
  std::unique_ptr<ApplicationBackend> backend_;
  std::vector<OwnedForm> forms_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
  static Application* instance_;
};

template <class FormClass>
void Application::CreateForm(FormClass*& reference) {
  void* storage = ::operator new(sizeof(FormClass));
  reference = static_cast<FormClass*>(storage);
  try {
    new (storage) FormClass(this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(storage);
    throw;
  }
  Adopt(reference, [&reference] { reference = nullptr; });
}
