// The simple image effects' life cycle: a device and shader check at start, one hidden material
// made from the scene's shader on first use, and that material destroyed when the component is
// disabled (the next use makes a new one).
using VeltaEngine;

public class ScreenEffectBase : MonoBehaviour
{
    public Shader effectShader;
    public Material effectMaterial;

    // Hidden, not saved, not editable.
    public const int hiddenFlags = 13;

    public virtual void OnDisable()
    {
        if (effectMaterial)
            DestroyImmediate(effectMaterial);
    }

    public virtual void Start()
    {
        if (!SystemInfo.supportsImageEffects)
        {
            enabled = false;
            return;
        }
        if (!effectShader || !effectShader.isSupported)
            enabled = false;
    }

    // A destroyed material reads as none here, so a disabled and re-enabled effect makes a new one.
    public Material material
    {
        get
        {
            if (!effectMaterial)
            {
                effectMaterial = new Material(effectShader);
                effectMaterial.hideFlags = hiddenFlags;
            }
            return effectMaterial;
        }
    }
}
