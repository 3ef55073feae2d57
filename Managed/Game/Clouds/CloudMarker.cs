// A named point of a cloud. Its scaled position follows the cloud's scale; the writers take a
// particle's light normal from the scaled position of the particle's marker towards the particle.
using System;
using VeltaEngine;

[Serializable]
public class CloudMarker
{
    public string name = CloudLiterals.kDefaultMarkerText;
    public Vector3 localPosition = Vector3.zero;
    public Vector3 scaledPosition;
    public Color color = new Color(0f, 1f, 0f, 1f);

    public CloudMarker() {}

    public void Apply(CloudComponentBase cloud)
    {
        scaledPosition = cloud.cloudScale * localPosition;
        cloud.Refresh();
    }
}
