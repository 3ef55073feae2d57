// The mesh writer that colours every corner with the cloud's tint.
using VeltaEngine;

public class CloudMeshRendererTintOnly<TCloud, TAsset, TShape> : CloudMeshRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudMeshRendererTintOnly() {}

    public override bool unusedFlag { get { return true; } }
    public override bool isMeshWriter { get { return true; } }
    public override bool usesHeightGradient { get { return false; } }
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
                Color c = CloudMeshJobs.TintOnly(d, p.isCore);
                int v = 4 * i;
                colors[v] = c;
                colors[v + 1] = c;
                colors[v + 2] = c;
                colors[v + 3] = c;
            }
        }
        finally
        {
            range.doneEvent.Set();
        }
    }
}
