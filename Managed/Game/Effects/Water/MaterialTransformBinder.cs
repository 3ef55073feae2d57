// Gives the tiled water's material a transform's forward direction every frame.
using VeltaEngine;

public class MaterialTransformBinder : MonoBehaviour
{
    public Transform directionSource;
    public ShaderQualitySwitch binderQualitySwitch;

    void Start()
    {
        binderQualitySwitch = GetComponent<ShaderQualitySwitch>();
    }

    void Update()
    {
        PushDirection();
    }

    void PushDirection()
    {
        // Without a quality switch on this object there is no material to write to.
        if (binderQualitySwitch == null)
            binderQualitySwitch = GetComponent<ShaderQualitySwitch>();
        if (directionSource == null || binderQualitySwitch == null || binderQualitySwitch.sharedWaterMaterial == null)
            return;
        Vector3 forward = directionSource.forward;
        binderQualitySwitch.sharedWaterMaterial.SetVector(GameLiterals.waterLightDirectionProperty, new Vector4(forward.x, forward.y, forward.z, 0));
    }
}
