// Form: a top-level window built from a stored layout, in the manner of the
// class library's forms.
//
// Its OnClose event runs when the window is asked to close, with the close
// action passed by reference; only caNone refuses the close. When the
// application's main form closes, the application terminates.
//
// The layout may give the outer geometry, frame and title bar included, as the
// dynamic property "outerGeometry" (a QRect). The window opens with its frame's
// top-left corner there; once the window manager has framed it and reported
// the frame's size, the client area is sized so that the frame has the outer
// size too. Without a frame (no window manager) the client area is the outer
// rectangle.
#pragma once

#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <functional>

enum class CloseAction { caNone, caHide, caFree, caMinimize };

class Form : public QWidget {
 public:
  using CloseEvent = std::function<void(QObject* Sender, CloseAction& Action)>;

  // The owner is the application object, which creates and destroys the form.
  explicit Form(QObject* Owner);

  CloseEvent OnClose;

  void setVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect OuterGeometry() const;
  void OpenAtOuterGeometry();
  void FitFrameToOuterGeometry();

  QObject* owner_;
  bool opened_ = false;
  // Until the frame is known, the window follows it: the window manager
  // reports it some time after the window is mapped.
  bool followingFrame_ = false;
  QTimer frameWatch_;
  int frameChecksLeft_ = 0;
};
