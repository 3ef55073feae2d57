// The on-screen trick pad: eight square buttons in a 2 x 4 grid carrying the tricks the player
// chose and two tall buttons with fixed flips. A press starts the button's trick clip and raises
// the time-bonus factor; the trick's points and name count at once or once the finger has stayed
// until the clip has played out; a release plays the held clip backwards. The pad works only in
// the air. Its shared state is class statics that the character animator and the level read.
using System.Collections;
using System.Globalization;
using VeltaEngine;

public partial class TrickPad : MonoBehaviour
{
    // The ten button rectangles in button order (screen points, origin top left).
    public static Rect word982, word983, word984, word985, word986, word987, word988, word989, word990, word991;
    // A one-shot trick started; the pad is engaged; a press is being handled.
    public static bool flag1023;
    public static bool flag1028;
    public static bool flag1029;
    // The trick clip is playing; it has started (both set by the character animator).
    public static bool flag1037;
    public static bool flag1038;
    // The clip to play backwards on release (empty when none) and the clip played last.
    public static string word1035;
    public static string word1036;
    // Display name of the current trick, and the name added to the trick text last.
    public static string word979;
    public static string word980;

    const float kNoFinger = -66;
    const float kAssignWait = 0.3f;
    const float kEngagedWait = 0.15f;
    const float kIdleWait = 0.4f;
    const float kClipFade = 0.2f;
    const float kIdleFade = 0.01f;
    const int kTrickKinds = 19;
    const int kGridButtons = 8;
    // The level interface is this many units high on every screen, and its pad grid is laid out
    // in cells of this many units from the top-left corner.
    const float kInterfaceHeight = 640;
    const float kContentCell = 160;

    static readonly string[] kSpriteObjects = {
        GameLiterals.padSpriteObject1, GameLiterals.padSpriteObject2, GameLiterals.padSpriteObject3, GameLiterals.padSpriteObject4,
        GameLiterals.padSpriteObject5, GameLiterals.padSpriteObject6, GameLiterals.padSpriteObject7, GameLiterals.padSpriteObject8,
    };
    static readonly string[] kNormalSprites = {
        GameLiterals.padSprite1, GameLiterals.padSprite2, GameLiterals.padSprite3, GameLiterals.padSprite4,
        GameLiterals.padSprite5, GameLiterals.padSprite6, GameLiterals.padSprite7, GameLiterals.padSprite8,
    };
    static readonly string[] kPressedSprites = {
        GameLiterals.padPressedSprite1, GameLiterals.padPressedSprite2, GameLiterals.padPressedSprite3, GameLiterals.padPressedSprite4,
        GameLiterals.padPressedSprite5, GameLiterals.padPressedSprite6, GameLiterals.padPressedSprite7, GameLiterals.padPressedSprite8,
        GameLiterals.padPressedSprite9, GameLiterals.padPressedSprite10,
    };
    static readonly string[] kChoiceKeys = {
        GameLiterals.savedValue90Key, GameLiterals.savedValue91Key, GameLiterals.savedValue92Key, GameLiterals.savedValue93Key,
        GameLiterals.savedValue94Key, GameLiterals.savedValue95Key, GameLiterals.savedValue96Key, GameLiterals.savedValue97Key,
    };

    public LevelManager levelManager;
    public CharacterAnimator characterAnimator;
    public UIAtlasSprite padSprite1, padSprite2, padSprite3, padSprite4, padSprite5, padSprite6, padSprite7, padSprite8;
    public string pressedSpriteName = "";
    public float cellSize;
    public Vector2 padOrigin;
    public Rect padRect;
    public float holdBonus;
    public int buttonCode1, buttonCode2, buttonCode3, buttonCode4, buttonCode5, buttonCode6, buttonCode7, buttonCode8, buttonCode9,
        buttonCode10;
    public bool readyForPress;
    public float trackedFinger = kNoFinger;
    public bool pressedThisFrame;
    public bool released;
    public Vector2 touchPoint;
    public float screenWidthValue, screenHeightValue;
    // The two tall buttons' images, and whether the pad is drawn.
    public UIAtlasSprite flipSpriteA, flipSpriteB;
    public bool padShown;
    // When the pad last began to take presses (-1: it does not), and how long it waits to show.
    float liveSince = -1;
    const float kShowDelay = 0.15f;

