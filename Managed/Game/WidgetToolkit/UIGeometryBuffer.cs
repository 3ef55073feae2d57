// One widget's geometry: what its OnFill wrote in its own space (moved by the pivot offset), and
// the same vertices projected into its panel's space with one normal and tangent for the whole
// flat widget. The widget-space lists are kept apart so that a movement only re-projects. Lists
// are emptied by count, so a steady interface allocates nothing.
using VeltaEngine;

public class UIGeometryBuffer
{
    public UIFastList<Vector3> verts = new UIFastList<Vector3>();
    public UIFastList<Vector2> uvs = new UIFastList<Vector2>();
    public UIFastList<Color> cols = new UIFastList<Color>();
    public UIFastList<Vector3> panelVerts = new UIFastList<Vector3>();
    public Vector3 panelNormal;
    public Vector4 panelTangent;

    public UIGeometryBuffer() {}

    public bool hasVertices { get { return verts.size > 0; } }

    public bool hasTransformed { get { return panelVerts != null && panelVerts.size > 0 && panelVerts.size == verts.size; } }

    public void Clear()
    {
        verts.Clear();
        uvs.Clear();
        cols.Clear();
        panelVerts.Clear();
    }

    public void ApplyOffset(Vector3 offset)
    {
        for (int i = 0; i < verts.size; ++i)
            verts.buffer[i] += offset;
    }

    // widgetToPanel: the panel's world-to-local times the widget's local-to-world.
    public void ApplyTransform(Matrix4x4 widgetToPanel)
    {
        panelVerts.Clear();
        if (verts.size == 0)
            return;
        for (int i = 0; i < verts.size; ++i)
            panelVerts.Add(widgetToPanel.MultiplyPointAffine(verts.buffer[i]));
        panelNormal = widgetToPanel.MultiplyVector(Vector3.back).normalized;
        Vector3 tangent = widgetToPanel.MultiplyVector(Vector3.right).normalized;
        panelTangent = new Vector4(tangent.x, tangent.y, tangent.z, -1f);
    }

    // Trusts OnFill's counts: uvs and cols are read by the vertex index.
    public void WriteToBuffers(UIFastList<Vector3> v, UIFastList<Vector2> u, UIFastList<Color> c, UIFastList<Vector3> n, UIFastList<Vector4> t)
    {
        if (panelVerts == null || panelVerts.size == 0)
            return;
        for (int i = 0; i < panelVerts.size; ++i)
        {
            v.Add(panelVerts.buffer[i]);
            u.Add(uvs.buffer[i]);
            c.Add(cols.buffer[i]);
            if (n != null)
            {
                n.Add(panelNormal);
                t.Add(panelTangent);
            }
        }
    }
}
