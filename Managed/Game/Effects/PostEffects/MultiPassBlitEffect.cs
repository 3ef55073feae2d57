// Glow: a quarter-size copy is thresholded, blurred in widening repeats and composited back over
// the camera image, with optional lens flares (ghosts, horizontal streaks or both). In high
// dynamic range the work textures are half-float and the threshold keeps its scale at 1.
using VeltaEngine;

public class MultiPassBlitEffect : PostProcessBase
{
    public Texture2D flareMask;
    public Shader flareShader;
    public Material flareMaterial;
    public Shader vignetteShader;
    public Material vignetteMaterial;
    public Shader separableShader;
    public Material separableMaterial;
    public Shader addShader;
    public Material addMaterial;
    public Shader compositeShader;
    public Material compositeMaterial;
    public Shader streakShader;
    public Material streakMaterial;
    public Shader brightShader;
    public Material brightMaterial;
    public int settingsLevel = 0;
    public int compositePass = 1;
    public int halfFloatMode = 0;
    public bool useHalfFloat;
    public float glowSpread = 1.5f;
    public float alphaMaskAmount = 0.5f;
    public float glowIntensity = 1.0f;
    public float glowThreshold = 0.5f;
    public int glowBlurRepeats = 2;
    public bool flaresEnabled = false;
    public int flareBlurRepeats = 2;
    public int flareStyle = 1;
    public float streakWidth = 3.5f;
    public float flareStrength = 1.0f;
    public float flareThreshold = 0.3f;
    public Color ghostTint1 = new Color(0.4f, 0.4f, 0.8f, 0.75f);
    public Color ghostTint2 = new Color(0.4f, 0.8f, 0.8f, 0.75f);
    public Color ghostTint3 = new Color(0.8f, 0.4f, 0.8f, 0.75f);
    public Color ghostTint4 = new Color(0.8f, 0.4f, 0.0f, 0.75f);
    public float flareSoftness = 1.0f;

    const float baseStep = 0.001953125f;
    const int halfFloatAutomatic = 0;
    const int halfFloatOn = 1;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        compositeMaterial = CreateMaterial(compositeShader, compositeMaterial);
        flareMaterial = CreateMaterial(flareShader, flareMaterial);
        vignetteMaterial = CreateMaterial(vignetteShader, vignetteMaterial);
        separableMaterial = CreateMaterial(separableShader, separableMaterial);
        addMaterial = CreateMaterial(addShader, addMaterial);
        streakMaterial = CreateMaterial(streakShader, streakMaterial);
        brightMaterial = CreateMaterial(brightShader, brightMaterial);
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    public void AddInto(float amount, RenderTexture from, RenderTexture to)
    {
        addMaterial.SetFloat(GameLiterals.intensityProperty, amount);
        Graphics.Blit(from, to, addMaterial);
    }

    public void BlendGhosts(RenderTexture from, RenderTexture to)
    {
        flareMaterial.SetVector(GameLiterals.ghostTint1Property, (Vector4)ghostTint1 * flareStrength);
        flareMaterial.SetVector(GameLiterals.ghostTint2Property, (Vector4)ghostTint2 * flareStrength);
        flareMaterial.SetVector(GameLiterals.ghostTint3Property, (Vector4)ghostTint3 * flareStrength);
        flareMaterial.SetVector(GameLiterals.ghostTint4Property, (Vector4)ghostTint4 * flareStrength);
        Graphics.Blit(from, to, flareMaterial);
    }

    public void BrightPass(float threshold, float alphaMask, RenderTexture from, RenderTexture to)
    {
        Vector4 cut = useHalfFloat ? new Vector4(threshold, 1.0f, 0.0f, 0.0f) : new Vector4(threshold, 1.0f / (1.0f - threshold), 0.0f, 0.0f);
        brightMaterial.SetVector(GameLiterals.thresholdProperty, cut);
        brightMaterial.SetFloat(GameLiterals.alphaMaskProperty, alphaMask);
        SetThresholdConstants(brightMaterial, GameLiterals.brightLevelProperty, GameLiterals.brightGainProperty, cut);
        Graphics.Blit(from, to, brightMaterial);
    }

    // The threshold vector (level, scale) as the two floats the device's stages take: the level
    // subtracted, then the scale as a quarter of itself under a fourfold combiner (a scale above
    // 4, a level above 0.75, saturates at 4).
    static void SetThresholdConstants(Material material, string levelProperty, string gainProperty, Vector4 cut)
    {
        material.SetFloat(levelProperty, cut.x);
        material.SetFloat(gainProperty, Mathf.Min(cut.y * 0.25f, 1.0f));
    }

    // The streak's stretch, and the matrices by which the device takes its taps the offsets
    // times the stretch back and ahead.
    void SetStretch(Vector4 offsets, float stretch)
    {
        streakMaterial.SetFloat(GameLiterals.stretchProperty, stretch);
        streakMaterial.SetMatrix(GameLiterals.streakTapBackProperty, TapMatrix(-offsets.x * stretch, -offsets.y * stretch));
        streakMaterial.SetMatrix(GameLiterals.streakTapAheadProperty, TapMatrix(offsets.x * stretch, offsets.y * stretch));
    }

