// The on-screen keyboard and alerts.
#include "Kits/Host/HostKitLocal.h"

namespace HostKit
{
// ---- Keyboard ---------------------------------------------------------------------------------

void SetKeyboardDelegate(KeyboardDelegate* delegate) { G().keyboard.delegate = delegate; }

// The strip along the bottom of the key window's GL view, or of the main screen when no such view
// is found. On a tablet with a 1024 by 768 view the landscape height 352 applies, giving y = 768 -
// 352 = 416. A square view counts as portrait.
static Rect KeyboardFrame()
{
    View* view = FindGLView(G().views.keyWindow);
    const Rect screen = MainScreenBounds();
    const float width = view ? view->bounds.width : screen.width;
    const float height = view ? view->bounds.height : screen.height;
    const bool landscape = width > height;
    const float keyboard = Device().IsTablet() ? (landscape ? 352.0f : 264.0f) : (landscape ? 162.0f : 216.0f);
    return Rect{0, height - keyboard, width, keyboard};
}

// Settings and text are replaced even while the keyboard is up, but the delegate hears only of a
// change from hidden to shown, and then from the run loop, not inside this call.
void ShowKeyboard(const KeyboardSettings& settings, const std::string& text)
{
    KitState& g = G();
    g.keyboard.settings = settings;
    g.keyboard.text = text;
    if (g.keyboard.shown)
        return;
    g.keyboard.shown = true;
    g.loop.pending.push_back([]() {
        KitState& state = G();
        // A HideKeyboard or a delegate change may have come between queuing and running, so the
        // state is read afresh.
        if (!state.keyboard.shown || !state.keyboard.delegate)
            return;
        const Rect frame = KeyboardFrame();
        state.keyboard.delegate->KeyboardDidShow(frame);
        // KeyboardDidShow may itself hide the keyboard or remove the delegate.
        if (state.keyboard.shown && state.keyboard.delegate)
            state.keyboard.delegate->KeyboardDidChangeFrame(frame);
    });
}

void HideKeyboard()
{
    KitState& g = G();
    g.keyboard.responder = nullptr;
    if (!g.keyboard.shown)
        return;
    // Cleared before the delegate is told, so a HideKeyboard call from inside KeyboardWillHide
    // returns early instead of recursing.
    g.keyboard.shown = false;
    if (!g.keyboard.delegate)
        return;
    g.keyboard.delegate->KeyboardWillHide();
    // The keyboard slides below the view.
    Rect frame = KeyboardFrame();
    frame.y += frame.height;
    if (g.keyboard.delegate)
        g.keyboard.delegate->KeyboardDidChangeFrame(frame);
}

bool IsKeyboardShown() { return G().keyboard.shown; }
KeyboardSettings CurrentKeyboardSettings() { return G().keyboard.settings; }

std::string KeyboardText()
{
    const KeyboardState& k = G().keyboard;
    // The responder's own text wins, as k.text is only a copy that goes stale when the control's
    // text changes.
    return k.responder != nullptr ? k.responder->text : k.text;
}

void SetKeyboardText(const std::string& text)
{
    KeyboardState& k = G().keyboard;
    k.text = text;
    if (k.responder != nullptr)
        k.responder->text = text;
}

bool BecomeFirstResponder(View* control)
{
    // Only text views and text fields can take the keyboard; a refusal leaves the current
    // responder in place.
    if (control == nullptr || (control->Kind() != ViewKind::kTextView && control->Kind() != ViewKind::kTextField))
        return false;
    KeyboardSettings settings;
    settings.type = control->traits.keyboardType;
    settings.autocorrection = control->traits.autocorrectionType != 1;
    settings.multiline = control->Kind() == ViewKind::kTextView;
    settings.secure = control->traits.secureTextEntry;
    settings.alert = control->traits.keyboardAppearance == 1;
    settings.placeholder = control->placeholder;
    // The pointer is not owned, and the text functions dereference it, so the control must resign
    // before it is destroyed.
    G().keyboard.responder = control;
    ShowKeyboard(settings, control->text);
    return true;
}

void ResignFirstResponder(View* control)
{
    KeyboardState& k = G().keyboard;
    // A control that is not the responder cannot close another one's keyboard.
    if (control == nullptr || k.responder != control)
        return;
    k.responder = nullptr;
    HideKeyboard();
}

View* FirstResponder() { return G().keyboard.responder; }

// ---- Alerts -----------------------------------------------------------------------------------

int32_t ShowAlert(const std::string& title, const std::string& message, const KitVector<std::string>& buttons,
                  std::function<void(int32_t)> onDismiss)
{
    KitState& g = G();
    Alert alert;
    alert.id = g.alerts.nextId++;
    alert.title = title;
    alert.message = message;
    alert.buttons = buttons;
    alert.onDismiss = std::move(onDismiss);
    g.alerts.list.push_back(std::move(alert));
    return g.alerts.list.back().id;
}

const KitVector<Alert>& VisibleAlerts() { return G().alerts.list; }

bool DismissAlert(int32_t buttonIndex)
{
    KitState& g = G();
    // The index refers to the oldest alert: with two buttons 0 and 1 are accepted, and an alert
    // without buttons is never dismissed here.
    if (g.alerts.list.empty() || buttonIndex < 0 || static_cast<size_t>(buttonIndex) >= g.alerts.list.front().buttons.size())
        return false;
    // Taken off the list before its callback runs, so the callback can show or dismiss further
    // alerts.
    Alert alert = std::move(g.alerts.list.front());
    g.alerts.list.erase(g.alerts.list.begin());
    if (alert.onDismiss)
        alert.onDismiss(buttonIndex);
    return true;
}
}
