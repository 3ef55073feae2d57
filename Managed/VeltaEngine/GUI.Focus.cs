// The GUI's named controls, keyboard focus and matrix.
namespace VeltaEngine
{
    // Named controls and keyboard focus, and the GUI matrix.
    public static partial class GUI
    {
        // The transform of everything the GUI draws and of the pointer it reads.
        public static Matrix4x4 matrix { get { return GUIClip.matrix; } set { GUIClip.matrix = value; } }

        // Names the control that asks for the next control ID.
        public static void SetNextControlName(string name) { GUIUtility.SetNameOfNextControl(name); }

        // The name of the control with the keyboard focus; empty when it has none.
        public static string GetNameOfFocusedControl() { return GUIUtility.NameOfFocusedControl(); }

        // Gives the keyboard focus to the control of that name, with its window and behaviour.
        public static void FocusControl(string name) { GUIUtility.FocusNamedControl(name); }
    }
}
