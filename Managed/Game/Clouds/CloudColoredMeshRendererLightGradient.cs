// The coloured mesh writer that colours each particle at its centre from the light gradient, by how
// the particle faces the light seen from the particle's marker.
using VeltaEngine;

public class CloudColoredMeshRendererLightGradient<TCloud, TAsset, TShape> : CloudColoredMeshRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudColoredMeshRendererLightGradient() {}

    public override bool unusedFlag { get { return true; } }
    public override bool isMeshWriter { get { return true; } }
    public override bool usesHeightGradient { get { return false; } }
    public override bool usesLightGradient { get { return true; } }
    public override bool alwaysTrue { get { return true; } }

    public override void ComputeColors(CloudWorkRange range)
    {
        try
        {
            CloudDescriptorRecord d = descriptor;
            for (int i = range.start; i < range.end; i++)
            {
                ColoredCloudParticle p = particles[i];
                particles[i].color =
                    CloudMeshJobs.Finish(d, CloudMeshJobs.LightFactorColor(d, localLightDirection, p.position, p.markerIndex), p.isCore);
            }
        }
        finally
        {
            range.doneEvent.Set();
        }
    }
}
