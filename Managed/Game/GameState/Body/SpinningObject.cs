// Starts the level's simulation and turns itself into place with a one-second tween.
using VeltaEngine;

public class SpinningObject : MonoBehaviour
{
    void Start() { SpinAndTween(); }

    public virtual void SpinAndTween()
    {
        LevelManager.flag593 = true;
        LevelManager.flag589 = true;
        GameGlobals.runInProgress = true;
        TweenEngine.RotateTo(gameObject, TweenEngine.BuildArgs("x", 0, "duration", 1.0f, GameLiterals.spinTweenOptionKey,
                                                               GameLiterals.spinTweenOptionValue, "onendobject", gameObject, "onend",
                                                               GameLiterals.spinTweenDoneMessage));
    }

    // Tipped back by a message.
    public virtual void Spin()
    {
        Vector3 angles = transform.localEulerAngles;
        angles.x = -90;
        transform.localEulerAngles = angles;
    }

    // The tween's completion: nothing more to do.
    public virtual void SpinDone() {}

    public virtual void Main() {}
}
