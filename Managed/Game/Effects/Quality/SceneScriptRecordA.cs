// A material for one device class.
using System;
using VeltaEngine;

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
