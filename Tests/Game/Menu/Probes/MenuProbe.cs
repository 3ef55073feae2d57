// Added to the menu scene by the menu tests. As the scene wakes it removes the object named by
// MENU_REMOVE (a missing scene object) and with MENU_LAUNCH gives the scene what the launch
// gives it. After every frame's updates it runs the actions of
// MENU_ACTIONS meant for that frame ("F:action", separated by ";") and logs one line:
// "MenuProbe frame <n> time <t> touches <k> spin <s> height <h> dragging <b> finger <f> yaw <y>
// page <p> thrust <t>". After frame 1's line it logs the start-up's results once ("MenuProbe
// start ..."); the action "report" logs the settings ("MenuProbe settings ..."). Without
// MENU_ENTRY the menu's entry routine is stopped at frame 1.
using System;
using System.Collections.Generic;
using System.Globalization;
using VeltaEngine;

public class MenuProbe : MonoBehaviour
{
    int m_Frame;
    string[] m_Actions = new string[0];
    MenuController m_Menu;
    // With MENU_FOLLOW the probe stays across loads and logs each later scene once.
    bool m_Follow;
    string m_Scene;
    readonly List<int> m_Shots = new List<int>();

    static string N(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

    void Awake()
    {
        // MENU_LAUNCH: what the start-up scene gives the menu, made as it makes it: the shared
        // state's object, whose waking keeps it, picks the language, sorts the device into its
        // class and loads the saved values. The menu hub woke before this object, without the
        // class, so its waking's device work is done again (the frame rate and the shadows
        // follow the class).
        if (!string.IsNullOrEmpty(Environment.GetEnvironmentVariable("MENU_LAUNCH")))
        {
            new GameObject(GameLiterals.sceneObjectName).AddComponent<GameGlobals>();
            ((MenuController)GameObject.Find("MenuHub").GetComponent(typeof(MenuController))).SetupFrameRateAndScreen();
        }
        string remove = Environment.GetEnvironmentVariable("MENU_REMOVE");
        if (!string.IsNullOrEmpty(remove))
            DestroyImmediate(GameObject.Find(remove));
        string actions = Environment.GetEnvironmentVariable("MENU_ACTIONS");
        if (!string.IsNullOrEmpty(actions))
            m_Actions = actions.Split(';');
        m_Follow = !string.IsNullOrEmpty(Environment.GetEnvironmentVariable("MENU_FOLLOW"));
        if (m_Follow)
            DontDestroyOnLoad(gameObject);
        m_Scene = Application.loadedLevelName;
    }

    // "MenuProbe scene <name> time <t> next <scene> choices <A..E> value22 <v> flag37 <b> thrust
    // <t> extra <e> random <r1>,<r2>,<r3>,<r4> persistent <active> records <level name of the next
    // scene>", once as each scene arrives.
    void LogScene()
    {
        GameObject persistent = GameObject.Find(GameLiterals.persistentCameraObjectName);
        Debug.Log("MenuProbe scene " + Application.loadedLevelName + " time " + Time.time.ToString("0.000", CultureInfo.InvariantCulture) +
                  " next " + GameGlobals.nextSceneName + " choices " + B(GameGlobals.choiceFlagA) + B(GameGlobals.choiceFlagB) +
                  B(GameGlobals.choiceFlagC) + B(GameGlobals.choiceFlagD) + B(GameGlobals.choiceFlagE) + " value22 " + N(GameGlobals.value22) +
                  " flag37 " + B(GameGlobals.flag37) + " thrust " + N(GameGlobals.thrustFactor) + " extra " + N(GameGlobals.extraForceFactor) +
                  " random " + N(GameGlobals.randomChoice1) + "," + N(GameGlobals.randomChoice2) + "," + N(GameGlobals.randomChoice3) + "," +
                  N(GameGlobals.randomChoice4) + " persistent " + (persistent != null ? B(persistent.active) : "none") + " records " +
                  LevelManager.LevelNameOf(GameGlobals.nextSceneName));
    }

    // Each one-shot click as it starts: "MenuProbe click <frame> <clip>".
    void LogClicks()
    {
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(AudioSource)))
        {
            AudioSource source = (AudioSource)found;
            if (source.gameObject.name != "One shot audio" || m_Shots.Contains(source.GetInstanceID()))
                continue;
            m_Shots.Add(source.GetInstanceID());
            Debug.Log("MenuProbe click " + m_Frame + " " + (source.clip != null ? source.clip.name : "none"));
        }
    }

    void LateUpdate()
    {
        m_Frame++;
        if (m_Follow && Application.loadedLevelName != m_Scene)
        {
            m_Scene = Application.loadedLevelName;
            LogScene();
        }
        if (m_Scene != GameLiterals.menuSceneName)
            return;
        LogClicks();
        if (m_Menu == null)
            m_Menu = (MenuController)GameObject.Find("MenuHub").GetComponent(typeof(MenuController));
        if (m_Frame == 1)
        {
            Debug.Log("MenuProbe start " + StartState());
            // Unless the run asks for the menu's entry, its coroutine (the entry transition and
            // the first screen change) is stopped, by switching the hub off and on again: the
            // tests drive the screens themselves.
            if (string.IsNullOrEmpty(Environment.GetEnvironmentVariable("MENU_ENTRY")))
            {
                m_Menu.gameObject.active = false;
                m_Menu.gameObject.active = true;
            }
        }
        foreach (string action in m_Actions)
        {
            string[] parts = action.Split(':');
            if (parts.Length >= 2 && parts[0] == m_Frame.ToString(CultureInfo.InvariantCulture))
                Perform(parts[1], parts.Length > 2 ? parts[2] : "");
        }
        Transform holder = m_Menu.modelHolder != null ? m_Menu.modelHolder.transform : null;
        Debug.Log("MenuProbe frame " + m_Frame + " time " + Time.time.ToString("0.000", CultureInfo.InvariantCulture) + " touches " +
                  Input.touchCount + " spin " + N(m_Menu.spinSpeed) + " height " + N(m_Menu.heightTarget) + " dragging " + m_Menu.dragging +
                  " finger " + N(m_Menu.activeFingerId) + " yaw " + (holder != null ? N(holder.eulerAngles.y) : "none") + " page " +
                  N(GameGlobals.selectedPage) + " thrust " + N(GameGlobals.thrustFactor) + " titles " +
                  (m_Menu.alertButtonTitles != null && m_Menu.alertButtonTitles.Length > 0 ? string.Join("|", m_Menu.alertButtonTitles).Replace(' ', '_') : "none"));
    }

    // "items <per button 1 to 10: L locked sprite without touches, O own sprite with touches, ?
    // else> levels <the main texture of each world's level buttons 1 to 5, worlds by '|'>".
    string Progress()
    {
        string items = "";
        for (int j = 1; j <= 10; j++)
        {
            string sprite = ((UIAtlasSprite)GameObject.Find(GameLiterals.menuItemButtonPicturePrefix + j).GetComponent(typeof(UIAtlasSprite))).spriteName;
            bool touches = GameObject.Find(GameLiterals.menuItemButtonPrefix + j).collider.enabled;
            items += sprite == GameLiterals.menuItemLockedSprite && !touches ? "L" : sprite == GameLiterals.menuItemButtonSpritePrefix + j && touches ? "O" : "?";
        }
        string levels = "";
        for (int w = 1; w <= 3; w++)
        {
            for (int n = 1; n <= 5; n++)
            {
                Texture texture = GameObject.Find(GameLiterals.menuLevelButtonPrefix + w + GameLiterals.levelNameJoin + n).renderer.materials[0].mainTexture;
                levels += (texture != null ? texture.name : "-") + (n < 5 ? "," : "");
            }
            levels += w < 3 ? "|" : "";
        }
        return "items " + items + " levels " + levels;
    }

    void Perform(string what, string argument)
    {
        float value;
        float.TryParse(argument, NumberStyles.Float, CultureInfo.InvariantCulture, out value);
        switch (what)
        {
            case "open1": m_Menu.screenOpen1 = true; break;
            case "open7": m_Menu.screenOpen7 = true; break;
            case "spin": m_Menu.spinSpeed = value; break;
            case "height": m_Menu.heightTarget = value; break;
            case "sound": GameGlobals.soundSetting = value; break;
            case "music": GameGlobals.musicSetting = value; break;
            case "source": GameGlobals.musicSourceSetting = value; break;
            case "language": GameGlobals.languageName = argument; break;
            case "storedLanguage": PlayerPrefs.SetString(GameLiterals.languageKey, argument); break;
            case "textures": m_Menu.SetScreenTextures(); break;
            case "save3": m_Menu.SaveItemValue3(value); break;
            case "save8": m_Menu.SaveItemValue8(value); break;
            case "report": Debug.Log("MenuProbe settings " + Settings()); break;
            case "modelIndex": GameGlobals.selectedModelIndex = value; break;
            case "skinIndex": GameGlobals.selectedSkinIndex = value; break;
            case "page": GameGlobals.selectedPage = value; break;
            case "unlock108": GameGlobals.savedValue108 = value; break;
            case "carousel": Debug.Log("MenuProbe carousel " + Carousel()); break;
            case "rig": Debug.Log("MenuProbe rig " + Rig()); break;
            case "areas": LogTouchAreas(); break;
            case "panels": Debug.Log("MenuProbe panels " + m_Frame + " " + Panels()); break;
            case "items": Debug.Log("MenuProbe items " + Items()); break;
            // The launch's fill of the saved values (on an empty store: a first launch's), on an
            // inactive holder so that nothing else of the launch runs.
            case "launchValues":
            {
                GameObject holder = new GameObject("GlobalsHolder");
                holder.active = false;
                holder.AddComponent<GameGlobals>().LoadSavedValues();
                DestroyImmediate(holder);
                break;
            }
            case "entry": Debug.Log("MenuProbe entry " + Entry()); break;
            case "open5": m_Menu.screenOpen5 = value != 0; break;
            case "open6": m_Menu.screenOpen6 = value != 0; break;
            case "item": m_Menu.focusedItem = value; break;
            case "focusedPage": m_Menu.focusedPage = value; break;
            case "flag122": GameGlobals.flag122 = value != 0; break;
            case "flag79": GameGlobals.flag79 = value != 0; break;
            case "demoSeen": PlayerPrefs.SetFloat(GameLiterals.demoSeenKey, value); break;
            case "slots":
                GameGlobals.savedValue90 = GameGlobals.savedValue91 = GameGlobals.savedValue92 = GameGlobals.savedValue93 = value;
                GameGlobals.savedValue94 = GameGlobals.savedValue95 = GameGlobals.savedValue96 = GameGlobals.savedValue97 = value;
                break;
            case "slot95": GameGlobals.savedValue95 = value; break;
            case "value22": GameGlobals.value22 = value; break;
            case "forces": GameGlobals.thrustFactor = GameGlobals.extraForceFactor = value; break;
            // The rig away from its start pose, so that a flight to pose A shows.
            case "displace":
                m_Menu.modelHolder.transform.position = new Vector3(0, 5, -20);
                m_Menu.modelHolder.transform.localEulerAngles = new Vector3(0, 90, 0);
                m_Menu.viewPivot.transform.localEulerAngles = new Vector3(10, 90, 0);
                break;
            case "busy": m_Menu.groupsAnimating = value != 0; break;
            case "modelLocked": m_Menu.modelLocked = value != 0; break;
            case "skinLocked": m_Menu.skinLocked = value != 0; break;
            case "focus": m_Menu.focusedItem1 = value == 1; m_Menu.focusedItem2 = value == 2; m_Menu.focusedItem3 = value == 3; break;
            case "upgrade": PlayerPrefs.SetFloat(GameLiterals.progressLevelKey, value); break;
            case "texturesUnset": GameGlobals.flag123 = false; break;
            case "targetUp": m_Menu.modelTarget = m_Menu.modelPositionD + new Vector3(0, value, 0); break;
            case "arrivals":
            {
                // Each arrival completion literal against the controller's methods.
                string text = "";
                foreach (string message in new string[] { GameLiterals.menuArrivalMessage1, GameLiterals.menuArrivalMessage2,
                                                          GameLiterals.menuArrivalMessage3, GameLiterals.menuArrivalMessage4,
                                                          GameLiterals.menuArrivalMessage5, GameLiterals.menuArrivalMessage6,
                                                          GameLiterals.menuArrivalMessage7, GameLiterals.menuArrivalMessage8,
                                                          GameLiterals.menuArrivalMessage9, GameLiterals.menuArrivalMessage10,
                                                          GameLiterals.menuArrivalMessage12 })
                    text += " " + message + ":" + (typeof(MenuController).GetMethod(message, Type.EmptyTypes) != null);
                Debug.Log("MenuProbe arrivals" + text);
                break;
            }
            case "messages":
            {
                // Each carousel completion literal against the controller's methods.
                string text = "";
                foreach (string message in new string[] { GameLiterals.menuCarouselOutMessageA, GameLiterals.menuCarouselBackMessageA,
                                                          GameLiterals.menuCarouselOutMessageB, GameLiterals.menuCarouselBackMessageB })
                    text += " " + message + ":" + (typeof(MenuController).GetMethod(message, Type.EmptyTypes) != null);
                Debug.Log("MenuProbe messages" + text);
                break;
            }
            case "progress": Debug.Log("MenuProbe progress " + Progress()); break;
            case "lockItems":
                GameGlobals.savedValue98 = GameGlobals.savedValue99 = GameGlobals.savedValue100 = GameGlobals.savedValue101 = value;
                GameGlobals.savedValue102 = GameGlobals.savedValue103 = GameGlobals.savedValue104 = GameGlobals.savedValue105 = value;
                GameGlobals.savedValue106 = GameGlobals.savedValue107 = value;
                break;
            case "levelTextures": m_Menu.StartCoroutine(m_Menu.ShowUnlockedTexturesRoutine()); break;
            default:
                // "skinLock<k>:<v>" stores v as skin k's lock value; "pref<key>:<v>" v under the key.
                if (what.StartsWith("pref"))
                    PlayerPrefs.SetFloat(what.Substring(4), value);
                else if (what.StartsWith("skinLock"))
                    PlayerPrefs.SetFloat(GameLiterals.skinAvailabilityPrefix + what.Substring(8) + GameLiterals.availabilitySuffix, value);
                else
                    m_Menu.gameObject.SendMessage(what);
                break;
        }
    }

    static string Sprite(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        if (found == null)
            return "none";
        UIAtlasSprite sprite = (UIAtlasSprite)found.GetComponent(typeof(UIAtlasSprite));
        return sprite.spriteName + "@" + N(found.transform.localScale.x) + "x" + N(found.transform.localScale.y);
    }

    static string Settings()
    {
        string text = "sound " + N(GameGlobals.soundSetting) + "/" + N(PlayerPrefs.GetFloat(GameLiterals.soundKey)) + " " +
                      Sprite(GameLiterals.menuSoundToggleName) + " music " + N(GameGlobals.musicSetting) + "/" +
                      N(PlayerPrefs.GetFloat(GameLiterals.musicKey)) + " source " + N(GameGlobals.musicSourceSetting) + " " +
                      Sprite(GameLiterals.menuMusicToggleName) + " language " + GameGlobals.languageName + "/" +
                      PlayerPrefs.GetString(GameLiterals.languageKey) + "/" + PlayerPrefs.GetString(GameLiterals.languageMirrorKey) + " flag " +
                      Sprite(GameLiterals.menuFlagObjectName) + " buttons";
        for (int i = 1; i <= 6; i++)
            text += " " + Sprite(GameLiterals.languageButtonPrefix + i + GameLiterals.languageButtonPictureSuffix);
        text += " swaps";
        for (int i = 1; i <= 6; i++)
        {
            UIButtonSpriteSwap swap = GameObject.Find(GameLiterals.languageButtonPrefix + i).GetComponent<UIButtonSpriteSwap>();
            text += " " + (swap.target != null ? swap.target.name : "none") + ":" + swap.normalSprite + "/" + swap.hoverSprite + "/" +
                    swap.pressedSprite;
        }
        text += " slot3 " + N(GameGlobals.savedValue92) + "/" + N(PlayerPrefs.GetFloat(GameLiterals.savedValue92Key)) + " slot8 " +
                N(GameGlobals.savedValue97) + "/" + N(PlayerPrefs.GetFloat(GameLiterals.savedValue97Key));
        text += " textures-set " + GameGlobals.flag123;
        return text;
    }

    static string Shown(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        return found != null ? found.transform.parent.name + "/" + found.transform.childCount : "none";
    }

    static string Mark(string displayName)
    {
        Texture texture = GameObject.Find(displayName).renderer.materials[0].mainTexture;
        return texture != null ? texture.name : "none";
    }

    // "model <index> <name> stored <name>,<index> locked <b> switching <b> group <y> shown <mount>/<children>",
    // the same for the skin, then the lock marks (model display, skin displays 1, 7 and 8) and
    // flags 74, 73, 20 and 21.
    string Carousel()
    {
        MenuController m = m_Menu;
        return "model " + N(GameGlobals.selectedModelIndex) + " " + GameGlobals.selectedModelName + " stored " +
               PlayerPrefs.GetString(GameLiterals.modelNameKey) + "," + N(PlayerPrefs.GetFloat(GameLiterals.modelIndexKey)) + " locked " +
               m.modelLocked + " switching " + m.modelSwitching + " group " +
               N(GameObject.Find(GameLiterals.menuModelGroupName).transform.localPosition.y) + " shown " +
               Shown(GameLiterals.menuModelInstanceName) + " skin " + N(GameGlobals.selectedSkinIndex) + " " + GameGlobals.selectedSkinName +
               " stored " + PlayerPrefs.GetString(GameLiterals.skinNameKey) + "," + N(PlayerPrefs.GetFloat(GameLiterals.skinIndexKey)) +
               " locked " + m.skinLocked + " switching " + m.skinSwitching + " group " +
               N(GameObject.Find(GameLiterals.menuSkinGroupName).transform.localPosition.y) + " shown " +
               Shown(GameLiterals.menuSkinInstanceName) + " marks " + Mark(GameLiterals.menuModelLockDisplayName) + "," +
               Mark(GameLiterals.menuSkinLockDisplayPrefix + 1) + "," + Mark(GameLiterals.menuSkinLockDisplayPrefix + 7) + "," +
               Mark(GameLiterals.menuSkinLockDisplayPrefix + 8) + " flags " + GameGlobals.flag74 + "," + GameGlobals.flag73 + "," +
               GameGlobals.flag20 + "," + GameGlobals.flag21;
    }

    static string V(Vector3 v) { return N(v.x) + "," + N(v.y) + "," + N(v.z); }

    // "MenuProbe areas open <flags 1 to 9> screen <w>x<h> language <name>", then one line for each
    // touch area of the interface that takes touches now: "MenuProbe area <object> <x0>,<y0>,<x1>,
    // <y1> to <receiver>.<message>:<live|dead> or none, shows <texts in it, by '|'> pictures <the
    // sprites of the object and its children, by '|'>". Rectangles are screen pixels; a message is
    // live when a behaviour of its receiver has a public method of that name. Then each panel's
    // frame ("MenuProbe panel <object> <rect>") and each text shown ("MenuProbe text <object>
    // <rect> in <its panel's frame> <rect>", "- -" outside any panel).
    void LogTouchAreas()
    {
        MenuController m = m_Menu;
        Camera ui = (Camera)GameObject.Find("MenuInterfaceCamera").GetComponent(typeof(Camera));
        Debug.Log("MenuProbe areas open " + B(m.screenOpen1) + B(m.screenOpen2) + B(m.screenOpen3) + B(m.screenOpen4) + B(m.screenOpen5) +
                  B(m.screenOpen6) + B(m.screenOpen7) + B(m.screenOpen8) + B(m.screenOpen9) + " screen " + Screen.width + "x" + Screen.height +
                  " language " + UILocalization.GetInstance().currentLanguage);
        List<UITextWidget> texts = new List<UITextWidget>();
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(UITextWidget)))
        {
            UITextWidget text = (UITextWidget)found;
            if (text.gameObject.active && text.enabled && !string.IsNullOrEmpty(text.text))
                texts.Add(text);
        }
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(BoxCollider)))
        {
            BoxCollider box = (BoxCollider)found;
            if (!box.gameObject.active || !box.enabled || box.gameObject.layer != 8)
                continue;
            Bounds bounds = box.bounds;
            Vector3 a = ui.WorldToScreenPoint(bounds.min), b = ui.WorldToScreenPoint(bounds.max);
            string target = "none";
            UIMessageOnEvent sender = (UIMessageOnEvent)box.GetComponent(typeof(UIMessageOnEvent));
            if (sender != null && sender.receiver != null)
            {
                bool live = false;
                foreach (Component part in sender.receiver.GetComponents(typeof(MonoBehaviour)))
                    live = live || part.GetType().GetMethod(sender.messageName) != null;
                target = sender.receiver.name + "." + sender.messageName + (live ? ":live" : ":dead");
            }
            string shows = "";
            foreach (UITextWidget text in texts)
            {
                Vector3 at = text.transform.position;
                if (at.x >= bounds.min.x && at.x <= bounds.max.x && at.y >= bounds.min.y && at.y <= bounds.max.y)
                    shows += (shows.Length > 0 ? "|" : "") + text.text.Replace(' ', '_');
            }
            string pictures = "";
            foreach (Component part in box.gameObject.GetComponentsInChildren(typeof(UIAtlasSprite)))
            {
                UIAtlasSprite sprite = (UIAtlasSprite)part;
                if (sprite.enabled)
                    pictures += (pictures.Length > 0 ? "|" : "") + sprite.spriteName;
            }
            Debug.Log("MenuProbe area " + box.gameObject.name + " " + N(Mathf.Min(a.x, b.x)) + "," + N(Mathf.Min(a.y, b.y)) + "," +
                      N(Mathf.Max(a.x, b.x)) + "," + N(Mathf.Max(a.y, b.y)) + " to " + target + " shows " + (shows.Length > 0 ? shows : "-") +
                      " pictures " + (pictures.Length > 0 ? pictures : "-"));
        }
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(UINineSliceSprite)))
        {
            UINineSliceSprite frame = (UINineSliceSprite)found;
            if (frame.gameObject.active && frame.enabled)
                Debug.Log("MenuProbe panel " + frame.gameObject.name + " " + ScreenRect(ui, frame));
        }
        // The plates: plain pictures under texts that stand on no panel (the title's banner and
        // plates), dense enough to carry them; a faint ornament is none.
        foreach (VeltaEngine.Object found in FindObjectsOfType(typeof(UIAtlasSprite)))
        {
            UIAtlasSprite plate = (UIAtlasSprite)found;
            if (IsPlate(plate))
                Debug.Log("MenuProbe panel " + plate.gameObject.name + " " + ScreenRect(ui, plate) + " plate");
        }
        foreach (UITextWidget text in texts)
        {
            UINineSliceSprite frame = PanelFrame(text.transform);
            Debug.Log("MenuProbe text " + text.gameObject.name + " " + ScreenRect(ui, text) + " in " +
                      (frame != null && frame.enabled && frame.gameObject.active ? frame.gameObject.name + " " + ScreenRect(ui, frame) : "- -") +
                      " outline " + (text.effectStyle != UITextWidget.Effect.None ? "1" : "0"));
        }
        // The scene's objects the interface can hide or stand over: the rows of level cubes and the
        // clouds, each as the menu camera draws it.
        for (int w = 1; w <= 3; w++)
            for (int n = 1; n <= 5; n++)
                LogSolid(GameObject.Find(GameLiterals.menuLevelButtonPrefix + w + GameLiterals.levelNameJoin + n), "cube");
        LogSolid(GameObject.Find("MenuCloudA"), "cloud");
        LogSolid(GameObject.Find("MenuCloudB"), "cloud");
    }

    static bool IsPlate(UIAtlasSprite sprite)
    {
        if (!sprite.enabled || !sprite.gameObject.active || sprite.gameObject.layer != 8 || sprite.color.a < 0.5f)
            return false;
        if (sprite.spriteName != "White" && sprite.spriteName != "TitleBar")
            return false;
        for (Transform at = sprite.transform; at != null; at = at.parent)
            if (at.GetComponent(typeof(BoxCollider)) != null)
                return false;
        return PanelFrame(sprite.transform) == null;
    }

    // "MenuProbe solid <object> <x0>,<y0>,<x1>,<y1> <kind>": the screen rectangle of a drawn
    // object in the menu camera, in pixels: of its mesh's corners where it has a mesh (a cloud's
    // sprites, a cube), else of its bounds.
    void LogSolid(GameObject solid, string kind)
    {
        if (solid == null || !solid.active || solid.renderer == null || !solid.renderer.enabled)
            return;
        Camera view = m_Menu.menuCamera;
        List<Vector3> points = new List<Vector3>();
        MeshFilter filter = (MeshFilter)solid.GetComponent(typeof(MeshFilter));
        Mesh mesh = filter != null ? filter.sharedMesh : null;
        if (mesh != null && mesh.vertexCount > 0)
            foreach (Vector3 vertex in mesh.vertices)
                points.Add(solid.transform.TransformPoint(vertex));
        else
        {
            Bounds bounds = solid.renderer.bounds;
            for (int corner = 0; corner < 8; corner++)
                points.Add(new Vector3((corner & 1) != 0 ? bounds.max.x : bounds.min.x, (corner & 2) != 0 ? bounds.max.y : bounds.min.y,
                                       (corner & 4) != 0 ? bounds.max.z : bounds.min.z));
        }
        float x0 = float.MaxValue, y0 = float.MaxValue, x1 = float.MinValue, y1 = float.MinValue;
        foreach (Vector3 at in points)
        {
            Vector3 p = view.WorldToScreenPoint(at);
            if (p.z <= 0)
                return;
            x0 = Mathf.Min(x0, p.x);
            y0 = Mathf.Min(y0, p.y);
            x1 = Mathf.Max(x1, p.x);
            y1 = Mathf.Max(y1, p.y);
        }
        Debug.Log("MenuProbe solid " + solid.name + " " + N(x0) + "," + N(y0) + "," + N(x1) + "," + N(y1) + " " + kind);
    }

    // The widget's rectangle on the screen, in pixels: "<x0>,<y0>,<x1>,<y1>".
    static string ScreenRect(Camera ui, UIWidget widget)
    {
        Vector2 size = widget.relativeSize, offset = widget.pivotOffset;
        float x0 = offset.x * size.x, x1 = x0 + size.x, y1 = offset.y * size.y, y0 = y1 - size.y;
        Vector3 a = ui.WorldToScreenPoint(widget.transform.TransformPoint(new Vector3(x0, y0, 0)));
        Vector3 b = ui.WorldToScreenPoint(widget.transform.TransformPoint(new Vector3(x1, y1, 0)));
        return N(Mathf.Min(a.x, b.x)) + "," + N(Mathf.Min(a.y, b.y)) + "," + N(Mathf.Max(a.x, b.x)) + "," + N(Mathf.Max(a.y, b.y));
    }

    // The frame of the panel a widget stands on: the nearest ancestor with a child framed by a
    // nine-slice sprite.
    static UINineSliceSprite PanelFrame(Transform widget)
    {
        for (Transform at = widget.parent; at != null; at = at.parent)
            for (int i = 0; i < at.childCount; i++)
            {
                UINineSliceSprite frame = (UINineSliceSprite)at.GetChild(i).GetComponent(typeof(UINineSliceSprite));
                if (frame != null)
                    return frame;
            }
        return null;
    }

    // "step <the sequencer's step, - without one> root <b> scene <active>/<enabled> sequence <b>
    // tips <b> page1 <x> title <the shown page's title, spaces as '_'>": the information panels as
    // the tips screen's guide button opens them (their copy's cameras, interface and sequencer).
    string Panels()
    {
        SlidePanelSequencer sequencer = (SlidePanelSequencer)FindObjectOfType(typeof(SlidePanelSequencer));
        GameObject scene = GameObject.Find(GameLiterals.sceneCameraObjectName);
        GameObject page1 = GameObject.Find(GameLiterals.panelObjectName1);
        string title = "-";
        if (sequencer != null && sequencer.panelStep >= 1 && sequencer.panelStep <= 5)
        {
            GameObject shown = GameObject.Find(GameLiterals.panelObjectNames[(int)sequencer.panelStep - 1] + "Title");
            UITextWidget text = shown != null ? (UITextWidget)shown.GetComponent(typeof(UITextWidget)) : null;
            if (text != null)
                title = text.text.Replace(' ', '_');
        }
        return "step " + (sequencer != null ? N(sequencer.panelStep) : "-") + " root " +
               B(GameObject.Find(GameLiterals.panelsUiRootName) != null) + " scene " +
               (scene != null ? B(scene.active) + "/" + B(scene.camera.enabled) : "0/0") + " sequence " +
               B(GameObject.Find(GameLiterals.sequenceCameraObjectName) != null) + " tips " + B(m_Menu.hiddenGroup5.active) + " page1 " +
               (page1 != null ? N(page1.transform.localPosition.x) : "-") + " title " + title;
    }

    static string B(bool b) { return b ? "1" : "0"; }

    // "slots <items of slots 1 to 8> stored <their stored values> holders <item>:<its parent>,...":
    // the equipped items as the game keeps them, and where each item object of 1 to 18 hangs.
    static string Items()
    {
        float[] slots = { GameGlobals.savedValue90, GameGlobals.savedValue91, GameGlobals.savedValue92, GameGlobals.savedValue93,
                          GameGlobals.savedValue94, GameGlobals.savedValue95, GameGlobals.savedValue96, GameGlobals.savedValue97 };
        string[] keys = { GameLiterals.savedValue90Key, GameLiterals.savedValue91Key, GameLiterals.savedValue92Key, GameLiterals.savedValue93Key,
                          GameLiterals.savedValue94Key, GameLiterals.savedValue95Key, GameLiterals.savedValue96Key, GameLiterals.savedValue97Key };
        string held = "", stored = "", holders = "";
        for (int i = 0; i < 8; i++)
        {
            held += (i > 0 ? "," : "") + N(slots[i]);
            stored += (i > 0 ? "," : "") + N(PlayerPrefs.GetFloat(keys[i], -1));
        }
        for (int n = 1; n <= 18; n++)
        {
            GameObject gear = GameObject.Find(GameLiterals.menuGearObjectPrefix + n + GameLiterals.menuGearSuffix);
            holders += (n > 1 ? "," : "") + n + ":" + (gear == null ? "none" : gear.transform.parent == null ? "-" : gear.transform.parent.name);
        }
        return "slots " + held + " stored " + stored + " holders " + holders;
    }

    // "time <t> busy <b> open <flags 1 to 9> times <p>,<r> holder <pos> angles <angles> pivot
    // <angles> at <pos> camera <pos> panels <leftA x>,<leftB x>,<rightA x>,<bottomA y>,<rightB x>,
    // <leftC x>,<topA y>,<bottomB y> hidden <groups 1 to 7 active> sprites <main sprites 1 to 4
    // enabled> mark <page mark> sync <b> textures <b> focus <items 1 to 3> table <b>"
    string Rig()
    {
        MenuController m = m_Menu;
        string open = B(m.screenOpen1) + B(m.screenOpen2) + B(m.screenOpen3) + B(m.screenOpen4) + B(m.screenOpen5) + B(m.screenOpen6) +
                      B(m.screenOpen7) + B(m.screenOpen8) + B(m.screenOpen9);
        string hidden = B(m.hiddenGroup1.active) + B(m.hiddenGroup2.active) + B(m.hiddenGroup3.active) + B(m.hiddenGroup4.active) +
                        B(m.hiddenGroup5.active) + B(m.hiddenGroup6.active) + B(m.hiddenGroup7.active);
        string sprites = "";
        for (int i = 1; i <= 4; i++)
            sprites += B(((UIAtlasSprite)GameObject.Find(GameLiterals.menuMainSpritePrefix + i).GetComponent(typeof(UIAtlasSprite))).enabled);
        UITableLayout table = (UITableLayout)GameObject.Find(GameLiterals.menuItemTableName).GetComponent(typeof(UITableLayout));
        return "time " + Time.time.ToString("0.000", CultureInfo.InvariantCulture) + " busy " + B(m.groupsAnimating) + " open " + open +
               " times " + N(m.positionTweenTime) + "," + N(m.rotationTweenTime) + " holder " + V(m.modelHolder.transform.position) +
               " angles " + V(m.modelHolder.transform.localEulerAngles) + " pivot " + V(m.viewPivot.transform.localEulerAngles) + " at " +
               V(m.viewPivot.transform.localPosition) + " camera " + V(m.menuCameraObject.transform.localPosition) + " panels " +
               N(m.panelLeftA.transform.localPosition.x) + "," + N(m.panelLeftB.transform.localPosition.x) + "," +
               N(m.panelRightA.transform.localPosition.x) + "," + N(m.panelBottomA.transform.localPosition.y) + "," +
               N(m.panelRightB.transform.localPosition.x) + "," + N(m.panelLeftC.transform.localPosition.x) + "," +
               N(m.panelTopA.transform.localPosition.y) + "," + N(m.panelBottomB.transform.localPosition.y) + " hidden " + hidden +
               " sprites " + sprites + " mark " +
               ((UIAtlasSprite)GameObject.Find(GameLiterals.menuPageMarkName).GetComponent(typeof(UIAtlasSprite))).spriteName + " sync " +
               B(m.cloudSyncPending) + " textures " + B(GameGlobals.flag123) + " focus " + B(m.focusedItem1) + B(m.focusedItem2) +
               B(m.focusedItem3) + " table " + B(table.repositionNow) + " item " + N(m.focusedItem) + " page " + N(m.focusedPage);
    }

    // "flag122 <b> flag79 <b> persistent <active>/<depth> menu <active> splash <root>/<picture>
    // controller <registered>"
    string Entry()
    {
        MenuController m = m_Menu;
        return "flag122 " + B(GameGlobals.flag122) + " flag79 " + B(GameGlobals.flag79) + " persistent " +
               B(m.persistentCamera.gameObject.active) + "/" + N(m.persistentCamera.depth) + " menu " + B(m.menuCamera.gameObject.active) +
               " splash " + B(GameObject.Find(GameLiterals.splashRootObjectName) != null) + "/" +
               B(GameObject.Find(GameLiterals.splashTextureObjectName) != null) + " controller " + B(ScreenTransitionController.instance != null);
    }

    string StartState()
    {
        MenuController m = m_Menu;
        GameObject model = GameObject.Find(GameLiterals.menuModelInstanceName);
        GameObject skin = GameObject.Find(GameLiterals.menuSkinInstanceName);
        Transform groupOne = GameObject.Find(GameLiterals.menuGroup1Name).transform;
        Transform groupFour = GameObject.Find(GameLiterals.menuGroup4Name).transform;
        GameObject titleBar = GameObject.Find(GameLiterals.menuSmallDeviceObjectA);
        GameObject badge = GameObject.Find(GameLiterals.menuSmallDeviceObjectB);
        string hidden = "";
        for (int i = 1; i <= 7; i++)
            hidden += GameObject.Find("MenuHiddenGroup" + i) != null ? "1" : "0";
        return "quality " + QualitySettings.GetQualityLevel() + " rate " + Application.targetFrameRate + " shadows " +
               ShadowProjectorA.shadowsEnabled + " alt " + ShadowProjectorA.useAltMaterials + " texture " + ShadowProjectorA.textureSize +
               " offscreen " + N(m.offscreenLeftX) + "," + N(m.offscreenRightX) + "," + N(m.offscreenBottomY) + "," + N(m.offscreenTopY) +
               " area " + N(m.touchArea.x) + "," + N(m.touchArea.y) + "," + N(m.touchArea.width) + "," + N(m.touchArea.height) + " atlas " +
               (m.interfaceAtlas.replacement != null ? m.interfaceAtlas.replacement.name : "none") + " generation-badge " +
               (GameObject.Find(GameLiterals.menuGenerationSpriteObjectName) != null) + " model " +
               (model != null ? model.transform.parent.name + "/" + model.transform.childCount : "none") + " skin " +
               (skin != null ? skin.transform.parent.name + "/" + skin.transform.childCount : "none") + " selected " +
               GameGlobals.selectedModelName + "," + N(GameGlobals.selectedModelIndex) + "," + GameGlobals.selectedSkinName + "," +
               N(GameGlobals.selectedSkinIndex) + " stored " + PlayerPrefs.GetString(GameLiterals.modelNameKey) + "," +
               N(PlayerPrefs.GetFloat(GameLiterals.modelIndexKey)) + "," + PlayerPrefs.GetString(GameLiterals.skinNameKey) + "," +
               N(PlayerPrefs.GetFloat(GameLiterals.skinIndexKey)) + " flags " + GameGlobals.flag74 + "," + GameGlobals.flag73 + "," +
               GameGlobals.flag20 + "," + GameGlobals.flag21 + " factors " + N(GameGlobals.thrustFactor) + "," +
               N(GameGlobals.extraForceFactor) + " tweens " + N(m.positionTweenTime) + "," + N(m.rotationTweenTime) + " fov " +
               N(m.menuCamera.fieldOfView) + "," + N(GameObject.Find(GameLiterals.menuSecondCameraObjectName).camera.fieldOfView) + " ortho " +
               N(GameObject.Find(GameLiterals.menuInterfaceCameraObjectName).camera.orthographicSize) + " group1 " +
               N(groupOne.localScale.x) + "," + N(groupOne.localScale.y) + "," + N(groupOne.localPosition.y) + " group4 " +
               N(groupFour.localScale.x) + "," + N(groupFour.localScale.y) + " titlebar " +
               N(titleBar.transform.localPosition.x) + "," + N(titleBar.transform.localPosition.y) + " badge " +
               N(badge.transform.localPosition.x) + "," + N(badge.transform.localPosition.y) + " panelLeftA " +
               (m.panelLeftA != null ? N(m.panelLeftA.transform.localPosition.x) : "none") + " panelTopA " +
               (m.panelTopA != null ? N(m.panelTopA.transform.localPosition.y) : "none") + " hidden " + hidden +
               " persistent " + (m.persistentCamera != null ? m.persistentCamera.name : "none") + " splash " +
               (m.splashCameraObject != null) + " timescale " + N(Time.timeScale) + " sync " + m.cloudSyncPending + " finger " +
               N(m.activeFingerId) + " counts " + N(m.modelCount) + "," + N(m.skinCount) + " deadzone " + N(m.dragDeadZone.x) + "," +
               N(m.dragDeadZone.y) + " backdrop-clear " + GameObject.Find(GameLiterals.menuSecondCameraObjectName).camera.clearFlags;
    }
}
