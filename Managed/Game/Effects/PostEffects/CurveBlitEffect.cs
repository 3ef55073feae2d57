// Tone mapping of a high-range image: a fixed operator, a response curve baked into a lookup, or
// adaptively from the image reduced to one texel and blended into a value kept between frames.
using VeltaEngine;

public class CurveBlitEffect : PostProcessBase
{
    public AnimationCurve responseCurve;
    public Texture2D curveTexture;
    public Shader toneShader;
    public Material toneMaterial;
    public RenderTexture adaptedLuminance;
    public int toneMode = 0;
    public int adaptiveSize = 256;
    public float exposureScale = 1.5f;
    public float greyKey = 0.4f;
    public float whiteLevel = 2.0f;
    public float adaptSpeed = 1.5f;
    public bool formatValid = true;

    const int lookupFormat = 5;
    const int notSavedFlags = 4;
    const int clampWrap = 1;
    const int bilinearFilter = 1;
    const float columnStep = 0.003921569f;
    const float smallest = 0.001f;
    // The reduction needs at least one halving; a smaller size is used as this one.
    const int smallestAdaptiveSize = 2;

    public override bool PrepareResources()
    {
        CheckSupportWithDepth(false, true);
        toneMaterial = CreateMaterial(toneShader, toneMaterial);
        if (!curveTexture && toneMode == 1)
        {
            curveTexture = new Texture2D(256, 1, lookupFormat, false, true);
            curveTexture.filterMode = bilinearFilter;
            curveTexture.wrapMode = clampWrap;
            curveTexture.hideFlags = notSavedFlags;
        }
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    public float BakeResponseCurve()
    {
        float range = 1.0f;
        if (responseCurve == null)
            responseCurve = new AnimationCurve(new Keyframe(0.0f, 0.0f), new Keyframe(2.0f, 1.0f));
        if (responseCurve.length > 0)
            range = responseCurve[responseCurve.length - 1].time;
        for (float t = 0.0f; t <= 1.0f; t += columnStep)
        {
            float v = responseCurve.Evaluate(t * 1.0f * range);
            curveTexture.SetPixel((int)Mathf.Floor(t * 255.0f), 0, new Color(v, v, v, 1.0f));
        }
        curveTexture.Apply();
        return 1.0f / range;
    }

    public bool CreateAdaptationTexture()
    {
        if (adaptedLuminance)
            return false;
        adaptedLuminance = new RenderTexture(1, 1, 0, halfFloatFormat);
        RenderTexture remembered = RenderTexture.active;
        RenderTexture.active = adaptedLuminance;
        GL.Clear(false, true, Color.white);
        adaptedLuminance.hideFlags = notSavedFlags;
        RenderTexture.active = remembered;
        return true;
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
        if (exposureScale < smallest)
            exposureScale = smallest;
        switch (toneMode)
        {
        case 1:
            toneMaterial.SetFloat(GameLiterals.rangeScaleProperty, BakeResponseCurve());
            toneMaterial.SetTexture(GameLiterals.curveProperty, curveTexture);
            Graphics.Blit(source, destination, toneMaterial, 4);
            return;
        case 0:
            toneMaterial.SetFloat(GameLiterals.exposureProperty, exposureScale);
            Graphics.Blit(source, destination, toneMaterial, 6);
            return;
        case 2:
            toneMaterial.SetFloat(GameLiterals.exposureProperty, exposureScale);
            Graphics.Blit(source, destination, toneMaterial, 5);
            return;
        case 3:
            toneMaterial.SetFloat(GameLiterals.exposureProperty, exposureScale);
            Graphics.Blit(source, destination, toneMaterial, 8);
            return;
        case 4:
            toneMaterial.SetFloat(GameLiterals.exposureProperty, exposureScale * 0.5f);
            Graphics.Blit(source, destination, toneMaterial, 7);
            return;
        }
        RenderAdaptive(source, destination);
    }

    void RenderAdaptive(RenderTexture source, RenderTexture destination)
    {
        CreateAdaptationTexture();
        int size = Mathf.Max(adaptiveSize, smallestAdaptiveSize);
        RenderTexture square = RenderTexture.GetTemporary(size, size, 0, halfFloatFormat);
        Graphics.Blit(source, square);
        // The whole part of log2 of the side, counted in halvings so that no rounding can drop one.
        int n = 0;
        while ((2 << n) <= square.width)
            ++n;
        RenderTexture[] chain = new RenderTexture[n];
        for (int k = 0; k < n; ++k)
        {
            int side = square.width / (1 << (k + 1));
            chain[k] = RenderTexture.GetTemporary(side, side, 0, halfFloatFormat);
        }
        RenderTexture lum = chain[n - 1];
        Graphics.Blit(square, chain[0], toneMaterial, 1);
        if (toneMode == 6 || toneMode == 5)
        {
            for (int i = 0; i < n - 1; ++i)
            {
                if (toneMode == 6)
                    Graphics.Blit(chain[i], chain[i + 1], toneMaterial, 9);
                else
                    Graphics.Blit(chain[i], chain[i + 1]);
                lum = chain[i + 1];
            }
        }
        if (adaptSpeed < smallest)
            adaptSpeed = smallest;
        toneMaterial.SetFloat(GameLiterals.adaptSpeedProperty, adaptSpeed);
        Graphics.Blit(lum, adaptedLuminance, toneMaterial, 2);
        if (greyKey < smallest)
            greyKey = smallest;
        toneMaterial.SetVector(GameLiterals.toneParametersProperty, new Vector4(greyKey, greyKey, greyKey, whiteLevel * whiteLevel));
        toneMaterial.SetTexture(GameLiterals.smallTextureProperty, adaptedLuminance);
        if (toneMode == 5)
            Graphics.Blit(source, destination, toneMaterial, 0);
        else if (toneMode == 6)
            Graphics.Blit(source, destination, toneMaterial, 10);
        else
        {
            Debug.LogError(GameLiterals.toneModeErrorText);
            Graphics.Blit(source, destination);
        }
        for (int k = 0; k < n; ++k)
            RenderTexture.ReleaseTemporary(chain[k]);
        RenderTexture.ReleaseTemporary(square);
    }
}
