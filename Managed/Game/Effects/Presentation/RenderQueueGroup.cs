// Sets one render queue per listed group of materials at start, then removes itself. A material
// in two groups keeps the later group's queue.
using VeltaEngine;

public class RenderQueueGroup : MonoBehaviour
{
    public RenderQueueEntry[] queueEntries;

    void Start() { ApplyQueues(); }

    public void ApplyQueues()
    {
        if (queueEntries != null)
            foreach (RenderQueueEntry entry in queueEntries)
            {
                if (entry == null || entry.entryMaterials == null)
                    continue;
                foreach (Material material in entry.entryMaterials)
                    if (material != null)
                        material.renderQueue = entry.entryQueue;
            }
        Destroy(this);
    }
}
