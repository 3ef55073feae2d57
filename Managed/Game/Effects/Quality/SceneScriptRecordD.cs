// A local position for one device class.
using System;
using VeltaEngine;

[Serializable]
public class SceneScriptRecordD
{
    public int deviceClass;
    public Vector3 recordPosition;

    public SceneScriptRecordD() {}

    public SceneScriptRecordD(int deviceClass, Vector3 position)
    {
        this.deviceClass = deviceClass;
        recordPosition = position;
    }
}
