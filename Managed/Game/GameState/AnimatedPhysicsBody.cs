// A computer-driven opponent: a rigid body that drives itself along its waypoints with thrust,
// quadratic drag and a damped yaw towards the next waypoint, brakes after the finish, and plays
// the character's animation states on a rider model and a vehicle model loaded from resources.
// Up to four exist, told apart by their number 1 to 4, which every name of their rig carries.
//
// The body never turns by physics (its maximum angular velocity is 0): the yaw is set directly
// each frame and the pitch pivot counters the body's pitch. The per-frame work waits for the
// set-up routine, which is staggered by the opponent's number.
using System.Collections;
using System.Globalization;
using VeltaEngine;

public class AnimatedPhysicsBody : MonoBehaviour
{
    public Transform[] waypoints;
    public Transform groundProbe;
    public GameObject aimObject;
    public GameObject riderObject;
    public GameObject vehicleObject;
    public Transform ownTransform;
    public Rigidbody ownBody;
    public Transform followSource;
    public Transform followTarget;
    public Transform pitchPivot;
    public Transform leanPivot;
    public Transform distanceTarget;
    public RaycastHit groundHit;
    public ParticleSystem dustParticles;
    public int opponentNumber;
    public float waypointReachDistance = 10;
    public int waypointIndex;
    public Vector3 waypointPosition;
    public Vector3 dragCoefficients = new Vector3(100, 1, 1.5f);
    public Vector3 localVelocity;
    public Vector3 startPosition;
    public Quaternion startRotation;
    public float yawDampVelocity;
    public Vector3 followPosition;
    public Vector3 followDampVelocity;
    public float cycleSpeed;
    public float baseThrust;
    public float boost;
    public float turnOffset;
    public float leanAngle;
    public float leanDampVelocity;
    public float signedPitch;
    public Quaternion followRotation;
    public bool airborne;
    public bool landed;
    public bool finished;
    public float probeLength = 0.6f;
    public float sway;
    public float swayDirection = 1;
    public bool ready;

    // The last distance from an opponent to the distance target; the last model choice was even.
    public static float value128;
    public static bool flag148;

    // The rider and vehicle sit this far below their mount.
    static readonly Vector3 kMountOffset = new Vector3(0, -0.3050623f, 0);
    static readonly Vector3 kCentreOfMass = new Vector3(0, -1.5f, 0.2f);
    static readonly float[] kThrustChoices = { 420, 460, 500, 540, 580, 640, 480, 520, 740, 780, 600 };
    const float kCycleRestart = 0.9f;
    const float kFinishSpeed = 0.05f;
    const float kSwayLimit = 4;
    const float kSwayStep = 0.2f;
    const float kTurnLimit = 20;
    const float kLandingDust = 15;

    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: the landing routine, started on touchdown; a fresh thrust once the body stays down.
    public virtual IEnumerator EmissionFlickerRoutine()
    {
        yield return new WaitForSeconds(0.1f);
        if (airborne)
            yield break;
        baseThrust = Random.Range(480f, 740f);
        cycleSpeed = baseThrust / 250;
        landed = true;
        if (LevelManager.flag593)
            dustParticles.emissionRate = kLandingDust;
    }

    // Slot 3: quadratic drag per body axis.
    public virtual void ApplyDirectionalForce()
    {
        Vector3 v = localVelocity;
        Vector3 local = Vector3.Scale(dragCoefficients, new Vector3(-v.x * Mathf.Abs(v.x), -v.y * Mathf.Abs(v.y), -v.z * Mathf.Abs(v.z)));
        ownBody.AddForce(ownTransform.TransformDirection(local) * ownBody.mass * Time.deltaTime);
    }

    // Slot 4: driving, steering, waypoints and animation, every frame.
    public virtual void UpdateBodyAnimation()
    {
        if (!ready)
            return;
        if (!LevelManager.flag589)
        {
            StopDrivingPastCycleEnd();
            return;
        }
        ProbeGround();
        ApplyThrust();
        Steer();
        FollowWaypoints();
        CounterPitch();
        UpdateGroundPoses();
        UpdateRestReturn();
        UpdateDriving();
        Animation vehicle = vehicleObject.animation;
        float time = Rider()[GameLiterals.driveCycleState].normalizedTime;
        vehicle[GameLiterals.companionCycleState].normalizedTime = time;
        Rider()[GameLiterals.drivePoseState].normalizedTime = time;
        UpdateSway(DrivingCondition());
    }

