// A water surface that, for every camera about to draw it, renders a reflection (and a
// refraction where material and device allow) through hidden cameras with an oblique near plane,
// hands the images to its material and picks the water shader's variant through a global
// keyword. Every frame it scrolls the two wave textures. A material that reads the images at the
// screen place of its pixels (its shader says so by a tag) gets that camera's screen matrix from
// here, and then the hidden cameras draw only the part of their images the surface covers.
using System;
using System.Collections.Generic;
using VeltaEngine;
using Object = VeltaEngine.Object;

public class ReflectiveWater : MonoBehaviour
{
    // True while one surface renders its hidden cameras: their renders reach this and the other
    // surfaces' callbacks, which must not start renders of their own.
    public static bool renderingNow = false;

    // Not saved with the scene.
    const int kDontSave = 4;
    // Hidden, not saved and not editable.
    const int kHiddenDontSave = 13;
    // Layer 4 never shows in the hidden cameras' images.
    const int kExcludedLayerBit = 0x10;
    // The tag and value by which a water shader says that its stages read the images through
    // the matrix property below, from the positions in the camera's space (EyeLinear texture
    // coordinates) to the rendering camera's screen, 0..1.
    public const string imageMappingTagName = "SurfaceImages";
    public const string imageMappingScreenValue = "ScreenPlace";
    public const string imageMatrixProperty = "_SurfaceImageMatrix";

    public Dictionary<Camera, Camera> reflectionCameraMap = new Dictionary<Camera, Camera>();
    public Dictionary<Camera, Camera> refractionCameraMap = new Dictionary<Camera, Camera>();
    public RenderTexture reflectionTarget;
    public RenderTexture refractionTarget;
    public int requestedMode = (int)WaterRenderMode.ReflectRefract;
    public bool suppressPixelLights = true;
    public int targetSize = 256;
    public float planeOffset = 0.07f;
    public int reflectionMask = -1;
    public int refractionMask = -1;
    public int supportedMode = (int)WaterRenderMode.ReflectRefract;
    public int reflectionSizeBuilt = 0;
    public int refractionSizeBuilt = 0;

    void OnWillRenderObject()
    {
        RenderForCamera(Camera.current);
    }

    // The per-camera render for the camera about to draw the surface.
    void RenderForCamera(Camera current)
    {
        Renderer surface = renderer;
        if (!enabled || surface == null || surface.sharedMaterial == null || !surface.enabled || current == null)
            return;
        if (renderingNow)
            return;
        renderingNow = true;
        // Whatever goes wrong inside, the flag must drop, or no surface renders again.
        try
        {
            RenderFor(current, surface);
        }
        finally
        {
            renderingNow = false;
        }
    }

    void RenderFor(Camera current, Renderer surface)
    {
        supportedMode = DetectSupportedMode();
        int mode = EffectiveMode();
        Camera reflectionCamera, refractionCamera;
        PrepareCameras(current, out reflectionCamera, out refractionCamera);

        Vector3 position = transform.position;
        Vector3 normal = transform.up;
        int pixelLights = QualitySettings.pixelLightCount;
        if (suppressPixelLights)
            QualitySettings.pixelLightCount = 0;
        CopyCameraSettings(current, reflectionCamera);
        CopyCameraSettings(current, refractionCamera);
        // Read at the screen place, the images are read only inside the surface's rectangle on
        // the screen: the hidden cameras draw that part alone (the rest of each image is never
        // sampled, whatever it holds).
        Rect drawn = new Rect(0, 0, 1, 1);
        if (mode >= (int)WaterRenderMode.Reflect && ReadsAtScreenPlace(surface.sharedMaterial))
        {
            Matrix4x4 projection = current.projectionMatrix;
            surface.sharedMaterial.SetMatrix(imageMatrixProperty, ScreenMatrix() * projection);
            drawn = ImageRectangle(projection * current.worldToCameraMatrix, surface.bounds, targetSize);
        }
        // An empty rectangle: the surface covers no pixel, nothing of the images is read.
        bool read = drawn.width > 0.0f && drawn.height > 0.0f;
        try
        {
            if (read && mode >= (int)WaterRenderMode.Reflect)
                RenderReflection(current, reflectionCamera, surface, position, normal, drawn);
            if (read && mode >= (int)WaterRenderMode.ReflectRefract)
                RenderRefraction(current, refractionCamera, surface, position, normal, drawn);
        }
        finally
        {
            if (suppressPixelLights)
                QualitySettings.pixelLightCount = pixelLights;
        }
        SetModeKeywords(mode);
    }

