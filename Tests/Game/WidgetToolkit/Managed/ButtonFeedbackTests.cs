// Writes down the messages that the button family sends it.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class ButtonMessageProbe : MonoBehaviour
    {
        public static string journal = "";
        void OnButtonEvent(GameObject sender) { journal += name + "<" + sender.name + " "; }
        void OnAnimationDone(UIRealTimeAnimation player) { journal += "animation:" + player.lastDirection + " "; }
    }

    // A behaviour for UIBehaviourToggle to switch.
    public class ToggledBehaviour : MonoBehaviour
    {
    }

    // The button feedback components, driven by the interface messages they receive (hover through
    // the camera's highlight list, so that UICamera.IsHighlighted agrees) over frames the native
    // test runs.
    public static class ButtonFeedbackTests
    {
        static List<GameObject> s_Made = new List<GameObject>();
        static GameObject s_Button;
        static BoxWidget s_Widget;
        static UIButtonStateTint s_StateTint;
        static Animation s_Animation;
        static UIButtonTween s_TweenTrigger;
        static GameObject s_Panel;

        static GameObject Make(string name, Transform parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent;
            else
                s_Made.Add(go);
            return go;
        }

        public static void Clear()
        {
            if (s_Button != null)
                UICamera.SetHighlighted(s_Button, false);
            UICamera.hoveredList.Clear();
            UICamera.selectedObject = null;
            foreach (GameObject go in s_Made)
                if (go != null)
                    VeltaEngine.Object.DestroyImmediate(go);
            s_Made.Clear();
            s_Button = null;
            s_Widget = null;
            s_StateTint = null;
            s_Animation = null;
            s_TweenTrigger = null;
            s_Panel = null;
            ButtonMessageProbe.journal = "";
            Time.timeScale = 1f;
        }

        public static void SetTimeScale(float scale) { Time.timeScale = scale; }

        // A button with a coloured widget on its own object and a collider.
        public static void MakeButton(bool colliderEnabled)
        {
            s_Button = Make("Button", null);
            s_Widget = s_Button.AddComponent<BoxWidget>();
            s_Widget.color = new Color(0.2f, 0.4f, 0.8f, 1f);
            BoxCollider box = s_Button.AddComponent<BoxCollider>();
            box.enabled = colliderEnabled;
        }

        public static void AddTint() { s_Button.AddComponent<UIButtonTint>(); }

        public static void AddStateTint()
        {
            s_Button.active = false;
            s_StateTint = s_Button.AddComponent<UIButtonStateTint>();
            s_StateTint.disabledColor = new Color(0.3f, 0.3f, 0.3f, 0.5f);
            s_Button.active = true;
        }

        public static void SetStateEnabled(bool value) { s_StateTint.isEnabled = value; }

        public static void AddOffsetAndScale()
        {
            s_Button.transform.localPosition = new Vector3(10f, 20f, 0f);
            s_Button.transform.localScale = new Vector3(2f, 3f, 1f);
            s_Button.AddComponent<UIButtonOffset>();
            s_Button.AddComponent<UIButtonScale>();
        }

        public static void Hover(bool isOver) { UICamera.SetHighlighted(s_Button, isOver); }
        public static void Press(bool isPressed) { s_Button.SendMessage("OnPress", isPressed, SendMessageOptions.DontRequireReceiver); }
        public static void Click() { s_Button.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver); }
        public static void Select(bool selected) { s_Button.SendMessage("OnSelect", selected, SendMessageOptions.DontRequireReceiver); }
        public static void Toggle(bool state) { s_Button.SendMessage("OnToggle", state, SendMessageOptions.DontRequireReceiver); }

        public static Color WidgetColor() { return s_Widget.color; }
        public static Vector3 ButtonPosition() { return s_Button.transform.localPosition; }
        public static Vector3 ButtonScale() { return s_Button.transform.localScale; }

        // A tint on an object with nothing to colour warns and disables itself.
        public static bool TintWithoutTarget()
        {
            UIButtonTint tint = Make("Empty", null).AddComponent<UIButtonTint>();
            tint.Init();
            return tint.enabled;
        }

        // Disabling snaps the tinted and moved button back to its rest values.
        public static void DisableFeedback()
        {
            foreach (MonoBehaviour b in s_Button.GetComponents<MonoBehaviour>())
                if (b is UIButtonTint || b is UIButtonOffset || b is UIButtonScale)
                    b.enabled = false;
        }

        // ---- Animation and tween triggers

        // The native test gives the animation (clip "Slide": x from 0 to 10 in 0.5 s).
        public static void TakeAnimation(Animation animation, int trigger)
        {
            s_Animation = animation;
            s_Made.Add(animation.gameObject);
            s_Button = animation.gameObject;
            UIButtonAnimation player = s_Button.AddComponent<UIButtonAnimation>();
            player.clipName = "Slide";
            player.trigger = (UIPlayTrigger)trigger;
            player.receiver = s_Button;
            player.messageName = "OnAnimationDone";
            s_Button.AddComponent<ButtonMessageProbe>();
        }

        public static float SlideX() { return s_Animation.transform.localPosition.x; }

        public static void SetSlideX(float x)
        {
            s_Animation["Slide"].time = x / 20f;
        }

        // A panel with two tweens of group 1 and one of group 2, played by a click trigger.
        public static void MakeTweenTrigger(int playDirection, int disableWhenFinished)
        {
            s_Button = Make("Button", null);
            s_Panel = Make("Panel", null);
            UIPositionTween slide = s_Panel.AddComponent<UIPositionTween>();
            slide.to = new Vector3(100f, 0f, 0f);
            slide.duration = 0.5f;
            slide.tweenGroup = 1;
            UIScaleTween grow = s_Panel.AddComponent<UIScaleTween>();
            grow.from = Vector3.one;
            grow.to = new Vector3(2f, 2f, 2f);
            grow.duration = 0.25f;
            grow.tweenGroup = 1;
            UIRotationTween turn = s_Panel.AddComponent<UIRotationTween>();
            turn.to = new Vector3(0f, 0f, 90f);
            turn.tweenGroup = 2;
            foreach (UITweenBase t in s_Panel.GetComponents<UITweenBase>())
                t.enabled = false;
            s_TweenTrigger = s_Button.AddComponent<UIButtonTween>();
            s_TweenTrigger.tweenTarget = s_Panel;
            s_TweenTrigger.tweenGroup = 1;
            s_TweenTrigger.playDirection = playDirection;
            s_TweenTrigger.disableWhenFinished = disableWhenFinished;
        }

        public static string PanelState()
        {
            UIPositionTween slide = s_Panel.GetComponent<UIPositionTween>();
            UIScaleTween grow = s_Panel.GetComponent<UIScaleTween>();
            UIRotationTween turn = s_Panel.GetComponent<UIRotationTween>();
            return "x=" + s_Panel.transform.localPosition.x.ToString("0.#") + " scale=" + s_Panel.transform.localScale.x.ToString("0.##") +
                   " slide=" + slide.direction + (slide.enabled ? "+" : "-") + " grow=" + grow.direction + (grow.enabled ? "+" : "-") +
                   " turn=" + (turn.enabled ? "+" : "-") + " active=" + s_Panel.active;
        }

        // ---- Key navigation and toggle companions

        public static string KeySelect()
        {
            List<string> parts = new List<string>();
            GameObject left = Make("Left", null);
            GameObject up = Make("Up", null);
            GameObject middle = Make("Middle", null);
            UIKeySelect keys = middle.AddComponent<UIKeySelect>();
            keys.selectOnLeft = left.transform;
            UICamera.selectedObject = middle;
            middle.SendMessage("OnKey", KeyCode.Tab, SendMessageOptions.DontRequireReceiver);
            parts.Add(UICamera.selectedObject.name);
            UICamera.selectedObject = middle;
            keys.selectOnUp = up.transform;
            middle.SendMessage("OnKey", KeyCode.Tab, SendMessageOptions.DontRequireReceiver);
            parts.Add(UICamera.selectedObject.name);
            UICamera.selectedObject = middle;
            middle.SendMessage("OnKey", KeyCode.LeftArrow, SendMessageOptions.DontRequireReceiver);
            parts.Add(UICamera.selectedObject.name);
            UICamera.selectedObject = middle;
            middle.SendMessage("OnKey", KeyCode.RightArrow, SendMessageOptions.DontRequireReceiver);
            parts.Add(UICamera.selectedObject.name);
            keys.enabled = false;
            middle.SendMessage("OnKey", KeyCode.UpArrow, SendMessageOptions.DontRequireReceiver);
            parts.Add(UICamera.selectedObject.name);
            return string.Join(" ", parts);
        }

        public static string ToggleCompanions()
        {
            s_Button = Make("Button", null);
            GameObject page = Make("Page", null);
            ToggledBehaviour behaviour = Make("Holder", null).AddComponent<ToggledBehaviour>();
            UIButtonActivate activate = s_Button.AddComponent<UIButtonActivate>();
            activate.target = page;
            UIBehaviourToggle toggle = s_Button.AddComponent<UIBehaviourToggle>();
            toggle.target = behaviour;
            toggle.inverse = true;
            List<string> parts = new List<string>();
            Toggle(false);
            parts.Add(page.active + ":" + behaviour.enabled);
            Toggle(true);
            parts.Add(page.active + ":" + behaviour.enabled);
            activate.enabled = false;
            toggle.enabled = false;
            Toggle(false);
            parts.Add(page.active + ":" + behaviour.enabled);
            return string.Join(" ", parts);
        }

        // Messages on events, to the receiver alone or with its children.
        public static string MessagesOnEvents()
        {
            s_Button = Make("Button", null);
            GameObject receiver = Make("Receiver", null);
            receiver.AddComponent<ButtonMessageProbe>();
            Make("Child", receiver.transform).AddComponent<ButtonMessageProbe>();
            UIMessageOnEvent onClick = s_Button.AddComponent<UIMessageOnEvent>();
            onClick.receiver = receiver;
            onClick.messageName = "OnButtonEvent";
            UIMessageOnEvent onLeave = s_Button.AddComponent<UIMessageOnEvent>();
            onLeave.receiver = receiver;
            onLeave.messageName = "OnButtonEvent";
            onLeave.trigger = UIMessageTrigger.PointerLeave;
            onLeave.includeChildren = true;
            Click();
            ButtonMessageProbe.journal += "| ";
            Hover(true);
            ButtonMessageProbe.journal += "| ";
            Hover(false);
            ButtonMessageProbe.journal += "| ";
            onClick.messageName = "";
            Click();
            return ButtonMessageProbe.journal;
        }

        public static string Journal() { return ButtonMessageProbe.journal; }
    }
}
