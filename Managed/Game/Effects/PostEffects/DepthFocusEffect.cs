// Depth of field: the background (and, at quality above 1, the foreground) blurred by distance
// from a focus depth, worked at a reduced size set by the resolution, with optional sprites
// splatted through the cached point-quad meshes on the bright spots a threshold pass marks.
using VeltaEngine;

public class DepthFocusEffect : PostProcessBase
{
    public Transform focusTarget;
    public Shader defocusShader;
    public Material defocusMaterial;
    public Shader focusShader;
    public Material focusMaterial;
    public Shader spriteShader;
    public Texture2D spriteTexture;
    public Material spriteMaterial;
    public RenderTexture foregroundTexture;
    public RenderTexture mediumTexture;
    public RenderTexture defocusTexture;
    public RenderTexture lowTexture;
    public RenderTexture spriteCanvas;
    public RenderTexture spriteSpots;
    public int focusQuality = 1;
    public int focusResolution = 4;
    public bool simpleFocus = true;
    public float focusDistance = 1.0f;
    public float focusFalloff = 0.5f;
    public float manualFocusDistance = 0.0f;
    public float manualNearCurve = 1.0f;
    public float manualFarCurve = 1.0f;
    public float nearCurve = 2.0f;
    public float farCurve = 2.0f;
    public float focusDepth01 = 0.1f;
    public float focusRange = 0.0f;
    public int blurAmount = 2;
    public float blurSpread = 1.75f;
    public float foregroundExtrude = 1.15f;
    public bool showFocus = false;
    public int spriteTarget = 1;
    public float aspectRatio = 1.25f;
    public float baseTexel = 0.001953125f;
    public bool spritesEnabled = false;
    public bool spritesSupported = true;
    public float spriteScale = 2.4f;
    public float spriteIntensity = 0.15f;
    public float spriteContrast = 0.1f;
    public float spriteLuminance = 0.55f;
    public int spriteDownsample = 1;

    public static int downsamplePass = 6;
    public static float spriteBlurBoost = 2.0f;

    const float smallestPositive = 1.1754944e-38f;
    const int pointFilter = 0;
    const int bilinearFilter = 1;

    void OnEnable()
    {
        RequestDepthTexture();
    }

    void OnDisable()
    {
        ReleaseQuadMeshes();
    }

    public void RequestDepthTexture()
    {
        camera.depthTextureMode = camera.depthTextureMode | 1;
    }

    public void ReleaseQuadMeshes()
    {
        CachedQuadMesh.ClearMeshes();
    }

