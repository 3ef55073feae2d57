// Watches the body while a trick phase is armed (from take-off to landing): the rotation rates
// add up into turn totals per sense, completed half turns about up, whole turns about right and
// diagonal rolls are credited with their points, a steady time bonus accrues, and the trick text
// the level manager shows is composed anew each frame. The attitude windows raise the
// out-of-range flags. The score, the text and the flags are class statics that the level manager
// and the trick pad read and write.
using System.Globalization;
using VeltaEngine;

public partial class TrickScorer : MonoBehaviour
{
    // Points of the current phase, points waiting to be added, points of the run.
    public static float value1075;
    public static float value1076;
    public static float value1077;
    // The three factors of the time bonus; the trick pad and the character animator change the
    // first. The third is 1 until the first trick phase.
    public static float value1083;
    public static float value1084;
    public static float value1085 = 1;
    // The trick factor; a respawn sets it back to 1.
    public static float value1086;
    // Trailing and leading texts of the trick text, and the composed text.
    public static string word1104;
    public static string word1111;
    public static string word1112;
    public static string word1121;
    // Pitch, yaw (while fast) and roll out of their windows; pitch near its limit.
    public static bool flag1069;
    public static bool flag1070;
    public static bool flag1071;
    public static bool flag1072;
    // A trick phase is armed; the level manager clears it at landing.
    public static bool flag1074;

    const float kSpinPoints = 450;
    const float kFlipPoints = 900;
    const float kDiagonalPoints = 1440;
    const float kBonusPerSecond = 300;
    const float kPitchWarnShare = 0.35f;

    public Transform bodyTransform;
    public Vector3 bodyEuler;
    public float spinBaseAngle, flipBaseAngle;
    public float pitchLimit, pitchLimitHigh, pitchWarn, pitchWarnHigh;
    public float yawLimitLow, yawLimitHigh;
    public float rollLimit, rollLimitHigh;
    public float yawPlusTotal, yawMinusTotal, pitchPlusTotal, pitchMinusTotal;
    public float diagonalTotalA, diagonalTotalB, diagonalTotalC, diagonalTotalD;
    public float yawPlusCredit, yawMinusCredit, pitchPlusCredit, pitchMinusCredit;
    public float diagonalCreditA, diagonalCreditB, diagonalCreditC, diagonalCreditD;
    public string yawPlusName = "", yawMinusName = "";
    public string pitchPlusText = "", pitchMinusText = "";
    public string diagonalTextA = "", diagonalTextB = "", diagonalTextC = "", diagonalTextD = "";
    public string spinText = "";

    void Start() { InitScorer(); }

    void Update() { ScoreTricks(); }

    public virtual void InitScorer()
    {
        word1121 = "";
        bodyTransform = transform;
        value1075 = 0;
        value1076 = 0;
    }

    // Take-off: the windows are centred on the body's yaw of this moment, and everything counted
    // in the last phase starts again from nothing.
    public virtual void StartTrickPhase()
    {
        float yaw = bodyTransform.eulerAngles.y;
        yawLimitHigh = yaw + GameGlobals.value18;
        yawLimitLow = yaw - GameGlobals.value18;
        spinBaseAngle = 0;
        flipBaseAngle = 0;
        pitchLimit = GameGlobals.value17;
        pitchLimitHigh = 360 - GameGlobals.value17;
        pitchWarn = kPitchWarnShare * GameGlobals.value17;
        pitchWarnHigh = 360 - kPitchWarnShare * GameGlobals.value17;
        if (GameGlobals.choiceFlagE)
        {
            rollLimit = 90;
            rollLimitHigh = 270;
        }
        else
        {
            rollLimit = GameGlobals.value19;
            rollLimitHigh = 360 - GameGlobals.value19;
        }
        value1075 = 0;
        value1083 = 1;
        value1084 = 1;
        value1085 = 0.7f;
        ClearCounts();
        flag1069 = flag1070 = flag1071 = flag1072 = false;
        flag1074 = true;
    }

