// Makes its object's light flicker: pulse routines keep picking random targets and every frame
// the light's intensity, range and colour move smoothly towards them. Once the first routine has
// set restartPulse, every frame starts another, so the flicker lasts for the life of the light.
using VeltaEngine;

public class LightPulse : MonoBehaviour
{
    public GameObject lightObject;
    public float stepSeconds = 0.1f;
    public float intensityRate = 9f;
    public float minIntensity = 0.8f;
    public float maxIntensity = 3.5f;
    public bool restartPulse;
    public float rangeRate = 12f;
    public float minRange = 2.8f;
    public float maxRange = 13.5f;
    public Color currentColor = new Color(1f, 1f, 1f, 1f);
    public float colorRate = 1.5f;
    public Color colorA = new Color(1f, 0.92156863f, 0.015686275f, 1f);
    public Color colorB = new Color(1f, 0f, 0f, 1f);
    public Color targetColor = new Color(0f, 0f, 0f, 0f);
    public float currentIntensity;
    public float targetIntensity;
    public float currentRange;
    public float targetRange;

    void Start()
    {
        lightObject = gameObject;
        Light own = light;
        currentIntensity = own.intensity;
        currentRange = own.range;
        own.color = currentColor;
        StartCoroutine(PulseRoutine());
    }

    void Update()
    {
        float dt = Time.deltaTime;
        if (restartPulse)
            StartCoroutine(PulseRoutine());
        currentIntensity = Mathf.SmoothStep(currentIntensity, targetIntensity, dt * intensityRate);
        currentRange = Mathf.SmoothStep(currentRange, targetRange, dt * rangeRate);
        Light own = light;
        own.intensity = currentIntensity;
        own.range = currentRange;
        currentColor = Color.Lerp(currentColor, targetColor, dt * colorRate);
        own.color = currentColor;
    }

    public LightPulseRoutine PulseRoutine() { return new LightPulseRoutine(this); }

    // New targets: intensity, then range, then a colour on the line from colorA to colorB.
    internal void PickTargets()
    {
        targetIntensity = Random.Range(minIntensity, maxIntensity);
        targetRange = Random.Range(minRange, maxRange);
        targetColor = Color.Lerp(colorA, colorB, Random.value);
    }
}
