// Scales the local scale; optionally asks the table above to arrange again, so rows that grow
// push their neighbours.
using VeltaEngine;

public class UIScaleTween : UITweenBase
{
    public Vector3 from = Vector3.one;
    public Vector3 to = Vector3.one;
    public bool updateTable = false;

    UITableLayout table;
    Transform cachedTransform;

    public Transform target
    {
        get
        {
            if (cachedTransform == null)
                cachedTransform = transform;
            return cachedTransform;
        }
    }

    public Vector3 scale { get { return target.localScale; } set { target.localScale = value; } }

    protected override void OnUpdate(float t)
    {
        scale = from * (1f - t) + to * t;
        if (!updateTable)
            return;
        if (table == null)
        {
            table = UIToolkitUtil.FindInParents<UITableLayout>(gameObject);
            if (table == null)
            {
                updateTable = false;
                return;
            }
        }
        table.repositionNow = true;
    }

    public static UIScaleTween Begin(GameObject go, float duration, Vector3 localScale)
    {
        UIScaleTween tween = UITweenBase.Begin<UIScaleTween>(go, duration);
        tween.from = tween.scale;
        tween.to = localScale;
        tween.FinishAtOnce();
        return tween;
    }
}
