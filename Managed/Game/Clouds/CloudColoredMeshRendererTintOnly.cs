// The coloured mesh writer that colours every particle with the cloud's tint.
using VeltaEngine;

public class CloudColoredMeshRendererTintOnly<TCloud, TAsset, TShape> : CloudColoredMeshRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudColoredMeshRendererTintOnly() {}

    public override bool unusedFlag { get { return true; } }
    public override bool isMeshWriter { get { return true; } }
    public override bool usesHeightGradient { get { return false; } }
    public override bool usesLightGradient { get { return false; } }
    public override bool alwaysTrue { get { return true; } }

    public override void ComputeColors(CloudWorkRange range)
    {
        try
        {
            CloudDescriptorRecord d = descriptor;
            for (int i = range.start; i < range.end; i++)
            {
                ColoredCloudParticle p = particles[i];
                particles[i].color = CloudMeshJobs.TintOnly(d, p.isCore);
            }
        }
        finally
        {
            range.doneEvent.Set();
        }
    }
}
