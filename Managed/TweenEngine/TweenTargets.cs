// The dispatch from a tween's kind and variant to its target generator and apply step.
using VeltaEngine;

public partial class TweenEngine
{
    void GenerateTargets()
    {
        if (kind == null)
            return;
        if (kind == "sound")
        {
            GenerateSoundTargets();
            applyStep = new ApplyStep(ApplySoundTargets);
            return;
        }
        if (variant == null)
            return;
        switch (kind + "/" + variant)
        {
            case "value/float": GenerateFloatTargets(); applyStep = new ApplyStep(ApplyFloatTargets); break;
            case "value/vector2": GenerateVector2Targets(); applyStep = new ApplyStep(ApplyVector2Targets); break;
            case "value/vector3": GenerateVector3Targets(); applyStep = new ApplyStep(ApplyVector3Targets); break;
            case "value/color": GenerateValueColorTargets(); applyStep = new ApplyStep(ApplyValueColorTargets); break;
            case "value/rect": GenerateRectTargets(); applyStep = new ApplyStep(ApplyRectTargets); break;
            case "color/to": GenerateColorTargets(); applyStep = new ApplyStep(ApplyColorTargets); break;
            case "audio/to": GenerateAudioTargets(); applyStep = new ApplyStep(ApplyAudioTargets); break;
            case "move/to":
                if (!args.Contains("waypoints"))
                {
                    GenerateMoveToTargets();
                    applyStep = new ApplyStep(ApplyMoveToTargets);
                }
                else
                {
                    GenerateMovePathTargets();
                    applyStep = new ApplyStep(ApplyMovePathTargets);
                }
                break;
            case "move/by":
            case "move/add": GenerateMoveByTargets(); applyStep = new ApplyStep(ApplyMoveByTargets); break;
            case "scale/to": GenerateScaleToTargets(); applyStep = new ApplyStep(ApplyScaleTargets); break;
            case "scale/by": GenerateScaleByTargets(); applyStep = new ApplyStep(ApplyScaleTargets); break;
            case "scale/add": GenerateScaleAddTargets(); applyStep = new ApplyStep(ApplyScaleTargets); break;
            case "rotate/to": GenerateRotateToTargets(); applyStep = new ApplyStep(ApplyRotateToTargets); break;
            case "rotate/add": GenerateRotateAddTargets(); applyStep = new ApplyStep(ApplyRotateAddTargets); break;
            case "rotate/by": GenerateRotateByTargets(); applyStep = new ApplyStep(ApplyRotateAddTargets); break;
            case "look/to": GenerateLookTargets(); applyStep = new ApplyStep(ApplyLookTargets); break;
            case "shake/position": GenerateShakePositionTargets(); applyStep = new ApplyStep(ApplyShakePositionTargets); break;
            case "shake/scale": GenerateShakeScaleTargets(); applyStep = new ApplyStep(ApplyShakeScaleTargets); break;
            case "shake/rotation": GenerateShakeRotationTargets(); applyStep = new ApplyStep(ApplyShakeRotationTargets); break;
            case "punch/position": GeneratePunchPositionTargets(); applyStep = new ApplyStep(ApplyPunchPositionTargets); break;
            case "punch/rotation": GeneratePunchRotationTargets(); applyStep = new ApplyStep(ApplyPunchRotationTargets); break;
            case "punch/scale": GeneratePunchScaleTargets(); applyStep = new ApplyStep(ApplyPunchScaleTargets); break;
        }
    }

