// Added to the screen transitions' test scene by the transition tests. At 30 frames a second it
// runs the transitions that SCREEN_TRANSITION_SCENARIO names from its own coroutine, as the
// game's callers do, and logs one "STP" line per frame with the cameras' and the controller's
// state as they are drawn (after this frame's coroutine steps): "STP frame <n> key=value ...".
// Events are "STP mark <n> <name>" (a request, the frame a caller resumes), single values
// "STP value <n> <name> <text>". While "gui" is set it draws a white square at GUI depth
// -9999998 in the lower left quarter, which the overlay must cover.
using System;
using System.Collections;
using System.Globalization;
using VeltaEngine;

public class ScreenTransitionProbe : MonoBehaviour
{
    const float kSeconds = 0.5f;
    int m_Frame;
    bool m_DrawSquare;
    Texture2D m_White;
    Camera m_Red;
    Camera m_Blue;
    AudioListener m_Ears;
    ScreenTransitionController m_Controller;

    void Awake() { Application.targetFrameRate = 30; }

    void Start()
    {
        m_Red = GameObject.Find("TransitionCameraRed").camera;
        m_Ears = m_Red.GetComponent<AudioListener>();
        m_Controller = ScreenTransitionController.instance;
        // The blue camera starts inactive, out of reach of Find.
        foreach (VeltaEngine.Object found in Resources.FindObjectsOfTypeAll(typeof(Camera)))
            if (found.name == "TransitionCameraBlue")
                m_Blue = (Camera)found;
        m_White = new Texture2D(1, 1);
        m_White.SetPixel(0, 0, Color.white);
        m_White.Apply();
        Value("registered", (m_Controller != null).ToString());
        Value("startEnabled", m_Controller.enabled.ToString());
        StartCoroutine(Run(Environment.GetEnvironmentVariable("SCREEN_TRANSITION_SCENARIO")));
    }

    void Update() { m_Frame++; }

    void LateUpdate()
    {
        ScreenTransitionController c = m_Controller;
        Log("STP frame " + m_Frame + " dt=" + F(Time.deltaTime) + " alpha=" + F(c.overlayAlpha) + " on=" + c.enabled +
            " red=" + m_Red.gameObject.active + " blue=" + m_Blue.gameObject.active + " ears=" + m_Ears.enabled +
            " was=" + c.listenerWasEnabled + " redRect=" + R(m_Red.rect) + " blueRect=" + R(m_Blue.rect) +
            " redDepth=" + F(m_Red.depth) + " blueDepth=" + F(m_Blue.depth) + " redClear=" + m_Red.clearFlags +
            " blueClear=" + m_Blue.clearFlags + " redTarget=" + Target(m_Red) + " blueTarget=" + Target(m_Blue) +
            " progress=" + F(c.progress) + " overlay=" + Texture(c.overlayTexture) + Extra());
    }

    void OnGUI()
    {
        if (!m_DrawSquare)
            return;
        GUI.depth = -9999998;
        GUI.color = Color.white;
        GUI.DrawTexture(new Rect(0, Screen.height * 0.75f, Screen.width * 0.25f, Screen.height * 0.25f), m_White);
    }

    IEnumerator Run(string scenario)
    {
        // The surface takes the landscape orientation within the first frames.
        for (int i = 0; i < 6; i++)
            yield return null;
        IEnumerator steps = null;
        switch (scenario)
        {
        case "capture": steps = Capture(); break;
        case "capture2": steps = CaptureThenRenderTexture(); break;
        case "rendertexture": steps = RenderTextures(); break;
        case "listener": steps = ListenerFlag(); break;
        case "bad": steps = BadInput(); break;
        case "quad": steps = Quad(); break;
        case "zoom": steps = Zoom(); break;
        case "slide": steps = Slide(); break;
        case "spin": steps = Spin(); break;
        default: Log("STP unknown scenario " + scenario); break;
        }
        if (steps != null)
            yield return StartCoroutine(steps);
        yield return null;
        Mark("end");
    }

