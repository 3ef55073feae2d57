// The easing curves: each maps a linear progress to a value between start and end. Only Linear
// and Spring clamp the progress; the others take values outside 0..1 as they come.
using VeltaEngine;

public partial class TweenEngine
{
    public delegate float EasingFunction(float start, float end, float value);

    const float kPi = 3.14159274f;
    const float kHalfPi = 1.57079637f;
    const float kTwoPi = 6.28318548f;

    public void SelectEaseFunction()
    {
        switch (easeKind)
        {
            case (int)EaseKind.QuadIn: easeFunction = new EasingFunction(EaseInQuad); break;
            case (int)EaseKind.QuadOut: easeFunction = new EasingFunction(EaseOutQuad); break;
            case (int)EaseKind.QuadInOut: easeFunction = new EasingFunction(EaseInOutQuad); break;
            case (int)EaseKind.CubicIn: easeFunction = new EasingFunction(EaseInCubic); break;
            case (int)EaseKind.CubicOut: easeFunction = new EasingFunction(EaseOutCubic); break;
            case (int)EaseKind.CubicInOut: easeFunction = new EasingFunction(EaseInOutCubic); break;
            case (int)EaseKind.QuartIn: easeFunction = new EasingFunction(EaseInQuart); break;
            case (int)EaseKind.QuartOut: easeFunction = new EasingFunction(EaseOutQuart); break;
            case (int)EaseKind.QuartInOut: easeFunction = new EasingFunction(EaseInOutQuart); break;
            case (int)EaseKind.QuintIn: easeFunction = new EasingFunction(EaseInQuint); break;
            case (int)EaseKind.QuintOut: easeFunction = new EasingFunction(EaseOutQuint); break;
            case (int)EaseKind.QuintInOut: easeFunction = new EasingFunction(EaseInOutQuint); break;
            case (int)EaseKind.SineIn: easeFunction = new EasingFunction(EaseInSine); break;
            case (int)EaseKind.SineOut: easeFunction = new EasingFunction(EaseOutSine); break;
            case (int)EaseKind.SineInOut: easeFunction = new EasingFunction(EaseInOutSine); break;
            case (int)EaseKind.ExpoIn: easeFunction = new EasingFunction(EaseInExpo); break;
            case (int)EaseKind.ExpoOut: easeFunction = new EasingFunction(EaseOutExpo); break;
            case (int)EaseKind.ExpoInOut: easeFunction = new EasingFunction(EaseInOutExpo); break;
            case (int)EaseKind.CircIn: easeFunction = new EasingFunction(EaseInCirc); break;
            case (int)EaseKind.CircOut: easeFunction = new EasingFunction(EaseOutCirc); break;
            case (int)EaseKind.CircInOut: easeFunction = new EasingFunction(EaseInOutCirc); break;
            case (int)EaseKind.Linear: easeFunction = new EasingFunction(EaseLinear); break;
            case (int)EaseKind.Spring: easeFunction = new EasingFunction(EaseSpring); break;
            case (int)EaseKind.BounceIn: easeFunction = new EasingFunction(EaseInBounce); break;
            case (int)EaseKind.BounceOut: easeFunction = new EasingFunction(EaseOutBounce); break;
            case (int)EaseKind.BounceInOut: easeFunction = new EasingFunction(EaseInOutBounce); break;
            case (int)EaseKind.BackIn: easeFunction = new EasingFunction(EaseInBack); break;
            case (int)EaseKind.BackOut: easeFunction = new EasingFunction(EaseOutBack); break;
            case (int)EaseKind.BackInOut: easeFunction = new EasingFunction(EaseInOutBack); break;
            case (int)EaseKind.ElasticIn: easeFunction = new EasingFunction(EaseInElastic); break;
            case (int)EaseKind.ElasticOut: easeFunction = new EasingFunction(EaseOutElastic); break;
            case (int)EaseKind.ElasticInOut: easeFunction = new EasingFunction(EaseInOutElastic); break;
            default: break;   // Punch and unknown values: the punch kind uses Punch itself
        }
    }

    public float EaseLinear(float start, float end, float value) { return Mathf.Lerp(start, end, value); }

