// Film grain: a grain texture and an overlay texture tiled over the image at random offsets. The
// grain moves every frame; the overlay holds its place for a random while.
using VeltaEngine;

public class NoiseGrainEffect : MonoBehaviour
{
    public Texture grainTexture;
    public Texture overlayTexture;
    public Shader primaryShader;
    public Shader secondaryShader;
    public Material primaryMaterial;
    public Material secondaryMaterial;
    public bool usePrimaryOnly = true;
    public bool secondaryUnsupported = false;
    public float grainStrengthMin = 0.1f;
    public float grainStrengthMax = 0.2f;
    public float grainTileSize = 2.0f;
    public float overlayStrengthMin = 0.05f;
    public float overlayStrengthMax = 0.25f;
    public float overlayRate = 10.0f;
    public float overlayJitter = 0.01f;
    public float overlayTimeLeft = 0.0f;
    public float overlayOffsetX = 0.0f;
    public float overlayOffsetY = 0.0f;

    const int hiddenFlags = 13;

    void Start()
    {
        if (!SystemInfo.supportsImageEffects)
        {
            enabled = false;
            return;
        }
        if (!primaryShader || !secondaryShader)
        {
            Debug.Log(GameLiterals.grainMissingShadersText);
            enabled = false;
            return;
        }
        if (!primaryShader.isSupported)
        {
            enabled = false;
            return;
        }
        if (!secondaryShader.isSupported)
            secondaryUnsupported = true;
        // The tiling divides by the textures' sizes: without them there is nothing to lay.
        if (!grainTexture || !overlayTexture)
        {
            Debug.Log(GameLiterals.grainMissingTexturesText);
            enabled = false;
        }
    }

    public Material material
    {
        get
        {
            if (primaryMaterial == null)
            {
                primaryMaterial = new Material(primaryShader);
                primaryMaterial.hideFlags = hiddenFlags;
            }
            if (secondaryMaterial == null && !secondaryUnsupported)
            {
                secondaryMaterial = new Material(secondaryShader);
                secondaryMaterial.hideFlags = hiddenFlags;
            }
            return !secondaryUnsupported && !usePrimaryOnly ? secondaryMaterial : primaryMaterial;
        }
    }

    void OnDisable()
    {
        if (primaryMaterial)
            DestroyImmediate(primaryMaterial);
        if (secondaryMaterial)
            DestroyImmediate(secondaryMaterial);
    }

    void ClampSettings()
    {
        grainStrengthMin = Mathf.Clamp(grainStrengthMin, 0.0f, 5.0f);
        grainStrengthMax = Mathf.Clamp(grainStrengthMax, 0.0f, 5.0f);
        overlayStrengthMin = Mathf.Clamp(overlayStrengthMin, 0.0f, 5.0f);
        overlayStrengthMax = Mathf.Clamp(overlayStrengthMax, 0.0f, 5.0f);
        overlayRate = Mathf.Clamp(overlayRate, 1.0f, 30.0f);
        overlayJitter = Mathf.Clamp(overlayJitter, 0.0f, 1.0f);
        grainTileSize = Mathf.Clamp(grainTileSize, 0.1f, 50.0f);
    }

    // The texture matrix of a placement (offset x, offset y, tiling x, tiling y): the screen's
    // coordinates times the tiling, moved by the offset.
    static Matrix4x4 PlacementMatrix(Vector4 placement)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m.m00 = placement.z;
        m.m11 = placement.w;
        m.m03 = placement.x;
        m.m13 = placement.y;
        return m;
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        ClampSettings();
        if (overlayTimeLeft <= 0.0f)
        {
            overlayTimeLeft = Random.value * 2.0f / overlayRate;
            overlayOffsetX = Random.value;
            overlayOffsetY = Random.value;
        }
        overlayTimeLeft -= Time.deltaTime;

        Material m = material;
        m.SetTexture(GameLiterals.grainTextureProperty, grainTexture);
        m.SetTexture(GameLiterals.overlayProperty, overlayTexture);
        float grainX = Random.value;
        float grainY = Random.value;
        Vector4 grainPlacement = new Vector4(grainX, grainY, (float)Screen.width / (float)grainTexture.width * (1.0f / grainTileSize),
                                             (float)Screen.height / (float)grainTexture.height * (1.0f / grainTileSize));
        m.SetVector(GameLiterals.grainPlacementProperty, grainPlacement);
        m.SetMatrix(GameLiterals.grainMatrixProperty, PlacementMatrix(grainPlacement));
        float overlayX = overlayOffsetX + Random.value * overlayJitter;
        float overlayY = overlayOffsetY + Random.value * overlayJitter;
        Vector4 overlayPlacement = new Vector4(overlayX, overlayY, (float)Screen.width / (float)overlayTexture.width,
                                               (float)Screen.height / (float)overlayTexture.height);
        m.SetVector(GameLiterals.overlayPlacementProperty, overlayPlacement);
        m.SetMatrix(GameLiterals.overlayMatrixProperty, PlacementMatrix(overlayPlacement));
        float grainStrength = Random.Range(grainStrengthMin, grainStrengthMax);
        float overlayStrength = Random.Range(overlayStrengthMin, overlayStrengthMax);
        m.SetVector(GameLiterals.grainStrengthsProperty, new Vector4(grainStrength, overlayStrength, 0.0f, 0.0f));
        m.SetFloat(GameLiterals.grainStrengthProperty, grainStrength);
        m.SetFloat(GameLiterals.overlayStrengthProperty, overlayStrength);
        Graphics.Blit(source, destination, m);
    }
}
