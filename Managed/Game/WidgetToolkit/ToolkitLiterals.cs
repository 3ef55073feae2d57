// The fixed texts of the widget toolkit: preference keys, object and resource names.
public static class ToolkitLiterals
{
}