    public float EaseInQuad(float start, float end, float value) { end -= start; return end * value * value + start; }
    public float EaseOutQuad(float start, float end, float value) { end -= start; return -end * value * (value - 2f) + start; }
    public float EaseInOutQuad(float start, float end, float value)
    {
        value /= 0.5f;
        end -= start;
        if (value < 1f)
            return end / 2f * value * value + start;
        value--;
        return -end / 2f * (value * (value - 2f) - 1f) + start;
    }

    public float EaseInCubic(float start, float end, float value) { end -= start; return end * value * value * value + start; }
    public float EaseOutCubic(float start, float end, float value) { value--; end -= start; return end * (value * value * value + 1f) + start; }
    public float EaseInOutCubic(float start, float end, float value)
    {
        value /= 0.5f;
        end -= start;
        if (value < 1f)
            return end / 2f * value * value * value + start;
        value -= 2f;
        return end / 2f * (value * value * value + 2f) + start;
    }

    public float EaseInQuart(float start, float end, float value) { end -= start; return end * value * value * value * value + start; }
    public float EaseOutQuart(float start, float end, float value) { value--; end -= start; return -end * (value * value * value * value - 1f) + start; }
    public float EaseInOutQuart(float start, float end, float value)
    {
        value /= 0.5f;
        end -= start;
        if (value < 1f)
            return end / 2f * value * value * value * value + start;
        value -= 2f;
        return -end / 2f * (value * value * value * value - 2f) + start;
    }

    public float EaseInQuint(float start, float end, float value) { end -= start; return end * value * value * value * value * value + start; }
    public float EaseOutQuint(float start, float end, float value) { value--; end -= start; return end * (value * value * value * value * value + 1f) + start; }
    public float EaseInOutQuint(float start, float end, float value)
    {
        value /= 0.5f;
        end -= start;
        if (value < 1f)
            return end / 2f * value * value * value * value * value + start;
        value -= 2f;
        return end / 2f * (value * value * value * value * value + 2f) + start;
    }

    public float EaseInSine(float start, float end, float value) { end -= start; return -end * Mathf.Cos(value / 1f * kHalfPi) + end + start; }
    public float EaseOutSine(float start, float end, float value) { end -= start; return end * Mathf.Sin(value / 1f * kHalfPi) + start; }
    public float EaseInOutSine(float start, float end, float value) { end -= start; return -end / 2f * (Mathf.Cos(kPi * value / 1f) - 1f) + start; }

    public float EaseInExpo(float start, float end, float value) { end -= start; return end * Mathf.Pow(2f, 10f * (value / 1f - 1f)) + start; }
    public float EaseOutExpo(float start, float end, float value) { end -= start; return end * (-Mathf.Pow(2f, -10f * value / 1f) + 1f) + start; }
    public float EaseInOutExpo(float start, float end, float value)
    {
        value /= 0.5f;
        end -= start;
        if (value < 1f)
            return end / 2f * Mathf.Pow(2f, 10f * (value - 1f)) + start;
        value--;
        return end / 2f * (-Mathf.Pow(2f, -10f * value) + 2f) + start;
    }

    public float EaseInCirc(float start, float end, float value) { end -= start; return -end * (Mathf.Sqrt(1f - value * value) - 1f) + start; }
    public float EaseOutCirc(float start, float end, float value) { value--; end -= start; return end * Mathf.Sqrt(1f - value * value) + start; }
    public float EaseInOutCirc(float start, float end, float value)
    {
        value /= 0.5f;
        end -= start;
        if (value < 1f)
            return -end / 2f * (Mathf.Sqrt(1f - value * value) - 1f) + start;
        value -= 2f;
        return end / 2f * (Mathf.Sqrt(1f - value * value) + 1f) + start;
    }

    public float EaseSpring(float start, float end, float value)
    {
        value = Mathf.Clamp01(value);
        value = (Mathf.Sin(value * kPi * (0.2f + 2.5f * value * value * value)) * Mathf.Pow(1f - value, 2.2f) + value) * (1f + (1.2f * (1f - value)));
        return start + (end - start) * value;
    }

    public float EaseInBounce(float start, float end, float value)
    {
        end -= start;
        float d = 1f;
        return end - EaseOutBounce(0f, end, d - value) + start;
    }

