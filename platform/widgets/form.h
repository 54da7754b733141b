// Form: a top-level window built from a stored layout, in the manner of the
// class library's forms.
//
// Its OnClose event runs when the window is asked to close, with the close
// action passed by reference; only caNone refuses the close. When the
// application's main form closes, the application terminates.
//
// The layout may give the outer geometry, frame included, as the dynamic
// property "outerGeometry" (a QRect): the window opens there, as far as the
// window system reports its frame.
#pragma once

#include <QWidget>
#include <functional>

enum class CloseAction { caNone, caHide, caFree, caMinimize };

class Form : public QWidget {
 public:
  using CloseEvent = std::function<void(QObject* Sender, CloseAction& Action)>;

  // The owner is the application object, which creates and destroys the form.
  explicit Form(QObject* Owner);

  CloseEvent OnClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void PlaceAtOuterGeometry();

  QObject* owner_;
  bool placed_ = false;
};
