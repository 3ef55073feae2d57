// A projected shadow fitted to its target every frame: the shadow camera and the projector are
// sized from the target's bounds and turned to their centre, and the target visits the shadow
// layer only while the shadow camera culls and renders.
using VeltaEngine;

public class BoundsShadowProjector : MonoBehaviour
{
    public static int textureSize = 512;
    public static int shadowLayer = 31;

    // Without a renderer the shadow covers this radius around the target's position.
    const float kDefaultRadius = 2.5f;
    // Room around the bounds so that the silhouette never touches the texture's border.
    const float kRadiusFactor = 1.45f;

    public GameObject shadowTarget;
    public RenderTexture shadowTexture;
    public GameObject shadowCameraObject;
    public Material quadMaterial;
    public Material projectorMaterial;
    public float projectorRange = 10.0f;
    public float shadowStrength = 0.3f;
    public int savedLayer = 0;
    public int targetLayer = 0;
    // The casters paint the tint's colour themselves: no tint quad.
    public bool castersPainted = false;

    void Start()
    {
        if (shadowTarget == null)
            shadowTarget = GameObject.Find(GameLiterals.shadowSwapFirstName);
        if (shadowTarget == null)
        {
            Debug.Log(GameLiterals.boundsShadowNoTargetMessage);
            enabled = false;
            return;
        }
        targetLayer = shadowTarget.layer;
        if (targetLayer == 0)
            Debug.Log(GameLiterals.shadowLayerZeroMessage);

        shadowCameraObject = new GameObject(GameLiterals.shadowCameraName, typeof(Camera), typeof(Projector), typeof(BoundsShadowCameraHook));
        // A camera draws the projector only when it draws the projector's layer: on this object's
        // layer (the shadows' own) the throw stays out of other shadow cameras, which draw the
        // default layer and would take this shadow into their own pictures.
        shadowCameraObject.layer = gameObject.layer;
        ShadowQuad.SetUpCamera(shadowCameraObject.camera, 1 << (shadowLayer % 32));
        castersPainted = ShadowQuad.CastersPaintTint(quadMaterial);
        if (castersPainted)
            ShadowQuad.PaintCastersWithTint(shadowCameraObject.camera);
        Projector projector = shadowCameraObject.GetComponent<Projector>();
        projector.orthographic = true;
        projector.ignoreLayers = 1 << (targetLayer % 32);
        projector.material = projectorMaterial;
        ShadowQuad.Attach(shadowCameraObject, transform);
    }

    void Update()
    {
        if (shadowTexture == null)
        {
            shadowTexture = new RenderTexture(textureSize, textureSize, castersPainted ? 0 : 2);
            shadowCameraObject.camera.targetTexture = shadowTexture;
            shadowCameraObject.GetComponent<Projector>().material.SetTexture(GameLiterals.shadowTextureProperty, shadowTexture);
        }
        FitToTargetBounds();
    }

    void OnDisable()
    {
        if (shadowTexture != null)
            Destroy(shadowTexture);
        shadowTexture = null;
    }

    public void FitToTargetBounds()
    {
        Vector3 centre = shadowTarget.transform.position;
        float radius = kDefaultRadius;
        Renderer targetRenderer = shadowTarget.renderer;
        if (targetRenderer != null)
        {
            Bounds bounds = targetRenderer.bounds;
            centre = bounds.center;
            radius = bounds.extents.magnitude;
        }
        radius *= kRadiusFactor;
        float distance = (centre - transform.position).magnitude;
        shadowCameraObject.transform.LookAt(centre);
        Camera shadowCamera = shadowCameraObject.camera;
        shadowCamera.orthographicSize = radius;
        shadowCamera.nearClipPlane = distance - radius;
        shadowCamera.farClipPlane = distance + radius;
        Projector projector = shadowCameraObject.GetComponent<Projector>();
        projector.orthographicSize = radius;
        projector.nearClipPlane = distance;
        projector.farClipPlane = distance + projectorRange;
        projector.material.SetTexture(GameLiterals.shadowTextureProperty, shadowTexture);
    }

    public void BeginShadowRender()
    {
        savedLayer = shadowTarget.layer;
        SetLayerRecursively(shadowTarget.transform, shadowLayer, savedLayer);
        if (castersPainted)
            ShadowQuad.SetCasterTint(new Color(shadowStrength, shadowStrength, shadowStrength, shadowStrength));
    }

    public void EndShadowRender()
    {
        SetLayerRecursively(shadowTarget.transform, savedLayer, shadowLayer);
        QualitySettings.pixelLightCount = 0;
        if (castersPainted)
            return;
        quadMaterial.color = new Color(shadowStrength, shadowStrength, shadowStrength, shadowStrength);
        GL.PushMatrix();
        GL.LoadOrtho();
        for (int pass = 0; pass < quadMaterial.passCount; ++pass)
            ShadowQuad.Draw(quadMaterial, pass);
        GL.PopMatrix();
    }

    public static void SetLayerRecursively(Transform root, int newLayer, int oldLayer)
    {
        ShadowQuad.SetLayerRecursively(root, newLayer, oldLayer);
    }
}
