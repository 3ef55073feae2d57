// Channel remapping through curves baked into 256-column lookup textures: the red, green and blue
// responses, optionally a second set and a depth response read with the camera's depth, and an
// optional selective replacement of one colour. The device's texture stages cannot look a colour
// up, so the pass copies the picture and the channels are remapped through the baked lookup over
// the pixels read back from the copy.
using VeltaEngine;

public class CurveTextureEffect : PostProcessBase
{
    public AnimationCurve redCurve;
    public AnimationCurve greenCurve;
    public AnimationCurve blueCurve;
    public AnimationCurve depthCurve;
    public AnimationCurve depthRedCurve;
    public AnimationCurve depthGreenCurve;
    public AnimationCurve depthBlueCurve;
    public Material simpleMaterial;
    public Material depthMaterial;
    public Material selectiveMaterial;
    public Texture2D rgbLookup;
    public Texture2D depthRgbLookup;
    public Texture2D depthLookup;
    public Shader depthShader;
    public Shader simpleShader;
    public Shader selectiveShader;
    public bool useDepthCurves = false;
    public bool selectiveEnabled = false;
    public Color pickColor = Color.white;
    public Color replaceColor = Color.white;
    public int curveMode = 0;
    public bool autoRebake = true;
    public bool bakePending = true;

    const int lookupFormat = 5;
    const int notSavedFlags = 4;
    const int clampWrap = 1;
    const float columnStep = 0.003921569f;

    // The lookups hold curves (a bake wrote them); until then the picture is not remapped.
    bool lookupsBaked = false;

    public override bool PrepareResources()
    {
        CheckSupport(curveMode == 1);
        simpleMaterial = CreateMaterial(simpleShader, simpleMaterial);
        depthMaterial = CreateMaterial(depthShader, depthMaterial);
        selectiveMaterial = CreateMaterial(selectiveShader, selectiveMaterial);
        if (!rgbLookup)
            rgbLookup = new Texture2D(256, 4, lookupFormat, false, true);
        if (!depthRgbLookup)
            depthRgbLookup = new Texture2D(256, 4, lookupFormat, false, true);
        if (!depthLookup)
            depthLookup = new Texture2D(256, 1, lookupFormat, false, true);
        rgbLookup.hideFlags = notSavedFlags;
        depthRgbLookup.hideFlags = notSavedFlags;
        depthLookup.hideFlags = notSavedFlags;
        rgbLookup.wrapMode = clampWrap;
        depthRgbLookup.wrapMode = clampWrap;
        depthLookup.wrapMode = clampWrap;
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    public override void StartPrepare()
    {
        MarkCurvesDirty();
    }

    public void MarkCurvesDirty()
    {
        base.StartPrepare();
        bakePending = true;
    }

    static Color Grey(float value)
    {
        return new Color(value, value, value, 1.0f);
    }

    static float Clamped(AnimationCurve curve, float t)
    {
        return Mathf.Clamp01(curve != null ? curve.Evaluate(t) : 0.0f);
    }

    public void BakeCurves()
    {
        if (redCurve == null || greenCurve == null || blueCurve == null)
            return;
        for (float t = 0.0f; t <= 1.0f; t += columnStep)
        {
            int x = (int)Mathf.Floor(t * 255.0f);
            rgbLookup.SetPixel(x, 0, Grey(Clamped(redCurve, t)));
            rgbLookup.SetPixel(x, 1, Grey(Clamped(greenCurve, t)));
            rgbLookup.SetPixel(x, 2, Grey(Clamped(blueCurve, t)));
            depthLookup.SetPixel(x, 0, Grey(Clamped(depthCurve, t)));
            depthRgbLookup.SetPixel(x, 0, Grey(Clamped(depthRedCurve, t)));
            depthRgbLookup.SetPixel(x, 1, Grey(Clamped(depthGreenCurve, t)));
            depthRgbLookup.SetPixel(x, 2, Grey(Clamped(depthBlueCurve, t)));
        }
        rgbLookup.Apply();
        depthRgbLookup.Apply();
        depthLookup.Apply();
        lookupsBaked = true;
    }

    public void RebakeCurves()
    {
        BakeCurves();
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderEffect(source, destination);
    }

    public void RenderEffect(RenderTexture source, RenderTexture destination)
    {
        if (!PrepareResources() || !enabled)
        {
            CopyThrough(source, destination);
            return;
        }
        if (bakePending)
        {
            BakeCurves();
            bakePending = false;
        }
        if (useDepthCurves)
            camera.depthTextureMode = camera.depthTextureMode | 1;
        RenderTexture target = destination;
        // The remap needs a texture to read back and write, not the screen.
        bool toScreen = destination == null && !selectiveEnabled;
        if (selectiveEnabled || toScreen)
            target = RenderTexture.GetTemporary(source.width, source.height);
        if (useDepthCurves)
        {
            depthMaterial.SetTexture(GameLiterals.rgbLookupProperty, rgbLookup);
            depthMaterial.SetTexture(GameLiterals.depthLookupProperty, depthLookup);
            depthMaterial.SetTexture(GameLiterals.depthRgbLookupProperty, depthRgbLookup);
            Graphics.Blit(source, target, depthMaterial);
        }
        else
        {
            simpleMaterial.SetTexture(GameLiterals.rgbLookupProperty, rgbLookup);
            Graphics.Blit(source, target, simpleMaterial);
        }
        // The depth mix cannot be drawn here (no depth texture): both materials remap through
        // the channel curves.
        if (lookupsBaked)
            Graphics.RemapChannels(target, rgbLookup);
        if (toScreen)
        {
            Graphics.Blit(target, destination);
            RenderTexture.ReleaseTemporary(target);
        }
        if (selectiveEnabled)
        {
            selectiveMaterial.SetColor(GameLiterals.pickColourProperty, pickColor);
            selectiveMaterial.SetColor(GameLiterals.replaceColourProperty, replaceColor);
            Graphics.Blit(target, destination, selectiveMaterial);
            RenderTexture.ReleaseTemporary(target);
        }
    }
}
