// The item definitions of one database; a definition's combined id is the database id in the
// high 16 bits and its local id in the low ones.
using System.Collections.Generic;
using VeltaEngine;

public class ItemDatabase : MonoBehaviour
{
    static ItemDatabase[] mDatabases;
    static bool mDirty = true;

    public List<BaseItemDefinition> items = new List<BaseItemDefinition>();
    public int databaseId;

    void OnEnable() { mDirty = true; }

    void OnDisable() { mDirty = true; }

    public static ItemDatabase[] GetDatabases()
    {
        if (mDirty || mDatabases == null)
        {
            mDirty = false;
            Object[] found = Object.FindObjectsOfType(typeof(ItemDatabase));
            mDatabases = new ItemDatabase[found.Length];
            for (int i = 0; i < found.Length; ++i)
                mDatabases[i] = found[i] as ItemDatabase;
        }
        return mDatabases;
    }

    public BaseItemDefinition GetItem(int localId)
    {
        foreach (BaseItemDefinition item in items)
            if (item != null && item.localId == localId)
                return item;
        return null;
    }

    public static ItemDatabase GetDatabase(int databaseId)
    {
        foreach (ItemDatabase db in GetDatabases())
            if (db != null && db.databaseId == databaseId)
                return db;
        return null;
    }

    public static BaseItemDefinition FindById(int id)
    {
        ItemDatabase db = GetDatabase(id >> 16);
        return db != null ? db.GetItem(id & 0xFFFF) : null;
    }

    public static BaseItemDefinition FindByName(string name)
    {
        foreach (ItemDatabase db in GetDatabases())
        {
            if (db == null)
                continue;
            foreach (BaseItemDefinition item in db.items)
                if (item != null && item.name == name)
                    return item;
        }
        return null;
    }

    public static int FindItemID(BaseItemDefinition item)
    {
        foreach (ItemDatabase db in GetDatabases())
            if (db != null && db.items.Contains(item))
                return (db.databaseId << 16) | item.localId;
        return -1;
    }
}
