// The level's chase camera rig: follows the player's body with smoothed position, yaw and height,
// keeps its camera pivot child at a view offset that grows with speed and while airborne, and
// orbits the body once the run is over. While the game is paused the pause screen turns and pulls
// the view through the class-wide values its controller writes.
using VeltaEngine;

public class FollowTransform : MonoBehaviour
{
    // Pause yaw, pause extra distance and pause extra height (written by the pause controller).
    public static float value548;
    public static float value549;
    public static float value550;

    public Transform bodyTarget;
    public Transform pauseTarget;
    public Transform altTarget;
    public Transform marker;
    public Transform ownTransform;
    public Transform cameraPivot;
    public float lookHeight = 1.6f;
    public float heightRate = 2;
    public float yawRate = 4.5f;
    public float followDistance = 4.2f;
    public float baseHeight = 2.5f;
    public Vector3 targetPosition = Vector3.zero;
    public float currentYaw;
    public float targetYaw;
    public float appliedYaw;
    public float targetHeight;
    public float currentHeight;
    public float speedPull;
    public float pullFast;
    public float pullSlow;
    public float pullFastVelocity;
    public float pullSlowVelocity;
    public float pullTarget;
    public float heightExtra;
    public float distanceExtra;
    public float heightOffset;
    public Vector3 cameraOffset = Vector3.zero;
    public float savedYawRate;
    public float savedHeightRate;
    public Vector3 positionDampVelocity = Vector3.zero;
    public float yawDampVelocity;
    public float positionSmoothing;
    public float orbitStep;
    public Vector3 startPosition = Vector3.zero;

    void Start() { FindCameraTargets(); }

    void LateUpdate() { FollowBody(); }

    // Slot 1.
    public virtual void Unused1() {}

    // Slot 2: while paused the pause screen's yaw, distance and height steer the view.
    public virtual void FollowBodySmooth()
    {
        float dt = Time.deltaTime;
        targetPosition = LevelManager.flag633 ? altTarget.position : pauseTarget.position - new Vector3(0, 2, 0);
        if (!GameGlobals.levelStartedFlag)
            return;
        currentYaw = value548;
        heightRate = 500;
        appliedYaw = Mathf.LerpAngle(ownTransform.localEulerAngles.y, currentYaw, 2 * dt);
        targetHeight = baseHeight + value550;
        currentHeight = Mathf.Lerp(cameraPivot.localPosition.y, targetHeight, 500 * dt);
        cameraOffset = new Vector3(0, currentHeight, -(followDistance + value549));
        Place(dt);
        marker.position = altTarget.position;
    }

    // Slot 3 (every frame, after the updates).
    public virtual void FollowBody()
    {
        if (GameGlobals.paused)
        {
            FollowBodySmooth();
            return;
        }
        float dt = Time.deltaTime;
        targetPosition = LevelManager.flag633 ? altTarget.position : bodyTarget.position;
        if (GameGlobals.levelStartedFlag && !LevelManager.flag632)
        {
            bool onGround = LevelManager.flag625;
            // The rises stop at their tops exactly: sums of 0.1 in floats fall just short of 2.5,
            // which would otherwise let a 26th step through.
            if (!onGround)
            {
                if (heightOffset < 2.5f)
                    heightOffset = Mathf.Min(heightOffset + 0.1f, 2.5f);
            }
            else if (LevelManager.flag633)
            {
                if (heightOffset < 4)
                    heightOffset = Mathf.Min(heightOffset + 0.2f, 4);
            }
            else if (heightOffset > 0)
                heightOffset -= 0.05f;
            else
                heightOffset = 0;

            if (!onGround || LevelManager.flag633)
            {
                if (yawRate > savedYawRate * 0.15f)
                    yawRate -= 0.4f;
            }
            else if (!GameGlobals.runEnded && yawRate < savedYawRate)
                yawRate += 0.1f;

            if (GameGlobals.flag43)
                targetYaw = 75;
            else if (!GameGlobals.runEnded)
                targetYaw = bodyTarget.eulerAngles.y;
            else
            {
                targetYaw = bodyTarget.eulerAngles.y - (160 + orbitStep);
                orbitStep += 1;
                yawRate = 0.5f;
                heightExtra = -0.2f;
                distanceExtra = 0.5f;
            }

            currentYaw = Mathf.DampTowardsAngle(currentYaw, targetYaw, ref yawDampVelocity, dt);
            appliedYaw = Mathf.LerpAngle(ownTransform.localEulerAngles.y, currentYaw, yawRate * dt);
            targetHeight = baseHeight + heightOffset + heightExtra;
            currentHeight = Mathf.Lerp(cameraPivot.localPosition.y, targetHeight, heightRate * dt);

            if (onGround && !LevelManager.flag633 && !GameGlobals.runEnded)
            {
                pullTarget = LevelManager.flag593 && LevelManager.flag589 ? Mathf.Clamp(LevelManager.value620 * 0.4f, 0, 4.5f) : 0;
                pullFast = Mathf.DampTowards(pullFast, pullTarget, ref pullFastVelocity, 24 * dt);
                pullSlow = Mathf.DampTowards(pullSlow, pullTarget, ref pullSlowVelocity, 8 * dt);
                speedPull = pullSlow - pullFast;
            }
            cameraOffset = new Vector3(0, currentHeight, -(followDistance + speedPull + distanceExtra));
            Place(dt);
        }
        marker.position = targetPosition;
    }

    // Slot 4 (message): the play rates back, no orbit.
    public virtual void ResetOffsets()
    {
        heightExtra = 0;
        distanceExtra = 0;
        yawRate = savedYawRate;
        heightRate = savedHeightRate;
        positionSmoothing = 1;
        orbitStep = 0;
    }

    // Slot 5 (message): back at the start with the slow start smoothing.
    public virtual void PlaceAtStart()
    {
        heightExtra = 0;
        distanceExtra = 0;
        heightRate = 1;
        yawRate = 1;
        positionSmoothing = 50;
        ownTransform.position = startPosition;
    }

    // Slot 6 (start): the targets by name and the slow start values.
    public virtual void FindCameraTargets()
    {
        bodyTarget = FoundTransform(GameLiterals.levelObjectName);
        pauseTarget = FoundTransform(GameLiterals.pauseTargetObjectName);
        altTarget = FoundTransform(GameLiterals.altTargetObjectName);
        cameraPivot = FoundTransform(GameLiterals.cameraPivotObjectName);
        marker = FoundTransform(GameLiterals.followMarkerObjectName);
        ownTransform = transform;
        startPosition = ownTransform.position;
        savedYawRate = yawRate;
        savedHeightRate = heightRate;
        GameGlobals.flag43 = false;
        heightRate = 1;
        yawRate = 1;
        positionSmoothing = 50;
        orbitStep = 0;
    }

    void Place(float dt)
    {
        ownTransform.position = Vector3.DampTowards(ownTransform.position, targetPosition, ref positionDampVelocity, 1.3f * dt * positionSmoothing);
        ownTransform.localEulerAngles = new Vector3(0, appliedYaw, 0);
        cameraPivot.localPosition = cameraOffset;
        cameraPivot.LookAt(targetPosition + new Vector3(0, lookHeight, 0), Vector3.up);
    }

    static Transform FoundTransform(string name)
    {
        GameObject found = GameObject.Find(name);
        return found != null ? found.transform : null;
    }
}
