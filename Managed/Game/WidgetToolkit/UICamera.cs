// The interface camera. Every one registers in one class-wide list sorted by camera depth, from
// the highest to the lowest; the first enabled, active entry is the event handler, the one that
// reads input each frame. Panels ask the list for the camera that draws their layer.
//
// The event handler turns mouse buttons, touches, keys and the two navigation axes into interface
// messages sent by name to the objects whose colliders its rays hit (no receiver required). The
// ray cast tries every registered camera, highest depth first: the first that hits anything wins,
// whatever the distance. All timing is real time, so the interface works while the game's time
// scale is 0.
using System.Collections.Generic;
using VeltaEngine;

public class UICamera : MonoBehaviour
{
    // One pointer: a mouse button, a finger, or the submit keys.
    public class MouseOrTouch
    {
        public Camera pressedCamera;
        public GameObject current;
        public GameObject pressed;
        public Vector2 position;
        public Vector2 delta;
        public Vector2 totalDelta;
        public float clickTime;
        public UIClickMode clickMode = UIClickMode.Always;
    }

    // A hovered object and its outstanding hover requests.
    public class UICameraHit
    {
        public GameObject target;
        public int refCount;
    }

    public static List<UICamera> cameraList = new List<UICamera>();

    public string scrollAxisName = "Mouse ScrollWheel";
    public string verticalAxisName = "Vertical";
    public string horizontalAxisName = "Horizontal";
    public Dictionary<int, MouseOrTouch> touchRecords = new Dictionary<int, MouseOrTouch>();
    public GameObject tooltipObject;
    public bool useMouse = true;
    public bool useTouch = true;
    public bool allowMultiTouch = true;
    public bool useKeyboard = true;
    public bool useController = true;
    public int eventLayerMask = -1;
    public float tooltipDelay = 1f;
    public bool keepTooltipWhileOver = true;
    public float mouseClickDistance = 10f;
    public float touchClickDistance = 40f;
    public float raycastRange = -1f;
    public KeyCode submitKey = KeyCode.Return;
    public KeyCode submitKeyAlt = KeyCode.JoystickButton0;
    public KeyCode cancelKey = KeyCode.Escape;
    public KeyCode cancelKeyAlt = KeyCode.JoystickButton1;
    public float tooltipTime = 0f;
    public bool mouseActsAsTouch = false;

    public static Vector2 lastPointerPosition = Vector2.zero;
    public static RaycastHit lastHit;
    public static Camera currentCamera;
    public static int currentPointerId = -1;
    public static MouseOrTouch currentPointer;
    public static bool inputHasFocus = false;
    public static GameObject fallbackObject;
    public static List<UICameraHit> hoveredList = new List<UICameraHit>();
    static GameObject mSelected;
    public static MouseOrTouch[] mouseRecords = { new MouseOrTouch(), new MouseOrTouch(), new MouseOrTouch() };
    static GameObject mHover;
    public static MouseOrTouch controllerRecord = new MouseOrTouch();
    public static float nextAxisRepeatTime = 0f;

    // Real time between two clicks of one record that makes the second a double click.
    const float kDoubleClickTime = 0.25f;
    // Axis values beyond this navigate; navigation repeats after kAxisRepeat seconds.
    const float kAxisThreshold = 0.75f;
    const float kAxisRepeat = 0.25f;
    const int kSubmitPointerId = -100;
    const char kBackspace = (char)8;

    Camera mCam;

    public Camera cachedCamera
    {
        get
        {
            if (mCam == null)
                mCam = camera;
            return mCam;
        }
    }

    // Highest depth first; equal depths keep no defined order.
    public static int CompareByDepth(UICamera a, UICamera b)
    {
        float da = a.cachedCamera.depth;
        float db = b.cachedCamera.depth;
        if (da < db)
            return 1;
        if (da > db)
            return -1;
        return 0;
    }

    public static UICamera eventHandler
    {
        get
        {
            foreach (UICamera entry in cameraList)
                if (entry != null && entry.enabled && entry.gameObject.active)
                    return entry;
            return null;
        }
    }

    public static Camera mainCamera
    {
        get
        {
            UICamera handler = eventHandler;
            return handler != null ? handler.cachedCamera : null;
        }
    }

