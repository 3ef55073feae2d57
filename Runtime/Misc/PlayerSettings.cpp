// The player settings: their serialized form, consistency checks and derived values.
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Misc/LoadingServices.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"

// Registers the settings class with the engine and gives it its serialized form, defaults, range
// checks and a few derived answers. The registration names PostInitializeClass, which adds the
// former field names so that data using them still finds its members. An object starts from the
// constructor's defaults, Transfer then moves its fields to or from a stream, and CheckConsistency
// pulls two of them into range. Other code reads the public fields directly or asks the accessors,
// reaching the object through its slot in the manager context.
IMPLEMENT_OBJECT_CLASS_FULL(PlayerSettings, PlayerSettings, &PlayerSettings::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

template<class TransferFunction> void PlayerSettings::AspectRatios::Transfer(TransferFunction& transfer)
{
    // The stream order differs from the struct's own, where m_Others comes first. The stream names
    // hold colons, so they cannot be derived from the member names.
    transfer.Transfer(m_4_3, "4:3");
    transfer.Transfer(m_5_4, "5:4");
    transfer.Transfer(m_16_10, "16:10");
    transfer.Transfer(m_16_9, "16:9");
    transfer.Transfer(m_Others, "Others");
    // Brings the stream back to a boundary after the run of bools, before whatever the owner
    // transfers next.
    transfer.Align();
}

// One body serves whichever transfer type it is instantiated with, so the order of these calls is
// the layout itself. For data read by position, moving a field or an Align call shifts everything
// after it; a new field has to go in at the place where the data holds it.
template<class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // A lone bool is followed by integers, so the stream has to be aligned between them.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetPlatform, "targetPlatform");
    transfer.Transfer(targetResolution, "targetResolution");
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(use24BitDepthBuffer, "use24BitDepthBuffer");
    // There are bools on both sides of this call, seven before and ten after. Without it the
    // second group would be read directly behind the first, in what is padding.
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(xboxSkinOnGPU, "xboxSkinOnGPU");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableSpeech, "xboxEnableSpeech");
    transfer.Align();
    transfer.Transfer(wiiHio2Usage, "wiiHio2Usage");
    transfer.Transfer(wiiLoadingScreenRectPlacement, "wiiLoadingScreenRectPlacement");
    transfer.Transfer(wiiLoadingScreenBackground, "wiiLoadingScreenBackground");
    transfer.Transfer(wiiLoadingScreenPeriod, "wiiLoadingScreenPeriod");
    transfer.Transfer(wiiLoadingScreenFileName, "wiiLoadingScreenFileName");
    transfer.Transfer(wiiLoadingScreenRect, "wiiLoadingScreenRect");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(debugUnloadMode, "debugUnloadMode");
}

// These values stand for whatever the data does not supply. The three strings start empty, and the
// aspect ratios are true by their own initializers, which is why neither is listed here.
PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode),
      AndroidProfiler(false), defaultScreenOrientation(0), targetDevice(2), targetPlatform(1), targetResolution(0),
      accelerometerFrequency(60), defaultScreenWidth(1024), defaultScreenHeight(768), defaultScreenWidthWeb(960),
      defaultScreenHeightWeb(600), m_RenderingPath(1), m_ActiveColorSpace(0), m_MTRendering(true),
      iosShowActivityIndicatorOnLoading(-1), androidShowActivityIndicatorOnLoading(-1), displayResolutionDialog(1),
      allowedAutorotateToPortrait(true), allowedAutorotateToPortraitUpsideDown(true), allowedAutorotateToLandscapeRight(true),
      allowedAutorotateToLandscapeLeft(true), useOSAutorotation(true), use32BitDisplayBuffer(false), use24BitDepthBuffer(false),
      defaultIsFullScreen(false), runInBackground(false), captureSingleScreen(false), overrideIPodMusic(false), usePlayerLog(true),
      xboxSkinOnGPU(true), xboxEnableAvatar(false), xboxEnableKinect(false), xboxEnableKinectAutoTracking(false),
      xboxEnableSpeech(false), wiiHio2Usage(-1), wiiLoadingScreenRectPlacement(0), wiiLoadingScreenBackground(1.0f, 1.0f, 1.0f, 1.0f),
      wiiLoadingScreenPeriod(1000), wiiLoadingScreenRect(0.0f, 0.0f, 0.0f, 0.0f), debugUnloadMode(0)
{
}

// Maps an old name to the present one: a stored "defaultWebScreenWidth" of 800 ends up in
// defaultScreenWidthWeb. The new names must match the strings used in Transfer, or the mapping
// leads nowhere.
void PlayerSettings::PostInitializeClass()
{
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values go to the nearer end instead of back to the default: a stored 5 becomes
    // 2 and -1 becomes 0.
    m_RenderingPath = m_RenderingPath < 0 ? 0 : (m_RenderingPath > 2 ? 2 : m_RenderingPath);
    m_ActiveColorSpace = m_ActiveColorSpace < 0 ? 0 : (m_ActiveColorSpace > 1 ? 1 : m_ActiveColorSpace);
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    // The index follows the order of the cases, with landscape right at 2 and landscape left at 3.
    // The answer is the single flag; useOSAutorotation and defaultScreenOrientation are not
    // consulted.
    switch (orientation)
    {
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default:
            ErrorString("orientation out of range");
            return false;
    }
}

int PlayerSettings::EffectiveColorSpace() const
{
    // The support is asked at every call and the stored request stays as it was: a request of 1
    // gives 0 on a device without linear colour, while m_ActiveColorSpace remains 1.
    return GetLoadingServicesInterface().IsLinearColorSpaceSupported() ? m_ActiveColorSpace : 0;
}

// The slot holds a general manager pointer, so the cast also checks that the object there is of
// this class.
PlayerSettings* GetPlayerSettingsPtr() { return ObjectCast<PlayerSettings>(GetManagerFromContext(kPlayerSettingsSlot)); }
PlayerSettings* GetPlayerSettings() { return GetPlayerSettingsPtr(); }