    static bool ReadsAtScreenPlace(Material material)
    {
        return material.GetTag(imageMappingTagName, false) == imageMappingScreenValue;
    }

    // Clip space to the images' texture coordinates: (x, y) / w from -1..1 to 0..1, w kept for
    // the divide (the images' first row is their bottom one, as the screen's).
    static Matrix4x4 ScreenMatrix()
    {
        Matrix4x4 m = Matrix4x4.identity;
        m[0, 0] = 0.5f;
        m[0, 3] = 0.5f;
        m[1, 1] = 0.5f;
        m[1, 3] = 0.5f;
        return m;
    }

    // The camera draws the drawn part of its image alone: its viewport is that rectangle and its
    // projection maps it there, so every pixel inside gets what the whole image would hold.
    static void DrawOnly(Camera hidden, ref Matrix4x4 projection, Rect drawn)
    {
        hidden.rect = drawn;
        WaterMath.CropProjection(ref projection, drawn);
    }

    void RenderReflection(Camera current, Camera reflectionCamera, Renderer surface, Vector3 position, Vector3 normal, Rect drawn)
    {
        float d = -Vector3.Dot(normal, position) - planeOffset;
        Vector4 plane = new Vector4(normal.x, normal.y, normal.z, d);
        Matrix4x4 reflection = Matrix4x4.zero;
        BuildReflectionMatrix(ref reflection, plane);
        Vector3 origin = current.transform.position;
        Vector3 mirrored = reflection.MultiplyPoint(origin);
        reflectionCamera.worldToCameraMatrix = current.worldToCameraMatrix * reflection;
        Vector4 clip = ClipPlaneInCameraSpace(reflectionCamera, position, normal, 1.0f);
        Matrix4x4 projection = current.projectionMatrix;
        MakeProjectionOblique(ref projection, clip);
        DrawOnly(reflectionCamera, ref projection, drawn);
        reflectionCamera.projectionMatrix = projection;
        reflectionCamera.cullingMask = reflectionMask & ~kExcludedLayerBit;
        reflectionCamera.targetTexture = reflectionTarget;
        GL.SetRevertBackfacing(true);
        try
        {
            reflectionCamera.transform.position = mirrored;
            Vector3 euler = current.transform.eulerAngles;
            reflectionCamera.transform.eulerAngles = new Vector3(-euler.x, euler.y, euler.z);
            reflectionCamera.Render();
            reflectionCamera.transform.position = origin;
        }
        finally
        {
            GL.SetRevertBackfacing(false);
        }
        surface.sharedMaterial.SetTexture(GameLiterals.waterReflectionTextureProperty, reflectionTarget);
    }

    void RenderRefraction(Camera current, Camera refractionCamera, Renderer surface, Vector3 position, Vector3 normal, Rect drawn)
    {
        refractionCamera.worldToCameraMatrix = current.worldToCameraMatrix;
        Vector4 clip = ClipPlaneInCameraSpace(refractionCamera, position, normal, -1.0f);
        Matrix4x4 projection = current.projectionMatrix;
        MakeProjectionOblique(ref projection, clip);
        DrawOnly(refractionCamera, ref projection, drawn);
        refractionCamera.projectionMatrix = projection;
        refractionCamera.cullingMask = refractionMask & ~kExcludedLayerBit;
        refractionCamera.targetTexture = refractionTarget;
        refractionCamera.transform.position = current.transform.position;
        refractionCamera.transform.rotation = current.transform.rotation;
        refractionCamera.Render();
        surface.sharedMaterial.SetTexture(GameLiterals.waterRefractionTextureProperty, refractionTarget);
    }