    public float EaseOutBounce(float start, float end, float value)
    {
        value /= 1f;
        end -= start;
        if (value < (1f / 2.75f))
            return end * (7.5625f * value * value) + start;
        if (value < (2f / 2.75f))
        {
            value -= (1.5f / 2.75f);
            return end * (7.5625f * value * value + 0.75f) + start;
        }
        // This threshold is compared in double precision.
        if (value < (2.5 / 2.75))
        {
            value -= (2.25f / 2.75f);
            return end * (7.5625f * value * value + 0.9375f) + start;
        }
        value -= (2.625f / 2.75f);
        return end * (7.5625f * value * value + 0.984375f) + start;
    }

    public float EaseInOutBounce(float start, float end, float value)
    {
        end -= start;
        float d = 1f;
        if (value < d / 2f)
            return EaseInBounce(0f, end, value * 2f) * 0.5f + start;
        return EaseOutBounce(0f, end, value * 2f - d) * 0.5f + end * 0.5f + start;
    }

    public float EaseInBack(float start, float end, float value)
    {
        end -= start;
        value /= 1f;
        float s = 1.70158f;
        return end * value * value * ((s + 1f) * value - s) + start;
    }

    public float EaseOutBack(float start, float end, float value)
    {
        float s = 1.70158f;
        end -= start;
        value = value / 1f - 1f;
        return end * (value * value * ((s + 1f) * value + s) + 1f) + start;
    }

    public float EaseInOutBack(float start, float end, float value)
    {
        float s = 1.70158f;
        end -= start;
        value /= 0.5f;
        if (value < 1f)
        {
            s *= 1.525f;
            return end / 2f * (value * value * ((s + 1f) * value - s)) + start;
        }
        value -= 2f;
        s *= 1.525f;
        return end / 2f * (value * value * ((s + 1f) * value + s) + 2f) + start;
    }

    public float EaseInElastic(float start, float end, float value)
    {
        end -= start;
        float d = 1f;
        float p = d * 0.3f;
        float a = end;
        float s = p / 4f;
        if (value == 0f)
            return start;
        if ((value /= d) == 1f)
            return start + end;
        value -= 1f;
        return -(a * Mathf.Pow(2f, 10f * value) * Mathf.Sin((value * d - s) * kTwoPi / p)) + start;
    }

    public float EaseOutElastic(float start, float end, float value)
    {
        end -= start;
        float d = 1f;
        float p = d * 0.3f;
        float a = end;
        float s = p / 4f;
        if (value == 0f)
            return start;
        if ((value /= d) == 1f)
            return start + end;
        return a * Mathf.Pow(2f, -10f * value) * Mathf.Sin((value * d - s) * kTwoPi / p) + end + start;
    }

    public float EaseInOutElastic(float start, float end, float value)
    {
        end -= start;
        float d = 1f;
        float p = d * 0.3f;
        float a = end;
        float s = p / 4f;
        if (value == 0f)
            return start;
        float u = value / (d / 2f);
        if (u == 2f)
            return start + end;
        float w = u - 1f;
        if (u < 1f)
            return -0.5f * (a * Mathf.Pow(2f, 10f * w) * Mathf.Sin((w * d - s) * kTwoPi / p)) + start;
        return a * Mathf.Pow(2f, -10f * w) * Mathf.Sin((w * d - s) * kTwoPi / p) * 0.5f + end + start;
    }

    // The shorter way between two angles in degrees.
    public static float EaseAngle(float start, float end, float value)
    {
        float min = 0f;
        float max = 360f;
        float half = Mathf.Abs((max - min) / 2f);
        float difference = end - start;
        if (difference < -half)
            return start + ((max - start) + end) * value;
        if (difference > half)
            return start - ((max - end) + start) * value;
        return start + difference * value;
    }

    // A decaying impulse: 0 at both ends.
    public static float Punch(float amplitude, float value)
    {
        if (value == 0f || value == 1f)
            return 0f;
        float period = 1f * 0.3f;
        float s = period / kTwoPi * Mathf.Asin(0f);
        return amplitude * Mathf.Pow(2f, -10f * value) * Mathf.Sin((value * 1f - s) * kTwoPi / period);
    }
}
