// A local scale for one device class.
using System;
using VeltaEngine;

[Serializable]
public class SceneScriptRecordB
{
    public int deviceClass;
    public Vector3 recordScale;

    public SceneScriptRecordB() {}

    public SceneScriptRecordB(int deviceClass, Vector3 scale)
    {
        this.deviceClass = deviceClass;
        recordScale = scale;
    }
}
