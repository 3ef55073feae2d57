// Sets the render queues of its renderer's shared materials once, at start. A non-empty list
// overrides firstMaterialQueue for material 0; surplus entries and materials are left alone.
using VeltaEngine;

public class RenderQueueSetter : MonoBehaviour
{
    public int[] materialQueues;
    public int firstMaterialQueue = 1;

    void Start() { ApplyQueues(); }

    public void ApplyQueues()
    {
        Renderer own = renderer;
        if (own == null || own.sharedMaterial == null || materialQueues == null)
            return;
        own.sharedMaterial.renderQueue = firstMaterialQueue;
        Material[] materials = own.sharedMaterials;
        for (int i = 0; i < materialQueues.Length && i < materials.Length; ++i)
            if (materials[i] != null)
                materials[i].renderQueue = materialQueues[i];
    }
}
