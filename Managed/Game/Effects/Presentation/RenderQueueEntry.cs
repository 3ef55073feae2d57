using System;
using VeltaEngine;

// One group of materials that share a render queue.
[Serializable]
public class RenderQueueEntry
{
    public Material[] entryMaterials;
    public int entryQueue;
}
