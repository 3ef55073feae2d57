// Writes down the messages the game's interface behaviours send it.
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public class InterfaceReceiver : MonoBehaviour
    {
        public static string journal = "";
        void Go() { journal += "Go "; }
        void Named(string name) { journal += "Named(" + name + ") "; }
        void Hold(bool state) { journal += "Hold(" + state + ") "; }
    }

    // The game's interface behaviours and small scene behaviours over frames the native test runs.
    public static class GameInterfaceTests
    {
        const int kLayer = 12;
        static List<Object> s_Made = new List<Object>();
        static GameObject s_Ears;
        static MonoBehaviour s_Button;
        static UITextInput s_Chat;
        static UITextFit s_List;
        static UITextWidget s_Typed;
        static FloatingTextFade s_Typewriter;
        static Transform s_Window;
        static GameObject s_Thing;
        static GameObject s_Parent;

        static T Keep<T>(T made) where T : Object
        {
            s_Made.Add(made);
            return made;
        }

        public static void Clear()
        {
            ToolkitChecks.InvariantCulture();
            UICamera.selectedObject = null;
            UICamera.currentPointer = null;
            foreach (Object made in s_Made)
                if (made != null)
                    Object.DestroyImmediate(made);
            s_Made.Clear();
            InterfaceReceiver.journal = "";
        }

        static string Journal()
        {
            string text = InterfaceReceiver.journal;
            InterfaceReceiver.journal = "";
            return text;
        }

        // ---- Message buttons

        // A receiver of the buttons' fixed name and a button of the named class on "Button".
        public static void MakeButton(string kind, int trigger, bool sendOwnName, bool sendOnRelease)
        {
            string receiver = kind == "Multi" ? GameLiterals.menuTargetMulti : kind == "C" ? GameLiterals.forwardTargetName : GameLiterals.menuTargetA;
            Keep(new GameObject(receiver)).AddComponent<InterfaceReceiver>();
            s_Ears = Keep(new GameObject("Ears"));
            s_Ears.AddComponent<AudioListener>();
            UIToolkitUtil.soundVolume = 1f;
            GameObject go = Keep(new GameObject("Button"));
            go.active = false;
            if (kind == "Multi")
            {
                MenuButtonMessageMulti multi = go.AddComponent<MenuButtonMessageMulti>();
                multi.messageName = sendOwnName ? "Named" : (trigger == 0 ? "Hold" : "Go");
                multi.trigger = trigger;
                multi.sendOwnName = sendOwnName;
                multi.sendOnRelease = sendOnRelease;
                s_Button = multi;
            }
            else
            {
                MenuButtonMessageA button = go.AddComponent<MenuButtonMessageA>();
                button.messageName = sendOwnName ? "Named" : "Go";
                button.trigger = trigger;
                button.sendOwnName = sendOwnName;
                button.clickSound = AudioClip.Create("Click", 441, 1, 44100, false, false);
                s_Button = button;
            }
            go.active = true;
        }

        // Press, release and click as a touch would send them; the messages received, and "+sound"
        // when the press played one.
        public static string Touch(float soundSetting)
        {
            GameGlobals.soundSetting = soundSetting;
            AudioSource before = s_Ears.GetComponent<AudioSource>();
            if (before != null)
                Object.DestroyImmediate(before);
            GameObject go = s_Button.gameObject;
            go.SendMessage("OnPress", true);
            string pressed = Journal();
            go.SendMessage("OnPress", false);
            string released = Journal();
            go.SendMessage("OnClick");
            string clicked = Journal();
            return "press[" + pressed.Trim() + "] release[" + released.Trim() + "] click[" + clicked.Trim() + "]" +
                   (s_Ears.GetComponent<AudioSource>() != null ? " +sound" : "");
        }

        public static void DisableButton() { s_Button.enabled = false; }

        // ---- Chat

        public static void MakeChat()
        {
            GameObject holder = Keep(new GameObject("Chat Camera"));
            Camera camera = holder.AddComponent<Camera>();
            camera.cullingMask = 1 << kLayer;
            holder.AddComponent<UICamera>();

            GameObject listObject = Keep(new GameObject("Chat List"));
            listObject.layer = kLayer;
            UITextWidget listLabel = listObject.AddComponent<UITextWidget>();
            listLabel.font = FontTextTests.MakeFont("Chat List Font");
            s_List = listObject.AddComponent<UITextFit>();
            s_List.textLabel = listLabel;

            GameObject go = Keep(new GameObject("Chat Field"));
            go.layer = kLayer;
            GameObject labelObject = new GameObject("Chat Label");
            labelObject.layer = kLayer;
            labelObject.transform.parent = go.transform;
            labelObject.transform.localScale = new Vector3(20f, 20f, 1f);
            UITextWidget label = labelObject.AddComponent<UITextWidget>();
            label.font = FontTextTests.MakeFont("Chat Font");
            label.text = "Say";
            s_Chat = go.AddComponent<UITextInput>();
            s_Chat.Init();
            go.active = false;
            UIChatInput chat = go.AddComponent<UIChatInput>();
            chat.textList = s_List;
            go.active = true;
        }

        public static void TypeChat(string text)
        {
            Check.True(s_Chat.selected, "typing into a selected field");
            s_Chat.gameObject.SendMessage("OnInput", text);
        }

        // Entries of the list, the field's text and whether it is selected.
        public static string ChatState()
        {
            string entries = "";
            foreach (UITextFitCache p in s_List.paragraphs)
                entries += "<" + p.text + ">";
            return entries + " field[" + s_Chat.text + "] " + (s_Chat.selected ? "selected" : "unselected");
        }

        public static string ChatSamples()
        {
            GameObject go = Keep(new GameObject("Sample Chat"));
            go.active = false;
            UIChatInput chat = go.AddComponent<UIChatInput>();
            chat.textList = s_List;
            chat.fillWithSamples = true;
            go.active = true;
            return "";
        }

        public static string SampleLines()
        {
            int count = s_List.paragraphs.Count;
            return count + " " + s_List.paragraphs[0].text + " " + s_List.paragraphs[count - 1].text;
        }

        // ---- Typewriter

        public static void MakeTypewriter(string text)
        {
            GameObject go = Keep(new GameObject("Typewriter"));
            go.active = false;
            s_Typed = go.AddComponent<UITextWidget>();
            s_Typed.text = text;
            s_Typewriter = go.AddComponent<FloatingTextFade>();
            go.active = true;
        }

        public static string TypewriterState()
        {
            if (s_Typewriter == null)
                return "gone [" + s_Typed.text + "]";
            return s_Typewriter.offset + " next+" + (s_Typewriter.nextCharTime - Time.time).ToString("0.000") + " [" + s_Typed.text + "]";
        }

        // ---- Window yaw and tilt

        public static void MakeWindow(float x)
        {
            GameObject holder = Keep(new GameObject("Window Camera"));
            holder.layer = kLayer;
            Camera camera = holder.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 1f;
            camera.aspect = 1f;
            camera.cullingMask = 1 << kLayer;
            camera.transform.position = new Vector3(0f, 0f, -10f);
            GameObject go = Keep(new GameObject("Window"));
            go.layer = kLayer;
            go.transform.position = new Vector3(x, 0f, 0f);
            go.AddComponent<UIWorldPointer>();
            s_Window = go.transform;
        }

        public static float WindowYaw()
        {
            float y = s_Window.localRotation.eulerAngles.y;
            return y > 180f ? y - 360f : y;
        }

        public static void DisableWindow() { s_Window.GetComponent<UIWorldPointer>().enabled = false; }

        public static void MakeTilt()
        {
            GameObject go = Keep(new GameObject("Tilted"));
            go.AddComponent<UIDirectionArrow>();
            s_Window = go.transform;
        }

        public static void MoveWindow(float dx) { s_Window.position += new Vector3(dx, 0f, 0f); }

        public static float WindowRoll()
        {
            float z = s_Window.localRotation.eulerAngles.z;
            return z > 180f ? z - 360f : z;
        }

        // ---- Colour by name, control toggle

        public static string ColorsByName()
        {
            GameObject go = Keep(new GameObject("Tinted"));
            UIAtlasSprite sprite = go.AddComponent<UIAtlasSprite>();
            ColorValueHolder holder = go.AddComponent<ColorValueHolder>();
            string text = "";
            foreach (string name in new[] {"Cyan", "Purple", null, "Yellow", "cyan"})
            {
                holder.SetColorByName(name);
                Color c = sprite.color;
                text += (name ?? "null") + "=" + c.r.ToString("0.###") + "," + c.g.ToString("0.###") + "," + c.b.ToString("0.###") + " ";
            }
            return text.Trim();
        }

        public static string GateTable()
        {
            GameObject go = Keep(new GameObject("Gate"));
            UIEnabledGate gate = go.AddComponent<UIEnabledGate>();
            string text = "";
            foreach (float before in new[] {2f, 1f, 0f, 3f})
            {
                GameGlobals.controlSetting2 = before;
                go.SendMessage("OnClick");
                text += before + "->" + GameGlobals.controlSetting2 + " ";
            }
            gate.mode = 1;
            GameGlobals.controlSetting2 = 2f;
            go.SendMessage("OnClick");
            return text + "mode1:" + GameGlobals.controlSetting2;
        }

        // ---- Forwarder

        public static void MakeForwarder(bool withTarget)
        {
            if (withTarget)
                Keep(new GameObject(GameLiterals.forwardTargetName)).AddComponent<InterfaceReceiver>();
            s_Thing = Keep(new GameObject("Forwarder"));
            s_Thing.AddComponent<MessageToNamedObject>();
        }

        public static string Forward(string message)
        {
            s_Thing.GetComponent<MessageToNamedObject>().Forward(message);
            return Journal();
        }

        // ---- Spinner, lagged followers

        public static void MakeSpinner()
        {
            s_Thing = Keep(new GameObject("Spinner"));
            s_Thing.AddComponent<RigidbodySpin>();
        }

        public static float SpinnerYaw() { return s_Thing.transform.rotation.eulerAngles.y; }

        public static void MakeFollower(bool lagRotation)
        {
            s_Parent = Keep(new GameObject("Leader"));
            s_Thing = new GameObject("Follower");
            s_Thing.transform.parent = s_Parent.transform;
            s_Thing.transform.localPosition = new Vector3(0f, 0f, -2f);
            if (lagRotation)
                s_Thing.AddComponent<LaggedRotation>();
            else
                s_Thing.AddComponent<LaggedPosition>();
        }

        public static void MoveLeader(float x, float yaw)
        {
            s_Parent.transform.position = new Vector3(x, 0f, 0f);
            s_Parent.transform.rotation = Quaternion.Euler(0f, yaw, 0f);
        }

        public static Vector3 FollowerPosition() { return s_Thing.transform.position; }

        public static float FollowerYaw() { return s_Thing.transform.rotation.eulerAngles.y; }

        // ---- Shader level

        public static int ShaderLod()
        {
            s_Thing = Keep(new GameObject("Lod"));
            return s_Thing.AddComponent<ShaderLODByQuality>().currentLod;
        }

        public static int CurrentLod() { return s_Thing.GetComponent<ShaderLODByQuality>().currentLod; }

        // ---- Cross-fader without an animation

        public static void MakeCrossfader(bool withAnimation)
        {
            GameObject root = Keep(new GameObject("Dancer"));
            s_Thing = new GameObject("Body");
            s_Thing.transform.parent = root.transform;
            if (withAnimation)
                s_Thing.AddComponent<Animation>();
            s_Thing.AddComponent<AnimationCrossfader>();
        }

        public static bool CrossfaderAlive() { return s_Thing.GetComponent<AnimationCrossfader>() != null; }

        // ---- Web image

        // A texture widget with a material of its own, which takes the picture.
        public static void MakeWebImage(string url)
        {
            s_Thing = Keep(new GameObject("Web Image"));
            s_Thing.active = false;
            s_Thing.AddComponent<UITextureQuad>().material =
                Keep(new Material("Shader \"Test/WebImage\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { Cull Off } } }"));
            s_Thing.GetComponent<UITextureQuad>().material.name = "Own";
            s_Thing.AddComponent<DestroyOnEvent>().imageUrl = url;
            s_Thing.active = true;
        }

        public static string WebImageState()
        {
            UITextureQuad quad = s_Thing.GetComponent<UITextureQuad>();
            Material m = quad.material;
            // The test's shaders hold no textures, so the picture is read where the component keeps it.
            Texture t = (Texture)ToolkitChecks.InstanceField(s_Thing.GetComponent<DestroyOnEvent>(), "mTexture");
            return (t != null ? t.width + "x" + t.height : "no texture") + (m != null && m.name == "Own" ? " own material" : " other material");
        }
    
        // ---- Drag and drop, drag to spin

        static Transform s_Home, s_Item;

        // A drag root, a home row under a table and an item in it with a collider.
        public static void MakeDragItem()
        {
            GameObject root = Keep(new GameObject("Drag Root"));
            root.AddComponent<StaticTransformRef>();
            root.transform.position = new Vector3(0f, 0f, -5f);
            GameObject home = Keep(new GameObject("Home Row"));
            home.AddComponent<UITableLayout>();
            s_Home = home.transform;
            GameObject item = new GameObject("Item");
            item.transform.parent = s_Home;
            item.transform.localPosition = new Vector3(10f, 20f, 3f);
            item.AddComponent<BoxCollider>();
            item.AddComponent<ReparentAndBroadcast>();
            s_Item = item.transform;
        }

        // Drags by the mouse's first button (pointer -1) or a touch (pointer 1).
        public static string DragItem(int pointer, float dx, float dy)
        {
            UICamera.currentPointerId = pointer;
            s_Item.gameObject.SendMessage("OnDrag", new Vector2(dx, dy));
            UICamera.currentPointerId = -1;
            Vector3 p = s_Item.localPosition;
            return s_Item.parent.name + " " + p.x + "," + p.y + "," + p.z;
        }

        public static string PressItem(bool pressed)
        {
            UICamera.lastHit = new RaycastHit();
            s_Item.gameObject.SendMessage("OnPress", pressed);
            return s_Item.parent.name + " collider " + (s_Item.collider.enabled ? "on" : "off") +
                   " reposition " + s_Home.GetComponent<UITableLayout>().repositionNow;
        }

        public static string SpinByDrag(bool withTarget)
        {
            GameObject go = Keep(new GameObject("Turntable"));
            GameObject other = Keep(new GameObject("Model"));
            LocalRotationSpin spin = go.AddComponent<LocalRotationSpin>();
            spin.speed = 2f;
            if (withTarget)
                spin.target = other.transform;
            UICamera.currentPointer = new UICamera.MouseOrTouch();
            go.SendMessage("OnDrag", new Vector2(10f, 4f));
            float own = go.transform.localRotation.eulerAngles.y;
            float target = other.transform.localRotation.eulerAngles.y;
            return own.ToString("0.###") + " " + target.ToString("0.###") + " click " + (int)UICamera.currentPointer.clickMode;
        }
}
}
