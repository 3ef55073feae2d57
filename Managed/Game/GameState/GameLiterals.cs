// The fixed texts of the game assembly (game state, front end, effects, the game's interface
// scripts): object, scene, resource, sprite, message and preference-key names. Each text is
// chosen once here; the content in Content/Game uses the same texts, and a content test holds
// the built data against this table.
public static class GameLiterals
{
    // Scenes, in the order of the build settings.
    public const string firstSceneName = "Launch";
    // The interface toolkit's test scene: its controls drawn for the headless frame tests.
    public const string toolkitTestSceneName = "ToolkitTest";

    // Objects of the first scene.
    public const string sceneObjectName = "GameGlobals";
    public const string persistentObjectName = "PersistentGlobals";

    // The interface language: one system language keeps its own texts, every other one gets the
    // default's.
    public const string languageKey = "InterfaceLanguage";
    public const string alternativeLanguageName = "German";
    public const string defaultLanguageName = "English";

    // Game-services score and achievement identifiers start with this.
    public const string servicesIdPrefixText = "velta.game.";

    // Two generation names of the engine's device list: the high-detail devices.
    public const string deviceGenerationA = "iPhone4S";
    public const string deviceGenerationB = "iPad3Gen";

    // Settings (floats holding small whole numbers).
    public const string progressLevelKey = "ProgressLevel";
    public const string soundKey = "SoundSetting";
    public const string musicKey = "MusicSetting";
    public const string controlKey = "ControlSetting";
    public const string control2Key = "ControlSetting2";
    public const string tiltKey = "TiltCalibration";
    public const string option1Key = "Option1";
    public const string option2Key = "Option2";
    public const string option3Key = "Option3";
    public const string option4Key = "Option4";

    // The selected model and skin: number and resource name.
    public const string modelIndexKey = "ModelIndex";
    public const string modelNameKey = "ModelName";
    public const string skinIndexKey = "SkinIndex";
    public const string skinNameKey = "SkinName";
    public const string modelNamePrefix = "Model";
    public const string skinNamePrefix = "Skin";
    public const string defaultModelName = "Model1";
    public const string defaultSkinName = "Skin1";
    // How many models and skins there are: the resources Model1 to Model8 and Skin1 to Skin14.
    public const float modelCount = 8;
    public const float skinCount = 14;

    // An item's availability key: prefix, item number, suffix; 1 under it locks the item.
    public const string modelAvailabilityPrefix = "ModelItem";
    public const string skinAvailabilityPrefix = "SkinItem";
    public const string slotItemAvailabilityPrefix = "SlotItem";
    public const string availabilitySuffix = "Locked";

    // The saved slot and unlock values 90 to 121, one float key each.
    public const string savedValue90Key = "SavedValue90";
    public const string savedValue91Key = "SavedValue91";
    public const string savedValue92Key = "SavedValue92";
    public const string savedValue93Key = "SavedValue93";
    public const string savedValue94Key = "SavedValue94";
    public const string savedValue95Key = "SavedValue95";
    public const string savedValue96Key = "SavedValue96";
    public const string savedValue97Key = "SavedValue97";
    public const string savedValue98Key = "SavedValue98";
    public const string savedValue99Key = "SavedValue99";
    public const string savedValue100Key = "SavedValue100";
    public const string savedValue101Key = "SavedValue101";
    public const string savedValue102Key = "SavedValue102";
    public const string savedValue103Key = "SavedValue103";
    public const string savedValue104Key = "SavedValue104";
    public const string savedValue105Key = "SavedValue105";
    public const string savedValue106Key = "SavedValue106";
    public const string savedValue107Key = "SavedValue107";
    public const string savedValue108Key = "SavedValue108";
    public const string savedValue109Key = "SavedValue109";
    public const string savedValue110Key = "SavedValue110";
    public const string savedValue111Key = "SavedValue111";
    public const string savedValue112Key = skinAvailabilityPrefix + "5" + availabilitySuffix;
    public const string savedValue113Key = skinAvailabilityPrefix + "6" + availabilitySuffix;
    public const string savedValue114Key = skinAvailabilityPrefix + "7" + availabilitySuffix;
    public const string savedValue115Key = skinAvailabilityPrefix + "8" + availabilitySuffix;
    public const string savedValue116Key = skinAvailabilityPrefix + "9" + availabilitySuffix;
    public const string savedValue117Key = skinAvailabilityPrefix + "10" + availabilitySuffix;
    public const string savedValue118Key = skinAvailabilityPrefix + "11" + availabilitySuffix;
    public const string savedValue119Key = skinAvailabilityPrefix + "12" + availabilitySuffix;
    public const string savedValue120Key = skinAvailabilityPrefix + "13" + availabilitySuffix;
    public const string savedValue121Key = skinAvailabilityPrefix + "14" + availabilitySuffix;

    // Effects: screen transitions.
    public const string transitionControllerTwiceWarning =
        "A screen transition controller is registered already; this one stays unregistered.";
    public const string transitionMaskObjectName = "ScreenTransitionMask";
    public const string transitionQuadObjectName = "ScreenTransitionQuad";
    // The quad material's two pictures: the outgoing camera's, then the incoming camera's.
    public const string transitionQuadFirstTexture = "_FromTex";
    public const string transitionQuadSecondTexture = "_ToTex";
    // The two shaders' texts, in pieces; the first, the pass opening and the closing piece are
    // shared. The mask writes depth only, drawn before the top camera's scene, so the base
    // camera's picture shows through it. The quad shows the first picture over the second by the
    // material colour's alpha, over everything the clone camera has.
    public const string transitionShaderOpen = "Shader \"Hidden/Screen Transition ";
    public const string transitionShaderPass = " Pass { Cull Off Lighting Off Fog { Mode Off }";
    public const string transitionShaderClose = " } } }";
    public const string transitionMaskPiece1 = "Mask\" {";
    public const string transitionMaskPiece2 = " SubShader { Tags { \"Queue\" = \"Background\" }";
    public const string transitionMaskPiece3 = " ZWrite On ZTest LEqual";
    public const string transitionMaskPiece4 = " ColorMask 0";
    public const string transitionMaskShader = transitionShaderOpen + transitionMaskPiece1 + transitionMaskPiece2 + transitionShaderPass +
                                               transitionMaskPiece3 + transitionMaskPiece4 + transitionShaderClose;
    public const string transitionQuadPiece1 = "Quad\" {";
    public const string transitionQuadPiece2 = " Properties {";
    public const string transitionQuadPiece3 = " _Color (\"Alpha\", Color) = (1, 1, 1, 1)";
    public const string transitionQuadPiece4 = " " + transitionQuadFirstTexture + " (\"From\", 2D) = \"white\" {}";
    public const string transitionQuadPiece5 = " " + transitionQuadSecondTexture + " (\"To\", 2D) = \"white\" {}";
    public const string transitionQuadPiece6 = " }";
    public const string transitionQuadPiece7 = " SubShader { Tags { \"Queue\" = \"Overlay\" }";
    public const string transitionQuadPiece8 = " ZWrite Off ZTest Always";
    public const string transitionQuadPiece9 = " SetTexture [" + transitionQuadSecondTexture + "] { combine texture }";
    public const string transitionQuadPiece10 = " SetTexture [" + transitionQuadFirstTexture + "] { constantColor [_Color]";
    public const string transitionQuadPiece11 = " combine texture lerp (constant) previous";
    public const string transitionQuadPiece12 = " }";
    public const string transitionQuadShader = transitionShaderOpen + transitionQuadPiece1 + transitionQuadPiece2 + transitionQuadPiece3 +
                                               transitionQuadPiece4 + transitionQuadPiece5 + transitionQuadPiece6 + transitionQuadPiece7 +
                                               transitionShaderPass + transitionQuadPiece8 + transitionQuadPiece9 + transitionQuadPiece10 +
                                               transitionQuadPiece11 + transitionQuadPiece12 + transitionShaderClose;

    // Effects: projected shadows. The shadow-camera name, the layer-0 message, the texture
    // property and the first swap name (also the bounds-fitted shadow's default target) are
    // shared by every shadow projector.
    public const string shadowLookAtName = "ShadowLookAt";
    public const string shadowDefaultTargetName = "ShadowTarget";
    public const string shadowNoTargetMessage = "Shadow projector: no shadow target found";
    public const string shadowLayerZeroMessage = "Shadow projector: the shadow target is on layer 0";
    public const string shadowMaterialMissingMessage = "Shadow projector: no material resource ";
    public const string shadowCameraName = "ShadowCamera";
    public const string shadowAltProjectorMaterial = "Shadows/ShadowProjectorAlt";
    public const string shadowProjectorMaterial = "Shadows/ShadowProjector";
    public const string shadowAltQuadMaterial = "Shadows/ShadowQuadAlt";
    public const string shadowQuadMaterial = "Shadows/ShadowQuad";
    public const string shadowTextureProperty = "_SilhouetteTex";
    public const string shadowSwapFirstName = "ShadowBody";
    public const string shadowSwapSecondName = "ShadowBodyAlt";
    public const string shadowCameraPrefixB = "ShadowCameraB";
    public const string shadowProjectorPrefixB = "Shadows/ShadowProjectorB";
    public const string shadowQuadPrefixB = "Shadows/ShadowQuadB";
    public const string shadowLoadedMessageBC = "Shadow projector: materials loaded";
    public const string shadowCameraNameC = "ShadowCameraC";
    public const string shadowAltProjectorMaterialC = "Shadows/ShadowProjectorCAlt";
    public const string shadowProjectorMaterialC = "Shadows/ShadowProjectorC";
    public const string shadowAltQuadMaterialC = "Shadows/ShadowQuadCAlt";
    public const string shadowQuadMaterialC = "Shadows/ShadowQuadC";
    public const string shadowLoadedMessageC = "Shadow projector: standard materials loaded";
    public const string boundsShadowNoTargetMessage = "Bounds shadow projector: no shadow target found";

