// The cloud key-value plug-in: numbers by key in the platform's cloud store. Off the phone player
// every call does nothing and answers false or 0.
using System.Runtime.InteropServices;

public static class CloudKeyValueStore
{
    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kCloudAvailableEntry)]
    static extern int NativeIsAvailable();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kCloudDoubleForKeyEntry)]
    static extern double NativeDoubleForKey(string key);

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kCloudSetDoubleEntry)]
    static extern void NativeSetDouble(string key, double value);

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kCloudRemoveEntry)]
    static extern void NativeRemoveObjectForKey(string key);

    public static bool IsAvailable() { return PluginPlatform.HasNativeSide && NativeIsAvailable() != 0; }

    // The stored number narrowed to single precision, as the game keeps its numbers; 0 when the
    // key is absent.
    public static float DoubleForKey(string key) { return PluginPlatform.HasNativeSide ? (float)NativeDoubleForKey(key) : 0f; }

    public static void SetDouble(string key, double value)
    {
        if (PluginPlatform.HasNativeSide)
            NativeSetDouble(key, value);
    }

    // An absent key is no error.
    public static void RemoveObjectForKey(string key)
    {
        if (PluginPlatform.HasNativeSide)
            NativeRemoveObjectForKey(key);
    }
}
