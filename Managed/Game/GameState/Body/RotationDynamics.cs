// Turns the level's trick and steering inputs into the body model's visible rotation while the
// body is in the air, and keeps the rig around the model in step with the simulated body. On the
// ground the rates and angles freeze and the rig takes the body's rotation. With recording on,
// every frame leaves one line of the visible state in the pause screen's rewind list.
using System.Collections;
using System.Globalization;
using System.Text;
using VeltaEngine;

public partial class RotationDynamics : MonoBehaviour
{
    // Rotation targets: the bank pivot, the yaw follower and its copy, the rig root, the body
    // model; the followed body's rotation; the manoeuvre angles, the rates, the residual rates.
    public static Transform word772;
    public static Transform word773;
    public static Transform word774;
    public static Transform word775;
    public static Transform word777;
    public static Quaternion word778;
    public static Vector3 vector780;
    public static Vector3 vector781;
    public static Vector3 value782;

    // Clip starts not yet recorded (1 to 3) and the names of the last three.
    public static float value811;
    public static string word804;
    public static string word805;
    public static string word806;
    // The last start's log code, float argument text, wrap mode text and log code again.
    public static string word807;
    public static string word808;
    public static string word809;
    public static string word810;
    // The stick input last applied; the heads-up display's gauge grows with its size.
    public static float value792;

    public UIAtlasSprite firstSprite;
    public UIAtlasSprite secondSprite;
    public Transform eulerSource;
    public Transform followTarget;
    public Transform recordedTransform;
    public string lastRecordLine;
    public string recordClipName;
    public Vector3 smoothedPosition;
    public Vector3 positionVelocity;
    public float residualYawVelocity;
    public float residualPitchVelocity;
    public float lastBodyPitch;
    public float lastBodyRoll;
    public float smoothedBank;
    public float bankVelocity;
    public float diagonalPitchRate = 300;
    public float pitchLoopRate = 360;
    public float yawLoopRate = 360;
    public float diagonalRollRate = 300;
    public float stickPitchRate = 200;
    public float stickYawRate = 240;
    public float stickRollRate = 200;
    // A diagonal loop completes at this roll angle, not at a whole turn.
    public float diagonalLoopAngle = 255;
    public float flipRollRate = 300;
    public float flipYawRate = 180;

    const float kLevellingRate = 50;
    const float kModelHeight = 1.3f;

    void Awake() { DisableGuiLayout(); }

    void Start() { SetupRotationTargets(); }

    void LateUpdate() { IntegrateRotation(); }

    public virtual void DisableGuiLayout() { useGUILayout = false; }

    // Anything found that is not a game object counts as missing.
    static Transform FoundTransform(string name)
    {
        GameObject found = GameObject.Find(name) as GameObject;
        return found != null ? found.transform : null;
    }

    static UIAtlasSprite FoundSprite(string name)
    {
        GameObject found = GameObject.Find(name) as GameObject;
        return found != null ? found.GetComponent<UIAtlasSprite>() : null;
    }

    // The all-zero rotation, which the rotation setter turns into none. A missing target stays
    // empty here and fails in the first frame that uses it, so the rest of the rig is still found.
    static Transform Unturned(Transform target)
    {
        if (target != null)
            target.rotation = new Quaternion(0, 0, 0, 0);
        return target;
    }

    public virtual void SetupRotationTargets()
    {
        word777 = transform;
        followTarget = FoundTransform(GameLiterals.rigFollowObjectName);
        word772 = Unturned(FoundTransform(GameLiterals.rigBankObjectName));
        eulerSource = FoundTransform(GameLiterals.rigEulerSourceObjectName);
        word775 = Unturned(FoundTransform(GameLiterals.rigModelObjectName));
        vector780 = Vector3.zero;
        word778 = new Quaternion(0, 0, 0, 0);
        word774 = Unturned(FoundTransform(GameLiterals.rigYawCopyObjectName));
        word773 = Unturned(FoundTransform(GameLiterals.rigYawFollowerObjectName));
        recordedTransform = FoundTransform(GameLiterals.rigRecordedObjectName);
        firstSprite = FoundSprite(GameLiterals.manoeuvreSpriteNameA);
        secondSprite = FoundSprite(GameLiterals.manoeuvreSpriteNameB);
    }

