// The in-application web view against the page-view simulator: layout, the status bar, the error
// page and Close.
#include "Tests/PlatformDependent/iPhonePlayer/DeviceServicesTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

#include "PlatformDependent/iPhonePlayer/WebViewController.h"

namespace
{
// Gives each test a 320 by 480 key window. The controller is never handed a window, yet its views
// have to turn up in this one, so it must be key and visible before Load.
class WebViews : public DeviceServicesTest
{
protected:
    HostKit::View* window = nullptr;
    void SetUp() override
    {
        DeviceServicesTest::SetUp();
        window = HostKit::CreateView(HostKit::ViewKind::kWindow, HostKit::Rect{0, 0, 320, 480});
        window->MakeKeyAndVisible();
    }
    void TearDown() override
    {
        // Load failures are registered with the simulator, not with a controller, and would
        // outlive the test.
        WebViewKit::ClearLoadFailures();
        HostKit::DestroyView(window);
        DeviceServicesTest::TearDown();
    }
};

TEST_F(WebViews, TheControllerLaysOutItsViewsAndShowsThemWithTheStatusBar)
{
    WebViewController controller;
    const HostKit::Rect page = controller.GetWebView()->View()->Frame();
    // The three parts fill the height of 480: 16 points for the status bar, 432 for the page down
    // to 448, and 32 for the button.
    EXPECT_EQ(page.y, 16.0f);
    EXPECT_EQ(page.height, 432.0f);
    EXPECT_EQ(page.width, 320.0f);
    const HostKit::Rect button = controller.GetCloseButton()->View()->Frame();
    EXPECT_EQ(button.y, 448.0f);
    EXPECT_EQ(button.height, 32.0f);
    EXPECT_EQ(controller.GetCloseButton()->normalTitle, "Close");
    EXPECT_TRUE(controller.GetWebView()->scalesPageToFit);

    // The bar has to be hidden to begin with, or the check after Load would prove nothing.
    ASSERT_TRUE(HostKit::IsStatusBarHidden());
    controller.Load("http://example.org/news");
    EXPECT_FALSE(HostKit::IsStatusBarHidden());
    ASSERT_EQ(window->Subviews().size(), 2u);
    // The page is added before the button, which therefore lies in front of it.
    EXPECT_EQ(window->Subviews()[0], controller.GetWebView()->View());
    EXPECT_EQ(window->Subviews()[1], controller.GetCloseButton()->View());
    // A load is answered later, not inside Load, so the run loop has to turn before the content is
    // checked.
    RunFor(0);
    EXPECT_FALSE(controller.GetWebView()->Content().isHTML);
    EXPECT_EQ(controller.GetWebView()->Content().url, "http://example.org/news");

    // Close: the views go, the status bar hides and the player runs, also when it was running.
    ChangePlayerPauseState(kPlayerPaused);
    controller.GetCloseButton()->TouchUpInside();
    EXPECT_TRUE(window->Subviews().empty());
    EXPECT_TRUE(HostKit::IsStatusBarHidden());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    controller.Load("http://example.org/again");
    // Calling Action directly has the same effect as touching the button. The player is running
    // already and must stay so.
    controller.Action();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_TRUE(HostKit::IsStatusBarHidden());
}

TEST_F(WebViews, AFailedLoadShowsTheEscapedErrorUntilTheNextLoad)
{
    // The failure is registered for this address before the load; other addresses still load
    // normally.
    WebViewKit::SetLoadFailure("http://offline.test/",
                               DeviceError::WithDescription(-1009, "The Internet <connection> appears to be offline & \"gone\""));
    WebViewController controller;
    controller.Load("http://offline.test/");
    RunFor(0);
    const WebViewKit::PageContent& content = controller.GetWebView()->Content();
    ASSERT_TRUE(content.isHTML);
    // The description goes into HTML, so its markup characters are replaced. The ampersand is
    // replaced only once: a "<" must read "&lt;" and not "&amp;lt;".
    EXPECT_EQ(content.html,
              "<html><center><font size=+5 color='red'>An error occurred:<br>The Internet &lt;connection&gt; appears to be offline &amp; "
              "&quot;gone&quot;</font></center></html>");

    controller.Load("http://example.org/");
    RunFor(0);
    EXPECT_FALSE(controller.GetWebView()->Content().isHTML);
    EXPECT_EQ(controller.GetWebView()->Content().url, "http://example.org/");
    // Only the two calls of Load count as requests; showing the error page adds none.
    EXPECT_EQ(controller.GetWebView()->LoadedRequests().size(), 2u);

    // No description: the placeholder goes, nothing takes its place.
    DeviceError bare;
    WebViewKit::SetLoadFailure("http://bare.test/", bare);
    controller.Load("http://bare.test/");
    RunFor(0);
    EXPECT_EQ(controller.GetWebView()->Content().html,
              "<html><center><font size=+5 color='red'>An error occurred:<br></font></center></html>");
}

TEST_F(WebViews, AControllerReleasedBeforeTheAnswerHearsNothing)
{
    {
        // The inner block ends the controller's life while its load is still unanswered. Its
        // destructor has to take both views out of the window.
        WebViewController controller;
        controller.Load("http://example.org/");
        EXPECT_EQ(window->Subviews().size(), 2u);
    }
    EXPECT_TRUE(window->Subviews().empty());
    // The answer would fall due now, and delivering it to the destroyed controller would touch
    // freed memory.
    RunFor(0);
}
}   // namespace
