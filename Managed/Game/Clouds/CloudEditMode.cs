// The guard of the cloud's editing members: they work only while the engine is not playing.
using System;
using VeltaEngine;

internal static class CloudEditMode
{
    // The hide flags the writers give their helper objects while editing.
    public const int kHideFlags = 2;

    // Raises the invalid-operation error while the engine plays.
    public static void Require()
    {
        if (Application.isPlaying)
            throw new InvalidOperationException(CloudLiterals.kEditModeOnlyText);
    }
}
