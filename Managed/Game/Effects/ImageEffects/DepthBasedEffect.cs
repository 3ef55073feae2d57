// Screen-space occlusion from the camera's depth-and-normals texture, worked out at a reduced
// size, optionally blurred across and then up, and combined with the image.
using VeltaEngine;

public class DepthBasedEffect : MonoBehaviour
{
    public enum SampleLevel
    {
        Few = 0,
        Some = 1,
        Many = 2,
    }

    public Shader occlusionShader;
    public Material occlusionMaterial;
    public Texture2D noiseTexture;
    public float sampleRadius = 0.4f;
    public SampleLevel sampleLevel = SampleLevel.Some;
    public float occlusionStrength = 1.5f;
    public int blurWidth = 2;
    public int downsampleDivisor = 2;
    public float attenuation = 1.0f;
    public float minDepth = 0.01f;
    public bool supported = false;

    const int hiddenFlags = 13;
    const int depthFormat = 1;
    const int occlusionPassCount = 5;
    const int blurPass = 3;
    const int combinePass = 4;

    void Start()
    {
        if (!SystemInfo.supportsImageEffects || !SystemInfo.SupportsRenderTextureFormat(depthFormat))
        {
            supported = false;
            enabled = false;
            return;
        }
        CreateMaterials();
        if (!occlusionMaterial || occlusionMaterial.passCount != occlusionPassCount)
        {
            supported = false;
            enabled = false;
            return;
        }
        supported = true;
    }

    void OnEnable()
    {
        camera.depthTextureMode = camera.depthTextureMode | 2;
    }

    void OnDisable()
    {
        if (occlusionMaterial)
            DestroyImmediate(occlusionMaterial);
    }

    void CreateMaterials()
    {
        if (!occlusionMaterial && occlusionShader && occlusionShader.isSupported)
        {
            occlusionMaterial = new Material(occlusionShader);
            occlusionMaterial.hideFlags = hiddenFlags;
            occlusionMaterial.SetTexture(GameLiterals.occlusionNoiseProperty, noiseTexture);
        }
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (!supported || !occlusionShader || !occlusionShader.isSupported)
        {
            enabled = false;
            Graphics.Blit(source, destination);
            return;
        }
        CreateMaterials();
        downsampleDivisor = Mathf.Clamp(downsampleDivisor, 1, 6);
        sampleRadius = Mathf.Clamp(sampleRadius, 0.05f, 1.0f);
        minDepth = Mathf.Clamp(minDepth, 0.00001f, 0.5f);
        occlusionStrength = Mathf.Clamp(occlusionStrength, 0.5f, 4.0f);
        attenuation = Mathf.Clamp(attenuation, 0.2f, 2.0f);
        blurWidth = Mathf.Clamp(blurWidth, 0, 4);

        RenderTexture term = RenderTexture.GetTemporary(source.width / downsampleDivisor, source.height / downsampleDivisor, 0);
        float far = camera.farClipPlane;
        float y = Mathf.Tan(camera.fieldOfView * 0.017453292f * 0.5f) * far;
        float x = y * camera.aspect;
        occlusionMaterial.SetVector(GameLiterals.occlusionFarCornerProperty, new Vector4(x, y, far, 0.0f));
        int noiseWidth = 1, noiseHeight = 1;
        if (noiseTexture)
        {
            noiseWidth = noiseTexture.width;
            noiseHeight = noiseTexture.height;
        }
        occlusionMaterial.SetVector(GameLiterals.occlusionNoiseScaleProperty,
                                    new Vector4((float)term.width / (float)noiseWidth, (float)term.height / (float)noiseHeight, 0.0f, 0.0f));
        occlusionMaterial.SetVector(GameLiterals.occlusionParametersProperty,
                                    new Vector4(sampleRadius, minDepth, 1.0f / attenuation, occlusionStrength));
        bool blur = blurWidth > 0;
        Graphics.Blit(blur ? null : source, term, occlusionMaterial, (int)sampleLevel);
        if (blur)
        {
            RenderTexture across = RenderTexture.GetTemporary(source.width, source.height, 0);
            occlusionMaterial.SetVector(GameLiterals.occlusionTexelOffsetProperty, new Vector4((float)blurWidth / (float)source.width, 0.0f, 0.0f, 0.0f));
            occlusionMaterial.SetTexture(GameLiterals.occlusionTextureProperty, term);
            Graphics.Blit(null, across, occlusionMaterial, blurPass);
            RenderTexture.ReleaseTemporary(term);
            RenderTexture up = RenderTexture.GetTemporary(source.width, source.height, 0);
            occlusionMaterial.SetVector(GameLiterals.occlusionTexelOffsetProperty, new Vector4(0.0f, (float)blurWidth / (float)source.height, 0.0f, 0.0f));
            occlusionMaterial.SetTexture(GameLiterals.occlusionTextureProperty, across);
            Graphics.Blit(source, up, occlusionMaterial, blurPass);
            RenderTexture.ReleaseTemporary(across);
            term = up;
        }
        occlusionMaterial.SetTexture(GameLiterals.occlusionTextureProperty, term);
        Graphics.Blit(source, destination, occlusionMaterial, combinePass);
        RenderTexture.ReleaseTemporary(term);
    }
}