    // Slot 5: follow, lean and drag.
    public virtual void FollowVelocity()
    {
        if (!LevelManager.flag589 || !ready)
            return;
        localVelocity = ownTransform.InverseTransformDirection(ownBody.velocity);
        followPosition = Vector3.DampTowards(followPosition, followSource.position, ref followDampVelocity, 0.5f * Time.deltaTime);
        followTarget.position = followPosition;
        leanAngle = Mathf.DampTowards(leanAngle, -turnOffset, ref leanDampVelocity, 10 * Time.deltaTime);
        SetLocalZ(leanPivot, -(leanAngle + sway));
        ApplyDirectionalForce();
        value128 = Vector3.Distance(ownTransform.position, distanceTarget.position);
    }

    // Slot 6.
    public virtual void MakeDynamic()
    {
        ownBody.useGravity = true;
        ownBody.isKinematic = false;
    }

    // Slot 7.
    public virtual void MakeKinematic()
    {
        ownBody.useGravity = false;
        ownBody.isKinematic = true;
    }

    // The level's flow holds the opponents where they are while its panels are open over the
    // ride, and lets them go on as they were when play resumes.
    bool m_HeldByFlow;
    Vector3 m_HeldVelocity;

    void OnFlowPause()
    {
        if (ownBody == null || ownBody.isKinematic || m_HeldByFlow)
            return;
        m_HeldVelocity = ownBody.velocity;
        m_HeldByFlow = true;
        ownBody.isKinematic = true;
    }

    void OnFlowResume()
    {
        if (!m_HeldByFlow)
            return;
        m_HeldByFlow = false;
        ownBody.isKinematic = false;
        ownBody.velocity = m_HeldVelocity;
    }

    // Slot 8: back to the start pose, airborne and unfinished, at waypoint 0.
    public virtual IEnumerator DropBodyRoutine()
    {
        ready = false;
        MakeDynamic();
        yield return new WaitForSeconds(0.2f);
        yield return new WaitForSeconds(0.2f);
        MakeKinematic();
        SetLocalZ(leanPivot, 0);
        SetLocalZ(pitchPivot, 0);
        PlaceAtStart();
        ownBody.Sleep();
        finished = false;
        waypointIndex = 0;
        airborne = true;
        turnOffset = 0;
        SetLocalZ(leanPivot, 0);
        SetLocalZ(pitchPivot, 0);
        Rider().CrossFade(GameLiterals.baseLoopState, 0.2f, PlayMode.StopAll);
        vehicleObject.animation[GameLiterals.companionCycleState].wrapMode = WrapMode.Once;
        yield return new WaitForSeconds(0.2f);
        PlaceAtStart();
        MakeDynamic();
        ready = true;
        ownBody.WakeUp();
    }

    // Slot 9: the set-up routine, run when the component starts.
    public virtual IEnumerator AnimationSetupRoutine()
    {
        int n = opponentNumber;
        string number = n.ToString(CultureInfo.InvariantCulture);
        ready = false;
        ownBody = rigidbody;
        ownTransform = transform;
        GameObject rider = LoadRiderModel(n);
        if (rider == null)
            yield break;
        yield return new WaitForSeconds(n * 0.2f);
        GameObject vehicle = (GameObject)Instantiate(Resources.Load(GameGlobals.flag73 ? GameLiterals.vehicleResourceA : GameLiterals.vehicleResourceB));

        string rigPrefix = GameLiterals.opponentPrefix + number;
        GameObject.Find(GameLiterals.opponentDustObjectName).name = rigPrefix + GameLiterals.dustSuffix;
        Transform mount = GameObject.Find(rigPrefix + GameLiterals.mountSuffix).transform;
        Mount(rider, mount, GameLiterals.opponentRiderPrefix + number);
        Mount(vehicle, mount, GameLiterals.opponentVehiclePrefix + number);
        if (GameGlobals.flag73)
        {
            StretchFrameEnd(GameLiterals.frameEndPrefixA + number, -0.7f);
            StretchFrameEnd(GameLiterals.frameEndPrefixB + number, 0.7f);
        }

        followTarget = GameObject.Find(rigPrefix + GameLiterals.followTargetSuffix).transform;
        followSource = GameObject.Find(rigPrefix + GameLiterals.followSourceSuffix).transform;
        leanPivot = mount;
        pitchPivot = GameObject.Find(rigPrefix + GameLiterals.pitchPivotSuffix).transform;
        distanceTarget = GameObject.Find(GameLiterals.distanceTargetName).transform;
        riderObject = GameObject.Find(GameLiterals.opponentRiderPrefix + number);
        vehicleObject = GameObject.Find(GameLiterals.opponentVehiclePrefix + number);
        aimObject = GameObject.Find(GameLiterals.aimObjectPrefix + number);
        dustParticles = GameObject.Find(rigPrefix + GameLiterals.dustSuffix).GetComponent<ParticleSystem>();
        dustParticles.emissionRate = 0;
        if (GameGlobals.value22 == 3)
            dustParticles.startColor = new Color(1, 0.918f, 0.812f);
        else if (GameGlobals.value22 == 2)
            dustParticles.startColor = new Color(0.655f, 0.451f, 0.376f);

        ownBody.centerOfMass = kCentreOfMass;
        ownBody.maxAngularVelocity = 0;
        ConfigureRiderStates();
        startPosition = ownTransform.position;
        startRotation = ownTransform.rotation;
        finished = false;
        waypointIndex = 0;
        PickThrust();
        ownBody.maxAngularVelocity = 0;
        airborne = true;
        ready = true;
    }

