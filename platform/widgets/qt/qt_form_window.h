// The Qt backend's form window: a top-level QWidget whose client area holds
// the layout's controls and scrolls when the window is smaller than they need.
//
// The window opens with its frame's top-left corner at the layout's position;
// once the window manager has framed it and reported the frame's size, the
// client area is sized so that the frame has the layout's outer size too.
// Without a frame (no window manager) the client area is the outer rectangle.
#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/widgets/form.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/form_window.h"

class QtFormWidget : public QWidget {
 public:
  QtFormWidget(Form& form, const FormLayout& layout);

  void setVisible(bool visible) override;

  // The controls, in the order the layout creates them.
  const std::vector<Control*>& Controls() const { return controls_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QWidget* CreateClientArea(const FormLayout& layout);
  void OpenAtOuterGeometry();
  void FitFrameToOuterGeometry();

  Form& form_;
  QRect outerGeometry_;
  std::vector<Control*> controls_;
  bool opened_ = false;
  // Until the frame is known, the window follows it: the window manager
  // reports it some time after the window is mapped.
  bool followingFrame_ = false;
  QTimer frameWatch_;
  int frameChecksLeft_ = 0;
};