    // Applied in the order plain, reflect, reflect-refract; another mode changes nothing.
    static void SetModeKeywords(int mode)
    {
        switch (mode)
        {
        case (int)WaterRenderMode.Plain:
            Shader.EnableKeyword(GameLiterals.waterPlainKeyword);
            Shader.DisableKeyword(GameLiterals.waterReflectKeyword);
            Shader.DisableKeyword(GameLiterals.waterReflectRefractKeyword);
            break;
        case (int)WaterRenderMode.Reflect:
            Shader.DisableKeyword(GameLiterals.waterPlainKeyword);
            Shader.EnableKeyword(GameLiterals.waterReflectKeyword);
            Shader.DisableKeyword(GameLiterals.waterReflectRefractKeyword);
            break;
        case (int)WaterRenderMode.ReflectRefract:
            Shader.DisableKeyword(GameLiterals.waterPlainKeyword);
            Shader.DisableKeyword(GameLiterals.waterReflectKeyword);
            Shader.EnableKeyword(GameLiterals.waterReflectRefractKeyword);
            break;
        }
    }

    void Update()
    {
        Renderer surface = renderer;
        if (surface == null || surface.sharedMaterial == null)
            return;
        Material material = surface.sharedMaterial;
        Vector4 speed = material.GetVector(GameLiterals.waterWaveSpeedProperty);
        float s = material.GetFloat(GameLiterals.waterWaveScaleProperty);
        Vector4 scale4 = new Vector4(s, s, s * 0.4f, s * 0.45f);
        float t = Time.timeSinceLevelLoad / 20.0f;
        Vector4 offset = new Vector4(WaveOffset(speed.x, scale4.x, t), WaveOffset(speed.y, scale4.y, t),
                                     WaveOffset(speed.z, scale4.z, t), WaveOffset(speed.w, scale4.w, t));
        material.SetVector(GameLiterals.waterWaveOffsetProperty, offset);
        material.SetVector(GameLiterals.waterWaveScaleVectorProperty, scale4);
        Vector3 size = surface.bounds.size;
        material.SetMatrix(GameLiterals.waterWaveMatrixProperty1,
                           Matrix4x4.TRS(new Vector3(offset.x, offset.y, 0), Quaternion.identity, new Vector3(size.x * scale4.x, size.z * scale4.y, 1)));
        material.SetMatrix(GameLiterals.waterWaveMatrixProperty2,
                           Matrix4x4.TRS(new Vector3(offset.z, offset.w, 0), Quaternion.identity, new Vector3(size.x * scale4.z, size.z * scale4.w, 1)));
    }

    // The remainder by 1 towards the nearest whole number: always within [-0.5, 0.5].
    static float WaveOffset(float speed, float scale, float t)
    {
        return (float)Math.IEEERemainder(speed * scale * t, 1.0);
    }

    void OnDisable()
    {
        if (reflectionTarget != null)
            DestroyImmediate(reflectionTarget);
        reflectionTarget = null;
        if (refractionTarget != null)
            DestroyImmediate(refractionTarget);
        refractionTarget = null;
        foreach (KeyValuePair<Camera, Camera> entry in reflectionCameraMap)
            if (entry.Value != null)
                DestroyImmediate(entry.Value.gameObject);
        reflectionCameraMap.Clear();
        foreach (KeyValuePair<Camera, Camera> entry in refractionCameraMap)
            if (entry.Value != null)
                DestroyImmediate(entry.Value.gameObject);
        refractionCameraMap.Clear();
    }

    int DetectSupportedMode()
    {
        Renderer surface = renderer;
        if (!SystemInfo.supportsRenderTextures || surface == null)
            return (int)WaterRenderMode.Plain;
        Material material = surface.sharedMaterial;
        if (material == null)
            return (int)WaterRenderMode.Plain;
        string tag = material.GetTag(GameLiterals.waterModeTagName, false);
        if (tag == GameLiterals.waterReflectRefractTagValue)
            return (int)WaterRenderMode.ReflectRefract;
        if (tag == GameLiterals.waterReflectTagValue)
            return (int)WaterRenderMode.Reflect;
        return (int)WaterRenderMode.Plain;
    }

    int EffectiveMode()
    {
        return Math.Min(supportedMode, requestedMode);
    }

