// The small value types shared with native code: LayerMask and Resolution.
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Value types whose storage native code copies in place: field order and widths are those
    // of the engine's native types.

    [StructLayout(LayoutKind.Sequential)]
    public struct LayerMask
    {
        private int m_Mask;
        public int value { get { return m_Mask; } set { m_Mask = value; } }

        // The index of the named layer, -1 when no layer has the name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Resolution
    {
        private int m_Width;
        private int m_Height;
        private int m_RefreshRate;
        public int width { get { return m_Width; } }
        public int height { get { return m_Height; } }
        public int refreshRate { get { return m_RefreshRate; } }
    }
}
