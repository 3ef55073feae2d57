// A local scale for one screen-aspect code.
using System;
using VeltaEngine;

[Serializable]
public class SceneScriptRecordC
{
    public int aspectCode;
    public Vector3 recordScale;

    public SceneScriptRecordC() {}

    public SceneScriptRecordC(int aspectCode, Vector3 scale)
    {
        this.aspectCode = aspectCode;
        recordScale = scale;
    }
}
