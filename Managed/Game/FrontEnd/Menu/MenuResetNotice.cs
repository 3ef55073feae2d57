// The word a progress reset leaves on the menu: the label beside this component shows the
// interface language's notice for a few seconds when the reset sends its message, so that the
// alert's answer is seen to have done something. A button whose effect lies outside the game
// (the web site, opened in the browser) shows its notice the same way, through ShowNotice.
using VeltaEngine;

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

    public virtual void ShowResetNotice() { ShowNotice(); }

    public virtual void ShowNotice()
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
