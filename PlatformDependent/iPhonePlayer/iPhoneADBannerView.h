#pragma once
// The engine's side of banner and full-screen ads: the banner record with its layout, the
// observer that places the banner again around a change of the screen orientation, the two
// delegates that keep the last error for the engine and pause the player around banner actions,
// and the banner's content-size identifiers as the platform provides them. Nothing in the player
// creates these; whoever does keeps them on the main thread.
#include <cstdint>
#include <string>
#include "Kits/Services/AdKit.h"

enum BannerContentSizeType
{
    kBannerContentSizeNone = 0,
    kBannerContentSizePortrait = 1,
    kBannerContentSizeLandscape = 2
};

enum BannerLayout
{
    kBannerLayoutManual = 0,   // the banner stays where it is put
    kBannerLayoutBottom = 2    // any other value: the top, below the status bar
};

// The identifier of a type; null for other types and while the platform has none. The first
// call that finds identifiers fixes them for the process.
const std::string* GetBannerContentSizeIdentifier(int type);
int GetBannerContentSizeType(const std::string* identifier);
// The banner class's size for the type's identifier, in points; (0, 0) without a banner class.
HostKit::Size GetBannerSize(int type);
void ResetBannerIdentifiersForTests();

class ADBannerViewObserver;

struct iPhoneADBannerView
{
    AdKit::BannerView* m_View = nullptr;   // not owned here
    ADBannerViewObserver* m_Observer = nullptr;
    bool m_FollowOrientation = false;
    int32_t m_Layout = kBannerLayoutManual;

    // Each does nothing, or answers 0 or false, without a view.
    void SetBannerContentSize(int type);
    int GetCurrentBannerContentSizeType() const;
    bool IsBannerVisible() const;
    void ShowBanner();
    void HideBanner();
    void SetBannerOrigin(float x, float y);
};

// To be called before and after each change of the screen orientation.
class ADBannerViewObserver
{
public:
    explicit ADBannerViewObserver(iPhoneADBannerView* banner);   // initWithADView:
    void OrientationWillChange();
    void OrientationDidChange();
    bool WasVisible() const { return m_Visible; }

private:
    iPhoneADBannerView* m_BannerRecord;
    bool m_Visible;
};

// The last failure of an ad, as UTF-8; an absent text is empty.
struct iPhoneADError
{
    int32_t code = 0;
    std::string description;
    std::string reason;
};

class iPhoneADBannerViewDelegate : public AdKit::BannerViewDelegate
{
public:
    ~iPhoneADBannerViewDelegate() override { ResetError(); }
    const iPhoneADError* Error() const { return m_Error; }
    void ResetError();

    // A load clears the error and puts the banner into the GL view when it has no superview;
    // an action that stays in the application pauses the player until it finishes.
    void BannerViewDidLoadAd(AdKit::BannerView* banner) override;
    void BannerViewDidFailToReceiveAd(AdKit::BannerView* banner, const DeviceError& error) override;
    bool BannerViewActionShouldBegin(AdKit::BannerView* banner, bool willLeaveApplication) override;
    void BannerViewActionDidFinish(AdKit::BannerView* banner) override;

private:
    iPhoneADError* m_Error = nullptr;
};

class iPhoneADInterstitialAdDelegate : public AdKit::InterstitialAdDelegate
{
public:
    ~iPhoneADInterstitialAdDelegate() override { ResetError(); }
    const iPhoneADError* Error() const { return m_Error; }
    void ResetError();

    // Actions never pause; the ad's unloading resumes the player.
    void InterstitialAdDidLoad(AdKit::InterstitialAd* ad) override;
    void InterstitialAdDidFail(AdKit::InterstitialAd* ad, const DeviceError& error) override;
    void InterstitialAdDidUnload(AdKit::InterstitialAd* ad) override;
    bool InterstitialAdActionShouldBegin(AdKit::InterstitialAd* ad, bool willLeaveApplication) override;
    void InterstitialAdActionDidFinish(AdKit::InterstitialAd* ad) override;

private:
    iPhoneADError* m_Error = nullptr;
};
