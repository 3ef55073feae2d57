// The kinds that move, scale and turn the object by an amount, toward angles or a look target,
// and the shakes and punches. The steps that move or turn hand the result to a rigid body when
// the object has one, so the body, not the transform, makes the move.
using VeltaEngine;

public partial class TweenEngine
{
    void HandOverPosition()
    {
        positionAfterStep = transform.position;
        if (physics)
        {
            transform.position = positionBeforeStep;
            rigidbody.MovePosition(positionAfterStep);
        }
    }

    void HandOverRotation()
    {
        positionAfterStep = transform.eulerAngles;
        if (physics)
        {
            transform.eulerAngles = positionBeforeStep;
            rigidbody.MoveRotation(Quaternion.Euler(positionAfterStep));
        }
    }

    // The relative forms read the axis keys into an amount: absent axes stay as they are.
    void AddAxes(ref Vector3 target, float factor)
    {
        if (args.Contains("x"))
            target.x += (float)args["x"] * factor;
        if (args.Contains("y"))
            target.y += (float)args["y"] * factor;
        if (args.Contains("z"))
            target.z += (float)args["z"] * factor;
    }

    void ReplaceAxes(ref Vector3 target)
    {
        if (args.Contains("x"))
            target.x = (float)args["x"];
        if (args.Contains("y"))
            target.y = (float)args["y"];
        if (args.Contains("z"))
            target.z = (float)args["z"];
    }

    void PaceByDistance()
    {
        if (args.Contains("pace"))
            duration = Mathf.Abs(Vector3.Distance(vector3Targets[0], vector3Targets[1])) / (float)args["pace"];
    }

    Vector3 EaseVector(Vector3 start, Vector3 end)
    {
        return new Vector3(easeFunction(start.x, end.x, percentage), easeFunction(start.y, end.y, percentage),
            easeFunction(start.z, end.z, percentage));
    }

    void GenerateMoveByTargets()
    {
        vector3Targets = new Vector3[5];
        vector3Targets[4] = transform.eulerAngles;
        vector3Targets[0] = vector3Targets[1] = vector3Targets[3] = transform.position;
        if (args.Contains("delta"))
            vector3Targets[1] = vector3Targets[0] + (Vector3)args["delta"];
        else
            AddAxes(ref vector3Targets[1], 1f);
        if (args.Contains("alignwithpath") && (bool)args["alignwithpath"])
            args["lookat"] = vector3Targets[1];
        PaceByDistance();
    }

    // By increments, so that other motion of the object during the tween adds to it; in the
    // object's own space the axes are those it had at the start, even while lookat turns it.
    void ApplyMoveByTargets()
    {
        positionBeforeStep = transform.position;
        bool facing = args.Contains("lookat");
        Vector3 angles = Vector3.zero;
        if (facing)
        {
            angles = transform.eulerAngles;
            transform.eulerAngles = vector3Targets[4];
        }
        vector3Targets[2] = EaseVector(vector3Targets[0], vector3Targets[1]);
        transform.Translate(vector3Targets[2] - vector3Targets[3], (Space)space);
        vector3Targets[3] = vector3Targets[2];
        if (facing)
            transform.eulerAngles = angles;
        HandOverPosition();
    }

