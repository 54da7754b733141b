#include "platform/widgets/qt/qt_form_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <map>

#include "platform/widgets/qt/qt_controls.h"
#include "platform/widgets/qt/qt_layout_look.h"
#include "platform/widgets/qt/qt_string_grid.h"

namespace {

// How long a window manager may take to frame a new window.
constexpr int FrameCheckIntervalMs = 20;
constexpr int FrameChecks = 100;

// The square between a scroll area's two scroll bars, drawn by the style in
// its own palette (the form's colour) rather than in the scroll area's.
class ScrollAreaCorner : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &option, &painter, this);
  }
};

Control* CreateControl(Form& form, const ControlLayout& layout, QWidget* parent) {
  switch (layout.kind) {
    case ControlKind::Button:
      return new QtButton(&form, layout, parent);
    case ControlKind::StaticText:
      return new QtStaticText(&form, layout, parent);
    case ControlKind::StringGrid:
      return new QtStringGrid(&form, layout, parent);
  }
  throw Exception("Control " + layout.name + " is of an unknown kind");
}

class QtFormWindow : public FormWindow {
 public:
  QtFormWindow(Form& form, const FormLayout& layout) : widget_(form, layout) {
    for (Control* control : widget_.Controls()) AddControl(*control);
  }

  std::string Caption() const override { return widget_.windowTitle().toStdString(); }
  Bounds BoundsRect() const override {
    const QRect frame = widget_.frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
  }
  Bounds ClientRect() const override { return {0, 0, widget_.width(), widget_.height()}; }
  bool Visible() const override { return widget_.isVisible(); }
  void Show() override { widget_.show(); }
  void Close() override { widget_.close(); }
  void* NativeHandle() const override { return const_cast<QtFormWidget*>(&widget_); }

 private:
  QtFormWidget widget_;
};

}  // namespace

QtFormWidget::QtFormWidget(Form& form, const FormLayout& layout)
    : QWidget(nullptr),
      form_(form),
      outerGeometry_(layout.left, layout.top, layout.width, layout.height) {
  setObjectName(QString::fromStdString(layout.name));
  resize(layout.width, layout.height);
  setWindowTitle(QString::fromStdString(layout.caption));
  QFont font;
  if (!layout.font.name.empty()) font.setFamilies({QString::fromStdString(layout.font.name)});
  if (layout.font.height > 0) font.setPixelSize(layout.font.height);
  font.setBold(layout.font.bold);
  setFont(font);

  auto* box = new QVBoxLayout(this);
  box->setSpacing(0);
  box->setContentsMargins(0, 0, 0, 0);
  // The client area scrolls when the window is smaller than the controls need.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("ClientScroller"));
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(false);
  scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroller->setWidget(CreateClientArea(layout));
  // The form's colour shows through the controls' gaps and beside them; the
  // controls have palettes of their own.
  QPalette background = scroller->viewport()->palette();
  background.setColor(QPalette::Window, LayoutQColor(layout.color));
  scroller->viewport()->setPalette(background);
  auto* corner = new ScrollAreaCorner;
  corner->setPalette(background);
  scroller->setCornerWidget(corner);
  box->addWidget(scroller);

  frameWatch_.setInterval(FrameCheckIntervalMs);
  QObject::connect(&frameWatch_, &QTimer::timeout, this, [this] {
    FitFrameToOuterGeometry();
    if (--frameChecksLeft_ <= 0) {
      frameWatch_.stop();
      followingFrame_ = false;
    }
  });
}

QWidget* QtFormWidget::CreateClientArea(const FormLayout& layout) {
  auto* client = new QWidget(this);  // the scroller takes it over
  client->setObjectName(QStringLiteral("ClientArea"));
  const Extent extent = ControlsExtent(layout);
  client->setGeometry(0, 0, extent.width, extent.height);
  client->setFixedSize(extent.width, extent.height);
  std::map<const ControlLayout*, QWidget*> widgets;
  for (const ControlLayout& controlLayout : layout.controls) {
    Control* control = CreateControl(form_, controlLayout, client);
    controls_.push_back(control);
    widgets[&controlLayout] = dynamic_cast<QWidget*>(control);
  }
  // Created in the layout's order; Tab follows the tab order.
  QWidget* previous = nullptr;
  for (const ControlLayout* controlLayout : ControlsInTabOrder(layout)) {
    QWidget* widget = widgets[controlLayout];
    if (controlLayout->tabOrder < 0 || widget->focusPolicy() == Qt::NoFocus) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  return client;
}

void QtFormWidget::closeEvent(QCloseEvent* event) {
  if (form_.CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void QtFormWidget::setVisible(bool visible) {
  if (visible && !opened_) {
    opened_ = true;
    OpenAtOuterGeometry();
  }
  QWidget::setVisible(visible);
  FitFrameToOuterGeometry();  // some platforms know the frame at once
  if (followingFrame_ && !frameWatch_.isActive()) frameWatch_.start();
}

void QtFormWidget::OpenAtOuterGeometry() {
  if (!outerGeometry_.isValid()) return;
  // Moved before the native window exists, the position is the frame's: the
  // window manager puts the frame's corner there (north-west gravity).
  resize(outerGeometry_.size());
  move(outerGeometry_.topLeft());
  if (testAttribute(Qt::WA_WState_Created) && windowHandle() != nullptr)
    windowHandle()->setFramePosition(outerGeometry_.topLeft());
  // Without a window manager (a bare display) the window is never framed, and
  // its client area already is the outer rectangle.
  followingFrame_ = true;
  frameChecksLeft_ = FrameChecks;
}

bool QtFormWidget::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // Being framed moves the window; the frame's size is known from then on.
  if (followingFrame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    FitFrameToOuterGeometry();
  return handled;
}

void QtFormWidget::FitFrameToOuterGeometry() {
  QWindow* window = windowHandle();
  if (!followingFrame_ || window == nullptr || !isVisible()) return;
  const QMargins frame = window->frameMargins();
  if (frame.isNull()) return;
  followingFrame_ = false;
  frameWatch_.stop();
  resize(outerGeometry_.width() - frame.left() - frame.right(),
         outerGeometry_.height() - frame.top() - frame.bottom());
  window->setFramePosition(outerGeometry_.topLeft());
}

std::unique_ptr<FormWindow> CreateFormWindow(Form& form, const FormLayout& layout) {
  return std::make_unique<QtFormWindow>(form, layout);
}
