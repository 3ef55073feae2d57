// The inventory's data: stat arithmetic as tables, the databases' combined ids, equipment with
// its attached models and the random grant, over frames the native test runs.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public static class ItemDataTests
    {
        static List<Object> s_Made = new List<Object>();
        static ItemEquipment s_Equipment;
        static GameObject s_Granted;
        static GameObject s_Prefab;
        static BaseItemDefinition s_Sword;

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
            s_Equipment = null;
            s_Granted = null;
            UIItemSlotBase.draggedItem = null;
        }

        static InvStat Stat(InvStat.StatKind kind, InvStat.StatModifier modifier, int amount) { return new InvStat(kind, modifier, amount); }

        static string Describe(List<InvStat> stats)
        {
            string text = "";
            foreach (InvStat stat in stats)
                text += (text.Length > 0 ? " " : "") + (int)stat.id + (stat.modifier == InvStat.StatModifier.Percent ? "%" : "") + ":" + stat.amount;
            return text;
        }

        // A database of the given id holding the given definitions.
        public static ItemDatabase MakeDatabase(int id, params BaseItemDefinition[] items)
        {
            ItemDatabase db = Keep(new GameObject("Items" + id)).AddComponent<ItemDatabase>();
            db.databaseId = id;
            db.items.AddRange(items);
            return db;
        }

        static BaseItemDefinition Definition(string name, int localId, ItemSlot slot, params InvStat[] stats)
        {
            BaseItemDefinition d = new BaseItemDefinition();
            d.name = name;
            d.localId = localId;
            d.slot = slot;
            d.stats.AddRange(stats);
            return d;
        }

        public static void MultiplierByQualityAndLevel()
        {
            object[,] rows = {
                {ItemQuality.Sturdy, 50, 1f}, {ItemQuality.Sturdy, 25, 0.375f}, {ItemQuality.Broken, 50, 0f},
                {ItemQuality.Cursed, 50, -1f}, {ItemQuality.Legendary, 50, 3f}, {ItemQuality.Damaged, 100, 0.75f},
                {(ItemQuality)12, 50, 0f}, {ItemQuality.Sturdy, 0, 0f},
            };
            for (int i = 0; i < rows.GetLength(0); ++i)
            {
                ItemInstance item = new ItemInstance(0);
                item.quality = (ItemQuality)rows[i, 0];
                item.itemLevel = (int)rows[i, 1];
                ToolkitChecks.Near((float)rows[i, 2], item.statMultiplier, 1e-6f, "multiplier of " + item.quality + " at " + item.itemLevel);
            }
            ItemInstance fresh = new ItemInstance(5);
            Check.Equal(ItemQuality.Sturdy, fresh.quality, "a new item's quality");
            Check.Equal(1, fresh.itemLevel, "a new item's level");
            Check.True(fresh.name == null, "no name without a definition");
            Check.Equal(0, fresh.CalculateStats().Count, "no stats without a definition");
            // Colours: the table's hex values, white out of range.
            ItemInstance crafted = new ItemInstance(0);
            crafted.quality = ItemQuality.Crafted;
            ToolkitChecks.Near(0x4E / 255f, crafted.color.r, 1e-6f, "crafted red");
            ToolkitChecks.Near(1f, crafted.color.g, 1e-6f, "crafted green");
            crafted.quality = (ItemQuality)40;
            Check.Equal(Color.white, crafted.color, "out of the table");
        }

        // Stats of one definition at qualities and levels, in the order the tooltip lists them.
        public static void StatsMergeRoundAndSortDefenceFirst()
        {
            BaseItemDefinition d = Definition("Blade", 1, ItemSlot.Weapon,
                Stat(InvStat.StatKind.Luck, InvStat.StatModifier.Flat, 4),
                Stat(InvStat.StatKind.Attack, InvStat.StatModifier.Percent, 10),
                Stat(InvStat.StatKind.Stamina, InvStat.StatModifier.Percent, 6),
                Stat(InvStat.StatKind.Speed, InvStat.StatModifier.Flat, -8),
                Stat(InvStat.StatKind.Strength, InvStat.StatModifier.Flat, 3),
                Stat(InvStat.StatKind.Defence, InvStat.StatModifier.Flat, 20),
                Stat(InvStat.StatKind.Attack, InvStat.StatModifier.Flat, 12),
                Stat(InvStat.StatKind.Strength, InvStat.StatModifier.Flat, 5),
                Stat(InvStat.StatKind.Agility, InvStat.StatModifier.Percent, -2),
                Stat(InvStat.StatKind.Stamina, InvStat.StatModifier.Flat, 1));
            object[,] rows = {
                // At 1 the two strength stats merge; defence, attack, then positive flat by kind,
                // positive per cent, negative flat, negative per cent.
                {ItemQuality.Sturdy, 50, "6:20 4:12 4%:10 0:1 1:8 7:4 0%:6 5:-8 2%:-2"},
                // 0.375, rounding halves to even: defence 7.5 -> 8, attack 4.5 -> 4, luck 1.5 -> 2,
                // strength 1.125 -> 1 plus 1.875 -> 2, stamina 0.375 -> 0 (left out), -0.75 -> -1.
                {ItemQuality.Sturdy, 25, "6:8 4:4 4%:4 1:3 7:2 0%:2 5:-3 2%:-1"},
                {ItemQuality.Cursed, 50, "6:-20 4:-12 4%:-10 5:8 2%:2 0:-1 1:-8 7:-4 0%:-6"},
                {ItemQuality.Broken, 50, ""},
            };
            for (int i = 0; i < rows.GetLength(0); ++i)
            {
                ItemInstance item = new ItemInstance(1, d);
                item.quality = (ItemQuality)rows[i, 0];
                item.itemLevel = (int)rows[i, 1];
                Check.Equal((string)rows[i, 2], Describe(item.CalculateStats()), "stats of " + item.quality + " at " + item.itemLevel);
            }
            Check.Equal(10, d.stats.Count, "the definition's stats stay as they are");

            ItemInstance full = new ItemInstance(1, d);
            full.itemLevel = 50;
            List<InvStat> attackFirst = full.CalculateStats();
            attackFirst.Sort(InvStat.CompareAttackFirst);
            Check.Equal("4:12 4%:10 6:20 0:1 1:8 7:4 0%:6 5:-8 2%:-2", Describe(attackFirst), "attack first");
            Check.True(InvStat.GetDescription((InvStat.StatKind)8) != null, "kind 8 has a description");
            Check.True(InvStat.GetDescription((InvStat.StatKind)9) == null, "kind 9 has none");
            Check.True(InvStat.GetDescription((InvStat.StatKind)(-1)) == null, "kind -1 has none");
        }

        public static void CombinedIdsAndLookUps()
        {
            BaseItemDefinition ring = Definition("Ring", 7, ItemSlot.Trinket);
            BaseItemDefinition cap = Definition("Cap", 2, ItemSlot.Helmet);
            BaseItemDefinition loose = Definition("Loose", 7, ItemSlot.Trinket);
            MakeDatabase(3, cap, ring);
            MakeDatabase(1, Definition("Ring", 7, ItemSlot.Body));
            Check.Equal(196615, ItemDatabase.FindItemID(ring), "local 7 in database 3");
            Check.Equal(-1, ItemDatabase.FindItemID(loose), "a definition in no database");
            Check.True(ItemDatabase.FindById(196615) == ring, "found by the combined id");
            Check.True(ItemDatabase.FindById(0x30003) == null, "no local id 3 in database 3");
            Check.True(ItemDatabase.FindById(0x50007) == null, "no database 5");
            Check.True(ItemDatabase.FindById((1 << 16) | 7) != ring, "database 1 has its own local 7");
            Check.True(ItemDatabase.FindByName("Cap") == cap, "by name");
            Check.True(ItemDatabase.FindByName("Crown") == null, "an unknown name");
            ItemInstance item = new ItemInstance(196615);
            Check.True(item.baseItem == ring, "the instance looks its definition up");
            ring.name = "Band";
            Check.Equal("Sturdy Band", item.name, "quality word, separator and name");
            // A database whose object is switched off leaves the look-ups at once.
            ItemDatabase.GetDatabase(3).gameObject.active = false;
            Check.True(ItemDatabase.FindById(196615) == null, "an inactive database is not searched");
            Check.True(item.baseItem == ring, "the instance keeps what it found");
        }

        // Equipment on a character with two attachment points for the weapon slot and one for the
        // body; the weapon's model is a prefab with a renderer.
        public static void MakeEquipment()
        {
            GameObject body = Keep(new GameObject("Rider"));
            s_Equipment = body.AddComponent<ItemEquipment>();
            foreach (ItemSlot slot in new[] {ItemSlot.Weapon, ItemSlot.Weapon, ItemSlot.Body})
            {
                GameObject point = new GameObject("Point" + slot);
                point.transform.parent = body.transform;
                point.transform.localPosition = new Vector3(1, 2, 3);
                point.AddComponent<ItemAttachmentPoint>().slot = slot;
            }
            s_Prefab = Keep(new GameObject("SwordModel"));
            s_Prefab.transform.localScale = new Vector3(4, 4, 4);
            s_Prefab.AddComponent<MeshRenderer>().sharedMaterial = Keep(new Material("Shader \"Test/Item\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } SubShader { Pass { Color [_Color] } } }"));
            s_Sword = Definition("Sword", 1, ItemSlot.Weapon);
            s_Sword.attachment = s_Prefab;
            s_Sword.color = new Color(0, 1, 0, 1);
            MakeDatabase(2, s_Sword, Definition("Coat", 2, ItemSlot.Body));
        }

        static int Models(string name)
        {
            int count = 0;
            foreach (ItemAttachmentPoint point in s_Equipment.GetComponentsInChildren<ItemAttachmentPoint>())
                foreach (Transform child in point.transform)
                    if (child.name.StartsWith(name))
                        ++count;
            return count;
        }

        public static void EquipReplaceAndUnequip()
        {
            ItemInstance first = new ItemInstance((2 << 16) | 1);
            ItemInstance second = new ItemInstance((2 << 16) | 1);
            ItemInstance coat = new ItemInstance((2 << 16) | 2);
            Check.True(s_Equipment.equippedItems == null, "nothing before the first equip");
            Check.True(s_Equipment.GetItem(ItemSlot.Weapon) == null, "no item before the first equip");
            Check.True(s_Equipment.Equip(first) == null, "an empty slot gives nothing back");
            Check.Equal(2, Models("SwordModel"), "a model on each weapon point");
            Transform model = null;
            foreach (ItemAttachmentPoint point in s_Equipment.GetComponentsInChildren<ItemAttachmentPoint>())
                if (point.slot == ItemSlot.Weapon)
                    model = point.transform.GetChild(0);
            ToolkitChecks.Near(Vector3.zero, model.localPosition, 1e-5f, "the model sits on its point");
            ToolkitChecks.Near(Vector3.one, model.localScale, 1e-5f, "the model at unit scale");
            Check.Equal(new Color(0, 1, 0, 1), model.renderer.material.color, "the model takes the item's colour");
            Check.True(s_Equipment.HasEquipped(first) && !s_Equipment.HasEquipped(second), "equipped by reference");
            Check.True(s_Equipment.HasEquipped(ItemSlot.Weapon) && !s_Equipment.HasEquipped(ItemSlot.Body), "equipped by slot");

            // The same prefab again keeps the very models.
            Check.True(s_Equipment.Replace(ItemSlot.Weapon, second) == first, "replacing returns the previous item");
            Check.True(model != null, "the same prefab keeps its model");
            Check.Equal(2, Models("SwordModel"), "still one model per point");
            // Another slot's item is handed back without a word, and nothing changes.
            Check.True(s_Equipment.Replace(ItemSlot.Weapon, coat) == coat, "a coat is no weapon");
            Check.True(s_Equipment.GetItem(ItemSlot.Weapon) == second, "the weapon stays");
            Check.True(s_Equipment.Equip(coat) == null, "the coat goes to the body");
            Check.True(s_Equipment.GetItem(ItemSlot.Body) == coat, "worn");
            Check.True(s_Equipment.GetItem(ItemSlot.None) == null && s_Equipment.GetItem((ItemSlot)9) == null, "slots 0 and 9 hold nothing");
            // None empties the slot and takes its model away.
            Check.True(s_Equipment.Unequip(ItemSlot.Weapon) == second, "unequipping gives the item back");
            Check.True(s_Equipment.GetItem(ItemSlot.Weapon) == null, "the slot is empty");
            Check.True(s_Equipment.Unequip(coat) == coat, "unequipping the coat");
            Check.True(s_Equipment.Unequip((ItemInstance)null) == null, "none for none");
            Check.True(s_Equipment.Equip(null) == null, "none for none");
        }

        public static int WeaponModels() { return Models("SwordModel"); }

        // Refusals that log: an item without a definition and an item for slot 0.
        public static void RefusedItemsComeBack()
        {
            ItemInstance unknown = new ItemInstance(0x70001);
            Check.True(s_Equipment.Equip(unknown) == unknown, "no definition: handed back");
            ItemInstance ring = new ItemInstance(0x20003, Definition("Pebble", 3, ItemSlot.None));
            Check.True(s_Equipment.Equip(ring) == ring, "slot 0: handed back");
            Check.True(s_Equipment.Replace(ItemSlot.None, null) == null, "slot 0 without an item says nothing");
            Check.True(s_Equipment.GetItem(ItemSlot.Weapon) == null, "nothing was placed");
        }

        // A grant on a character with no equipment yet: one known id, one unknown, one known.
        public static void MakeGrant(bool withIds)
        {
            s_Granted = Keep(new GameObject("Granted"));
            RandomItemGrant grant = s_Granted.AddComponent<RandomItemGrant>();
            grant.itemIds = withIds ? new[] {(2 << 16) | 1, 0x90009, (2 << 16) | 2} : new int[0];
        }

        public static string GrantResult()
        {
            ItemEquipment equipment = s_Granted.GetComponent<ItemEquipment>();
            string text = (s_Granted.GetComponent<RandomItemGrant>() == null ? "gone" : "kept") + (equipment != null ? " equipment" : " none");
            if (equipment != null)
                foreach (ItemSlot slot in new[] {ItemSlot.Weapon, ItemSlot.Body})
                {
                    ItemInstance item = equipment.GetItem(slot);
                    Check.True(item != null, "granted into " + slot);
                    Check.True((int)item.quality >= 0 && (int)item.quality < 12, "quality in range");
                    Check.True(item.itemLevel >= 1 && item.itemLevel <= 50, "level in range");
                    text += " " + item.baseItem.name;
                }
            return text;
        }

        // The random fill picks the first database's only item.
        public static void MakeFill(bool withEquipment)
        {
            MakeDatabase(4, Definition("Cap", 2, ItemSlot.Helmet));
            GameObject go = Keep(new GameObject("Filler"));
            go.active = false;
            RandomEquipmentFill fill = go.AddComponent<RandomEquipmentFill>();
            ItemEquipment target = go.AddComponent<ItemEquipment>();
            if (withEquipment)
                fill.equipment = target;
            go.active = true;
        }

        public static string FilledItem()
        {
            foreach (Object made in s_Made)
            {
                GameObject go = made as GameObject;
                if (go != null && go.name == "Filler")
                {
                    ItemInstance item = go.GetComponent<ItemEquipment>().GetItem(ItemSlot.Helmet);
                    return item == null ? "none" : item.baseItem.name + " " + item.baseItemId;
                }
            }
            return "no filler";
        }
    }
}