    public override bool PrepareResources()
    {
        CheckSupport(true);
        CreateMaterials();
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    public void CreateMaterials()
    {
        defocusMaterial = CreateMaterial(defocusShader, defocusMaterial);
        focusMaterial = CreateMaterial(focusShader, focusMaterial);
        spritesSupported = spriteShader && spriteShader.isSupported;
        if (spritesEnabled && spritesSupported && spriteShader)
            spriteMaterial = CreateMaterial(spriteShader, spriteMaterial);
    }

    public float ComputeFocusDistance(float worldDistance)
    {
        Vector3 point = camera.transform.position + camera.transform.forward * (worldDistance - camera.nearClipPlane);
        return camera.WorldToViewportPoint(point).z / (camera.farClipPlane - camera.nearClipPlane);
    }

    public int DividerForMode()
    {
        switch (focusResolution)
        {
        case 3:
        case 4:
            return 2;
        default:
            return 1;
        }
    }

    public int ScaleForMode(int divider)
    {
        switch (focusResolution)
        {
        case 2:
        case 3:
            return 2;
        case 4:
            return 4;
        default:
            return 1;
        }
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderEffect(source, destination);
    }

    float TargetDepth01()
    {
        return camera.WorldToViewportPoint(focusTarget.position).z / camera.farClipPlane;
    }

    public void RenderEffect(RenderTexture source, RenderTexture destination)
    {
        if (!PrepareResources() || !enabled)
        {
            CopyThrough(source, destination);
            return;
        }
        if (focusFalloff < 0.1f)
            focusFalloff = 0.1f;
        spritesEnabled = spritesEnabled && spritesSupported;
        float boost = spritesEnabled ? spriteBlurBoost : 1.0f;
        bool blurForeground = focusQuality > 1;
        float range01 = focusRange / (camera.farClipPlane - camera.nearClipPlane);

        if (simpleFocus)
        {
            focusDepth01 = focusTarget ? TargetDepth01() : ComputeFocusDistance(focusDistance);
            nearCurve = focusDepth01 * focusFalloff;
            farCurve = nearCurve;
        }
        else
        {
            focusDepth01 = focusTarget ? TargetDepth01() : ComputeFocusDistance(manualFocusDistance);
            nearCurve = manualNearCurve;
            farCurve = manualFarCurve;
        }
        blurForeground = blurForeground && focusDistance > camera.nearClipPlane + smallestPositive;

        aspectRatio = (1.0f * source.width) / (1.0f * source.height);
        baseTexel = 0.001953125f;

        focusMaterial.SetFloat(GameLiterals.extrudeProperty, foregroundExtrude);
        if (simpleFocus)
            focusMaterial.SetVector(GameLiterals.curveParametersProperty,
                                    new Vector4(1.0f / nearCurve, 1.0f / farCurve, range01 * 0.5f, focusDepth01));
        else
            focusMaterial.SetVector(GameLiterals.curveParametersProperty, new Vector4(nearCurve, farCurve, range01 * 0.5f, focusDepth01));
        focusMaterial.SetVector(GameLiterals.inverseSizeProperty, new Vector4(1.0f / (1.0f * source.width), 1.0f / (1.0f * source.height), 0.0f, 0.0f));

        int divider = DividerForMode();
        int lowDivider = ScaleForMode(divider);
        AllocateTextures(blurForeground, source, divider, lowDivider);

        Graphics.Blit(source, source, focusMaterial, 3);
        DownsamplePass(source, mediumTexture);
        SeparableBlur(mediumTexture, mediumTexture, 1, 4, blurSpread);

        bool backgroundSprites = spritesEnabled && (spriteTarget & 1) != 0;
        if (backgroundSprites)
        {
            focusMaterial.SetVector(GameLiterals.spotThresholdProperty, new Vector4(spriteContrast, spriteLuminance, 0.95f, 0.0f));
            Graphics.Blit(mediumTexture, spriteSpots, focusMaterial, 11);
            Graphics.Blit(mediumTexture, lowTexture);
            SeparableBlur(lowTexture, lowTexture, blurAmount, 0, blurSpread * boost);
        }
        else
        {
            DownsamplePass(mediumTexture, lowTexture);
            SeparableBlur(lowTexture, lowTexture, blurAmount, 0, blurSpread);
        }

        defocusMaterial.SetTexture(GameLiterals.lowTapProperty, lowTexture);
        defocusMaterial.SetTexture(GameLiterals.mediumTapProperty, mediumTexture);
        Graphics.Blit(null, defocusTexture, defocusMaterial, 3);
        if (backgroundSprites)
            DrawSpriteHighlights(spriteSpots, spriteCanvas, defocusTexture);

        focusMaterial.SetTexture(GameLiterals.backgroundTapProperty, defocusTexture);
        focusMaterial.SetTexture(GameLiterals.mediumTapProperty, mediumTexture);
        Graphics.Blit(source, blurForeground ? foregroundTexture : destination, focusMaterial, showFocus ? 2 : 0);

        if (blurForeground)
        {
            Graphics.Blit(foregroundTexture, source, focusMaterial, 5);
            DownsamplePass(source, mediumTexture);
            SeparableBlurNear(mediumTexture, mediumTexture, 1, 2, blurSpread);
            bool foregroundSprites = spritesEnabled && (spriteTarget & 2) != 0;
            if (foregroundSprites)
            {
                focusMaterial.SetVector(GameLiterals.spotThresholdProperty, new Vector4(spriteContrast * 0.5f, spriteLuminance, 0.0f, 0.0f));
                Graphics.Blit(mediumTexture, spriteSpots, focusMaterial, 11);
                Graphics.Blit(mediumTexture, lowTexture);
                SeparableBlurNear(lowTexture, lowTexture, blurAmount, 1, blurSpread * boost);
            }
            else
                SeparableBlurNear(mediumTexture, lowTexture, blurAmount, 1, blurSpread);
            Graphics.Blit(lowTexture, defocusTexture);
            focusMaterial.SetTexture(GameLiterals.foregroundTapProperty, defocusTexture);
            Graphics.Blit(source, destination, focusMaterial, showFocus ? 1 : 4);
            if (foregroundSprites)
                DrawSpriteHighlights(spriteSpots, spriteCanvas, destination);
        }
        ReleaseTextures();
    }

    public void AllocateTextures(bool blurForeground, RenderTexture source, int divider, int lowDivider)
    {
        int w = source.width, h = source.height;
        foregroundTexture = null;
        if (blurForeground)
            foregroundTexture = RenderTexture.GetTemporary(w, h, 0);
        mediumTexture = RenderTexture.GetTemporary(w / divider, h / divider, 0);
        defocusTexture = RenderTexture.GetTemporary(w / divider, h / divider, 0);
        lowTexture = RenderTexture.GetTemporary(w / lowDivider, h / lowDivider, 0);
        spriteCanvas = null;
        spriteSpots = null;
        if (spritesEnabled)
        {
            int spriteDivider = lowDivider * spriteDownsample;
            spriteCanvas = RenderTexture.GetTemporary(w / spriteDivider, h / spriteDivider, 0, halfFloatFormat);
            spriteSpots = RenderTexture.GetTemporary(w / spriteDivider, h / spriteDivider, 0, halfFloatFormat);
            spriteCanvas.filterMode = bilinearFilter;
            spriteSpots.filterMode = bilinearFilter;
            RenderTexture.active = spriteSpots;
            GL.Clear(false, true, new Color(0.0f, 0.0f, 0.0f, 0.0f));
        }
        source.filterMode = bilinearFilter;
        defocusTexture.filterMode = bilinearFilter;
        mediumTexture.filterMode = bilinearFilter;
        lowTexture.filterMode = bilinearFilter;
        if (foregroundTexture)
            foregroundTexture.filterMode = bilinearFilter;
    }

    public void ReleaseTextures()
    {
        if (foregroundTexture)
            RenderTexture.ReleaseTemporary(foregroundTexture);
        if (defocusTexture)
            RenderTexture.ReleaseTemporary(defocusTexture);
        if (mediumTexture)
            RenderTexture.ReleaseTemporary(mediumTexture);
        if (lowTexture)
            RenderTexture.ReleaseTemporary(lowTexture);
        if (spriteCanvas)
            RenderTexture.ReleaseTemporary(spriteCanvas);
        if (spriteSpots)
            RenderTexture.ReleaseTemporary(spriteSpots);
    }

    public void DownsamplePass(RenderTexture from, RenderTexture to)
    {
        focusMaterial.SetVector(GameLiterals.inverseSizeProperty, new Vector4(1.0f / (1.0f * to.width), 1.0f / (1.0f * to.height), 0.0f, 0.0f));
        Graphics.Blit(from, to, focusMaterial, downsamplePass);
    }

    void BlurStep(RenderTexture from, RenderTexture to, int pass, Vector4 offsets)
    {
        defocusMaterial.SetVector(GameLiterals.offsetsProperty, offsets);
        Graphics.Blit(from, to, defocusMaterial, pass);
    }

    public void FourDirectionBlur(RenderTexture from, RenderTexture to, int pass, float spread, RenderTexture scratch)
    {
        float s = spread * baseTexel;
        float t = (spread / aspectRatio) * baseTexel;
        BlurStep(from, scratch, pass, new Vector4(0.0f, s, 0.0f, 0.0f));
        BlurStep(scratch, to, pass, new Vector4(t, 0.0f, 0.0f, 0.0f));
        BlurStep(to, scratch, pass, new Vector4(t, s, 0.0f, 0.0f));
        BlurStep(scratch, to, pass, new Vector4(t, -s, 0.0f, 0.0f));
    }

    public void SeparableBlur(RenderTexture from, RenderTexture to, int levels, int pass, float spread)
    {
        RenderTexture scratch = RenderTexture.GetTemporary(to.width, to.height);
        float s = spread * baseTexel;
        float t = (spread / aspectRatio) * baseTexel;
        if (levels > 1)
        {
            FourDirectionBlur(from, to, pass, spread, scratch);
            if (levels > 2)
            {
                BlurStep(to, scratch, pass, new Vector4(0.0f, s, 0.0f, 0.0f));
                BlurStep(scratch, to, pass, new Vector4(t, 0.0f, 0.0f, 0.0f));
            }
        }
        else
        {
            BlurStep(from, scratch, pass, new Vector4(0.0f, s, 0.0f, 0.0f));
            BlurStep(scratch, to, pass, new Vector4(t, 0.0f, 0.0f, 0.0f));
        }
        RenderTexture.ReleaseTemporary(scratch);
    }

    public void SeparableBlurNear(RenderTexture from, RenderTexture to, int levels, int pass, float spread)
    {
        defocusMaterial.SetTexture(GameLiterals.highTapProperty, from);
        SeparableBlur(from, to, levels, pass, spread);
    }

    public void DrawSpriteHighlights(RenderTexture spots, RenderTexture canvas, RenderTexture target)
    {
        if (!spriteMaterial)
            return;
        Mesh[] meshes = CachedQuadMesh.GetMeshes(canvas.width, canvas.height);
        RenderTexture.active = canvas;
        GL.Clear(false, true, new Color(0.0f, 0.0f, 0.0f, 0.0f));
        GL.PushMatrix();
        GL.LoadIdentity();
        spots.filterMode = pointFilter;
        float ar = (spots.width * 1.0f) / (spots.height * 1.0f);
        float sc = 2.0f / (1.0f * spots.width) + spriteScale * blurSpread * spriteBlurBoost * baseTexel;
        spriteMaterial.SetTexture(GameLiterals.spriteSourceProperty, spots);
        spriteMaterial.SetTexture(GameLiterals.mainTextureProperty, spriteTexture);
        spriteMaterial.SetVector(GameLiterals.spriteScaleProperty, new Vector4(sc, sc * ar, 0.5f, ar * 0.5f));
        spriteMaterial.SetFloat(GameLiterals.intensityProperty, spriteIntensity);
        spriteMaterial.SetPass(0);
        foreach (Mesh mesh in meshes)
            if (mesh)
                Graphics.DrawMeshNow(mesh, Matrix4x4.identity);
        GL.PopMatrix();
        Graphics.Blit(canvas, target, focusMaterial, 8);
        spots.filterMode = bilinearFilter;
    }
}
