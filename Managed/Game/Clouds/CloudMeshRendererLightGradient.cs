// The mesh writer that colours each corner from the light gradient, by how the corner faces the
// light seen from the particle's marker.
using VeltaEngine;

public class CloudMeshRendererLightGradient<TCloud, TAsset, TShape> : CloudMeshRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudMeshRendererLightGradient() {}

    public override bool unusedFlag { get { return false; } }
    public override bool isMeshWriter { get { return true; } }
    public override bool usesHeightGradient { get { return false; } }
    public override bool usesLightGradient { get { return true; } }
    public override bool alwaysTrue { get { return true; } }

    public override void BuildQuads(CloudWorkRange range)
    {
        try
        {
            CloudDescriptorRecord d = descriptor;
            for (int i = range.start; i < range.end; i++)
            {
                CloudParticle p = particles[i];
                WriteQuadShape(i, ref p);
                for (int v = 4 * i; v < 4 * i + 4; v++)
                    colors[v] =
                        CloudMeshJobs.Finish(d, CloudMeshJobs.LightFactorColor(d, localLightDirection, vertices[v], p.markerIndex), p.isCore);
            }
        }
        finally
        {
            range.doneEvent.Set();
        }
    }
}