    // Effects: water. The reflection texture property and the plain and reflect keywords are
    // shared by the reflective water and the mirror tiles; the wave properties by both wave
    // scrollers.
    public const string waterWaveSpeedProperty = "_SurfaceWaveSpeed";
    public const string waterWaveScaleProperty = "_SurfaceWaveScale";
    public const string waterWaveOffsetProperty = "_SurfaceWaveOffset";
    public const string waterWaveMatrixProperty1 = "_SurfaceWaveMatrixA";
    public const string waterWaveMatrixProperty2 = "_SurfaceWaveMatrixB";
    public const string waterWaveScaleVectorProperty = "_SurfaceWaveScales";
    public const string waterReflectionTextureProperty = "_MirrorImage";
    public const string waterRefractionTextureProperty = "_UnderwaterImage";
    public const string waterPlainKeyword = "SURFACE_MODE_PLAIN";
    public const string waterReflectKeyword = "SURFACE_MODE_MIRROR";
    public const string waterReflectRefractKeyword = "SURFACE_MODE_MIRROR_DEPTH";
    public const string waterModeTagName = "SurfaceMode";
    public const string waterReflectRefractTagValue = "MirrorAndDepth";
    public const string waterReflectTagValue = "Mirror";
    public const string waterReflectionTexturePrefix = "SurfaceMirrorImage";
    public const string waterRefractionTexturePrefix = "SurfaceUnderwaterImage";
    public const string waterReflectionCameraPrefix = "SurfaceMirrorCamera";
    public const string waterRefractionCameraPrefix = "SurfaceUnderwaterCamera";
    public const string waterCameraNameSeparator = "_";
    public const string waterExtraComponentClass = "FlareLayer";
    public const string mirrorNameSeparator = "_MirrorView_";
    public const string mirrorExcludedLayerName = "MirrorHidden";
    public const string waterDepthBlendOnKeyword = "SURFACE_DEPTH_FADE_ON";
    public const string waterDepthBlendOffKeyword = "SURFACE_DEPTH_FADE_OFF";
    public const string waterToggleOnKeyword = "SURFACE_SWELL_ON";
    public const string waterToggleOffKeyword = "SURFACE_SWELL_OFF";
    public const string waterLightDirectionProperty = "_SurfaceLightDirection";

    // Effects: post effects. The property names of one role are one text in every effect; the
    // log lines are a fixed text, the effect's (and the shader's) text form and a closing text.
    public const string postMissingShaderText = "Missing shader in ";
    public const string postUnsupportedShaderText = "The shader ";
    public const string postShaderCheckText = "Checking the shader ";
    public const string postShaderOfEffectText = " of the post effect ";
    public const string postShaderClosingText = " is not supported on this device.";
    public const string postNotSupportedText = "The post effect ";
    public const string postNotSupportedClosingText = " is not supported on this device and is switched off.";
    public const string postNoCheckText = "The post effect ";
    public const string postNoCheckClosingText = " has no resource check of its own.";
    public const string quadDrawerComponentText = "GlQuadDrawer draws only through its static operations.";
    public const string mainTextureProperty = "_MainTex";
    public const string offsetsProperty = "_Offsets";
    // The separable blur's outer taps: texture matrices one offset back and one ahead.
    public const string blurTapBackProperty = "_BlurTapBack";
    public const string blurTapAheadProperty = "_BlurTapAhead";
    public const string spotThresholdProperty = "_SpotThreshold";
    // The thresholds' level and gain as floats, for the device's constant colours: what lies
    // above the level, times four times the gain.
    public const string brightLevelProperty = "_BrightLevel";
    public const string brightGainProperty = "_BrightGain";
    public const string spotLevelProperty = "_SpotLevel";
    public const string spotGainProperty = "_SpotGain";
    // The streak's stretched taps: texture matrices the offsets times the stretch back and ahead.
    public const string streakTapBackProperty = "_StreakTapBack";
    public const string streakTapAheadProperty = "_StreakTapAhead";
    // The radial blur's two outer taps: texture matrices that draw the sample towards the light.
    public const string shaftTapNearProperty = "_ShaftTapNear";
    public const string shaftTapFarProperty = "_ShaftTapFar";
    public const string intensityProperty = "_Intensity";
    public const string colourBufferProperty = "_ColorBuffer";
    public const string thresholdProperty = "_Threshold";
    public const string strengthProperty = "_Strength";
    public const string curveParametersProperty = "_CurveParams";
    public const string inverseSizeProperty = "_InvSize";
    public const string edgeFloorProperty = "_EdgeFloor";
    public const string edgeLimitProperty = "_EdgeLimit";
    public const string edgeSharpenProperty = "_EdgeSharpen";
    public const string normalOffsetProperty = "_NormalOffset";
    public const string normalBlurProperty = "_NormalBlur";
    public const string blurredProperty = "_BlurredTex";
    public const string fullDepthProperty = "_FullDepthTex";
    public const string lowDepthProperty = "_LowDepthTex";
    public const string sensitivityProperty = "_Sensitivity";
    public const string backgroundFadeProperty = "_BackgroundFade";
    public const string backgroundColourProperty = "_BackgroundColor";
    public const string overlayProperty = "_OverlayTex";
    public const string blurAmountProperty = "_BlurAmount";
    public const string vignetteTextureProperty = "_VignetteTex";
    // The vignette's radial darkening mask, and the mask's name.
    public const string vignetteMaskProperty = "_VignetteMask";
    public const string vignetteMaskName = "Vignette Mask";
    public const string fringeAmountProperty = "_FringeAmount";
    // The fringe's red sample, drawn towards the centre by the amount, as a texture matrix.
    public const string fringeShiftProperty = "_FringeShift";
    public const string channelNoiseProperty = "_ChannelNoise";
    public const string channelTilingProperty = "_ChannelTiling";
    public const string toneWeightsProperty = "_ToneWeights";
    public const string grainTextureProperty = "_GrainTex";
    public const string frustumCornersProperty = "_FrustumCorners";
    public const string cameraPositionProperty = "_CameraWorldPos";
    public const string startDistanceProperty = "_StartDistance";
    public const string heightProperty = "_HeightParams";
    public const string densityProperty = "_Density";
    public const string fogColourProperty = "_FogColor";
    public const string tintProperty = "_Tint";
    public const string stretchProperty = "_Stretch";
    public const string alphaMaskProperty = "_AlphaMask";
    public const string vignetteAmountProperty = "_VignetteAmount";
    public const string ghostTint1Property = "_GhostTint1";
    public const string ghostTint2Property = "_GhostTint2";
    public const string ghostTint3Property = "_GhostTint3";
    public const string ghostTint4Property = "_GhostTint4";
    public const string blurRadiusProperty = "_BlurRadius";
    public const string lightPositionProperty = "_LightPosition";
    public const string skyMaskProperty = "_SkyMask";
    public const string skyboxProperty = "_SkyboxTex";
    public const string shaftColourProperty = "_ShaftColor";

    // Effects: scene helpers. The orbit's two input axes; the dragger's joint object, the
    // component classes it adds by name and its drag coroutine; the mesh renderer's class name
    // and the names of the combined objects and meshes; the slot's receiver and channel prefix;
    // the drag item's value, vacate and drag-start messages; the trigger volume's message.
    public const string orbitYawAxis = "Mouse X";
    public const string orbitPitchAxis = "Mouse Y";
    public const string dragJointObjectName = "Rigidbody dragger";
    public const string dragBodyClassName = "Rigidbody";
    public const string dragJointClassName = "SpringJoint";
    public const string dragRoutineName = "DragRoutine";
    public const string detachMethodName = "DetachAndDestroy";
    public const string meshRendererClassName = "MeshRenderer";
    public const string combinedObjectName = "Combined mesh";
    public const string combinedMeshName = "Combined mesh";
    public const string slotReceiverName = "Slot listener";
    public const string slotChannelPrefix = "OnSlotValue";
    public const string itemValueMessage = "SendValue";
    public const string itemVacateMessage = "SendRelease";
    public const string itemDragStartMessage = "OnItemDragStart";
    public const string triggerActionMessage = "OnTriggerAction";
    public const string tableLayoutClassName = "UITableLayout";
    public const string tableRepositionField = "repositionRequested";
    // The scene helpers' test scene; its slot listener hears the slots' channels.
    public const string helpersTestSceneName = "HelpersTest";

    // Effects: focus-blur, curve-lookup and the second family of image effects. Property names of
    // one role are one text; the log lines are fixed texts.
    public const string rgbLookupProperty = "_LookupRgb";
    public const string depthLookupProperty = "_LookupDepth";
    public const string depthRgbLookupProperty = "_LookupDepthRgb";
    public const string pickColourProperty = "_PickColor";
    public const string replaceColourProperty = "_ReplaceColor";
    public const string rangeScaleProperty = "_RangeScale";
    public const string curveProperty = "_CurveTex";
    public const string exposureProperty = "_Exposure";
    public const string adaptSpeedProperty = "_AdaptSpeed";
    public const string toneParametersProperty = "_ToneParams";
    public const string smallTextureProperty = "_AdaptedLum";
    public const string toneModeErrorText = "The tone mapper has no operator of this mode; the image passes unchanged.";
    public const string effectTextureProperty = "_EffectTex";
    public const string squaredAmountProperty = "_AmountSquared";
    public const string effectAmountProperty = "_Amount";
    public const string twistMatrixProperty = "_TwistMatrix";
    public const string twistAreaProperty = "_TwistArea";
    public const string twistAngleProperty = "_TwistAngle";
    public const string trailTextureProperty = "_TrailTex";
    public const string trailBlendProperty = "_TrailBlend";
    public const string adaptedTextureProperty = "_AdaptedTex";
    public const string adaptCurrentProperty = "_CurrentTex";
    public const string adaptParametersProperty = "_AdaptParams";
    // The adaptation's parameters as floats, for the device's constant colours: the blend factor,
    // and the floor and scale the current value is laid into.
    public const string adaptBlendProperty = "_AdaptBlend";
    public const string adaptFloorProperty = "_AdaptFloor";
    public const string adaptScaleProperty = "_AdaptScale";
    public const string compositeMissingShaderText = "The colour composite has no downsample shader and is switched off.";
    public const string grainMissingShadersText = "The noise grain needs both its shaders and is switched off.";
    public const string grainMissingTexturesText = "The noise grain needs its grain and overlay textures and is switched off.";
    public const string grainPlacementProperty = "_GrainPlacement";
    public const string overlayPlacementProperty = "_OverlayPlacement";
    // The same placements as texture matrices, for the device's texture stages.
    public const string grainMatrixProperty = "_GrainMatrix";
    public const string overlayMatrixProperty = "_OverlayMatrix";
    public const string grainStrengthsProperty = "_GrainStrengths";
    // The grain's strength as a float, for the device's constant colour.
    public const string grainStrengthProperty = "_GrainStrength";
    public const string overlayStrengthProperty = "_OverlayStrength";
    public const string occlusionNoiseProperty = "_NoiseTex";
    public const string occlusionFarCornerProperty = "_FarCorner";
    public const string occlusionNoiseScaleProperty = "_NoiseScale";
    public const string occlusionParametersProperty = "_OcclusionParams";
    public const string occlusionTexelOffsetProperty = "_TexelOffset";
    public const string occlusionTextureProperty = "_OcclusionTex";
    public const string extrudeProperty = "_Extrude";
    public const string lowTapProperty = "_LowTap";
    public const string mediumTapProperty = "_MediumTap";
    public const string backgroundTapProperty = "_BackgroundTap";
    public const string foregroundTapProperty = "_ForegroundTap";
    public const string highTapProperty = "_HighTap";
    public const string spriteSourceProperty = "_SpriteSource";
    public const string spriteScaleProperty = "_SpriteScale";
    public const string overlapProperty = "_Overlap";
    public const string scatterOffsetsProperty = "_ScatterOffsets";
    public const string lowTextureProperty = "_LowTex";
    public const string bandParametersProperty = "_BandParams";
    public const string circleTextureProperty = "_CircleTex";
    public const string depthBlitQualityText = "The focus blur has no sample quality of this number and uses its first final pass.";

