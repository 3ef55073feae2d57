// Added to the game's first scene by the random-input tests and kept across loads. It only
// watches (every touch, tilt, pause and turn of the device comes from the input script, and the
// game writes its own preferences): it logs one "RandomProbe scene NAME frame F" line for each
// scene it sees, and every 15 frames "RandomProbe state F time T scene S act WHAT", T the real
// time in seconds and WHAT the first thing on the screen a player can act on, "-" when there is
// none:
// - "area:OBJECT": an interface touch area on the screen, its collider on a layer an active
//   interface camera hands touches to, with a receiver: a message sender whose receiver has the
//   method, or a control that answers the press, click or drag itself (not only a button's look);
// - "play": a level in play, its heads-up display reading the controls;
// - "start" or "message": a level whose heads-up display waits for the start tap or the message
//   tap anywhere on the screen.
// A "RandomProbe reset frame F" line tells that the menu's reset notice came up: the progress was
// erased by the reset alert's answer.
using System.Globalization;
using System.Reflection;
using VeltaEngine;

public class RandomInputProbe : MonoBehaviour
{
    const BindingFlags kMethods = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
    static readonly string[] kTouchMethods = { "OnClick", "OnPress", "OnDrag", "OnDoubleClick" };
    // Behaviours that only change how a pressed button looks or sounds.
    static readonly string[] kLookOnly = { "UIButtonScale", "UIButtonTint", "UIButtonStateTint", "UIButtonOffset", "UIButtonRotation",
                                           "UIButtonSound", "UIButtonSpriteSwap", "UIButtonAnimation", "UIMessageOnEvent" };

    string m_Scene;
    int m_Frame;
    bool m_ResetShown;

    void Awake() { DontDestroyOnLoad(gameObject); }

    void Update()
    {
        m_Frame++;
        if (Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            Debug.Log("RandomProbe scene " + m_Scene + " frame " + m_Frame);
        }
        bool reset = ResetNoticeShown();
        if (reset && !m_ResetShown)
            Debug.Log("RandomProbe reset frame " + m_Frame);
        m_ResetShown = reset;
        if (m_Frame % 15 == 0)
            Debug.Log("RandomProbe state " + m_Frame + " time " + Time.realtimeSinceStartup.ToString("0.00", CultureInfo.InvariantCulture) +
                      " scene " + m_Scene + " act " + ActOn());
    }

    // The menu's notice of a progress reset, shown when the reset alert's answer erased the
    // progress (a random tap may give that answer).
    static bool ResetNoticeShown()
    {
        GameObject notice = GameObject.Find(GameLiterals.resetNoticeObjectName);
        UITextWidget label = notice != null ? (UITextWidget)notice.GetComponent(typeof(UITextWidget)) : null;
        return label != null && label.enabled;
    }

    static string ActOn()
    {
        GameObject hudObject = GameObject.Find(GameLiterals.hudObject);
        HudController hud = hudObject != null ? hudObject.GetComponent<HudController>() : null;
        if (hud != null && hud.enabled)
        {
            bool demo = hud.panelDirector != null && hud.panelDirector.panelStep < 9;
            if (!demo && LevelManager.flag589 && LevelManager.flag593)
                return "play";
            if (!demo && HudController.flag849 && HudController.flag833)
                return "start";
            if (!demo && LevelManager.flag592 && !(GameGlobals.flag37 && !GameGlobals.flag38))
                return "message";
        }
        foreach (UICamera entry in UICamera.cameraList)
        {
            if (entry == null || !entry.enabled || !entry.gameObject.active)
                continue;
            string area = AreaOf(entry);
            if (area != null)
                return "area:" + area;
        }
        return "-";
    }

    // The first touch area with a receiver that the camera shows on the screen, or null.
    static string AreaOf(UICamera entry)
    {
        Camera view = entry.cachedCamera;
        int mask = view.cullingMask & entry.eventLayerMask;
        Rect shown = view.pixelRect;
        foreach (Object found in FindObjectsOfType(typeof(BoxCollider)))
        {
            BoxCollider box = (BoxCollider)found;
            if (!box.enabled || !box.gameObject.active || (mask & (1 << box.gameObject.layer)) == 0)
                continue;
            Bounds bounds = box.bounds;
            Vector3 a = view.WorldToScreenPoint(bounds.min), b = view.WorldToScreenPoint(bounds.max);
            float x0 = Mathf.Max(Mathf.Min(a.x, b.x), shown.xMin), x1 = Mathf.Min(Mathf.Max(a.x, b.x), shown.xMax);
            float y0 = Mathf.Max(Mathf.Min(a.y, b.y), shown.yMin), y1 = Mathf.Min(Mathf.Max(a.y, b.y), shown.yMax);
            if (x1 - x0 < 4 || y1 - y0 < 4)
                continue;
            if (Answers(box.gameObject))
                return box.gameObject.name;
        }
        return null;
    }

    static bool Answers(GameObject target)
    {
        foreach (Component part in target.GetComponents(typeof(MonoBehaviour)))
        {
            MonoBehaviour behaviour = part as MonoBehaviour;
            if (behaviour == null || !behaviour.enabled)
                continue;
            UIMessageOnEvent sender = behaviour as UIMessageOnEvent;
            if (sender != null)
            {
                if (HasMethod(sender.receiver != null ? sender.receiver : target, sender.messageName))
                    return true;
                continue;
            }
            if (System.Array.IndexOf(kLookOnly, behaviour.GetType().Name) >= 0)
                continue;
            foreach (string method in kTouchMethods)
                if (behaviour.GetType().GetMethod(method, kMethods) != null)
                    return true;
        }
        return false;
    }

    static bool HasMethod(GameObject receiver, string method)
    {
        if (string.IsNullOrEmpty(method))
            return false;
        foreach (Component part in receiver.GetComponents(typeof(MonoBehaviour)))
            if (part != null && part.GetType().GetMethod(method, kMethods) != null)
                return true;
        return false;
    }
}
