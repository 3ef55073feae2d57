// A local position for one screen-aspect code.
using System;
using VeltaEngine;

[Serializable]
public class SceneScriptRecordE
{
    public int aspectCode;
    public Vector3 recordPosition;

    public SceneScriptRecordE() {}

    public SceneScriptRecordE(int aspectCode, Vector3 position)
    {
        this.aspectCode = aspectCode;
        recordPosition = position;
    }
}
