// One group of materials that share a render queue.
using System;
using VeltaEngine;

[Serializable]
public class RenderQueueEntry
{
    public Material[] entryMaterials;
    public int entryQueue;
}
