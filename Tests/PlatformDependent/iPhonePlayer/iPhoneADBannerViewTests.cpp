// Banner placement around rotations, the delegates' errors and pauses, and the identifiers of the
// three kinds of ad service, against the ad simulator.
#include "Tests/PlatformDependent/iPhonePlayer/DeviceServicesTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

#include "PlatformDependent/iPhonePlayer/iPhoneADBannerView.h"

#include <memory>

namespace
{
// Joins a banner record to a simulated banner view and plays the host's part in a rotation. The
// screen that Rotate changes belongs to the base fixture, and its height is in pixels while banner
// frames are in points.
class BannerAds : public DeviceServicesTest
{
protected:
    std::unique_ptr<AdKit::BannerView> bannerView;
    iPhoneADBannerView banner;

    void SetUp() override
    {
        DeviceServicesTest::SetUp();
        AdKit::Configure(AdKit::Configuration());
        // Identifiers stay fixed for the process once found, so without a reset the set from one
        // test would carry over into the next.
        ResetBannerIdentifiersForTests();
        // Two pixels to a point, so that a mix-up of the two units shows in the positions.
        HostSetScreenScale(2.0f);
        bannerView = std::make_unique<AdKit::BannerView>();
        // The record only borrows the view; bannerView owns it and frees it in TearDown.
        banner.m_View = bannerView.get();
    }
    void TearDown() override
    {
        bannerView.reset();
        AdKit::Configure(AdKit::Configuration());
        ResetBannerIdentifiersForTests();
        DeviceServicesTest::TearDown();
    }
    // Follows the host's order: the banner is hidden before the orientation changes, then placed
    // and, if it was visible before, shown again. The observer remembers that visibility between
    // its two calls, so both must go to the same one.
    void Rotate(iPhoneADBannerView& record, int orientation)
    {
        ADBannerViewObserver observer(&record);
        observer.OrientationWillChange();
        // In the middle of a rotation the banner is hidden, whether or not it was visible before.
        EXPECT_FALSE(record.IsBannerVisible());
        screen.orientation = orientation;
        observer.OrientationDidChange();
    }
};

TEST_F(BannerAds, ABottomBannerSitsOnTheScreensLowerEdgeInPoints)
{
    screen.height = 960;
    banner.m_Layout = kBannerLayoutBottom;
    banner.m_FollowOrientation = true;
    // An origin that the layout has to overrule; if it were kept, x and y would still be 7.
    banner.SetBannerOrigin(7, 7);
    Rotate(banner, 1);
    EXPECT_EQ(banner.GetCurrentBannerContentSizeType(), kBannerContentSizePortrait);
    EXPECT_EQ(bannerView->View()->Frame().height, 50.0f);
    // 960 pixels are 480 points, less the banner's 50 points: 430.
    EXPECT_EQ(bannerView->View()->Frame().y, 430.0f);
    EXPECT_EQ(bannerView->View()->Frame().x, 0.0f);

    // Landscape: the landscape banner, 32 points high, on a 640-pixel-high screen.
    screen.height = 640;
    Rotate(banner, 3);
    EXPECT_EQ(banner.GetCurrentBannerContentSizeType(), kBannerContentSizeLandscape);
    // 640 pixels are 320 points, less 32: 288.
    EXPECT_EQ(bannerView->View()->Frame().y, 288.0f);
    EXPECT_EQ(bannerView->View()->Frame().width, 480.0f);
}

TEST_F(BannerAds, ATopBannerGoesBelowTheStatusBarAndManualOnesStay)
{
    HostKit::SetStatusBarHidden(false);
    banner.m_Layout = 1;
    HostKit::SetStatusBarOrientation(1);
    Rotate(banner, 1);
    // The banner starts where the 20-point status bar ends.
    EXPECT_EQ(bannerView->View()->Frame().y, 20.0f);
    // In landscape the status bar frame is 20 wide and 480 high in screen points.
    HostKit::SetStatusBarOrientation(4);
    Rotate(banner, 4);
    // The bar's thickness is now the width of its frame. Taking the height would put the banner at
    // 480, off the screen.
    EXPECT_EQ(bannerView->View()->Frame().y, 20.0f);
    HostKit::SetStatusBarHidden(true);
    Rotate(banner, 3);
    // A hidden status bar takes no room, so the banner moves up to the edge.
    EXPECT_EQ(bannerView->View()->Frame().y, 0.0f);

    // With the manual layout the origin set here has to survive the rotation.
    banner.m_Layout = kBannerLayoutManual;
    banner.SetBannerOrigin(12, 34);
    Rotate(banner, 1);
    EXPECT_EQ(bannerView->View()->Frame().x, 12.0f);
    EXPECT_EQ(bannerView->View()->Frame().y, 34.0f);
    // Not following the orientation: the content size stays.
    banner.SetBannerContentSize(kBannerContentSizePortrait);
    Rotate(banner, 3);
    EXPECT_EQ(banner.GetCurrentBannerContentSizeType(), kBannerContentSizePortrait);
}

TEST_F(BannerAds, ARotationKeepsAHiddenBannerHiddenAndShowsAVisibleOneAgain)
{
    banner.HideBanner();
    // Rotate uses a new observer each time, so the hidden state has to be read from the banner
    // itself when the rotation begins.
    Rotate(banner, 3);
    EXPECT_FALSE(banner.IsBannerVisible());
    banner.ShowBanner();
    Rotate(banner, 1);
    EXPECT_TRUE(banner.IsBannerVisible());

    // A record without view answers nothing and does nothing.
    iPhoneADBannerView empty;
    empty.ShowBanner();
    empty.SetBannerOrigin(1, 1);
    empty.SetBannerContentSize(kBannerContentSizePortrait);
    EXPECT_FALSE(empty.IsBannerVisible());
    EXPECT_EQ(empty.GetCurrentBannerContentSizeType(), kBannerContentSizeNone);
    ADBannerViewObserver observer(&empty);
    observer.OrientationWillChange();
    observer.OrientationDidChange();
    EXPECT_FALSE(observer.WasVisible());
}

TEST_F(BannerAds, TheIdentifiersFollowWhatTheServiceExports)
{
    struct Case
    {
        AdKit::IdentifierSet set;
        const char* portrait;
        const char* landscape;
    };
    const Case cases[] = {
        {AdKit::IdentifierSet::kPortraitAndLandscape, "ADBannerContentSizeIdentifierPortrait", "ADBannerContentSizeIdentifierLandscape"},
        {AdKit::IdentifierSet::kFixedSizeOnly, "ADBannerContentSizeIdentifier320x50", "ADBannerContentSizeIdentifier480x32"},
        {AdKit::IdentifierSet::kNone, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        // Without the reset, the identifiers found in the previous round would hide what this
        // configuration exports.
        ResetBannerIdentifiersForTests();
        AdKit::Configuration configuration;
        configuration.identifiers = c.set;
        AdKit::Configure(configuration);
        const std::string* portrait = GetBannerContentSizeIdentifier(kBannerContentSizePortrait);
        const std::string* landscape = GetBannerContentSizeIdentifier(kBannerContentSizeLandscape);
        // 3 is neither of the two content sizes, so it has no identifier under any configuration.
        EXPECT_EQ(GetBannerContentSizeIdentifier(3), nullptr);
        if (c.portrait == nullptr)
        {
            EXPECT_EQ(portrait, nullptr);
            EXPECT_EQ(landscape, nullptr);
            // Without an identifier there is no size to ask for, and it comes back as zero. The
            // checks after this block read through the pointers, so this case ends here.
            EXPECT_EQ(GetBannerSize(kBannerContentSizePortrait).height, 0.0f);
            continue;
        }
        ASSERT_NE(portrait, nullptr);
        ASSERT_NE(landscape, nullptr);
        EXPECT_EQ(*portrait, c.portrait);
        EXPECT_EQ(*landscape, c.landscape);
        // The way back goes from the identifier's text to the type, and must agree with the lookup
        // above.
        EXPECT_EQ(GetBannerContentSizeType(landscape), kBannerContentSizeLandscape);
        EXPECT_EQ(GetBannerContentSizeType(portrait), kBannerContentSizePortrait);
        EXPECT_EQ(GetBannerSize(kBannerContentSizePortrait).width, 320.0f);
        EXPECT_EQ(GetBannerSize(kBannerContentSizeLandscape).height, 32.0f);
    }
    // Found later, once the service has them; then fixed for the process.
    AdKit::Configure(AdKit::Configuration());
    // The last round ended without any identifiers and nothing was reset since, so a lookup that
    // finds nothing must not be remembered.
    ASSERT_NE(GetBannerContentSizeIdentifier(kBannerContentSizePortrait), nullptr);
    AdKit::Configuration older;
    older.identifiers = AdKit::IdentifierSet::kFixedSizeOnly;
    AdKit::Configure(older);
    // The service now exports only the fixed-size names, yet the one found before stays in use.
    EXPECT_EQ(*GetBannerContentSizeIdentifier(kBannerContentSizePortrait), "ADBannerContentSizeIdentifierPortrait");
    const std::string unknown = "ADBannerContentSizeIdentifier1x1";
    EXPECT_EQ(GetBannerContentSizeType(&unknown), kBannerContentSizeNone);
    EXPECT_EQ(GetBannerContentSizeType(nullptr), kBannerContentSizeNone);

    AdKit::Configuration noService;
    noService.hasBannerViewClass = false;
    AdKit::Configure(noService);
    // With no banner class there is nothing to measure, so the size is zero although the
    // identifiers are already known.
    EXPECT_EQ(GetBannerSize(kBannerContentSizePortrait).width, 0.0f);
    EXPECT_EQ(GetBannerSize(kBannerContentSizePortrait).height, 0.0f);
}

TEST_F(BannerAds, TheBannerDelegateKeepsTheLastFailureUntilALoad)
{
    iPhoneADBannerViewDelegate delegate;
    bannerView->SetDelegate(&delegate);
    HostKit::View* window = HostKit::CreateView(HostKit::ViewKind::kWindow, HostKit::Rect{0, 0, 320, 480});
    // The delegate is not told where banners go; it has to find this GL view in the key window by
    // itself when an ad loads.
    HostKit::View* glView = HostKit::CreateView(HostKit::ViewKind::kGLView, HostKit::Rect{0, 0, 320, 480});
    window->AddSubview(glView);
    window->MakeKeyAndVisible();

    EXPECT_EQ(delegate.Error(), nullptr);
    DeviceError error = DeviceError::WithDescription(3, "Ad inventory unavailable");
    bannerView->FailToReceiveAd(error);
    ASSERT_NE(delegate.Error(), nullptr);
    EXPECT_EQ(delegate.Error()->code, 3);
    EXPECT_EQ(delegate.Error()->description, "Ad inventory unavailable");
    // An error that carries no failure reason gives an empty text, not a null pointer.
    EXPECT_EQ(delegate.Error()->reason, "");
    error.hasFailureReason = true;
    error.localizedFailureReason = "no fill";
    bannerView->FailToReceiveAd(error);
    EXPECT_EQ(delegate.Error()->reason, "no fill");
    bannerView->LoadAd();
    // A successful load clears the failure, and it also puts a banner that has no parent into the
    // GL view.
    EXPECT_EQ(delegate.Error(), nullptr);
    EXPECT_EQ(bannerView->View()->Superview(), glView);
    // A banner already placed somewhere is left there.
    HostKit::View* elsewhere = HostKit::CreateView(HostKit::ViewKind::kPlain, HostKit::Rect{});
    elsewhere->AddSubview(bannerView->View());
    bannerView->LoadAd();
    EXPECT_EQ(bannerView->View()->Superview(), elsewhere);

    bannerView->FailToReceiveAd(error);
    // ResetError clears the failure without needing a load.
    delegate.ResetError();
    EXPECT_EQ(delegate.Error(), nullptr);
    bannerView->FailToReceiveAd(error);   // freed by the delegate's destructor
    // The view lives until TearDown but the delegate only until the end of this test, so the link
    // has to be cut here.
    bannerView->SetDelegate(nullptr);
    HostKit::DestroyView(elsewhere);
    HostKit::DestroyView(glView);
    HostKit::DestroyView(window);
}

TEST_F(BannerAds, OnlyActionsThatStayInTheApplicationPauseThePlayer)
{
    iPhoneADBannerViewDelegate delegate;
    bannerView->SetDelegate(&delegate);
    // The argument tells whether the action leaves the application. The delegate agrees to both
    // kinds but pauses the player only when it is false.
    EXPECT_TRUE(bannerView->BeginAction(true));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    bannerView->FinishAction();

    EXPECT_TRUE(bannerView->BeginAction(false));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    // Finishing the action undoes the pause that its beginning caused.
    bannerView->FinishAction();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    bannerView->SetDelegate(nullptr);
}

TEST_F(BannerAds, TheInterstitialDelegateResumesOnUnloadAndNeverPauses)
{
    iPhoneADInterstitialAdDelegate delegate;
    // Declared after the delegate, so the ad is destroyed first and never holds a pointer to a
    // dead delegate.
    AdKit::InterstitialAd ad;
    ad.SetDelegate(&delegate);
    ad.Fail(DeviceError::WithDescription(5, "not ready"));
    ASSERT_NE(delegate.Error(), nullptr);
    EXPECT_EQ(delegate.Error()->description, "not ready");
    ad.Load();
    EXPECT_EQ(delegate.Error(), nullptr);
    // The same kind of action pauses the player for a banner, but not for an interstitial.
    EXPECT_TRUE(ad.BeginAction(false));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    ad.FinishAction();

    // The delegate never pauses by itself, so the pause is set by hand; only then does Unload have
    // something to resume.
    ChangePlayerPauseState(kPlayerPaused);
    ad.Unload();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
}
}   // namespace
