// A trigger volume that performs one configured action on its target when something enters it,
// once (when its count runs out) or every time.
using VeltaEngine;

public class TriggerEnterAction : MonoBehaviour
{
    public enum ActionKind
    {
        BroadcastTrigger = 0,
        ReplaceWithPrefab = 1,
        ActivateObject = 2,
        EnableBehaviour = 3,
        PlayAnimation = 4,
        DeactivateObject = 5
    }

    public Object actionTarget;
    public Object replacementPrefab;
    public ActionKind actionKind = ActionKind.ActivateObject;
    public int remainingTriggers = 1;
    public bool repeatEachTime;

    void OnTriggerEnter(Collider other) { Perform(); }

    public void Perform()
    {
        remainingTriggers -= 1;
        if (remainingTriggers != 0 && !repeatEachTime)
            return;
        Object target = actionTarget ? actionTarget : gameObject;
        Behaviour behaviour = target as Behaviour;
        GameObject acted = behaviour != null ? behaviour.gameObject : target as GameObject;
        if (acted == null)
            return;
        switch (actionKind)
        {
            case ActionKind.BroadcastTrigger:
                acted.BroadcastMessage(GameLiterals.triggerActionMessage, SendMessageOptions.RequireReceiver);
                break;
            case ActionKind.ReplaceWithPrefab:
                if (replacementPrefab)
                {
                    Instantiate(replacementPrefab, acted.transform.position, acted.transform.rotation);
                    Destroy(acted);
                }
                break;
            case ActionKind.ActivateObject:
                acted.active = true;
                break;
            case ActionKind.EnableBehaviour:
                if (behaviour != null)
                    behaviour.enabled = true;
                break;
            case ActionKind.PlayAnimation:
                acted.animation.Play();
                break;
            case ActionKind.DeactivateObject:
                acted.active = false;
                break;
        }
    }
}
