// Script classes for the script lookup tests: name clashes, interfaces, tags.
using System;
using System.Runtime.CompilerServices;
using VeltaEngine;

namespace BindingTests
{
    public interface IHoverable {}

    public class Hover : MonoBehaviour, IHoverable {}

    public class FastHover : Hover {}

    // A script class that shares its name with an engine component class.
    public class Light : MonoBehaviour {}

    public class Settings : ScriptableObject {}

    // A managed stand-in for a native record: the record's address is its first field.
    public class TrackedRecord
    {
        public IntPtr m_Ptr;
        public int constructed;
        public TrackedRecord() { constructed = 1; }
    }

    public static class TagTests
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int TagOf(string name);

        public static void DefinedTagsGiveTheirNumber()
        {
            Check.Equal(0, TagOf("Untagged"), "Untagged");
            Check.Equal(5, TagOf("MainCamera"), "MainCamera");
        }

        public static void AnUndefinedTagRaisesVeltaException()
        {
            VeltaException e = Check.Throws<VeltaException>(() => TagOf("Nope"), "undefined");
            Check.Equal("Tag: Nope is not defined!", e.Message, "message");
            Check.Throws<VeltaException>(() => TagOf(null), "null is the empty name");
        }
    }
}
