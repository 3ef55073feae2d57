using VeltaEngine;

// Tells the level manager about a hit at speed, until it has taken the run's end. It sits on the
// level's hit sensors (the ramps' side walls), triggers on the sensors' layer that only the
// player's body meets.
public class LevelManagerNotifier : MonoBehaviour
{
    const float kFastHitSpeed = 8;

    void OnTriggerEnter(Collider other) { NotifyLevelManager(); }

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
