// Filters the characters typed into the text input on its object by a character class; only the
// ASCII digits and letters count.
using VeltaEngine;

public class UIInputValidator : MonoBehaviour
{
    public UIValidatorLogic logic = UIValidatorLogic.None;

    void Start()
    {
        UITextInput input = GetComponent<UITextInput>();
        if (input != null)
            input.validator = Validate;
    }

    static bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
    static bool IsCapital(char ch) { return ch >= 'A' && ch <= 'Z'; }
    static bool IsSmall(char ch) { return ch >= 'a' && ch <= 'z'; }

    public char Validate(string text, char ch)
    {
        if (logic == UIValidatorLogic.None || !enabled)
            return ch;
        switch (logic)
        {
            case UIValidatorLogic.Integer:
                if (IsDigit(ch) || (ch == '-' && text.Length == 0))
                    return ch;
                return (char)0;
            case UIValidatorLogic.Float:
                if (IsDigit(ch) || (ch == '-' && text.Length == 0) || (ch == '.' && text.IndexOf('.') < 0))
                    return ch;
                return (char)0;
            case UIValidatorLogic.Alphanumeric:
                if (IsCapital(ch) || IsSmall(ch) || IsDigit(ch))
                    return ch;
                return (char)0;
            case UIValidatorLogic.Username:
                if (IsCapital(ch))
                    return (char)(ch + 32);
                if (IsSmall(ch) || IsDigit(ch))
                    return ch;
                return (char)0;
            case UIValidatorLogic.Name:
            {
                char last = text.Length > 0 ? text[text.Length - 1] : ' ';
                if (IsSmall(ch))
                    return last == ' ' ? (char)(ch - 32) : ch;
                if (IsCapital(ch))
                    return last == ' ' || last == '\'' ? ch : (char)(ch + 32);
                if (ch == '\'')
                    return last != ' ' && last != '\'' && text.IndexOf('\'') < 0 ? ch : (char)0;
                if (ch == ' ')
                    return last != ' ' && last != '\'' ? ch : (char)0;
                return (char)0;
            }
        }
        return (char)0;
    }
}
