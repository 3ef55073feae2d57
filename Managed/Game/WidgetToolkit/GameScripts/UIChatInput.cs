// A chat line: Return selects the field, submitting appends the line to the chat list.
using VeltaEngine;

public class UIChatInput : MonoBehaviour
{
    const int kSampleLines = 30;

    public UITextFit textList;
    public bool fillWithSamples;
    public bool ignoreNextEnter;

    UITextInput mInput;

    void Start()
    {
        mInput = GetComponent<UITextInput>();
        if (fillWithSamples && textList != null)
            for (int i = 0; i < kSampleLines; ++i)
                textList.Add((i % 2 == 0 ? GameLiterals.chatSampleEven : GameLiterals.chatSampleOdd) + GameLiterals.chatSampleText + i + GameLiterals.chatSampleClose);
    }

    void Update()
    {
        if (Input.GetKeyUp(KeyCode.Return))
        {
            if (!ignoreNextEnter && mInput != null && !mInput.selected)
                mInput.selected = true;
            ignoreNextEnter = false;
        }
    }

    void OnSubmit()
    {
        if (textList != null && mInput != null)
        {
            string text = UIToolkitUtil.StripSymbols(mInput.text);
            if (!string.IsNullOrEmpty(text))
                textList.Add(text);
            mInput.text = "";
            mInput.selected = false;
        }
        ignoreNextEnter = true;
    }
}
