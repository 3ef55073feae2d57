// The fixed texts of the native plug-in bindings: entry-point names, manager objects, messages.
public static class PluginLiterals
{
}