    public bool IsEventHandler() { return eventHandler == this; }

    // Enabled or not: only the culling mask counts.
    public static UICamera FindCameraForLayer(int layer)
    {
        int mask = 1 << layer;
        foreach (UICamera entry in cameraList)
        {
            if (entry == null)
                continue;
            Camera cam = entry.cachedCamera;
            if (cam != null && (cam.cullingMask & mask) != 0)
                return entry;
        }
        return null;
    }

    public static GameObject hoveredObject { get { return mHover; } }

    public static GameObject selectedObject
    {
        get { return mSelected; }
        set
        {
            if (mSelected == value)
                return;
            if (mSelected != null)
            {
                UICamera uicam = FindCameraForLayer(mSelected.layer);
                if (uicam != null)
                {
                    currentCamera = uicam.cachedCamera;
                    mSelected.SendMessage("OnSelect", false, SendMessageOptions.DontRequireReceiver);
                    if (uicam.useController || uicam.useKeyboard)
                        SetHighlighted(mSelected, false);
                }
            }
            mSelected = value;
            if (mSelected != null)
            {
                UICamera uicam = FindCameraForLayer(mSelected.layer);
                if (uicam != null)
                {
                    currentCamera = uicam.cachedCamera;
                    if (uicam.useController || uicam.useKeyboard)
                        SetHighlighted(mSelected, true);
                    mSelected.SendMessage("OnSelect", true, SendMessageOptions.DontRequireReceiver);
                }
            }
        }
    }

    // The highest-depth camera whose viewport holds the point and whose ray hits an event layer.
    public static bool Raycast(Vector3 screenPoint, ref RaycastHit hit)
    {
        foreach (UICamera entry in cameraList)
        {
            if (entry == null || !entry.enabled || !entry.gameObject.active)
                continue;
            currentCamera = entry.cachedCamera;
            Vector3 viewport = currentCamera.ScreenToViewportPoint(screenPoint);
            if (viewport.x < 0f || viewport.x > 1f || viewport.y < 0f || viewport.y > 1f)
                continue;
            Ray ray = currentCamera.ScreenPointToRay(screenPoint);
            int mask = currentCamera.cullingMask & entry.eventLayerMask;
            float dist = entry.raycastRange > 0f ? entry.raycastRange : currentCamera.farClipPlane - currentCamera.nearClipPlane;
            if (Physics.Raycast(ray, out hit, dist, mask))
                return true;
        }
        return false;
    }

    // The object a ray through the screen point hits, or the fallback object.
    static GameObject HitObject(Vector3 screenPoint)
    {
        if (Raycast(screenPoint, ref lastHit))
            return lastHit.collider.gameObject;
        return fallbackObject;
    }

    public static bool IsHighlighted(GameObject go)
    {
        for (int i = hoveredList.Count; i > 0;)
        {
            UICameraHit hit = hoveredList[--i];
            if (hit != null && hit.target == go)
                return true;
        }
        return false;
    }

    public static void SetHighlighted(GameObject go, bool highlighted)
    {
        if (go == null)
            return;
        for (int i = hoveredList.Count; i > 0;)
        {
            UICameraHit hit = hoveredList[--i];
            if (hit == null || hit.target == null)
            {
                hoveredList.RemoveAt(i);
                continue;
            }
            if (hit.target != go)
                continue;
            if (highlighted)
            {
                ++hit.refCount;
            }
            else if (--hit.refCount < 1)
            {
                hoveredList.Remove(hit);
                go.SendMessage("OnHover", false, SendMessageOptions.DontRequireReceiver);
            }
            return;
        }
        if (highlighted)
        {
            UICameraHit hit = new UICameraHit();
            hit.target = go;
            hit.refCount = 1;
            hoveredList.Add(hit);
            go.SendMessage("OnHover", true, SendMessageOptions.DontRequireReceiver);
        }
    }

    public MouseOrTouch GetTouch(int id)
    {
        MouseOrTouch touch;
        if (!touchRecords.TryGetValue(id, out touch))
        {
            touch = new MouseOrTouch();
            touch.clickMode = UIClickMode.Always;
            touchRecords.Add(id, touch);
        }
        return touch;
    }