    // Starts a transition's coroutine on the controller and waits for it, marking the request
    // and the frame the caller resumes.
    IEnumerator Transition(string name, IEnumerator transition)
    {
        Mark("request " + name);
        yield return m_Controller.StartCoroutine(transition);
        Mark("done " + name);
    }

    IEnumerator Capture()
    {
        // The square appears with the overlay, after the screen was read.
        Mark("request first");
        Coroutine first = m_Controller.StartCoroutine(m_Controller.StartCaptureTransition(m_Red, m_Blue, kSeconds));
        yield return null;
        m_DrawSquare = true;
        yield return first;
        Mark("done first");
        Texture firstTexture = m_Controller.captureTexture;
        Value("captureSize", m_Controller.captureTexture.width + "x" + m_Controller.captureTexture.height);
        yield return null;
        yield return StartCoroutine(Transition("second", m_Controller.StartCaptureTransition(m_Blue, m_Red, kSeconds)));
        Value("sameCaptureTexture", (firstTexture == m_Controller.captureTexture).ToString());
    }

    // The level flow's pair: the second camera over the first, undone in the opposite direction;
    // then a suffix-2 capture whose incoming camera has the listener.
    IEnumerator CaptureThenRenderTexture()
    {
        yield return StartCoroutine(Transition("capture2", m_Controller.StartCaptureTransition2(m_Red, m_Blue, kSeconds)));
        yield return null;
        yield return StartCoroutine(Transition("back", m_Controller.RenderTextureTransition(m_Blue, m_Red, kSeconds)));
        yield return null;
        yield return StartCoroutine(Transition("away", m_Controller.StartCaptureTransition(m_Red, m_Blue, kSeconds)));
        yield return null;
        yield return StartCoroutine(Transition("over", m_Controller.StartCaptureTransition2(m_Blue, m_Red, kSeconds)));
    }

    IEnumerator RenderTextures()
    {
        yield return StartCoroutine(Transition("first", m_Controller.RenderTextureTransition(m_Red, m_Blue, kSeconds)));
        RenderTexture first = m_Controller.renderTarget;
        yield return null;
        yield return StartCoroutine(Transition("second", m_Controller.RenderTextureTransition2(m_Blue, m_Red, kSeconds)));
        Value("sameRenderTarget", (first == m_Controller.renderTarget).ToString());
        Value("renderTargetSize", first.width + "x" + first.height);
    }

    // An incoming camera without a listener leaves the flag alone, whichever value it holds; the
    // red camera's listener sets it.
    IEnumerator ListenerFlag()
    {
        m_Controller.listenerWasEnabled = true;
        yield return StartCoroutine(Transition("toBlueKeepsTrue", m_Controller.RenderTextureTransition(m_Red, m_Blue, kSeconds)));
        yield return null;
        m_Ears.enabled = false;
        yield return StartCoroutine(Transition("toRedReadsOff", m_Controller.RenderTextureTransition(m_Blue, m_Red, kSeconds)));
        yield return null;
        m_Ears.enabled = true;
        yield return StartCoroutine(Transition("toBlueKeepsFalse", m_Controller.RenderTextureTransition(m_Red, m_Blue, kSeconds)));
        yield return null;
        m_Controller.listenerWasEnabled = true;
        yield return StartCoroutine(Transition("toRedReadsOn", m_Controller.RenderTextureTransition(m_Blue, m_Red, kSeconds)));
    }

