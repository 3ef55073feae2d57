// Banner ads. The content-size identifiers are found by the names the platform exports them
// under: the orientation ones on newer systems, the fixed-size ones on older; until one is found
// every call looks again. The observer hides a visible banner while the screen turns and places
// it for the new orientation afterwards. Main thread only.
#include "PlatformDependent/iPhonePlayer/iPhoneADBannerView.h"

#include "Runtime/Platform/HostToEngine.h"
#include "Runtime/Platform/ScreenManager.h"

namespace
{
// Pointers to the platform's own strings, not owned here; null means not found.
struct BannerIdentifiers
{
    const std::string* portrait = nullptr;
    const std::string* landscape = nullptr;
};
BannerIdentifiers g_Identifiers;

void FindBannerIdentifiers()
{
    // The portrait pointer alone marks the search as done. Landscape is looked up only in the call
    // that finds portrait, so both come from the same naming family, and landscape can stay null
    // afterwards.
    if (g_Identifiers.portrait != nullptr)
        return;
    if (const std::string* portrait = AdKit::FindExportedIdentifier("ADBannerContentSizeIdentifierPortrait"))
    {
        g_Identifiers.portrait = portrait;
        g_Identifiers.landscape = AdKit::FindExportedIdentifier("ADBannerContentSizeIdentifierLandscape");
    }
    else if (const std::string* fixed = AdKit::FindExportedIdentifier("ADBannerContentSizeIdentifier320x50"))
    {
        g_Identifiers.portrait = fixed;
        g_Identifiers.landscape = AdKit::FindExportedIdentifier("ADBannerContentSizeIdentifier480x32");
    }
}

bool IsLandscape(int orientation) { return orientation == kLandscapeLeft || orientation == kLandscapeRight; }

// The caller owns the new record. Texts the platform did not supply become empty strings, so
// readers need no flags.
iPhoneADError* MakeError(const DeviceError& error)
{
    iPhoneADError* record = new iPhoneADError();
    record->code = error.code;
    record->description = error.hasDescription ? error.localizedDescription : std::string();
    record->reason = error.hasFailureReason ? error.localizedFailureReason : std::string();
    return record;
}
}

// Returns null for a type other than portrait or landscape, and also while the platform exports no
// matching name.
const std::string* GetBannerContentSizeIdentifier(int type)
{
    FindBannerIdentifiers();
    if (type == kBannerContentSizePortrait)
        return g_Identifiers.portrait;
    if (type == kBannerContentSizeLandscape)
        return g_Identifiers.landscape;
    return nullptr;
}

int GetBannerContentSizeType(const std::string* identifier)
{
    FindBannerIdentifiers();
    if (identifier == nullptr)
        return kBannerContentSizeNone;
    // Compared by content, not by address, since the identifier passed in may be the view's own
    // string. Portrait is tested first and would win if both names were equal.
    if (g_Identifiers.portrait != nullptr && *identifier == *g_Identifiers.portrait)
        return kBannerContentSizePortrait;
    if (g_Identifiers.landscape != nullptr && *identifier == *g_Identifiers.landscape)
        return kBannerContentSizeLandscape;
    return kBannerContentSizeNone;
}

HostKit::Size GetBannerSize(int type)
{
    // The class check comes first, so AdKit is asked for a size only where banners exist;
    // otherwise, or without an identifier, the result is a default Size.
    if (!AdKit::HasClass("ADBannerView"))
        return HostKit::Size();
    const std::string* identifier = GetBannerContentSizeIdentifier(type);
    return identifier != nullptr ? AdKit::BannerSizeFromContentSizeIdentifier(*identifier) : HostKit::Size();
}

void ResetBannerIdentifiersForTests() { g_Identifiers = BannerIdentifiers(); }

void iPhoneADBannerView::SetBannerContentSize(int type)
{
    if (m_View == nullptr)
        return;
    const std::string* identifier = GetBannerContentSizeIdentifier(type);
    // A type without an identifier passes an empty string on to the view.
    m_View->SetCurrentContentSizeIdentifier(identifier != nullptr ? *identifier : std::string());
}

int iPhoneADBannerView::GetCurrentBannerContentSizeType() const
{
    return m_View != nullptr ? GetBannerContentSizeType(&m_View->CurrentContentSizeIdentifier()) : kBannerContentSizeNone;
}

// Reads only the hidden flag: a banner not yet attached to a parent view counts as visible.
bool iPhoneADBannerView::IsBannerVisible() const { return m_View != nullptr && !m_View->View()->hidden; }

void iPhoneADBannerView::ShowBanner()
{
    if (m_View != nullptr)
        m_View->View()->hidden = false;
}

void iPhoneADBannerView::HideBanner()
{
    if (m_View != nullptr)
        m_View->View()->hidden = true;
}

void iPhoneADBannerView::SetBannerOrigin(float x, float y)
{
    if (m_View == nullptr)
        return;
    // The frame is read first and written back whole, so the move keeps the banner's size.
    HostKit::Rect frame = m_View->View()->Frame();
    frame.x = x;
    frame.y = y;
    m_View->View()->SetFrame(frame);
}