    public void RemoveTouch(int id) { touchRecords.Remove(id); }

    static bool KeyDown(KeyCode key) { return key != KeyCode.None && Input.GetKeyDown(key); }
    static bool KeyUp(KeyCode key) { return key != KeyCode.None && Input.GetKeyUp(key); }

    public static int GetKeyDirection(KeyCode up, KeyCode down)
    {
        if (Input.GetKeyDown(up))
            return 1;
        if (Input.GetKeyDown(down))
            return -1;
        return 0;
    }

    public static int GetKeyDirection(KeyCode up1, KeyCode up2, KeyCode down1, KeyCode down2)
    {
        if (Input.GetKeyDown(up1) || Input.GetKeyDown(up2))
            return 1;
        if (Input.GetKeyDown(down1) || Input.GetKeyDown(down2))
            return -1;
        return 0;
    }

    public static int GetAxisDirection(string axis)
    {
        float time = Time.realtimeSinceStartup;
        if (nextAxisRepeatTime >= time)
            return 0;
        float value = Input.GetAxis(axis);
        if (value > kAxisThreshold)
        {
            nextAxisRepeatTime = time + kAxisRepeat;
            return 1;
        }
        if (value < -kAxisThreshold)
        {
            nextAxisRepeatTime = time + kAxisRepeat;
            return -1;
        }
        return 0;
    }

    public void ShowTooltip(bool show)
    {
        tooltipTime = 0f;
        if (tooltipObject != null)
            tooltipObject.SendMessage("OnTooltip", show, SendMessageOptions.DontRequireReceiver);
        if (!show)
            tooltipObject = null;
    }

    void HideShownTooltip()
    {
        if (tooltipObject != null)
            ShowTooltip(false);
    }

    void Awake()
    {
        int platform = Application.platform;
        if (platform == 11 || platform == 8)
        {
            useMouse = false;
            useTouch = true;
            useKeyboard = false;
            useController = false;
        }
        else if (platform == 9 || platform == 10)
        {
            useMouse = false;
            useTouch = false;
            useKeyboard = false;
            useController = true;
        }
        else if (platform == 7 || platform == 0)
        {
            mouseActsAsTouch = true;
        }
        mouseRecords[0].position = Input.mousePosition;
        lastPointerPosition = mouseRecords[0].position;
        cameraList.Add(this);
        cameraList.Sort(CompareByDepth);
        if (eventLayerMask == -1)
            eventLayerMask = cachedCamera.cullingMask;
    }

    void OnDestroy() { cameraList.Remove(this); }

    void OnApplicationQuit() { hoveredList.Clear(); }

    void FixedUpdate()
    {
        if (!useMouse || !Application.isPlaying || !IsEventHandler())
            return;
        GameObject under = HitObject(Input.mousePosition);
        for (int i = 0; i < mouseRecords.Length; ++i)
            mouseRecords[i].current = under;
    }

    void Update()
    {
        if (!Application.isPlaying || !IsEventHandler())
            return;
        if (useMouse || (useTouch && mouseActsAsTouch))
            ProcessMouse();
        if (useTouch)
            ProcessTouches();
        if ((useMouse && mSelected != null && KeyDown(cancelKey)) || KeyDown(cancelKeyAlt))
            selectedObject = null;
        if (mSelected != null)
        {
            string input = Input.inputString;
            if (useKeyboard && Input.GetKeyDown(KeyCode.Delete))
                input += kBackspace;
            if (!string.IsNullOrEmpty(input))
            {
                if (!keepTooltipWhileOver && tooltipObject != null)
                    ShowTooltip(false);
                mSelected.SendMessage("OnInput", input, SendMessageOptions.DontRequireReceiver);
            }
            ProcessOthers();
        }
        else
        {
            inputHasFocus = false;
        }
        if (useMouse && mHover != null)
        {
            float scroll = Input.GetAxis(scrollAxisName);
            if (scroll != 0f)
                mHover.SendMessage("OnScroll", scroll, SendMessageOptions.DontRequireReceiver);
            if (tooltipTime != 0f && tooltipTime < Time.realtimeSinceStartup)
            {
                tooltipObject = mHover;
                ShowTooltip(true);
            }
        }
    }

