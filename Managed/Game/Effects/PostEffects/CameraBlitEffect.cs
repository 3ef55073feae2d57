// Light shafts: the sky is masked (from the depth texture, or against a skybox-only image), the
// mask is blurred outwards from the light's screen position in a few widening repeats and laid
// over the image in the light's colour. A light behind the camera adds nothing.
using VeltaEngine;

public class CameraBlitEffect : PostProcessBase
{
    public Transform lightSource;
    public Shader shaftShader;
    public Material shaftMaterial;
    public Shader clearShader;
    public Material clearMaterial;
    public int shaftResolution = 1;
    public int shaftBlend = 0;
    public int radialRepeats = 2;
    public Color shaftColor = Color.white;
    public float radialBlurWidth = 2.5f;
    public float shaftStrength = 1.15f;
    public float skyMaskWeight = 0.75f;
    public float shaftRadius = 0.75f;
    public bool maskFromDepth = true;

    // 1 / 768.
    const float radiusStep = 0.0013020834f;

    public override bool PrepareResources()
    {
        CheckSupport(maskFromDepth);
        shaftMaterial = CreateMaterial(shaftShader, shaftMaterial);
        clearMaterial = CreateMaterial(clearShader, clearMaterial);
        if (!effectSupported)
            ReportNotSupported();
        return effectSupported;
    }

    public int ClampIterations(int n)
    {
        if (n < 1)
            return 1;
        if (n > 4)
            return 4;
        return n;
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
        if (maskFromDepth)
            camera.depthTextureMode = camera.depthTextureMode | 1;
        float divider = 4.0f;
        if (shaftResolution == 1)
            divider = 2.0f;
        else if (shaftResolution == 2)
            divider = 1.0f;
        Vector3 v = lightSource ? camera.WorldToViewportPoint(lightSource.position) : new Vector3(0.5f, 0.5f, 0.0f);
        int w = (int)(source.width / divider), h = (int)(source.height / divider);
        RenderTexture second = RenderTexture.GetTemporary(w, h, 0);
        RenderTexture mask = RenderTexture.GetTemporary(w, h, 0);
        Vector4 lightPosition = new Vector4(v.x, v.y, v.z, shaftRadius);

        shaftMaterial.SetVector(GameLiterals.blurRadiusProperty, new Vector4(1.0f, 1.0f, 0.0f, 0.0f) * radialBlurWidth);
        shaftMaterial.SetVector(GameLiterals.lightPositionProperty, lightPosition);
        shaftMaterial.SetFloat(GameLiterals.skyMaskProperty, 1.0f - skyMaskWeight);
        MaskSky(source, mask);
        DrawBorderStrips(mask, clearMaterial);
        BlurOutwards(mask, second, lightPosition);

        Vector4 colour = v.z >= 0.0f ? (Vector4)shaftColor * shaftStrength : Vector4.zero;
        shaftMaterial.SetVector(GameLiterals.shaftColourProperty, colour);
        shaftMaterial.SetTexture(GameLiterals.colourBufferProperty, mask);
        Graphics.Blit(source, destination, shaftMaterial, shaftBlend == 0 ? 0 : 4);
        RenderTexture.ReleaseTemporary(mask);
        RenderTexture.ReleaseTemporary(second);
    }

    void MaskSky(RenderTexture source, RenderTexture mask)
    {
        if (maskFromDepth)
        {
            Graphics.Blit(source, mask, shaftMaterial, 2);
            return;
        }
        RenderTexture sky = RenderTexture.GetTemporary(source.width, source.height, 0);
        RenderTexture.active = sky;
        GL.ClearWithSkybox(false, camera);
        shaftMaterial.SetTexture(GameLiterals.skyboxProperty, sky);
        Graphics.Blit(source, mask, shaftMaterial, 3);
        RenderTexture.ReleaseTemporary(sky);
    }

    void BlurOutwards(RenderTexture mask, RenderTexture second, Vector4 lightPosition)
    {
        radialRepeats = ClampIterations(radialRepeats);
        float r = radialBlurWidth * radiusStep;
        SetRadius(r, lightPosition);
        shaftMaterial.SetVector(GameLiterals.lightPositionProperty, lightPosition);
        for (int i = 0; i < radialRepeats; ++i)
        {
            Graphics.Blit(mask, second, shaftMaterial, 1);
            r = radialBlurWidth * ((2 * i + 1) * 6) / 768.0f;
            SetRadius(r, lightPosition);
            Graphics.Blit(second, mask, shaftMaterial, 1);
            r = radialBlurWidth * ((2 * i + 2) * 6) / 768.0f;
            SetRadius(r, lightPosition);
        }
    }

    // The radial step, and the matrices by which the device takes the blur's outer taps 2.5 and
    // 5 steps of the way towards the light: (u, v) goes to (u, v) + (light - (u, v)) x k x r.
    void SetRadius(float r, Vector4 lightPosition)
    {
        shaftMaterial.SetVector(GameLiterals.blurRadiusProperty, new Vector4(r, r, 0.0f, 0.0f));
        shaftMaterial.SetMatrix(GameLiterals.shaftTapNearProperty, TowardsLight(2.5f * r, lightPosition));
        shaftMaterial.SetMatrix(GameLiterals.shaftTapFarProperty, TowardsLight(5.0f * r, lightPosition));
    }

    static Matrix4x4 TowardsLight(float share, Vector4 lightPosition)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m.m00 = 1.0f - share;
        m.m11 = 1.0f - share;
        m.m03 = lightPosition.x * share;
        m.m13 = lightPosition.y * share;
        return m;
    }
}
