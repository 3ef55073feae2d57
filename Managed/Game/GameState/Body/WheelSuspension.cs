// One wheel of the player's body: rays down from its anchor for the ground, tells the level
// manager when it touches down, takes the sideways slip out of the body once at the landing, moves
// its carrier like a suspension with a landing dip, places the strut and spins the wheel. While
// paused the wheel turns by the recorded spin, which the rewind replay sets back.
using VeltaEngine;

public class WheelSuspension : MonoBehaviour
{
    public float wheelRadius = 1;
    public float minDistance = 0.5f;
    public float restOffset = 0.75f;
    public float smoothTimeFactor = 0.3f;
    public float maxSuspensionSpeed = 1.5f;
    public float strutLength = 0.582f;
    public bool isFrontWheel;
    public bool isRearWheel;
    public Transform anchor;
    public Rigidbody bodyRigidbody;
    public Transform bodyRootTransform;
    public Transform ownTransform;
    public GameObject strutObject;
    public GameObject wheelObject;
    public RaycastHit groundHit;
    public float rayLength;
    public bool animateSuspension;
    public float compression;
    public float targetOffset;
    public float landingDip;
    public bool landed;
    public float suspensionVelocity;
    public Vector3 localVelocity;
    public Vector3 carrierPosition;
    public float previousDistance;
    public float currentDistance;
    public float touchdownDistance;
    public bool grounded;
    public bool contact;
    public bool settled;
    public float spinRate;
    public float strutAngle;
    public bool ready;

    const float kTouchdownFactor = 1.25f;
    const float kRayFactor = 1.55f;
    const float kSpinDecay = 0.98f;

    void Start() { SetupWheel(); }

    void Update() { UpdateSuspension(); }

    public virtual void SetupWheel()
    {
        ownTransform = transform;
        carrierPosition = ownTransform.localPosition;
        rayLength = wheelRadius * kRayFactor;
        bodyRootTransform = ownTransform.parent.parent;
        bodyRigidbody = bodyRootTransform.GetComponent<Rigidbody>();
        if (isFrontWheel)
        {
            strutObject = GameObject.Find(GameLiterals.frontStrutObjectName);
            wheelObject = GameObject.Find(GameLiterals.frontWheelObjectName);
            animateSuspension = GameGlobals.flag20;
        }
        else
        {
            strutObject = GameObject.Find(GameLiterals.rearStrutObjectName);
            wheelObject = GameObject.Find(GameLiterals.rearWheelObjectName);
            animateSuspension = GameGlobals.flag21;
        }
        if (!animateSuspension)
        {
            carrierPosition.y = anchor.localPosition.y - restOffset;
            ownTransform.localPosition = carrierPosition;
        }
        ResetContactState();
        ready = true;
    }

    public virtual void ResetContactState()
    {
        contact = grounded = landed = settled = false;
        targetOffset = restOffset;
        currentDistance = previousDistance = landingDip = 0;
    }

    public virtual void LoseContact()
    {
        contact = false;
        if (grounded)
            ResetContactState();
    }

    public virtual void SetContact() { contact = true; }

    // The body's velocity in its own space, without the forward part.
    void ReadLocalVelocity()
    {
        localVelocity = bodyRootTransform.InverseTransformDirection(bodyRigidbody.velocity);
        localVelocity.z = 0;
    }