ADBannerViewObserver::ADBannerViewObserver(iPhoneADBannerView* banner)
    : m_BannerRecord(banner), m_Visible(banner != nullptr && banner->IsBannerVisible())
{}

void ADBannerViewObserver::OrientationWillChange()
{
    if (m_BannerRecord == nullptr)
        return;
    // Visibility must be saved before hiding, or the flag would always read false. For the same
    // reason each call needs its OrientationDidChange before the next one: a second call in a row
    // would record the banner as hidden.
    m_Visible = m_BannerRecord->IsBannerVisible();
    m_BannerRecord->HideBanner();
}

void ADBannerViewObserver::OrientationDidChange()
{
    if (m_BannerRecord == nullptr)
        return;
    iPhoneADBannerView& banner = *m_BannerRecord;
    ScreenManagerInterface& screen = GetScreenManagerInterface();
    const int orientation = screen.GetScreenOrientation();
    // The size is set before the placement below, because the bottom layout subtracts the height
    // of the banner's current type. An orientation that is not landscape, unknown included,
    // selects portrait.
    if (banner.m_FollowOrientation)
        banner.SetBannerContentSize(IsLandscape(orientation) ? kBannerContentSizeLandscape : kBannerContentSizePortrait);

    if (banner.m_Layout == kBannerLayoutBottom)
    {
        // The screen height is in pixels and the origin in points, hence the division. With a
        // height of 960, a scale of 2 and a banner 50 high, the origin is 960 / 2 - 50 = 430.
        const int screenPoints = (int)((float)screen.GetHeight() / HostGetScreenScale());
        banner.SetBannerOrigin(0, (float)screenPoints - GetBannerSize(banner.GetCurrentBannerContentSizeType()).height);
    }
    else if (banner.m_Layout != kBannerLayoutManual)
    {
        const HostKit::Rect statusBar = HostKit::StatusBarFrame();
        // Any layout other than bottom and manual puts the banner just under the status bar, whose
        // thickness is taken from the frame's width in landscape and from its height otherwise.
        // The manual layout keeps its origin.
        banner.SetBannerOrigin(0, IsLandscape(orientation) ? statusBar.width : statusBar.height);
    }
    // Shown last, once size and origin are final, and only if it was visible before the turn; a
    // banner the game had hidden stays hidden.
    if (m_Visible)
        banner.ShowBanner();
}

void iPhoneADBannerViewDelegate::ResetError()
{
    delete m_Error;
    // Cleared after the delete so that a second reset does nothing and no freed record can be
    // reached through the field.
    m_Error = nullptr;
}

void iPhoneADBannerViewDelegate::BannerViewDidLoadAd(AdKit::BannerView* banner)
{
    ResetError();
    HostKit::View* glView = HostKit::KeyWindowGLView();
    // Attached on the first load that finds a parentless banner; later loads see its superview and
    // only clear the error. Without a GL view it stays detached, and the next load tries again.
    if (banner != nullptr && glView != nullptr && banner->View()->Superview() == nullptr)
        glView->AddSubview(banner->View());
}

void iPhoneADBannerViewDelegate::BannerViewDidFailToReceiveAd(AdKit::BannerView*, const DeviceError& error)
{
    // The previous record is freed first, so only the latest failure is kept. The banner view
    // itself is left as it is.
    ResetError();
    m_Error = MakeError(error);
}

bool iPhoneADBannerViewDelegate::BannerViewActionShouldBegin(AdKit::BannerView*, bool willLeaveApplication)
{
    // Pauses only when the ad runs inside the application. The action is allowed in both cases.
    if (!willLeaveApplication)
        HostSetPaused(true);
    return true;
}

// Resumes without checking whether BannerViewActionShouldBegin had paused.
void iPhoneADBannerViewDelegate::BannerViewActionDidFinish(AdKit::BannerView*) { HostSetPaused(false); }

void iPhoneADInterstitialAdDelegate::ResetError()
{
    delete m_Error;
    m_Error = nullptr;
}

void iPhoneADInterstitialAdDelegate::InterstitialAdDidLoad(AdKit::InterstitialAd*) { ResetError(); }

// Follows the same ownership as the banner delegate: the old record goes before the new one is
// stored, and a successful load clears it.
void iPhoneADInterstitialAdDelegate::InterstitialAdDidFail(AdKit::InterstitialAd*, const DeviceError& error)
{
    ResetError();
    m_Error = MakeError(error);
}

// The player resumes when the interstitial unloads, not when its action ends; the two action
// callbacks leave the pause state alone.
void iPhoneADInterstitialAdDelegate::InterstitialAdDidUnload(AdKit::InterstitialAd*) { HostSetPaused(false); }
bool iPhoneADInterstitialAdDelegate::InterstitialAdActionShouldBegin(AdKit::InterstitialAd*, bool) { return true; }
void iPhoneADInterstitialAdDelegate::InterstitialAdActionDidFinish(AdKit::InterstitialAd*) {}
