using VeltaEngine;

// The dispatch from a tween's kind and variant to its target generator and apply step.
public partial class TweenEngine
{
    void GenerateTargets()
    {
        if (kind == null)
            return;
        switch (kind)
        {
            case "value":
                if (variant == "float")
                {
                    GenerateFloatTargets();
                    applyStep = new ApplyStep(ApplyFloatTargets);
                }
                else if (variant == "vector3")
                {
                    GenerateVector3Targets();
                    applyStep = new ApplyStep(ApplyVector3Targets);
                }
                break;
            case "move":
                if (variant == "to" && !args.Contains("waypoints"))
                {
                    GenerateMoveToTargets();
                    applyStep = new ApplyStep(ApplyMoveToTargets);
                }
                else if (variant == "to")
                {
                    GenerateMovePathTargets();
                    applyStep = new ApplyStep(ApplyMovePathTargets);
                }
                break;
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
        positionAfterStep = transform.position;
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
        positionAfterStep = transform.position;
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
