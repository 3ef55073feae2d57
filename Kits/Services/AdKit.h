#pragma once
// The device's ad service, simulated: which content-size identifiers the platform exports (both
// orientation ones, only the fixed-size ones, or none), whether it has a banner view class at
// all, and banner views and full-screen ads that load, fail or run an action when a test says
// so, calling their delegates as the platform does. Main thread only.
#include <cstdint>
#include <string>
#include "Kits/Host/HostKit.h"
#include "Kits/Services/DeviceError.h"

namespace AdKit
{
enum class IdentifierSet
{
    kPortraitAndLandscape,
    kFixedSizeOnly,
    kNone
};

struct Configuration
{
    IdentifierSet identifiers = IdentifierSet::kPortraitAndLandscape;
    bool hasBannerViewClass = true;   // the class "ADBannerView"
};
// Back to the default configuration when called with one made by default.
void Configure(const Configuration& configuration);

// The exported symbols, by their names ("ADBannerContentSizeIdentifierPortrait" ...): the
// identifier's value, or null when the platform does not export it.
const std::string* FindExportedIdentifier(const char* symbolName);
// Whether the platform has a class of that name.
bool HasClass(const char* className);
// The banner class's size, in points, for a content-size identifier; (0, 0) for one it does
// not know.
HostKit::Size BannerSizeFromContentSizeIdentifier(const std::string& identifier);

class BannerView;
class InterstitialAd;

class BannerViewDelegate
{
public:
    virtual ~BannerViewDelegate() = default;
    virtual void BannerViewDidLoadAd(BannerView* banner) {}
    virtual void BannerViewDidFailToReceiveAd(BannerView* banner, const DeviceError& error) {}
    virtual bool BannerViewActionShouldBegin(BannerView* banner, bool willLeaveApplication) { return true; }
    virtual void BannerViewActionDidFinish(BannerView* banner) {}
};

class InterstitialAdDelegate
{
public:
    virtual ~InterstitialAdDelegate() = default;
    virtual void InterstitialAdDidLoad(InterstitialAd* ad) {}
    virtual void InterstitialAdDidFail(InterstitialAd* ad, const DeviceError& error) {}
    virtual void InterstitialAdDidUnload(InterstitialAd* ad) {}
    virtual bool InterstitialAdActionShouldBegin(InterstitialAd* ad, bool willLeaveApplication) { return true; }
    virtual void InterstitialAdActionDidFinish(InterstitialAd* ad) {}
};

// A banner: a plain view record of the host kit (frame, hidden flag, superview), its current
// content-size identifier and its delegate (not owned).
class BannerView
{
public:
    BannerView();
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    HostKit::View* View() const { return m_View; }
    // Setting it resizes the view to the identifier's banner size.
    void SetCurrentContentSizeIdentifier(const std::string& identifier);
    const std::string& CurrentContentSizeIdentifier() const { return m_CurrentIdentifier; }
    void SetDelegate(BannerViewDelegate* delegate) { m_Delegate = delegate; }

    // Commands of the test: an ad arrives, or none can be had; the user taps the banner (the
    // action runs when the delegate allows it; true then) and the action ends.
    void LoadAd();
    void FailToReceiveAd(const DeviceError& error);
    bool BeginAction(bool willLeaveApplication);
    void FinishAction();
    bool IsActionRunning() const { return m_ActionRunning; }

private:
    HostKit::View* m_View;
    std::string m_CurrentIdentifier;
    BannerViewDelegate* m_Delegate = nullptr;
    bool m_ActionRunning = false;
};

// A full-screen ad with its delegate (not owned).
class InterstitialAd
{
public:
    void SetDelegate(InterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    bool IsLoaded() const { return m_Loaded; }

    void Load();
    void Fail(const DeviceError& error);
    void Unload();
    bool BeginAction(bool willLeaveApplication);
    void FinishAction();

private:
    InterstitialAdDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
};
}