    void PrepareCameras(Camera current, out Camera reflectionCamera, out Camera refractionCamera)
    {
        int mode = EffectiveMode();
        reflectionCamera = null;
        refractionCamera = null;
        if (mode >= (int)WaterRenderMode.Reflect)
        {
            if (reflectionTarget == null || reflectionSizeBuilt != targetSize)
            {
                reflectionTarget = MakeTarget(reflectionTarget, GameLiterals.waterReflectionTexturePrefix);
                reflectionSizeBuilt = targetSize;
            }
            reflectionCamera = HiddenCamera(reflectionCameraMap, current, GameLiterals.waterReflectionCameraPrefix);
        }
        if (mode >= (int)WaterRenderMode.ReflectRefract)
        {
            if (refractionTarget == null || refractionSizeBuilt != targetSize)
            {
                refractionTarget = MakeTarget(refractionTarget, GameLiterals.waterRefractionTexturePrefix);
                refractionSizeBuilt = targetSize;
            }
            refractionCamera = HiddenCamera(refractionCameraMap, current, GameLiterals.waterRefractionCameraPrefix);
        }
    }

    RenderTexture MakeTarget(RenderTexture old, string prefix)
    {
        if (old != null)
            DestroyImmediate(old);
        RenderTexture target = new RenderTexture(targetSize, targetSize, 16);
        target.name = prefix + GetInstanceID();
        target.isPowerOfTwo = true;
        target.hideFlags = kDontSave;
        return target;
    }

    Camera HiddenCamera(Dictionary<Camera, Camera> map, Camera current, string prefix)
    {
        Camera hidden;
        if (map.TryGetValue(current, out hidden) && hidden != null)
            return hidden;
        GameObject holder = new GameObject(prefix + GetInstanceID() + GameLiterals.waterCameraNameSeparator + current.GetInstanceID(),
                                           typeof(Camera), typeof(Skybox));
        hidden = holder.camera;
        // Rendered only by hand.
        hidden.enabled = false;
        hidden.transform.position = transform.position;
        hidden.transform.rotation = transform.rotation;
        holder.AddComponent(GameLiterals.waterExtraComponentClass);
        holder.hideFlags = kHiddenDontSave;
        map[current] = hidden;
        return hidden;
    }

    void CopyCameraSettings(Camera source, Camera destination)
    {
        if (destination == null)
            return;
        destination.clearFlags = source.clearFlags;
        destination.backgroundColor = source.backgroundColor;
        if (source.clearFlags == 1)
        {
            Skybox sourceSky = source.GetComponent<Skybox>();
            Skybox destinationSky = destination.GetComponent<Skybox>();
            if (sourceSky == null || sourceSky.material == null)
            {
                destinationSky.enabled = false;
            }
            else
            {
                destinationSky.enabled = true;
                destinationSky.material = sourceSky.material;
            }
        }
        destination.farClipPlane = source.farClipPlane;
        destination.nearClipPlane = source.nearClipPlane;
        destination.orthographic = source.orthographic;
        destination.fieldOfView = source.fieldOfView;
        destination.aspect = source.aspect;
        destination.orthographicSize = source.orthographicSize;
    }

    // The plane (n, -dot(p, n)) of the water, pushed along its normal by the offset, in the
    // camera's space; side -1 turns it round.
    public Vector4 ClipPlaneInCameraSpace(Camera camera, Vector3 point, Vector3 normal, float side)
    {
        return WaterMath.ClipPlaneInCameraSpace(camera.worldToCameraMatrix, point, normal, side, planeOffset);
    }

    public static void MakeProjectionOblique(ref Matrix4x4 projection, Vector4 clipPlane)
    {
        WaterMath.MakeProjectionOblique(ref projection, clipPlane);
    }

    public static void BuildReflectionMatrix(ref Matrix4x4 reflection, Vector4 plane)
    {
        WaterMath.BuildReflectionMatrix(ref reflection, plane);
    }

    public static Rect ImageRectangle(Matrix4x4 worldToClip, Bounds box, int size)
    {
        return WaterMath.ImageRectangle(worldToClip, box, size);
    }

    public static float SignOf(float a)
    {
        return WaterMath.SignOf(a);
    }
}