    // Slot 10.
    public virtual void ClearStateFlag() { ready = false; }

    void Start() { StartCoroutine(AnimationSetupRoutine()); }

    void Update() { UpdateBodyAnimation(); }

    // The drag and follow step runs with the physics, so its delta time is the physics step.
    void FixedUpdate() { FollowVelocity(); }

    // The model choice of this opponent's number: a choice of 0 or above 8 falls back to the
    // number and is stored. A number outside 1 to 4 has no choice and gets no model: the
    // opponent stays idle, which the log says.
    GameObject LoadRiderModel(int n)
    {
        if (n < 1 || n > 4)
        {
            Debug.LogError("Opponent " + n + " has no model choice: the opponent numbers are 1 to 4.", this);
            return null;
        }
        float choice = ModelChoice(n);
        if (choice == 0 || choice > 8)
        {
            choice = n;
            SetModelChoice(n, choice);
        }
        int c = (int)choice;
        flag148 = c == 2 || c == 4 || c == 6 || c == 8;
        Object model = Resources.Load(GameLiterals.opponentModelPrefix + c.ToString(CultureInfo.InvariantCulture));
        if (model == null)
        {
            Debug.LogError("Opponent " + n + ": no model resource " + GameLiterals.opponentModelPrefix + c, this);
            return null;
        }
        return (GameObject)Instantiate(model);
    }

    static float ModelChoice(int n)
    {
        switch (n)
        {
            case 1: return GameGlobals.randomChoice1;
            case 2: return GameGlobals.randomChoice2;
            case 3: return GameGlobals.randomChoice3;
            default: return GameGlobals.randomChoice4;
        }
    }

    static void SetModelChoice(int n, float choice)
    {
        switch (n)
        {
            case 1: GameGlobals.randomChoice1 = choice; break;
            case 2: GameGlobals.randomChoice2 = choice; break;
            case 3: GameGlobals.randomChoice3 = choice; break;
            default: GameGlobals.randomChoice4 = choice; break;
        }
    }

    static void Mount(GameObject model, Transform mount, string name)
    {
        Transform t = model.transform;
        t.parent = mount;
        t.localPosition = kMountOffset;
        t.localEulerAngles = Vector3.zero;
        model.name = name;
    }

    static void StretchFrameEnd(string name, float z)
    {
        Transform end = GameObject.Find(name).transform;
        Vector3 position = end.localPosition;
        end.localPosition = new Vector3(position.x, position.y, z);
        Vector3 scale = end.localScale;
        end.localScale = new Vector3(scale.x, scale.y, 0.8f);
    }

    static readonly string[] kLayer60States = {
        GameLiterals.drivePoseState, GameLiterals.restPoseState, GameLiterals.airborneState, GameLiterals.sequenceStateA,
        GameLiterals.resultStateB, GameLiterals.resultStateA, GameLiterals.resultStateC,
    };

    void ConfigureRiderStates()
    {
        Animation rider = Rider();
        rider[GameLiterals.baseLoopState].layer = 10;
        rider[GameLiterals.driveCycleState].layer = 20;
        foreach (string name in kLayer60States)
            rider[name].layer = 60;
        rider[GameLiterals.driveCycleState].blendMode = AnimationBlendMode.Additive;
        rider[GameLiterals.baseLoopState].blendMode = AnimationBlendMode.Blend;
        foreach (string name in kLayer60States)
            rider[name].blendMode = AnimationBlendMode.Blend;
        rider[GameLiterals.baseLoopState].wrapMode = WrapMode.Loop;
        rider[GameLiterals.restPoseState].wrapMode = WrapMode.Once;
        rider[GameLiterals.driveCycleState].wrapMode = WrapMode.Once;
        rider[GameLiterals.airborneState].wrapMode = WrapMode.Once;
        rider[GameLiterals.drivePoseState].wrapMode = WrapMode.ClampForever;
        vehicleObject.animation[GameLiterals.companionCycleState].wrapMode = WrapMode.Once;
        rider.Play(GameLiterals.baseLoopState);
    }

