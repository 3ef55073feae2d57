// Base of every drawn interface element. A widget does not draw itself: it registers with the
// nearest panel above it, and the panel's LateUpdate asks each visible widget to bring its
// geometry up to date (UpdateGeometry) and copies it into the batch of its material. Subclasses
// write their vertices in OnFill for a rectangle from (0, 0) to (size x, -size y); the pivot
// offset then places it. Setters only flag a change; vertices are rebuilt once per frame.
using VeltaEngine;

public class UIWidget : MonoBehaviour
{
    // Fields carry an m prefix: their plain names are the properties.
    [SerializeField] protected Material mMaterial;
    [SerializeField] Color mColor = Color.white;
    [SerializeField] UIWidgetPivot mPivot = UIWidgetPivot.Center;
    [SerializeField] int mDepth = 0;

    Transform mTrans;
    protected Texture mTex;
    protected UIWidgetPanel mPanel;
    protected UIGeometryBuffer mGeom = new UIGeometryBuffer();
    protected bool mChanged = true;
    int mVisibleFlag = -1;

    public Color color
    {
        get { return mColor; }
        set
        {
            if (mColor != value)
            {
                mColor = value;
                mChanged = true;
            }
        }
    }

    public float alpha
    {
        get { return mColor.a; }
        set
        {
            Color c = mColor;
            c.a = value;
            this.color = c;
        }
    }

    public UIWidgetPivot pivot
    {
        get { return mPivot; }
        set
        {
            if (mPivot != value)
            {
                mPivot = value;
                mChanged = true;
            }
        }
    }

    // Only re-sorts and refills this material's batch: the vertices stay as they are.
    public int depth
    {
        get { return mDepth; }
        set
        {
            if (mDepth != value)
            {
                mDepth = value;
                if (mPanel != null)
                    mPanel.MarkMaterialAsChanged(this.material, true);
            }
        }
    }

    public Transform cachedTransform
    {
        get
        {
            if (mTrans == null)
                mTrans = transform;
            return mTrans;
        }
    }

    public Texture mainTexture
    {
        get
        {
            if (mTex == null)
            {
                Material m = this.material;
                if (m != null)
                    mTex = m.mainTexture;
            }
            return mTex;
        }
    }

    public UIWidgetPanel panel
    {
        get
        {
            if (mPanel == null)
                AttachToPanel();
            return mPanel;
        }
        set { mPanel = value; }
    }

    public int visibleFlag
    {
        get { return mVisibleFlag; }
        set { mVisibleFlag = value; }
    }

    public Vector2 contentSize { get { return relativeSize; } }

    public virtual void OnFill(UIFastList<Vector3> verts, UIFastList<Vector2> uvs, UIFastList<Color> cols) {}

    public virtual bool OnUpdate() { return false; }

    public virtual void OnStart() {}

    public virtual bool ownsMaterial { get { return false; } }

    public virtual Vector2 relativeSize { get { return Vector2.one; } }

    public virtual Vector2 pivotOffset
    {
        get
        {
            switch (mPivot)
            {
            case UIWidgetPivot.Top: return new Vector2(-0.5f, 0f);
            case UIWidgetPivot.TopRight: return new Vector2(-1f, 0f);
            case UIWidgetPivot.Left: return new Vector2(0f, 0.5f);
            case UIWidgetPivot.Center: return new Vector2(-0.5f, 0.5f);
            case UIWidgetPivot.Right: return new Vector2(-1f, 0.5f);
            case UIWidgetPivot.BottomLeft: return new Vector2(0f, 1f);
            case UIWidgetPivot.Bottom: return new Vector2(-0.5f, 1f);
            case UIWidgetPivot.BottomRight: return new Vector2(-1f, 1f);
            default: return Vector2.zero;
            }
        }
    }

    // Whole scale, whole z; x and y on whole pixels, or on half pixels where an odd size is
    // centred on the origin.
    public virtual void MakePixelPerfect()
    {
        Vector3 scale = cachedTransform.localScale;
        int w = Mathf.RoundToInt(scale.x);
        int h = Mathf.RoundToInt(scale.y);
        cachedTransform.localPosition = SnapPosition(cachedTransform.localPosition, w, h);
        cachedTransform.localScale = new Vector3(w, h, 1f);
    }

