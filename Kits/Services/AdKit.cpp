// The ad simulator: identifiers are looked up by symbol name as the platform's exported
// constants would be, so the engine can tell an older platform from a newer one.
#include "Kits/Services/AdKit.h"

#include <cstring>

namespace AdKit
{
namespace
{
// Each value equals its own symbol name, so one comparison finds the symbol and gives its value.
const std::string kPortraitIdentifier = "ADBannerContentSizeIdentifierPortrait";
const std::string kLandscapeIdentifier = "ADBannerContentSizeIdentifierLandscape";
const std::string kFixedPortraitIdentifier = "ADBannerContentSizeIdentifier320x50";
const std::string kFixedLandscapeIdentifier = "ADBannerContentSizeIdentifier480x32";
const HostKit::Size kPortraitBannerSize = {320, 50};
const HostKit::Size kLandscapeBannerSize = {480, 32};

Configuration g_Configuration;
}

void Configure(const Configuration& configuration) { g_Configuration = configuration; }

// The pointer returned refers to a constant of this file: the caller does not free it, and it
// stays valid after a later Configure.
const std::string* FindExportedIdentifier(const char* symbolName)
{
    // Comparing a std::string with a null pointer is undefined, so null leaves first.
    if (symbolName == nullptr)
        return nullptr;
    // With kFixedSizeOnly the portrait name gives null while the 320x50 name is found; with kNone
    // all four give null.
    const bool orientationOnes = g_Configuration.identifiers == IdentifierSet::kPortraitAndLandscape;
    // The fixed-size identifiers stay exported beside the newer ones.
    const bool fixedOnes = g_Configuration.identifiers != IdentifierSet::kNone;
    for (const std::string* identifier : {&kPortraitIdentifier, &kLandscapeIdentifier})
        if (orientationOnes && *identifier == symbolName)
            return identifier;
    for (const std::string* identifier : {&kFixedPortraitIdentifier, &kFixedLandscapeIdentifier})
        if (fixedOnes && *identifier == symbolName)
            return identifier;
    return nullptr;
}

bool HasClass(const char* className)
{
    // The null test must stay ahead of strcmp, which may not be given null.
    return className != nullptr && std::strcmp(className, "ADBannerView") == 0 && g_Configuration.hasBannerViewClass;
}

// The configuration is not consulted, so an identifier that is not exported at present still has
// its size.
HostKit::Size BannerSizeFromContentSizeIdentifier(const std::string& identifier)
{
    if (identifier == kPortraitIdentifier || identifier == kFixedPortraitIdentifier)
        return kPortraitBannerSize;
    if (identifier == kLandscapeIdentifier || identifier == kFixedLandscapeIdentifier)
        return kLandscapeBannerSize;
    return HostKit::Size();
}

// The view starts at the origin with the portrait size, before any identifier is set. The banner
// owns it until the destructor, which is why copying is deleted.
BannerView::BannerView() : m_View(HostKit::CreateView(HostKit::ViewKind::kPlain, HostKit::Rect{0, 0, 320, 50})) {}

BannerView::~BannerView() { HostKit::DestroyView(m_View); }

void BannerView::SetCurrentContentSizeIdentifier(const std::string& identifier)
{
    m_CurrentIdentifier = identifier;
    const HostKit::Size size = BannerSizeFromContentSizeIdentifier(identifier);
    // The frame is read, changed and written back to keep its position: a 320x50 banner at (0,
    // 430) becomes 480x32 at (0, 430). An unknown identifier shrinks it to zero size.
    HostKit::Rect frame = m_View->Frame();
    frame.width = size.width;
    frame.height = size.height;
    m_View->SetFrame(frame);
}

void BannerView::LoadAd()
{
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidLoadAd(this);
}

void BannerView::FailToReceiveAd(const DeviceError& error)
{
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidFailToReceiveAd(this, error);
}

bool BannerView::BeginAction(bool willLeaveApplication)
{
    // Without a delegate the action is allowed. The flag changes only after the delegate answers,
    // so IsActionRunning still gives the earlier value inside that call.
    m_ActionRunning = m_Delegate == nullptr || m_Delegate->BannerViewActionShouldBegin(this, willLeaveApplication);
    return m_ActionRunning;
}

void BannerView::FinishAction()
{
    // A finish after a refused begin, or a second finish, does not reach the delegate.
    if (!m_ActionRunning)
        return;
    // Cleared before the call, so the delegate sees no running action and may begin another
    // without this method overwriting its flag.
    m_ActionRunning = false;
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewActionDidFinish(this);
}

void InterstitialAd::Load()
{
    // Set before the call, so IsLoaded is already true inside the delegate.
    m_Loaded = true;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidLoad(this);
}

void InterstitialAd::Fail(const DeviceError& error)
{
    m_Loaded = false;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidFail(this, error);
}

void InterstitialAd::Unload()
{
    // The delegate is told even when no ad was loaded.
    m_Loaded = false;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidUnload(this);
}

bool InterstitialAd::BeginAction(bool willLeaveApplication)
{
    // Unlike the banner, no running flag is kept: FinishAction notifies the delegate whether or
    // not an action was allowed.
    return m_Delegate == nullptr || m_Delegate->InterstitialAdActionShouldBegin(this, willLeaveApplication);
}

void InterstitialAd::FinishAction()
{
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdActionDidFinish(this);
}
}