    // One of the eleven thrust values, raised by the player's progress level.
    void PickThrust()
    {
        float value = kThrustChoices[Random.Range(0, kThrustChoices.Length)];
        baseThrust = ThrustFor(value, PlayerPrefs.GetFloat(GameLiterals.progressLevelKey));
        cycleSpeed = baseThrust / 250;
        boost = Random.Range(20f, 200f);
    }

    public static float ThrustFor(float value, float progress) { return value * (1 + progress * 0.15f); }

    Animation Rider() { return riderObject.animation; }

    void ProbeGround()
    {
        bool hit = Physics.Raycast(groundProbe.position, -groundProbe.up, out groundHit, probeLength);
        if (!hit && !airborne)
        {
            airborne = true;
            landed = false;
            Rider()[GameLiterals.airborneState].wrapMode = WrapMode.Loop;
            Rider().CrossFade(GameLiterals.airborneState, 0.2f);
            dustParticles.emissionRate = 0;
        }
        else if (hit && airborne)
        {
            airborne = false;
            Rider()[GameLiterals.sequenceStateA].wrapMode = WrapMode.Once;
            Rider().Play(GameLiterals.sequenceStateA);
            StartCoroutine(EmissionFlickerRoutine());
        }
    }

    void ApplyThrust()
    {
        if (!airborne && !finished && LevelManager.flag593)
        {
            if (boost > 0)
                boost -= 1;
            ForwardForce(baseThrust + boost);
        }
        else if (finished)
        {
            Vector3 v = localVelocity;
            if (v.z > kFinishSpeed)
                ForwardForce(-600);
            else if (v.z < -kFinishSpeed)
                ForwardForce(400);
            if (v.x > kFinishSpeed)
                SideForce(-800);
            else if (v.x < -kFinishSpeed)
                SideForce(800);
        }
    }

    void ForwardForce(float f) { ownBody.AddRelativeForce(new Vector3(0, 0, f) * Time.deltaTime * ownBody.mass); }

    void SideForce(float f) { ownBody.AddRelativeForce(new Vector3(f, 0, 0) * Time.deltaTime * ownBody.mass); }

    void Steer()
    {
        if (finished || airborne || !LevelManager.flag593)
            return;
        waypointPosition = waypoints[waypointIndex].position;
        Transform aim = aimObject.transform;
        aim.LookAt(waypointPosition);
        float aimYaw = aim.eulerAngles.y;
        Vector3 angles = ownTransform.eulerAngles;
        float yaw = Mathf.DampTowardsAngle(angles.y, aimYaw, ref yawDampVelocity, 15 * Time.deltaTime);
        ownTransform.eulerAngles = new Vector3(angles.x, yaw, angles.z);
        turnOffset = TurnOffset(yaw, aimYaw);
    }

    // The body's yaw less the aim's, the short way round: both read 0..360, so a plain difference
    // across north (359 and 1) would lean the rider fully the wrong way.
    public static float TurnOffset(float bodyYaw, float aimYaw) { return Mathf.Clamp(Mathf.AngleDifference(aimYaw, bodyYaw), -kTurnLimit, kTurnLimit); }

    void FollowWaypoints()
    {
        if (finished || Vector3.Distance(ownTransform.position, waypoints[waypointIndex].position) >= waypointReachDistance)
            return;
        if (waypointIndex < waypoints.Length - 1)
        {
            waypointIndex++;
            return;
        }
        finished = true;
        dustParticles.emissionRate = 0;
        string result;
        if (!GameGlobals.runEnded && !ObjectLinker.flag239)
        {
            ObjectLinker.flag239 = true;
            result = flag148 ? GameLiterals.resultStateA : GameLiterals.resultStateB;
        }
        else
            result = GameLiterals.resultStateC;
        Rider()[result].wrapMode = WrapMode.Loop;
        Rider().CrossFade(result, 0.2f);
    }

    void CounterPitch()
    {
        signedPitch = SignedPitch(ownTransform.localEulerAngles.x);
        SetLocalZ(pitchPivot, -signedPitch);
        followTarget.rotation = followSource.rotation;
    }

    // A pitch angle 0..360 as -180..180.
    public static float SignedPitch(float x)
    {
        if (x >= 0 && x < 180)
            return x;
        if (x >= 180 && x <= 360)
            return x - 360;
        return 0;
    }

