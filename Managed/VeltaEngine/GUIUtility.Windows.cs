// The ID list the in-game windows select.
namespace VeltaEngine
{
    public partial class GUIUtility
    {
        // The ID list of the pass that runs now; the windows select theirs and put it back.
        internal static IDList currentIDList { get { return s_CurrentIDList; } }
    }
}
