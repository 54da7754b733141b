// The Win32 backend under Wine: a form built from the main window's layout,
// driven through the class library's interface and Windows' own input
// messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/tform1_layout.h"
#include "platform/widgets/application.h"
#include "platform/widgets/application_title.h"
#include "platform/widgets/form.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/form_window.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/windows/layout_gdi.h"
#include "platform/widgets/windows/win32_child_window.h"
#include "tests/platform/widgets/windows/wine_display.h"
#include "tests/support/widgets/user_input.h"

namespace {

class LayoutForm : public Form {
 public:
  explicit LayoutForm(Component* owner) : Form(owner, TForm1Layout()) {}
};

// Expected sizes go through the density of the screen the test runs on, so the checks do not
// depend on one display setting.
int Scaled(int layoutPixels) {
  return ScaleToScreen(layoutPixels, ScreenDpi(), TForm1Layout().pixelsPerInch);
}

// Width and height are scaled by themselves, not taken as the difference of scaled edges, which
// could round to a pixel more or less.
Bounds ScaledBounds(const ControlLayout& control) {
  return {Scaled(control.left), Scaled(control.top), Scaled(control.width), Scaled(control.height)};
}

HWND Handle(const Form& form) {
  return static_cast<HWND>(form.Window().NativeHandle());
}

// The cast to a reference throws std::bad_cast for a control that is no Win32ChildWindow, so the
// test stops there instead of going on with a null handle.
HWND Handle(Control& control) {
  return dynamic_cast<Win32ChildWindow&>(control).Handle();
}

class Win32FormTest : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_A_DISPLAY();
    application.Initialize(nullptr);
    application.CreateForm(form);
  }

  // name, argv and argc stand before application because members are initialised in the order they
  // are declared, and its constructor takes them.
  char name[32] = "win32_form_test";
  char* argv[2] = {name, nullptr};
  int argc = 1;
  Application application{argc, argv};
  LayoutForm* form = nullptr;
};

TEST_F(Win32FormTest, OpensAtTheLayoutsRectangleWithEveryControlInItsPlace) {
  user_input::ShowAndWait(*form);

  EXPECT_EQ(form->Caption(), "Form1");
  // Only the size is scaled; the position 70, 141 is expected as it stands at every density.
  EXPECT_EQ(form->BoundsRect(), (Bounds{70, 141, Scaled(930), Scaled(765)}));
  // Everything fits: no scroll bars.
  EXPECT_EQ(GetWindowLongW(Handle(*form), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);

  for (const ControlLayout& layout : TForm1Layout().controls) {
    SCOPED_TRACE(layout.name);
    Control* control = form->FindControl<Control>(layout.name);
    EXPECT_EQ(control->BoundsRect(), ScaledBounds(layout));
    EXPECT_TRUE(control->Visible());
    EXPECT_TRUE(control->Enabled());
    // The kind of control decides what is checked: a button shows its layout caption, a static
    // text starts empty, and other controls get no caption check.
    if (auto* button = dynamic_cast<Button*>(control)) {
      EXPECT_EQ(button->Caption(), layout.caption);
    }
    if (auto* text = dynamic_cast<StaticText*>(control)) {
      EXPECT_EQ(text->Caption(), "");
    }
  }
  // A literal, since the loop above compares with the layout and would pass with a wrong caption
  // there too.
  EXPECT_EQ(form->FindControl<Button>("Button2")->Caption(), "Поиск HID - устройств");
}

TEST_F(Win32FormTest, AClickRaisesOnClickOnlyWhileTheButtonIsEnabled) {
  user_input::ShowAndWait(*form);
  Button* button = form->FindControl<Button>("Button3");
  std::vector<Component*> senders;
  button->OnClick = [&](Component* sender) { senders.push_back(sender); };

  user_input::ClickButton(*button);
  EXPECT_THAT(senders, testing::ElementsAre(button));

  button->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  EXPECT_FALSE(IsWindowEnabled(Handle(*button)));
  // Neither a user's click nor a call of Click() may get through while the button is disabled: the
  // count stays at 1 after both.
  user_input::ClickButton(*button);
  button->Click();
  EXPECT_EQ(senders.size(), 1u);

  button->SetEnabled(true);
  button->Click();
  EXPECT_EQ(senders.size(), 2u);
}

TEST_F(Win32FormTest, AnExceptionFromAHandlerIsShownAndTheWindowGoesOn) {
  user_input::ShowAndWait(*form);
  std::vector<MessageBoxRequest> boxes;
  const MessageBoxPresenter previous =
      SetMessageBoxPresenter([&](const MessageBoxRequest& box) { boxes.push_back(box); });
  Button* button = form->FindControl<Button>("Button2");
  button->OnClick = [](Component*) { throw Exception("Устройство пропало"); };

  user_input::ClickButton(*button);
  user_input::ClickButton(*button);
  // Put back before the assertions: ASSERT_EQ returns on failure, and a presenter left behind
  // would hold a reference to the dead vector boxes.
  SetMessageBoxPresenter(previous);

  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, MessageBoxRequest::Kind::Error);
  EXPECT_EQ(boxes[0].text, "Устройство пропало.");
  // The title does not follow argv, whose name here is win32_form_test.
  EXPECT_EQ(boxes[0].title, "Win32_widgets_test");
  EXPECT_TRUE(form->Visible());
}

