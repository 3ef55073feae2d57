// Starts a looping bob of its object at start.
using VeltaEngine;

public class TweenOnEventB : MonoBehaviour
{
    void Start()
    {
        TweenEngine.MoveBy(gameObject, TweenEngine.BuildArgs(GameLiterals.tweenAxisKey, 0.25, GameLiterals.tweenEasingKey, GameLiterals.tweenEasingB,
                                                             GameLiterals.tweenRepeatKey, GameLiterals.tweenRepeat, GameLiterals.tweenDelayKey, 0.4));
    }
}
