// The fixed texts of the widget toolkit: preference keys, object and resource names.
public static class ToolkitLiterals
{
    // Preference key of the interface sound volume (a float).
    public const string kSoundVolumeKey = "UIVol";

    // Objects the toolkit makes for itself; they survive level loads.
    public const string kUpdateManagerObject = "_UpdateManager";
    public const string kDebugLogObject = "_UIDebugLog";

    // Between the names of a hierarchy path in error messages.
    public const string kHierarchySeparator = "/";
    // Dropped from the front of a type's name to name an object after it: the toolkit's own
    // prefix, else the engine's namespace.
    public const string kToolkitTypePrefix = "UI";
    public const string kEngineTypePrefix = "VeltaEngine.";

    // Between the bytes of a binary number's text.
    public const string kBinaryGroupSeparator = " ";

    // Six hexadecimal digits: the body of an opening colour code.
    public const string kColorCodeFormat = "X6";
}
