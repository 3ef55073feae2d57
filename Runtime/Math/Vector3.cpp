// The out-of-line Vector3 operations: perpendiculars and stable normalisation.
#include "Runtime/Math/Vector3.h"

Vector3f AnyPerpendicularUnitVector(const Vector3f& n)
{
    // For a unit n, z² above one half keeps y² + z² away from zero; otherwise x² + y² is at least
    // about one half. So neither root nears zero, and (0, 0, 1) gives (0, -1, 0).
    if (Abs(n.z) > 0.70710677f)
    {
        float k = 1.0f / Sqrt(n.z * n.z + n.y * n.y);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / Sqrt(n.y * n.y + n.x * n.x);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

Vector3f NormalizeByLargestComponent(const Vector3f& v, float& invScaledLength, float& largest)
{
    float a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = Abs(v[i]) < 0.00001f ? 0.0f : Abs(v[i]);

    int l;
    if (a[0] < a[1])
        l = a[1] < a[2] ? 2 : 1;
    else
        l = a[0] < a[2] ? 2 : 0;

    if (a[l] == 0.0f)
    {
        invScaledLength = 0.0f;
        largest = 1.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int i1 = (l + 1) % 3;
    int i2 = (l + 2) % 3;
    // Dividing by the magnitude keeps each sign. For (3, 0, -4), l = 2, p = 0.75, q = 0 and s =
    // 0.8, giving (0.6, 0, -0.8).
    float p = (a[i1] == 0.0f ? 0.0f : v[i1]) / a[l];
    float q = (a[i2] == 0.0f ? 0.0f : v[i2]) / a[l];
    float s = 1.0f / Sqrt(p * p + q * q + 1.0f);
    invScaledLength = s;
    largest = a[l];

    Vector3f r;
    r[l] = v[l] < 0.0f ? -s : s;
    r[i1] = p * s;
    r[i2] = q * s;
    return r;
}

Vector3f NormalizeStable(const Vector3f& v, float& invLength)
{
    float invScaledLength, largest;
    Vector3f r = NormalizeByLargestComponent(v, invScaledLength, largest);
    // Puts back the scale divided out: 0.8 / 4 = 0.2 for (3, 0, -4).
    invLength = invScaledLength / largest;
    return r;
}

void OrthoNormalizePair(Vector3f* u, Vector3f* v)
{
    float ulen = Magnitude(*u);
    if (ulen > 0.00001f)
        *u = *u / ulen;
    else
        *u = Vector3f(1.0f, 0.0f, 0.0f);

    *v = *v - *u * Dot(*u, *v);
    // v parallel to u leaves nearly nothing after the projection, so a perpendicular is made up
    // instead.
    float vlen = Magnitude(*v);
    if (vlen < 0.00001f)
        *v = AnyPerpendicularUnitVector(*u);
    else
        *v = *v / vlen;
}
