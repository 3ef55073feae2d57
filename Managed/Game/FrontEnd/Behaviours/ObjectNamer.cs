// Gives its object the fixed name that other scripts find it by.
using VeltaEngine;

public class ObjectNamer : MonoBehaviour
{
    void Awake() { ApplyName(); }

    public void ApplyName() { gameObject.name = GameLiterals.namerFixedName; }
}
