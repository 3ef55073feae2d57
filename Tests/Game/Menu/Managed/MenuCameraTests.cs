// The camera the menu keeps across loads, over visits of the menu: each visit's scene brings a
// copy named as the kept one. The hub sits on an inactive object (it never wakes).
using VeltaEngine;

namespace BindingTests
{
    public static class MenuCameraTests
    {
        static GameObject s_Hub;
        static GameObject s_First;
        static GameObject s_Second;

        static MenuController Hub()
        {
            if (s_Hub == null)
            {
                s_Hub = new GameObject("MenuHub");
                s_Hub.SetActiveRecursively(false);
                s_Hub.AddComponent(typeof(MenuController));
            }
            return (MenuController)s_Hub.GetComponent(typeof(MenuController));
        }

        static GameObject SceneCopy()
        {
            GameObject copy = new GameObject(GameLiterals.persistentCameraObjectName);
            copy.AddComponent(typeof(Camera));
            return copy;
        }

        // The first visit keeps its scene's camera; the second visit's scene brings another copy,
        // with the kept one switched off (as the menu leaves it) or on (as a start's transition
        // leaves it).
        public static void VisitTwice(bool keptActive)
        {
            s_First = SceneCopy();
            Check.True(Hub().KeepPersistentCamera() == s_First.camera, "the first visit keeps its own copy");
            s_First.active = keptActive;
            s_Second = SceneCopy();
            Check.True(Hub().KeepPersistentCamera() == s_First.camera, "a later visit keeps the first copy");
        }

        // After the frame's destructions.
        public static void CheckOneCamera()
        {
            Check.True(s_First != null, "the kept camera stays");
            Check.True(s_Second == null, "the later visit's copy is gone");
            Object.Destroy(s_First);
        }

        public static void Clear()
        {
            if (s_Hub != null)
                Object.Destroy(s_Hub);
            if (s_Second != null)
                Object.Destroy(s_Second);
            s_Hub = null;
        }
    }
}
