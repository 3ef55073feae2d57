using System;
using VeltaEngine;

// A material for one device class.
[Serializable]
public class SceneScriptRecordA
{
    public Material recordMaterial;
    public int deviceClass;

    public SceneScriptRecordA() {}

    public SceneScriptRecordA(int deviceClass, Material material)
    {
        this.deviceClass = deviceClass;
        recordMaterial = material;
    }
}
