// The music-library plug-in: the device library's player and its media picker. No call has a
// result; off the phone player every call does nothing.
using System.Runtime.InteropServices;

public static class MusicPlayer
{
    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kMusicPlayEntry)]
    static extern void NativePlay();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kMusicPauseEntry)]
    static extern void NativePause();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kMusicStopEntry)]
    static extern void NativeStop();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kMusicSkipEntry)]
    static extern void NativeSkipToNextItem();

    [DllImport(PluginLiterals.kNativeLibrary, EntryPoint = PluginLiterals.kMusicPickerEntry)]
    static extern void NativeShowMediaPicker();

    public static void Play()
    {
        if (PluginPlatform.HasNativeSide)
            NativePlay();
    }

    public static void Pause()
    {
        if (PluginPlatform.HasNativeSide)
            NativePause();
    }

    public static void Stop()
    {
        if (PluginPlatform.HasNativeSide)
            NativeStop();
    }

    public static void SkipToNextItem()
    {
        if (PluginPlatform.HasNativeSide)
            NativeSkipToNextItem();
    }

    public static void ShowMediaPicker()
    {
        if (PluginPlatform.HasNativeSide)
            NativeShowMediaPicker();
    }
}
