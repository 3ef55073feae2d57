// The coloured mesh writer that colours each particle at its centre with the weighted sum of the
// height and light gradients.
using VeltaEngine;

public class CloudColoredMeshRendererBlendedGradients<TCloud, TAsset, TShape> : CloudColoredMeshRenderer<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    public CloudColoredMeshRendererBlendedGradients() {}

    public override bool unusedFlag { get { return false; } }
    public override bool isMeshWriter { get { return true; } }
    public override bool usesHeightGradient { get { return true; } }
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
                    CloudMeshJobs.Finish(d, CloudMeshJobs.BlendedColor(d, localLightDirection, p.position, p.markerIndex), p.isCore);
            }
        }
        finally
        {
            range.doneEvent.Set();
        }
    }
}
