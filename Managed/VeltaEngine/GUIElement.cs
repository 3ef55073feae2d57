// The screen-space GUI elements: GUIText and GUITexture.
using System.Runtime.CompilerServices;

namespace VeltaEngine
{
    // A screen-space element drawn by cameras that carry a GUILayer; its Transform places it in
    // viewport fractions.
    public class GUIElement : Behaviour
    {
    }

    // Draws a string in a font on the screen.
    public class GUIText : GUIElement
    {
        // The text's own copy of its material, made on the first read.
        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // Draws an image on the screen, optionally with fixed borders.
    public class GUITexture : GUIElement
    {
        public Color color { get { Color value; INTERNAL_get_color(out value); return value; } set { INTERNAL_set_color(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_color(ref Color value);

        public extern Texture texture { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Rect pixelInset { set { INTERNAL_set_pixelInset(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_pixelInset(ref Rect value);
    }
}
