// A trail: the image blended into a texture that carries the last frames, the new image weighted
// by one less the persistence. A change of image size starts the trail again from the image.
using VeltaEngine;

public class RenderTextureBlitEffect : ScreenEffectBase
{
    public RenderTexture trailTexture;
    public float persistence = 0.8f;
    public bool softenTrail = false;

    const float longestPersistence = 0.92f;

    public override void OnDisable()
    {
        base.OnDisable();
        if (trailTexture)
            DestroyImmediate(trailTexture);
    }

    public override void Start()
    {
        if (!SystemInfo.supportsRenderTextures)
        {
            enabled = false;
            return;
        }
        base.Start();
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (trailTexture == null || trailTexture.width != source.width || trailTexture.height != source.height)
        {
            if (trailTexture)
                DestroyImmediate(trailTexture);
            trailTexture = new RenderTexture(source.width, source.height, 0);
            trailTexture.hideFlags = hiddenFlags;
            Graphics.Blit(source, trailTexture);
        }
        if (softenTrail)
        {
            RenderTexture small = RenderTexture.GetTemporary(source.width / 4, source.height / 4, 0);
            Graphics.Blit(trailTexture, small);
            Graphics.Blit(small, trailTexture);
            RenderTexture.ReleaseTemporary(small);
        }
        persistence = Mathf.Clamp(persistence, 0.0f, longestPersistence);
        material.SetTexture(GameLiterals.trailTextureProperty, trailTexture);
        material.SetFloat(GameLiterals.trailBlendProperty, 1.0f - persistence);
        Graphics.Blit(source, trailTexture, material);
        Graphics.Blit(trailTexture, destination);
    }
}
