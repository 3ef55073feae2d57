// Every switch of the picture from one camera to another runs through the one registered
// controller (instance). A caller passes the outgoing camera, the incoming camera and a duration,
// starts the returned coroutine on the controller and yields on it. The public transitions cover
// the screen with a GUI overlay that fades out: a still image read back at the request (capture)
// or the outgoing camera's live picture in a screen-sized render texture (render texture). The
// zoom, slide, spin-mask and wavy-quad transitions work on the cameras themselves and draw no
// overlay.
//
// The controller's enabled flag is the overlay switch: its GUI callback runs only while it is
// enabled, and a registered controller stays disabled except while a transition shows the
// overlay. All transitions share one set of fields (overlay, alpha, listener flag, curve,
// progress); callers wait for one transition before they start the next. The routines do not
// check their arguments: a missing camera stops the coroutine with the runtime's null-reference
// error at the step that uses it, and what was done before stays done. Main thread only.
using System.Collections;
using VeltaEngine;

public class ScreenTransitionController : MonoBehaviour
{
    // In front of every other GUI element (a lower depth draws in front).
    const int kOverlayGuiDepth = -9999999;
    const int kCaptureFormatRGB24 = 3;
    const int kDepthBufferBits = 24;
    const int kClearDepthOnly = 3;
    const int kFilterPoint = 0;
    const float kPi = 3.14159265f;
    // The mask sits this far beyond the top camera's near plane, the quad this far beyond the
    // clone's.
    const float kMaskBeyondNear = 0.01f;
    const float kQuadBeyondNear = 0.00005f;
    // The clone camera of the quad transition sees only the quad: it sits one unit behind the
    // incoming camera and clips everything outside this range.
    const float kCloneNear = 0.5f;
    const float kCloneFar = 1f;
    const float kCloneBehind = 1f;
    // The quad mesh's vertex count stays below 65536 (16-bit indices): 4 x 16380 + 4.
    const int kMinQuadSegments = 1;
    const int kMaxQuadSegments = 16380;
    // StartQuadTransition's sway; a bend beyond half the view width would uncover the flaps.
    const float kDefaultBend = 0.07f;
    const float kDefaultWave = 25f;
    const float kMaxBend = 0.5f;
    // The quad's alpha is 1 up to the first fraction of the duration and 0 from the second.
    const float kQuadFadeStart = 0.15f;
    const float kQuadFadeEnd = 0.75f;

    public static ScreenTransitionController instance;

    public Texture overlayTexture;
    public RenderTexture renderTarget;
    public Texture2D captureTexture;
    public Material maskMaterial;
    public Transform maskTransform;
    public AnimationCurve transitionCurve;
    public Vector3[] quadBaseVertices;
    public Vector3[] quadVertices;
    public Material quadMaterial;
    public GameObject quadObject;
    public RenderTexture secondRenderTarget;
    public float overlayAlpha;
    public bool listenerWasEnabled;
    public bool useCurve;
    public float progress;
    public float rowCounter;
    public float columnCounter;
    public int quadSegments = 90;

    // ---- Wavy quad: both cameras render into textures that a clone of the incoming camera shows
    // on a swaying full-screen quad, cross-fading from the outgoing picture to the incoming one.

