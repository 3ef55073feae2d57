// The shared life cycle of the post effects on a camera: a check of what the device can do, hidden
// materials made from the shaders the scene assigns, switching itself off with a log line when
// something is missing, and one-texel strips along a render texture's edges. An effect that fails a
// check is disabled, so the engine stops handing it frames; enabling it again runs the checks on
// the next frame.
using VeltaEngine;

public class PostProcessBase : MonoBehaviour
{
    public bool halfFloatSupported = true;
    public bool effectSupported = true;

    // Render-texture formats the effects ask the device about.
    public const int depthFormat = 1;
    public const int halfFloatFormat = 2;
    public const int defaultFormat = 7;
    const int notSavedFlags = 4;
    const int quadsPrimitive = 7;

    void OnEnable()
    {
        MarkSupported();
    }

    void Start()
    {
        StartPrepare();
    }

    // Four quads one texel wide along the edges, once per pass of the material.
    public virtual void DrawBorderStrips(RenderTexture destination, Material material)
    {
        GlQuadDrawer.DrawBorderStrips(destination, material);
    }

    public virtual void DisableEffect()
    {
        enabled = false;
        effectSupported = false;
    }

    public virtual bool CheckShaderAndLog(Shader shader)
    {
        Debug.Log(GameLiterals.postShaderCheckText + shader.ToString() + GameLiterals.postShaderOfEffectText + ToString() +
                  GameLiterals.postShaderClosingText);
        if (!shader.isSupported)
            DisableEffect();
        return false;
    }

    public virtual void ReportNotSupported()
    {
        Debug.LogWarning(GameLiterals.postNotSupportedText + ToString() + GameLiterals.postNotSupportedClosingText);
    }

    public virtual bool CheckSupportWithDepth(bool needDepth, bool needHalfFloat)
    {
        if (!CheckSupport(needDepth))
            return false;
        if (needHalfFloat && !halfFloatSupported)
        {
            DisableEffect();
            return false;
        }
        return true;
    }

    public virtual bool CheckSupport(bool needDepth)
    {
        effectSupported = true;
        halfFloatSupported = SystemInfo.SupportsRenderTextureFormat(halfFloatFormat);
        if (!SystemInfo.supportsImageEffects || !SystemInfo.supportsRenderTextures)
        {
            DisableEffect();
            return false;
        }
        if (needDepth && !SystemInfo.SupportsRenderTextureFormat(depthFormat))
        {
            DisableEffect();
            return false;
        }
        if (needDepth)
            camera.depthTextureMode = camera.depthTextureMode | 1;
        return true;
    }

    public virtual void StartPrepare()
    {
        PrepareResources();
    }

    public virtual bool PrepareResources()
    {
        Debug.LogWarning(GameLiterals.postNoCheckText + ToString() + GameLiterals.postNoCheckClosingText);
        return effectSupported;
    }

    public virtual bool CheckSupportPlain()
    {
        return CheckSupport(false);
    }

    public virtual void MarkSupported()
    {
        effectSupported = true;
    }

    // Like CreateMaterial, but a missing or unsupported shader leaves the effect running.
    public virtual Material CreateMaterialOrNull(Shader shader, Material material)
    {
        if (!shader)
        {
            Debug.Log(GameLiterals.postMissingShaderText + ToString());
            return null;
        }
        if (material && material.shader == shader && shader.isSupported)
            return material;
        if (!shader.isSupported)
            return null;
        return NewHiddenMaterial(shader);
    }

    public virtual Material CreateMaterial(Shader shader, Material material)
    {
        if (!shader)
        {
            Debug.Log(GameLiterals.postMissingShaderText + ToString());
            enabled = false;
            return null;
        }
        if (shader.isSupported && material && material.shader == shader)
            return material;
        if (!shader.isSupported)
        {
            DisableEffect();
            Debug.LogError(GameLiterals.postUnsupportedShaderText + shader.ToString() + GameLiterals.postShaderOfEffectText + ToString() +
                           GameLiterals.postShaderClosingText);
            return null;
        }
        return NewHiddenMaterial(shader);
    }

    // A material that is never saved; a replaced one is left to the engine's collection of
    // unreferenced assets.
    static Material NewHiddenMaterial(Shader shader)
    {
        Material made = new Material(shader);
        made.hideFlags = notSavedFlags;
        return made ? made : null;
    }

    // The plain copy of every effect whose resources are missing.
    // The separable blur's offsets, and the texture matrices by which the device samples its
    // outer taps one offset back and one ahead of the centre.
    public static void SetBlurOffsets(Material material, Vector4 offsets)
    {
        material.SetVector(GameLiterals.offsetsProperty, offsets);
        material.SetMatrix(GameLiterals.blurTapBackProperty, TapMatrix(-offsets.x, -offsets.y));
        material.SetMatrix(GameLiterals.blurTapAheadProperty, TapMatrix(offsets.x, offsets.y));
    }

    // A texture matrix that moves the sample by (du, dv).
    internal static Matrix4x4 TapMatrix(float du, float dv)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m.m03 = du;
        m.m13 = dv;
        return m;
    }

    protected static void CopyThrough(RenderTexture source, RenderTexture destination)
    {
        Graphics.Blit(source, destination);
    }

    internal static void QuadVertex(float x, float y, float z, float u, float v)
    {
        GL.TexCoord2(u, v);
        GL.Vertex3(x, y, z);
    }

    internal static void OrthoQuad(float x1, float x2, float y1, float y2)
    {
        QuadVertex(x1, y1, 0.1f, 0.0f, 1.0f);
        QuadVertex(x2, y1, 0.1f, 1.0f, 1.0f);
        QuadVertex(x2, y2, 0.1f, 1.0f, 0.0f);
        QuadVertex(x1, y2, 0.1f, 0.0f, 0.0f);
    }

    internal const int QuadsPrimitive = quadsPrimitive;
}
