// A slider on a box collider: the value 0..1 follows the pointer along the collider, optionally
// in steps, and shows as the scale of a foreground (or the fill of a filled sprite) with a thumb
// at its end. Each change of the stepped value is reported by a named message.
using VeltaEngine;

public class UIValueSlider : UIRealTimeBehaviour
{
    public enum Direction
    {
        Horizontal = 0,
        Vertical = 1,
    }

    // Below this a value counts as 0 (and the foreground is hidden).
    const float kEmptyValue = 0.001f;
    // The key step of a continuous slider.
    const float kContinuousKeyStep = 0.125f;

    // The slider whose change message is being sent.
    public static UIValueSlider current;

    public Transform foreground;
    public Transform thumb;
    public GameObject receiver;
    public string messageName = ToolkitLiterals.kSliderMessage;
    public Direction direction = Direction.Horizontal;
    public Vector2 fullSize = Vector2.zero;
    public int numberOfSteps = 0;
    public float rawValue = 1f;

    BoxCollider box;
    Transform cachedTransform;
    Transform foregroundTransform;
    UIWidget foregroundWidget;
    UIFillSprite fillSprite;
    // Behind the sliderValue property: the stepped value shown and reported.
    float steppedValue = 1f;
    bool initDone = false;

    public float sliderValue { get { return steppedValue; } set { Set(value, false); } }

    void Awake()
    {
        cachedTransform = transform;
        box = GetComponent<Collider>() as BoxCollider;
    }

    protected override void Start()
    {
        base.Start();
        Init();
        if (Application.isPlaying && thumb != null && thumb.GetComponent<Collider>() != null)
        {
            UIEventCallbacks callbacks = UIEventCallbacks.Get(thumb.gameObject);
            callbacks.onPress += OnPressThumb;
            callbacks.onDrag += OnDragThumb;
        }
        Set(rawValue, true);
    }

    void Init()
    {
        initDone = true;
        if (foreground != null)
        {
            foregroundWidget = foreground.GetComponent<UIWidget>();
            fillSprite = foregroundWidget as UIFillSprite;
            foregroundTransform = foreground;
            if (fullSize == Vector2.zero)
                fullSize = foreground.localScale;
        }
        else if (box != null)
        {
            if (fullSize == Vector2.zero)
                fullSize = box.size;
        }
        else
            Debug.LogWarning(ToolkitLiterals.kSliderNothingToShow, this);
    }

    public void ForceUpdate() { Set(rawValue, true); }

    void Set(float input, bool forced)
    {
        if (!initDone)
            Init();
        float v = Mathf.Clamp01(input);
        if (v < kEmptyValue)
            v = 0f;
        rawValue = v;
        if (numberOfSteps > 1)
            v = Mathf.Round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
        if (!forced && v == steppedValue)
            return;
        steppedValue = v;
        Vector3 scale = new Vector3(fullSize.x, fullSize.y, 0f);
        if (direction == Direction.Horizontal)
            scale.x *= v;
        else
            scale.y *= v;

        if (fillSprite != null)
            fillSprite.fillAmount = v;
        else if (foregroundTransform != null)
        {
            foregroundTransform.localScale = scale;
            if (foregroundWidget != null)
            {
                if (v > kEmptyValue)
                {
                    foregroundWidget.enabled = true;
                    foregroundWidget.MarkAsChanged();
                }
                else
                    foregroundWidget.enabled = false;
            }
        }

        if (thumb != null)
        {
            Vector3 pos = thumb.localPosition;
            if (fillSprite != null)
            {
                if (fillSprite.fillDirection == UIFillSprite.FillDirection.Horizontal)
                    pos.x = fillSprite.invert ? fullSize.x - scale.x : scale.x;
                else if (fillSprite.fillDirection == UIFillSprite.FillDirection.Vertical)
                    pos.y = fillSprite.invert ? fullSize.y - scale.y : scale.y;
            }
            else if (direction == Direction.Horizontal)
                pos.x = scale.x;
            else
                pos.y = scale.y;
            thumb.localPosition = pos;
        }

        if (receiver != null && !string.IsNullOrEmpty(messageName) && Application.isPlaying)
        {
            current = this;
            receiver.SendMessage(messageName, steppedValue, SendMessageOptions.DontRequireReceiver);
            current = null;
        }
    }

    void UpdateDrag()
    {
        if (box == null || UICamera.currentCamera == null || UICamera.currentPointer == null)
            return;
        // A drag of the slider is never also a click.
        UICamera.currentPointer.clickMode = UIClickMode.None;
        Ray ray = UICamera.currentCamera.ScreenPointToRay(UICamera.currentPointer.position);
        Plane plane = new Plane(cachedTransform.rotation * Vector3.back, cachedTransform.position);
        float dist;
        if (!plane.Raycast(ray, out dist))
            return;
        Vector3 offset = box.extents - box.center;
        Vector3 local = cachedTransform.InverseTransformPoint(ray.GetPoint(dist));
        Vector3 d = local + offset;
        Set(direction == Direction.Horizontal ? d.x / box.size.x : d.y / box.size.y, false);
    }

    void OnPress(bool pressed)
    {
        if (pressed)
            UpdateDrag();
    }

    void OnDrag(Vector2 delta) { UpdateDrag(); }

    void OnPressThumb(GameObject go, bool pressed)
    {
        if (pressed)
            UpdateDrag();
    }

    void OnDragThumb(GameObject go, Vector2 delta) { UpdateDrag(); }

    void OnKey(KeyCode key)
    {
        float step = numberOfSteps > 1 ? 1f / (numberOfSteps - 1) : kContinuousKeyStep;
        if (direction == Direction.Horizontal)
        {
            if (key == KeyCode.LeftArrow)
                Set(rawValue - step, false);
            else if (key == KeyCode.RightArrow)
                Set(rawValue + step, false);
        }
        else
        {
            if (key == KeyCode.DownArrow)
                Set(rawValue - step, false);
            else if (key == KeyCode.UpArrow)
                Set(rawValue + step, false);
        }
    }
}