    public virtual void HideManoeuvreSprites()
    {
        firstSprite.enabled = false;
        secondSprite.enabled = false;
    }

    public virtual void IntegrateRotation()
    {
        if (LevelManager.flag589 && !GameGlobals.paused && !HudController.flag849)
            Simulate();
        Record();
    }

    static bool FlipRunning { get { return CharacterAnimator.flag497 || CharacterAnimator.flag502; } }

    void Simulate()
    {
        if (GameGlobals.highDetailDevice)
            smoothedPosition = followTarget.position;
        else
            smoothedPosition = Vector3.DampTowards(smoothedPosition, followTarget.position, ref positionVelocity, 0.5f * Time.deltaTime);

        if (LevelManager.flag625)
        {
            word778 = followTarget.rotation;
            if (!LevelManager.flag631 || LevelManager.flag633)
                transform.rotation = word778;
        }
        else
        {
            if (GameGlobals.controlSetting2 == 1)
            {
                if (LevelManager.flag663)
                {
                    RunManoeuvre();
                    IntegrateAngles();
                }
                else if (!FlipRunning)
                {
                    vector781.y = LevelManager.value661 * 100;
                    LevelPitchAndRoll();
                }
            }
            else if (GameGlobals.controlSetting2 == 2 && !FlipRunning)
            {
                if (HudController.flag830)
                {
                    ApplyStick();
                    value782.y = vector781.y;
                    IntegrateAngles();
                }
                else
                {
                    if (Mathf.Abs(value782.y) > Mathf.Abs(LevelManager.value661 * 100))
                    {
                        value782.y = Mathf.DampTowards(value782.y, 0, ref residualYawVelocity, 5 * Time.deltaTime);
                        vector781.y = value782.y;
                    }
                    else
                    {
                        vector781.y = LevelManager.value661 * 100;
                    }
                    LevelPitchAndRoll();
                }
            }
            RunFlips();
            ApplyRotation();
        }
        FollowBank();
    }

    // The angles move by the rates in the order y, x, z.
    static void IntegrateAngles()
    {
        vector780.y += vector781.y * Time.deltaTime;
        vector780.x += vector781.x * Time.deltaTime;
        vector780.z += vector781.z * Time.deltaTime;
    }

    // The running manoeuvre: whole loops until the release asks for the next loop end to be the last.
    void RunManoeuvre()
    {
        if (LevelManager.flag665)
        {
            if (vector780.y < 360) vector781.y = yawLoopRate;
            else { vector780.y -= 360; if (LevelManager.flag664) { LevelManager.flag665 = false; EndManoeuvre(); } }
        }
        else if (LevelManager.flag666)
        {
            if (vector780.y > -360) vector781.y = -yawLoopRate;
            else { vector780.y += 360; if (LevelManager.flag664) { LevelManager.flag666 = false; EndManoeuvre(); } }
        }
        else if (LevelManager.flag667)
        {
            if (vector780.x < 360) vector781.x = pitchLoopRate;
            else { vector780.x -= 360; if (LevelManager.flag664) { LevelManager.flag667 = false; EndManoeuvre(); } }
        }
        else if (LevelManager.flag668)
        {
            if (vector780.x > -360) vector781.x = -pitchLoopRate;
            else { vector780.x += 360; if (LevelManager.flag664) { LevelManager.flag668 = false; EndManoeuvre(); } }
        }
        else if (LevelManager.flag669)
        {
            if (Diagonal(1, 1)) { LevelManager.flag669 = false; EndManoeuvre(); }
        }
        else if (LevelManager.flag670)
        {
            if (Diagonal(1, -1)) { LevelManager.flag670 = false; EndManoeuvre(); }
        }
        else if (LevelManager.flag671)
        {
            if (Diagonal(-1, 1)) { LevelManager.flag671 = false; EndManoeuvre(); }
        }
        else if (LevelManager.flag672)
        {
            if (Diagonal(-1, -1)) { LevelManager.flag672 = false; EndManoeuvre(); }
        }
    }

