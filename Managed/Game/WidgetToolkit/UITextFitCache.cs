// One entry of a text list: the text as added and its lines, wrapped once when it was added
// (none while no font was available).
public class UITextFitCache
{
    public string text;
    public string[] lines;
}
