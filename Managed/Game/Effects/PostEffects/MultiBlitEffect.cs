// A blur by distance from a focus band: the blur amount is drawn into a circle texture (the near
// side blurred at reduced size when asked), the image is blurred at reduced size, and the final
// pass mixes the sharp and the blurred image by that amount.
using VeltaEngine;

public class MultiBlitEffect : PostProcessBase
{
    public Shader tiltShader;
    public Material tiltMaterial;
    public int downsampleDivider = 2;
    public int blurRepeats = 2;
    public bool nearBlurEnabled = true;
    public int nearBlurRepeats = 2;
    public float tiltBlurWidth = 1.5f;
    public float focusDistance = 30.0f;
    public float focusFalloff = 1.65f;
    public bool showFocus = false;
    public float nearDepth01 = 0.0f;
    public float focusDepth01 = 0.2f;
    public float farDepth01 = 1.0f;
    public float curveAmount = 1.0f;

    const float smallestPositive = 1.1754944e-38f;
    const float baseStep = 1.0f / 512.0f;

    public override bool PrepareResources()
    {
        CheckSupport(true);
        tiltMaterial = CreateMaterial(tiltShader, tiltMaterial);
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        RenderEffect(source, destination);
    }

    public void RenderEffect(RenderTexture source, RenderTexture destination)
    {
        if (!PrepareResources() || !enabled)
        {
            CopyThrough(source, destination);
            return;
        }
        downsampleDivider = Mathf.Clamp(downsampleDivider, 1, 4);
        blurRepeats = blurRepeats < 1 ? 0 : blurRepeats > 4 ? 4 : blurRepeats;

        Vector3 point = camera.transform.position + camera.transform.forward * focusDistance;
        float f = camera.WorldToViewportPoint(point).z / camera.farClipPlane;
        focusDepth01 = f;
        nearDepth01 = Mathf.Min(f - smallestPositive, 0.0f);
        farDepth01 = Mathf.Max(f + smallestPositive, 1.0f);
        curveAmount = focusFalloff * focusDepth01;

        int w = source.width, h = source.height;
        float aspect = (1.0f * w) / (1.0f * h);
        RenderTexture circle = RenderTexture.GetTemporary(w, h);
        RenderTexture circle2 = RenderTexture.GetTemporary(w, h);
        RenderTexture low1 = RenderTexture.GetTemporary(w / downsampleDivider, h / downsampleDivider);
        RenderTexture low2 = RenderTexture.GetTemporary(w / downsampleDivider, h / downsampleDivider);

        tiltMaterial.SetVector(GameLiterals.bandParametersProperty, new Vector4(nearDepth01, focusDepth01, farDepth01, curveAmount));
        tiltMaterial.SetTexture(GameLiterals.circleTextureProperty, circle);
        if (nearBlurEnabled)
        {
            Graphics.Blit(source, circle, tiltMaterial, 0);
            Graphics.Blit(circle, low1);
            for (int i = 0; i < nearBlurRepeats; ++i)
            {
                tiltMaterial.SetVector(GameLiterals.offsetsProperty, new Vector4(0.0f, tiltBlurWidth * 0.75f * baseStep, 0.0f, 0.0f));
                Graphics.Blit(low1, low2, tiltMaterial, 3);
                tiltMaterial.SetVector(GameLiterals.offsetsProperty, new Vector4((tiltBlurWidth * 0.75f / aspect) * baseStep, 0.0f, 0.0f, 0.0f));
                Graphics.Blit(low2, low1, tiltMaterial, 3);
            }
            Graphics.Blit(low1, circle2, tiltMaterial, 7);
            tiltMaterial.SetTexture(GameLiterals.circleTextureProperty, circle2);
        }
        else
        {
            RenderTexture.active = circle;
            GL.Clear(false, true, Color.black);
        }
        Graphics.Blit(source, circle, tiltMaterial, 5);
        tiltMaterial.SetTexture(GameLiterals.circleTextureProperty, circle);

        Graphics.Blit(source, low2);
        for (int i = 0; i < blurRepeats; ++i)
        {
            tiltMaterial.SetVector(GameLiterals.offsetsProperty, new Vector4(0.0f, tiltBlurWidth * 1.0f * baseStep, 0.0f, 0.0f));
            Graphics.Blit(low2, low1, tiltMaterial, 6);
            tiltMaterial.SetVector(GameLiterals.offsetsProperty, new Vector4((tiltBlurWidth * 1.0f / aspect) * baseStep, 0.0f, 0.0f, 0.0f));
            Graphics.Blit(low1, low2, tiltMaterial, 6);
        }
        tiltMaterial.SetTexture(GameLiterals.blurredProperty, low2);
        Graphics.Blit(source, destination, tiltMaterial, showFocus ? 4 : 1);
        RenderTexture.ReleaseTemporary(circle);
        RenderTexture.ReleaseTemporary(circle2);
        RenderTexture.ReleaseTemporary(low1);
        RenderTexture.ReleaseTemporary(low2);
    }
}
