// The Screen class.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // The display as the screen manager sees it: the size in pixels follows the orientation.
    public sealed class Screen
    {
        public static extern int width { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int height { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The orientation asked for (0 unknown, 1-4 the four sides, 5 automatic); the host turns
        // the view after the frame.
        public static extern int orientation { [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // -1 keeps the device awake; any other value lets it sleep.
        public static extern int sleepTimeout { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
