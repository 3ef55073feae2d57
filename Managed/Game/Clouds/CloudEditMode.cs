using System;
using VeltaEngine;

// The guard of the cloud's editing members: they work only while the engine is not playing.
internal static class CloudEditMode
{
    // Raises the invalid-operation error while the engine plays.
    public static void Require()
    {
        if (Application.isPlaying)
            throw new InvalidOperationException(CloudLiterals.kEditModeOnlyText);
    }
}
