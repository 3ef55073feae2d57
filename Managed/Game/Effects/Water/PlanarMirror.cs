// The planar reflection of a tiled water object: one mirror camera, found again by its name,
// renders for every camera that draws a tile, at most once per camera and frame, into one
// texture of half that camera's pixel size, bound to the water material.
using System.Collections.Generic;
using VeltaEngine;

public class PlanarMirror : MonoBehaviour
{
    // Not saved with the scene.
    const int kDontSave = 4;

    public string textureProperty = GameLiterals.waterReflectionTextureProperty;
    public Camera mirrorCamera;
    public Material targetMaterial;
    public Dictionary<Camera, bool> renderedThisFrame;
    public int mirrorMask = 0;
    public bool mirrorSkybox = false;
    public Color mirrorClearColor = new Color(0.5f, 0.5f, 0.5f, 1.0f);
    public float mirrorPlaneOffset = 0.07f;
    public Vector3 savedCameraPosition = Vector3.zero;

    void Start()
    {
        FetchMaterial();
    }

    void FetchMaterial()
    {
        ShaderQualitySwitch quality = GetComponent<ShaderQualitySwitch>();
        if (quality != null)
            targetMaterial = quality.sharedWaterMaterial;
    }

    void OnEnable()
    {
        Shader.EnableKeyword(GameLiterals.waterReflectKeyword);
        Shader.DisableKeyword(GameLiterals.waterPlainKeyword);
    }

    void OnDisable()
    {
        Shader.EnableKeyword(GameLiterals.waterPlainKeyword);
        Shader.DisableKeyword(GameLiterals.waterReflectKeyword);
    }

    void Update()
    {
        ResetFrameFlags();
    }

    void ResetFrameFlags()
    {
        if (renderedThisFrame != null)
            renderedThisFrame.Clear();
    }

    public void TileBeingRendered(Transform tile, Camera current)
    {
        RenderOncePerFrame(current);
        if (mirrorCamera != null && targetMaterial != null)
            targetMaterial.SetTexture(textureProperty, mirrorCamera.targetTexture);
    }

    void RenderOncePerFrame(Camera current)
    {
        if (renderedThisFrame == null)
            renderedThisFrame = new Dictionary<Camera, bool>();
        if (!renderedThisFrame.ContainsKey(current))
            renderedThisFrame[current] = false;
        if (renderedThisFrame[current])
            return;
        if (mirrorCamera == null)
            mirrorCamera = CreateMirrorCamera(current);
        RenderMirror(current, mirrorCamera);
        renderedThisFrame[current] = true;
    }

    Camera CreateMirrorCamera(Camera current)
    {
        string cameraName = gameObject.name + GameLiterals.mirrorNameSeparator + current.name;
        GameObject holder = GameObject.Find(cameraName);
        if (holder == null)
            holder = new GameObject(cameraName, typeof(Camera));
        if (holder.camera == null)
            holder.AddComponent(typeof(Camera));
        Camera mirror = holder.camera;
        mirror.backgroundColor = mirrorClearColor;
        mirror.clearFlags = mirrorSkybox ? 1 : 2;
        ConfigureMirrorCamera(mirror, mirrorMask);
        if (mirror.targetTexture == null)
            mirror.targetTexture = CreateMirrorTexture(current);
        return mirror;
    }

    // The excluded layer never shows; a name that is no layer (-1) takes bit 31 away.
    static int WithoutExcludedLayer(int mask)
    {
        int layer = LayerMask.NameToLayer(GameLiterals.mirrorExcludedLayerName);
        return mask & ~(1 << (layer & 31));
    }

    void ConfigureMirrorCamera(Camera mirror, int mask)
    {
        mirror.cullingMask = WithoutExcludedLayer(mask);
        mirror.backgroundColor = new Color(0, 0, 0, 1);
        mirror.enabled = false;
    }

    RenderTexture CreateMirrorTexture(Camera current)
    {
        RenderTexture texture = new RenderTexture(Mathf.FloorToInt(current.pixelWidth * 0.5f), Mathf.FloorToInt(current.pixelHeight * 0.5f), 24);
        texture.hideFlags = kDontSave;
        return texture;
    }

    void RenderMirror(Camera current, Camera mirror)
    {
        if (mirror == null)
            return;
        if (targetMaterial != null && !targetMaterial.HasProperty(textureProperty))
            return;
        mirror.cullingMask = WithoutExcludedLayer(mirrorMask);
        ResetMirrorCamera(mirror);
        mirror.backgroundColor = mirrorClearColor;
        mirror.clearFlags = mirrorSkybox ? 1 : 2;
        if (mirrorSkybox)
        {
            Skybox sky = current.GetComponent<Skybox>();
            if (sky != null)
            {
                Skybox mirrorSky = mirror.GetComponent<Skybox>();
                if (mirrorSky == null)
                    mirrorSky = (Skybox)mirror.gameObject.AddComponent(typeof(Skybox));
                mirrorSky.material = sky.material;
            }
        }
        GL.SetRevertBackfacing(true);
        try
        {
            Vector3 euler = current.transform.eulerAngles;
            mirror.transform.eulerAngles = new Vector3(-euler.x, euler.y, euler.z);
            mirror.transform.position = current.transform.position;
            Vector3 position = transform.position;
            Vector3 normal = transform.up;
            float d = -Vector3.Dot(normal, position) - mirrorPlaneOffset;
            Matrix4x4 reflection = Matrix4x4.zero;
            ReflectionMatrix(ref reflection, new Vector4(normal.x, normal.y, normal.z, d));
            savedCameraPosition = current.transform.position;
            Vector3 mirrored = reflection.MultiplyPoint(savedCameraPosition);
            mirror.worldToCameraMatrix = current.worldToCameraMatrix * reflection;
            Vector4 clip = ClipPlaneInCameraSpace(mirror, position, normal, 1.0f);
            Matrix4x4 projection = current.projectionMatrix;
            ObliqueProjection(ref projection, clip);
            mirror.projectionMatrix = projection;
            mirror.transform.position = mirrored;
            euler = current.transform.eulerAngles;
            mirror.transform.eulerAngles = new Vector3(-euler.x, euler.y, euler.z);
            mirror.Render();
        }
        finally
        {
            GL.SetRevertBackfacing(false);
        }
    }

    static void ResetMirrorCamera(Camera mirror)
    {
        mirror.depthTextureMode = 0;
        mirror.backgroundColor = new Color(0, 0, 0, 1);
        mirror.clearFlags = 2;
        mirror.renderingPath = 1;
    }

    static void ReflectionMatrix(ref Matrix4x4 m, Vector4 plane)
    {
        WaterMath.BuildReflectionMatrix(ref m, plane);
    }

    static void ObliqueProjection(ref Matrix4x4 projection, Vector4 clipPlane)
    {
        WaterMath.MakeProjectionOblique(ref projection, clipPlane);
    }

    Vector4 ClipPlaneInCameraSpace(Camera camera, Vector3 point, Vector3 normal, float side)
    {
        return WaterMath.ClipPlaneInCameraSpace(camera.worldToCameraMatrix, point, normal, side, mirrorPlaneOffset);
    }

    static float SignOf(float a)
    {
        return WaterMath.SignOf(a);
    }
}
