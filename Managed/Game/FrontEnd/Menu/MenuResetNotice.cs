using VeltaEngine;

// The word a progress reset leaves on the menu: the label beside this component shows the
// interface language's notice for a few seconds when the reset sends its message, so that the
// alert's answer is seen to have done something.
public class MenuResetNotice : MonoBehaviour
{
    public string key = "ResetNotice";
    public float seconds = 3;

    UITextWidget label;
    float until = -1;

    void Start()
    {
        label = (UITextWidget)GetComponent(typeof(UITextWidget));
        if (label != null)
            label.enabled = false;
    }

    public virtual void ShowResetNotice()
    {
        if (label == null)
            return;
        UILocalization language = UILocalization.GetInstance();
        label.text = language != null ? language.Get(key) : key;
        label.enabled = true;
        until = Time.time + seconds;
    }

    void Update()
    {
        if (until >= 0 && Time.time > until && label != null)
        {
            label.enabled = false;
            until = -1;
        }
    }
}
