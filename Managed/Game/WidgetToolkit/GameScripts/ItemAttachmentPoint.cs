// A point on a character where the model of the item in its slot hangs.
using VeltaEngine;

public class ItemAttachmentPoint : MonoBehaviour
{
    public ItemSlot slot;
    GameObject mPrefab;
    GameObject mChild;

    public GameObject Attach(GameObject prefab)
    {
        if (mPrefab == prefab)
            return mChild;
        mPrefab = prefab;
        if (mChild != null)
            Object.Destroy(mChild);
        mChild = null;
        if (prefab != null)
        {
            Transform t = transform;
            mChild = Object.Instantiate(prefab, t.position, t.rotation) as GameObject;
            if (mChild != null)
            {
                Transform ct = mChild.transform;
                ct.parent = t;
                ct.localPosition = Vector3.zero;
                ct.localRotation = Quaternion.identity;
                ct.localScale = Vector3.one;
            }
        }
        return mChild;
    }
}
