// The coloured mesh writer that colours each particle at its centre from the height gradient, by
// the particle's height in the cloud's bounds.
using VeltaEngine;

public class CloudColoredMeshRendererHeightGradient<TCloud, TAsset, TShape> : CloudColoredMeshRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudColoredMeshRendererHeightGradient() {}

    public override bool unusedFlag { get { return false; } }
    public override bool isMeshWriter { get { return true; } }
    public override bool usesHeightGradient { get { return true; } }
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
                particles[i].color = CloudMeshJobs.Finish(d, CloudMeshJobs.HeightFactorColor(d, p.position), p.isCore);
            }
        }
        finally
        {
            range.doneEvent.Set();
        }
    }
}
