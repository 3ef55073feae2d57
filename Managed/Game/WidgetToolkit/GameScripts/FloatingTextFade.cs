// A typewriter: the label's text appears character by character, pausing after sentences and
// lines, and the component goes once all of it shows.
using VeltaEngine;

public class FloatingTextFade : MonoBehaviour
{
    public int charsPerSecond = 40;
    public int offset;
    public float nextCharTime;

    UITextWidget mLabel;
    string mText;

    void Update()
    {
        if (mLabel == null)
        {
            mLabel = GetComponent<UITextWidget>();
            if (mLabel == null)
                return;
            mLabel.encoding = false;
            mLabel.symbolStyle = UIBitmapFont.SymbolStyle.None;
            UIBitmapFont font = mLabel.font;
            string text = mLabel.text ?? "";
            mText = font != null
                ? font.WrapText(text, mLabel.lineWidth / mLabel.cachedTransform.localScale.x, mLabel.maxLineCount, false, UIBitmapFont.SymbolStyle.None)
                : text;
        }
        if (offset >= mText.Length)
        {
            Object.Destroy(this);
            return;
        }
        if (Time.time < nextCharTime)
            return;
        charsPerSecond = Mathf.Max(1, charsPerSecond);
        float delay = 1f / charsPerSecond;
        char c = mText[offset];
        if (c == '.' || c == '\n' || c == '!' || c == '?')
            delay *= 4f;
        nextCharTime = Time.time + delay;
        ++offset;
        mLabel.text = mText.Substring(0, offset);
    }
}
