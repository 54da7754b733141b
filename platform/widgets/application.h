// Application: the class library's application object on Qt.
//
// It creates the forms and destroys them when it ends, shows the first form it
// creates as the main window and runs the event loop until that form closes.
// An exception that escapes the handling of an event is shown with the
// exception display, and the loop goes on.
#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>
#include <memory>
#include <new>
#include <vector>

class TerminationRequests;

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  ~Application() override;

  // Prepares what the forms need: the application's icon (XPM data, or null
  // for none) and the fonts the layouts name.
  void Initialize(const char* const* icon);

  // Creates a form of the given class with this application as its owner. The
  // reference holds the form's address while its constructor runs; if the
  // constructor throws, the reference is set back to null and the exception
  // passes on. The first form created becomes the main form.
  template <class FormClass>
  void CreateForm(FormClass*& reference);

  // Shows the main form and processes events until the application terminates.
  void Run();

  // Ends the event loop; the main form's closing does this.
  void Terminate();

  QWidget* MainForm() const { return mainForm_; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Adopt(QWidget* form, std::function<void()> forget);
  void CloseMainForm();

  struct OwnedForm {
    std::unique_ptr<QWidget> form;
    std::function<void()> forget;  // sets the form's reference back to null
  };
  std::vector<OwnedForm> forms_;
  QWidget* mainForm_ = nullptr;
  std::unique_ptr<TerminationRequests> terminationRequests_;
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
