// The mesh writer that colours each corner from the height gradient, by the corner's height in the
// cloud's bounds.
using VeltaEngine;

public class CloudMeshRendererHeightGradient<TCloud, TAsset, TShape> : CloudMeshRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudMeshRendererHeightGradient() {}

    public override bool unusedFlag { get { return false; } }
    public override bool isMeshWriter { get { return true; } }
    public override bool usesHeightGradient { get { return true; } }
    public override bool usesLightGradient { get { return false; } }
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
                    colors[v] = CloudMeshJobs.Finish(d, CloudMeshJobs.HeightFactorColor(d, vertices[v]), p.isCore);
            }
        }
        finally
        {
            range.doneEvent.Set();
        }
    }
}
