// The menu hub's saving operations against a preference store whose writes the C++ side can
// refuse: the hub sits on an inactive object (it never wakes), the sound toggle beside it.
using System.Globalization;
using VeltaEngine;

namespace BindingTests
{
    public static class MenuStoreTests
    {
        static GameObject s_Hub;
        static GameObject s_Toggle;

        static MenuController Hub()
        {
            if (s_Hub == null)
            {
                s_Hub = new GameObject("MenuHub");
                s_Hub.SetActiveRecursively(false);
                s_Hub.AddComponent(typeof(MenuController));
                s_Toggle = new GameObject(GameLiterals.menuSoundToggleName);
                s_Toggle.AddComponent(typeof(UIAtlasSprite));
            }
            return (MenuController)s_Hub.GetComponent(typeof(MenuController));
        }

        // Runs one operation; the store's error is what it raises, and the field keeps the new value.
        public static string SaveSlotAndToggleSound()
        {
            MenuController hub = Hub();
            string text = "";
            GameGlobals.savedValue90 = 13;
            try
            {
                hub.SaveItemValue1(5);
                text += "slot saved";
            }
            catch (PreferenceStoreException)
            {
                text += "slot refused";
            }
            text += " " + GameGlobals.savedValue90.ToString(CultureInfo.InvariantCulture);
            GameGlobals.soundSetting = 1;
            try
            {
                hub.ToggleSoundSetting();
                text += " | sound saved";
            }
            catch (PreferenceStoreException)
            {
                text += " | sound refused";
            }
            return text + " " + GameGlobals.soundSetting.ToString(CultureInfo.InvariantCulture) + " " +
                   ((UIAtlasSprite)s_Toggle.GetComponent(typeof(UIAtlasSprite))).spriteName;
        }

        // The cloud merge with a refused write: the store's error ends it there.
        public static string SyncRefused()
        {
            try
            {
                Hub().SyncProgressWithCloud();
                return "synced";
            }
            catch (PreferenceStoreException)
            {
                return "refused";
            }
        }

        public static void Clear()
        {
            if (s_Hub != null)
                Object.DestroyImmediate(s_Hub);
            if (s_Toggle != null)
                Object.DestroyImmediate(s_Toggle);
            s_Hub = null;
            s_Toggle = null;
        }
    }
}
