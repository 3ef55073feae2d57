// A volume of a cloud's shape description: how many particles the editing tools place in it, and
// where. The tools give settingA and settingB their meaning.
using System;
using VeltaEngine;

[Serializable]
public class CloudShapeVolume
{
    public int particleCount = 100;
    public Vector3 position = Vector3.zero;
    // The Euler angles of the identity rotation.
    public Vector3 eulerRotation = Vector3.zero;
    public Vector3 scale = Vector3.one;
    public int settingA;
    public int settingB;

    public CloudShapeVolume() {}
}
