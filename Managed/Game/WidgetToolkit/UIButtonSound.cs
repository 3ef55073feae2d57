// Plays a clip on one interface event.
using VeltaEngine;

public class UIButtonSound : MonoBehaviour
{
    public AudioClip clip;
    public UIMessageTrigger trigger = UIMessageTrigger.Click;
    public float volume = 1f;
    public float pitch = 1f;

    void OnHover(bool isOver)
    {
        if (enabled && ((isOver && trigger == UIMessageTrigger.PointerEnter) || (!isOver && trigger == UIMessageTrigger.PointerLeave)))
            UIToolkitUtil.PlaySound(clip, volume, pitch);
    }

    void OnPress(bool isPressed)
    {
        if (enabled && ((isPressed && trigger == UIMessageTrigger.Press) || (!isPressed && trigger == UIMessageTrigger.Release)))
            UIToolkitUtil.PlaySound(clip, volume, pitch);
    }

    void OnClick()
    {
        if (enabled && trigger == UIMessageTrigger.Click)
            UIToolkitUtil.PlaySound(clip, volume, pitch);
    }
}
