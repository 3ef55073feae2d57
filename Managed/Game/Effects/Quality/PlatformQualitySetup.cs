// Classifies the device once per run from the platform code and the screen width of that moment;
// later rotations do not change the class.
using VeltaEngine;

public class PlatformQualitySetup : MonoBehaviour
{
    public static bool classResolved;
    public static int deviceClass;

    static PlatformQualitySetup() {}

    public static int ApplyForPlatform()
    {
        if (classResolved)
            return deviceClass;
        deviceClass = (int)ClassOf(Application.platform);
        classResolved = true;
        return deviceClass;
    }

    static PlatformDeviceClass ClassOf(int platform)
    {
        switch (platform)
        {
        case 8:
            return ClassOfPhoneWidth(Screen.width);
        case 11:
            return PlatformDeviceClass.OtherPlatformA;
        case 15:
            return PlatformDeviceClass.OtherPlatformB;
        case 12:
            return PlatformDeviceClass.OtherPlatformC;
        case 5:
        case 3:
            return PlatformDeviceClass.Desktop;
        default:
            return PlatformDeviceClass.OtherPlatform;
        }
    }

    static PlatformDeviceClass ClassOfPhoneWidth(int width)
    {
        switch (width)
        {
        case 960:
        case 640:
            return PlatformDeviceClass.HighDensityPhone;
        case 1024:
        case 768:
            return PlatformDeviceClass.Tablet;
        default:
            return PlatformDeviceClass.SmallScreen;
        }
    }

    // Whether the name is that of class 5, 6, 7 or 8.
    public static bool IsOtherPlatformClass(string className)
    {
        return className == PlatformDeviceClass.OtherPlatform.ToString() || className == PlatformDeviceClass.OtherPlatformA.ToString() ||
               className == PlatformDeviceClass.OtherPlatformB.ToString() || className == PlatformDeviceClass.OtherPlatformC.ToString();
    }
}
