// Screen-aspect codes: two exact screen sizes, five ratios within 0.03, else the nearest of the
// reference ratios.
using VeltaEngine;

public class ScreenAspectHelper : MonoBehaviour
{
    const float kRatio43 = 4f / 3f;
    const float kRatio54 = 1.25f;
    const float kRatio169 = 16f / 9f;
    const float kRatio1610 = 1.6f;
    const float kRatio32 = 1.5f;
    const float kTolerance = 0.03f;

    static readonly float[] kReferenceRatios = { kRatio43, kRatio54, kRatio169, kRatio1610, kRatio32 };

    public static int ComputeSize()
    {
        float w = Screen.width;
        float h = Screen.height;
        if (w == 1024f && h == 600f)
            return 1024600;
        if (w == 800f && h == 480f)
            return 800480;
        float a = w / h;
        if (Mathf.Abs(a - kRatio43) < kTolerance)
            return 43;
        if (Mathf.Abs(a - kRatio54) < kTolerance)
            return 54;
        if (Mathf.Abs(a - kRatio169) < kTolerance)
            return 169;
        if (Mathf.Abs(a - kRatio1610) < kTolerance)
            return 1610;
        if (Mathf.Abs(a - kRatio32) < kTolerance)
            return 32;
        return NearestAspectCode(a);
    }

    // The code of the reference ratio nearest to ratio (the first of equally near ones).
    public static int NearestAspectCode(float ratio)
    {
        float nearest = kReferenceRatios[0];
        float best = Mathf.Abs(ratio - nearest);
        for (int i = 1; i < kReferenceRatios.Length; ++i)
        {
            float distance = Mathf.Abs(ratio - kReferenceRatios[i]);
            if (distance < best)
            {
                best = distance;
                nearest = kReferenceRatios[i];
            }
        }
        if (nearest == kRatio43)
            return 43;
        if (nearest == kRatio54)
            return 54;
        if (nearest == kRatio169)
            return 169;
        if (nearest == kRatio1610)
            return 1610;
        if (nearest == kRatio32)
            return 32;
        return 0;
    }
}
