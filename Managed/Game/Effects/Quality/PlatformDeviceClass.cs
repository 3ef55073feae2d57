// The device classes. Their value names are compared as text by
// PlatformQualitySetup.IsOtherPlatformClass, so they must stay distinct.
public enum PlatformDeviceClass
{
    SmallScreen = 1,
    Desktop = 2,
    Tablet = 3,
    HighDensityPhone = 4,
    OtherPlatform = 5,
    OtherPlatformA = 6,
    OtherPlatformB = 7,
    OtherPlatformC = 8
}
