using System.Collections.Generic;
using VeltaEngine;

// The interface camera. Every one registers in one class-wide list sorted by camera depth, from
// the highest to the lowest; the first enabled, active entry is the event handler, the one that
// reads input each frame. Panels ask the list for the camera that draws their layer.
public class UICamera : MonoBehaviour
{
    public static List<UICamera> cameraList = new List<UICamera>();

    Camera mCam;

    public Camera cachedCamera
    {
        get
        {
            if (mCam == null)
                mCam = camera;
            return mCam;
        }
    }

    // Highest depth first; equal depths keep no defined order.
    public static int CompareByDepth(UICamera a, UICamera b)
    {
        float da = a.cachedCamera.depth;
        float db = b.cachedCamera.depth;
        if (da < db)
            return 1;
        if (da > db)
            return -1;
        return 0;
    }

    public static UICamera eventHandler
    {
        get
        {
            foreach (UICamera entry in cameraList)
                if (entry != null && entry.enabled && entry.gameObject.active)
                    return entry;
            return null;
        }
    }

    public static Camera mainCamera
    {
        get
        {
            UICamera handler = eventHandler;
            return handler != null ? handler.cachedCamera : null;
        }
    }

    public bool IsEventHandler() { return eventHandler == this; }

    // Enabled or not: only the culling mask counts.
    public static UICamera FindCameraForLayer(int layer)
    {
        int mask = 1 << layer;
        foreach (UICamera entry in cameraList)
        {
            if (entry == null)
                continue;
            Camera cam = entry.cachedCamera;
            if (cam != null && (cam.cullingMask & mask) != 0)
                return entry;
        }
        return null;
    }

    void Awake()
    {
        cameraList.Add(this);
        cameraList.Sort(CompareByDepth);
    }

    void OnDestroy() { cameraList.Remove(this); }
}
