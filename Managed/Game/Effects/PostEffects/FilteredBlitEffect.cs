// Edges from depth and normals in one pass, with a fade towards a background colour; the source
// is sampled point-filtered so that edges stay one texel wide.
using VeltaEngine;

public class FilteredBlitEffect : PostProcessBase
{
    public Shader edgeShader;
    public Material edgeMaterial;
    public int edgePass = 0;
    public float depthWeight = 1.0f;
    public float normalWeight = 1.0f;
    public float backgroundFade = 0.0f;
    public Color backgroundColor = Color.white;

    const int pointFilter = 0;

    public override bool PrepareResources()
    {
        CheckSupport(true);
        edgeMaterial = CreateMaterial(edgeShader, edgeMaterial);
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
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
        source.filterMode = pointFilter;
        edgeMaterial.SetVector(GameLiterals.sensitivityProperty, new Vector4(depthWeight, normalWeight, 1.0f, normalWeight));
        edgeMaterial.SetFloat(GameLiterals.backgroundFadeProperty, backgroundFade);
        edgeMaterial.SetVector(GameLiterals.backgroundColourProperty, (Vector4)backgroundColor);
        Graphics.Blit(source, destination, edgeMaterial, edgePass == 0 ? 0 : 1);
    }
}
