// The managed animation event over the native event it holds.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // A script call on an animation clip's timeline. The first field holds the native event's
    // address; the second says whether this object owns it. Events the engine hands to scripts
    // belong to their clip (flag 0) and are detached after the call.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        internal int m_Source;

        private AnimationEvent() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Destroy();

        ~AnimationEvent()
        {
            if (m_Source != 0)
                Destroy();
        }
    }
}