    // Front end, audio and loading.
    // The audio object: its name once it is the persistent one, and the name it has in the
    // scenes that carry it.
    public const string audioObjectName = "PersistentAudio";
    public const string audioSceneObjectName = "Audio";
    // Music clip n is the resource musicClipPrefix + n; the level's fixed clip has its own name.
    public const string musicClipPrefix = "Music";
    public const string fixedClipName = "MusicFixed";
    // The device generation whose music is off by default: no music at start-up, loads that
    // complete at the next frame, and the first language's demo for every language.
    public const string singledOutGenerationName = deviceGenerationA;
    public const string loadingSceneName = "Loading";
    public const string menuSceneName = "Menu";
    public const string exemptSceneName = "Credits";
    public const string languageSceneA = "IntroEnglish";
    public const string languageSceneB = "IntroGerman";
    // 1 under this key once the demo has been seen.
    public const string demoSeenKey = "DemoSeen";
    public const string demoSceneName1 = "DemoEnglish";
    public const string demoSceneName2 = "DemoGerman";
    public const string loaderSceneName1 = "Training1";
    public const string loaderSceneName2 = "Training2";
    public const string loaderChoiceName1 = "TrainingModel1";
    public const string loaderChoiceName2 = "TrainingModel2";
    public const string loaderChoiceName3 = "TrainingModel3";
    public const string loaderChoiceName4 = "TrainingModel4";

    // Effects: presentation. The area's faded material colour and the physic material that marks
    // the collider whose visit fades an area.
    public const string areaTintColorProperty = "_Color";
    public const string areaVisitorMaterialName = "AreaVisitor";
    public const string tagIndentText = "  ";
    public const string tagClosingText = "</";

    // Effects: terrain objects. The invoked check methods (each names its method), the terrain
    // shaders' global values, the viewer warning and the edit-mode readout.
    public const string switchViewCheckMethod = "CheckByViewDistance";
    public const string switchCullCheckMethod = "CheckByCullDistance";
    public const string masterLodViewMethod = "UpdateLodByViewDistance";
    public const string masterLodCullMethod = "UpdateLodByCullDistance";
    public const string masterBillboardViewMethod = "UpdateBillboardsByViewDistance";
    public const string masterBillboardCullMethod = "UpdateBillboardsByCullDistance";
    public const string terrainSwayColorA = "_TerrainSwayA";
    public const string terrainSwayColorB = "_TerrainSwayB";
    public const string terrainFixedColor = "_TerrainTint";
    public const string terrainShaderFloat = "_TerrainSwayScale";
    public const string terrainNoViewerWarning = "Terrain objects: no viewing camera found; distance checks are off";
    public const string terrainReadoutLod = "Level of detail";
    public const string terrainReadoutBillboards = "Billboards";
    public const string terrainReadoutLayerCull = "Layer cull distances";
    // The terrain objects' test scene: the presentation helpers' frame tests play it.
    public const string terrainTestSceneName = "TerrainTest";

    // Front end: the boot splash. The start-up scene's two splash objects (the picture a child of
    // the root, so both live on into the menu until it removes them) and the three pictures.
    public const string splashRootObjectName = "SplashRoot";
    public const string splashTextureObjectName = "SplashPicture";
    public const string splashLargeResource = "SplashLarge";
    public const string splashTopDeviceResource = "SplashTopDevice";
    public const string splashStandardResource = "SplashStandard";
    // The one generation the game gives its top quality level 9.
    public const string topDeviceGenerationName = deviceGenerationA;
    public const string splashMissingObjectMessage = "Boot splash: the start-up scene has no object ";
    public const string splashMissingComponentMessage = "Boot splash: a splash object lacks its component: ";

    // Front end: scene transitions. The scene's own camera and interface root, and the camera on
    // the far side of the opening and closing transitions where a scene plays them.
    public const string sceneCameraObjectName = "SceneCamera";
    public const string sceneUiRootObjectName = "SceneUIRoot";
    public const string transitionCameraObjectName = "TransitionCamera";
    // The language that counts as no profile of its own: the first interface language, whose
    // players go to language scene A.
    public const string unsetProfileText = defaultLanguageName;
    public const string transitionMissingObjectMessage = "Scene transition: the scene has no object ";
    public const string transitionNoControllerMessage = "Scene transition: no screen transition controller; the transition is skipped";

    // The level: the body object carrying the level manager, the objects it finds by name, and
    // the one group separator of its number labels.
    public const string levelObjectName = "PlayerBody";
    public const string viewObjectNameB = "LevelViewB";
    public const string viewObjectNameC = "LevelViewC";
    public const string tiltHintObjectName = "TiltHint";
    public const string resultPanelObjectName = "ResultPanel";
    public const string numberGroupSeparator = ",";

    // The rider's animator: its own name, the objects it drives, the menu's particle objects.
    public const string animatorObjectName = "Rider";
    public const string pivotAObjectName = "SpinPivot";
    public const string pivotBObjectName = "LeanPivot";
    public const string companionObjectName = "RiderVehicle";
    public const string menuParticleObjectA = "MenuSparksA";
    public const string menuParticleObjectB = "MenuSparksB";

    // Animation state names, shared by the rider, the opponents, the level manager and the trick
    // pad.
    public const string baseLoopState = "BaseLoop";
    public const string driveCycleState = "DriveCycle";
    public const string drivePoseState = "DrivePose";
    public const string leanLeftState = "LeanLeft";
    public const string leanRightState = "LeanRight";
    public const string restPoseState = "RestPose";
    public const string idleState = "Idle";
    public const string airborneState = "Airborne";
    public const string sequenceStateA = "SequenceA";
    public const string sequenceStateB = "SequenceB";
    public const string sequenceStateC = "SequenceC";
    public const string extraStateA = "ExtraA";
    public const string extraStateB = "ExtraB";
    public const string extraStateC = "ExtraC";
    public const string flipStateA = "FlipA";
    public const string flipStateB = "FlipB";
    public const string resultStateA = "ResultA";
    public const string resultStateB = "ResultB";
    public const string resultStateC = "ResultC";
    public const string companionCycleState = "CompanionCycle";
    public const string menuLoopState = "MenuLoop";
    public const string settleStateA = "SettleA";
    public const string settleStateB = "SettleB";
    // The event states are this prefix and a two-digit number, 01 to 22.
    public const string eventStatePrefix = "Event";
    public const string eventState09 = eventStatePrefix + "09";
    public const string eventState10 = eventStatePrefix + "10";
    public const string eventState11 = eventStatePrefix + "11";
    public const string eventState12 = eventStatePrefix + "12";

    // The play history's codes, one per logged play operation, and the text of an absent value.
    // The log codes are the replay's call kinds (1 to 14): the pause screen reads the recorded
    // code as a number and makes the call of that kind.
    public const string logCodeSet1 = "9";
    public const string logCodeSet2 = "11";
    public const string logCodeSet3 = "13";
    public const string logCodeSet4 = "14";
    public const string logCodePlay1 = "1";
    public const string logCodePlay4 = "3";
    public const string logCodePlay5 = "4";
    public const string logCodePlay6 = "5";
    public const string logCodePlay7 = "6";
    public const string logCodePlay9 = "7";
    public const string logCodePlay10 = "8";
    public const string logCodePlay11 = "10";
    public const string logCodePlay12 = "12";
    public const string logNoneText = "-";

    // The opponents: rig objects are opponentPrefix + number + suffix; rider, vehicle and aim
    // objects a prefix and the number; models and vehicles are resources by path.
    public const string opponentPrefix = "Opponent";
    public const string dustSuffix = "Dust";
    public const string mountSuffix = "Mount";
    public const string followTargetSuffix = "FollowTarget";
    public const string followSourceSuffix = "FollowSource";
    public const string pitchPivotSuffix = "PitchPivot";
    public const string opponentRiderPrefix = "OpponentRider";
    public const string opponentVehiclePrefix = "OpponentVehicle";
    public const string aimObjectPrefix = "OpponentAim";
    public const string frameEndPrefixA = "OpponentFrameFront";
    public const string frameEndPrefixB = "OpponentFrameBack";
    public const string opponentDustObjectName = "OpponentDust";
    public const string distanceTargetName = "DistanceTarget";
    // The drawn track down the course's middle: a put-back lands on it.
    public const string trackObjectName = "Track";
    public const string opponentModelPrefix = "Opponents/Model";
    public const string vehicleResourceA = "Opponents/VehicleLong";
    public const string vehicleResourceB = "Opponents/Vehicle";

    // The level scenes, made from one template.
    public const string levelSceneName1 = "Level1";

    // The level's sequences: the objects they find by name, the messages they send by name, and
    // the rider's clips they play (each clip name is also the run's stored result value).
    public const string startMarkerObjectName = "StartMarker";
    public const string trackingObjectName = "LevelTracking";
    public const string hintObjectName = "LevelHint";
    public const string viewObjectName = "LevelView";
    public const string levelLightObjectName = "LevelLight";
    public const string runStartObjectName = "LevelStartGate";
    // The first object the level start resets is the chase rig: the reset message is its operation
    // that gives it the play rates and the close follow.
    public const string resetObjectName1 = "ChaseRig";
    public const string resetObjectName2 = "LevelResetB";
    public const string resetObjectName3 = "LevelResetC";
    public const string resetObjectName4 = "LevelResetD";
    public const string resetObjectName5 = "LevelResetE";
    public const string goObjectName = "LevelGoSignal";
    public const string levelRelayObjectName = "LevelRelay";
    public const string levelMarkerObjectName = "LevelReplayMarker";
    public const string scorePanelObjectName = "ScorePanel";
    public const string counterPanelObjectName = "CounterPanel";
    public const string scoreLabelObjectName = "ScoreLabel";
    public const string scoreTextLabelObjectName = "ScoreTextLabel";
    public const string pointsLabelObjectName = "PointsLabel";
    public const string multiplierLabelObjectName = "MultiplierLabel";
    public const string resultTitleObjectName = "ResultTitle";
    public const string resultValueObjectName = "ResultValue";
    public const string startMessage = "OnRunStart";
    public const string resetMessage = "ResetOffsets";
    public const string resetAllMessage = "OnRunResetAll";
    public const string goMessage = "OnRunGo";
    public const string trackingStopMessage = "OnTrackingStop";
    public const string trackingResumeMessage = "OnTrackingResume";
    public const string runEndMessage = "OnRunEnd";
    public const string runResultMessage = "OnRunResult";
    // The score tweens end by starting the message or counter routine on the level manager.
    public const string crashScoreDoneMessage = "ShowMessageRoutine";
    public const string cleanScoreDoneMessage = "ShowCounterRoutine";
    public const string crashClip = extraStateC;
    public const string landingClip = settleStateA;
    public const string roughLandingClip = settleStateB;
    public const string winClipA = resultStateA;
    public const string winClipB = resultStateB;
    public const string endClip = resultStateC;
    public const string freeRunClip = restPoseState;
    // Label texts of the points and the multiplier: prefixes carry colour codes.
    public const string multiplierSuffix = "x";
    public const string topMultiplierPrefix = "[ffd040]";
    public const string urgentScorePrefix = "[ff5030]";
    // The run clock's number format and its two separators.
    public const string clockNumberFormat = "00";
    public const string clockSeparator1 = ":";
    public const string clockSeparator2 = ".";