    public virtual IEnumerator QuadTransitionRoutine(Camera fromCamera, Camera toCamera, float seconds, float bend, float wave)
    {
        if (quadObject == null)
            CreateTransitionQuad();
        bend = Mathf.Clamp(bend, -kMaxBend, kMaxBend);
        // Per vertex; a row holds four vertices, so the phase covers wave radians over the height.
        wave = 0.25f / (quadSegments / wave);
        ShowTransitionCamera(fromCamera, toCamera, true, false);

        GameObject cloneObject = (GameObject)Instantiate(toCamera.gameObject, toCamera.transform.position, toCamera.transform.rotation);
        Camera clone = cloneObject.camera;
        float depth = fromCamera.depth + 1;
        if (toCamera.depth >= depth)
            depth = toCamera.depth + 1;
        clone.depth = depth;
        clone.nearClipPlane = kCloneNear;
        clone.farClipPlane = kCloneFar;

        // The middle column covers the clone's view at its near distance exactly.
        Transform cloneTransform = cloneObject.transform;
        Vector3 corner = cloneTransform.InverseTransformPoint(toCamera.ScreenToWorldPoint(new Vector3(0, 0, clone.nearClipPlane)));
        Transform quad = quadObject.transform;
        quad.localScale = new Vector3(-2 * corner.x, -2 * corner.y, 1);
        quad.parent = cloneTransform;
        quad.localEulerAngles = Vector3.zero;
        quad.localPosition = Vector3.zero;
        quad.Translate(0, 0, clone.nearClipPlane + kQuadBeyondNear);
        cloneTransform.Translate(0, 0, -kCloneBehind);
        cloneTransform.parent = toCamera.transform;

        Renderer quadRenderer = quadObject.renderer;
        quadRenderer.enabled = true;
        float amplitude = 0;
        Mesh mesh = quadObject.GetComponent<MeshFilter>().mesh;
        fromCamera.targetTexture = renderTarget;
        toCamera.targetTexture = secondRenderTarget;

        float rate = 1 / seconds;
        progress = 0;
        while (progress < 1)
        {
            float alpha = Mathf.SmoothStep(0, 1, Mathf.InverseLerp(kQuadFadeEnd, kQuadFadeStart, progress));
            Color color = quadMaterial.color;
            color.a = alpha;
            quadMaterial.color = color;
            for (int i = 0; i < quadVertices.Length; i++)
            {
                Vector3 vertex = quadBaseVertices[i];
                vertex.x += Mathf.Sin(i * wave + progress * seconds) * amplitude;
                quadVertices[i] = vertex;
            }
            mesh.vertices = quadVertices;
            amplitude = Mathf.Sin(kPi * Mathf.SmoothStep(0, 1, progress)) * bend;
            yield return null;
            progress += Time.deltaTime * rate;
        }

        HideTransitionCamera(fromCamera, toCamera);
        quadRenderer.enabled = false;
        quad.parent = null;
        Destroy(cloneObject);
        toCamera.targetTexture = null;
        fromCamera.targetTexture = null;
        renderTarget.Release();
        secondRenderTarget.Release();
    }

    public virtual IEnumerator StartQuadTransition(Camera fromCamera, Camera toCamera, float seconds)
    {
        yield return StartCoroutine(QuadTransitionRoutine(fromCamera, toCamera, seconds, kDefaultBend, kDefaultWave));
    }