TEST_F(Win32FormTest, StaticTextsHoldUtf8TextAndTabSkipsThem) {
  user_input::ShowAndWait(*form);
  StaticText* line = form->FindControl<StaticText>("StaticText3");
  line->SetCaption("Работаем с устройством № 2");
  EXPECT_EQ(line->Caption(), "Работаем с устройством № 2");
  wchar_t wide[64] = {};
  GetWindowTextW(Handle(*line), wide, 64);
  EXPECT_STREQ(wide, L"Работаем с устройством № 2");

  // The first control in the tab order has the focus; Tab goes round the
  // buttons and the grid.
  std::vector<std::string> focused;
  // Each round notes the focused control before it presses Tab, so five rounds give the four stops
  // and the return to Button2.
  for (int press = 0; press < 5; ++press) {
    for (const ControlLayout& layout : TForm1Layout().controls)
      if (form->FindControl<Control>(layout.name)->Focused()) focused.push_back(layout.name);
    // Asked again in each round, since Tab has moved the focus. The keys are posted, not sent, so
    // that they pass through the message queue as real key presses do.
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(focus, WM_KEYUP, VK_TAB, 0xC00F0001);
    user_input::ProcessMessages();
  }
  EXPECT_THAT(focused,
              testing::ElementsAre("Button2", "Button3", "Button4", "StringGrid1", "Button2"));
}

TEST_F(Win32FormTest, TheContentsScrollWhenTheWindowIsSmallerThanTheLayout) {
  user_input::ShowAndWait(*form);
  HWND window = Handle(*form);
  StaticText* line = form->FindControl<StaticText>("StaticText3");
  StringGrid* grid = form->FindControl<StringGrid>("StringGrid1");
  const Bounds linePlace = line->BoundsRect();

  SetWindowPos(window, nullptr, 0, 0, Scaled(400), Scaled(300),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  user_input::ProcessMessages();
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
  EXPECT_EQ(line->BoundsRect(), linePlace) << "no control follows the window's size";

  // At the end of both ranges the grid's far corner meets the client area's.
  SendMessageW(window, WM_HSCROLL, SB_BOTTOM, 0);
  SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
  const Bounds client = form->ClientRect();
  const Bounds scrolled = grid->BoundsRect();
  // Bounds are relative to the client area and move with the scrolling, so at the far end left +
  // width equals the client width.
  EXPECT_EQ(scrolled.left + scrolled.width, client.width);
  EXPECT_EQ(scrolled.top + scrolled.height, client.height);

  // Large again: no scroll bars, and every control back in its place.
  SetWindowPos(window, nullptr, 0, 0, Scaled(930), Scaled(765),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  user_input::ProcessMessages();
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  // The view had been scrolled to the end, so this also shows that growing the window takes the
  // offset back to zero.
  EXPECT_EQ(line->BoundsRect(), linePlace);
}

TEST_F(Win32FormTest, ClosingAsksOnCloseAndTheMainFormsCloseEndsTheLoop) {
  user_input::ShowAndWait(*form);
  int asked = 0;
  form->OnClose = [&](Component* sender, CloseAction& action) {
    EXPECT_EQ(sender, form);
    // Refuses the first close only; on the second call action keeps the value it came in with.
    if (++asked == 1) action = CloseAction::caNone;
  };

  user_input::CloseWindow(*form);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(form->Visible()) << "caNone refuses the close";
  EXPECT_FALSE(application.Terminated());

  // The close button while the loop runs: the loop ends.
  PostMessageW(Handle(*form), WM_SYSCOMMAND, SC_CLOSE, 0);
  // The close is posted beforehand and waits in the queue, since Run() blocks until the loop ends.
  application.Run();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(application.Terminated());
}

}  // namespace