    // The level records: per-level keys are the scene name and a suffix; the unlock key of the
    // next level is the level key prefix and the unlock suffix; a scene name splits at the
    // separator into its level's name and the run's variant.
    public const string timeRecordSuffix = "TimeRecord";
    public const string pointsRecordSuffix = "PointsRecord";
    public const string completedTimedSuffix = "TimedDone";
    public const string completedPointsSuffix = "PointsDone";
    public const string completedChoiceASuffix = "RaceDone";
    public const string unlockSuffix = "Unlocked";
    public const char levelNameSeparator = '_';
    public const string unlockedLevelsCounterKey = "UnlockedLevels";
    public const string timedRunsCounterKey = "TimedRunsDone";
    public const string pointsRunsCounterKey = "PointsRunsDone";
    // The reward of the n-th first timed success is skin 4 + n: its lock value under the skin-lock key.
    public const string timedRewardKeyPrefix = skinAvailabilityPrefix;
    public const string timedRewardKeySuffix = availabilitySuffix;
    public const string stageKey = "StageReached";
    // Three levels per stage, four stages; a stage is reached when all three are completed. The
    // keys are the game's own levels: the twelve that follow each world's first level, in the
    // order they open, so the first stage falls in world 1 and the last on the game's last level.
    public static readonly string[] stageLevelKeys = {
        "World1-2" + unlockSuffix, "World1-3" + unlockSuffix, "World1-4" + unlockSuffix,
        "World1-5" + unlockSuffix, "World2-2" + unlockSuffix, "World2-3" + unlockSuffix,
        "World2-4" + unlockSuffix, "World2-5" + unlockSuffix, "World3-2" + unlockSuffix,
        "World3-3" + unlockSuffix, "World3-4" + unlockSuffix, "World3-5" + unlockSuffix,
    };
    public const string timeBoardSuffix = ".time";
    public const string pointsBoardSuffix = ".points";
    public const string timedRunsAchievement = "timedruns";
    public const string pointsRunsAchievement = "pointsruns";
    public const string lastStageAchievement = "laststage";

    // The level's label texts in two sets: the first for the first language, the second for the
    // other; indexed by the level manager's text roles.
    public static readonly string[] levelTextsFirst = {
        "Race", "Beat the clock: ", "", "Best: ", "", "Training", "Free ride", "Free run",
        "Score ", " points", "Best: ", " points", "Well done!", "Run over", "Free run over",
        "First success!", "New record: ", "!", "New record: ", " points!", " Next level unlocked!",
        " Stage 1 reached!", " Stage 2 reached!", " Stage 3 reached!", " Stage 4 reached!",
    };
    public static readonly string[] levelTextsSecond = {
        "Rennen", "Schlag die Uhr: ", "", "Bestzeit: ", "", "Training", "Freie Fahrt", "Freier Lauf",
        "Erreiche ", " Punkte", "Rekord: ", " Punkte", "Geschafft!", "Lauf vorbei", "Freie Fahrt vorbei",
        "Erster Erfolg!", "Neuer Rekord: ", "!", "Neuer Rekord: ", " Punkte!", " Neues Level frei!",
        " Stufe 1 erreicht!", " Stufe 2 erreicht!", " Stufe 3 erreicht!", " Stufe 4 erreicht!",
    };

    // Front end: the menu hub. Its scene objects (the boot splash's camera object is the splash
    // root), the atlases, background pictures, sprites, keys and texts of its settings.
    public const string menuCameraObjectName = "MenuCamera";
    public const string menuSecondCameraObjectName = "MenuBackdropCamera";
    public const string menuInterfaceCameraObjectName = "MenuInterfaceCamera";
    public const string persistentCameraObjectName = "PersistentCamera";
    public const string menuSmallDeviceObjectA = "MenuTitleBar";
    public const string menuSmallDeviceObjectB = "MenuTitleBadge";
    public const string menuGroup1Name = "MenuGroup1";
    public const string menuGroup2Name = "MenuGroup2";
    public const string menuGroup3Name = "MenuGroup3";
    public const string menuGroup4Name = "MenuGroup4";
    public const string menuGroup5Name = "MenuGroup5";
    public const string menuHiddenGroup1Name = "MenuHiddenGroup1";
    public const string menuHiddenGroup2Name = "MenuHiddenGroup2";
    public const string menuHiddenGroup3Name = "MenuHiddenGroup3";
    public const string menuHiddenGroup4Name = "MenuHiddenGroup4";
    public const string menuHiddenGroup5Name = "MenuHiddenGroup5";
    public const string menuHiddenGroup6Name = "MenuHiddenGroup6";
    public const string menuHiddenGroup7Name = "MenuHiddenGroup7";
    public const string menuModelHolderName = "MenuModelHolder";
    public const string menuViewPivotName = "MenuViewPivot";
    public const string menuLookTargetName = "MenuLookTarget";
    public const string menuPanelLeftAName = "MenuPanelLeftA";
    public const string menuPanelLeftBName = "MenuPanelLeftB";
    public const string menuPanelRightAName = "MenuPanelRightA";
    public const string menuPanelBottomAName = menuGroup3Name;
    public const string menuPanelRightBName = menuGroup5Name;
    public const string menuPanelLeftCName = "MenuPanelLeftC";
    public const string menuPanelBottomBName = "MenuPanelBottomB";
    public const string menuPanelTopAName = "MenuPanelTopA";
    public const string menuBackgroundObjectName = "MenuBackground";
    // The background picture's flat bands, and the large panels' untextured insides.
    public const string menuBackdropBandsObjectName = "MenuBackdropBands";
    public const string menuPanelLeftAInsideName = "MenuPanelLeftAInside";
    public const string menuSettingsInsideName = "MenuSettingsInside";
    public const string menuGenerationSpriteObjectName = "MenuGenerationBadge";
    // The menu model: its two anchors under the holder, the instances' names, the reduced-detail
    // prefab suffix and the three particle systems whose emission the menu stops.
    public const string menuModelAnchorName = "MenuModelAnchor";
    public const string menuSkinAnchorName = "MenuSkinAnchor";
    public const string menuModelInstanceName = "MenuModel";
    public const string menuSkinInstanceName = "MenuSkin";
    public const string reducedDetailSuffix = "Low";
    public const string trailParticlesA = "TrailParticlesA";
    public const string trailParticlesB = "TrailParticlesB";
    public const string trailParticlesC = "TrailParticlesC";
    // The interface atlas the widgets name, and the two it forwards to: the first on the top
    // generation, the second elsewhere.
    public const string menuInterfaceAtlasName = "MenuAtlas";
    public const string menuAtlasFirstResource = "MenuAtlasTop";
    public const string menuAtlasSecondResource = "MenuAtlasStandard";
    public const string menuBackgroundLargeResource = "MenuBackdropLarge";
    public const string menuBackgroundFirstResource = "MenuBackdropTop";
    public const string menuBackgroundSecondResource = "MenuBackdropStandard";
    public const string menuAllOpenLogLine = "Menu: every page, model and skin open";
    // Settings: toggles and their sprites, the language flag and the six buttons drawn per language.
    public const string menuSoundToggleName = "MenuSoundToggle";
    public const string menuMusicToggleName = "MenuMusicToggle";
    public const string toggleOnSprite = "ToggleOn";
    public const string toggleOffSprite = "ToggleOff";
    public const string musicCommandMessage = "MusicLibraryRoutine";
    public const string languageMirrorKey = "InterfaceLanguageMirror";
    public const string menuFlagObjectName = "MenuLanguageFlag";
    public const string flagSpriteA = "FlagEnglish";
    public const string flagSpriteB = "FlagGerman";
    // Language button i: the swap object is languageButtonPrefix + i, its picture that name +
    // languageButtonPictureSuffix; its sprites languageButtonPrefix + i + the language letter,
    // the pressed one with the pressed suffix.
    public const string languageButtonPrefix = "LanguageButton";
    public const string languageButtonPictureSuffix = "Picture";
    public const string languageSpriteA = "A";
    public const string languageSpriteB = "B";
    public const string pressedSpriteSuffix = "Pressed";
    public const string linkAddress1 = "https://velta-game.example/";
    public const string linkAddress2 = "https://velta-game.example/support";
    public const string linkAddress3 = "https://velta-game.example/more-games";
    // The review prompt, in the first language and in every other one, and the store page.
    public const string reviewTitleA = "Enjoying the game?";
    public const string reviewMessageA = "Would you rate it? It takes a moment.";
    public const string reviewTitleB = "Gefällt dir das Spiel?";
    public const string reviewMessageB = "Magst du es bewerten? Es dauert nur einen Moment.";
    public const string storeAddress = "https://store.velta-game.example/app";
    // The hidden reset alert of the two-finger hold; the list holds the button titles between
    // separators.
    public const string resetAlertTitle = "Progress";
    public const string resetAlertMessage = "Reset the progress on this device, or clear the copy in the cloud?";
    public const string resetAlertButtons = "Cancel|Reset progress|Clear cloud";
    public const string alertSeparator = "|";
    // The model and skin carousels: the groups they slide, the lock displays (skin displays are
    // the prefix + 1 to 8) and their textures, the menu's tween keys and space from the tween
    // engine's vocabulary, the carousel eases, and the completions, named after the handlers.
    public const string menuModelGroupName = "MenuModelGroup";
    public const string menuSkinGroupName = "MenuSkinGroup";
    public const string menuModelLockDisplayName = "MenuModelLock";
    public const string menuModelLockTextureName = "MenuModelLockMark";
    public const string menuSkinLockDisplayPrefix = "MenuSkinLock";
    public const string menuSkinLockTextureName = "MenuSkinLockMark";
    public const string menuTweenYKey = "y";
    public const string menuTweenTimeKey = "duration";
    public const string menuTweenEaseKey = "easing";
    public const string menuTweenSpaceKey = "coordspace";
    public const string menuTweenSpaceName = "World";
    public const string menuTweenCompletionKey = "onend";
    public const string menuTweenCompletionTargetKey = "onendobject";
    public const string menuCarouselOutEase = "QuadIn";
    public const string menuCarouselInEase = "QuadOut";
    public const string menuCarouselOutMessageA = "ApplySelectedModelRoutine";
    public const string menuCarouselBackMessageA = "ClearFlagA";
    public const string menuCarouselOutMessageB = "ApplySelectedSkinRoutine";
    public const string menuCarouselBackMessageB = "ClearFlagB";
    // The screen changes: the rest of the tween keys, the eases of the rig (the panels slide with
    // the carousel eases), the four main-screen sprites, the page mark and its sprites (the upgrade
    // prefix + the stored upgrade level), the item table, and the arrival completions, named
    // after the handlers (the bottom panel's entrance calls nothing).
    public const string menuTweenPositionKey = "position";
    public const string menuTweenRotationKey = "rotation";
    public const string menuTweenLocalKey = "uselocal";
    public const string menuStandardEase = "QuadInOut";
    public const string menuFlyInEase = "CubicOut";
    public const string menuMainSpritePrefix = "MenuMainSprite";
    public const string menuPageMarkName = "MenuPageMark";
    public const string menuPageTwoSprite = "PageTwo";
    public const string upgradeSpritePrefix = "Upgrade";
    public const string menuItemTableName = "MenuItemTable";
    public const string menuArrivalMessage1 = "OpenMainScreen";
    public const string menuArrivalMessage2 = "OpenModelScreen";
    public const string menuArrivalMessage3 = "OpenPlainScreen";
    public const string menuArrivalMessage4 = "CloseGroupAndHide";
    public const string menuArrivalMessage5 = "SwitchGroupA";
    public const string menuArrivalMessage6 = "SwitchGroupB";
    public const string menuArrivalMessage7 = "FindMenuWidget";
    public const string menuArrivalMessage8 = "AnimateGroups2Again";
    public const string menuArrivalMessage9 = "HideGroup";
    public const string menuArrivalMessage10 = "HideGroupAndMove";
    public const string menuArrivalMessage12 = "ClearTwoFlags";
    // The focus and the starts: the close-up and records spots of the three start items, the
    // fixed start scenes, and the level names: prefix + world + join + level, with the race's
    // suffix (it begins with the variant separator, so that the race's scene keeps the level's
    // records).
    public const string menuItemAnchor1Name = "MenuItemAnchor1";
    public const string menuItemAnchor2Name = "MenuItemAnchor2";
    public const string menuItemAnchor3Name = "MenuItemAnchor3";
    public const string menuRecordAnchor1Name = "MenuRecordAnchor1";
    public const string menuRecordAnchor2Name = "MenuRecordAnchor2";
    public const string menuRecordAnchor3Name = "MenuRecordAnchor3";
    public const string startSceneName1 = "FreeRide";
    public const string startSceneName2 = "Practice1";
    public const string startSceneName3 = "Practice2";
    public const string startSceneName4 = "Practice3";
    public const string levelNamePrefix = "World";
    public const string levelNameJoin = "-";
    public const string levelNameSuffix = "_Race";

