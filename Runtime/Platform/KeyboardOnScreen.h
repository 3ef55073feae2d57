#pragma once
// Implemented by PlatformDependent/iPhonePlayer/KeyboardOnScreen.cpp.
// The runtime declares here, in its own folder, what it needs of the device layer.
#include <string>
#include "Kits/Host/HostKit.h"

// The on-screen keyboard: one delegate owns the text controls above the GL view and follows the
// platform keyboard; each script keyboard holds only its settings.
class KeyboardDelegate : public HostKit::KeyboardDelegate
{
public:
    KeyboardDelegate();
    ~KeyboardDelegate() override;

    // The platform's keyboard notifications; frames are in the GL view's points.
    void KeyboardDidShow(const HostKit::Rect& frame) override;
    void KeyboardWillHide() override;
    void KeyboardDidChangeFrame(const HostKit::Rect& frame) override;
    // The toolbar's Done button, or the return key.
    void KeyboardDone(bool returnKey) override;

    void TextFieldDone();
    void TextViewDone();
    bool TextFieldShouldReturn();

    void LayoutKeyboardViews(float x, float y, float width, float height);

    std::string text;
    HostKit::View* textView = nullptr;
    HostKit::View* textField = nullptr;
    HostKit::View* inputView = nullptr;
    HostKit::View* viewToolbar = nullptr;
    HostKit::View* fieldToolbar = nullptr;
    HostKit::View* toolbar = nullptr;
    bool multiline = false;
    bool active = false;
    bool done = false;
    bool visible = false;
};

// Creates the delegate and its views unless it exists.
void CreateKeyboardDelegate();
// Null before CreateKeyboardDelegate.
KeyboardDelegate* GetKeyboardDelegate();

void ShowKeyboard(int type, bool autocorrection, bool multiline, bool secure, bool alert, const std::string& placeholder);
void HideKeyboard();
// At the start of every level load's completion.
void HideKeyboardIfPresent();
bool IsKeyboardDone();
bool IsKeyboardVisible();
// Around the host's rotation of the view.
void HideKeyboardViewsForRotation();
void RestoreKeyboardAfterRotation();

// Whether the keyboard may follow orientation 1-4; other indices are ignored (and read false).
void SetInputStateSlot(int orientation, bool flag);
bool GetInputStateSlot(int orientation);

// The settings of one script keyboard.
class KeyboardOnScreen
{
public:
    // Stores the settings and shows the keyboard with the text.
    KeyboardOnScreen(const std::string& text, int type, bool autocorrection, bool multiline, bool secure, bool alert,
                     const std::string& placeholder);
    // The keyboard is not hidden.
    ~KeyboardOnScreen() {}

    void SetActive(bool active);
    std::string GetText();
    void SetText(const std::string& text);

    int type;
    std::string placeholder;
    bool autocorrection;
    bool multiline;
    bool secure;
    bool alert;
};

// Destroys the delegate and its views and clears the autorotation flags (tests, and the host's
// shutdown).
void ReleaseKeyboardDelegate();
