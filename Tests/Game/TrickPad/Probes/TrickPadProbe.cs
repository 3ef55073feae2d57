// Added to the level template by the trick pad tests. It keeps the body in the air (held high
// above the course, so the wheels find no ground and the level's own tick clears the ground
// flag) with touch play on, and
// sets the player's saved trick choices from PAD_SETUP before the pad starts. At the end of every
// frame it logs one "PadFrame FRAME key=value ..." line with the pad's state, the trick score and
// texts (spaces as '_'), and the clips the animator was asked to play in that frame
// (name:code, '-' for none).
//
// Words of PAD_SETUP (comma-separated): choices=A/B/C/D/E/F/G/H (the eight saved choices),
// land=N (the wheels report ground contact for frame N on), scorer (the scorer's trick phase is
// started in the first frame, as the level does at take-off), flag73, flag74, flag42.
using System;
using System.Globalization;
using VeltaEngine;

public class TrickPadProbe : MonoBehaviour
{
    static string[] s_Words = new string[0];
    int m_Frame;
    TrickPad m_Pad;
    GameObject m_Grid;
    bool m_Armed;
    Transform m_Body;
    const float kLift = 20;

    void Awake()
    {
        s_Words = (Environment.GetEnvironmentVariable("PAD_SETUP") ?? "").Split(',');
        // Played on its own, the level needs the device class the first scene would have set.
        GameGlobals.largeScreenDevice = (double)Screen.height / (double)Screen.width == 0.75;
        GameGlobals.languageName = GameLiterals.defaultLanguageName;
        string choices = Word("choices");
        if (choices != null)
        {
            string[] values = choices.Split('/');
            float[] parsed = new float[8];
            for (int i = 0; i < 8 && i < values.Length; i++)
                parsed[i] = float.Parse(values[i], CultureInfo.InvariantCulture);
            GameGlobals.savedValue90 = parsed[0];
            GameGlobals.savedValue91 = parsed[1];
            GameGlobals.savedValue92 = parsed[2];
            GameGlobals.savedValue93 = parsed[3];
            GameGlobals.savedValue94 = parsed[4];
            GameGlobals.savedValue95 = parsed[5];
            GameGlobals.savedValue96 = parsed[6];
            GameGlobals.savedValue97 = parsed[7];
        }
        GameGlobals.flag73 = Has("flag73");
        GameGlobals.flag74 = Has("flag74");
        GameGlobals.flag42 = Has("flag42");
        if (Has("german"))
            UILocalization.GetInstance().currentLanguage = GameLiterals.alternativeLanguageName;
        LevelManager.flag682 = LevelManager.flag683 = false;
    }

    void Start()
    {
        // The pad's timelines are counted in frames of 1/30 s; the level flow's awake asks for 60
        // frames a second on these devices.
        Application.targetFrameRate = 30;
        m_Pad = GameObject.Find(GameLiterals.eventTableObjectName).GetComponent<TrickPad>();
        m_Grid = GameObject.Find(GameLiterals.padGridObjectName);
        // The body held still high above the course, out of its wheels' reach.
        m_Body = GameObject.Find(GameLiterals.levelObjectName).transform;
        m_Body.rigidbody.isKinematic = true;
        m_Body.rigidbody.useGravity = false;
        m_Body.position += new Vector3(0, kLift, 0);
    }

    void Update()
    {
        LevelManager.flag589 = true;
        LevelManager.flag627 = true;
        LevelManager.flag593 = Has("scorer");
        // The take-off as the level reports it to the scorer once a run has begun.
        if (Has("scorer") && !m_Armed)
        {
            m_Armed = true;
            GameObject.Find(GameLiterals.motionFilterObjectName).GetComponent<TrickScorer>().StartTrickPhase();
        }

    }

