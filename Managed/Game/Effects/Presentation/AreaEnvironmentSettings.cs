// Sits on a trigger volume: a visitor (a collider with the visitor physic material) entering fades
// a material colour, a light and the fog towards the inside values; leaving fades them back. A
// fade ends once the light intensity read at its previous step has reached the target, or once
// the other direction has started.
using VeltaEngine;

public class AreaEnvironmentSettings : MonoBehaviour
{
    public Material tintMaterial;
    public Light areaLight;
    public Color outsideMaterialColor = new Color(0.5f, 0.5f, 0.5f, 1f);
    public Color insideMaterialColor = new Color(0f, 0f, 0f, 1f);
    public Color outsideLightColor = new Color(0.5f, 0.5f, 0.5f, 1f);
    public Color insideLightColor = new Color(0f, 0f, 0f, 1f);
    public float insideIntensity = 0.2f;
    public float outsideIntensity = 0.85f;
    public float currentIntensity;
    public bool useFog = true;
    public Color outsideFogColor = new Color(0.5f, 0.5f, 0.5f, 1f);
    public Color insideFogColor = new Color(0f, 0f, 0f, 1f);
    public float outsideFogDensity = 0.004f;
    public float insideFogDensity = 0.02f;
    // 0 while fading inwards, 1 while fading outwards.
    public int fadeDirection = 1;
    public float fadeSeconds = 80f;

    void Start() { ApplyOutside(); }

    // The outside colours and the fog switch; the intensity and fog density are left to the fades.
    public void ApplyOutside()
    {
        if (tintMaterial != null)
            tintMaterial.SetColor(GameLiterals.areaTintColorProperty, outsideMaterialColor);
        if (areaLight != null)
            areaLight.color = outsideLightColor;
        if (useFog)
        {
            RenderSettings.fog = true;
            RenderSettings.fogColor = outsideFogColor;
        }
        else
        {
            RenderSettings.fog = false;
        }
        currentIntensity = outsideIntensity;
    }

    void OnTriggerEnter(Collider other)
    {
        if (!IsVisitor(other))
            return;
        fadeDirection = 0;
        StartCoroutine(FadeInside());
    }

    void OnTriggerExit(Collider other)
    {
        if (!IsVisitor(other))
            return;
        fadeDirection = 1;
        StartCoroutine(FadeOutside());
    }

    static bool IsVisitor(Collider other)
    {
        if (other == null)
            return false;
        PhysicMaterial material = other.sharedMaterial;
        return material != null && material.name == GameLiterals.areaVisitorMaterialName;
    }

    public AreaEnvironmentFadeIn FadeInside() { return new AreaEnvironmentFadeIn(this); }

    public AreaEnvironmentFadeOut FadeOutside() { return new AreaEnvironmentFadeOut(this); }

    // One step of either fade towards the given values: each value moves from where it is now,
    // so the values close in faster than t grows. What is not set is left alone.
    internal void FadeStep(Color materialColor, Color lightColor, float intensity, Color fogColor, float fogDensity, float t)
    {
        if (tintMaterial != null)
            tintMaterial.SetColor(GameLiterals.areaTintColorProperty,
                                  Color.Lerp(tintMaterial.GetColor(GameLiterals.areaTintColorProperty), materialColor, t));
        if (areaLight != null)
        {
            areaLight.color = Color.Lerp(areaLight.color, lightColor, t);
            currentIntensity = areaLight.intensity;
            areaLight.intensity = Mathf.SmoothStep(currentIntensity, intensity, t);
        }
        if (useFog)
        {
            RenderSettings.fogColor = Color.Lerp(RenderSettings.fogColor, fogColor, t);
            RenderSettings.fogDensity = Mathf.SmoothStep(RenderSettings.fogDensity, fogDensity, t);
        }
    }
}