    public void ProcessMouse()
    {
        bool updateRaycast = Time.timeScale < 0.9f;
        if (!updateRaycast)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (Input.GetMouseButton(i) || Input.GetMouseButtonUp(i))
                {
                    updateRaycast = true;
                    break;
                }
            }
        }
        MouseOrTouch mouse = mouseRecords[0];
        mouse.position = Input.mousePosition;
        mouse.delta = mouse.position - lastPointerPosition;
        bool moved = mouse.position != lastPointerPosition;
        lastPointerPosition = mouse.position;
        if (updateRaycast)
            mouse.current = HitObject(Input.mousePosition);
        for (int i = 1; i < 3; ++i)
        {
            mouseRecords[i].position = mouse.position;
            mouseRecords[i].delta = mouse.delta;
            mouseRecords[i].current = mouse.current;
        }
        bool held = false;
        for (int i = 0; i < 3; ++i)
        {
            if (Input.GetMouseButton(i))
            {
                held = true;
                break;
            }
        }
        if (held)
        {
            tooltipTime = 0f;
        }
        else if (moved && (!keepTooltipWhileOver || mHover != mouse.current))
        {
            if (tooltipTime != 0f)
                tooltipTime = Time.realtimeSinceStartup + tooltipDelay;
            else if (tooltipObject != null)
                ShowTooltip(false);
        }
        if (useMouse && !held && mHover != null && mHover != mouse.current)
        {
            HideShownTooltip();
            SetHighlighted(mHover, false);
            mHover = null;
        }
        for (int i = 0; i < 3; ++i)
        {
            bool pressed = Input.GetMouseButtonDown(i);
            bool unpressed = Input.GetMouseButtonUp(i);
            currentPointer = mouseRecords[i];
            currentPointerId = -1 - i;
            if (pressed)
                currentPointer.pressedCamera = currentCamera;
            else if (currentPointer.pressed != null)
                currentCamera = currentPointer.pressedCamera;
            ProcessTouch(pressed, unpressed);
        }
        currentPointer = null;
        if (useMouse && !held && mHover != mouse.current)
        {
            tooltipTime = Time.realtimeSinceStartup + tooltipDelay;
            mHover = mouse.current;
            SetHighlighted(mHover, true);
        }
    }

    public void ProcessTouches()
    {
        int count = Input.touchCount;
        for (int i = 0; i < count; ++i)
        {
            Touch input = Input.GetTouch(i);
            if (!allowMultiTouch && input.touchId != 0)
                continue;
            currentPointerId = allowMultiTouch ? input.touchId : 1;
            currentPointer = GetTouch(currentPointerId);
            bool pressed = input.phase == TouchPhase.Began;
            bool unpressed = input.phase == TouchPhase.Ended || input.phase == TouchPhase.Canceled;
            currentPointer.delta = pressed ? Vector2.zero : input.position - currentPointer.position;
            currentPointer.position = input.position;
            currentPointer.current = HitObject(new Vector3(input.position.x, input.position.y, 0f));
            lastPointerPosition = currentPointer.position;
            if (pressed)
                currentPointer.pressedCamera = currentCamera;
            else if (currentPointer.pressed != null)
                currentCamera = currentPointer.pressedCamera;
            ProcessTouch(pressed, unpressed);
            if (unpressed)
                RemoveTouch(currentPointerId);
            currentPointer = null;
        }
    }

    public void ProcessOthers()
    {
        currentPointerId = kSubmitPointerId;
        currentPointer = controllerRecord;
        // A text input makes typed letters text rather than navigation.
        inputHasFocus = mSelected != null && mSelected.GetComponent<UITextInput>() != null;
        bool submitDown = KeyDown(submitKey) || KeyDown(submitKeyAlt);
        bool submitUp = KeyUp(submitKey) || KeyUp(submitKeyAlt);
        if (submitDown || submitUp)
        {
            currentPointer.current = mSelected;
            ProcessTouch(submitDown, submitUp);
        }
        int vertical = 0;
        int horizontal = 0;
        if (useKeyboard)
        {
            if (inputHasFocus)
            {
                vertical += GetKeyDirection(KeyCode.UpArrow, KeyCode.DownArrow);
                horizontal += GetKeyDirection(KeyCode.RightArrow, KeyCode.LeftArrow);
            }
            else
            {
                vertical += GetKeyDirection(KeyCode.W, KeyCode.UpArrow, KeyCode.S, KeyCode.DownArrow);
                horizontal += GetKeyDirection(KeyCode.D, KeyCode.RightArrow, KeyCode.A, KeyCode.LeftArrow);
            }
        }
        if (useController)
        {
            if (!string.IsNullOrEmpty(verticalAxisName))
                vertical += GetAxisDirection(verticalAxisName);
            if (!string.IsNullOrEmpty(horizontalAxisName))
                horizontal += GetAxisDirection(horizontalAxisName);
        }
        if (vertical != 0)
            SendKey(vertical > 0 ? KeyCode.UpArrow : KeyCode.DownArrow);
        if (horizontal != 0)
            SendKey(horizontal > 0 ? KeyCode.RightArrow : KeyCode.LeftArrow);
        if (useKeyboard && Input.GetKeyDown(KeyCode.Tab))
            SendKey(KeyCode.Tab);
        if (KeyDown(cancelKey))
            SendKey(KeyCode.Escape);
        if (KeyDown(cancelKeyAlt))
            SendKey(KeyCode.Escape);
        currentPointer = null;
    }

    static void SendKey(KeyCode key)
    {
        if (mSelected != null)
            mSelected.SendMessage("OnKey", key, SendMessageOptions.DontRequireReceiver);
    }

    // The state machine of the current pointer: press, drag, release with click, double click or
    // drop.
    public void ProcessTouch(bool pressed, bool unpressed)
    {
        MouseOrTouch r = currentPointer;
        if (pressed)
        {
            HideShownTooltip();
            r.pressed = r.current;
            r.clickMode = UIClickMode.Always;
            r.totalDelta = Vector2.zero;
            if (r.pressed != null)
                r.pressed.SendMessage("OnPress", true, SendMessageOptions.DontRequireReceiver);
            if (r.pressed != mSelected)
            {
                HideShownTooltip();
                selectedObject = null;
            }
        }
        else if (r.pressed != null && r.delta.magnitude != 0f)
        {
            HideShownTooltip();
            r.totalDelta += r.delta;
            UIClickMode before = r.clickMode;
            r.pressed.SendMessage("OnDrag", r.delta, SendMessageOptions.DontRequireReceiver);
            if (before == UIClickMode.None)
            {
                r.clickMode = UIClickMode.None;
            }
            else if (r.clickMode == UIClickMode.WithinDistance)
            {
                float distance = r == mouseRecords[0] ? mouseClickDistance : Mathf.Max(touchClickDistance, Screen.height * 0.1f);
                if (r.totalDelta.magnitude > distance)
                    r.clickMode = UIClickMode.None;
            }
        }
        if (unpressed)
        {
            HideShownTooltip();
            if (r.pressed != null)
            {
                r.pressed.SendMessage("OnPress", false, SendMessageOptions.DontRequireReceiver);
                if (useMouse && r.pressed == mHover)
                    r.pressed.SendMessage("OnHover", true, SendMessageOptions.DontRequireReceiver);
                if (r.pressed == r.current)
                {
                    if (r.pressed != mSelected)
                    {
                        mSelected = r.pressed;
                        r.pressed.SendMessage("OnSelect", true, SendMessageOptions.DontRequireReceiver);
                    }
                    if (r.clickMode != UIClickMode.None)
                    {
                        float time = Time.realtimeSinceStartup;
                        r.pressed.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver);
                        if (time < r.clickTime + kDoubleClickTime)
                            r.pressed.SendMessage("OnDoubleClick", SendMessageOptions.DontRequireReceiver);
                        r.clickTime = time;
                    }
                }
                else if (r.current != null)
                {
                    r.current.SendMessage("OnDrop", r.pressed, SendMessageOptions.DontRequireReceiver);
                }
            }
            r.pressed = null;
        }
    }
}
