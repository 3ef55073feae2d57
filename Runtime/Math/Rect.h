#pragma once

// Rectangle from its minimum corner: x, y, width, height.
struct Rectf
{
    float x, y, width, height;

    Rectf() = default;
    constexpr Rectf(float inX, float inY, float inWidth, float inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    float GetXMax() const { return x + width; }
    float GetYMax() const { return y + height; }
    bool operator==(const Rectf& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const Rectf& o) const { return !(*this == o); }

    // Clips this rectangle to other, in place; an empty overlap keeps a zero width or height.
    void Intersect(const Rectf& other)
    {
        float xMax = x + width, yMax = y + height;
        float otherXMax = other.x + other.width, otherYMax = other.y + other.height;
        if (x < other.x)
            x = other.x;
        if (y < other.y)
            y = other.y;
        if (xMax > otherXMax)
            xMax = otherXMax;
        if (yMax > otherYMax)
            yMax = otherYMax;
        width = xMax - x;
        height = yMax - y;
        if (width < 0.0f)
            width = 0.0f;
        if (height < 0.0f)
            height = 0.0f;
    }
};