    void UpdateGroundPoses()
    {
        Animation rider = Rider();
        if (landed)
        {
            if (rider.IsPlaying(GameLiterals.airborneState) && rider[GameLiterals.airborneState].wrapMode == WrapMode.Loop &&
                !rider.IsPlaying(GameLiterals.sequenceStateA))
            {
                rider[GameLiterals.airborneState].wrapMode = WrapMode.Once;
                rider.CrossFade(GameLiterals.airborneState, 0.9f);
            }
            if (!rider.IsPlaying(GameLiterals.baseLoopState))
                rider.CrossFade(GameLiterals.baseLoopState, 0.5f);
        }
        else if (LevelManager.flag593)
        {
            AnimationState rest = rider[GameLiterals.restPoseState];
            if (rest.wrapMode != WrapMode.Once)
            {
                rest.wrapMode = WrapMode.Once;
                rest.normalizedTime = 0.98f;
            }
            if (rider[GameLiterals.drivePoseState].wrapMode != WrapMode.ClampForever)
                rider[GameLiterals.drivePoseState].wrapMode = WrapMode.ClampForever;
            if (rider[GameLiterals.driveCycleState].wrapMode != WrapMode.Once)
                rider[GameLiterals.driveCycleState].wrapMode = WrapMode.Once;
        }
    }

    void UpdateRestReturn()
    {
        Animation rider = Rider();
        if (!landed || rider.IsPlaying(GameLiterals.sequenceStateA) || finished)
            return;
        if (rider[GameLiterals.restPoseState].wrapMode == WrapMode.Loop || rider[GameLiterals.drivePoseState].wrapMode != WrapMode.ClampForever)
            return;
        rider[GameLiterals.restPoseState].wrapMode = WrapMode.Loop;
        rider.CrossFade(GameLiterals.restPoseState, 0.5f);
    }

    bool DrivingCondition() { return landed && !finished && !Rider().IsPlaying(GameLiterals.sequenceStateA) && LevelManager.flag593; }

    void UpdateDriving()
    {
        if (!DrivingCondition())
        {
            StopDrivingPastCycleEnd();
            return;
        }
        Animation rider = Rider();
        AnimationState cycle = rider[GameLiterals.driveCycleState];
        if (cycle.wrapMode == WrapMode.Once)
            cycle.wrapMode = WrapMode.Loop;
        if (!rider.IsPlaying(GameLiterals.driveCycleState))
            StartDriving();
        if (cycle.normalizedTime > kCycleRestart)
            cycle.normalizedTime = 0;
    }

    void StartDriving()
    {
        Animation rider = Rider(), vehicle = vehicleObject.animation;
        rider[GameLiterals.driveCycleState].wrapMode = WrapMode.Loop;
        rider.Play(GameLiterals.driveCycleState);
        vehicle[GameLiterals.companionCycleState].wrapMode = WrapMode.Loop;
        vehicle.Play(GameLiterals.companionCycleState);
        rider[GameLiterals.restPoseState].wrapMode = WrapMode.Once;
        rider[GameLiterals.drivePoseState].wrapMode = WrapMode.Loop;
        rider.CrossFade(GameLiterals.drivePoseState, 0.5f);
        rider[GameLiterals.driveCycleState].speed = cycleSpeed;
        vehicle[GameLiterals.companionCycleState].speed = cycleSpeed;
        rider[GameLiterals.drivePoseState].speed = cycleSpeed;
    }

    void StopDrivingPastCycleEnd()
    {
        Animation rider = Rider();
        AnimationState cycle = rider[GameLiterals.driveCycleState];
        if (cycle.normalizedTime <= kCycleRestart || cycle.wrapMode != WrapMode.Loop)
            return;
        cycle.wrapMode = WrapMode.Once;
        vehicleObject.animation[GameLiterals.companionCycleState].wrapMode = WrapMode.Once;
        rider[GameLiterals.drivePoseState].wrapMode = WrapMode.ClampForever;
    }

    void UpdateSway(bool driving)
    {
        if (driving)
        {
            sway += cycleSpeed * kSwayStep * swayDirection;
            if (sway > kSwayLimit)
                swayDirection = -1;
            else if (sway < -kSwayLimit)
                swayDirection = 1;
            return;
        }
        if (sway < -kSwayStep)
            sway += kSwayStep;
        else if (sway > kSwayStep)
            sway -= kSwayStep;
        else
            sway = 0;
    }

    void PlaceAtStart()
    {
        ownTransform.position = startPosition;
        ownTransform.rotation = startRotation;
    }

    static void SetLocalZ(Transform pivot, float z)
    {
        Vector3 angles = pivot.localEulerAngles;
        pivot.localEulerAngles = new Vector3(angles.x, angles.y, z);
    }
}