    public void VignettePass(float amount, RenderTexture from, RenderTexture to)
    {
        if (flareMask)
        {
            compositeMaterial.SetTexture(GameLiterals.colourBufferProperty, flareMask);
            Graphics.Blit(from, to, compositeMaterial, 3);
        }
        else
        {
            vignetteMaterial.SetFloat(GameLiterals.vignetteAmountProperty, amount);
            Graphics.Blit(from, to, vignetteMaterial);
        }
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
        useHalfFloat = false;
        if (halfFloatMode == halfFloatAutomatic)
            useHalfFloat = source.format == halfFloatFormat && camera.hdr;
        else
            useHalfFloat = halfFloatMode == halfFloatOn;
        useHalfFloat = useHalfFloat && halfFloatSupported;

        int pass = useHalfFloat ? 1 : compositePass;
        int format = useHalfFloat ? halfFloatFormat : defaultFormat;
        int w = source.width, h = source.height;
        RenderTexture half = RenderTexture.GetTemporary(w / 2, h / 2, 0, format);
        RenderTexture quarter1 = RenderTexture.GetTemporary(w / 4, h / 4, 0, format);
        RenderTexture quarter2 = RenderTexture.GetTemporary(w / 4, h / 4, 0, format);
        RenderTexture quarter3 = RenderTexture.GetTemporary(w / 4, h / 4, 0, format);
        float aspect = (1.0f * w) / (1.0f * h);

        Graphics.Blit(source, half, compositeMaterial, 2);
        Graphics.Blit(half, quarter1, compositeMaterial, 2);
        RenderTexture.ReleaseTemporary(half);

        BrightPass(glowThreshold, alphaMaskAmount, quarter1, quarter2);
        BlurGlow(aspect, quarter1, quarter2, quarter3);
        if (flaresEnabled)
            DrawFlares(aspect, quarter1, quarter2, quarter3);

        compositeMaterial.SetFloat(GameLiterals.intensityProperty, glowIntensity);
        compositeMaterial.SetTexture(GameLiterals.colourBufferProperty, source);
        Graphics.Blit(quarter1, destination, compositeMaterial, pass);
        RenderTexture.ReleaseTemporary(quarter1);
        RenderTexture.ReleaseTemporary(quarter2);
        RenderTexture.ReleaseTemporary(quarter3);
    }

    // Each repeat spreads half a step wider than the one before; the first reads the bright pass.
    void BlurGlow(float aspect, RenderTexture quarter1, RenderTexture quarter2, RenderTexture quarter3)
    {
        if (glowBlurRepeats < 1)
            glowBlurRepeats = 1;
        for (int i = 0; i < glowBlurRepeats; ++i)
        {
            float spread = (1.0f + i * 0.5f) * glowSpread;
            SetBlurOffsets(separableMaterial, new Vector4(0.0f, spread * baseStep, 0.0f, 0.0f));
            Graphics.Blit(i == 0 ? quarter2 : quarter1, quarter3, separableMaterial);
            SetBlurOffsets(separableMaterial, new Vector4((spread / aspect) * baseStep, 0.0f, 0.0f, 0.0f));
            Graphics.Blit(quarter3, quarter1, separableMaterial);
        }
    }

    void DrawFlares(float aspect, RenderTexture quarter1, RenderTexture quarter2, RenderTexture quarter3)
    {
        if (flareStyle == 0)
        {
            BrightPass(flareThreshold, 0.0f, quarter1, quarter3);
            VignettePass(0.975f, quarter3, quarter2);
            BlendGhosts(quarter2, quarter1);
            return;
        }
        Vector4 spot = new Vector4(flareThreshold, 1.0f / (1.0f - flareThreshold), 0.0f, 0.0f);
        streakMaterial.SetVector(GameLiterals.spotThresholdProperty, spot);
        SetThresholdConstants(streakMaterial, GameLiterals.spotLevelProperty, GameLiterals.spotGainProperty, spot);
        streakMaterial.SetVector(GameLiterals.tintProperty, (Vector4)ghostTint1 * ghostTint1.a * flareStrength);
        // quarter3 still holds the last glow-blur intermediate.
        Graphics.Blit(quarter3, quarter2, streakMaterial, 2);
        Graphics.Blit(quarter2, quarter3, streakMaterial, 3);
        Vector4 along = new Vector4((glowSpread * 1.0f / aspect) * baseStep, 0.0f, 0.0f, 0.0f);
        streakMaterial.SetVector(GameLiterals.offsetsProperty, along);
        SetStretch(along, streakWidth);
        Graphics.Blit(quarter3, quarter2, streakMaterial, 1);
        SetStretch(along, streakWidth * 2.0f);
        Graphics.Blit(quarter2, quarter3, streakMaterial, 1);
        SetStretch(along, streakWidth * 4.0f);
        Graphics.Blit(quarter3, quarter2, streakMaterial, 1);
        for (int i = 0; i < flareBlurRepeats; ++i)
        {
            Vector4 offsets = new Vector4((streakWidth * 2.0f / aspect) * baseStep, 0.0f, 0.0f, 0.0f);
            SetBlurOffsets(separableMaterial, offsets);
            Graphics.Blit(quarter2, quarter3, separableMaterial);
            SetBlurOffsets(separableMaterial, offsets);
            Graphics.Blit(quarter3, quarter2, separableMaterial);
        }
        if (flareStyle == 1)
        {
            AddInto(1.0f, quarter2, quarter1);
            return;
        }
        VignettePass(1.0f, quarter2, quarter3);
        BlendGhosts(quarter3, quarter2);
        AddInto(1.0f, quarter2, quarter1);
    }
}
