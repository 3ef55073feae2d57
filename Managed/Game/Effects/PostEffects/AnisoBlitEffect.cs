// One of seven materials by mode: edge sharpening (1), plain passes (0, 3, 5), an anisotropic
// sample of the source (2), a two-pass chain (6) and a normals view (4). The mode-5 shader decides
// whether the effect runs; the other modes only fall back to a plain copy when their material is
// missing.
using VeltaEngine;

public class AnisoBlitEffect : PostProcessBase
{
    public Shader modeShader5;
    public Material modeMaterial5;
    public Shader modeShader6;
    public Material modeMaterial6;
    public Shader modeShader4;
    public Material modeMaterial4;
    public Shader modeShader2;
    public Material modeMaterial2;
    public Shader modeShader3;
    public Material modeMaterial3;
    public Shader modeShader0;
    public Material modeMaterial0;
    public Shader modeShader1;
    public Material modeMaterial1;
    public int blitMode = 1;
    public bool showNormals = false;
    public float normalOffset = 0.2f;
    public float normalBlur = 18.0f;
    public float edgeFloor = 0.05f;
    public float edgeLimit = 0.2f;
    public float edgeSharpen = 4.0f;
    public bool sharperVariant = false;

    public override bool PrepareResources()
    {
        CheckSupport(false);
        modeMaterial2 = CreateMaterialOrNull(modeShader2, modeMaterial2);
        modeMaterial3 = CreateMaterialOrNull(modeShader3, modeMaterial3);
        modeMaterial0 = CreateMaterialOrNull(modeShader0, modeMaterial0);
        modeMaterial1 = CreateMaterialOrNull(modeShader1, modeMaterial1);
        modeMaterial4 = CreateMaterialOrNull(modeShader4, modeMaterial4);
        modeMaterial5 = CreateMaterialOrNull(modeShader5, modeMaterial5);
        modeMaterial6 = CreateMaterialOrNull(modeShader6, modeMaterial6);
        // Without its mode-5 shader the effect cannot run at all: off, with one warning, rather
        // than a failed check every frame.
        if (!modeShader5 || !modeShader5.isSupported)
        {
            DisableEffect();
            ReportNotSupported();
        }
        return effectSupported;
    }

    public Material CurrentModeMaterial()
    {
        switch (blitMode)
        {
            case 0: return modeMaterial0;
            case 1: return modeMaterial1;
            case 2: return modeMaterial2;
            case 3: return modeMaterial3;
            case 4: return modeMaterial4;
            case 5: return modeMaterial5;
            case 6: return modeMaterial6;
            default: return null;
        }
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderEffect(source, destination);
    }

    public void RenderEffect(RenderTexture source, RenderTexture destination)
    {
        if (!PrepareResources())
        {
            CopyThrough(source, destination);
            return;
        }
        if (blitMode == 1 && modeMaterial1)
        {
            modeMaterial1.SetFloat(GameLiterals.edgeFloorProperty, edgeFloor);
            modeMaterial1.SetFloat(GameLiterals.edgeLimitProperty, edgeLimit);
            modeMaterial1.SetFloat(GameLiterals.edgeSharpenProperty, edgeSharpen);
            Graphics.Blit(source, destination, modeMaterial1);
        }
        else if (blitMode == 3 && modeMaterial3)
            Graphics.Blit(source, destination, modeMaterial3);
        else if (blitMode == 2 && modeMaterial2)
        {
            source.anisoLevel = 4;
            Graphics.Blit(source, destination, modeMaterial2);
            source.anisoLevel = 0;
        }
        else if (blitMode == 0 && modeMaterial0)
            Graphics.Blit(source, destination, modeMaterial0);
        else if (blitMode == 5 && modeMaterial5)
            Graphics.Blit(source, destination, modeMaterial5);
        else if (blitMode == 6 && modeMaterial6)
        {
            source.anisoLevel = 0;
            RenderTexture work = RenderTexture.GetTemporary(source.width, source.height, 0);
            Graphics.Blit(source, work, modeMaterial6, 0);
            Graphics.Blit(work, destination, modeMaterial6, sharperVariant ? 2 : 1);
            RenderTexture.ReleaseTemporary(work);
        }
        else if (blitMode == 4 && modeMaterial4)
        {
            source.anisoLevel = 0;
            modeMaterial4.SetFloat(GameLiterals.normalOffsetProperty, normalOffset);
            modeMaterial4.SetFloat(GameLiterals.normalBlurProperty, normalBlur);
            Graphics.Blit(source, destination, modeMaterial4, showNormals ? 1 : 0);
        }
        else
            CopyThrough(source, destination);
    }
}
