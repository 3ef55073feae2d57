// The fixed texts of cloud rendering: the edit-mode refusal, the default material's resource
// path and the names of the objects the cloud makes for itself.
public static class CloudLiterals
{
    // Message of the invalid-operation error that editing members raise while the game plays.
    public const string kEditModeOnlyText = "This cloud operation is only available in edit mode.";

    // The material a cloud takes when it is first edited without a cell grid (a 4 x 4 grid).
    public const string kDefaultCloudMaterialResource = "Clouds/DefaultCloudMaterial";

    // Names of the assets a cloud creates for itself.
    public const string kDefaultShapeAssetObject = "Cloud Shape";
    public const string kDefaultParticleAssetObject = "Cloud Particles";

    // Name of the mesh a mesh writer makes for its cloud.
    public const string kCloudMeshObject = "Cloud Mesh";

    // The legacy emitter class the legacy writer adds by name.
    public const string kEmitterClassText = "EllipsoidParticleEmitter";

    // Names of new shape groups and markers.
    public const string kDefaultShapeGroupText = "Group";
    public const string kDefaultMarkerText = "Centre";
}
