#include "platform/widgets/form.h"

#include <QCloseEvent>
#include <QWindow>

#include "platform/widgets/application.h"
#include "platform/widgets/escaped_exception.h"

namespace {

// How long a window manager may take to frame a new window.
constexpr int kFrameCheckIntervalMs = 20;
constexpr int kFrameChecks = 100;

}  // namespace

Form::Form(QObject* Owner) : QWidget(nullptr), owner_(Owner) {
  frameWatch_.setInterval(kFrameCheckIntervalMs);
  QObject::connect(&frameWatch_, &QTimer::timeout, this, [this] {
    FitFrameToOuterGeometry();
    if (--frameChecksLeft_ <= 0) {
      frameWatch_.stop();
      followingFrame_ = false;
    }
  });
}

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

QRect Form::OuterGeometry() const {
  return property("outerGeometry").toRect();
}

void Form::setVisible(bool visible) {
  if (visible && !opened_) {
    opened_ = true;
    OpenAtOuterGeometry();
  }
  QWidget::setVisible(visible);
  FitFrameToOuterGeometry();  // some platforms know the frame at once
  if (followingFrame_ && !frameWatch_.isActive()) frameWatch_.start();
}

void Form::OpenAtOuterGeometry() {
  const QRect outer = OuterGeometry();
  if (!outer.isValid()) return;
  // Moved before the native window exists, the position is the frame's: the
  // window manager puts the frame's corner there (north-west gravity).
  resize(outer.size());
  move(outer.topLeft());
  if (testAttribute(Qt::WA_WState_Created) && windowHandle() != nullptr)
    windowHandle()->setFramePosition(outer.topLeft());
  // Without a window manager (a bare display) the window is never framed, and
  // its client area already is the outer rectangle.
  followingFrame_ = true;
  frameChecksLeft_ = kFrameChecks;
}

bool Form::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Being framed moves the window; the frame's size is known from then on.
  if (followingFrame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    FitFrameToOuterGeometry();
  return handled;
}

void Form::FitFrameToOuterGeometry() {
  QWindow* window = windowHandle();
  if (!followingFrame_ || window == nullptr || !isVisible()) return;
  const QMargins frame = window->frameMargins();
  if (frame.isNull()) return;
  followingFrame_ = false;
  frameWatch_.stop();
  const QRect outer = OuterGeometry();
  resize(outer.width() - frame.left() - frame.right(),
         outer.height() - frame.top() - frame.bottom());
  window->setFramePosition(outer.topLeft());
}
