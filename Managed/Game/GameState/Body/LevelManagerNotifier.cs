using VeltaEngine;

// Tells the level manager about a hit at speed, until it has taken the run's end.
public class LevelManagerNotifier : MonoBehaviour
{
    const float kFastHitSpeed = 8;

    void OnCollisionEnter(Collision hit) { NotifyLevelManager(); }

    public virtual void NotifyLevelManager()
    {
        if (LevelManager.flag633 || !(LevelManager.localVelocity.z > kFastHitSpeed))
            return;
        LevelManager.flag635 = true;
        GameObject level = GameObject.Find(GameLiterals.levelObjectName);
        LevelManager manager = level != null ? level.GetComponent<LevelManager>() : null;
        manager.SendMessage(GameLiterals.fastHitMessage);
    }

    public virtual void Main() {}
}
