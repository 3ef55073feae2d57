// The on-screen keyboard: its text views, delegate, layout and the show and hide calls.
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScreenManager.h"

namespace
{
const float kToolbarHeight = 48.0f;
// Above this DPI the multi-line text view is shorter.
const float kHighDPI = 300.0f;
const float kTextViewHeightHighDPI = 75.0f;
const float kTextViewHeight = 100.0f;
// The Done button and the margins beside the single-line field.
const float kFieldWidthInset = 36.0f + 50.0f;
const int32_t kBorderRoundedRect = 3;
const int32_t kClearButtonWhileEditing = 1;
const int32_t kAutocorrectionDefault = 0;
const int32_t kAutocorrectionOff = 1;
const int32_t kAppearanceDefault = 0;
const int32_t kAppearanceAlert = 1;
const int kAutorotationSlots = 5;   // orientations 1-4; 0 unused

// There is one delegate for all KeyboardOnScreen objects, created on first use and owned here. Its
// views and text are therefore shared, and showing a second keyboard takes them over from the
// first.
struct KeyboardGlobals
{
    KeyboardDelegate* delegate = nullptr;
    bool autorotate[kAutorotationSlots] = {};
};
KeyboardGlobals g_Keyboard;

// Falls back to the platform's own figure while there is no screen manager.
float ScreenDPI() { return GetScreenManagerPtr() != nullptr ? GetScreenManager().GetDPI() : GetScreenDPI(); }

void SetTraits(HostKit::View& control, int type, bool autocorrection, bool secure, bool alert)
{
    control.traits.keyboardType = type;
    control.traits.autocorrectionType = autocorrection ? kAutocorrectionDefault : kAutocorrectionOff;
    control.traits.secureTextEntry = secure;
    control.traits.keyboardAppearance = alert ? kAppearanceAlert : kAppearanceDefault;
}
}

// Builds both sets of views once: a text view with its own toolbar for several lines, and a field
// inside a toolbar for one line. The frames given here are provisional; LayoutKeyboardViews sets
// the real ones when the keyboard's position is known.
KeyboardDelegate::KeyboardDelegate()
{
    using HostKit::ViewKind;
    textView = HostKit::CreateView(ViewKind::kTextView, HostKit::Rect{0, 480, 480, 30});
    textView->fontSize = 18;
    textView->hidden = true;

    textField = HostKit::CreateView(ViewKind::kTextField, HostKit::Rect{0, 0, 480, 30});
    textField->borderStyle = kBorderRoundedRect;
    textField->fontSize = 20;
    textField->clearButtonMode = kClearButtonWhileEditing;

    viewToolbar = HostKit::CreateView(ViewKind::kToolbar, HostKit::Rect{0, 160, 320, 64});
    viewToolbar->hidden = true;
    HostKit::ToolbarItem done;
    done.doneButton = true;
    viewToolbar->items.push_back(done);

    fieldToolbar = HostKit::CreateView(ViewKind::kToolbar, HostKit::Rect{0, 160, 320, 64});
    fieldToolbar->hidden = true;
    HostKit::ToolbarItem field;
    field.customView = textField;
    fieldToolbar->items.push_back(field);
    fieldToolbar->items.push_back(done);
    // The field is a child of its toolbar, so it is shown, hidden and removed together with it.
    // That is why it is not hidden on its own above.
    fieldToolbar->AddSubview(textField);
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Focus is given up before the views are destroyed, so that the host is not left with a
    // destroyed view as its responder. The null check matters because no responder and no input
    // view would compare equal.
    if (HostKit::FirstResponder() == inputView && inputView != nullptr)
        HostKit::ResignFirstResponder(inputView);
    HostKit::DestroyView(textField);
    HostKit::DestroyView(textView);
    HostKit::DestroyView(viewToolbar);
    HostKit::DestroyView(fieldToolbar);
}

void KeyboardDelegate::KeyboardDidShow(const HostKit::Rect& frame)
{
    // inputView and toolbar are both null until the first ShowKeyboard, which sets them together,
    // so this one check covers both.
    if (inputView == nullptr)
        return;
    LayoutKeyboardViews(frame.x, frame.y, frame.width, frame.height);
    toolbar->hidden = false;
    active = visible = true;
}

void KeyboardDelegate::KeyboardDidChangeFrame(const HostKit::Rect& frame)
{
    if (inputView == nullptr)
        return;
    toolbar->hidden = false;
    active = visible = true;
    HostKit::View* glView = HostKit::KeyWindowGLView();
    // The lower edge of the game view, or of the screen without one. With an edge at 480, a
    // keyboard at 264 is laid out, while one at 480 or below has left the screen.
    const float bottom = glView != nullptr ? glView->bounds.y + glView->bounds.height : HostKit::MainScreenBounds().height;
    if (frame.y >= bottom)
    {
        // Moved off screen: gone without the player finishing.
        active = visible = false;
        toolbar->hidden = true;
        return;
    }
    LayoutKeyboardViews(frame.x, frame.y, frame.width, frame.height);
}

