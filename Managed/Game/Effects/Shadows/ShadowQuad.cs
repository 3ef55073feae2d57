// The pieces every projected shadow shares: the tint quad drawn over the shadow texture after
// the shadow camera rendered, and the layer walk that moves a target onto a shadow layer.
using VeltaEngine;

static class ShadowQuad
{
    // The quad's depth sits just inside the orthographic volume of GL.LoadOrtho.
    const float kDepth = -99.99f;
    // The shader the shadow cameras draw their casters with, chosen by the casters' render type.
    const string kCasterShader = "Game/Silhouette Caster";
    const string kCasterTintProperty = "_SilhouetteTint";
    const string kCasterTag = "RenderType";
    const string kCoveredTag = "CasterColour";
    const string kCoveredValue = "Covered";

    public static void Draw(Material material, int pass)
    {
        material.SetPass(pass);
        GL.Begin(GL.QUADS);
        GL.TexCoord2(0, 0);
        GL.Vertex3(0, 0, kDepth);
        GL.TexCoord2(1, 0);
        GL.Vertex3(1, 0, kDepth);
        GL.TexCoord2(1, 1);
        GL.Vertex3(1, 1, kDepth);
        GL.TexCoord2(0, 1);
        GL.Vertex3(0, 1, kDepth);
        GL.End();
    }

    // Draws the quad with the first pass into the current target, over (0, 0)..(1, 1).
    public static void DrawFirstPass(Material material)
    {
        GL.PushMatrix();
        GL.LoadOrtho();
        Draw(material, 0);
        GL.PopMatrix();
    }

    // Depth first: every object of the hierarchy on the old layer gets the new one; the walk
    // goes on below objects on other layers.
    public static void SetLayerRecursively(Transform root, int newLayer, int oldLayer)
    {
        if (root.gameObject.layer == oldLayer)
            root.gameObject.layer = newLayer;
        foreach (Transform child in root)
            SetLayerRecursively(child, newLayer, oldLayer);
    }

    // A material resource, or none when the path holds none or something else.
    public static Material LoadMaterial(string path)
    {
        return Resources.Load(path) as Material;
    }

    // Whether both materials loaded; one error line naming the first that did not.
    public static bool HaveMaterials(Material projectorMaterial, string projectorName, Material quadMaterial, string quadName)
    {
        if (projectorMaterial == null || quadMaterial == null)
        {
            Debug.LogError(GameLiterals.shadowMaterialMissingMessage + (projectorMaterial == null ? projectorName : quadName));
            return false;
        }
        return true;
    }

    // The other of the two swap objects when the target is one of them, else the target.
    public static GameObject SwappedTarget(GameObject target)
    {
        GameObject first = GameObject.Find(GameLiterals.shadowSwapFirstName);
        GameObject second = GameObject.Find(GameLiterals.shadowSwapSecondName);
        if (first != null && target == first)
            return second;
        if (second != null && target == second)
            return first;
        return target;
    }

    // A tint quad whose shader says so paints every pixel a caster covers, whatever the caster
    // drew there: the camera can then have its casters paint the tint's colour themselves, with
    // the caster shader when the game has it (what blends keeps its own look, under the casters),
    // and the quad stays undrawn; the picture needs no depth. Other tints keep the casters' own
    // colours and their quad.
    public static bool CastersPaintTint(Material tint)
    {
        return tint != null && tint.GetTag(kCoveredTag, false) == kCoveredValue && Shader.Find(kCasterShader) != null;
    }

    public static void PaintCastersWithTint(Camera camera)
    {
        camera.SetReplacementShader(Shader.Find(kCasterShader), kCasterTag);
    }

    // The colour the casters paint, for the shadow camera about to draw.
    public static void SetCasterTint(Color tint)
    {
        Shader.SetGlobalColor(kCasterTintProperty, tint);
    }

    // The shadow camera's shared settings: a white solid clear, square and orthographic.
    public static void SetUpCamera(Camera camera, int cullingMask)
    {
        camera.clearFlags = 2;
        camera.backgroundColor = new Color(1, 1, 1, 1);
        camera.cullingMask = cullingMask;
        camera.orthographic = true;
        camera.aspect = 1.0f;
    }

    public static void Attach(GameObject child, Transform parent)
    {
        child.transform.parent = parent;
        child.transform.localPosition = Vector3.zero;
        child.transform.localRotation = Quaternion.identity;
    }
}
