// The TextAsset as scripts see it.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // A text file of the build, read as text (up to its first zero byte) or as all its bytes.
    public class TextAsset : Object
    {
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