    public virtual void UpdateSuspension()
    {
        if (GameGlobals.paused || !ready)
        {
            wheelObject.transform.Rotate(isFrontWheel ? GameGlobals.value61 : GameGlobals.value60, 0, 0);
            return;
        }
        bool hit = Physics.Raycast(anchor.position, -anchor.up, out groundHit, rayLength);
        if (animateSuspension)
            MoveSuspension(hit);
        else
            TouchDown(hit);

        if (isFrontWheel)
        {
            if (grounded && contact)
            {
                if (!LevelManager.flag682)
                {
                    LevelManager.flag682 = true;
                    LevelManager.value685 = touchdownDistance;
                }
                spinRate = LevelManager.wheelTurnOfFrame;
            }
            else if (LevelManager.flag682)
                LevelManager.flag682 = false;
            else
                spinRate *= kSpinDecay;
            if (animateSuspension)
            {
                float offset = restOffset - compression;
                Vector3 strut = strutObject.transform.localPosition;
                strut.y = offset;
                strutObject.transform.localPosition = strut;
                GameGlobals.value59 = offset;
            }
            wheelObject.transform.Rotate(spinRate, 0, 0);
            GameGlobals.value61 = spinRate;
        }
        else
        {
            if (grounded && contact)
            {
                if (!LevelManager.flag683)
                {
                    LevelManager.flag683 = true;
                    LevelManager.value686 = touchdownDistance;
                }
                spinRate = LevelManager.wheelTurnOfFrame;
            }
            else if (LevelManager.flag683)
                LevelManager.flag683 = false;
            else
                spinRate *= kSpinDecay;
            if (animateSuspension)
            {
                strutAngle = StrutAngle(restOffset - compression, strutLength);
                Vector3 strut = strutObject.transform.localEulerAngles;
                strut.x = strutAngle;
                strutObject.transform.localEulerAngles = strut;
                GameGlobals.value58 = strutAngle;
            }
            wheelObject.transform.Rotate(spinRate, 0, 0);
            GameGlobals.value60 = spinRate;
        }
    }

    // The rear strut's angle in degrees for its vertical offset over its horizontal length.
    public static float StrutAngle(float offset, float length)
    {
        return Mathf.Asin(offset / Mathf.Sqrt(offset * offset + length * length)) * 57.29578f;
    }

    void MoveSuspension(bool hit)
    {
        if (hit)
        {
            if (currentDistance <= kTouchdownFactor * wheelRadius && !landed && landingDip == 0 && previousDistance != 0)
            {
                if (grounded)
                {
                    contact = landed = true;
                    settled = false;
                    landingDip += (previousDistance - currentDistance) * 2.5f;
                    targetOffset = Mathf.Clamp(restOffset - landingDip, minDistance, 0.75f * restOffset);
                    ReadLocalVelocity();
                    bodyRigidbody.AddRelativeForce(-localVelocity * Mathf.Abs(landingDip) * 0.9f, 2);
                }
                else
                    touchdownDistance = currentDistance;
                grounded = true;
            }
            previousDistance = currentDistance;
            currentDistance = Mathf.Clamp(groundHit.distance, minDistance, rayLength);
            if (grounded && !settled && Mathf.Abs(anchor.localPosition.y - targetOffset - carrierPosition.y) < 0.1f)
            {
                settled = true;
                targetOffset = restOffset;
            }
        }
        else if (grounded && contact)
            ResetContactState();
        carrierPosition.y = Mathf.DampTowards(carrierPosition.y, anchor.localPosition.y - targetOffset, ref suspensionVelocity,
                                              smoothTimeFactor * Time.deltaTime, maxSuspensionSpeed);
        compression = Mathf.Clamp(anchor.localPosition.y - carrierPosition.y, minDistance, wheelRadius);
        ownTransform.localPosition = carrierPosition;
    }

    // Without the suspension visuals the carrier stays put; the landing still takes the slip out.
    void TouchDown(bool hit)
    {
        if (hit)
        {
            if (currentDistance <= kTouchdownFactor * wheelRadius && !landed)
            {
                if (grounded)
                {
                    contact = landed = true;
                    // This path moves no carrier, so the velocity is read here for the correction.
                    ReadLocalVelocity();
                    bodyRigidbody.AddRelativeForce(-localVelocity * 0.65f, 2);
                }
                else
                    touchdownDistance = currentDistance;
                grounded = true;
            }
            currentDistance = Mathf.Clamp(groundHit.distance, minDistance, rayLength);
        }
        else if (grounded && contact)
            ResetContactState();
    }

    public virtual void Main() {}
}