    // The quad, its material, mesh and render targets, made once: a vertical strip of
    // quadSegments rows, three quads wide; the middle column spans the whole texture and the two
    // side flaps of half its width repeat the texture's edge columns.
    public virtual void CreateTransitionQuad()
    {
        if (quadMaterial != null && quadObject != null)
            return;
        quadMaterial = new Material(GameLiterals.transitionQuadShader);
        quadObject = new GameObject(GameLiterals.transitionQuadObjectName, typeof(MeshFilter), typeof(MeshRenderer));
        Renderer quadRenderer = quadObject.renderer;
        quadRenderer.material = quadMaterial;
        quadRenderer.castShadows = false;
        quadRenderer.receiveShadows = false;
        quadRenderer.enabled = false;
        Mesh mesh = new Mesh();
        quadObject.GetComponent<MeshFilter>().mesh = mesh;

        quadSegments = Mathf.Clamp(quadSegments, kMinQuadSegments, kMaxQuadSegments);
        int vertexCount = 4 * quadSegments + 4;
        quadBaseVertices = new Vector3[vertexCount];
        quadVertices = new Vector3[vertexCount];
        Vector2[] uv = new Vector2[vertexCount];
        int[] triangles = new int[18 * quadSegments];
        for (progress = 0; progress <= quadSegments; progress++)
        {
            float f = progress / quadSegments;
            float y = 0.5f - f;
            int at = 4 * (int)progress;
            quadBaseVertices[at] = new Vector3(-1, y, 0);
            quadBaseVertices[at + 1] = new Vector3(-0.5f, y, 0);
            quadBaseVertices[at + 2] = new Vector3(0.5f, y, 0);
            quadBaseVertices[at + 3] = new Vector3(1, y, 0);
            uv[at] = new Vector2(0, 1 - f);
            uv[at + 1] = new Vector2(0, 1 - f);
            uv[at + 2] = new Vector2(1, 1 - f);
            uv[at + 3] = new Vector2(1, 1 - f);
        }
        int index = 0;
        for (rowCounter = 0; rowCounter < quadSegments; rowCounter++)
        {
            for (columnCounter = 0; columnCounter < 3; columnCounter++)
            {
                int a = 4 * (int)rowCounter + (int)columnCounter;
                int b = a + 4;
                triangles[index++] = a;
                triangles[index++] = a + 1;
                triangles[index++] = b;
                triangles[index++] = b;
                triangles[index++] = a + 1;
                triangles[index++] = b + 1;
            }
        }
        mesh.vertices = quadBaseVertices;
        mesh.uv = uv;
        mesh.triangles = triangles;

        renderTarget = new RenderTexture(Screen.width, Screen.height, kDepthBufferBits);
        secondRenderTarget = new RenderTexture(Screen.width, Screen.height, kDepthBufferBits);
        renderTarget.filterMode = kFilterPoint;
        secondRenderTarget.filterMode = kFilterPoint;
        quadMaterial.SetTexture(GameLiterals.transitionQuadFirstTexture, renderTarget);
        quadMaterial.SetTexture(GameLiterals.transitionQuadSecondTexture, secondRenderTarget);
    }

    // ---- Viewport slide: the two viewports push each other off and on screen. Direction 0 to
    // the left, 1 to the right, 2 upwards, 3 downwards; any other direction moves nothing. The
    // slide ends when its value (the curve's value with a curve) reaches 1. Each camera keeps the
    // projection it had at the start, fixed, also afterwards.

    public virtual IEnumerator ViewportSlideRoutine(Camera fromCamera, Camera toCamera, float seconds, int direction, AnimationCurve curve)
    {
        transitionCurve = curve;
        useCurve = curve != null;
        Rect fromRect = fromCamera.rect;
        Rect toRect = toCamera.rect;
        Matrix4x4 fromProjection = fromCamera.projectionMatrix;
        Matrix4x4 toProjection = toCamera.projectionMatrix;
        ShowTransitionCamera(fromCamera, toCamera, true, false);
        float rate = 1 / seconds;
        float t = 0;
        float v = 0;
        while (v < 1)
        {
            if (useCurve)
            {
                v = transitionCurve.Evaluate(t);
                t += Time.deltaTime * rate;
            }
            else
                v += Time.deltaTime * rate;
            switch (direction)
            {
            case 0:
                fromCamera.rect = new Rect(0, 0, 1 - v, 1);
                toCamera.rect = new Rect(1 - v, 0, 1, 1);
                break;
            case 1:
                fromCamera.rect = new Rect(v, 0, 1, 1);
                toCamera.rect = new Rect(0, 0, v, 1);
                break;
            case 2:
                fromCamera.rect = new Rect(0, v, 1, 1);
                toCamera.rect = new Rect(0, 0, 1, v);
                break;
            case 3:
                fromCamera.rect = new Rect(0, 0, 1, 1 - v);
                toCamera.rect = new Rect(0, 1 - v, 1, 1);
                break;
            }
            fromCamera.projectionMatrix = fromProjection;
            toCamera.projectionMatrix = toProjection;
            yield return null;
        }
        fromCamera.rect = fromRect;
        toCamera.rect = toRect;
        HideTransitionCamera(fromCamera, toCamera);
    }

    public virtual IEnumerator StartViewportSlide(Camera fromCamera, Camera toCamera, float seconds, int direction)
    {
        yield return StartCoroutine(ViewportSlideRoutine(fromCamera, toCamera, seconds, direction, null));
    }

