using VeltaEngine;

// Gives its object the fixed name that other scripts find it by.
public class ObjectNamer : MonoBehaviour
{
    void Awake() { ApplyName(); }

    public void ApplyName() { gameObject.name = GameLiterals.namerFixedName; }
}
