// Fog by distance and height. The four frustum corner rays go to the shader as the rows of a
// matrix; the quad's vertex depth names the row of its screen corner, so the fog shader can
// rebuild each pixel's world position from the depth texture.
using VeltaEngine;

public class FrustumCornersEffect : PostProcessBase
{
    public Shader fogShader;
    public Material fogMaterial;
    public int fogPass = 0;
    public float cameraNear = 0.5f;
    public float cameraFar = 50.0f;
    public float cameraFov = 60.0f;
    public float cameraAspect = 1.333333f;
    public float fogStart = 200.0f;
    public float densityPercent = 1.0f;
    public float heightFalloff = 100.0f;
    public float baseHeight = 0.0f;
    public Color fogColor = Color.grey;

    public override bool PrepareResources()
    {
        CheckSupport(true);
        fogMaterial = CreateMaterial(fogShader, fogMaterial);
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
        Camera view = camera;
        cameraNear = view.nearClipPlane;
        cameraFar = view.farClipPlane;
        cameraFov = view.fieldOfView;
        cameraAspect = view.aspect;

        float half = cameraFov * 0.5f;
        float t = Mathf.Tan(half * 0.017453292f);
        Transform place = view.transform;
        Vector3 toRight = place.right * cameraNear * t * cameraAspect;
        Vector3 toTop = place.up * cameraNear * t;
        Vector3 ahead = place.forward * cameraNear;

        Vector3 topLeft = ahead - toRight + toTop;
        float scale = topLeft.magnitude * cameraFar / cameraNear;
        Vector3 topRight = ahead + toRight + toTop;
        Vector3 bottomRight = ahead + toRight - toTop;
        Vector3 bottomLeft = ahead - toRight - toTop;
        topLeft = topLeft.normalized * scale;
        topRight = topRight.normalized * scale;
        bottomRight = bottomRight.normalized * scale;
        bottomLeft = bottomLeft.normalized * scale;

        Matrix4x4 corners = Matrix4x4.identity;
        corners.SetRow(0, topLeft);
        corners.SetRow(1, topRight);
        corners.SetRow(2, bottomRight);
        corners.SetRow(3, bottomLeft);
        fogMaterial.SetMatrix(GameLiterals.frustumCornersProperty, corners);
        fogMaterial.SetVector(GameLiterals.cameraPositionProperty, (Vector4)place.position);
        fogMaterial.SetVector(GameLiterals.startDistanceProperty, new Vector4(1.0f / fogStart, scale - fogStart, 0.0f, 0.0f));
        fogMaterial.SetVector(GameLiterals.heightProperty, new Vector4(baseHeight, 1.0f / heightFalloff, 0.0f, 0.0f));
        fogMaterial.SetFloat(GameLiterals.densityProperty, densityPercent * 0.01f);
        fogMaterial.SetColor(GameLiterals.fogColourProperty, fogColor);
        DrawFrustumQuad(source, destination, fogMaterial, fogPass);
    }

    public static void DrawFrustumQuad(RenderTexture source, RenderTexture destination, Material material, int pass)
    {
        RenderTexture.active = destination;
        material.SetTexture(GameLiterals.mainTextureProperty, source);
        GL.PushMatrix();
        GL.LoadOrtho();
        material.SetPass(pass);
        GL.Begin(QuadsPrimitive);
        CornerVertex(0.0f, 0.0f, 3.0f);
        CornerVertex(1.0f, 0.0f, 2.0f);
        CornerVertex(1.0f, 1.0f, 1.0f);
        CornerVertex(0.0f, 1.0f, 0.0f);
        GL.End();
        GL.PopMatrix();
    }

    static void CornerVertex(float x, float y, float row)
    {
        GL.MultiTexCoord2(0, x, y);
        GL.Vertex3(x, y, row);
    }
}
