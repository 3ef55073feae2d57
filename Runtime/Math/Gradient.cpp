// Evaluation of a colour gradient at a time.
#include "Runtime/Math/Gradient.h"

// Holds a gradient's default keys and its evaluation. Evaluate looks up colour and alpha in
// separate passes, since each has its own times and count, then joins them into one 8-bit colour.
// Each pass stops at the first key later than t and blends it with the key before, so times must
// ascend.
GradientNEW::GradientNEW()
{
    for (int i = 0; i < kMaxNumKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    m_ColorTimes[1] = m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

ColorRGBA32 GradientNEW::Evaluate(float t) const
{
    // The key comparisons use the quantised time, the fractions the float time.
    const uint16_t k = NormalizedToWord(t);
    // Counts come from data; never read past the eight slots.
    const int numColorKeys = m_NumColorKeys < kMaxNumKeys ? m_NumColorKeys : kMaxNumKeys;
    const int numAlphaKeys = m_NumAlphaKeys < kMaxNumKeys ? m_NumAlphaKeys : kMaxNumKeys;

    // Stays white when there are no colour keys.
    ColorRGBAf color(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < numColorKeys; ++i)
    {
        if (k < m_ColorTimes[i])
        {
            // Before the first key both ends are that key, so its colour is held.
            int p = i > 0 ? i - 1 : 0;
            ColorRGBAf c0 = m_Keys[p].ToColorRGBAf();
            ColorRGBAf c1 = m_Keys[i].ToColorRGBAf();
            // With keys at 0 and 65535 going from black to white, t = 0.25 gives f = 0.25 and a
            // final byte of 64.
            float f = KeyFraction(m_ColorTimes[p] / 65535.0f, m_ColorTimes[i] / 65535.0f, t);
            color = c0 * (1.0f - f) + c1 * f;
            break;
        }
        // Remembers the last key passed, which holds its colour to the end. Where two keys share a
        // time, the later one wins from that time on.
        color = m_Keys[i].ToColorRGBAf();
    }

    float alpha = 1.0f;
    for (int i = 0; i < numAlphaKeys; ++i)
    {
        if (k < m_AlphaTimes[i])
        {
            int p = i > 0 ? i - 1 : 0;
            float f = KeyFraction(m_AlphaTimes[p] / 65535.0f, m_AlphaTimes[i] / 65535.0f, t);
            alpha = (1.0f - f) * (m_Keys[p].a / 255.0f) + f * (m_Keys[i].a / 255.0f);
            break;
        }
        alpha = m_Keys[i].a / 255.0f;
    }

    color.a = alpha;
    return ColorRGBA32(color);
}
