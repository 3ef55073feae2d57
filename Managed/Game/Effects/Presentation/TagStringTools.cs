// Builds and reads simple angle-bracket tags.
public class TagStringTools
{
    // depth copies of the indentation text; none at depth 0 or below.
    public static string Indent(int depth)
    {
        string text = "";
        for (int i = 0; i < depth; ++i)
            text += GameLiterals.tagIndentText;
        return text;
    }

    public static string OpenTag(string name) { return "<" + name + ">"; }

    public static string IndentedOpenTag(string name, int depth) { return Indent(depth) + OpenTag(name); }

    public static string CloseTag(string name) { return GameLiterals.tagClosingText + name + ">"; }

    public static string IndentedCloseTag(string name, int depth) { return Indent(depth) + CloseTag(name); }

    // The text between the first opening tag of name and the first closing tag; a text without
    // the closing tag after the opening one is an out-of-range error.
    public static string TagContent(string text, string name)
    {
        string open = OpenTag(name);
        int start = text.IndexOf(open, System.StringComparison.Ordinal) + open.Length;
        int end = text.IndexOf(CloseTag(name), System.StringComparison.Ordinal);
        return text.Substring(start, end - start);
    }
}