// Clears the state but leaves done alone: a keyboard that the host takes away does not count as
// finished. HideKeyboard sets done itself.
void KeyboardDelegate::KeyboardWillHide()
{
    if (inputView == nullptr)
        return;
    toolbar->hidden = true;
    active = visible = false;
}

void KeyboardDelegate::KeyboardDone(bool returnKey)
{
    // With a single line the return key finishes the input just as the Done button does; with
    // several lines only the button does.
    if (!multiline)
    {
        if (returnKey)
            TextFieldShouldReturn();
        else
            TextFieldDone();
        return;
    }
    if (returnKey)
        textView->text += "\n";   // the multi-line view types a line break
    else
        TextViewDone();
}

void KeyboardDelegate::TextFieldDone()
{
    // The typed text is saved in the delegate before hiding, so that the next ShowKeyboard starts
    // from it.
    text = textField->text;
    HideKeyboard();
}

void KeyboardDelegate::TextViewDone()
{
    text = textView->text;
    HideKeyboard();
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    TextFieldDone();
    return true;
}

// Stacks the views upwards from the keyboard's top edge y. For several lines with y = 264, the
// toolbar starts at 216 and the text view at 116, or at 141 on a high-DPI screen.
void KeyboardDelegate::LayoutKeyboardViews(float x, float y, float width, float height)
{
    if (multiline)
    {
        toolbar->SetFrame(HostKit::Rect{0, y - kToolbarHeight, width, kToolbarHeight});
        const float viewHeight = ScreenDPI() > kHighDPI ? kTextViewHeightHighDPI : kTextViewHeight;
        textView->SetFrame(HostKit::Rect{0, y - kToolbarHeight - viewHeight, width, viewHeight});
        textView->hidden = false;
        return;
    }
    const HostKit::Rect screen = HostKit::MainScreenBounds();
    const HostKit::Rect application = HostKit::ApplicationFrame();
    const int32_t orientation = HostKit::DeviceOrientation();
    // Negative when the application frame is smaller than the screen, and subtracting it then
    // moves the toolbar down: -20 with y = 264 gives 264 - 48 + 20 = 236.
    const float inset = orientation == 1 || orientation == 2 ? application.width - screen.width : application.height - screen.height;
    toolbar->SetFrame(HostKit::Rect{0, y - kToolbarHeight - inset, width, kToolbarHeight});
    // Only the width changes, the position inside the toolbar is kept. A keyboard 320 wide leaves
    // 320 - 86 = 234 for the field.
    HostKit::Rect field = textField->Frame();
    field.width = width - kFieldWidthInset;
    textField->SetFrame(field);
}

void CreateKeyboardDelegate()
{
    if (g_Keyboard.delegate == nullptr)
        g_Keyboard.delegate = new KeyboardDelegate();
    // The host may have been restarted since (tests): listen again.
    HostKit::SetKeyboardDelegate(g_Keyboard.delegate);
}

KeyboardDelegate* GetKeyboardDelegate() { return g_Keyboard.delegate; }

// Shows the delegate's current text, so a caller that wants another one must set it first. Without
// a game view the views are set up but attached to nothing.
void ShowKeyboard(int type, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& placeholder)
{
    CreateKeyboardDelegate();
    KeyboardDelegate& d = *g_Keyboard.delegate;
    // Must come before the fields below change: HideKeyboard uses multiline, inputView and toolbar
    // to find the old views, and would otherwise leave them attached.
    if (d.active)
        HideKeyboard();
    d.multiline = multiline;
    HostKit::View* glView = HostKit::KeyWindowGLView();
    if (multiline)
    {
        d.textView->text = d.text;
        SetTraits(*d.textView, type, autocorrection, secure, alert);
        d.inputView = d.textView;
        d.toolbar = d.viewToolbar;
        if (glView != nullptr)
        {
            glView->AddSubview(d.textView);
            glView->AddSubview(d.viewToolbar);
        }
    }
    else
    {
        d.textField->placeholder = placeholder;
        d.textField->text = d.text;
        SetTraits(*d.textField, type, autocorrection, secure, alert);
        d.textField->traits.returnKeyType = 0;
        d.inputView = d.textField;
        d.toolbar = d.fieldToolbar;
        if (glView != nullptr)
            glView->AddSubview(d.fieldToolbar);
    }
    // Comes after inputView and toolbar are set, since the host's keyboard events are ignored
    // without an input view and work on both.
    HostKit::BecomeFirstResponder(d.inputView);
    // The HideKeyboard call above may have set this, and the new input is not finished yet.
    d.done = false;
    // Set at once, whereas visible waits for the host's report that the keyboard is there.
    d.active = true;
}

