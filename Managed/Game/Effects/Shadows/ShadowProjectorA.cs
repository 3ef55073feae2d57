// A soft shadow without engine shadows: a child camera renders the target's layers from here
// into a square texture cleared to white, a tint quad goes over it, and a projector throws it
// onto the ground. The menu and the level set-up switch it through the class-wide fields.
using VeltaEngine;

public class ShadowProjectorA : MonoBehaviour
{
    public static int textureSize = 512;
    public static bool shadowsEnabled = false;
    public static bool useAltMaterials = false;

    public GameObject shadowTarget;
    public GameObject lookAtObject;
    public RenderTexture shadowTexture;
    public GameObject shadowCameraObject;
    public Material quadMaterial;
    public Projector projector;
    public float shadowStrength = 0.3f;
    public int projectorIgnoreLayers;
    public int cameraCullingMask;
    public int targetLayer = 0;
    public bool initialised = false;
    // The casters paint the tint's colour themselves: no tint quad.
    public bool castersPainted = false;
    public float projectorRange = 40.0f;
    public float orthoSize = 6.0f;
    public float projectorNear = 1.5f;
    public Vector3 lookAtPoint = Vector3.zero;

    void Start()
    {
        if (!shadowsEnabled)
        {
            enabled = false;
            Destroy(this);
            return;
        }
        if (shadowTarget == null)
        {
            lookAtObject = GameObject.Find(GameLiterals.shadowLookAtName);
            shadowTarget = GameObject.Find(GameLiterals.shadowDefaultTargetName);
        }
        if (shadowTarget == null)
        {
            Debug.Log(GameLiterals.shadowNoTargetMessage);
            enabled = false;
            return;
        }
        targetLayer = shadowTarget.layer;
        if (targetLayer == 0)
            Debug.Log(GameLiterals.shadowLayerZeroMessage);

        string projectorName = useAltMaterials ? GameLiterals.shadowAltProjectorMaterial : GameLiterals.shadowProjectorMaterial;
        string quadName = useAltMaterials ? GameLiterals.shadowAltQuadMaterial : GameLiterals.shadowQuadMaterial;
        bool painted = ShadowQuad.CastersPaintTint(ShadowQuad.LoadMaterial(quadName));
        shadowTexture = new RenderTexture(textureSize, textureSize, painted ? 0 : 2, 7);
        shadowTexture.wrapMode = 1;
        shadowCameraObject = new GameObject(GameLiterals.shadowCameraName, typeof(Camera), typeof(Projector), typeof(ShadowCameraHookA));
        Camera shadowCamera = shadowCameraObject.camera;
        ShadowQuad.SetUpCamera(shadowCamera, cameraCullingMask);
        shadowCamera.depth = -10.0f;
        shadowCamera.orthographicSize = orthoSize;
        shadowCamera.targetTexture = shadowTexture;
        shadowCamera.nearClipPlane = -1.2f;
        shadowCamera.farClipPlane = 6.0f;
        ShadowQuad.Attach(shadowCameraObject, transform);
        float[] distances = new float[32];
        distances[15] = 5.0f;
        distances[31] = 5.0f;
        shadowCamera.layerCullDistances = distances;

        projector = shadowCameraObject.GetComponent<Projector>();
        projector.orthographic = true;
        projector.ignoreLayers = projectorIgnoreLayers;
        projector.gameObject.layer = gameObject.layer;
        projector.orthographicSize = orthoSize;
        projector.nearClipPlane = projectorNear;
        projector.farClipPlane = projectorNear + projectorRange;

        projector.material = ShadowQuad.LoadMaterial(projectorName);
        quadMaterial = ShadowQuad.LoadMaterial(quadName);
        // Without both materials there is nothing to tint or to project: the quad stays undrawn.
        if (!ShadowQuad.HaveMaterials(projector.material, projectorName, quadMaterial, quadName))
            return;
        projector.material.SetTexture(GameLiterals.shadowTextureProperty, shadowTexture);
        quadMaterial.color = new Color(shadowStrength, shadowStrength, shadowStrength, shadowStrength);
        castersPainted = painted;
        if (castersPainted)
            ShadowQuad.PaintCastersWithTint(shadowCamera);

        lookAtPoint = lookAtObject.transform.position;
        shadowCameraObject.transform.LookAt(lookAtPoint);
        initialised = true;
    }

    public void SetCasterTint()
    {
        if (initialised && castersPainted)
            ShadowQuad.SetCasterTint(quadMaterial.color);
    }

    public void DrawShadowQuad()
    {
        if (!initialised || castersPainted)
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
