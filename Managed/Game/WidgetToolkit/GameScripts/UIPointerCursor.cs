// A sprite that follows the mouse; it shows the icon of the carried item.
using VeltaEngine;

public class UIPointerCursor : MonoBehaviour
{
    const int kCursorDepth = 100;

    public static UIPointerCursor instance;

    public Camera uiCamera;

    Transform mTrans;
    UIAtlasSprite mSprite;
    UITextureAtlas mAtlas;
    string mSpriteName;

    void Awake() { instance = this; }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    void Start()
    {
        mTrans = transform;
        mSprite = GetComponentInChildren<UIAtlasSprite>();
        if (mSprite != null)
        {
            mAtlas = mSprite.atlas;
            mSpriteName = mSprite.spriteName;
            mSprite.depth = kCursorDepth;
        }
        if (uiCamera == null)
            uiCamera = UIToolkitUtil.FindCameraLayerMask(gameObject.layer);
    }

    void Update()
    {
        if (mSprite == null || mSprite.atlas == null)
            return;
        if (mTrans == null)
            mTrans = transform;
        Vector3 pos = Input.mousePosition;
        if (uiCamera != null)
        {
            pos.x = Mathf.Clamp01(pos.x / Screen.width);
            pos.y = Mathf.Clamp01(pos.y / Screen.height);
            mTrans.position = uiCamera.ViewportToWorldPoint(pos);
            if (uiCamera.isOrthographic)
                mTrans.localPosition = UIGeometryMath.ApplyHalfPixelOffset(mTrans.localPosition, mTrans.localScale);
        }
        else
        {
            pos.x -= Screen.width * 0.5f;
            pos.y -= Screen.height * 0.5f;
            mTrans.localPosition = UIGeometryMath.ApplyHalfPixelOffset(pos, mTrans.localScale);
        }
    }

    public static void Set(UITextureAtlas atlas, string sprite)
    {
        if (instance == null || instance.mSprite == null)
            return;
        instance.mSprite.atlas = atlas;
        instance.mSprite.spriteName = sprite;
        instance.mSprite.MakePixelPerfect();
        instance.Update();
    }

    public static void Clear()
    {
        if (instance != null)
            Set(instance.mAtlas, instance.mSpriteName);
    }
}