    IEnumerator BadInput()
    {
        // A second controller only warns.
        GameObject second = new GameObject("SecondTransitionController");
        ScreenTransitionController other = second.AddComponent<ScreenTransitionController>();
        Value("secondEnabled", other.enabled.ToString());
        Value("instanceKept", (ScreenTransitionController.instance == m_Controller).ToString());
        // Enabled without an overlay texture, it would fail in every GUI event.
        DestroyImmediate(second);
        yield return null;
        // No incoming camera: the capture is read, the overlay goes on and the outgoing camera
        // off; the show step then fails. Nobody can wait for it.
        Mark("request missing");
        m_Controller.StartCoroutine(m_Controller.StartCaptureTransition(m_Red, null, kSeconds));
        for (int i = 0; i < 3; i++)
            yield return null;
        m_Controller.enabled = false;
        yield return StartCoroutine(Transition("after", m_Controller.RenderTextureTransition(m_Red, m_Blue, kSeconds)));
        yield return null;
        yield return StartCoroutine(Transition("instant", m_Controller.StartCaptureTransition(m_Blue, m_Red, 0)));
    }

    IEnumerator Quad()
    {
        m_Controller.quadSegments = 0;
        m_Controller.CreateTransitionQuad();
        Value("clampedLow", m_Controller.quadSegments.ToString());
        Value("lowVertices", MeshOf(m_Controller.quadObject).vertexCount.ToString());
        // A controller of its own, never woken: it builds the quad without registering.
        GameObject spare = new GameObject("SpareTransitionController");
        spare.active = false;
        ScreenTransitionController high = spare.AddComponent<ScreenTransitionController>();
        high.quadSegments = 20000;
        high.CreateTransitionQuad();
        Value("clampedHigh", high.quadSegments.ToString());
        Value("highVertices", MeshOf(high.quadObject).vertexCount.ToString());
        Value("highIndices", MeshOf(high.quadObject).triangles.Length.ToString());

        // The default 90 rows, on a fresh controller state.
        m_Controller.quadObject = null;
        m_Controller.quadMaterial = null;
        m_Controller.quadSegments = 90;
        m_Controller.CreateTransitionQuad();
        GameObject built = m_Controller.quadObject;
        Mesh mesh = MeshOf(built);
        Value("vertices", mesh.vertexCount.ToString());
        Value("indices", mesh.triangles.Length.ToString());
        Value("quadName", built.name);
        Value("rendererOff", (!built.renderer.enabled).ToString());
        yield return null;
        m_QuadLog = true;
        yield return StartCoroutine(Transition("quad", m_Controller.StartQuadTransition(m_Red, m_Blue, kSeconds)));
        Value("builtOnce", (built == m_Controller.quadObject).ToString());
        Value("quadParent", (m_Controller.quadObject.transform.parent == null ? "none" : "some"));
        Value("quadRendererOn", built.renderer.enabled.ToString());
        yield return null;
        Value("cloneGone", (m_Blue.transform.childCount == 0).ToString());
        m_Controller.quadSegments = 5;
        yield return StartCoroutine(Transition("bent", m_Controller.QuadTransitionRoutine(m_Blue, m_Red, kSeconds, 0.8f, 25)));
        Value("segmentsAfter", m_Controller.quadSegments + " " + MeshOf(built).vertexCount);
        m_QuadLog = false;
    }

    IEnumerator Zoom()
    {
        yield return StartCoroutine(Transition("zoom", m_Controller.StartViewportRectTransition(m_Red, m_Blue, kSeconds, 1)));
        yield return null;
        yield return StartCoroutine(Transition("grow", m_Controller.StartViewportRectTransition(m_Blue, m_Red, kSeconds, 0)));
    }

    IEnumerator Slide()
    {
        Camera from = m_Red;
        Camera to = m_Blue;
        for (int direction = 0; direction <= 4; direction++)
        {
            yield return StartCoroutine(Transition("slide" + direction, m_Controller.StartViewportSlide(from, to, kSeconds, direction)));
            // A fixed projection does not follow the field of view.
            Matrix4x4 kept = to.projectionMatrix;
            float fov = to.fieldOfView;
            to.fieldOfView = fov + 20;
            Value("projectionKept" + direction, (kept[0] == to.projectionMatrix[0] && kept[5] == to.projectionMatrix[5]).ToString());
            to.fieldOfView = fov;
            Camera swap = from;
            from = to;
            to = swap;
            yield return null;
        }
    }