    void GenerateScaleToTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = vector3Targets[1] = transform.localScale;
        if (args.Contains("scale"))
        {
            object scale = args["scale"];
            if (scale != null && scale.GetType() == typeof(Transform))
                vector3Targets[1] = ((Transform)scale).localScale;
            else if (scale != null && scale.GetType() == typeof(Vector3))
                vector3Targets[1] = (Vector3)scale;
        }
        else
            ReplaceAxes(ref vector3Targets[1]);
        PaceByDistance();
    }

    void GenerateScaleByTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = vector3Targets[1] = transform.localScale;
        if (args.Contains("delta"))
            vector3Targets[1] = Vector3.Scale(vector3Targets[1], (Vector3)args["delta"]);
        else
        {
            if (args.Contains("x"))
                vector3Targets[1].x *= (float)args["x"];
            if (args.Contains("y"))
                vector3Targets[1].y *= (float)args["y"];
            if (args.Contains("z"))
                vector3Targets[1].z *= (float)args["z"];
        }
        PaceByDistance();
    }

    void GenerateScaleAddTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = vector3Targets[1] = transform.localScale;
        if (args.Contains("delta"))
            vector3Targets[1] += (Vector3)args["delta"];
        else
            AddAxes(ref vector3Targets[1], 1f);
        PaceByDistance();
    }

    void ApplyScaleTargets()
    {
        vector3Targets[2] = EaseVector(vector3Targets[0], vector3Targets[1]);
        transform.localScale = vector3Targets[2];
        if (percentage == 1f)
            transform.localScale = vector3Targets[1];
    }

    void ShorterWayEnd()
    {
        vector3Targets[1] = new Vector3(EaseAngle(vector3Targets[0].x, vector3Targets[1].x, 1f),
            EaseAngle(vector3Targets[0].y, vector3Targets[1].y, 1f), EaseAngle(vector3Targets[0].z, vector3Targets[1].z, 1f));
    }

    void GenerateRotateToTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = vector3Targets[1] = useLocal ? transform.localEulerAngles : transform.eulerAngles;
        if (args.Contains("rotation"))
        {
            object rotation = args["rotation"];
            if (rotation != null && rotation.GetType() == typeof(Transform))
                vector3Targets[1] = ((Transform)rotation).eulerAngles;
            else if (rotation != null && rotation.GetType() == typeof(Vector3))
                vector3Targets[1] = (Vector3)rotation;
        }
        else
            ReplaceAxes(ref vector3Targets[1]);
        ShorterWayEnd();
        PaceByDistance();
    }

    void SetRotation(Vector3 angles)
    {
        if (useLocal)
            transform.localRotation = Quaternion.Euler(angles);
        else
            transform.rotation = Quaternion.Euler(angles);
    }

    void ApplyRotateToTargets()
    {
        positionBeforeStep = transform.eulerAngles;
        vector3Targets[2] = EaseVector(vector3Targets[0], vector3Targets[1]);
        SetRotation(vector3Targets[2]);
        if (percentage == 1f)
            SetRotation(vector3Targets[1]);
        HandOverRotation();
    }

    void GenerateRotateAddTargets()
    {
        vector3Targets = new Vector3[4];
        vector3Targets[0] = vector3Targets[1] = vector3Targets[3] = transform.eulerAngles;
        if (args.Contains("delta"))
            vector3Targets[1] += (Vector3)args["delta"];
        else
            AddAxes(ref vector3Targets[1], 1f);
        PaceByDistance();
    }

    // The amounts of rotate by are whole turns.
    void GenerateRotateByTargets()
    {
        vector3Targets = new Vector3[4];
        vector3Targets[0] = vector3Targets[1] = vector3Targets[3] = transform.eulerAngles;
        if (args.Contains("delta"))
            vector3Targets[1] = vector3Targets[0] + Vector3.Scale((Vector3)args["delta"], new Vector3(360f, 360f, 360f));
        else
            AddAxes(ref vector3Targets[1], 360f);
        PaceByDistance();
    }

    void ApplyRotateAddTargets()
    {
        positionBeforeStep = transform.eulerAngles;
        vector3Targets[2] = EaseVector(vector3Targets[0], vector3Targets[1]);
        transform.Rotate(vector3Targets[2] - vector3Targets[3], (Space)space);
        vector3Targets[3] = vector3Targets[2];
        HandOverRotation();
    }

    // Turns the object toward the look target through the transform, reads the angles that gives
    // and turns it back: the tween then runs between the two.
    void GenerateLookTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = transform.eulerAngles;
        if (!args.Contains("lookat"))
        {
            Debug.LogError("TweenEngine: a look tween needs a \"lookat\" target.");
            Dispose();
            return;
        }
        Vector3 up = args.Contains("upvector") ? (Vector3)args["upvector"] : TweenDefaults.upVector;
        object target = args["lookat"];
        if (target != null && target.GetType() == typeof(Transform))
            transform.LookAt((Transform)target, up);
        else if (target != null && target.GetType() == typeof(Vector3))
            transform.LookAt((Vector3)target, up);
        vector3Targets[1] = transform.eulerAngles;
        transform.eulerAngles = vector3Targets[0];
        if (args.Contains("onlyaxis"))
        {
            string axis = (string)args["onlyaxis"];
            if (axis == "x")
            {
                vector3Targets[1].y = vector3Targets[0].y;
                vector3Targets[1].z = vector3Targets[0].z;
            }
            else if (axis == "y")
            {
                vector3Targets[1].x = vector3Targets[0].x;
                vector3Targets[1].z = vector3Targets[0].z;
            }
            else if (axis == "z")
            {
                vector3Targets[1].x = vector3Targets[0].x;
                vector3Targets[1].y = vector3Targets[0].y;
            }
        }
        ShorterWayEnd();
        PaceByDistance();
    }

    void ApplyLookTargets()
    {
        vector3Targets[2] = EaseVector(vector3Targets[0], vector3Targets[1]);
        SetRotation(vector3Targets[2]);
    }

    // Shakes and punches: slot 1 is an amount, the axes without a key stay 0.
    void ReadAmount()
    {
        if (args.Contains("delta"))
            vector3Targets[1] = (Vector3)args["delta"];
        else
            ReplaceAxes(ref vector3Targets[1]);
    }

    Vector3 Jitter(float strength)
    {
        Vector3 amount = vector3Targets[1];
        float x = Random.Range(-amount.x * strength, amount.x * strength);
        float y = Random.Range(-amount.y * strength, amount.y * strength);
        float z = Random.Range(-amount.z * strength, amount.z * strength);
        return new Vector3(x, y, z);
    }

    void GenerateShakePositionTargets()
    {
        vector3Targets = new Vector3[4];
        vector3Targets[3] = transform.eulerAngles;
        vector3Targets[0] = useLocal ? transform.localPosition : transform.position;
        ReadAmount();
    }

    // Each step starts again from the start, so the jitter never drifts and ends exactly there.
    void ApplyShakePositionTargets()
    {
        positionBeforeStep = transform.position;
        bool facing = args.Contains("lookat");
        Vector3 angles = Vector3.zero;
        if (facing)
        {
            angles = transform.eulerAngles;
            transform.eulerAngles = vector3Targets[3];
        }
        SetPosition(vector3Targets[0]);
        vector3Targets[2] = Jitter(1f - percentage);
        SetPosition((useLocal ? transform.localPosition : transform.position) + vector3Targets[2]);
        if (facing)
            transform.eulerAngles = angles;
        HandOverPosition();
    }

    void GenerateShakeScaleTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = transform.localScale;
        ReadAmount();
    }

    void ApplyShakeScaleTargets()
    {
        transform.localScale = vector3Targets[0];
        vector3Targets[2] = Jitter(1f - percentage);
        transform.localScale = transform.localScale + vector3Targets[2];
    }

    void GenerateShakeRotationTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = transform.eulerAngles;
        ReadAmount();
    }

    void ApplyShakeRotationTargets()
    {
        positionBeforeStep = transform.eulerAngles;
        transform.eulerAngles = vector3Targets[0];
        vector3Targets[2] = Jitter(1f - percentage);
        transform.Rotate(vector3Targets[2], (Space)space);
        HandOverRotation();
    }

    void GeneratePunchPositionTargets()
    {
        vector3Targets = new Vector3[5];
        vector3Targets[4] = transform.eulerAngles;
        vector3Targets[0] = transform.position;
        ReadAmount();
    }

    void GeneratePunchRotationTargets()
    {
        vector3Targets = new Vector3[4];
        vector3Targets[0] = transform.eulerAngles;
        ReadAmount();
    }

    void GeneratePunchScaleTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = transform.localScale;
        ReadAmount();
    }

    static float PunchAxis(float amount, float current, float value)
    {
        if (amount > 0f)
            return Punch(amount, value);
        if (amount < 0f)
            return -Punch(Mathf.Abs(amount), value);
        return current;
    }

    void PunchDisplacement()
    {
        vector3Targets[2].x = PunchAxis(vector3Targets[1].x, vector3Targets[2].x, percentage);
        vector3Targets[2].y = PunchAxis(vector3Targets[1].y, vector3Targets[2].y, percentage);
        vector3Targets[2].z = PunchAxis(vector3Targets[1].z, vector3Targets[2].z, percentage);
    }

    void ApplyPunchPositionTargets()
    {
        PunchDisplacement();
        positionBeforeStep = transform.position;
        bool facing = args.Contains("lookat");
        Vector3 angles = Vector3.zero;
        if (facing)
        {
            angles = transform.eulerAngles;
            transform.eulerAngles = vector3Targets[4];
        }
        transform.Translate(vector3Targets[2] - vector3Targets[3], (Space)space);
        vector3Targets[3] = vector3Targets[2];
        if (facing)
            transform.eulerAngles = angles;
        HandOverPosition();
    }

    void ApplyPunchRotationTargets()
    {
        PunchDisplacement();
        positionBeforeStep = transform.eulerAngles;
        transform.Rotate(vector3Targets[2] - vector3Targets[3], (Space)space);
        vector3Targets[3] = vector3Targets[2];
        HandOverRotation();
    }

    void ApplyPunchScaleTargets()
    {
        PunchDisplacement();
        transform.localScale = vector3Targets[0] + vector3Targets[2];
    }
}
