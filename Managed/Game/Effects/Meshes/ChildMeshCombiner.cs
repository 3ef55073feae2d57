// Merges the meshes of the enabled child renderers into one mesh per material, in this object's
// space, and hides the children's renderers. One material puts the mesh on this object; more
// make one child object each.
using System.Collections.Generic;
using VeltaEngine;

public class ChildMeshCombiner : MonoBehaviour
{
    public bool useStrips = true;

    void Start()
    {
        MeshFilter[] filters = GetComponentsInChildren<MeshFilter>();
        Matrix4x4 toLocal = transform.worldToLocalMatrix;
        Dictionary<Material, List<MeshCombineMath.MeshCombineItem>> groups = new Dictionary<Material, List<MeshCombineMath.MeshCombineItem>>();
        List<Material> order = new List<Material>();
        foreach (MeshFilter filter in filters)
        {
            Renderer childRenderer = filter.renderer;
            MeshCombineMath.MeshCombineItem item = new MeshCombineMath.MeshCombineItem();
            item.mesh = filter.sharedMesh;
            if (!childRenderer || !childRenderer.enabled || !item.mesh)
                continue;
            item.transform = toLocal * filter.transform.localToWorldMatrix;
            Material[] materials = childRenderer.sharedMaterials;
            for (int j = 0; j < materials.Length; j++)
            {
                item.subMeshIndex = Mathf.Min(j, item.mesh.subMeshCount - 1);
                List<MeshCombineMath.MeshCombineItem> list;
                if (!groups.TryGetValue(materials[j], out list))
                {
                    list = new List<MeshCombineMath.MeshCombineItem>();
                    groups[materials[j]] = list;
                    order.Add(materials[j]);
                }
                list.Add(item);
            }
            childRenderer.enabled = false;
        }

        foreach (Material material in order)
        {
            MeshCombineMath.MeshCombineItem[] items = groups[material].ToArray();
            if (groups.Count == 1)
            {
                MeshFilter own = GetComponent<MeshFilter>();
                if (!own)
                    own = gameObject.AddComponent<MeshFilter>();
                if (!GetComponent(GameLiterals.meshRendererClassName))
                    gameObject.AddComponent(GameLiterals.meshRendererClassName);
                own.mesh = MeshCombineMath.Combine(items, useStrips);
                renderer.material = material;
                renderer.enabled = true;
            }
            else
            {
                GameObject part = new GameObject(GameLiterals.combinedObjectName);
                part.transform.parent = transform;
                part.transform.localScale = Vector3.one;
                part.transform.localRotation = Quaternion.identity;
                part.transform.localPosition = Vector3.zero;
                part.AddComponent<MeshFilter>();
                part.AddComponent(GameLiterals.meshRendererClassName);
                part.renderer.material = material;
                part.GetComponent<MeshFilter>().mesh = MeshCombineMath.Combine(items, useStrips);
            }
        }
    }
}
