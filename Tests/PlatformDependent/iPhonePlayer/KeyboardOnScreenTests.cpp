/*
 * Tests the on-screen keyboard on a host without graphics. A KeyboardOnScreen works through one
 * shared KeyboardDelegate, which owns the text controls and toolbars and adds them to the GL view.
 * Showing happens in two steps: the control becomes first responder at once, and the layout
 * follows when the run loop delivers the platform's notification, so the tests call RunPending()
 * in between. Two states are kept apart throughout: visible, which follows the keyboard's frame,
 * and done, which means that the input has ended.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "Kits/Host/HostKit.h"
#include "Runtime/Platform/KeyboardOnScreen.h"
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/Platform/ScreenManager.h"

namespace
{
    using HostKit::Rect;
    using HostKit::View;
    using HostKit::ViewKind;

    // Looks at direct children only, which is enough because the delegate's views are added
    // straight to the GL view.
    bool Contains(View* parent, View* child)
    {
        const auto& subviews = parent->Subviews();
        return std::find(subviews.begin(), subviews.end(), child) != subviews.end();
    }

    // A 480 x 320 landscape GL view in the key window, as the host makes it.
    class Keyboard : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            HostKit::Options options;
            options.backend = HostKit::BackendKind::kNoGfx;
            ASSERT_TRUE(HostKit::Start(options));
            window = HostKit::CreateView(ViewKind::kWindow, Rect{0, 0, 320, 480});
            glView = HostKit::CreateView(ViewKind::kGLView, Rect{0, 0, 480, 320});
            window->AddSubview(glView);
            window->MakeKeyAndVisible();
        }
        void TearDown() override
        {
            // The delegate goes first, while the GL view that may still hold its controls exists.
            ReleaseKeyboardDelegate();
            HostKit::DestroyView(glView);
            HostKit::DestroyView(window);
            // The model and the scale are global and one test changes them, so they are put back
            // for the next test.
            SetDeviceModel("iPhone3,1");
            SetMainScreenScale(1.0f);
            HostKit::Shutdown();
        }

        // The platform reports the keyboard it showed in the next run-loop slice.
        void RunPending()
        {
            // One slice may cause further work, so slices run until one reports that nothing was
            // done.
            while (HostKit::RunLoopRunOnce(0))
            {
            }
        }

        // Fetches the delegate on each use and needs one to exist: CreateKeyboardDelegate() or a
        // KeyboardOnScreen must have come before, and no release since.
        KeyboardDelegate& D() { return *GetKeyboardDelegate(); }

        View* window = nullptr;
        View* glView = nullptr;
    };
}

TEST_F(Keyboard, TheDelegateMakesItsViewsOnce)
{
    EXPECT_EQ(nullptr, GetKeyboardDelegate());
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_FALSE(IsKeyboardDone());
    CreateKeyboardDelegate();
    KeyboardDelegate* first = GetKeyboardDelegate();
    CreateKeyboardDelegate();
    ASSERT_EQ(first, GetKeyboardDelegate());

    EXPECT_EQ(ViewKind::kTextView, D().textView->Kind());
    EXPECT_TRUE(D().textView->hidden);
    EXPECT_EQ(18.0f, D().textView->fontSize);
    // The GL view is 320 high, so a control at 480 starts out below its lower edge.
    EXPECT_EQ(480.0f, D().textView->Frame().y);
    EXPECT_EQ(ViewKind::kTextField, D().textField->Kind());
    EXPECT_EQ(3, D().textField->borderStyle);
    EXPECT_EQ(1, D().textField->clearButtonMode);
    EXPECT_EQ(20.0f, D().textField->fontSize);
    EXPECT_EQ(D().fieldToolbar, D().textField->Superview());
    ASSERT_EQ(2u, D().fieldToolbar->items.size());
    EXPECT_EQ(D().textField, D().fieldToolbar->items[0].customView);
    EXPECT_TRUE(D().fieldToolbar->items[1].doneButton);
    ASSERT_EQ(1u, D().viewToolbar->items.size());
    EXPECT_TRUE(D().viewToolbar->items[0].doneButton);
    EXPECT_EQ(nullptr, D().inputView);

    // Notifications before any keyboard was shown are ignored.
    D().KeyboardDidShow(Rect{0, 158, 480, 162});
    D().KeyboardDidChangeFrame(Rect{0, 158, 480, 162});
    EXPECT_FALSE(IsKeyboardVisible());
}

TEST_F(Keyboard, SingleLineFieldShowsInItsToolbarAndReturnFinishesWithTheFieldsText)
{
    // The two false values turn autocorrection off, which the control shows as 1, and choose the
    // single-line field. The two true values after them give secure entry and keyboard appearance
    // 1.
    KeyboardOnScreen keyboard("hello", 3, false, false, true, true, "name");
    EXPECT_EQ(D().textField, D().inputView);
    EXPECT_EQ(D().fieldToolbar, D().toolbar);
    EXPECT_TRUE(Contains(glView, D().fieldToolbar));
    EXPECT_FALSE(Contains(glView, D().textView));
    EXPECT_EQ("name", D().textField->placeholder);
    EXPECT_EQ("hello", D().textField->text);
    EXPECT_EQ(3, D().textField->traits.keyboardType);
    EXPECT_EQ(1, D().textField->traits.autocorrectionType);
    EXPECT_TRUE(D().textField->traits.secureTextEntry);
    EXPECT_EQ(1, D().textField->traits.keyboardAppearance);
    EXPECT_EQ(D().textField, HostKit::FirstResponder());
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_TRUE(D().active);
    // The control already has the focus, but the notification that the keyboard is shown has not
    // been delivered yet.
    EXPECT_FALSE(IsKeyboardVisible());

    RunPending();
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_FALSE(D().toolbar->hidden);
    // The landscape phone keyboard is 480 wide with its top at 158: the toolbar sits on it and
    // the field leaves room for the Done button.
    const Rect bar = D().fieldToolbar->Frame();
    EXPECT_EQ(0.0f, bar.x);
    // The keyboard's top at 158 less the toolbar's height of 48.
    EXPECT_EQ(110.0f, bar.y);
    EXPECT_EQ(480.0f, bar.width);
    EXPECT_EQ(48.0f, bar.height);
    // The toolbar's 480 less 86 for the button and the space around it.
    EXPECT_EQ(394.0f, D().textField->Frame().width);
    EXPECT_EQ(30.0f, D().textField->Frame().height);

    HostKit::SetKeyboardText(HostKit::KeyboardText() + ", world");   // typing
    EXPECT_EQ("hello, world", keyboard.GetText());
    // True stands for the Return key, which ends the input in a single-line field. The text is
    // copied to the delegate, the focus is given up and the toolbar leaves the GL view.
    D().KeyboardDone(true);
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_FALSE(D().active);
    EXPECT_EQ("hello, world", D().text);
    EXPECT_EQ(nullptr, HostKit::FirstResponder());
    EXPECT_FALSE(HostKit::IsKeyboardShown());
    EXPECT_FALSE(Contains(glView, D().fieldToolbar));
    EXPECT_TRUE(D().TextFieldShouldReturn());
}

TEST_F(Keyboard, MultiLineViewHeightFollowsTheDPI)
{
    struct Case { const char* model; float scale; float height; };
    // The height depends on the model as well as the scale: the phone and the tablet both have
    // scale 2, but get 75 and 100.
    const Case cases[] = {{"iPhone3,1", 2.0f, 75.0f}, {"iPhone1,1", 1.0f, 100.0f}, {"iPad3,1", 2.0f, 100.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        // The model and the scale are set before the keyboard is made, so that the layout already
        // uses them.
        SetDeviceModel(c.model);
        SetMainScreenScale(c.scale);
        KeyboardOnScreen keyboard("notes", 0, true, true, false, false, "");
        EXPECT_EQ(D().textView, D().inputView);
        EXPECT_TRUE(Contains(glView, D().textView));
        EXPECT_TRUE(Contains(glView, D().viewToolbar));
        EXPECT_EQ("notes", D().textView->text);
        EXPECT_EQ(0, D().textView->traits.autocorrectionType);
        RunPending();
        EXPECT_FALSE(D().textView->hidden);
        const Rect view = D().textView->Frame();
        EXPECT_EQ(c.height, view.height);
        // The text view sits on the toolbar, which sits on the keyboard: 158 - 48 - 75 = 35 for
        // the first case, and 10 for a height of 100.
        EXPECT_EQ(158.0f - 48.0f - c.height, view.y);
        EXPECT_EQ(480.0f, view.width);
        EXPECT_EQ(110.0f, D().viewToolbar->Frame().y);

        // Return types a line break; Done finishes and takes the view out.
        D().KeyboardDone(true);
        EXPECT_FALSE(IsKeyboardDone());
        EXPECT_EQ("notes\n", keyboard.GetText());
        // False stands for the Done button, which also ends multi-line input.
        D().KeyboardDone(false);
        EXPECT_TRUE(IsKeyboardDone());
        EXPECT_EQ("notes\n", D().text);
        EXPECT_FALSE(Contains(glView, D().textView));
        EXPECT_FALSE(Contains(glView, D().viewToolbar));
    }
}

TEST_F(Keyboard, ASecondKeyboardFinishesTheFirstThenShows)
{
    KeyboardOnScreen first("a", 0, true, false, false, false, "");
    EXPECT_FALSE(IsKeyboardDone());
    // The second keyboard's show hides the first (done), then shows (not done).
    KeyboardOnScreen second("b", 0, true, true, false, false, "");
    // The delegate is shared, so the done state left by hiding the first keyboard has to be
    // cleared when the second one shows.
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_TRUE(D().multiline);
    EXPECT_EQ(D().textView, HostKit::FirstResponder());
    EXPECT_FALSE(Contains(glView, D().fieldToolbar));
    EXPECT_EQ("b", second.GetText());

    // A script deactivating it marks it done although the player pressed nothing.
    second.SetActive(false);
    EXPECT_TRUE(IsKeyboardDone());
    EXPECT_FALSE(D().active);
    // Activating it again shows the same keyboard and takes back the done state.
    second.SetActive(true);
    EXPECT_FALSE(IsKeyboardDone());
    EXPECT_TRUE(D().active);
}

TEST_F(Keyboard, AFrameBelowTheGLViewHidesWithoutFinishing)
{
    KeyboardOnScreen keyboard("x", 0, true, false, false, false, "");
    RunPending();
    // The frame starts at 320, exactly the height of the GL view, so none of it overlaps the view.
    // That counts as hidden, but the input goes on.
    D().KeyboardDidChangeFrame(Rect{0, 320, 480, 162});
    EXPECT_FALSE(IsKeyboardVisible());
    EXPECT_FALSE(D().active);
    EXPECT_TRUE(D().toolbar->hidden);
    EXPECT_FALSE(IsKeyboardDone());

    D().KeyboardDidChangeFrame(Rect{0, 100, 480, 220});
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_FALSE(D().toolbar->hidden);
    // The toolbar follows the new top of the keyboard: 100 - 48 = 52.
    EXPECT_EQ(52.0f, D().toolbar->Frame().y);
}

TEST_F(Keyboard, TextBeforeTheControlsAndAfterFinishing)
{
    KeyboardOnScreen keyboard("start", 0, true, false, false, false, "");
    keyboard.SetText("set");
    EXPECT_EQ("set", D().textField->text);
    EXPECT_EQ("set", HostKit::KeyboardText());
    EXPECT_EQ("set", keyboard.GetText());
    HideKeyboardIfPresent();
    EXPECT_TRUE(IsKeyboardDone());
    // The text can still be read after finishing, because the delegate keeps it when the control
    // is taken out.
    EXPECT_EQ("set", keyboard.GetText());
    ReleaseKeyboardDelegate();
    // The text went away with the delegate. The KeyboardOnScreen outlives it here, so its methods
    // have to cope with a missing delegate.
    EXPECT_EQ("", keyboard.GetText());
    keyboard.SetText("ignored");
    HideKeyboardIfPresent();   // no delegate: nothing
    EXPECT_EQ(nullptr, GetKeyboardDelegate());
}

TEST_F(Keyboard, RotationHidesAndRestoresTheVisibleViews)
{
    KeyboardOnScreen keyboard("x", 0, true, true, false, false, "");
    // Hiding for a rotation applies to a visible keyboard alone, so a call that comes too early
    // must leave the views in the GL view.
    HideKeyboardViewsForRotation();   // not visible yet: nothing
    EXPECT_TRUE(D().textView->hidden);   // as made; laid out once the keyboard shows
    EXPECT_TRUE(Contains(glView, D().textView));
    RunPending();
    HideKeyboardViewsForRotation();
    EXPECT_TRUE(D().textView->hidden);
    EXPECT_TRUE(D().viewToolbar->hidden);
    RestoreKeyboardAfterRotation();
    EXPECT_FALSE(D().textView->hidden);
    // Resigning and becoming first responder again makes the platform show the keyboard anew.
    EXPECT_EQ(D().textView, HostKit::FirstResponder());
    // The text view is back at once, but the toolbar is checked after the run loop has delivered
    // the new notification.
    RunPending();
    EXPECT_TRUE(IsKeyboardVisible());
    EXPECT_FALSE(D().viewToolbar->hidden);
    EXPECT_TRUE(HostKit::IsKeyboardShown());
    // Giving up the focus for the rotation must not count as the player finishing the input.
    EXPECT_FALSE(IsKeyboardDone());
}

TEST_F(Keyboard, AutorotationSlotsOneToFour)
{
    for (int orientation = 1; orientation <= 4; ++orientation)
    {
        SetInputStateSlot(orientation, true);
        EXPECT_TRUE(GetInputStateSlot(orientation)) << orientation;
        // The slots are global, so each one is cleared again and does not affect a later test.
        SetInputStateSlot(orientation, false);
        EXPECT_FALSE(GetInputStateSlot(orientation)) << orientation;
    }
    for (int outside : {0, 5, -1, 1000})
    {
        // Writing outside 1 to 4 is ignored and reading there gives false. The values 0 and 5 are
        // the nearest ones outside the range.
        SetInputStateSlot(outside, true);
        EXPECT_FALSE(GetInputStateSlot(outside)) << outside;
    }
}
