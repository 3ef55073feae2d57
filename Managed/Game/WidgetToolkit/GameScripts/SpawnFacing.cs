// A drop surface: a dropped drag item leaves a copy of its prefab where it landed, and goes.
using VeltaEngine;

public class SpawnFacing : MonoBehaviour
{
    public bool alignToSurface;

    void OnDrop(GameObject go)
    {
        if (go == null)
            return;
        ReparentAndBroadcast item = go.GetComponent<ReparentAndBroadcast>();
        if (item == null)
            return;
        GameObject child = UIToolkitUtil.AddChildFromPrefab(gameObject, item.prefab);
        if (child != null)
        {
            Transform t = child.transform;
            t.position = UICamera.lastHit.point;
            if (alignToSurface)
                t.rotation = Quaternion.LookRotation(UICamera.lastHit.normal) * Quaternion.Euler(90f, 0f, 0f);
        }
        Object.Destroy(go);
    }
}