    // A diagonal loop with the pitch and roll senses given; true when it ends here.
    bool Diagonal(float pitchSense, float rollSense)
    {
        bool short_ = rollSense > 0 ? vector780.z < diagonalLoopAngle : vector780.z > -diagonalLoopAngle;
        if (short_)
        {
            vector781.x = pitchSense * diagonalPitchRate;
            vector781.z = rollSense * diagonalRollRate;
            return false;
        }
        vector780.x -= pitchSense * diagonalLoopAngle;
        vector780.z -= rollSense * diagonalLoopAngle;
        return LevelManager.flag664;
    }

    void EndManoeuvre()
    {
        LevelManager.flag663 = false;
        vector781 = Vector3.zero;
        HideManoeuvreSprites();
    }

    void ApplyStick()
    {
        float pitch = 0, roll = 0;
        if (LevelManager.flag674 || LevelManager.flag675)
        {
            vector781.y = LevelManager.value661 * stickYawRate;
            value792 = LevelManager.value661;
            return;
        }
        if (LevelManager.flag676 || LevelManager.flag677)
        {
            vector781.x = LevelManager.value660 * stickPitchRate;
            value782.x = vector781.x;
            value792 = LevelManager.value660;
            return;
        }
        if (LevelManager.flag678) { pitch = 1; roll = 1; }
        else if (LevelManager.flag679) { pitch = 1; roll = -1; }
        else if (LevelManager.flag680) { pitch = -1; roll = 1; }
        else if (LevelManager.flag681) { pitch = -1; roll = -1; }
        else return;
        vector781.x = pitch * LevelManager.value662 * stickPitchRate;
        vector781.z = roll * LevelManager.value662 * stickRollRate;
        value782.x = 0;
        value792 = LevelManager.value662;
    }

    void LevelPitchAndRoll()
    {
        float pitch = word775.localEulerAngles.x;
        if (Mathf.Abs(value782.x) > kLevellingRate)
        {
            value782.x = Mathf.DampTowards(value782.x, 0, ref residualPitchVelocity, 5 * Time.deltaTime);
            vector781.x = value782.x;
        }
        else
        {
            vector781.x = LevellingRate(pitch, lastBodyPitch);
        }
        lastBodyPitch = pitch;
        float roll = word775.localEulerAngles.z;
        vector781.z = LevellingRate(roll, lastBodyRoll);
        lastBodyRoll = roll;
    }

    // Back towards upright by the shorter way, with dead bands of a degree either side of it.
    static float LevellingRate(float angle, float last)
    {
        if (angle < 359 && angle >= 180 && angle >= last)
            return kLevellingRate;
        if (angle > 1 && angle <= 180 && angle <= last)
            return -kLevellingRate;
        return 0;
    }

    void RunFlips()
    {
        if (!FlipRunning)
            return;
        float z = vector780.z;
        if (z >= -20 && z < 70 && CharacterAnimator.flag502 && !CharacterAnimator.flag505 && CharacterAnimator.flag503)
        { vector781.z = flipRollRate; vector781.y = -flipYawRate; }
        else if (z > -70 && z <= 20 && CharacterAnimator.flag497 && !CharacterAnimator.flag500 && CharacterAnimator.flag498)
        { vector781.z = -flipRollRate; vector781.y = flipYawRate; }
        else if (z > 1 && z < 180 && CharacterAnimator.flag505)
        { vector781.z = -312; vector781.y = 186; }
        else if (z > -180 && z < -1 && CharacterAnimator.flag500)
        { vector781.z = 312; vector781.y = -186; }
        else
        { vector781.z = 0; vector781.y = 0; }
        value782.y = vector781.y;
        IntegrateAngles();
    }