    // ---- Scale and spin: a mask mesh just beyond the top camera's near plane writes depth only,
    // so the top camera (which clears depth only) shows the base camera's picture through it.
    // Direction 1 puts the incoming camera on top and shrinks the mask from scale 1 turned by
    // spinDegrees to 0; any other direction puts the outgoing camera on top and grows the mask
    // from 0 to 1 while it turns to -spinDegrees.

    public virtual IEnumerator ScaleSpinRoutine(Camera fromCamera, Camera toCamera, float seconds, int direction, Mesh maskMesh, float spinDegrees, AnimationCurve curve)
    {
        transitionCurve = curve;
        useCurve = curve != null;
        if (maskMaterial == null)
            maskMaterial = new Material(GameLiterals.transitionMaskShader);
        if (maskTransform == null)
        {
            GameObject mask = new GameObject(GameLiterals.transitionMaskObjectName, typeof(MeshFilter), typeof(MeshRenderer));
            maskTransform = mask.transform;
            mask.renderer.material = maskMaterial;
        }
        ShowTransitionCamera(fromCamera, toCamera, true, false);

        Camera baseCamera = direction == 1 ? fromCamera : toCamera;
        Camera topCamera = direction == 1 ? toCamera : fromCamera;
        float savedDepth = topCamera.depth;
        int savedClearFlags = topCamera.clearFlags;
        topCamera.depth = baseCamera.depth + 1;
        topCamera.clearFlags = kClearDepthOnly;

        maskTransform.gameObject.active = true;
        maskTransform.GetComponent<MeshFilter>().mesh = maskMesh;
        Transform top = topCamera.transform;
        maskTransform.position = top.position + top.forward * (topCamera.nearClipPlane + kMaskBeyondNear);
        maskTransform.parent = top;
        maskTransform.localRotation = Quaternion.identity;

        float rate = 1 / seconds;
        if (direction == 1)
        {
            progress = 1;
            while (progress > 0)
            {
                float s = MaskScale(progress);
                maskTransform.localScale = new Vector3(s, s, s);
                maskTransform.localEulerAngles = new Vector3(0, 0, progress * spinDegrees);
                yield return null;
                progress -= Time.deltaTime * rate;
            }
        }
        else
        {
            progress = 0;
            while (progress < 1)
            {
                float s = MaskScale(progress);
                maskTransform.localScale = new Vector3(s, s, s);
                maskTransform.localEulerAngles = new Vector3(0, 0, -progress * spinDegrees);
                yield return null;
                progress += Time.deltaTime * rate;
            }
        }

        topCamera.clearFlags = savedClearFlags;
        topCamera.depth = savedDepth;
        HideTransitionCamera(fromCamera, toCamera);
        maskTransform.parent = null;
        maskTransform.gameObject.active = false;
    }

    public virtual IEnumerator StartScaleSpinTransition(Camera fromCamera, Camera toCamera, float seconds, int direction, Mesh maskMesh, float spinDegrees)
    {
        yield return StartCoroutine(ScaleSpinRoutine(fromCamera, toCamera, seconds, direction, maskMesh, spinDegrees, null));
    }

    // ---- Viewport zoom: direction 1 shrinks the outgoing camera's viewport to the centre point
    // over the incoming camera; any other direction grows the incoming camera's viewport from the
    // centre point over the outgoing one. Without a curve the inset follows a quarter sine.