    void Awake() { DisableGuiLayout(); }

    void Start() { SetupPad(); }

    void Update() { UpdatePad(); }

    public virtual void DisableGuiLayout() { useGUILayout = false; }

    public virtual void SetupPad()
    {
        UIAtlasSprite[] sprites = new UIAtlasSprite[kGridButtons];
        for (int i = 0; i < kGridButtons; i++)
            sprites[i] = FindSprite(kSpriteObjects[i]);
        SetSprites(sprites);
        flipSpriteA = FindSprite(GameLiterals.padFlipObjectA);
        flipSpriteB = FindSprite(GameLiterals.padFlipObjectB);
        padShown = false;
        levelManager = (LevelManager)FindComponent(GameLiterals.levelObjectName, typeof(LevelManager));
        characterAnimator = (CharacterAnimator)FindComponent(GameLiterals.animatorObjectName, typeof(CharacterAnimator));
        word1035 = GameLiterals.padStartClip;
        pressedSpriteName = "";
        word1036 = "";
        flag1037 = false;
        screenWidthValue = Screen.width;
        screenHeightValue = Screen.height;
        LayOutPad();
        FitPadGrid();
        flag1029 = false;
        StartCoroutine(AssignButtonsRoutine());
    }

    static Component FindComponent(string name, System.Type type)
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.GetComponent(type) : null;
    }

    static UIAtlasSprite FindSprite(string name) { return (UIAtlasSprite)FindComponent(name, typeof(UIAtlasSprite)); }

    void LayOutPad()
    {
        if (GameGlobals.largeScreenDevice)
        {
            bool retina = screenWidthValue == 2048;
            cellSize = retina ? 192 : 96;
            padOrigin = retina ? new Vector2(80, 524) : new Vector2(40, 262);
        }
        else
        {
            // Cells of 160 fill a 640-pixel-high phone; a smaller one takes them in proportion,
            // so that all four rows stay on its screen.
            cellSize = screenHeightValue > 0 && screenHeightValue < kInterfaceHeight ? kContentCell * screenHeightValue / kInterfaceHeight
                                                                                      : kContentCell;
            padOrigin = new Vector2(0, 0);
        }
        float x = padOrigin.x, y = padOrigin.y, s = cellSize;
        word982 = new Rect(x, y, s, s);
        word983 = new Rect(x + s, y, s, s);
        word984 = new Rect(x, y + s, s, s);
        word985 = new Rect(x + s, y + s, s, s);
        word986 = new Rect(x, y + 2 * s, s, s);
        word987 = new Rect(x + s, y + 2 * s, s, s);
        word988 = new Rect(x, y + 3 * s, s, s);
        word989 = new Rect(x + s, y + 3 * s, s, s);
        word990 = new Rect(x + 2 * s, y, 0.8f * s, 2 * s);
        word991 = new Rect(x + 2 * s, y + 2 * s, 0.8f * s, 2 * s);
        padRect = new Rect(x, y, 2.8f * s, 4 * s);
    }

    // The visible grid over the touch rectangles: the content's cells scaled to this screen's
    // cell and moved to its origin, in the units of the interface panel (centred on the screen,
    // y up).
    void FitPadGrid()
    {
        GameObject grid = GameObject.Find(GameLiterals.padGridObjectName);
        if (grid == null || screenHeightValue <= 0)
            return;
        float units = kInterfaceHeight / screenHeightValue;
        grid.transform.localPosition =
            new Vector3((padOrigin.x - screenWidthValue / 2) * units, (screenHeightValue / 2 - padOrigin.y) * units, 0);
        float scale = cellSize * units / kContentCell;
        grid.transform.localScale = new Vector3(scale, scale, 1);
    }

    // A choice that is no whole number from 0 to 18 costs that button its trick only; the others
    // are assigned as saved.
    public virtual IEnumerator AssignButtonsRoutine()
    {
        yield return new WaitForSeconds(kAssignWait);
        float[] choices = {
            GameGlobals.savedValue90, GameGlobals.savedValue91, GameGlobals.savedValue92, GameGlobals.savedValue93,
            GameGlobals.savedValue94, GameGlobals.savedValue95, GameGlobals.savedValue96, GameGlobals.savedValue97,
        };
        int[] codes = new int[10];
        for (int i = 0; i < kGridButtons; i++)
            codes[i] = TrickKind(choices[i], i);
        codes[8] = 20;
        codes[9] = 19;
        SetCodes(codes);
    }

    static int TrickKind(float choice, int slot)
    {
        if (choice >= 0 && choice < kTrickKinds && choice == Mathf.Floor(choice))
            return (int)choice;
        Debug.LogWarning(GameLiterals.padBadChoiceWarning + kChoiceKeys[slot] + " = " + choice.ToString(CultureInfo.InvariantCulture));
        return 0;
    }

    public virtual void UpdatePad()
    {
        ShowPad();
        if (LevelManager.flag625 || LevelManager.flag633 || LevelManager.flag632)
        {
            if (!released)
                ReleasePad();
            return;
        }
        ScoreHeldTrick();
        if (!released && Input.touchCount == 0)
        {
            released = true;
            ReleasePad();
            return;
        }
        if (!LevelManager.flag627 || !LevelManager.flag589 || GameGlobals.runEnded || GameGlobals.flag41)
            return;
        foreach (Touch touch in Input.touches)
            if (!ExamineTouch(touch.touchId, touch.position, touch.phase))
                return;
    }

    // The hold check: a clip that has played out while the finger stayed scores its hold bonus
    // once; a one-shot trick ends here.
    void ScoreHeldTrick()
    {
        if (flag1028 && flag1038 && !LevelManager.flag636 && !flag1037)
        {
            if (flag1023)
            {
                flag1023 = LevelManager.flag636 = flag1028 = flag1038 = flag1029 = false;
                word1035 = "";
                readyForPress = true;
                TrickScorer.value1083 = 1;
            }
            else
            {
                LevelManager.flag636 = true;
                flag1038 = false;
                TrickScorer.value1075 += holdBonus;
                AddTrickName();
            }
        }
        else if (!flag1028 && LevelManager.flag636 && flag1038 && !flag1037)
            LevelManager.flag636 = false;
    }

    // One touch of this frame (position with bottom-left origin); false when the frame ends here.
    public virtual bool ExamineTouch(int finger, Vector2 position, TouchPhase phase)
    {
        pressedThisFrame = false;
        touchPoint = new Vector2(position.x, screenHeightValue - position.y);
        if ((phase == TouchPhase.Began || readyForPress) && padRect.Contains(touchPoint) && !flag1028)
        {
            trackedFinger = kNoFinger;
            flag1028 = true;
            if (LevelManager.flag636 || flag1037 || CharacterAnimator.flag484 || CharacterAnimator.flag490 || CharacterAnimator.flag483 ||
                CharacterAnimator.flag497 || CharacterAnimator.flag502 || flag1023)
            {
                RefusePress();
                return false;
            }
            readyForPress = false;
            flag1029 = true;
            pressedSpriteName = "";
            int button = ButtonAt(touchPoint);
            if (button == 0)
            {
                RefusePress();
                return false;
            }
            flag1038 = false;
            if (button <= kGridButtons)
            {
                UIAtlasSprite sprite = Sprites()[button - 1];
                if (sprite != null)
                    sprite.spriteName = kPressedSprites[button - 1];
            }
            pressedSpriteName = kPressedSprites[button - 1];
            StartCoroutine(StartTrickRoutine(Codes()[button - 1]));
            pressedThisFrame = true;
            released = false;
        }
        if (pressedThisFrame && trackedFinger == kNoFinger)
            trackedFinger = finger;
        if (finger == trackedFinger && (phase == TouchPhase.Ended || phase == TouchPhase.Canceled))
            ReleasePad();
        return true;
    }

    void RefusePress()
    {
        readyForPress = true;
        flag1028 = false;
        ReleasePad();
        flag1029 = false;
    }

    // 1 to 10, or 0 in a gap of the pad.
    static int ButtonAt(Vector2 point)
    {
        Rect[] rects = { word982, word983, word984, word985, word986, word987, word988, word989, word990, word991 };
        for (int i = 0; i < rects.Length; i++)
            if (rects[i].Contains(point))
                return i + 1;
        return 0;
    }

    // The trick of a button code; the table of codes 1 to 20.
    public virtual IEnumerator StartTrickRoutine(int code)
    {
        switch (code)
        {
            case 1: HeldTrick(GameLiterals.trickClip1, 1.5f, 500, GameGlobals.flag74 ? GameLiterals.trickName1Variant : GameLiterals.trickName1); break;
            case 2: HeldTrick(GameLiterals.trickClip2, 1.45f, 450, GameLiterals.trickName2); break;
            case 3:
                if (GameGlobals.flag73)
                    HeldTrick(GameLiterals.trickClip3Variant, 1.625f, 625, GameLiterals.trickName3Variant);
                else
                    HeldTrick(GameLiterals.trickClip3, 1.625f, 625, GameLiterals.trickName3);
                break;
            case 4: OneShotTrick(GameLiterals.trickClip4, 1.9f, 900, GameLiterals.trickName4); break;
            case 5: HeldTrick(GameLiterals.trickClip5, 1.5f, 500, GameLiterals.trickName5); break;
            case 6: HeldTrick(GameLiterals.trickClip6, 1.675f, 675, GameLiterals.trickName6); break;
            case 7: HeldTrick(GameLiterals.trickClip7, 1.4f, 400, GameLiterals.trickName7); break;
            case 8: HeldTrick(GameLiterals.trickClip8, 1.4f, 400, GameLiterals.trickName8); break;
            case 9:
                if (GameGlobals.flag73)
                    HeldTrick(GameLiterals.trickClip9Variant, 1.6f, 600, GameLiterals.trickName9Variant);
                else
                    HeldTrick(GameLiterals.trickClip9, 1.6f, 600, GameLiterals.trickName9);
                break;
            case 10:
            case 11:
                return BarSpinRoutine(code);
            case 12: TailSpin(GameLiterals.trickClip12, GameLiterals.trickClip13, 1, GameLiterals.trickName12); break;
            case 13: TailSpin(GameLiterals.trickClip13, GameLiterals.trickClip12, -1, GameLiterals.trickName13); break;
            case 14: HeldTrick(GameLiterals.trickClip14, 1.45f, 450, GameLiterals.trickName14); break;
            case 15:
                HeldTrick(GameGlobals.flag73 ? GameLiterals.trickClip15Variant : GameLiterals.trickClip15, 1.85f, 850,
                          GameGlobals.flag74 ? GameLiterals.trickName15Variant : GameLiterals.trickName15);
                break;
            case 16: HeldTrick(GameLiterals.trickClip16, 1.725f, 725, GameLiterals.trickName16); break;
            case 17:
                HeldTrick(GameGlobals.flag73 ? GameLiterals.trickClip17Variant : GameLiterals.trickClip17, 1.65f, 650, GameLiterals.trickName17);
                break;
            case 18: OneShotTrick(GameLiterals.trickClip18, 1.8f, 800, GameLiterals.trickName18); break;
            case 19:
            case 20:
                return FlipRoutine(code);
        }
        return Done();
    }

    static IEnumerator Done() { yield break; }

    void PlayForward(string clip)
    {
        word1035 = clip;
        word1036 = clip;
        if (characterAnimator != null)
            characterAnimator.PlayStateClip7(clip, WrapMode.Once, kClipFade);
    }

    void HeldTrick(string clip, float factor, float bonus, string name)
    {
        PlayForward(clip);
        TrickScorer.value1083 = factor;
        holdBonus = bonus;
        word979 = name;
    }

    // Scores at once; the next hold check or release ends it, with nothing played backwards.
    void OneShotTrick(string clip, float factor, float points, string name)
    {
        PlayForward(clip);
        word1035 = "";
        TrickScorer.value1083 = factor;
        holdBonus = 0;
        flag1023 = true;
        TrickScorer.value1075 += points;
        word979 = name;
        AddTrickName();
    }

    // The bar spins (codes 10 and 11) count only when the finger is still down after the wind-up.
    IEnumerator BarSpinRoutine(int code)
    {
        bool first = code == 10;
        PlayForward(first ? GameLiterals.trickClip10 : GameLiterals.trickClip11);
        TrickScorer.value1083 = first ? 1.75f : 1.7f;
        CharacterAnimator.flag483 = true;
        yield return new WaitForSeconds(kEngagedWait);
        if (!flag1028 || !CharacterAnimator.flag483)
            yield break;
        CharacterAnimator.value486 = 0;
        CharacterAnimator.value488 = first ? 1 : -1;
        CharacterAnimator.value489 = 50;
        CharacterAnimator.value487 = 0;
        CharacterAnimator.flag485 = false;
        CharacterAnimator.flag484 = true;
        TrickScorer.value1075 += first ? 750 : 700;
        holdBonus = 0;
        word979 = first ? GameLiterals.trickName10 : GameLiterals.trickName11;
        AddTrickName();
    }

    // The tail spins (codes 12 and 13): the release plays the other one's clip backwards.
    void TailSpin(string clip, string releaseClip, float sense, string name)
    {
        PlayForward(clip);
        word1035 = releaseClip;
        TrickScorer.value1083 = 1.55f;
        holdBonus = 0;
        CharacterAnimator.value492 = 0;
        CharacterAnimator.value494 = sense;
        CharacterAnimator.value495 = 100;
        CharacterAnimator.value493 = 0;
        CharacterAnimator.flag490 = true;
        CharacterAnimator.flag491 = false;
        TrickScorer.value1075 += 550;
        word979 = name;
        AddTrickName();
    }

    // The tall buttons drive the rotation integrator's two flips: 19 the one of flag 502, 20 the
    // one of flag 497.
    IEnumerator FlipRoutine(int code)
    {
        TrickScorer.value1083 = 1.6f;
        bool second = code == 19;
        if (second)
        {
            CharacterAnimator.flag505 = CharacterAnimator.flag506 = false;
            CharacterAnimator.flag502 = CharacterAnimator.flag503 = CharacterAnimator.flag504 = true;
        }
        else
        {
            CharacterAnimator.flag500 = CharacterAnimator.flag501 = false;
            CharacterAnimator.flag497 = CharacterAnimator.flag498 = CharacterAnimator.flag499 = true;
        }
        HudController.flag831 = false;
        yield return new WaitForSeconds(kEngagedWait);
        if (!flag1028 || !(second ? CharacterAnimator.flag502 : CharacterAnimator.flag497))
            yield break;
        TrickScorer.value1075 += 600;
        holdBonus = 0;
        TrickScorer.word1112 = TrickScorer.NameInLanguage(second ? GameLiterals.padFlipName1 : GameLiterals.padFlipName2);
    }

    // The name joins the front of the trailing text unless it is there already or was the last
    // one added.
    void AddTrickName()
    {
        string entry = TrickScorer.NameInLanguage(word979) + GameLiterals.trickSeparator;
        if (TrickScorer.word1104 == entry || word979 == word980)
            return;
        TrickScorer.word1104 = GameGlobals.flag42 ? entry : entry + TrickScorer.word1104;
        word980 = word979;
    }

    public virtual IEnumerator ReturnToIdleRoutine()
    {
        yield return new WaitForSeconds(kIdleWait);
        if (LevelManager.flag625 || LevelManager.flag636 || flag1028 || LevelManager.flag633 || CharacterAnimator.flag478)
            yield break;
        if (characterAnimator != null)
            characterAnimator.PlayStateClip7(GameLiterals.padIdleClip, WrapMode.Loop, kIdleFade);
        flag1029 = false;
    }

    public virtual void ReleasePad()
    {
        released = true;
        CharacterAnimator.flag483 = false;
        CharacterAnimator.flag485 = CharacterAnimator.flag491 = true;
        trackedFinger = 0;
        if (!LevelManager.flag625 && !LevelManager.flag633 && !LevelManager.flag632)
            pressedSpriteName = "";
        ResetButtonSprites();
        bool spinning = CharacterAnimator.flag484 || CharacterAnimator.flag490 || flag1023;
        if (!LevelManager.flag625 && flag1028 && !string.IsNullOrEmpty(word1035) && !spinning)
        {
            flag1028 = false;
            word1036 = word1035;
            flag1038 = false;
            if (characterAnimator != null)
                characterAnimator.PlayStateClip6(word1035, WrapMode.Once, kClipFade);
            word1035 = "";
            flag1029 = false;
            TrickScorer.value1083 = 1;
        }
        else if (!spinning)
        {
            word1035 = "";
            flag1028 = flag1029 = false;
            TrickScorer.value1083 = 1;
        }
        else if (!flag1023)
            flag1028 = false;
        // The flips turn back.
        if (CharacterAnimator.flag497 && !CharacterAnimator.flag500)
            CharacterAnimator.flag500 = CharacterAnimator.flag501 = true;
        if (CharacterAnimator.flag502 && !CharacterAnimator.flag505)
            CharacterAnimator.flag505 = CharacterAnimator.flag506 = true;
        if (GameGlobals.flag42)
            TrickScorer.word1104 = TrickScorer.word1121 = "";
    }

    public virtual void ResetButtonSprites()
    {
        UIAtlasSprite[] sprites = Sprites();
        for (int i = 0; i < kGridButtons; i++)
            if (sprites[i] != null)
                sprites[i].spriteName = kNormalSprites[i];
    }

    // The pad is drawn while it takes presses: in the air, once the run has started; but only
    // from a moment into the air, so that the small hops of a ride over bumps do not blink it on.
    void ShowPad()
    {
        bool live = !LevelManager.flag625 && LevelManager.flag627 && LevelManager.flag589 && !LevelManager.flag633 &&
                    !LevelManager.flag632 && !GameGlobals.runEnded && !GameGlobals.flag41;
        if (!live)
            liveSince = -1;
        else if (liveSince < 0)
            liveSince = Time.time;
        bool shown = live && Time.time - liveSince >= kShowDelay;
        if (shown == padShown)
            return;
        padShown = shown;
        foreach (UIAtlasSprite sprite in Sprites())
            if (sprite != null)
                sprite.enabled = shown;
        foreach (UIAtlasSprite sprite in new[] { flipSpriteA, flipSpriteB })
            if (sprite != null)
                sprite.enabled = shown;
    }

    public UIAtlasSprite[] Sprites() { return new[] { padSprite1, padSprite2, padSprite3, padSprite4, padSprite5, padSprite6, padSprite7, padSprite8 }; }

    void SetSprites(UIAtlasSprite[] s)
    {
        padSprite1 = s[0];
        padSprite2 = s[1];
        padSprite3 = s[2];
        padSprite4 = s[3];
        padSprite5 = s[4];
        padSprite6 = s[5];
        padSprite7 = s[6];
        padSprite8 = s[7];
    }

    public int[] Codes()
    {
        return new[] { buttonCode1, buttonCode2, buttonCode3, buttonCode4, buttonCode5, buttonCode6, buttonCode7, buttonCode8, buttonCode9,
                       buttonCode10 };
    }

    void SetCodes(int[] c)
    {
        buttonCode1 = c[0];
        buttonCode2 = c[1];
        buttonCode3 = c[2];
        buttonCode4 = c[3];
        buttonCode5 = c[4];
        buttonCode6 = c[5];
        buttonCode7 = c[6];
        buttonCode8 = c[7];
        buttonCode9 = c[8];
        buttonCode10 = c[9];
    }

    public virtual void Main() {}
}
