// An arc of a shape group: a count over an angle range. The flag and the five factors belong to
// the editing tools.
using System;

[Serializable]
public class CloudShapeArc
{
    public int count = 1;
    public float minAngle = -180f;
    public float maxAngle = 180f;
    public bool flag = true;
    public float factorA = 1f;
    public float factorB = 1f;
    public float factorC = 1f;
    public float factorD = 1f;
    public float factorE = 1f;

    public CloudShapeArc() {}
}