    void ClearCounts()
    {
        yawPlusTotal = yawMinusTotal = pitchPlusTotal = pitchMinusTotal = 0;
        diagonalTotalA = diagonalTotalB = diagonalTotalC = diagonalTotalD = 0;
        yawPlusCredit = yawMinusCredit = pitchPlusCredit = pitchMinusCredit = 0;
        diagonalCreditA = diagonalCreditB = diagonalCreditC = diagonalCreditD = 0;
        yawPlusName = yawMinusName = pitchPlusText = pitchMinusText = "";
        diagonalTextA = diagonalTextB = diagonalTextC = diagonalTextD = spinText = "";
        word1121 = word1111 = word1112 = word1104 = "";
        TrickPad.word979 = "";
        TrickPad.word980 = "";
    }

    public virtual void ScoreTricks()
    {
        if (!Armed())
        {
            if (GameGlobals.flag42)
                word1121 = GameLiterals.trickSeparator + word1104;
            return;
        }
        bodyEuler = bodyTransform.eulerAngles;
        float dt = Time.deltaTime;
        AddTurns(RotationDynamics.vector781, dt);
        CheckWindows();
        CreditTricks();
        value1075 += Mathf.Round(value1085 * value1083 * value1084 * dt * kBonusPerSecond);
        ComposeSpinText();
        word1121 = GameLiterals.trickSeparator + word1111 + word1112 + pitchPlusText + pitchMinusText + diagonalTextA +
                   diagonalTextB + diagonalTextC + diagonalTextD + spinText + word1104;
    }

    static bool Armed()
    {
        return flag1074 && !GameGlobals.runEnded && !LevelManager.flag632 && LevelManager.flag589 && LevelManager.flag593 &&
               !GameGlobals.flag42;
    }

    void AddTurns(Vector3 rate, float dt)
    {
        if (rate.y >= 0)
            yawPlusTotal += rate.y * dt;
        else
            yawMinusTotal += rate.y * dt;
        if (rate.x >= 0)
            pitchPlusTotal += rate.x * dt;
        else
            pitchMinusTotal += rate.x * dt;
        float roll = rate.z * dt;
        if (LevelManager.flag669 || LevelManager.flag678)
            diagonalTotalA += roll;
        else if (LevelManager.flag671 || LevelManager.flag680)
            diagonalTotalB += roll;
        else if (LevelManager.flag670 || LevelManager.flag679)
            diagonalTotalC += roll;
        else if (LevelManager.flag672 || LevelManager.flag681)
            diagonalTotalD += roll;
    }

    void CheckWindows()
    {
        float p = bodyEuler.x, w = bodyEuler.y, r = bodyEuler.z;
        if (p >= -1 && p <= pitchLimit)
        {
            flag1069 = false;
            flag1072 = p >= pitchWarn;
        }
        else if (p >= pitchLimitHigh && p <= 361)
        {
            flag1069 = false;
            flag1072 = p <= pitchWarnHigh;
        }
        else
            flag1069 = true;

        // The window may reach past 0 or 360 while the angle reads within [0, 360).
        if (InYawWindow(w, 0) || InYawWindow(w, -360) || InYawWindow(w, 360))
            flag1070 = false;
        else
            flag1070 = LevelManager.localVelocity.z > GameGlobals.value16;

        flag1071 = !((r >= -1 && r <= rollLimit) || (r >= rollLimitHigh && r <= 361));
        LevelManager.flag634 = flag1069 || flag1070 || flag1071;
    }

    bool InYawWindow(float w, float shift) { return w >= yawLimitLow + shift && w <= yawLimitHigh + shift; }

