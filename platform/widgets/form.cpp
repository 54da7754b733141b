#include "platform/widgets/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

#include "platform/widgets/application.h"
#include "platform/widgets/escaped_exception.h"

Form::Form(QObject* Owner) : QWidget(nullptr), owner_(Owner) {}

void Form::closeEvent(QCloseEvent* event) {
  CloseAction action = CloseAction::caHide;
  if (OnClose) RunEventHandler([&] { OnClose(this, action); });
  if (action == CloseAction::caNone) {
    event->ignore();
    return;
  }
  event->accept();
  auto* application = qobject_cast<Application*>(owner_);
  if (application != nullptr && application->MainForm() == this) application->Terminate();
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  PlaceAtOuterGeometry();
  // A window manager reports the frame only once it has framed the window.
  QTimer::singleShot(0, this, &Form::PlaceAtOuterGeometry);
}

void Form::PlaceAtOuterGeometry() {
  const QRect outer = property("outerGeometry").toRect();
  if (!outer.isValid()) return;
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  resize(outer.width() - frame.left() - frame.right(),
         outer.height() - frame.top() - frame.bottom());
  move(outer.topLeft());  // a window's position is that of its frame
}
