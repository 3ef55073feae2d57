// Whether the native side exists: only the phone player registers the plug-ins' entry points.
using VeltaEngine;

internal static class PluginPlatform
{
    public static bool HasNativeSide { get { return Application.platform == PluginLiterals.kPhonePlayerPlatform; } }
}
