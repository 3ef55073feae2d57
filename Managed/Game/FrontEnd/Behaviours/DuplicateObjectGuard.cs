// Keeps one persistent object: when the guarded object already exists, its suffixed copy goes;
// otherwise this object becomes the persistent camera that the menu looks for.
using VeltaEngine;

public class DuplicateObjectGuard : MonoBehaviour
{
    public string guardName;

    void Awake() { RemoveDuplicate(); }

    public void RemoveDuplicate()
    {
        if (GameObject.Find(guardName) != null)
            Destroy(GameObject.Find(guardName + GameLiterals.duplicateSuffix));
        else
            gameObject.name = GameLiterals.persistentCameraObjectName;
    }
}