    public virtual IEnumerator ViewportRectRoutine(Camera fromCamera, Camera toCamera, float seconds, int direction, AnimationCurve curve)
    {
        transitionCurve = curve;
        useCurve = curve != null;
        ShowTransitionCamera(fromCamera, toCamera, true, false);
        Camera animated = direction == 1 ? fromCamera : toCamera;
        Camera other = direction == 1 ? toCamera : fromCamera;
        Rect savedRect = animated.rect;
        float savedDepth = animated.depth;
        animated.depth = other.depth + 1;

        if (useCurve)
        {
            float rate = 1 / seconds;
            progress = 0;
            while (progress < 1)
            {
                SetZoomRect(fromCamera, toCamera, direction, 0.5f * transitionCurve.Evaluate(progress));
                yield return null;
                progress += Time.deltaTime * rate;
            }
        }
        else
        {
            float rate = 1 / (2 * seconds);
            progress = 0;
            while (progress < 0.5f)
            {
                float v = direction == 1 ? Mathf.Lerp(0, 0.5f, Mathf.Sin(kPi * progress)) : Mathf.Lerp(0.5f, 0, Mathf.Sin(kPi * (0.5f - progress)));
                SetZoomRect(fromCamera, toCamera, direction, v);
                yield return null;
                progress += Time.deltaTime * rate;
            }
        }

        animated.rect = savedRect;
        animated.depth = savedDepth;
        HideTransitionCamera(fromCamera, toCamera);
    }

    public virtual IEnumerator StartViewportRectTransition(Camera fromCamera, Camera toCamera, float seconds, int direction)
    {
        yield return StartCoroutine(ViewportRectRoutine(fromCamera, toCamera, seconds, direction, null));
    }

    // ---- The public transitions and their building blocks.

    // Like CaptureScreenRoutine, but the outgoing camera stays active under the incoming one and
    // the overlay is left on (invisible) with the incoming listener silenced: a later transition
    // without the suffix in the opposite direction undoes it.
    public virtual IEnumerator CaptureScreenRoutine2(Camera fromCamera, Camera toCamera, float seconds, AnimationCurve curve)
    {
        transitionCurve = curve;
        useCurve = curve != null;
        CaptureScreen();
        yield return null;
        ShowTransitionCamera(fromCamera, toCamera, true, true);
        yield return StartCoroutine(CurveStepRoutine(seconds));
    }

    // Reads the screen at once, in the frame of the request (before this frame's cameras draw,
    // so the last frame's picture); the outgoing camera stays live for the rest of that frame,
    // and the still image covers the incoming camera from the next frame on.
    public virtual IEnumerator CaptureScreenRoutine(Camera fromCamera, Camera toCamera, float seconds, AnimationCurve curve)
    {
        transitionCurve = curve;
        useCurve = curve != null;
        CaptureScreen();
        yield return null;
        ShowTransitionCamera(fromCamera, toCamera, false, true);
        yield return StartCoroutine(CurveStepRoutine(seconds));
        HideTransitionCamera(fromCamera, toCamera);
    }

    public virtual IEnumerator StartCaptureTransition2(Camera fromCamera, Camera toCamera, float seconds)
    {
        yield return StartCoroutine(CaptureScreenRoutine2(fromCamera, toCamera, seconds, null));
    }

    public virtual IEnumerator StartCaptureTransition(Camera fromCamera, Camera toCamera, float seconds)
    {
        yield return StartCoroutine(CaptureScreenRoutine(fromCamera, toCamera, seconds, null));
    }

    // Like RenderTextureTransition without the hide step: the outgoing camera draws to the screen
    // again under the incoming one, and the overlay is left on (invisible).
    public virtual IEnumerator RenderTextureTransition2(Camera fromCamera, Camera toCamera, float seconds)
    {
        ShowLivePicture(fromCamera, toCamera);
        yield return StartCoroutine(CurveStepRoutine(seconds));
        fromCamera.targetTexture = null;
        renderTarget.Release();
    }

    // The outgoing camera renders off screen into renderTarget, which the overlay shows over the
    // incoming camera from the frame of the request on. The fade uses whatever curve setting the
    // last routine that takes a curve left.
    public virtual IEnumerator RenderTextureTransition(Camera fromCamera, Camera toCamera, float seconds)
    {
        ShowLivePicture(fromCamera, toCamera);
        yield return StartCoroutine(CurveStepRoutine(seconds));
        fromCamera.targetTexture = null;
        renderTarget.Release();
        HideTransitionCamera(fromCamera, toCamera);
    }

