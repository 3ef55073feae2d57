// Scrolls the two wave textures of a plain water material, without any reflection.
using VeltaEngine;

public class MaterialMatrixAnimator : MonoBehaviour
{
    void Update()
    {
        Renderer surface = renderer;
        if (surface == null || surface.sharedMaterial == null)
            return;
        Material material = surface.sharedMaterial;
        Vector4 speed = material.GetVector(GameLiterals.waterWaveSpeedProperty);
        float s = material.GetFloat(GameLiterals.waterWaveScaleProperty);
        float t = Time.time / 20.0f;
        Vector4 offset = new Vector4(Mathf.Repeat(speed.x * t * s, 1.0f), Mathf.Repeat(speed.y * t * s, 1.0f),
                                     Mathf.Repeat(speed.z * t * s, 1.0f), Mathf.Repeat(speed.w * t * s, 1.0f));
        material.SetVector(GameLiterals.waterWaveOffsetProperty, offset);
        Vector3 k = new Vector3(1.0f / s, 1.0f / s, 1.0f);
        material.SetMatrix(GameLiterals.waterWaveMatrixProperty1, Matrix4x4.TRS(new Vector3(offset.x, offset.y, 0), Quaternion.identity, k));
        material.SetMatrix(GameLiterals.waterWaveMatrixProperty2, Matrix4x4.TRS(new Vector3(offset.z, offset.w, 0), Quaternion.identity, k * 0.45f));
    }
}