    void GenerateMoveToTargets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = vector3Targets[1] = useLocal ? transform.localPosition : transform.position;
        if (args.Contains("position"))
        {
            object position = args["position"];
            if (position != null && position.GetType() == typeof(Transform))
                vector3Targets[1] = ((Transform)position).position;
            else if (position != null && position.GetType() == typeof(Vector3))
                vector3Targets[1] = (Vector3)position;
        }
        else
        {
            if (args.Contains("x"))
                vector3Targets[1].x = (float)args["x"];
            if (args.Contains("y"))
                vector3Targets[1].y = (float)args["y"];
            if (args.Contains("z"))
                vector3Targets[1].z = (float)args["z"];
        }
        if (args.Contains("alignwithpath") && (bool)args["alignwithpath"])
            args["lookat"] = vector3Targets[1];
        if (args.Contains("pace"))
            duration = Mathf.Abs(Vector3.Distance(vector3Targets[0], vector3Targets[1])) / (float)args["pace"];
    }

    void ApplyMoveToTargets()
    {
        positionBeforeStep = transform.position;
        vector3Targets[2].x = easeFunction(vector3Targets[0].x, vector3Targets[1].x, percentage);
        vector3Targets[2].y = easeFunction(vector3Targets[0].y, vector3Targets[1].y, percentage);
        vector3Targets[2].z = easeFunction(vector3Targets[0].z, vector3Targets[1].z, percentage);
        SetPosition(vector3Targets[2]);
        if (percentage == 1f)
            SetPosition(vector3Targets[1]);
        HandOverPosition();
    }

    void GenerateMovePathTargets()
    {
        object waypoints = args["waypoints"];
        Vector3[] points;
        if (waypoints != null && waypoints.GetType() == typeof(Vector3[]))
            points = (Vector3[])((Vector3[])waypoints).Clone();
        else
            points = PathPoints((Transform[])waypoints);
        if (points.Length < 2)
        {
            Debug.LogError("TweenEngine: a path needs at least two points.");
            Dispose();
            return;
        }
        Vector3[] path = points;
        if (JoinsPath(points[0]))
        {
            path = new Vector3[points.Length + 1];
            path[0] = useLocal ? transform.localPosition : transform.position;
            points.CopyTo(path, 1);
        }
        vector3Targets = PathControlPoints(path);
        pathSpline = new TweenPathSpline(vector3Targets);
        if (args.Contains("pace"))
            duration = PathLength(path) / (float)args["pace"];
    }

    // The object's position goes in front of the path unless it is on the first point already or
    // the table says not to join.
    bool JoinsPath(Vector3 first)
    {
        Vector3 current = useLocal ? transform.localPosition : transform.position;
        return current != first && (!args.Contains("jointopath") || (bool)args["jointopath"]);
    }

    void ApplyMovePathTargets()
    {
        positionBeforeStep = transform.position;
        float t = easeFunction(0f, 1f, percentage);
        SetPosition(pathSpline.Interp(Mathf.Clamp(t, 0f, 1f)));
        if (args.Contains("alignwithpath") && (bool)args["alignwithpath"])
        {
            float lookAhead = args.Contains("leadfraction") ? (float)args["leadfraction"] : TweenDefaults.pathLookAhead;
            float ahead = easeFunction(0f, 1f, Mathf.Min(1f, percentage + lookAhead));
            args["lookat"] = pathSpline.Interp(Mathf.Clamp(ahead, 0f, 1f));
        }
        HandOverPosition();
    }

    void SetPosition(Vector3 position)
    {
        if (useLocal)
            transform.localPosition = position;
        else
            transform.position = position;
    }

    // The value kind writes nothing on the object: it reports the value through onstep.
    void GenerateFloatTargets()
    {
        floatTargets = new float[3];
        floatTargets[0] = (float)args["from"];
        floatTargets[1] = (float)args["to"];
        if (args.Contains("pace"))
            duration = Mathf.Abs(floatTargets[0] - floatTargets[1]) / (float)args["pace"];
    }

    void ApplyFloatTargets()
    {
        floatTargets[2] = easeFunction(floatTargets[0], floatTargets[1], percentage);
        args["onsteparg"] = floatTargets[2];
        if (percentage == 1f)
            args["onsteparg"] = floatTargets[1];
    }

    void GenerateVector3Targets()
    {
        vector3Targets = new Vector3[3];
        vector3Targets[0] = (Vector3)args["from"];
        vector3Targets[1] = (Vector3)args["to"];
        if (args.Contains("pace"))
            duration = Mathf.Abs(Vector3.Distance(vector3Targets[0], vector3Targets[1])) / (float)args["pace"];
    }

    void ApplyVector3Targets()
    {
        vector3Targets[2].x = easeFunction(vector3Targets[0].x, vector3Targets[1].x, percentage);
        vector3Targets[2].y = easeFunction(vector3Targets[0].y, vector3Targets[1].y, percentage);
        vector3Targets[2].z = easeFunction(vector3Targets[0].z, vector3Targets[1].z, percentage);
        args["onsteparg"] = vector3Targets[2];
        if (percentage == 1f)
            args["onsteparg"] = vector3Targets[1];
    }
}