    // Each trick is credited at most once a frame; a total far ahead catches up over the next
    // frames.
    void CreditTricks()
    {
        if (yawPlusTotal > spinBaseAngle + 90 + yawPlusCredit)
        {
            yawPlusCredit += 180;
            value1075 += kSpinPoints;
            yawPlusName = NameInLanguage(GameLiterals.spinNamePlus);
        }
        if (yawMinusTotal < spinBaseAngle - (90 + yawMinusCredit))
        {
            yawMinusCredit += 180;
            value1075 += kSpinPoints;
            yawMinusName = NameInLanguage(GameLiterals.spinNameMinus);
        }
        if (!LevelManager.flag659)
        {
            if (pitchPlusTotal > flipBaseAngle + 210 + pitchPlusCredit)
            {
                pitchPlusCredit += 360;
                value1075 += kFlipPoints;
                pitchPlusText = CountText(pitchPlusCredit, 360) + NameInLanguage(GameLiterals.flipNamePlus);
            }
            if (pitchMinusTotal < flipBaseAngle - (210 + pitchMinusCredit))
            {
                pitchMinusCredit += 360;
                value1075 += kFlipPoints;
                pitchMinusText = CountText(pitchMinusCredit, 360) + NameInLanguage(GameLiterals.flipNameMinus);
            }
        }
        if (diagonalTotalA > flipBaseAngle + 180 + diagonalCreditA)
            diagonalTextA = CreditDiagonal(ref diagonalCreditA, GameLiterals.diagonalNameA);
        if (diagonalTotalB > flipBaseAngle + 180 + diagonalCreditB)
            diagonalTextB = CreditDiagonal(ref diagonalCreditB, GameLiterals.diagonalNameB);
        if (diagonalTotalC < flipBaseAngle - (180 + diagonalCreditC))
            diagonalTextC = CreditDiagonal(ref diagonalCreditC, GameLiterals.diagonalNameC);
        if (diagonalTotalD < flipBaseAngle - (180 + diagonalCreditD))
            diagonalTextD = CreditDiagonal(ref diagonalCreditD, GameLiterals.diagonalNameD);
    }

    // The pitch turned during a diagonal manoeuvre is part of the roll, not flips of its own.
    string CreditDiagonal(ref float credit, string name)
    {
        credit += 180;
        value1075 += kDiagonalPoints;
        pitchPlusCredit = pitchMinusCredit = 0;
        pitchPlusTotal = pitchMinusTotal = 0;
        return CountText(credit, 180) + NameInLanguage(name);
    }

    // No prefix for one trick, the two words for two and three, the count itself above.
    static string CountText(float credit, float step)
    {
        if (credit == 2 * step)
            return NameInLanguage(GameLiterals.countPrefix2);
        if (credit == 3 * step)
            return NameInLanguage(GameLiterals.countPrefix3);
        if (credit >= 4 * step)
            return NumberText(credit / step) + GameLiterals.countSuffix;
        return "";
    }

    void ComposeSpinText()
    {
        if (yawPlusCredit >= 180)
        {
            spinText = yawPlusName + NumberText(yawPlusCredit) + GameLiterals.trickSeparator;
            if (yawMinusCredit >= 180)
                spinText += yawMinusName + NumberText(yawMinusCredit) + GameLiterals.trickSeparator;
        }
        else if (yawMinusCredit >= 180)
            spinText = yawMinusName + NumberText(yawMinusCredit) + GameLiterals.trickSeparator;
    }

    static string NumberText(float value) { return value.ToString(CultureInfo.InvariantCulture); }

    // A name of the trick text as the player reads it: the language table's entry under its
    // English words (with no language loaded, the words themselves); the name's trailing
    // separator stays, so that the joined texts still read apart.
    public static string NameInLanguage(string name)
    {
        if (string.IsNullOrEmpty(name))
            return name;
        UILocalization language = UILocalization.GetInstance();
        if (string.IsNullOrEmpty(language.currentLanguage))
            return name;
        string words = name.TrimEnd(GameLiterals.trickSeparator[0]);
        return language.Get(words) + name.Substring(words.Length);
    }

    public virtual void Main() {}

    public virtual void Unused1() {}
}
