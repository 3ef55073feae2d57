// Plays an engine Animation on real time: the Animation component itself stays disabled (it
// would advance on game time, which stops at time scale 0), and each frame this component moves
// the states' times by the real-time delta and samples the poses once. The end is reported once
// to an event receiver, and the object can deactivate itself after a play in one direction.
using VeltaEngine;

public class UIRealTimeAnimation : UIRealTimeBehaviour
{
    const int kForward = 1;
    const int kReverse = -1;
    const int kToggle = 0;
    // The ifDisabled value that activates an inactive object before playing.
    const int kActivateIfDisabled = 1;

    public GameObject eventReceiver;
    public string finishedMessage;
    public Animation targetAnimation;
    public int lastDirection = 0;
    public int disableDirection = 0;
    public bool notifyPending = false;

    public static UIRealTimeAnimation Play(Animation anim, string clipName, int direction, int ifDisabled, int disableDirection)
    {
        if (anim == null)
            return null;
        GameObject go = anim.gameObject;
        if (!go.active)
        {
            if (ifDisabled != kActivateIfDisabled)
                return null;
            UIToolkitUtil.SetActive(go, true);
        }
        UIRealTimeAnimation player = go.GetComponent<UIRealTimeAnimation>();
        if (player != null)
            player.enabled = true;
        else
            player = go.AddComponent<UIRealTimeAnimation>();
        player.targetAnimation = anim;
        player.disableDirection = disableDirection;
        player.Play(clipName, direction);
        return player;
    }

    public static UIRealTimeAnimation Play(Animation anim, string clipName, int direction) { return Play(anim, clipName, direction, 0, 0); }

    public static UIRealTimeAnimation Play(Animation anim, int direction) { return Play(anim, null, direction, 0, 0); }

    public void Play(string clipName, int direction)
    {
        if (targetAnimation == null)
            return;
        targetAnimation.enabled = false;
        if (direction == kToggle)
            direction = lastDirection == kForward ? kReverse : kForward;
        bool named = !string.IsNullOrEmpty(clipName);
        if (!named)
        {
            if (!targetAnimation.isPlaying)
                targetAnimation.Play();
        }
        else if (!targetAnimation.IsPlaying(clipName))
            targetAnimation.Play(clipName);
        foreach (AnimationState state in targetAnimation)
        {
            if (named && state.name != clipName)
                continue;
            float speed = Mathf.Abs(state.speed);
            state.speed = speed * direction;
            if (direction == kReverse && state.time == 0f)
                state.time = state.length;
            else if (direction == kForward && state.time == state.length)
                state.time = 0f;
        }
        lastDirection = direction;
        notifyPending = true;
    }

    public void Reset()
    {
        if (targetAnimation == null)
            return;
        foreach (AnimationState state in targetAnimation)
        {
            if (lastDirection == kReverse)
                state.time = state.length;
            else if (lastDirection == kForward)
                state.time = 0f;
        }
    }

    void Update()
    {
        float delta = UpdateRealTimeDelta();
        if (delta == 0f)
            return;
        if (targetAnimation == null)
        {
            enabled = false;
            return;
        }
        bool playing = false;
        foreach (AnimationState state in targetAnimation)
        {
            float step = state.speed * delta;
            state.time += step;
            if (step < 0f)
            {
                if (state.time > 0f)
                    playing = true;
                else
                    state.time = 0f;
            }
            else if (state.time < state.length)
                playing = true;
            else
                state.time = state.length;
        }
        targetAnimation.enabled = true;
        targetAnimation.Sample();
        targetAnimation.enabled = false;
        if (playing)
            return;
        if (notifyPending)
        {
            notifyPending = false;
            if (eventReceiver != null && !string.IsNullOrEmpty(finishedMessage))
                eventReceiver.SendMessage(finishedMessage, this, SendMessageOptions.DontRequireReceiver);
            if (disableDirection != 0 && lastDirection == disableDirection)
                UIToolkitUtil.SetActive(gameObject, false);
        }
        enabled = false;
    }
}
