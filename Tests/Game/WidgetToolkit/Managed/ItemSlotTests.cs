// The inventory's slot views, storage grid and pointer cursor, driven by the interface
// messages a touch would send, over frames the native test runs.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public static class ItemSlotTests
    {
        static List<Object> s_Made = new List<Object>();
        static UIItemStorageGrid s_Grid;
        static UIEquipmentSlotView s_Weapon;
        static ItemEquipment s_Equipment;
        static GameObject s_Ears;
        static UIPointerCursor s_Cursor;
        static AudioClip s_Clip;
        static ItemInstance s_Sword, s_Coat;

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        public static void Clear()
        {
            ToolkitChecks.InvariantCulture();
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            UIItemSlotBase.draggedItem = null;
            UICamera.currentPointer = null;
        }

        static UITextWidget Label(GameObject parent, string text)
        {
            GameObject go = new GameObject("Label");
            go.transform.parent = parent.transform;
            UITextWidget label = go.AddComponent<UITextWidget>();
            label.text = text;
            return label;
        }

        // A storage grid of defaults from a template slot whose label reads "empty", an equipment
        // slot view for the weapon, a cursor, a listener for the sounds and two items in storage.
        public static void MakeInventory()
        {
            s_Clip = AudioClip.Create("Beep", 441, 1, 44100, false, false);
            UIToolkitUtil.soundVolume = 1f;
            s_Ears = Keep(new GameObject("Ears"));
            s_Ears.AddComponent<AudioListener>();
            BaseItemDefinition sword = new BaseItemDefinition();
            sword.name = "Sword";
            sword.localId = 1;
            sword.slot = ItemSlot.Weapon;
            BaseItemDefinition coat = new BaseItemDefinition();
            coat.name = "Coat";
            coat.localId = 2;
            coat.slot = ItemSlot.Body;
            ItemDataTests.MakeDatabase(2, sword, coat);

            GameObject template = Keep(new GameObject("SlotTemplate"));
            template.active = false;
            UIStorageSlotView view = template.AddComponent<UIStorageSlotView>();
            view.label = Label(template, "empty");
            GameObject root = Keep(new GameObject("Storage"));
            root.active = false;
            s_Grid = root.AddComponent<UIItemStorageGrid>();
            s_Grid.template = template;
            GameObject back = new GameObject("Background");
            back.transform.parent = root.transform;
            s_Grid.background = back.AddComponent<UIAtlasSprite>();
            root.active = true;

            GameObject character = Keep(new GameObject("Character"));
            s_Equipment = character.AddComponent<ItemEquipment>();
            GameObject weapon = Keep(new GameObject("WeaponSlot"));
            s_Weapon = weapon.AddComponent<UIEquipmentSlotView>();
            s_Weapon.equipment = s_Equipment;
            s_Weapon.slot = ItemSlot.Weapon;
            s_Weapon.label = Label(weapon, "");

            GameObject cursor = Keep(new GameObject("Cursor"));
            s_Cursor = cursor.AddComponent<UIPointerCursor>();
            GameObject sprite = new GameObject("Sprite");
            sprite.transform.parent = cursor.transform;
            sprite.AddComponent<UIAtlasSprite>();

            s_Sword = new ItemInstance((2 << 16) | 1);
            s_Coat = new ItemInstance((2 << 16) | 2);
            s_Coat.quality = ItemQuality.Epic;
        }

        static UIStorageSlotView Slot(int index)
        {
            foreach (UIStorageSlotView view in s_Grid.GetComponentsInChildren<UIStorageSlotView>())
                if (view.slot == index)
                    return view;
            return null;
        }

        public static string GridLayout()
        {
            UIStorageSlotView[] views = s_Grid.GetComponentsInChildren<UIStorageSlotView>();
            string text = views.Length + " views";
            foreach (int index in new[] {0, 3, 4, 7})
            {
                Vector3 p = Slot(index).transform.localPosition;
                text += " " + index + "@" + p.x + "," + p.y;
                Check.True(Slot(index).storage == s_Grid, "the view knows its grid");
            }
            Vector3 s = s_Grid.background.cachedTransform.localScale;
            text += " back " + s.x + "x" + s.y;
            Check.Equal(8, s_Grid.storedItems.Count, "padded to the item count");
            Check.True(s_Grid.Replace(8, s_Sword) == s_Sword && s_Grid.GetItem(8) == null, "place 8 is refused");
            Check.True(s_Grid.Replace(-1, s_Sword) == s_Sword, "place -1 is refused");
            Check.Equal(100, s_Cursor.GetComponentInChildren<UIAtlasSprite>().depth, "the cursor's depth");
            return text;
        }

        public static void Store()
        {
            Check.True(s_Grid.Replace(0, s_Sword) == null, "place 0 was empty");
            s_Grid.Replace(1, s_Coat);
        }

        public static string Labels()
        {
            return Slot(0).label.text + "|" + Slot(1).label.text + "|" + Slot(2).label.text + "|" + s_Weapon.label.text;
        }

        // Only the named sound has a clip; the result says whether a sound was played.
        static void Sounds(string which)
        {
            foreach (UIItemSlotBase view in Object.FindObjectsOfType(typeof(UIItemSlotBase)))
            {
                view.grabSound = which == "grab" ? s_Clip : null;
                view.placeSound = which == "place" ? s_Clip : null;
                view.errorSound = which == "error" ? s_Clip : null;
            }
            AudioSource source = s_Ears.GetComponent<AudioSource>();
            if (source != null)
                Object.DestroyImmediate(source);
        }

        static bool Played() { return s_Ears.GetComponent<AudioSource>() != null; }

        static string Carried() { return UIItemSlotBase.draggedItem == null ? "nothing" : UIItemSlotBase.draggedItem.name; }

        static GameObject Target(string name) { return name == "weapon" ? s_Weapon.gameObject : Slot(int.Parse(name)).gameObject; }

        // A message to a slot with only the named sound set: what is carried afterwards and
        // whether the sound played.
        public static string Send(string message, string slot, string sound)
        {
            Sounds(sound);
            GameObject go = Target(slot);
            if (message == "OnDrop")
                go.SendMessage("OnDrop", s_Ears, SendMessageOptions.RequireReceiver);
            else if (message == "OnDrag")
                go.SendMessage("OnDrag", new Vector2(3, 0), SendMessageOptions.RequireReceiver);
            else
                go.SendMessage(message, SendMessageOptions.RequireReceiver);
            return Carried() + (Played() ? " +" + sound : " silent");
        }

        public static void Point() { UICamera.currentPointer = new UICamera.MouseOrTouch(); }

        public static int ClickMode() { return (int)UICamera.currentPointer.clickMode; }

        public static string Worn()
        {
            ItemInstance item = s_Equipment.GetItem(ItemSlot.Weapon);
            return item == null ? "nothing" : item.name;
        }

        public static void DetachWeaponView() { s_Weapon.equipment = null; }

        // Tooltips: the name in its quality colour, level and slot, stats without zero amounts
        // and the description.
        public static string Tooltip()
        {
            BaseItemDefinition d = new BaseItemDefinition();
            d.name = "Helm";
            d.slot = ItemSlot.Helmet;
            d.description = "Dented";
            d.stats.Add(new InvStat(InvStat.StatKind.Attack, InvStat.StatModifier.Flat, 10));
            d.stats.Add(new InvStat(InvStat.StatKind.Luck, InvStat.StatModifier.Flat, 0));
            d.stats.Add(new InvStat(InvStat.StatKind.Defence, InvStat.StatModifier.Percent, -5));
            ItemInstance item = new ItemInstance(0, d);
            item.quality = ItemQuality.Crafted;
            item.itemLevel = 50;
            return UIItemSlotBase.TooltipText(item, d);
        }
    }
}