    void LateUpdate()
    {
        ++m_Frame;
        // Wheel contact as the wheels report it, written after their own updates so that the
        // level's next tick sees it: the body is on the ground from that frame on.
        int land = (int)Number("land", 0);
        if (land > 0 && m_Frame + 1 >= land)
            LevelManager.flag682 = LevelManager.flag683 = true;
        TrickPad p = m_Pad;
        string plays = "";
        int count = Math.Min((int)RotationDynamics.value811, 3);
        string[] names = { RotationDynamics.word804, RotationDynamics.word805, RotationDynamics.word806 };
        for (int i = 0; i < count; i++)
            plays += (plays.Length > 0 ? "/" : "") + names[i];
        if (plays.Length > 0)
            plays += ":" + RotationDynamics.word807;
        RotationDynamics.value811 = 0;
        RotationDynamics.word804 = RotationDynamics.word805 = RotationDynamics.word806 = null;
        string sprites = "";
        foreach (UIAtlasSprite sprite in p.Sprites())
            sprites += (sprites.Length > 0 ? "/" : "") + (sprite != null ? sprite.spriteName : "none");
        string codes = "";
        foreach (int code in p.Codes())
            codes += (codes.Length > 0 ? "/" : "") + code;
        Debug.Log("PadFrame " + m_Frame + " time=" + F(Time.time) + " touches=" + Input.touchCount + " ground=" + B(LevelManager.flag625) + " armed=" + B(TrickScorer.flag1074) +
                  " engaged=" + B(TrickPad.flag1028) + " handling=" + B(TrickPad.flag1029) + " oneShot=" + B(TrickPad.flag1023) +
                  " playing=" + B(TrickPad.flag1037) + " started=" + B(TrickPad.flag1038) + " held=" + B(LevelManager.flag636) +
                  " released=" + B(p.released) + " ready=" + B(p.readyForPress) + " finger=" + F(p.trackedFinger) + " codes=" + codes +
                  " score=" + F(TrickScorer.value1075) + " factor=" + F(TrickScorer.value1083) + " bonus=" + F(p.holdBonus) +
                  " name=" + T(TrickPad.word979) + " last=" + T(TrickPad.word980) + " trail=" + T(TrickScorer.word1104) + " lead=" +
                  T(TrickScorer.word1112) + " text=" + T(TrickScorer.word1121) + " back=" + T(TrickPad.word1035) + " clip=" +
                  T(TrickPad.word1036) + " sprites=" + sprites + " pressed=" + T(p.pressedSpriteName) + " plays=" + T(plays) +
                  " cell=" + F(p.cellSize) + " pad=" + F(p.padRect.x) + "," + F(p.padRect.y) + "," + F(p.padRect.x + p.padRect.width) +
                  "," + F(p.padRect.y + p.padRect.height) + " tall=" + R(TrickPad.word990) + "/" + R(TrickPad.word991) + " grid=" +
                  (m_Grid != null ? F(m_Grid.transform.localPosition.x) + "," + F(m_Grid.transform.localPosition.y) + "@" +
                                        F(m_Grid.transform.localScale.x) : "none") +
                  " spin=" + B(CharacterAnimator.flag483) + "/" + B(CharacterAnimator.flag484) + "/" + F(CharacterAnimator.value488) +
                  " flipA=" + B(CharacterAnimator.flag497) + "/" + B(CharacterAnimator.flag500) + " flipB=" +
                  B(CharacterAnimator.flag502) + "/" + B(CharacterAnimator.flag505));
    }

    static string R(Rect r) { return F(r.x) + "," + F(r.y) + "," + F(r.width) + "," + F(r.height); }

    static string B(bool value) { return value ? "1" : "0"; }

    static string F(float value) { return value.ToString("0.###", CultureInfo.InvariantCulture); }

    static string T(string text) { return string.IsNullOrEmpty(text) ? "-" : text.Replace(' ', '_'); }

    static bool Has(string word) { return Array.IndexOf(s_Words, word) >= 0; }

    static string Word(string key)
    {
        foreach (string word in s_Words)
            if (word.StartsWith(key + "=", StringComparison.Ordinal))
                return word.Substring(key.Length + 1);
        return null;
    }

    static float Number(string key, float fallback)
    {
        string value = Word(key);
        return value != null ? float.Parse(value, CultureInfo.InvariantCulture) : fallback;
    }
}
