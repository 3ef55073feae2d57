// A text-mesh font and its material for one device class.
using System;
using VeltaEngine;

[Serializable]
public class SceneScriptRecordF
{
    public Font recordFont;
    public Material recordMaterial;
    public int deviceClass;

    public SceneScriptRecordF() {}

    public SceneScriptRecordF(int deviceClass, Font font, Material material)
    {
        this.deviceClass = deviceClass;
        recordFont = font;
        recordMaterial = material;
    }
}