void HideKeyboard()
{
    KeyboardDelegate* d = g_Keyboard.delegate;
    if (d == nullptr)
        return;
    // The state is cleared directly, so it is right even if the host sends no hide event.
    d->KeyboardWillHide();
    if (d->inputView != nullptr)
    {
        HostKit::ResignFirstResponder(d->inputView);
        // The text view hangs in the game view by itself and has to be removed on its own; the
        // single-line field leaves with its toolbar below.
        if (d->multiline)
            d->inputView->RemoveFromSuperview();
    }
    if (d->toolbar != nullptr)
        d->toolbar->RemoveFromSuperview();
    // Set for every hide, whether it came from the player or from a script.
    d->done = true;
}

void HideKeyboardIfPresent()
{
    if (g_Keyboard.delegate != nullptr)
        HideKeyboard();
}

bool IsKeyboardDone() { return g_Keyboard.delegate != nullptr && g_Keyboard.delegate->done; }
bool IsKeyboardVisible() { return g_Keyboard.delegate != nullptr && g_Keyboard.delegate->visible; }

// Hides the views but leaves visible true, which is how RestoreKeyboardAfterRotation knows that
// there is something to bring back.
void HideKeyboardViewsForRotation()
{
    KeyboardDelegate* d = g_Keyboard.delegate;
    if (d == nullptr || !d->visible)
        return;
    if (d->multiline)
        d->inputView->hidden = true;
    d->toolbar->hidden = true;
}

void RestoreKeyboardAfterRotation()
{
    KeyboardDelegate* d = g_Keyboard.delegate;
    if (d == nullptr || !d->visible)
        return;
    if (d->multiline)
        d->inputView->hidden = false;
    d->toolbar->hidden = false;
    // The platform lays the keyboard out again for the new orientation.
    HostKit::ResignFirstResponder(d->inputView);
    HostKit::BecomeFirstResponder(d->inputView);
}

// Valid orientations are 1 to 4. Others are ignored here and read as false by GetInputStateSlot.
void SetInputStateSlot(int orientation, bool flag)
{
    if (orientation >= 1 && orientation < kAutorotationSlots)
        g_Keyboard.autorotate[orientation] = flag;
}

bool GetInputStateSlot(int orientation) { return orientation >= 1 && orientation < kAutorotationSlots && g_Keyboard.autorotate[orientation]; }

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, int type, bool autocorrection, bool multiline, bool secure, bool alert,
                                   const std::string& placeholder)
    : type(type), placeholder(placeholder), autocorrection(autocorrection), multiline(multiline), secure(secure), alert(alert)
{
    CreateKeyboardDelegate();
    // Has to precede ShowKeyboard, which copies this text into the control.
    g_Keyboard.delegate->text = text;
    ShowKeyboard(type, autocorrection, multiline, secure, alert, placeholder);
}

void KeyboardOnScreen::SetActive(bool active)
{
    // Shows the keyboard again with the options kept from construction, but with the delegate's
    // present text and not the constructor's.
    if (active)
        ShowKeyboard(type, autocorrection, multiline, secure, alert, placeholder);
    else
        HideKeyboard();
}

// Reads the control itself, so text still being typed is returned too, and stores it in the
// delegate so that a later ShowKeyboard starts from it.
std::string KeyboardOnScreen::GetText()
{
    if (g_Keyboard.delegate == nullptr)
        return std::string();
    KeyboardDelegate& d = *g_Keyboard.delegate;
    HostKit::View* control = multiline ? d.textView : d.textField;
    if (control != nullptr)
        d.text = control->text;
    return d.text;
}

void KeyboardOnScreen::SetText(const std::string& text)
{
    if (g_Keyboard.delegate == nullptr)
        return;
    KeyboardDelegate& d = *g_Keyboard.delegate;
    HostKit::View* control = multiline ? d.textView : d.textField;
    if (control != nullptr)
    {
        control->text = text;
        // With the focus on this control the host's keyboard is given the new text as well.
        // Without it the keyboard is left alone, as it may be serving another control.
        if (HostKit::FirstResponder() == control)
            HostKit::SetKeyboardText(text);
    }
    d.text = text;
}

void ReleaseKeyboardDelegate()
{
    if (g_Keyboard.delegate != nullptr)
    {
        // The host must let go of the delegate before it is deleted, or its next keyboard event
        // would reach a destroyed object.
        HostKit::SetKeyboardDelegate(nullptr);
        delete g_Keyboard.delegate;
    }
    // Clears the pointer, so that the next CreateKeyboardDelegate builds a new delegate, and also
    // resets the autorotation flags.
    g_Keyboard = KeyboardGlobals();
}
