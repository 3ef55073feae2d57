// Starts a looping turn of its object at start.
using VeltaEngine;

public class TweenOnEventA : MonoBehaviour
{
    void Start()
    {
        TweenEngine.RotateBy(gameObject, TweenEngine.BuildArgs(GameLiterals.tweenAxisKey, 2, GameLiterals.tweenEasingKey, GameLiterals.tweenEasingA,
                                                               GameLiterals.tweenRepeatKey, GameLiterals.tweenRepeat, GameLiterals.tweenDelayKey, 0.1));
    }
}
