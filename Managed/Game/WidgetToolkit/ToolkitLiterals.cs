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

    // Shaders of the interface: the clipped variants are the base shader's name plus one of
    // these suffixes (clip modes 1, 2 and 3); the depth-only shader is found by its name.
    public const string kClipSuffixAlphaClip = " (AlphaClip)";
    public const string kClipSuffixHardClip = " (HardClip)";
    public const string kClipSuffixSoftClip = " (SoftClip)";
    public const string kDepthShader = "Toolkit/Depth";
    // The clipped shaders' edge sharpness (x, y; z and w unused).
    public const string kClipSharpnessProperty = "_ClipSharpness";
    // The clipped shaders' edge ramp texture and the two matrices that carry panel-space
    // positions onto it: the left and bottom edges, then the right and top ones.
    public const string kClipEdgeTexture = "_ClipEdge";
    public const string kClipEdgeNearMatrix = "_ClipEdgeNear";
    public const string kClipEdgeFarMatrix = "_ClipEdgeFar";

    // Draw batches: the object's name is prefix + material name + suffix; the two meshes are
    // named by their prefixes + material name.
    public const string kDrawBatchPrefix = "_UIDrawBatch [";
    public const string kDrawBatchSuffix = "]";
    public const string kMeshAPrefix = "_UIMeshA for ";
    public const string kMeshBPrefix = "_UIMeshB for ";
    public const string kBatchTooManyVertices = "Too many vertices on one interface batch: ";
    public const string kBatchBadLists = "Interface batch lists must hold equal counts of whole quads: ";

    // Panels.
    public const string kPanelRefusedWidgetStart = "A widget can not sit on its panel's own object: ";
    public const string kPanelRefusedWidgetEnd = " (move the widget to a child object)";
    public const string kPanelLostNode = "A widget of this panel has no node: ";
    public const string kPanelRefreshMessage = "OnPanelRefresh";

    // Widgets and atlases.
    public const string kWidgetLayerMismatch = "A widget's layer differs from its panel's; moved it to the panel's layer";
    public const string kDefaultSpriteName = "Sprite";
    public const string kAtlasEmptySpriteName = "An atlas sprite was asked for without a name";
    public const string kAtlasNoTexture = "The atlas's coordinates can not change without a material and its texture";

    // Screen layout.
    public const string kRootDisabledCameraFit = "An interface root scales itself; disabled the camera fit below it";
    public const string kRootBroadcastWithoutArgument = "An interface broadcast needs an argument: ";

    // Tiled sprites: around the object's hierarchy path.
    public const string kTilesTooSmallStart = "Tiles of ";
    public const string kTilesTooSmallEnd = " are under 1% of the widget; enlarged to 1%";

    // Bitmap fonts and text widgets.
    public const string kFontInvalid = "A bitmap font without glyphs can not print";
    // Around the sprite's name, then the atlas's hierarchy path.
    public const string kFontSpriteMissingStart = "The atlas has no sprite \"";
    public const string kFontSpriteMissingEnd = "\" for the font's image: ";
    // Before the hierarchy path of the font or atlas whose replacement was refused.
    public const string kFontReplacementCycle = "A font's replacement chain may not lead back to it; kept the old replacement of ";
    public const string kAtlasReplacementCycle = "An atlas's replacement chain may not lead back to it; kept the old replacement of ";
    // What a password label shows for each character.
    public const string kPasswordMask = "*";

    // Localization: the language chosen at launch is stored under the game state's language key
    // (the same text as GameLiterals.languageKey, which this assembly can not see); the object
    // the toolkit makes when a scene has no localization; the message of a language switch.
    public const string kLanguageKey = "InterfaceLanguage";
    public const string kLocalizationObject = "_Localization";
    public const string kLanguageChangedMessage = "OnLanguageChanged";

    // Text inputs: the caret shown after the text while the field is selected, the default
    // submit message and the message sent after each accepted character or deletion.
    public const string kTextInputCaret = "|";
    public const string kTextInputSubmitMessage = "OnSubmit";
    public const string kTextInputChangedMessage = "OnInputChanged";
    // Text lists: between the shown lines.
    public const string kTextFitLineSeparator = "\n";

    // Tweens: after the object's hierarchy path.
    public const string kVolumeTweenNoSource = ": a volume tween needs an audio source; it stopped";

    // Button feedback: after the object's hierarchy path, when a tint finds nothing to colour.
    public const string kTintNothingToColor = ": a button tint needs a widget, a renderer or a light to colour; it stopped";

    // Check toggles: the change message; the language selector's handler of the drop-down's.
    public const string kToggleMessage = "OnToggle";
    public const string kLanguageSelectionMessage = "OnLanguageSelection";

    // Drop-down lists: the change message and the name of the pop-up's root object.
    public const string kDropDownMessage = "OnSelectionChange";
    public const string kDropDownPopupObject = "Drop-down List";

    // Value sliders: the change message; the warning when there is nothing to show or hit.
    public const string kSliderMessage = "OnSliderChange";
    public const string kSliderNothingToShow = "A value slider needs a foreground or a box collider; it can not show or follow its value";

    // Saved toggles: the key prefix before the object's name and the stored texts.
    public const string kSavedTogglePrefix = "Toggle: ";
    public const string kSavedToggleOn = "true";
    public const string kSavedToggleOff = "false";
}