    // The half-pixel rule of MakePixelPerfect for a picture w by h pixels.
    protected Vector3 SnapPosition(Vector3 pos, int w, int h)
    {
        pos.z = Mathf.Round(pos.z);
        if (w % 2 == 1 && (mPivot == UIWidgetPivot.Top || mPivot == UIWidgetPivot.Center || mPivot == UIWidgetPivot.Bottom))
            pos.x = Mathf.Floor(pos.x) + 0.5f;
        else
            pos.x = Mathf.Round(pos.x);
        if (h % 2 == 1 && (mPivot == UIWidgetPivot.Left || mPivot == UIWidgetPivot.Center || mPivot == UIWidgetPivot.Right))
            pos.y = Mathf.Ceil(pos.y) - 0.5f;
        else
            pos.y = Mathf.Round(pos.y);
        return pos;
    }

    public virtual void MarkAsChanged()
    {
        mChanged = true;
        if (!Application.isPlaying && mPanel != null && enabled && gameObject.active && this.material != null)
        {
            mPanel.AddWidget(this);
            CheckLayer();
        }
    }

    public virtual Material material
    {
        get { return mMaterial; }
        set
        {
            if (mMaterial == value)
                return;
            if (mMaterial != null && mPanel != null)
                mPanel.RemoveWidget(this);
            mPanel = null;
            mMaterial = value;
            mTex = null;
            if (mMaterial != null)
                AttachToPanel();
        }
    }

    // Ascending depth.
    public static int CompareByDepth(UIWidget left, UIWidget right)
    {
        if (left.depth > right.depth)
            return 1;
        if (left.depth < right.depth)
            return -1;
        return 0;
    }

    // True when the vertices were rebuilt, so that the panel refills this material's batch; a
    // pure movement re-projects the kept vertices and answers false (the panel's transform
    // scan has marked the batch already).
    public bool UpdateGeometry(ref Matrix4x4 worldToPanel, bool moved)
    {
        if (this.material == null)
            return false;
        if (OnUpdate() || mChanged)
        {
            mChanged = false;
            mGeom.Clear();
            OnFill(mGeom.verts, mGeom.uvs, mGeom.cols);
            if (mGeom.hasVertices)
            {
                Vector2 offset = pivotOffset;
                Vector2 size = relativeSize;
                mGeom.ApplyOffset(new Vector3(offset.x * size.x, offset.y * size.y, 0f));
                mGeom.ApplyTransform(worldToPanel * cachedTransform.localToWorldMatrix);
            }
            return true;
        }
        if (mGeom.hasVertices && moved)
            mGeom.ApplyTransform(worldToPanel * cachedTransform.localToWorldMatrix);
        return false;
    }

    public void WriteToBuffers(UIFastList<Vector3> v, UIFastList<Vector2> u, UIFastList<Color> c, UIFastList<Vector3> n, UIFastList<Vector4> t)
    {
        mGeom.WriteToBuffers(v, u, c, n, t);
    }

    void OnEnable()
    {
        mChanged = true;
        if (!ownsMaterial)
        {
            mMaterial = null;
            mTex = null;
        }
        if (mPanel != null && this.material != null)
            mPanel.MarkMaterialAsChanged(mMaterial, false);
    }

    void Start()
    {
        OnStart();
        AttachToPanel();
    }

    void Update()
    {
        CheckLayer();
        if (mPanel == null)
            AttachToPanel();
        Vector3 scale = cachedTransform.localScale;
        if (scale.z != 1f)
        {
            scale.z = 1f;
            cachedTransform.localScale = scale;
        }
    }

    void OnDisable()
    {
        if (!ownsMaterial)
            this.material = null;
        else if (mPanel != null)
            mPanel.RemoveWidget(this);
        mPanel = null;
    }

    void OnDestroy()
    {
        if (mPanel != null)
        {
            mPanel.RemoveWidget(this);
            mPanel = null;
        }
    }

    public void AttachToPanel()
    {
        if (mPanel != null || !enabled || !gameObject.active || this.material == null)
            return;
        mPanel = UIWidgetPanel.Find(cachedTransform, true);
        if (mPanel != null)
        {
            CheckLayer();
            mPanel.AddWidget(this);
            mChanged = true;
        }
    }

    public void CheckLayer()
    {
        if (mPanel != null && mPanel.gameObject.layer != gameObject.layer)
        {
            Debug.LogWarning(ToolkitLiterals.kWidgetLayerMismatch, this);
            gameObject.layer = mPanel.gameObject.layer;
        }
    }

    // A widget moved below another ancestor leaves its panel and looks for the new one.
    public void CheckParent()
    {
        if (mPanel == null)
            return;
        Transform t = cachedTransform.parent;
        while (t != null)
        {
            if (t == mPanel.cachedTransform)
                return;
            if (!mPanel.IsWatched(t))
            {
                if (!ownsMaterial)
                    this.material = null;
                else
                    mPanel.RemoveWidget(this);
                mPanel = null;
                AttachToPanel();
                return;
            }
            t = t.parent;
        }
    }
}
