// A snapshot of a cloud's render parameters for the writers. The cloud owns one record and
// refills it on every GetDescriptor; the arrays are the cloud's own, not copies.
using VeltaEngine;

public class CloudDescriptorRecord
{
    public CloudHeightColorKey[] heightGradient;
    public float[] heightGradientSpans;
    public CloudMarker[] markers;
    public CloudLightColorKey[] lightGradient;
    public float[] lightGradientSpans;
    internal Color m_Tint;
    internal float m_CoreAlpha;
    internal float m_EdgeAlpha;
    internal float m_HeightWeight;
    internal float m_LightWeight;
    public float boundsBottom;
    public float inverseBoundsHeight;

    public CloudDescriptorRecord() {}

    public Color tint { get { return m_Tint; } }
    public float coreAlpha { get { return m_CoreAlpha; } }
    public float edgeAlpha { get { return m_EdgeAlpha; } }
    public float heightWeight { get { return m_HeightWeight; } }
    public float lightWeight { get { return m_LightWeight; } }

    // 0 at the bottom of the cloud's bounds, 1 at the top.
    public float NormalizeValue(float y) { return (y - boundsBottom) * inverseBoundsHeight; }

    public Color EvaluateHeightColor(float t) { return CloudColorKey.Evaluate(heightGradient, heightGradientSpans, t); }

    public Color EvaluateLightColor(float t) { return CloudColorKey.Evaluate(lightGradient, lightGradientSpans, t); }
}
