// The variant of ShadowProjectorA with a deeper projector, the camera's clip planes from the
// scene and a class-wide choice of two material pairs.
using VeltaEngine;

public class ShadowProjectorC : MonoBehaviour
{
    public static int textureSize = 512;
    public static bool useAltMaterials = false;

    public GameObject shadowTarget;
    public RenderTexture shadowTexture;
    public GameObject shadowCameraObject;
    public Material quadMaterial;
    public Projector projector;
    public float shadowStrength = 0.3f;
    public int projectorIgnoreLayers;
    public int cameraCullingMask;
    public int targetLayer = 0;
    public bool initialised = false;
    public float projectorRange = 55.0f;
    public float orthoSize = 6.0f;
    public float cameraNear;
    public float cameraFar = 20.0f;
    public float projectorNear = 0.1f;
    public Vector3 lookAtPoint = Vector3.zero;

    void Start()
    {
        if (shadowTarget == null)
        {
            Debug.Log(GameLiterals.shadowNoTargetMessage);
            enabled = false;
            return;
        }
        targetLayer = shadowTarget.layer;
        if (targetLayer == 0)
            Debug.Log(GameLiterals.shadowLayerZeroMessage);

        shadowTexture = new RenderTexture(textureSize, textureSize, 2, 7);
        shadowTexture.wrapMode = 1;
        shadowCameraObject = new GameObject(GameLiterals.shadowCameraNameC, typeof(Camera), typeof(Projector), typeof(ShadowCameraHookC));
        Camera shadowCamera = shadowCameraObject.camera;
        ShadowQuad.SetUpCamera(shadowCamera, cameraCullingMask);
        shadowCamera.depth = -10.0f;
        shadowCamera.orthographicSize = orthoSize;
        shadowCamera.targetTexture = shadowTexture;
        shadowCamera.nearClipPlane = cameraNear;
        shadowCamera.farClipPlane = cameraFar;
        ShadowQuad.Attach(shadowCameraObject, transform);

        projector = shadowCameraObject.GetComponent<Projector>();
        projector.orthographic = true;
        projector.ignoreLayers = projectorIgnoreLayers;
        projector.gameObject.layer = gameObject.layer;
        projector.orthographicSize = orthoSize;
        projector.nearClipPlane = projectorNear;
        projector.farClipPlane = projectorNear + projectorRange;

        string projectorName = useAltMaterials ? GameLiterals.shadowAltProjectorMaterialC : GameLiterals.shadowProjectorMaterialC;
        string quadName = useAltMaterials ? GameLiterals.shadowAltQuadMaterialC : GameLiterals.shadowQuadMaterialC;
        projector.material = ShadowQuad.LoadMaterial(projectorName);
        quadMaterial = ShadowQuad.LoadMaterial(quadName);
        print(useAltMaterials ? GameLiterals.shadowLoadedMessageBC : GameLiterals.shadowLoadedMessageC);
        // Without both materials there is nothing to tint or to project: the quad stays undrawn.
        if (!ShadowQuad.HaveMaterials(projector.material, projectorName, quadMaterial, quadName))
            return;
        projector.material.SetTexture(GameLiterals.shadowTextureProperty, shadowTexture);
        quadMaterial.color = new Color(shadowStrength, shadowStrength, shadowStrength, shadowStrength);

        lookAtPoint = shadowTarget.transform.position;
        shadowCameraObject.transform.LookAt(lookAtPoint);
        initialised = true;
    }
    public void DrawShadowQuad()
    {
        if (!initialised)
            return;
        ShadowQuad.DrawFirstPass(quadMaterial);
    }

    public void SwapTarget()
    {
        shadowTarget = ShadowQuad.SwappedTarget(shadowTarget);
    }

    public static void SetLayerRecursively(Transform root, int newLayer, int oldLayer)
    {
        ShadowQuad.SetLayerRecursively(root, newLayer, oldLayer);
    }
}