    // The inventory: stat kind descriptions by kind value, the item name separator, warnings.
    public static readonly string[] statDescriptions = {
        "Raises health", "Raises carrying power", "Raises dodging", "Raises mana", "Raises damage dealt",
        "Raises movement", "Lowers damage taken", "Raises finds", "Lowers magic damage taken",
    };
    public const string itemNameSeparator = " ";
    public const string itemNoSlotStart = "Can not equip \"";
    public const string itemNoSlotEnd = "\": it has no slot";
    public const string itemNoDefinition = "Can not equip an item without a definition, id ";
    public const string itemGrantUnknownId = "No item definition has the id ";
    // The item tooltip: a closing colour code, the level lead-in, the separator, the colour codes
    // of negative and positive amounts, the percent suffix and the description's colour.
    public const string tooltipCloseColor = "[-]";
    public const string tooltipLevelLead = "Level ";
    public const string tooltipSeparator = " ";
    public const string tooltipNegative = "[FF0000]";
    public const string tooltipPositive = "[00FF00]+";
    public const string tooltipPercent = "%";
    public const string tooltipDescription = "[FFFFBE]";
    // The game's interface behaviours: the objects the message buttons and the forwarder look
    // up by name, the forwarder's log line, the chat's sample lines, the drag item's broadcast.
    public const string menuTargetA = "MenuReceiverA";
    public const string menuTargetB = "MenuReceiverB";
    public const string menuTargetD = "MenuReceiverD";
    public const string menuTargetE = "MenuReceiverE";
    public const string menuTargetMulti = "MenuReceiverMulti";
    public const string forwardTargetName = "MessageReceiver";
    public const string forwardLog = "Forwarding ";
    public const string chatSampleEven = "[FFFFFF]";
    public const string chatSampleOdd = "[AAAAAA]";
    public const string chatSampleText = "Sample chat line ";
    public const string chatSampleClose = "[-]";
    public const string dragParentCheckMessage = "CheckParent";
    // The web image: the game's own address of it, and the shader of the material made for it.
    public const string webImageUrl = "http://127.0.0.1:8080/images/banner.png";
    public const string webImageShader = "Toolkit/Unlit Transparent Colored";
    // Colour names in the order white, red, green, blue, yellow, cyan, magenta.
    public static readonly string[] colorNames = { "White", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta" };
    // The two tween starters' keys and texts, from the tween engine's vocabulary.
    public const string tweenAxisKey = "y";
    public const string tweenEasingKey = "easing";
    public const string tweenRepeatKey = "repeat";
    public const string tweenDelayKey = "startdelay";
    public const string tweenEasingA = "Linear";
    public const string tweenEasingB = "SineInOut";
    public const string tweenRepeat = "Alternate";
    // The link panel.
    public const string linkExplanation = "More about the game on its web page:";
    public const string linkLead = "Visit";
    public const string linkAddress = "http://127.0.0.1:8080/";
    // The idle cross-fader: the idle clip's name (break clips' names begin with it) and the
    // warning of an object without an animation.
    public const string idleClipName = "idle";
    public const string crossfaderNoAnimation = " has no animation to cross-fade";
    // The game interface test scene.
    public const string gameInterfaceTestSceneName = "GameInterfaceTest";

    // The level's set-up: holders of the chosen model and skin, the skin's own name and the
    // high-detail resource suffix, the four attachments, the objects that get the set-up message,
    // and the objects whose components and transforms it keeps; the name of the repeated update.
    public const string highDetailSuffix = "HD";
    public const string modelHolderObjectName = "ModelHolder";
    public const string skinHolderObjectName = "SkinHolder";
    public const string skinObjectName = "RiderSkin";
    public const string attachmentObjectNameA = "AttachmentA";
    public const string attachmentObjectNameB = "AttachmentB";
    public const string attachmentObjectNameC = "AttachmentC";
    public const string attachmentObjectNameD = "AttachmentD";
    public const string levelSetupMessage = "OnLevelSetup";
    public const string eventTableObjectName = "TrickPad";
    public const string setupObjectName3 = "LevelSetupRelay";
    public const string levelHudObjectName = "HUD";
    public const string motionFilterObjectName = "TrickScorer";
    public const string emitterSwitchObjectName = "LevelEmitters";
    public const string timerLabelObjectName = "TimerLabel";
    public const string speedGaugeObjectName = "SpeedGauge";
    public const string trailObjectNameA = "TrailA";
    public const string trailObjectNameB = "TrailB";
    public const string speedParticlesObjectName = "SpeedParticles";
    public const string rampEffectObjectName = "RampEffect";
    public const string placementObjectName = "PlacementTarget";
    public const string sequenceAnchorObjectName = "SequenceAnchor";
    public const string hideOnLaunchObjectName = "HideOnLaunch";
    public const string showOnLaunchObjectName = "ShowOnLaunch";
    public const string optionGroupObjectName = "OptionGroup";
    public const string levelStateUpdateName = "UpdateLevelState";
    public const string missingSelectionWarning = "Level set-up: the selected model or skin is missing; the defaults are used instead of ";
    // The run clock's prefixes near the end of a countdown, the speed gauge's sprites (prefix and
    // 0 to 10) and the message the heads-up display gets when the time runs out.
    public const string clockWarningPrefix = "[ffd040]";
    public const string clockUrgentPrefix = "[ff3020]";
    public const string gaugeSpritePrefix = "Gauge";
    public const string timeOutMessage = "OnRunTimeOut";
    // The chase camera rig: its targets, its pivot child and the marker it carries along.
    public const string pauseTargetObjectName = "PauseTarget";
    public const string altTargetObjectName = "AltTarget";
    public const string followMarkerObjectName = "FollowMarker";
    public const string cameraPivotObjectName = "CameraPivot";

    // Front end: the heads-up display. Its object and the objects it finds by name (the level
    // manager's body and the rider are levelObjectName and animatorObjectName), the sprites of its
    // atlas, the messages it sends and answers, the clips it plays and its nudge tween's keys.
    public const string hudObject = "HUD";
    public const string hudLowerButtonObject = "HudLowerButton";
    public const string hudUpperButtonObject = "HudUpperButton";
    public const string hudJumpButtonObject = "HudJumpButton";
    public const string hudPauseBadgeObject = "HudPauseBadge";
    public const string hudGaugeObject = "HudGauge";
    public const string hudWarningObject = "HudWarning";
    public const string hudStickKnobObject = "HudStickKnob";
    public const string hudStickBaseObject = "HudStickBase";
    public const string hudHeadingObject = "HudHeading";
    public const string hudFingerMarkerObject = "HudFingerMarker";
    public const string hudActionObject = "HudAction";
    public const string hudActionExtraObject = "HudActionExtra";
    public const string hudCountdownObject = "HudCountdown";
    public const string hudMessageTitleObject = "HudMessageTitle";
    public const string hudMessageTextObject = "HudMessageText";
    public const string hudMainCameraObject = "Main Camera";
    public const string hudPlayCameraRigObject = "PlayCameraRig";
    public const string hudIntroCameraObject = "IntroCamera";
    public const string hudSetupNotifyObject = "HudSetupNotify";
    public const string hudAutoRunObject = "AutoRun";
    public const string hudPauseTargetObject = "PauseTarget";
    public const string hudLevelPromptObject = "LevelPrompt";
    // The countdown-end receiver is the level manager on the body.
    public const string hudCountdownEndObject = levelObjectName;
    public const string hudLowerButtonUpSprite = "LowerButtonUp";
    public const string hudLowerButtonDownSprite = "LowerButtonDown";
    public const string hudUpperButtonUpSprite = "UpperButtonUp";
    public const string hudUpperButtonDownSprite = "UpperButtonDown";
    public const string hudJumpButtonUpSprite = "JumpButtonUp";
    public const string hudJumpButtonDownSprite = "JumpButtonDown";
    public const string hudWarningOnSprite = "WarningOn";
    public const string hudWarningOffSprite = "WarningOff";
    public const string hudCountdown1Sprite = "Countdown1";
    public const string hudCountdown2Sprite = "Countdown2";
    public const string hudCountdown3Sprite = "Countdown3";
    public const string hudCountdown4Sprite = "Countdown4";
    // The audio controller's receivers of sound events and music commands.
    public const string hudSoundEventMessage = "SelectTrackForState";
    public const string hudMusicCommandMessage = "MusicLibraryRoutine";
    public const string hudCornerPauseMessage = "PauseFromCorner";
    public const string hudSetupMessage = "HudSetupStarted";
    // The automatic run (the language scenes' run) is the introduction's: its director on the
    // automatic run's object puts its panels in place once the start hand-over has ended, and
    // takes a step when touch play begins.
    public const string hudAutoRunSetupMessage = "HidePanels";
    public const string hudAutoRunStartMessage = "SlideAllPanels";
    public const string hudPromptTappedMessage = "PromptTapped";
    public const string hudCountdownEndMessage = "CountdownEnded";
    public const string hudResetMessage = "ResetHudState";
    public const string hudNudgeMessage = "NudgeHudElement";
    public const string hudUpperButtonClip = "ExtraA";
    public const string hudRightActionClip = "ExtraB";
    public const string hudLeftActionClip = "ExtraC";
    public const string hudTweenXArg = "x";
    public const string hudTweenTimeArg = "duration";
    public const string hudTweenEaseArg = "easing";
    public const string hudNudgeEaseText = "QuadOut";
    public const string hudTweenSpaceArg = "space";
    public const string hudTweenSpaceText = "Self";
    public const string hudTweenIsLocalArg = "uselocal";
    public const string hudTweenCompleteTargetArg = "onendobject";
    public const string hudTweenCompleteArg = "onend";
    public const string hudMissingObjectMessage = "Heads-up display: the level scene has no object ";

    // The level relay's two messages when it ends the run at the finish: to the level manager's
    // object, and the heads-up display's reset (its controls let go); the position label's
    // object, its four bodies and its texts.
    public const string relayLevelStartMessage = "OnLevelRelayStart";
    public const string relayHudStartMessage = hudResetMessage;
    public const string positionLabelObjectName = "PositionLabel";
    public const string linkerBodyObjectName1 = "OpponentBody1";
    public const string linkerBodyObjectName2 = "OpponentBody2";
    public const string linkerBodyObjectName3 = "OpponentBody3";
    public const string linkerBodyObjectName4 = "OpponentBody4";
    // The language table's formats of the riders' count and of the place among them.
    public const string countText = "Riders: {0}";
    public const string placeText = "Place {0} / {1}";
    // The small scene behaviours: the free camera's axes, the frame-rate label, the material
    // resources, the looking object, the duplicate suffix, the fixed name and the pose source.
    public const string freeLookAxis1 = "Mouse X";
    public const string freeLookAxis2 = "Mouse Y";
    public const string freeMoveAxis1 = "Vertical";
    public const string freeMoveAxis2 = "Horizontal";
    public const string frameRatePrefix = "FPS ";
    public const string frameRateFormat = "F1";
    public const string materialPrefix = "Materials/";
    public const string qualityMaterialPrefix = "Materials/Quality";
    public const string reducedMaterialSuffix = "Low";
    public const string fullMaterialSuffix = "High";
    public const string lookingObjectName = "LookingCamera";
    public const string duplicateSuffix = "(Clone)";
    public const string namerFixedName = "NamedObject";
    public const string copySourceObjectName = "PoseSource";
    // The scene poser: its animated object and pose clip, the object it turns, and the parents
    // of the chosen model and skin.
    public const string poseAnimatedObjectName = "PosedRider";
    public const string poseClipName = "Pose";
    public const string poseTurnedObjectName = "PosedStand";
    public const string poseModelParentName = "PosedModelParent";
    public const string poseSkinParentName = "PosedSkinParent";
    // The body rig: the objects the rotation integrator finds by name, its two manoeuvre sprites,
    // and the rewind record's one-character separator and absent-clip placeholder (the rewind
    // reader splits on the same separator).
    public const string rigFollowObjectName = "PlayerBody";
    public const string rigBankObjectName = "BankPivot";
    public const string rigEulerSourceObjectName = "RigEulerSource";
    public const string rigModelObjectName = "BodyModel";
    public const string rigYawCopyObjectName = "YawCopy";
    public const string rigYawFollowerObjectName = "YawFollower";
    public const string rigRecordedObjectName = poseBodyObjectName;
    public const string manoeuvreSpriteNameA = "ManoeuvreSpriteA";
    public const string manoeuvreSpriteNameB = "ManoeuvreSpriteB";
    public const string recordSeparator = "|";
    public const string recordPlaceholder = "~";
    // The wheels' struts and visible wheels, found by name.
    public const string frontStrutObjectName = "FrontStrut";
    public const string frontWheelObjectName = "FrontWheel";
    public const string rearStrutObjectName = "RearStrut";
    public const string rearWheelObjectName = "RearWheel";
    // The small level behaviours: the second body's pose marker, the fast-hit message to the level
    // manager, the spinning object's tween option and completion, the switched view, the emission
    // sprite and effect.
    public const string poseMarkerObjectName = "BodyPoseMarker";
    public const string fastHitMessage = "LevelSequenceRoutine";
    public const string spinTweenOptionKey = "repeat";
    public const string spinTweenOptionValue = "None";
    public const string spinTweenDoneMessage = "SpinDone";
    public const string switchedViewObjectName = "SwitchedView";
    public const string emissionSpriteObjectName = "EmissionFill";
    public const string emissionEffectObjectName = "EmissionSparks";
    // The rider's second body, thrown off at a crash: the level manager finds its pose reset by
    // this name, and every rewind line carries its pose.
    public const string poseBodyObjectName = "CrashBody";
    // Tricks: the one-character separator of the trick text, the spin, flip and diagonal names,
    // the count prefixes (two and three) and the two-character count text after larger counts.
    // Each name ends with a space so that the joined texts read apart.
    public const string trickSeparator = " ";
    public const string spinNamePlus = "Spin Right ";
    public const string spinNameMinus = "Spin Left ";
    public const string flipNamePlus = "Frontflip ";
    public const string flipNameMinus = "Backflip ";
    public const string diagonalNameA = "Corkscrew ";
    public const string diagonalNameB = "Reverse Corkscrew ";
    public const string diagonalNameC = "Rodeo ";
    public const string diagonalNameD = "Reverse Rodeo ";
    public const string countPrefix2 = "Double ";
    public const string countPrefix3 = "Triple ";
    public const string countSuffix = "x ";
    // The trick pad: the grid object it fits to the screen, its eight grid sprites (found by name)
    // with their normal and pressed looks in the level atlas, the pressed names of the two tall
    // buttons, the clip held at start-up, the idle clip, the two flip texts of the tall buttons,
    // and the warning for a saved choice that is no trick (followed by the slot's key and value).
    public const string padGridObjectName = "TrickPadGrid";
    public const string padSpriteObject1 = "PadButton1";
    public const string padSpriteObject2 = "PadButton2";
    public const string padSpriteObject3 = "PadButton3";
    public const string padSpriteObject4 = "PadButton4";
    public const string padSpriteObject5 = "PadButton5";
    public const string padSpriteObject6 = "PadButton6";
    public const string padSpriteObject7 = "PadButton7";
    public const string padSpriteObject8 = "PadButton8";
    public const string padFlipObjectA = "PadFlipA";
    public const string padFlipObjectB = "PadFlipB";
    public const string padSprite1 = "PadButton1Up";
    public const string padSprite2 = "PadButton2Up";
    public const string padSprite3 = "PadButton3Up";
    public const string padSprite4 = "PadButton4Up";
    public const string padSprite5 = "PadButton5Up";
    public const string padSprite6 = "PadButton6Up";
    public const string padSprite7 = "PadButton7Up";
    public const string padSprite8 = "PadButton8Up";
    public const string padPressedSprite1 = "PadButton1Down";
    public const string padPressedSprite2 = "PadButton2Down";
    public const string padPressedSprite3 = "PadButton3Down";
    public const string padPressedSprite4 = "PadButton4Down";
    public const string padPressedSprite5 = "PadButton5Down";
    public const string padPressedSprite6 = "PadButton6Down";
    public const string padPressedSprite7 = "PadButton7Down";
    public const string padPressedSprite8 = "PadButton8Down";
    public const string padPressedSprite9 = "PadFlipADown";
    public const string padPressedSprite10 = "PadFlipBDown";
    public const string padStartClip = drivePoseState;
    public const string padIdleClip = airborneState;
    public const string padFlipName1 = "Whip Flip ";
    public const string padFlipName2 = "Tail Flip ";
    public const string padBadChoiceWarning = "Trick pad: the saved choice is no trick from 0 to 18, the button gets none: ";
    // The trick clips 1 to 18 and the variants of 3, 9, 15 and 17, all event states of the
    // rider: the spins the animator finishes itself are clips 10 and 11 (event states 09 and 10)
    // and 12 and 13 (11 and 12).
    public const string trickClip1 = eventStatePrefix + "01";
    public const string trickClip2 = eventStatePrefix + "02";
    public const string trickClip3 = eventStatePrefix + "03";
    public const string trickClip4 = eventStatePrefix + "04";
    public const string trickClip5 = eventStatePrefix + "05";
    public const string trickClip6 = eventStatePrefix + "06";
    public const string trickClip7 = eventStatePrefix + "07";
    public const string trickClip8 = eventStatePrefix + "08";
    public const string trickClip9 = eventStatePrefix + "13";
    public const string trickClip10 = eventState09;
    public const string trickClip11 = eventState10;
    public const string trickClip12 = eventState11;
    public const string trickClip13 = eventState12;
    public const string trickClip14 = eventStatePrefix + "14";
    public const string trickClip15 = eventStatePrefix + "15";
    public const string trickClip16 = eventStatePrefix + "16";
    public const string trickClip17 = eventStatePrefix + "17";
    public const string trickClip18 = eventStatePrefix + "18";
    public const string trickClip3Variant = eventStatePrefix + "19";
    public const string trickClip9Variant = eventStatePrefix + "20";
    public const string trickClip15Variant = eventStatePrefix + "21";
    public const string trickClip17Variant = eventStatePrefix + "22";
    // The display names of the pad's tricks, by clip (the variant clips of 3 and 9 have names of
    // their own); tricks 1 and 15 have a second name.
    public const string trickName1 = "Sky Reach";
    public const string trickName1Variant = "Sky Reach Wide";
    public const string trickName2 = "Heel Tap";
    public const string trickName3 = "Side Swing";
    public const string trickName3Variant = "Low Side Swing";
    public const string trickName4 = "Nose Dive";
    public const string trickName5 = "Leg Kick";
    public const string trickName6 = "Saddle Grab";
    public const string trickName7 = "Laid Back";
    public const string trickName8 = "Scissor Air";
    public const string trickName9 = "Stand Tall";
    public const string trickName9Variant = "Stand Taller";
    public const string trickName10 = "Bar Twist";
    public const string trickName11 = "Reverse Bar Twist";
    public const string trickName12 = "Tail Turn";
    public const string trickName13 = "Reverse Tail Turn";
    public const string trickName14 = "Wrap Around";
    public const string trickName15 = "Hang Off";
    public const string trickName15Variant = "Hang Off Long";
    public const string trickName16 = "Flat Out";
    public const string trickName17 = "Heart Stopper";
    public const string trickName18 = "Launch Pad";

    // Front end: the pause screen and its instant replay. The objects it finds by name (the
    // second body is the recorder's marker, the pitch and height parts are the rear and front
    // struts), the replay controls' objects and sprites, the messages it sends and answers, the
    // wrap-mode names in the record, the panel's tween keys and easings, and its warnings.
    public const string pauseReplayCameraObject = "ReplayCamera";
    public const string pauseBodyObject = "BodyRig";
    public const string pauseAttachedPartObject = "AttachedPart";
    public const string pauseControlsPanelObject = "ReplayControls";
    public const string pauseReplayPlayObject = "ReplayPlay";
    public const string pauseSlowMotionObject = "ReplaySlowMotion";
    public const string pauseReplayRunningSprite = "ReplayRunning";
    public const string pauseSlowMotionOnSprite = "ReplaySlowMotionOn";
    public const string pausePlayStateMessage = "OnPauseStateChanged";
    public const string pauseResumeBeginMessage = "OnResumeBegin";
    public const string pauseBodyResumeMessage = "OnBodyResume";
    public const string pauseReplayStateAOnMessage = "OnReplayStateAOn";
    public const string pauseReplayStateAOffMessage = "OnReplayStateAOff";
    public const string pauseReplayStateBOnMessage = "OnReplayStateBOn";
    public const string pauseReplayStateBOffMessage = "OnReplayStateBOff";
    // What the level flow sends to the replay marker to pause and to resume: the sequences' own
    // names, so a message starts the sequence as a coroutine.
    public const string pauseRequestMessage = "PauseRoutine";
    public const string pauseResumeRequestMessage = "ResumeRoutine";
    public const string pauseSlideOutMessage = "SlidePauseOut";
    public const string pauseWrapModeOnceText = "Once";
    public const string pauseWrapModeLoopText = "Loop";
    public const string tweenYArg = "y";
    public const string tweenZArg = "z";
    public const string pausePanelInEaseText = "BackOut";
    public const string pausePanelOutEaseText = "BackIn";
    public const string pauseBadRecordMessage = "Pause replay: a damaged record is skipped at index ";
    // The held buttons of the replay controls.
    public const string pauseRewindObject = "ReplayRewind";
    public const string pauseForwardObject = "ReplayForward";
    // The orientation link on a wheel's child object.
    public const string linkNoParentComponentMessage = "Parent link: the parent has no wheel suspension; nothing is forwarded from ";

    // Front end: the slide panel director. Its panels and moving objects, the objects of the
    // transition step, the two intro texts, its easings, and its completion messages: each is
    // the name of the director's operation that the arrival runs.
    public const string introPanel1Object = "IntroPanel1";
    public const string introPanel2Object = "IntroPanel2";
    public const string introPanel3Object = "IntroPanel3";
    public const string introPanel4Object = "IntroPanel4";
    public const string introPanel5Object = "IntroPanel5";
    public const string introSidePanelObject = "IntroSidePanel";
    public const string introDepthObject = "IntroDepth";
    public const string introDropInObject = "IntroDropIn";
    public const string introHintVerticalObject = "HintVertical";
    public const string introHintHorizontalObject = "HintHorizontal";
    public const string introTextObject = "IntroText";
    public const string introPlayOverlayObject = "PlayOverlay";
    public const string introPanelCameraObject = "PanelCamera";
    public const string introOptionTargetObject = "Option4Target";
    // Where the body waits while the later panels show: the place it starts a ride from.
    public const string introBodyStartObject = "BodyStart";
    // The root of the demo's own interface, put away when the sequence has ended.
    public const string introUIRootObject = "IntroUIRoot";
    // What a tap does here, and the ride's controls (the heads-up display's green and blue
    // buttons): the language table's entry under these English words.
    public const string introGoOnText = "Tap to go on! Tilt steers, green rides, blue jumps.";
    public const string introPanelSlideEaseText = "QuartInOut";
    public const string introCommonEaseText = "SineInOut";
    public const string introSlideDoneMessage = "OnPanelStepArrived";
    public const string introPanel4OutDoneMessage = "ShowPanelCamera2";
    public const string introPanel5OutDoneMessage = "ShowPanelCamera3";
    public const string introDepthOutDoneMessage = "SlidePanel14";
    public const string introDepthBackDoneMessage = "SlidePanel13";
    public const string introHintStep1DoneMessage = "DelayedSlideRoutine2";
    public const string introHintStep2DoneMessage = "DelayedSlideRoutine3";
    public const string introHintStep3DoneMessage = "DelayedSlideRoutine4";
    public const string introHintStep4DoneMessage = "DelayedSlideRoutine1";
    public const string introPlayPhaseMessage = "OnPanelsFinished";
    // The slide panel sequencer: its scene, its five panels, the hint panel, the pointer and the
    // two particle hints, the interface root, the sequence camera and the finish target with its
    // message; its tweens use the menu's keys and space (one vocabulary for every tween of the
    // game), the eases it shares with the level's panels, and completions named after the
    // sequencer's own operations.
    public const string panelsSceneName = "InfoPanels";
    public const string panelObjectName1 = "InfoPanel1";
    public const string panelObjectName2 = "InfoPanel2";
    public const string panelObjectName3 = "InfoPanel3";
    public const string panelObjectName4 = "InfoPanel4";
    public const string panelObjectName5 = "InfoPanel5";
    public static readonly string[] panelObjectNames = { panelObjectName1, panelObjectName2, panelObjectName3, panelObjectName4, panelObjectName5 };
    public const string panelsHintPanelName = "InfoHintPanel";
    public const string panelsPointerName = "InfoPointer";
    public const string panelsParticleHintA = "InfoParticleHintA";
    public const string panelsParticleHintB = "InfoParticleHintB";
    public const string panelsUiRootName = "InfoPanelsRoot";
    public const string sequenceCameraObjectName = "SequenceCamera";
    public const string panelsFinishTargetName = "LevelFlow";
    public const string panelsFinishMessage = "OnPanelsFinished";
    public const string tweenXKey = hudTweenXArg;
    public const string tweenYKey = menuTweenYKey;
    public const string tweenZKey = "z";
    public const string tweenTimeKey = menuTweenTimeKey;
    public const string tweenEaseKey = menuTweenEaseKey;
    public const string tweenLocalKey = hudTweenIsLocalArg;
    public const string tweenSpaceKey = menuTweenSpaceKey;
    public const string tweenSpaceName = menuTweenSpaceName;
    public const string tweenCompletionKey = menuTweenCompletionKey;
    public const string tweenCompletionTargetKey = menuTweenCompletionTargetKey;
    public const string panelEase = "CubicInOut";
    public const string standardEase = "SineInOut";
    public const string hintPanelInEase = "BackOut";
    public const string hintPanelOutEase = "QuadIn";
    public const string panelArrivedMessage = "SlideInfoPanels";
    public const string panelsFinishingMessage = "TransitionSlideRoutine";
    // The pointer swings back and forth, and the hints take turns: A down, B left, A up, B right.
    public const string pointerMessageA = "SlidePanel14";
    public const string pointerMessageB = "SlidePanel13";
    public const string hintDelayedMessage1 = "DelayedSlideRoutine3";
    public const string hintDelayedMessage2 = "DelayedSlideRoutine4";
    public const string hintDelayedMessage3 = "DelayedSlideRoutine2";
    public const string hintDelayedMessage4 = "DelayedSlideRoutine1";
    // The level flow controller: the objects of the level scene it finds by name (cameras, rigs,
    // panels, result view, large-screen layout, pausable objects, option widgets), its messages,
    // tween keys and callbacks, sprites and labels, and the scenes it leaves for.
    public const string flowMainCameraObject = hudMainCameraObject;
    public const string flowIntroCameraObject = hudIntroCameraObject;
    public const string flowPlayCameraRigObject = hudPlayCameraRigObject;
    public const string flowTransitionCameraObject = transitionCameraObjectName;
    public const string flowLevelManagerObject = levelObjectName;
    public const string flowHudObject = hudObject;
    public const string flowTargetObject = levelMarkerObjectName;
    // The flow controller's own object, which the end of a run finds to open the result view.
    public const string flowControllerObject = "FlowController";
    public const string flowPanelRigObject = "FlowPanelRig";
    public const string flowPanelCameraObject = "FlowPanelCamera";
    // The overlay put away while the panels are open: the HUD's camera, so no HUD draws over them.
    public const string flowPlayOverlayObject = "HudCamera";
    public const string flowPanelRootObject = "FlowRoot";
    public const string flowSecondRootObject = "FlowSecondRoot";
    public const string flowLargeScreenScaledObject = "FlowLargeScreenScaled";
    public const string flowBackdropObject = "FlowBackdrop";
    public const string flowLargeScreenShiftXObject = "FlowMainPanelFrame";
    public const string flowLargeScreenShiftYObjectA = "FlowSecondPanelFrame";
    public const string flowLargeScreenShiftYObjectB = "FlowThirdPanelFrame";
    public const string flowLargeScreenCornerObject = "FlowCornerBadge";
    public const string flowMainPanelObject = "FlowMainPanel";
    public const string flowSecondPanelObject = "FlowSecondPanel";
    public const string flowThirdPanelObject = "FlowThirdPanel";
    public const string flowResultPanelObject = "FlowResultPanel";
    public const string flowResultExtraPanelObject = "FlowResultExtraPanel";
    public const string flowAltResultPanelObject = "FlowAltResultPanel";
    // The extra result panel's button to the next level (the level set-up's level key).
    public const string flowResultNextButtonObject = "FlowResultNextButton";
    // The run's time and points and what it earned on both result panels (the panel's name and
    // these suffixes).
    public const string flowResultTimeSuffix = "Time";
    public const string flowResultPointsSuffix = "Points";
    public const string flowResultMessageSuffix = "Message";
    public const string flowResultTimeWord = "Time";
    public const string flowResultPointsWord = "Points";
    public const string flowOptionalResultObject = "FlowResultBadge";
    public const string flowResultBackdropObject = "FlowResultBackdrop";
    // The objects the flow holds while its panels are open: the four opponents.
    public const string flowPausableObjectA = linkerBodyObjectName1;
    public const string flowPausableObjectB = linkerBodyObjectName2;
    public const string flowPausableObjectC = linkerBodyObjectName3;
    public const string flowPausableObjectD = linkerBodyObjectName4;
    public const string flowSoundToggleObject = "FlowSoundToggle";
    public const string flowMusicToggleObject = "FlowMusicToggle";
    public const string flowLibraryToggleObject = "FlowLibraryToggle";
    public const string flowControlLabelObject = "FlowControlLabel";
    public const string flowControl2LabelObject = "FlowControl2Label";
    public const string flowOption1ToggleObject = "FlowOption1Toggle";
    public const string flowOption2ToggleObject = "FlowOption2Toggle";
    public const string flowOption3ToggleObject = "FlowOption3Toggle";
    public const string flowOption4ToggleObject = "FlowOption4Toggle";
    public const string flowOption4TargetObject = "FlowOption4Target";
    public const string flowCalibrationSliderObject = "FlowCalibrationSlider";
    public const string flowTopDeviceGeneration = topDeviceGenerationName;
    public const string flowReducedRateGeneration = deviceGenerationB;
    // The saved upgrade the force factors follow: the player's progress, as at launch.
    public const string flowForceUpgradeKey = progressLevelKey;
    public const string flowPlayPausedMessage = "OnFlowPlayPaused";
    public const string flowPlayResumedMessage = "OnFlowPlayResumed";
    public const string flowResultClosedMessage = "OnFlowResultClosed";
    public const string flowLevelNotifyMessage = "OnFlowLevelNotify";
    public const string flowPauseObjectsMessage = "OnFlowPause";
    public const string flowResumeObjectsMessage = "OnFlowResume";
    public const string flowPausedNotifyMessage = "OnFlowPausedNotify";
    // The flow's handler that opens its panels when play allows.
    public const string flowPanelsRequestMessage = "StartPlayIfReady";
    public const string flowRestartMessage = "OnFlowRestart";
    public const string flowControlOnMessage = "OnControlOn";
    public const string flowControlOffMessage = "OnControlOff";
    public const string flowOption1OnMessage = "OnOption1On";
    public const string flowOption1OffMessage = "OnOption1Off";
    // The flow's tweens speak the game's one tween vocabulary, with the eases of the hint panel.
    public const string flowTweenXArg = tweenXKey;
    public const string flowTweenYArg = tweenYKey;
    public const string flowTweenTimeArg = tweenTimeKey;
    public const string flowTweenEaseArg = tweenEaseKey;
    public const string flowTweenIsLocalArg = tweenLocalKey;
    public const string flowTweenSpaceArg = tweenSpaceKey;
    public const string flowTweenSpaceText = tweenSpaceName;
    public const string flowTweenCompleteTargetArg = tweenCompletionTargetKey;
    public const string flowTweenCompleteArg = tweenCompletionKey;
    public const string flowPanelInEaseText = hintPanelInEase;
    public const string flowPanelOutEaseText = hintPanelOutEase;
    public const string flowMainPanelInMessage = "SetReadyFlag1";
    public const string flowSecondPanelInMessage = "SetReadyFlag2";
    public const string flowThirdPanelInMessage = "SetReadyFlag3";
    public const string flowMainPanelOutMessage = "StartPlay";
    public const string flowMainPanelOutAltMessage = "TransitionThenResultCameraRoutine";
    public const string flowResultShownMessage = "SetReadyFlag1";
    public const string flowToggleOnSprite = "ToggleOn";
    public const string flowToggleOffSprite = "ToggleOff";
    public const string flowControlMode1Text = "Buttons";
    public const string flowControlMode2Text = "Drag";
    public const string flowControlMode3Text = "Fixed drag";
    public const string flowControl2Mode1Text = "Gauge off";
    public const string flowControl2Mode2Text = "Gauge on";
    public const string flowChoiceASceneSuffix = "Alt";
    public const string flowProfileScene = "ProfileMenu";
    public const string flowNoProfileScene = "NoProfileMenu";
    public const string flowMissingObjectMessage = "Level flow: the level scene has no object ";
    // The menu's progress. The records of level (w, n) are the level name + the level's record
    // suffixes; the goals of its three modes: goal 1 the timed run, goal 2 the points run, goal 3
    // the race. The counters: items by points runs, skins by timed runs, models by stages, and
    // the upgrade level; the ten item-lock keys in their unlock order.
    public const string recordStateSuffix = unlockSuffix;
    public const string recordScoreSuffix = pointsRecordSuffix;
    public const string recordTimeSuffix = timeRecordSuffix;
    public const string recordGoal1Suffix = completedTimedSuffix;
    public const string recordGoal2Suffix = completedPointsSuffix;
    public const string recordGoal3Suffix = completedChoiceASuffix;
    public const string upgradeKey = progressLevelKey;
    public const string itemCounterKey = pointsRunsCounterKey;
    public const string skinCounterKey = timedRunsCounterKey;
    public const string modelCounterKey = stageKey;
    public static readonly string[] itemLockKeys = {
        savedValue101Key, savedValue98Key, savedValue106Key, savedValue100Key, savedValue103Key,
        savedValue105Key, savedValue102Key, savedValue107Key, savedValue104Key, savedValue99Key,
    };
    public static readonly string[] modelUnlockKeys = { savedValue108Key, savedValue109Key, savedValue110Key, savedValue111Key };
    // Game services: the level achievement's suffix and the three all-unlocked achievements.
    public const string levelAchievementSuffix = ".complete";
    public const string allModelsAchievement = lastStageAchievement;
    public const string allItemsAchievement = pointsRunsAchievement;
    public const string allSkinsAchievement = timedRunsAchievement;
    // The reset alert in the two languages (the buttons between separators), the titles that
    // start the reset or the cloud's clearing, the reset notice and the clearing's log line.
    public const string progressAlertTitleA = "Start over?";
    public const string progressAlertMessageA = "Erase the progress on this device? The language stays as it is.";
    public const string progressAlertButtonsA = "Cancel|Reset progress";
    public const string progressAlertTitleB = "Neu beginnen?";
    public const string progressAlertMessageB = "Den Fortschritt auf diesem Gerät löschen? Die Sprache bleibt erhalten.";
    public const string progressAlertButtonsB = "Abbrechen|Fortschritt löschen";
    public const string resetTitleA = "Reset progress";
    public const string resetTitleB = "Fortschritt löschen";
    public const string clearCloudTitle = "Clear cloud";
    public const string resetNoticeObjectName = "MenuResetNotice";
    public const string resetNoticeMessage = "ShowResetNotice";
    public const string resetNoticeMissing = "The reset notice is missing; the progress is reset without it";
    public const string clearCloudLog = "Clearing the progress in the cloud";
    // The item screen: its eight parts and ten button colliders (moved under the item table),
    // the eight slots, the item objects and pictures (prefix + item number + the shared suffix),
    // the button pictures with their locked and own sprites, and the slot message.
    public static readonly string[] menuItemPartNames = {
        "MenuItemPart1", "MenuItemPart2", "MenuItemPart3", "MenuItemPart4",
        "MenuItemPart5", "MenuItemPart6", "MenuItemPart7", "MenuItemPart8",
    };
    public const string menuItemButtonPrefix = "MenuItemButton";
    public const string menuItemSlotPrefix = "MenuItemSlot";
    public const string menuGearObjectPrefix = "MenuGear";
    public const string menuGearPicturePrefix = "MenuGearPicture";
    public const string menuGearSuffix = "Item";
    public const string menuItemButtonPicturePrefix = "MenuItemButtonPicture";
    public const string menuItemLockedSprite = "ItemLocked";
    public const string menuItemButtonSpritePrefix = "ItemButton";
    public const string menuItemSlotMessage = "PlaceInSlot";
    // The hub's slot operations 1 to 8, which an item button sends its item to.
    public static readonly string[] menuItemSlotOperations = {
        "SaveItemValue1", "SaveItemValue2", "SaveItemValue3", "SaveItemValue4",
        "SaveItemValue5", "SaveItemValue6", "SaveItemValue7", "SaveItemValue8",
    };
    public const string menuItemNoObjectStart = "No item object for item ";
    public const string menuItemNoObjectEnd = " of the item screen's slot ";
    // The records screen's cells: prefix + world + the level-name join + level, then the suffix of
    // the best time's or the best points' text.
    public const string menuRecordCellPrefix = "MenuRecordCell";
    public const string menuRecordTimeSuffix = "Time";
    public const string menuRecordPointsSuffix = "Points";
    // The level screen's records: the goal displays (prefix + 1 to 3), the level markers and
    // level buttons (prefix + world + the level-name join + level), the open textures of pages 2
    // to 4 (prefix + page + suffix, by name and by resource path) and the locked texture.
    public const string menuGoalDisplayPrefix = "MenuGoal";
    public const string menuLevelMarkerPrefix = "MenuLevelMarker";
    public const string menuLevelButtonPrefix = "MenuLevelButton";
    public const string menuOpenTextureNamePrefix = "LevelOpen";
    public const string menuOpenTexturePathPrefix = "LevelOpen";
    public const string menuTextureSuffix = "Tex";
    public const string menuLockedTextureName = "LevelLockedTex";
    public const string menuLockedTexturePath = "LevelLockedTex";
    // The level choice's widgets: the level buttons of each world (level 1's by the first prefix
    // + world, the others by the page prefix + world + join + level), their lock marks (prefix +
    // world + join + level), each world panel's note (prefix + world) and the start panel's
    // title and records; and the language keys of their texts.
    public const string menuFirstLevelButtonPrefix = "MenuRecordsButton";
    public const string menuPageButtonPrefix = "MenuPageButton";
    public const string menuLevelLockPrefix = "MenuLevelLock";
    public const string menuLevelNotePrefix = "MenuLevelNote";
    public const string menuStartTitleObject = "MenuStartTitle";
    public const string menuStartRecordsObject = "MenuStartRecords";
    public const string menuLockedNoteKey = "LevelLockedNote";
    public const string menuStartTitleKey = "StartLevelTitle";
    public const string menuStartRecordsKey = "StartLevelRecords";
    // The locks the model screen shows beside a locked rider or suit (mark and note, by object
    // name) and the keys of their notes.
    public const string menuModelLockMarkObject = "MenuModelLockSign";
    public const string menuSkinLockMarkObject = "MenuSkinLockSign";
    public const string menuModelLockNoteObject = "MenuModelLockNote";
    public const string menuSkinLockNoteObject = "MenuSkinLockNote";
    public const string menuModelLockedKey = "ModelLockedNote";
    public const string menuSkinLockedKey = "SkinLockedNote";
    // The line under the item button when it refuses the item screen for a locked rider or suit,
    // and the keys of its two texts.
    public const string menuItemsRefusalNoteObject = "MenuItemsRefusalNote";
    public const string menuItemsRefusedModelKey = "ItemsRefusedModelNote";
    public const string menuItemsRefusedSkinKey = "ItemsRefusedSkinNote";
    // The item screen's notes: each item button's tap area while it is locked (prefix + button),
    // its name label (prefix + button), the note line, and the keys of the note's texts; the
    // buttons themselves by menuItemButtonPrefix.
    public const string menuItemLockTapPrefix = "MenuItemLockTap";
    public const string menuItemNamePrefix = "MenuItemButtonName";
    public const string menuItemNoteObject = "MenuItemNote";
    public const string menuItemLockedKey = "ItemLockedNote";
    public const string menuItemOwnedKey = "ItemOwnedNote";
    // The words of the level screen's rows of cubes: each world's name (prefix + world) and the
    // caption over them.
    public const string menuProgressWorldPrefix = "MenuProgressWorld";
    public const string menuProgressCaptionObject = "MenuProgressCaption";
    // The title's words, moved on the 4:3 screens, and their plate there.
    public const string menuTitleObject = "MenuTitle";
    public const string menuTitlePlateObject = "MenuTitlePlate";
}
