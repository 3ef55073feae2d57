// One kind of item, kept by an item database.
using System;
using System.Collections.Generic;
using VeltaEngine;

[Serializable]
public class BaseItemDefinition
{
    public string name;
    public string description;
    public List<InvStat> stats = new List<InvStat>();
    public GameObject attachment;
    public UITextureAtlas iconAtlas;
    public string iconName = "";
    public int localId;
    public ItemSlot slot;
    public int minItemLevel = 1;
    public int maxItemLevel = 50;
    public Color color = Color.white;
}
