// One per terrain scene: switches the decoration objects' renderers by distance to the viewer
// (itself at a fixed interval, or by starting each object's own checks), turns the billboards
// towards the viewer, hands per-layer cull distances to the viewing camera and animates the
// terrain shaders' global values. The lists come from the scene data; every check does nothing
// while the viewer stands still, and switches renderers only on band changes.
using VeltaEngine;

public class TerrainObjectMaster : MonoBehaviour
{
    public Vector3[] lodPositions;
    public DistanceRendererSwitch[] lodObjects;
    public int[] lodBands;
    public Transform viewer;
    public Vector3[] billboardPositions;
    // 1 shown, 0 hidden.
    public int[] billboardStates;
    public TerrainObjectMarker[] billboards;
    public float[] layerCullDistances = new float[32];
    public bool lodEnabled = true;
    public float maxViewDistance = 60f;
    public float nearLimit = 20f;
    public float farLimit = 40f;
    public float lodInterval = 0.5f;
    public Vector3 lastViewerPosition = new Vector3(0f, 0f, 0f);
    // 1: the master checks every object; 2: each object checks itself.
    public int lodMode = 1;
    // The master starts nothing unless this is 1.
    public int masterMode;
    public bool billboardsEnabled = true;
    public float billboardInterval = 0.05f;
    public float billboardViewDistance = 30f;
    public bool layerCullEnabled = true;
    public float cullDistanceLayer29 = 1000f;
    public float cullDistanceLayer28 = 200f;
    public float cullDistanceLayer27 = 60f;
    public float cullDistanceLayer26 = 30f;
    // 0: billboards turn about the vertical only; otherwise they face the viewer fully.
    public int billboardAxis;
    public bool lodByViewDistance = true;
    public bool billboardsByViewDistance = true;
    public Color fixedShaderColor = new Color(0.73f, 0.85f, 0.4f, 1f);
    public Vector4 swayVector = new Vector4(0.85f, 0.075f, 0.4f, 0.5f);
    public float swaySpeedA = 0.75f;
    public float swaySpeedB = 1.5f;
    public bool animateShaderColors;
    // Edit-mode preview and readout only.
    public string previewNote = "";
    public bool previewLod;
    public bool previewBillboards;
    public bool showReadout;

    const float kShaderFloat = 0.65f;

    void Start() { Begin(); }

    public void Begin()
    {
        if (masterMode != 1)
            return;
        if (!FindViewer())
        {
            DistanceRendererSwitch.WarnNoViewer();
            return;
        }
        if (layerCullEnabled)
            SetLayerCullDistances();
        if (lodEnabled && lodPositions != null && lodPositions.Length > 0)
            StartLodChecks();
        if (billboardsEnabled && billboardPositions != null && billboardPositions.Length > 0 && billboards != null && billboards.Length > 0 &&
            billboards[0] != null)
            InvokeRepeating(billboardsByViewDistance ? GameLiterals.masterBillboardViewMethod : GameLiterals.masterBillboardCullMethod,
                            Random.Range(0f, billboardInterval), billboardInterval);
    }

    // The main camera's transform, else the last camera that carries the viewer marker.
    bool FindViewer()
    {
        if (viewer == null && Camera.main != null)
            viewer = Camera.main.transform;
        if (viewer == null)
            foreach (Object found in FindObjectsOfType(typeof(Camera)))
            {
                Camera camera = (Camera)found;
                if (camera.GetComponent<TerrainObjectTagA>() != null)
                    viewer = camera.transform;
            }
        return viewer != null;
    }

    void SetLayerCullDistances()
    {
        if (layerCullDistances == null || layerCullDistances.Length < 32)
            layerCullDistances = new float[32];
        layerCullDistances[26] = cullDistanceLayer26;
        layerCullDistances[27] = cullDistanceLayer27;
        layerCullDistances[28] = cullDistanceLayer28;
        layerCullDistances[29] = cullDistanceLayer29;
        Camera camera = viewer.GetComponent<Camera>();
        if (camera != null)
            camera.layerCullDistances = layerCullDistances;
    }

    void StartLodChecks()
    {
        if (lodObjects == null || lodObjects.Length == 0 || lodObjects[0] == null)
            return;
        if (lodMode == 1)
        {
            InvokeRepeating(lodByViewDistance ? GameLiterals.masterLodViewMethod : GameLiterals.masterLodCullMethod, Random.Range(0f, lodInterval),
                            lodInterval);
        }
        else if (lodMode == 2)
        {
            for (int i = 0; i < lodPositions.Length && i < lodObjects.Length; ++i)
            {
                if (lodObjects[i] == null)
                    continue;
                if (lodByViewDistance)
                    lodObjects[i].StartViewDistanceChecks();
                else
                    lodObjects[i].StartCullDistanceChecks();
            }
        }
    }

    void Update()
    {
        if (animateShaderColors)
            AnimateShaderValues();
        if (!Application.isPlaying)
            Preview();
    }

    // Two colours swinging with the sine of real time, the fixed colour and the fixed float.
    void AnimateShaderValues()
    {
        float r = Time.realtimeSinceStartup;
        Vector4 swayA = swayVector * Mathf.Sin(r * swaySpeedA);
        Color colorA = new Color(swayA.x, swayA.y, swayA.z, swayA.w);
        colorA.a = swayVector.w;
        Vector4 swayB = swayVector * Mathf.Sin(r * swaySpeedB);
        Color colorB = new Color(swayB.x, swayB.y, swayB.z, swayB.w);
        colorB.a = swayVector.w;
        Shader.SetGlobalColor(GameLiterals.terrainSwayColorA, colorA);
        Shader.SetGlobalColor(GameLiterals.terrainSwayColorB, colorB);
        Shader.SetGlobalColor(GameLiterals.terrainFixedColor, fixedShaderColor);
        Shader.SetGlobalFloat(GameLiterals.terrainShaderFloat, kShaderFloat);
    }

