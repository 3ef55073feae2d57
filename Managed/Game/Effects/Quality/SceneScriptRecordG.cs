// A text-mesh text for one device class.
using System;
using VeltaEngine;

[Serializable]
public class SceneScriptRecordG
{
    public string recordText;
    public int deviceClass;

    public SceneScriptRecordG() {}

    public SceneScriptRecordG(int deviceClass, string text)
    {
        this.deviceClass = deviceClass;
        recordText = text;
    }
}
