// A named group of arcs of a cloud's shape description.
using System;
using VeltaEngine;

[Serializable]
public class CloudShapeGroup
{
    public string name = CloudLiterals.kDefaultShapeGroupText;
    public CloudShapeArc[] arcs = new CloudShapeArc[0];
    public Color color = Color.yellow;

    public CloudShapeGroup() {}
}