    public void UpdateLodByViewDistance()
    {
        Vector3 position;
        if (!ViewerMoved(out position))
            return;
        for (int i = 0; i < lodPositions.Length; ++i)
        {
            DistanceRendererSwitch item = ObjectAt(i);
            if (item == null)
                continue;
            float distance = DistanceRendererSwitch.HorizontalDistance(lodPositions[i], position);
            if (maxViewDistance < distance)
            {
                if (lodBands[i] != 0)
                {
                    DistanceRendererSwitch.ShowNone(item.nearRenderer, item.middleRenderer, item.farRenderer);
                    lodBands[i] = 0;
                }
                continue;
            }
            lodBands[i] = DistanceRendererSwitch.SwitchBand(distance, lodBands[i], nearLimit, farLimit, item.nearRenderer, item.middleRenderer,
                                                            item.farRenderer);
        }
    }

    public void UpdateLodByCullDistance()
    {
        Vector3 position;
        if (!ViewerMoved(out position))
            return;
        for (int i = 0; i < lodPositions.Length; ++i)
        {
            DistanceRendererSwitch item = ObjectAt(i);
            if (item == null)
                continue;
            float distance = DistanceRendererSwitch.HorizontalDistance(lodPositions[i], position);
            if (LayerCullDistance(item.gameObject.layer) + 5f < distance)
                continue;
            lodBands[i] = DistanceRendererSwitch.SwitchBand(distance, lodBands[i], nearLimit, farLimit, item.nearRenderer, item.middleRenderer,
                                                            item.farRenderer);
        }
    }

    // A shown billboard beyond the view distance is hidden, so that nothing stays visible unturned.
    public void UpdateBillboardsByViewDistance()
    {
        if (viewer == null)
            return;
        Vector3 position = viewer.position;
        for (int i = 0; i < billboardPositions.Length; ++i)
        {
            TerrainObjectMarker marker = BillboardAt(i);
            if (marker == null)
                continue;
            float distance = Vector3.Distance(billboardPositions[i], position);
            if (distance <= billboardViewDistance)
            {
                if (billboardStates[i] != 1)
                {
                    SetShown(marker.markerRenderer, true);
                    billboardStates[i] = 1;
                }
                Turn(marker, position);
            }
            else if (billboardStates[i] != 0)
            {
                SetShown(marker.markerRenderer, false);
                billboardStates[i] = 0;
            }
        }
    }

    public void UpdateBillboardsByCullDistance()
    {
        if (viewer == null)
            return;
        Vector3 position = viewer.position;
        for (int i = 0; i < billboardPositions.Length; ++i)
        {
            TerrainObjectMarker marker = BillboardAt(i);
            if (marker == null)
                continue;
            if (Vector3.Distance(billboardPositions[i], position) <= LayerCullDistance(marker.gameObject.layer))
                Turn(marker, position);
        }
    }

    void Turn(TerrainObjectMarker marker, Vector3 position)
    {
        Transform turned = marker.markerTransform;
        if (turned == null)
            return;
        Vector3 up = new Vector3(0f, 1f, 0f);
        if (billboardAxis == 0)
            turned.LookAt(new Vector3(position.x, turned.position.y, position.z), up);
        else
            turned.LookAt(position, up);
    }

    bool ViewerMoved(out Vector3 position)
    {
        position = lastViewerPosition;
        if (viewer == null)
            return false;
        position = viewer.position;
        if (position == lastViewerPosition)
            return false;
        lastViewerPosition = position;
        return true;
    }

    // The lists are parallel; an index one of them lacks is passed over.
    DistanceRendererSwitch ObjectAt(int i)
    {
        if (lodObjects == null || lodBands == null || i >= lodObjects.Length || i >= lodBands.Length)
            return null;
        return lodObjects[i];
    }

    TerrainObjectMarker BillboardAt(int i)
    {
        if (billboards == null || billboardStates == null || i >= billboards.Length || i >= billboardStates.Length)
            return null;
        return billboards[i];
    }

    float LayerCullDistance(int layer)
    {
        return layerCullDistances != null && layer >= 0 && layer < layerCullDistances.Length ? layerCullDistances[layer] : 0f;
    }

    static void SetShown(Renderer shown, bool on)
    {
        if (shown != null)
            shown.enabled = on;
    }

    // Edit mode only: the checks once, as the switches ask.
    void Preview()
    {
        if (viewer == null)
            return;
        if (previewLod && lodPositions != null)
        {
            if (lodByViewDistance)
                UpdateLodByViewDistance();
            else
                UpdateLodByCullDistance();
        }
        if (previewBillboards && billboardPositions != null)
        {
            if (billboardsByViewDistance)
                UpdateBillboardsByViewDistance();
            else
                UpdateBillboardsByCullDistance();
        }
    }

    // Edit mode only: three status lines, green when on, red when off.
    void OnGUI()
    {
        if (Application.isPlaying || !showReadout)
            return;
        ReadoutLine(0f, GameLiterals.terrainReadoutLod, lodEnabled);
        ReadoutLine(20f, GameLiterals.terrainReadoutBillboards, billboardsEnabled);
        ReadoutLine(40f, GameLiterals.terrainReadoutLayerCull, layerCullEnabled);
    }

    static void ReadoutLine(float y, string label, bool on)
    {
        GUI.color = on ? new Color(0f, 1f, 0f, 1f) : new Color(1f, 0f, 0f, 1f);
        GUI.Label(new Rect(0f, y, 200f, 200f), label);
    }
}