    // Ends a transition: the incoming listener comes back if it was on, the outgoing camera's
    // object goes inactive, the overlay goes off. The incoming camera's object stays active.
    public virtual void HideTransitionCamera(Camera fromCamera, Camera toCamera)
    {
        AudioListener listener = toCamera.GetComponent<AudioListener>();
        if (listener != null && listenerWasEnabled)
            listener.enabled = true;
        fromCamera.gameObject.active = false;
        enabled = false;
    }

    // Switches the cameras on for a transition and silences the incoming camera's listener,
    // remembering whether it was on (an incoming camera without one leaves the flag as it was).
    public virtual void ShowTransitionCamera(Camera fromCamera, Camera toCamera, bool keepFromActive, bool showOverlay)
    {
        if (showOverlay)
            enabled = true;
        fromCamera.gameObject.active = keepFromActive;
        toCamera.gameObject.active = true;
        AudioListener listener = toCamera.GetComponent<AudioListener>();
        if (listener != null)
        {
            listenerWasEnabled = listener.enabled;
            listener.enabled = false;
        }
    }

    // The overlay's fade. Without a curve the overlay is opaque in the first frame and loses
    // 1 / seconds of alpha per second of frame time; the coroutine ends in the first frame in
    // which the alpha reaches 0 or less (which stays in overlayAlpha). With a curve the alpha is
    // the curve's value at a time running from 0 to 1 over the duration.
    public virtual IEnumerator CurveStepRoutine(float seconds)
    {
        float rate = 1 / seconds;
        if (useCurve)
        {
            float t = 0;
            while (t < 1)
            {
                overlayAlpha = transitionCurve.Evaluate(t);
                t += Time.deltaTime * rate;
                yield return null;
            }
        }
        else
        {
            overlayAlpha = 1;
            while (overlayAlpha > 0)
            {
                yield return null;
                overlayAlpha -= Time.deltaTime * rate;
            }
        }
    }

    // The overlay over the whole screen. The GUI colour keeps its alpha afterwards. The GUI's
    // texture shaders double the tint's red, green and blue (0.5 shows a texture as it is), so
    // the picture is drawn at half the GUI colour: at the full colour every transition opened
    // on a picture twice as bright as the screen it had caught.
    public virtual void DrawCapturedScreen()
    {
        GUI.depth = kOverlayGuiDepth;
        Color color = GUI.color;
        color.a = overlayAlpha;
        GUI.color = new Color(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a);
        GUI.DrawTexture(new Rect(0, 0, Screen.width, Screen.height), overlayTexture);
        GUI.color = color;
    }

    // A second live controller only warns: it stays unregistered and enabled.
    public virtual void RegisterInstance()
    {
        if (instance)
        {
            Debug.LogWarning(GameLiterals.transitionControllerTwiceWarning);
            return;
        }
        instance = this;
        enabled = false;
    }

    // Registration runs as the object wakes, before any script's start-up asks for instance.
    void Awake() { RegisterInstance(); }

    void OnGUI() { DrawCapturedScreen(); }

    void CaptureScreen()
    {
        if (captureTexture == null)
            captureTexture = new Texture2D(Screen.width, Screen.height, kCaptureFormatRGB24, false);
        captureTexture.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0, false);
        captureTexture.Apply();
        overlayTexture = captureTexture;
    }

    void ShowLivePicture(Camera fromCamera, Camera toCamera)
    {
        if (renderTarget == null)
            renderTarget = new RenderTexture(Screen.width, Screen.height, kDepthBufferBits);
        fromCamera.targetTexture = renderTarget;
        overlayTexture = renderTarget;
        ShowTransitionCamera(fromCamera, toCamera, true, true);
    }

    float MaskScale(float at)
    {
        return useCurve ? transitionCurve.Evaluate(at) : Mathf.Lerp(1, 0, Mathf.Sin((1 - at) * kPi * 0.5f));
    }

    static void SetZoomRect(Camera fromCamera, Camera toCamera, int direction, float v)
    {
        if (direction == 1)
            fromCamera.rect = new Rect(v, v, 1 - 2 * v, 1 - 2 * v);
        else
            toCamera.rect = new Rect(0.5f - v, 0.5f - v, 2 * v, 2 * v);
    }
}