    IEnumerator Spin()
    {
        Mesh square = new Mesh();
        square.vertices = new Vector3[] { new Vector3(-0.5f, -0.5f, 0), new Vector3(-0.5f, 0.5f, 0), new Vector3(0.5f, 0.5f, 0), new Vector3(0.5f, -0.5f, 0) };
        square.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        m_SpinLog = true;
        yield return StartCoroutine(Transition("shrink", m_Controller.StartScaleSpinTransition(m_Red, m_Blue, kSeconds, 1, square, 90)));
        Value("maskAfter", MaskState());
        yield return null;
        // The top camera goes over the base camera whatever their depths.
        m_Red.depth = 3;
        yield return StartCoroutine(Transition("grow", m_Controller.StartScaleSpinTransition(m_Blue, m_Red, kSeconds, 0, square, 90)));
        Value("maskAfterGrow", MaskState());
        yield return null;
        m_Red.depth = 0;
        m_SpinLog = false;
    }

    bool m_QuadLog;
    bool m_SpinLog;

    string Extra()
    {
        ScreenTransitionController c = m_Controller;
        string text = "";
        if (m_QuadLog && c.quadObject != null && c.quadVertices != null)
        {
            Camera clone = null;
            foreach (Camera camera in m_Blue.GetComponentsInChildren<Camera>())
                if (camera != m_Blue)
                    clone = camera;
            foreach (Camera camera in m_Red.GetComponentsInChildren<Camera>())
                if (camera != m_Red)
                    clone = camera;
            text += " quadAlpha=" + F(c.quadMaterial.color.a) + " quadOn=" + c.quadObject.renderer.enabled;
            Vector3[] now = MeshOf(c.quadObject).vertices;
            text += " sway0=" + F(now[0].x - c.quadBaseVertices[0].x) + " sway1=" + F(now[1].x - c.quadBaseVertices[1].x) +
                    " sway100=" + F(now[100].x - c.quadBaseVertices[100].x) + " swayLast=" + F(now[now.Length - 1].x - c.quadBaseVertices[now.Length - 1].x);
            if (clone != null)
            {
                Vector3 local = c.quadObject.transform.localPosition;
                text += " clone=" + F(clone.nearClipPlane) + "," + F(clone.farClipPlane) + "," + F(clone.depth) + " quadZ=" + F(local.z) +
                        " quadScale=" + F(c.quadObject.transform.localScale.x) + "," + F(c.quadObject.transform.localScale.y);
            }
        }
        if (m_SpinLog && c.maskTransform != null)
            text += " mask=" + MaskState();
        return text;
    }

    string MaskState()
    {
        Transform mask = m_Controller.maskTransform;
        Transform parent = mask.parent;
        string parentName = parent == null ? "none" : parent.name;
        Vector3 local = mask.localPosition;
        return mask.gameObject.active + "," + parentName + "," + F(local.x) + "," + F(local.y) + "," + F(local.z) + "," + F(mask.localScale.x) +
               "," + F(mask.localEulerAngles.z) + "," + mask.name;
    }

    static Mesh MeshOf(GameObject holder) { return holder.GetComponent<MeshFilter>().mesh; }

    void Mark(string name) { Log("STP mark " + m_Frame + " " + name); }
    void Value(string name, string text) { Log("STP value " + m_Frame + " " + name + " " + text); }
    static void Log(string line) { Debug.Log(line); }
    static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }
    static string R(Rect rect) { return F(rect.x) + "," + F(rect.y) + "," + F(rect.width) + "," + F(rect.height); }
    static string Target(Camera camera) { return camera.targetTexture == null ? "none" : camera.targetTexture.name == "" ? "some" : camera.targetTexture.name; }
    string Texture(Texture texture)
    {
        if (texture == null)
            return "none";
        if (texture == m_Controller.captureTexture)
            return "capture";
        if (texture == m_Controller.renderTarget)
            return "renderTarget";
        return "other";
    }
}
