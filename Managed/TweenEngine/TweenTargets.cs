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
            case "move":
                if (variant == "to" && !args.Contains("waypoints"))
                {
                    GenerateMoveToTargets();
                    applyStep = new ApplyStep(ApplyMoveToTargets);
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

    void SetPosition(Vector3 position)
    {
        if (useLocal)
            transform.localPosition = position;
        else
            transform.position = position;
    }
}