    void ApplyRotation()
    {
        Transform model = word775;
        model.RotateAround(model.position, model.right, vector781.x * Time.deltaTime);
        model.RotateAround(model.position, model.up, vector781.y * Time.deltaTime);
        model.RotateAround(model.position, model.forward, vector781.z * Time.deltaTime);
        model.localPosition = new Vector3(0, kModelHeight, 0);
        word773.RotateAround(word773.position, model.up, vector781.y * Time.deltaTime);
        word773.localPosition = new Vector3(0, kModelHeight, 0);
        Vector3 copy = word774.localEulerAngles;
        copy.y = word773.localEulerAngles.y;
        word774.localEulerAngles = copy;
        Vector3 own = transform.localEulerAngles;
        own.z = eulerSource.eulerAngles.z;
        transform.localEulerAngles = own;
    }

    void FollowBank()
    {
        float bank = LevelManager.value702 + LevelManager.value650;
        if (LevelManager.flag631)
            smoothedBank = bank;
        else
            smoothedBank = Mathf.DampTowards(smoothedBank, bank, ref bankVelocity, 5 * Time.deltaTime);
        Vector3 pivot = word772.localEulerAngles;
        pivot.z = -(smoothedBank + CharacterAnimator.value479);
        word772.localEulerAngles = pivot;
        transform.position = smoothedPosition;
    }

    void Record()
    {
        if (!GameGlobals.flag81 || GameGlobals.flag37 || GameGlobals.choiceFlagA)
            return;
        if (value811 == 3)
            recordClipName = word806;
        else if (value811 == 2)
            recordClipName = word805;
        else if (value811 == 1)
            recordClipName = word804;
        else
            word810 = GameLiterals.recordPlaceholder;
        lastRecordLine = BuildRecordLine();
        if (value811 > 0)
            value811 -= 1;
        ((IList)PauseController.word911).Add(lastRecordLine);
        PauseController.word912 += 1;
    }

    static string Text(float value) { return value.ToString(CultureInfo.InvariantCulture); }

    static string Text(bool value) { return value.ToString(); }

    static void Add(StringBuilder line, string field)
    {
        if (line.Length > 0)
            line.Append(GameLiterals.recordSeparator);
        line.Append(field);
    }

    static void Add(StringBuilder line, Quaternion q)
    {
        Add(line, Text(q.x));
        Add(line, Text(q.y));
        Add(line, Text(q.z));
        Add(line, Text(q.w));
    }

    // Forty-seven fields; the first is never empty, so the separator test on the length holds.
    string BuildRecordLine()
    {
        StringBuilder line = new StringBuilder();
        Add(line, Text(smoothedPosition.x));
        Add(line, Text(smoothedPosition.y));
        Add(line, Text(smoothedPosition.z));
        Add(line, transform.rotation);
        Add(line, Text(word772.localEulerAngles.z));
        Add(line, word775.rotation);
        foreach (float value in new[] { GameGlobals.value58, GameGlobals.value59, CharacterAnimator.value470, LevelManager.value684,
                                        GameGlobals.value60, GameGlobals.value61 })
            Add(line, Text(value));
        foreach (string value in new[] { word807, recordClipName, word809, word808, word810 })
            Add(line, value);
        foreach (bool value in new[] { CharacterAnimator.flag475, LevelManager.flag625, CharacterAnimator.flag490, CharacterAnimator.flag491,
                                       CharacterAnimator.flag483, CharacterAnimator.flag484, CharacterAnimator.flag485, CharacterAnimator.flag497,
                                       CharacterAnimator.flag498, CharacterAnimator.flag500, CharacterAnimator.flag502, CharacterAnimator.flag503,
                                       CharacterAnimator.flag505 })
            Add(line, Text(value));
        Add(line, Text(LevelManager.word566.emissionRate));
        Add(line, Text(GameGlobals.flag63));
        Add(line, Text(GameGlobals.flag64));
        Vector3 recorded = recordedTransform.position;
        Add(line, Text(recorded.x));
        Add(line, Text(recorded.y));
        Add(line, Text(recorded.z));
        Add(line, recordedTransform.rotation);
        Add(line, Text(LevelManager.flag633));
        return line.ToString();
    }

    public virtual void Main() {}
}
