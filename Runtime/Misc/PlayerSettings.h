#pragma once
// The player settings manager: the game's build-time choices.
#include <string>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

// The build-time choices of the game that the player host, the camera, the audio system and the
// unused-asset collection read: orientation, display surface, accelerometer rate, rendering
// defaults, activity indicator, background running, audio session. Read once from "mainData"
// (manager slot 0) before the graphics device exists.
class PlayerSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager, 129)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Held in this order, serialized as "4:3", "5:4", "16:10", "16:9", "Others".
    struct AspectRatios
    {
        bool m_Others = true;
        bool m_4_3 = true;
        bool m_5_4 = true;
        bool m_16_10 = true;
        bool m_16_9 = true;
        static const char* GetTypeString() { return "AspectRatios"; }
        template<class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override {}
    // Rendering path to 0..2, colour space to 0..1.
    virtual void CheckConsistency() override;

    // Orientation index 0..3; anything else reports "orientation out of range" and gives false.
    bool GetAutorotationAllowed(int orientation) const;
    // The requested colour space when the device supports linear colour, else 0.
    int EffectiveColorSpace() const;

    // Run-time only, never serialized; nothing on this platform writes them.
    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSrcValue() const { return m_SrcValue; }

    // Registers the two former field names (class post-initialisation).
    static void PostInitializeClass();

    bool AndroidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    int targetPlatform;
    int targetResolution;
    int accelerometerFrequency;
    std::string companyName;
    std::string productName;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int m_RenderingPath;
    int m_ActiveColorSpace;
    bool m_MTRendering;
    int iosShowActivityIndicatorOnLoading;
    int androidShowActivityIndicatorOnLoading;
    int displayResolutionDialog;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool use24BitDepthBuffer;
    bool defaultIsFullScreen;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;   // serialized as "Override IPod Music"
    bool usePlayerLog;
    bool xboxSkinOnGPU;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableSpeech;
    int wiiHio2Usage;
    int wiiLoadingScreenRectPlacement;
    ColorRGBAf wiiLoadingScreenBackground;
    int wiiLoadingScreenPeriod;
    std::string wiiLoadingScreenFileName;
    Rectf wiiLoadingScreenRect;
    AspectRatios m_SupportedAspectRatios;
    int debugUnloadMode;

protected:
    virtual ~PlayerSettings() override {}

private:
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};

// The manager in slot 0; null before "mainData" has been read (both names answer the same).
PlayerSettings* GetPlayerSettingsPtr();
PlayerSettings* GetPlayerSettings();
