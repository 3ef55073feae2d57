// The built game data (<build>/Game/Data, from Content/Game) held against the scripts' literal
// tables: every scene a script loads is in the build settings, every object a script finds by
// name is in the scene that looks for it. One row per use; the scripts that add uses add rows.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Game/GameState/GameTestSupport.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// The first test reads a row by this kind: it decides which list, table or dump the text is looked
// up in and what the row's scene column means. That test handles resources, numbered resources and
// scenes in branches that each end with continue, and treats whatever is left as an object. A new
// kind therefore needs its own branch ahead of the object code, and a decision in IsStageRow and
// in the coverage test.
enum class ContentUse
{
    // The text has to equal a level name exactly, compared after folder and extension have been
    // cut from the stored path. For a test stage the check runs both ways: the name must be in the
    // stage build's settings and missing from the game's.
    kScene,               // a scene name the scripts load: a level of the build settings
    // The match is on the whole quoted name of a game object in the scene's dump, upper and lower
    // case included. The scene column is required here: it is turned into a text, found in the
    // build settings, and its place there gives the file to dump.
    kObject,              // an object name the scripts look up: a game object of the scene named by scene
    // The path is lowered before the search, so the literal may be written in mixed case. These
    // rows are held against the game's own mainData, since IsStageRow finds no scene in them.
    kResource,            // a resource path the scripts load: an entry of the resource table
    // Counting starts at 1 and the number is appended without leading zeros: a prefix with the
    // count "8" asks for prefix1 to prefix8. Each missing number is reported by itself, so one gap
    // does not hide another.
    kNumberedResources,   // the resource paths literal + 1 to the count in scene (a number)
};

// A row holds the names of literals, not their texts. GameLiteral turns the names into texts when
// a test runs, so a changed text is followed without touching the table, while a renamed literal
// needs its rows changed. The members are pointers to string constants, so the table owns nothing
// and copying a row is cheap.
struct ContentRow
{
    // Read first for every row, because literal and scene cannot be interpreted without it.
    ContentUse use;
    // The joined form goes through RowText, which the first test uses. The coverage test hands a
    // scene row's literal straight to GameLiteral, so a scene row has to name a single literal;
    // the joined form is for objects and resources.
    const char* literal;   // the name in GameLiterals ("a+b": the texts of two, joined)
    // One column with three readings: a literal name for objects, a decimal number in text form
    // for numbered resources (read with std::stoi), and nullptr for scenes and single resources.
    // Code that uses it has to look at the row's kind first, or it would pass a null pointer or a
    // number such as "11" to GameLiteral.
    const char* scene;     // for objects: the GameLiterals name of the scene that holds it; for numbered resources, the count
    // Printed in the failure message and compared with nothing. It tells the reader of a failed
    // run which code breaks when the name is missing, so it should name the code that uses the
    // literal.
    const char* usedBy;
};

// The order of the rows has no meaning, and a literal may stand in several of them:
// introPanel1Object has four, one for each of the four scenes that must hold it. Repeats with the
// same kind and scene, such as languageSceneB's scene rows, only repeat the check under another
// user's name. The coverage test reads the same rows to learn which scenes are known, so removing
// the last row of a scene can make that test fail as well.
const ContentRow kContentRows[] = {
    {ContentUse::kScene, "firstSceneName", nullptr, "the first scene: GameGlobals sits on it"},
    {ContentUse::kObject, "sceneObjectName", "firstSceneName", "GameGlobals::ApplyDeviceQuality destroys a second copy by name"},
    {ContentUse::kScene, "toolkitTestSceneName", nullptr, "the widget toolkit's frame tests play it"},
    {ContentUse::kObject, "audioSceneObjectName", "firstSceneName", "AudioController::SetupPersistentAudio destroys a later copy by name"},
    {ContentUse::kScene, "loadingSceneName", nullptr, "every scene change passes it; LoadingScreen sits on it"},
    {ContentUse::kObject, "audioSceneObjectName", "demoSceneName1", "a later scene's copy of the audio object"},
    {ContentUse::kScene, "demoSceneName1", nullptr, "LoadingScreen::LoadingRoutine redirects to it"},
    {ContentUse::kScene, "demoSceneName2", nullptr, "LoadingScreen::LoadingRoutine redirects to it"},
    {ContentUse::kScene, "loaderSceneName1", nullptr, "LevelLoader::LoadChoice1 to LoadChoice3 load it"},
    {ContentUse::kScene, "loaderSceneName2", nullptr, "LevelLoader::LoadChoice4 loads it"},
    {ContentUse::kNumberedResources, "musicClipPrefix", "11", "AudioController::PlayNumberedClipRoutine loads the clip of a number"},
    {ContentUse::kResource, "fixedClipName", nullptr, "AudioController::PlayFixedClipRoutine loads it"},
    {ContentUse::kResource, "defaultLanguageName", nullptr, "UILocalization::set_currentLanguage loads the language of that name"},
    {ContentUse::kResource, "alternativeLanguageName", nullptr, "UILocalization::set_currentLanguage loads the language of that name"},
    {ContentUse::kScene, "terrainTestSceneName", nullptr, "the terrain objects' frame tests play it"},
    {ContentUse::kScene, "menuSceneName", nullptr, "BootSplash::LoadFirstSceneRoutine loads it"},
    {ContentUse::kObject, "splashRootObjectName", "firstSceneName", "BootSplash::ShowSplash keeps it and enables its camera"},
    {ContentUse::kObject, "splashTextureObjectName", "firstSceneName", "BootSplash::ShowSplash sets its picture and inset"},
    {ContentUse::kResource, "splashLargeResource", nullptr, "BootSplash::ShowSplash loads it on a 2048-wide screen"},
    {ContentUse::kResource, "splashTopDeviceResource", nullptr, "BootSplash::ShowSplash loads it on the top device generation"},
    {ContentUse::kResource, "splashStandardResource", nullptr, "BootSplash::ShowSplash loads it on every other device"},
    {ContentUse::kObject, "introPanel1Object", "demoSceneName1", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel2Object", "demoSceneName1", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel3Object", "demoSceneName1", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel4Object", "demoSceneName1", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel5Object", "demoSceneName1", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introSidePanelObject", "demoSceneName1", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introDepthObject", "demoSceneName1", "SlidePanelDirector bobs it"},
    {ContentUse::kObject, "introDropInObject", "demoSceneName1", "SlidePanelDirector drops it in when a step is left alone"},
    {ContentUse::kObject, "introHintVerticalObject", "demoSceneName1", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introHintHorizontalObject", "demoSceneName1", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introTextObject", "demoSceneName1", "SlidePanelDirector sets its text"},
    {ContentUse::kObject, "introOptionTargetObject", "demoSceneName1", "SlidePanelDirector::ShowPanelCamera2 activates it"},
    {ContentUse::kObject, "introBodyStartObject", "demoSceneName1", "SlidePanelDirector holds the body there"},
    {ContentUse::kObject, "hudAutoRunObject", "demoSceneName1", "SlidePanelDirector::HidePanels sets its root's height on large screens"},
    {ContentUse::kObject, "pauseTargetObjectName", "demoSceneName1", "SlidePanelDirector::FinishPanelSequence tells it the panels are done"},
    {ContentUse::kObject, "introUIRootObject", "demoSceneName1", "PauseTargetLink puts the introduction's interface away at its end"},
    {ContentUse::kObject, "introPanel1Object", "demoSceneName2", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel2Object", "demoSceneName2", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel3Object", "demoSceneName2", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel4Object", "demoSceneName2", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel5Object", "demoSceneName2", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introSidePanelObject", "demoSceneName2", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introDepthObject", "demoSceneName2", "SlidePanelDirector bobs it"},
    {ContentUse::kObject, "introDropInObject", "demoSceneName2", "SlidePanelDirector drops it in when a step is left alone"},
    {ContentUse::kObject, "introHintVerticalObject", "demoSceneName2", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introHintHorizontalObject", "demoSceneName2", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introTextObject", "demoSceneName2", "SlidePanelDirector sets its text"},
    {ContentUse::kObject, "introOptionTargetObject", "demoSceneName2", "SlidePanelDirector::ShowPanelCamera2 activates it"},
    {ContentUse::kObject, "introBodyStartObject", "demoSceneName2", "SlidePanelDirector holds the body there"},
    {ContentUse::kObject, "hudAutoRunObject", "demoSceneName2", "SlidePanelDirector::HidePanels sets its root's height on large screens"},
    {ContentUse::kObject, "pauseTargetObjectName", "demoSceneName2", "SlidePanelDirector::FinishPanelSequence tells it the panels are done"},
    {ContentUse::kObject, "introUIRootObject", "demoSceneName2", "PauseTargetLink puts the introduction's interface away at its end"},
    {ContentUse::kObject, "introPanel1Object", "languageSceneA", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel2Object", "languageSceneA", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel3Object", "languageSceneA", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel4Object", "languageSceneA", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel5Object", "languageSceneA", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introSidePanelObject", "languageSceneA", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introDepthObject", "languageSceneA", "SlidePanelDirector bobs it"},
    {ContentUse::kObject, "introDropInObject", "languageSceneA", "SlidePanelDirector drops it in when a step is left alone"},
    {ContentUse::kObject, "introHintVerticalObject", "languageSceneA", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introHintHorizontalObject", "languageSceneA", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introTextObject", "languageSceneA", "SlidePanelDirector sets its text"},
    {ContentUse::kObject, "introOptionTargetObject", "languageSceneA", "SlidePanelDirector::ShowPanelCamera2 activates it"},
    {ContentUse::kObject, "introBodyStartObject", "languageSceneA", "SlidePanelDirector holds the body there"},
    {ContentUse::kObject, "hudAutoRunObject", "languageSceneA", "HudController's automatic run places the director's panels and steps them"},
    {ContentUse::kObject, "pauseTargetObjectName", "languageSceneA", "SlidePanelDirector::FinishPanelSequence tells it the panels are done"},
    {ContentUse::kObject, "introUIRootObject", "languageSceneA", "PauseTargetLink puts the introduction's interface away at its end"},
    {ContentUse::kObject, "transitionCameraObjectName", "languageSceneA", "GameFlowController::SetupSceneRoutine opens the level from it"},
    {ContentUse::kObject, "hudObject", "languageSceneA", "the level's HUD: HudController sits on it"},
    {ContentUse::kObject, "introPanel1Object", "languageSceneB", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel2Object", "languageSceneB", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel3Object", "languageSceneB", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel4Object", "languageSceneB", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introPanel5Object", "languageSceneB", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introSidePanelObject", "languageSceneB", "SlidePanelDirector slides it in and out"},
    {ContentUse::kObject, "introDepthObject", "languageSceneB", "SlidePanelDirector bobs it"},
    {ContentUse::kObject, "introDropInObject", "languageSceneB", "SlidePanelDirector drops it in when a step is left alone"},
    {ContentUse::kObject, "introHintVerticalObject", "languageSceneB", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introHintHorizontalObject", "languageSceneB", "SlidePanelDirector moves it and its trail"},
    {ContentUse::kObject, "introTextObject", "languageSceneB", "SlidePanelDirector sets its text"},
    {ContentUse::kObject, "introOptionTargetObject", "languageSceneB", "SlidePanelDirector::ShowPanelCamera2 activates it"},
    {ContentUse::kObject, "introBodyStartObject", "languageSceneB", "SlidePanelDirector holds the body there"},
    {ContentUse::kObject, "hudAutoRunObject", "languageSceneB", "HudController's automatic run places the director's panels and steps them"},
    {ContentUse::kObject, "pauseTargetObjectName", "languageSceneB", "SlidePanelDirector::FinishPanelSequence tells it the panels are done"},
    {ContentUse::kObject, "introUIRootObject", "languageSceneB", "PauseTargetLink puts the introduction's interface away at its end"},
    {ContentUse::kObject, "transitionCameraObjectName", "languageSceneB", "GameFlowController::SetupSceneRoutine opens the level from it"},
    {ContentUse::kObject, "hudObject", "languageSceneB", "the level's HUD: HudController sits on it"},
    {ContentUse::kObject, "levelObjectName", "loaderSceneName1", "a level of the template: LevelLoader's choices 1 to 3 ride it"},
    {ContentUse::kObject, "hudObject", "loaderSceneName1", "a level of the template: LevelLoader's choices 1 to 3 ride it"},
    {ContentUse::kObject, "levelObjectName", "loaderSceneName2", "a level of the template: LevelLoader's choice 4 rides it"},
    {ContentUse::kObject, "hudObject", "loaderSceneName2", "a level of the template: LevelLoader's choice 4 rides it"},
    {ContentUse::kScene, "loadingSceneName", nullptr, "SceneTransition::TransitionAndLoadRoutine1 loads it"},
    {ContentUse::kScene, "languageSceneA", nullptr, "SceneTransition::TransitionAndLoadRoutine1 sends the loading scene on to it"},
    {ContentUse::kScene, "languageSceneB", nullptr, "SceneTransition::TransitionAndLoadRoutine1 sends the loading scene on to it"},
    {ContentUse::kScene, "levelSceneName1", nullptr, "the first level made from the level template"},
    {ContentUse::kObject, "levelObjectName", "levelSceneName1", "CharacterAnimator::SetupAnimator finds the level by its body"},
    {ContentUse::kObject, "pivotAObjectName", "levelSceneName1", "CharacterAnimator::SetupAnimator finds spin A's pivot"},
    {ContentUse::kObject, "pivotBObjectName", "levelSceneName1", "CharacterAnimator::SetupAnimator finds the lean pivot"},
    {ContentUse::kObject, "companionObjectName", "levelSceneName1", "CharacterAnimator::SetupAnimator finds the companion"},
    {ContentUse::kObject, "audioSceneObjectName", "levelSceneName1", "CharacterAnimator::SetupAnimator finds the audio object it becomes"},
    {ContentUse::kObject, "tiltHintObjectName", "levelSceneName1", "LevelManager::PlaceDeviceObjects1 and 2 move it"},
    {ContentUse::kObject, "resultPanelObjectName", "levelSceneName1", "LevelManager::TweenFoundObject moves it"},
    {ContentUse::kObject, "viewObjectNameB", "levelSceneName1", "LevelManager::SwitchProjectorsAndCameras switches it"},
    {ContentUse::kObject, "viewObjectNameC", "levelSceneName1", "LevelManager::SwitchProjectorsAndCameras switches it"},
    {ContentUse::kObject, "distanceTargetName", "levelSceneName1", "AnimatedPhysicsBody::AnimationSetupRoutine finds it"},
    {ContentUse::kObject, "opponentDustObjectName", "levelSceneName1", "AnimatedPhysicsBody::AnimationSetupRoutine renames it"},
    {ContentUse::kNumberedResources, "opponentModelPrefix", "8", "AnimatedPhysicsBody::AnimationSetupRoutine loads the model of a choice"},
    {ContentUse::kResource, "vehicleResourceA", nullptr, "AnimatedPhysicsBody::AnimationSetupRoutine loads the long vehicle"},
    {ContentUse::kResource, "vehicleResourceB", nullptr, "AnimatedPhysicsBody::AnimationSetupRoutine loads the vehicle"},
    {ContentUse::kObject, "startMarkerObjectName", "levelSceneName1", "LevelManager::StartLevelRoutine puts the start marker back"},
    {ContentUse::kObject, "trackingObjectName", "levelSceneName1", "the level's sequences stop, resume, start and end the tracking"},
    {ContentUse::kObject, "hintObjectName", "levelSceneName1", "LevelManager::StartLevelRoutine hides the hint's sprite"},
    {ContentUse::kObject, "viewObjectName", "levelSceneName1", "LevelManager::EnableViewsRoutine fetches the view's projector and camera"},
    {ContentUse::kObject, "levelLightObjectName", "levelSceneName1", "the level's sequences switch the level light"},
    {ContentUse::kObject, "runStartObjectName", "levelSceneName1", "LevelManager::StartLevelRoutine sends it the start message"},
    {ContentUse::kObject, "resetObjectName1", "levelSceneName1", "LevelManager::StartLevelRoutine sends it the reset message"},
    {ContentUse::kObject, "resetObjectName2", "levelSceneName1", "LevelManager::StartLevelRoutine sends it the reset message"},
    {ContentUse::kObject, "resetObjectName3", "levelSceneName1", "LevelManager::StartLevelRoutine sends it the reset message"},
    {ContentUse::kObject, "resetObjectName4", "levelSceneName1", "LevelManager::StartLevelRoutine sends it the reset message"},
    {ContentUse::kObject, "resetObjectName5", "levelSceneName1", "LevelManager::StartLevelRoutine and ResultRoutine message it"},
    {ContentUse::kObject, "goObjectName", "levelSceneName1", "LevelManager::StartLevelRoutine sends it the go message"},
    {ContentUse::kObject, "levelRelayObjectName", "levelSceneName1", "LevelManager::StartLevelRoutine sends it the go message"},
    {ContentUse::kObject, "scorePanelObjectName", "levelSceneName1", "the level's set-up finds the score panel"},
    {ContentUse::kObject, "counterPanelObjectName", "levelSceneName1", "the level's set-up finds the counter panel"},
    {ContentUse::kObject, "scoreLabelObjectName", "levelSceneName1", "the level's set-up finds the score label"},
    {ContentUse::kObject, "scoreTextLabelObjectName", "levelSceneName1", "the level's set-up finds the score caption"},
    {ContentUse::kObject, "pointsLabelObjectName", "levelSceneName1", "the level's set-up finds the points label"},
    {ContentUse::kObject, "multiplierLabelObjectName", "levelSceneName1", "the level's set-up finds the multiplier label"},
    {ContentUse::kObject, "resultTitleObjectName", "levelSceneName1", "the level's set-up finds the result title"},
    {ContentUse::kObject, "resultValueObjectName", "levelSceneName1", "the level's set-up finds the result value"},
    {ContentUse::kScene, "helpersTestSceneName", nullptr, "the scene helpers' tests play it"},
    {ContentUse::kObject, "slotReceiverName", "helpersTestSceneName", "FindAndSendMessage::SendValue and SendRelease forward to it"},
    {ContentUse::kScene, "languageSceneB", nullptr, "SceneTransition::TransitionAndLoadRoutine1 sends the loading scene on to it"},
    {ContentUse::kObject, "menuCameraObjectName", "menuSceneName", "LayoutMenuForDevice takes the menu camera"},
    {ContentUse::kObject, "menuSecondCameraObjectName", "menuSceneName", "LayoutMenuForDevice widens it on 4:3 screens"},
    {ContentUse::kObject, "menuInterfaceCameraObjectName", "menuSceneName", "LayoutMenuForDevice sets its size on 4:3 screens"},
    {ContentUse::kObject, "persistentCameraObjectName+duplicateSuffix", "menuSceneName",
     "DuplicateObjectGuard removes a later visit's copy by it, and gives the first visit's the persistent camera's name that LayoutMenuForDevice keeps"},
    {ContentUse::kObject, "audioSceneObjectName", "menuSceneName", "the menu's copy of the audio object"},
    {ContentUse::kObject, "menuSmallDeviceObjectA", "menuSceneName", "LayoutMenuForDevice moves it down on reduced-detail small devices"},
    {ContentUse::kObject, "menuSmallDeviceObjectB", "menuSceneName", "LayoutMenuForDevice centres it on reduced-detail small devices"},
    {ContentUse::kObject, "menuGroup1Name", "menuSceneName", "LayoutMenuForDevice scales it on 4:3 screens"},
    {ContentUse::kObject, "menuGroup2Name", "menuSceneName", "LayoutMenuForDevice scales it on 4:3 screens"},
    {ContentUse::kObject, "menuGroup3Name", "menuSceneName", "LayoutMenuForDevice scales it on 4:3 screens"},
    {ContentUse::kObject, "menuGroup4Name", "menuSceneName", "LayoutMenuForDevice scales it on 4:3 screens"},
    {ContentUse::kObject, "menuGroup5Name", "menuSceneName", "LayoutMenuForDevice scales it on 4:3 screens"},
    {ContentUse::kObject, "menuHiddenGroup1Name", "menuSceneName", "LayoutMenuForDevice switches it off"},
    {ContentUse::kObject, "menuHiddenGroup2Name", "menuSceneName", "LayoutMenuForDevice switches it off"},
    {ContentUse::kObject, "menuHiddenGroup3Name", "menuSceneName", "LayoutMenuForDevice switches it off"},
    {ContentUse::kObject, "menuHiddenGroup4Name", "menuSceneName", "LayoutMenuForDevice switches it off"},
    {ContentUse::kObject, "menuHiddenGroup5Name", "menuSceneName", "LayoutMenuForDevice switches it off"},
    {ContentUse::kObject, "menuHiddenGroup6Name", "menuSceneName", "LayoutMenuForDevice switches it off"},
    {ContentUse::kObject, "menuHiddenGroup7Name", "menuSceneName", "LayoutMenuForDevice switches it off"},
    {ContentUse::kObject, "menuModelHolderName", "menuSceneName", "LayoutMenuForDevice finds it for the rig"},
    {ContentUse::kObject, "menuViewPivotName", "menuSceneName", "LayoutMenuForDevice finds it for the rig"},
    {ContentUse::kObject, "menuLookTargetName", "menuSceneName", "LayoutMenuForDevice finds it for the rig"},
    {ContentUse::kObject, "menuPanelLeftAName", "menuSceneName", "LayoutMenuForDevice parks it off-screen"},
    {ContentUse::kObject, "menuPanelLeftBName", "menuSceneName", "LayoutMenuForDevice parks it off-screen"},
    {ContentUse::kObject, "menuPanelRightAName", "menuSceneName", "LayoutMenuForDevice parks it off-screen"},
    {ContentUse::kObject, "menuPanelLeftCName", "menuSceneName", "LayoutMenuForDevice parks it off-screen"},
    {ContentUse::kObject, "menuPanelBottomBName", "menuSceneName", "LayoutMenuForDevice parks it off-screen"},
    {ContentUse::kObject, "menuPanelTopAName", "menuSceneName", "LayoutMenuForDevice parks it off-screen"},
    {ContentUse::kObject, "menuBackgroundObjectName", "menuSceneName", "SetScreenTextures sets its picture"},
    {ContentUse::kObject, "menuGenerationSpriteObjectName", "menuSceneName", "SetupFrameRateAndScreen destroys it on the top generation"},
    {ContentUse::kObject, "menuModelAnchorName", "menuSceneName", "SpawnMenuModel puts the model under it"},
    {ContentUse::kObject, "menuSkinAnchorName", "menuSceneName", "SpawnMenuModel puts the skin under it"},
    {ContentUse::kObject, "trailParticlesA", "menuSceneName", "SpawnMenuModel stops its emission"},
    {ContentUse::kObject, "trailParticlesB", "menuSceneName", "SpawnMenuModel stops its emission"},
    {ContentUse::kObject, "trailParticlesC", "menuSceneName", "SpawnMenuModel stops its emission"},
    {ContentUse::kObject, "menuSoundToggleName", "menuSceneName", "ToggleSoundSetting shows the setting on it"},
    {ContentUse::kObject, "menuMusicToggleName", "menuSceneName", "ToggleMusic shows the setting on it"},
    {ContentUse::kObject, "menuFlagObjectName", "menuSceneName", "ToggleLanguage shows the language's flag on it"},
    {ContentUse::kResource, "menuAtlasFirstResource", nullptr, "SetupFrameRateAndScreen loads it on the top generation"},
    {ContentUse::kResource, "menuAtlasSecondResource", nullptr, "SetupFrameRateAndScreen loads it on every other device"},
    {ContentUse::kResource, "menuBackgroundLargeResource", nullptr, "SetScreenTextures loads it on a 2048-wide screen"},
    {ContentUse::kResource, "menuBackgroundFirstResource", nullptr, "SetScreenTextures loads it on the top generation"},
    {ContentUse::kResource, "menuBackgroundSecondResource", nullptr, "SetScreenTextures loads it on every other device"},
    {ContentUse::kResource, "defaultModelName", nullptr, "SpawnMenuModel loads the selected model"},
    {ContentUse::kResource, "defaultSkinName", nullptr, "SpawnMenuModel loads the selected skin"},
    {ContentUse::kNumberedResources, "modelNamePrefix", "8", "SpawnMenuModel loads the selected model"},
    {ContentUse::kNumberedResources, "skinNamePrefix", "14", "SpawnMenuModel loads the selected skin"},
    {ContentUse::kScene, "gameInterfaceTestSceneName", nullptr, "the game interface scene test plays it"},
    {ContentUse::kObject, "menuTargetA", "gameInterfaceTestSceneName", "MenuButtonMessageA finds its target by this name"},
    {ContentUse::kObject, "modelHolderObjectName", "levelSceneName1", "LevelManager::SetupLevel parents the chosen model under it"},
    {ContentUse::kObject, "skinHolderObjectName", "levelSceneName1", "LevelManager::SetupLevel parents the chosen skin under it"},
    {ContentUse::kObject, "attachmentObjectNameA", "levelSceneName1", "LevelManager::SetupLevel moves it with the short-frame flag"},
    {ContentUse::kObject, "attachmentObjectNameB", "levelSceneName1", "LevelManager::SetupLevel moves it with the short-frame flag"},
    {ContentUse::kObject, "attachmentObjectNameC", "levelSceneName1", "LevelManager::SetupLevel moves it and sends it the set-up message"},
    {ContentUse::kObject, "attachmentObjectNameD", "levelSceneName1", "LevelManager::SetupLevel moves it and sends it the set-up message"},
    {ContentUse::kObject, "eventTableObjectName", "levelSceneName1", "LevelManager::SetupLevel keeps its trick pad"},
    {ContentUse::kObject, "setupObjectName3", "levelSceneName1", "LevelManager::SetupLevel sends it the set-up message"},
    {ContentUse::kObject, "motionFilterObjectName", "levelSceneName1", "LevelManager::SetupLevel keeps its trick scorer"},
    {ContentUse::kObject, "emitterSwitchObjectName", "levelSceneName1", "LevelManager::SetupLevel keeps its emitter switch"},
    {ContentUse::kObject, "timerLabelObjectName", "levelSceneName1", "LevelManager::UpdateLevelState writes the clock on it"},
    {ContentUse::kObject, "speedGaugeObjectName", "levelSceneName1", "LevelManager::UpdateLevelState sets its gauge sprite"},
    {ContentUse::kObject, "trailObjectNameA", "levelSceneName1", "LevelManager::SetupLevel plays its particles"},
    {ContentUse::kObject, "trailObjectNameB", "levelSceneName1", "LevelManager::SetupLevel plays its particles"},
    {ContentUse::kObject, "speedParticlesObjectName", "levelSceneName1", "LevelManager::UpdateLevelState switches its particles with the speed"},
    {ContentUse::kObject, "rampEffectObjectName", "levelSceneName1", "LevelManager::SetupLevel keeps its screen effect"},
    {ContentUse::kObject, "placementObjectName", "levelSceneName1", "LevelManager::SetupLevel keeps it for the landings"},
    {ContentUse::kObject, "sequenceAnchorObjectName", "levelSceneName1", "LevelManager::SetupLevel keeps it for the sequences"},
    {ContentUse::kObject, "hideOnLaunchObjectName", "levelSceneName1", "LevelManager::UpdateLevelFlags hides it at the launch"},
    {ContentUse::kObject, "showOnLaunchObjectName", "levelSceneName1", "LevelManager::UpdateLevelFlags shows it at the launch"},
    {ContentUse::kObject, "optionGroupObjectName", "levelSceneName1", "LevelManager::SetupLevel keeps it"},
    {ContentUse::kObject, "cameraPivotObjectName", "levelSceneName1", "FollowTransform::FindCameraTargets keeps the pivot it places"},
    {ContentUse::kObject, "altTargetObjectName", "levelSceneName1", "FollowTransform::FindCameraTargets keeps the second target"},
    {ContentUse::kObject, "followMarkerObjectName", "levelSceneName1", "FollowTransform::FollowBody moves it to the target"},
    {ContentUse::kNumberedResources, "modelNamePrefix", "2", "LevelManager::SetupLevel loads the selected model"},
    {ContentUse::kNumberedResources, "skinNamePrefix", "2", "LevelManager::SetupLevel loads the selected skin"},
    {ContentUse::kObject, "menuModelGroupName", "menuSceneName", "MenuController::MoveMenuGroup14 slides the model carousel"},
    {ContentUse::kObject, "menuSkinGroupName", "menuSceneName", "MenuController::MoveMenuGroup16 slides the skin carousel"},
    {ContentUse::kObject, "menuModelLockDisplayName", "menuSceneName", "MenuController::ApplySelectedModelRoutine marks a locked model"},
    {ContentUse::kResource, "menuModelLockTextureName", nullptr, "MenuController::ApplySelectedModelRoutine loads the lock mark"},
    {ContentUse::kResource, "shadowProjectorMaterial", nullptr, "ShadowProjectorA::Start loads the standard projector material"},
    {ContentUse::kResource, "shadowQuadMaterial", nullptr, "ShadowProjectorA::Start loads the standard tint-quad material"},
    {ContentUse::kResource, "shadowAltProjectorMaterial", nullptr, "ShadowProjectorA::Start loads it while the alternative materials are chosen"},
    {ContentUse::kResource, "shadowAltQuadMaterial", nullptr, "ShadowProjectorA::Start loads it while the alternative materials are chosen"},
    {ContentUse::kResource, "menuSkinLockTextureName", nullptr, "MenuController::ApplySelectedSkinRoutine loads the lock mark"},
    {ContentUse::kObject, "hudObject", "levelSceneName1", "the level's HUD: HudController sits on it"},
    {ContentUse::kObject, "hudLowerButtonObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the lower button"},
    {ContentUse::kObject, "hudUpperButtonObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the upper button"},
    {ContentUse::kObject, "hudJumpButtonObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the jump button"},
    {ContentUse::kObject, "hudGaugeObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the gauge"},
    {ContentUse::kObject, "hudWarningObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the warning"},
    {ContentUse::kObject, "hudStickKnobObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the knob"},
    {ContentUse::kObject, "hudStickBaseObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the base"},
    {ContentUse::kObject, "hudHeadingObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the heading indicator"},
    {ContentUse::kObject, "hudFingerMarkerObject", "levelSceneName1", "HudController::LayoutHudForScreen finds the finger marker and its trail"},
    {ContentUse::kObject, "hudActionObject", "levelSceneName1", "HudController::LayoutHudForScreen keeps or destroys it"},
    {ContentUse::kObject, "hudActionExtraObject", "levelSceneName1", "HudController::LayoutHudForScreen destroys it without choice A"},
    {ContentUse::kObject, "hudCountdownObject", "levelSceneName1", "HudController::HudMessageRoutine shows the countdown on it"},
    {ContentUse::kObject, "hudMessageTitleObject", "levelSceneName1", "HudController::HudMessageRoutine clears its text"},
    {ContentUse::kObject, "hudMessageTextObject", "levelSceneName1", "HudController::HudMessageRoutine clears its text"},
    {ContentUse::kObject, "hudMainCameraObject", "levelSceneName1", "HudController::HudSetupRoutine switches its camera on"},
    {ContentUse::kObject, "hudPlayCameraRigObject", "levelSceneName1", "HudController::HudSetupRoutine sets its camera's depth"},
    {ContentUse::kObject, "hudIntroCameraObject", "levelSceneName1", "HudController::HudSetupRoutine hands over from its camera"},
    {ContentUse::kObject, "hudAutoRunObject", "levelSceneName1", "HudController's routines send the automatic run its messages"},
    {ContentUse::kObject, "hudPauseTargetObject", "levelSceneName1", "HudController::UpdateHud sends it the corner tap"},
    {ContentUse::kObject, "hudLevelPromptObject", "levelSceneName1", "HudController::UpdateHud sends it the message tap"},
    {ContentUse::kObject, "hudCountdownEndObject", "levelSceneName1", "HudController::HudMessageRoutine sends it the countdown's end"},
    {ContentUse::kObject, "levelObjectName", "levelSceneName1", "HudController::LayoutHudForScreen finds the level manager on it"},
    {ContentUse::kObject, "animatorObjectName", "levelSceneName1", "HudController::LayoutHudForScreen finds the character animator on it"},
    {ContentUse::kObject, "menuPageMarkName", "menuSceneName", "MenuController::AnimateMenuGroups2 sets the page mark's sprite"},
    {ContentUse::kObject, "menuItemTableName", "menuSceneName", "MenuController::FindMenuWidget re-lays out the item table"},
    {ContentUse::kObject, "menuItemAnchor1Name", "menuSceneName", "MenuController::FocusItem1 and NavigateBack fly to world 1's close-up"},
    {ContentUse::kObject, "menuItemAnchor2Name", "menuSceneName", "MenuController::FocusItem2 and NavigateBack fly to world 2's close-up"},
    {ContentUse::kObject, "menuItemAnchor3Name", "menuSceneName", "MenuController::FocusItem3 and NavigateBack fly to world 3's close-up"},
    {ContentUse::kObject, "menuRecordAnchor1Name", "menuSceneName", "MenuController::FocusItems aims at world 1's records"},
    {ContentUse::kObject, "menuRecordAnchor2Name", "menuSceneName", "MenuController::FocusItems aims at world 2's records"},
    {ContentUse::kObject, "menuRecordAnchor3Name", "menuSceneName", "MenuController::FocusItems aims at world 3's records"},
    {ContentUse::kScene, "startSceneName1", nullptr, "MenuController::ChooseAndStartRoutine1 names it"},
    {ContentUse::kScene, "startSceneName2", nullptr, "MenuController::ChooseAndStartRoutine2 names it"},
    {ContentUse::kScene, "startSceneName3", nullptr, "MenuController::ChooseAndStartRoutine3 names it"},
    {ContentUse::kScene, "startSceneName4", nullptr, "MenuController::ChooseAndStartRoutine4 names it"},
    {ContentUse::kScene, "languageSceneA", nullptr, "MenuController::ChooseAndStartRoutine5 names it in the first language"},
    {ContentUse::kScene, "languageSceneB", nullptr, "MenuController::ChooseAndStartRoutine5 names it in every other language"},
    {ContentUse::kObject, "rigFollowObjectName", "levelSceneName1", "RotationDynamics::SetupRotationTargets follows the body"},
    {ContentUse::kObject, "rigBankObjectName", "levelSceneName1", "RotationDynamics::SetupRotationTargets keeps the bank pivot"},
    {ContentUse::kObject, "rigEulerSourceObjectName", "levelSceneName1", "RotationDynamics::SetupRotationTargets takes the roll from it"},
    {ContentUse::kObject, "rigModelObjectName", "levelSceneName1", "RotationDynamics::SetupRotationTargets turns the model"},
    {ContentUse::kObject, "rigYawCopyObjectName", "levelSceneName1", "RotationDynamics::SetupRotationTargets keeps the yaw copy"},
    {ContentUse::kObject, "rigYawFollowerObjectName", "levelSceneName1", "RotationDynamics::SetupRotationTargets keeps the yaw follower"},
    {ContentUse::kObject, "rigRecordedObjectName", "levelSceneName1", "RotationDynamics::SetupRotationTargets records its pose"},
    {ContentUse::kObject, "manoeuvreSpriteNameA", "levelSceneName1", "RotationDynamics::SetupRotationTargets hides its sprite when a manoeuvre ends"},
    {ContentUse::kObject, "manoeuvreSpriteNameB", "levelSceneName1", "RotationDynamics::SetupRotationTargets hides its sprite when a manoeuvre ends"},
    {ContentUse::kObject, "frontStrutObjectName", "levelSceneName1", "WheelSuspension::SetupWheel moves the front strut"},
    {ContentUse::kObject, "frontWheelObjectName", "levelSceneName1", "WheelSuspension::SetupWheel spins the front wheel"},
    {ContentUse::kObject, "rearStrutObjectName", "levelSceneName1", "WheelSuspension::SetupWheel swings the rear strut"},
    {ContentUse::kObject, "rearWheelObjectName", "levelSceneName1", "WheelSuspension::SetupWheel spins the rear wheel"},
    {ContentUse::kObject, "poseMarkerObjectName", "levelSceneName1", "BodyPoseReset::FindBody parks the second body on it"},
    {ContentUse::kObject, "poseBodyObjectName", "levelSceneName1", "LevelManager::SetupLevel finds the second body's pose reset on it"},
    {ContentUse::kObject, "emissionSpriteObjectName", "levelSceneName1", "ParticleEmitterSwitch::SetEmission1 finds its fill sprite"},
    {ContentUse::kObject, "emissionEffectObjectName", "levelSceneName1", "ParticleEmitterSwitch::SetEmission1 finds its particle system"},
    {ContentUse::kObject, "padGridObjectName", "levelSceneName1", "TrickPad::SetupPad fits the visible grid to the screen's cells"},
    {ContentUse::kObject, "padSpriteObject1", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 1"},
    {ContentUse::kObject, "padSpriteObject2", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 2"},
    {ContentUse::kObject, "padSpriteObject3", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 3"},
    {ContentUse::kObject, "padSpriteObject4", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 4"},
    {ContentUse::kObject, "padSpriteObject5", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 5"},
    {ContentUse::kObject, "padSpriteObject6", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 6"},
    {ContentUse::kObject, "padSpriteObject7", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 7"},
    {ContentUse::kObject, "padSpriteObject8", "levelSceneName1", "TrickPad::SetupPad finds the sprite of grid button 8"},
    {ContentUse::kObject, "levelMarkerObjectName", "levelSceneName1", "PauseController sits on it; LevelManager::StartLevelRoutine renews the replay when it exists"},
    {ContentUse::kObject, "pauseReplayCameraObject", "levelSceneName1", "PauseController::SetupPause keeps the replay camera"},
    {ContentUse::kObject, "pauseBodyObject", "levelSceneName1", "PauseController::UpdatePauseState places the body rig"},
    {ContentUse::kObject, "pauseAttachedPartObject", "levelSceneName1", "PauseController::UpdatePauseState moves the attached part"},
    {ContentUse::kObject, "pauseControlsPanelObject", "levelSceneName1", "PauseController::SlidePauseIn slides the replay controls"},
    {ContentUse::kObject, "pauseReplayPlayObject", "levelSceneName1", "PauseController::ReplayPlay sets its sprite"},
    {ContentUse::kObject, "pauseSlowMotionObject", "levelSceneName1", "PauseController::ToggleSlowMotion sets its sprite"},
    {ContentUse::kObject, "levelLightObjectName", "levelSceneName1", "PauseController::PauseRoutine switches the light off"},
    {ContentUse::kObject, "hudPlayCameraRigObject", "levelSceneName1", "PauseController::PauseRoutine switches the play camera off"},
    {ContentUse::kObject, "pauseTargetObjectName", "levelSceneName1", "PauseController::PauseRoutine sends the play-state message"},
    {ContentUse::kScene, "panelsSceneName", nullptr, "the slide panel sequencer's scene; its tests play it"},
    {ContentUse::kObject, "panelObjectName1", "panelsSceneName", "SlidePanelSequencer::ArrangePanelsRoutine parks it; SlidePanel1 and 2 slide it"},
    {ContentUse::kObject, "panelObjectName2", "panelsSceneName", "SlidePanelSequencer::ArrangePanelsRoutine parks it; SlidePanel3 and 4 slide it"},
    {ContentUse::kObject, "panelObjectName3", "panelsSceneName", "SlidePanelSequencer::ArrangePanelsRoutine parks it; SlidePanel5 and 6 slide it"},
    {ContentUse::kObject, "panelObjectName4", "panelsSceneName", "SlidePanelSequencer::ArrangePanelsRoutine parks it; SlidePanel7 and 8 slide it"},
    {ContentUse::kObject, "panelObjectName5", "panelsSceneName", "SlidePanelSequencer::ArrangePanelsRoutine parks it; SlidePanel9 and 10 slide it"},
    {ContentUse::kObject, "panelsHintPanelName", "panelsSceneName", "SlidePanelSequencer::SlidePanel11 and 12 slide the hint panel"},
    {ContentUse::kObject, "panelsPointerName", "panelsSceneName", "SlidePanelSequencer::SlidePanel13 and 14 rock the pointer"},
    {ContentUse::kObject, "panelsParticleHintA", "panelsSceneName", "SlidePanelSequencer sets its emission; DelayedSlideRoutine1 and 2 move it"},
    {ContentUse::kObject, "panelsParticleHintB", "panelsSceneName", "SlidePanelSequencer sets its emission; DelayedSlideRoutine3 and 4 move it"},
    {ContentUse::kObject, "panelsUiRootName", "panelsSceneName", "SlidePanelSequencer sets its root scaler and destroys it at the end"},
    {ContentUse::kObject, "sequenceCameraObjectName", "panelsSceneName", "SlidePanelSequencer::ArrangePanelsRoutine takes the sequence camera"},
    {ContentUse::kObject, "sceneCameraObjectName", "panelsSceneName", "SlidePanelSequencer transitions to and from the scene camera"},
    {ContentUse::kObject, "panelsFinishTargetName", "panelsSceneName", "SlidePanelSequencer::TransitionSlideRoutine sends it the finish message"},
    {ContentUse::kObject, "panelObjectName1", "menuSceneName", "the tips screen's guide plays the sequencer's panels in the menu"},
    {ContentUse::kObject, "panelObjectName2", "menuSceneName", "the tips screen's guide plays the sequencer's panels in the menu"},
    {ContentUse::kObject, "panelObjectName3", "menuSceneName", "the tips screen's guide plays the sequencer's panels in the menu"},
    {ContentUse::kObject, "panelObjectName4", "menuSceneName", "the tips screen's guide plays the sequencer's panels in the menu"},
    {ContentUse::kObject, "panelObjectName5", "menuSceneName", "the tips screen's guide plays the sequencer's panels in the menu"},
    {ContentUse::kObject, "panelsHintPanelName", "menuSceneName", "SlidePanelSequencer::SlidePanel11 and 12 slide the menu's hint panel"},
    {ContentUse::kObject, "panelsPointerName", "menuSceneName", "SlidePanelSequencer::SlidePanel13 and 14 rock the menu's pointer"},
    {ContentUse::kObject, "panelsParticleHintA", "menuSceneName", "SlidePanelSequencer sets its emission and moves it"},
    {ContentUse::kObject, "panelsParticleHintB", "menuSceneName", "SlidePanelSequencer sets its emission and moves it"},
    {ContentUse::kObject, "panelsUiRootName", "menuSceneName", "SlidePanelSequencer sets its root scaler and destroys it at the end"},
    {ContentUse::kObject, "sequenceCameraObjectName", "menuSceneName", "SlidePanelSequencer transitions from and back to the menu's sequence camera"},
    {ContentUse::kObject, "sceneCameraObjectName", "menuSceneName", "SlidePanelSequencer transitions to the panels' camera; InfoPanelsLink switches it on"},
    {ContentUse::kObject, "panelsFinishTargetName", "menuSceneName", "SlidePanelSequencer::TransitionSlideRoutine sends InfoPanelsLink the finish message"},
    {ContentUse::kObject, "flowMainCameraObject", "levelSceneName1", "GameFlowController::SetupPlayCameras takes its camera"},
    {ContentUse::kObject, "flowIntroCameraObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine switches its camera on"},
    {ContentUse::kObject, "flowTransitionCameraObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine opens the level from its camera"},
    {ContentUse::kObject, "flowPanelRigObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine takes the panel view"},
    {ContentUse::kObject, "flowPlayCameraRigObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine takes the play view"},
    {ContentUse::kObject, "flowPlayOverlayObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine takes the play overlay"},
    {ContentUse::kObject, "flowPanelCameraObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine takes the panel camera"},
    {ContentUse::kObject, "flowPanelRootObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine scales its root on large screens"},
    {ContentUse::kObject, "flowBackdropObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine insets its picture on a 2048-pixel screen"},
    {ContentUse::kObject, "flowLargeScreenShiftXObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine shifts it on large screens"},
    {ContentUse::kObject, "flowLargeScreenShiftYObjectA", "levelSceneName1", "GameFlowController::SetupSceneRoutine shifts it on large screens"},
    {ContentUse::kObject, "flowLargeScreenShiftYObjectB", "levelSceneName1", "GameFlowController::SetupSceneRoutine shifts it on large screens"},
    {ContentUse::kObject, "flowLargeScreenCornerObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine scales and places it on large screens"},
    {ContentUse::kObject, "flowMainPanelObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine and GameFlowController::TweenPanels move it"},
    {ContentUse::kObject, "flowSecondPanelObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine and GameFlowController::TweenPanels move it"},
    {ContentUse::kObject, "flowThirdPanelObject", "levelSceneName1", "GameFlowController::SetupSceneRoutine and GameFlowController::TweenPanels move it"},
    {ContentUse::kObject, "flowResultPanelObject", "levelSceneName1", "GameFlowController::TweenResultPanel brings it in"},
    {ContentUse::kObject, "flowResultExtraPanelObject", "levelSceneName1", "GameFlowController::TweenResultPanel brings it in"},
    {ContentUse::kObject, "flowAltResultPanelObject", "levelSceneName1", "GameFlowController::TweenResultPanel brings it in"},
    {ContentUse::kObject, "flowResultBackdropObject", "levelSceneName1", "GameFlowController::TweenResultPanel shows it"},
    {ContentUse::kObject, "flowPausableObjectA", "levelSceneName1", "GameFlowController::StartPlayRoutine tells it of the pause"},
    {ContentUse::kObject, "flowTargetObject", "levelSceneName1", "GameFlowController::NotifyPlayObjects and TransitionRestartRoutine send it their messages"},
    {ContentUse::kObject, "flowLevelManagerObject", "levelSceneName1", "GameFlowController sends the level manager its messages"},
    {ContentUse::kObject, "flowHudObject", "levelSceneName1", "GameFlowController::ToggleOption2 finds the HUD on it"},
    {ContentUse::kObject, "flowSoundToggleObject", "levelSceneName1", "GameFlowController::ToggleSoundSettingInPlay shows the setting"},
    {ContentUse::kObject, "flowMusicToggleObject", "levelSceneName1", "GameFlowController::ToggleMusicSourceInPlay shows the setting"},
    {ContentUse::kObject, "flowLibraryToggleObject", "levelSceneName1", "GameFlowController::ToggleMusicSourceInPlay2 shows the setting"},
    {ContentUse::kObject, "flowControlLabelObject", "levelSceneName1", "GameFlowController::ToggleControlSetting shows the setting"},
    {ContentUse::kObject, "flowControl2LabelObject", "levelSceneName1", "GameFlowController::ToggleControlSetting2 shows the setting"},
    {ContentUse::kObject, "flowOption1ToggleObject", "levelSceneName1", "GameFlowController::ToggleOption1 shows the option"},
    {ContentUse::kObject, "flowOption2ToggleObject", "levelSceneName1", "GameFlowController::ToggleOption2 shows the option"},
    {ContentUse::kObject, "flowOption3ToggleObject", "levelSceneName1", "GameFlowController::ToggleOption3 shows the option"},
    {ContentUse::kObject, "flowOption4ToggleObject", "levelSceneName1", "GameFlowController::ToggleOption4 shows the option"},
    {ContentUse::kObject, "flowOption4TargetObject", "levelSceneName1", "GameFlowController::ToggleOption4 puts it away"},
    {ContentUse::kObject, "flowCalibrationSliderObject", "levelSceneName1", "GameFlowController::CalibrateTilt reads it"},
    {ContentUse::kScene, "flowProfileScene", nullptr, "GameFlowController::TransitionThenPanelsCameraRoutine loads it with a profile"},
    {ContentUse::kScene, "flowNoProfileScene", nullptr, "GameFlowController::TransitionThenPanelsCameraRoutine loads it without one"},
    {ContentUse::kScene, "loadingSceneName", nullptr, "GameFlowController::TransitionThenLoadRoutine leaves the level through it"},
    {ContentUse::kResource, "menuLockedTexturePath", nullptr, "MenuController::ShowUnlockedTexturesRoutine gives locked level buttons this texture"},
    {ContentUse::kObject, "menuItemTableName", "menuSceneName", "MenuController::BuildMenuScreens moves the item screen's objects under it"},    {ContentUse::kObject, "positionLabelObjectName", "levelSceneName1", "ObjectLinker::LinkObjects shows the counts in its label"},
    {ContentUse::kObject, "linkerBodyObjectName1", "levelSceneName1", "ObjectLinker::LinkObjects counts it"},
    {ContentUse::kObject, "linkerBodyObjectName2", "levelSceneName1", "ObjectLinker::LinkObjects counts it"},
    {ContentUse::kObject, "linkerBodyObjectName3", "levelSceneName1", "ObjectLinker::LinkObjects counts it"},
    {ContentUse::kObject, "linkerBodyObjectName4", "levelSceneName1", "ObjectLinker::LinkObjects counts it"},
};

// The scenes of the rows above that are test stages, not the game's: the tests' own data holds
// them (Tests/Game/<Area>/Stages), the game's must not.
const char* const kStageScenes[] = {"toolkitTestSceneName", "terrainTestSceneName", "helpersTestSceneName", "gameInterfaceTestSceneName",
                                    "panelsSceneName"};

// Decides which of the two built data folders a row is checked against. The comparison is between
// literal names, not texts, so a stage has to be listed in kStageScenes under the same name its
// rows use. A stage left out of that list would be looked for in the game's data.
bool IsStageRow(const ContentRow& row)
{
    // A scene row names its scene in literal, an object row in scene. Both resource kinds give
    // nullptr: their scene column is empty or holds a count, neither of which is a scene's name.
    const char* scene = row.use == ContentUse::kScene ? row.literal : row.use == ContentUse::kObject ? row.scene : nullptr;
    // The null test has to stand first, since strcmp may not be given a null pointer; for resource
    // rows the && ends the evaluation here and the answer is false.
    return scene != nullptr &&
           std::any_of(std::begin(kStageScenes), std::end(kStageScenes), [&](const char* stage) { return std::strcmp(stage, scene) == 0; });
}

// The text a row names: one literal, or two joined by "+" (a name a script builds from two).
std::string RowText(const std::string& literal)
{
    // The split is at the first plus sign, so a literal's own name cannot contain one and no more
    // than two names can be joined.
    const size_t plus = literal.find('+');
    // Each half is looked up by itself and the two texts are put together with nothing between
    // them. For "persistentCameraObjectName+duplicateSuffix" the first name ends before the plus
    // and the second begins one character after it, hence plus + 1. The result is the full object
    // name, ready for the whole-name match in the dump.
    return plus == std::string::npos ? GameLiteral(literal) : GameLiteral(literal.substr(0, plus)) + GameLiteral(literal.substr(plus + 1));
}

// Builds the path of a built file in one of the two data folders. The folder defaults to the
// game's, so a caller that means the test stages has to say so. Dump, ManagerBytes and
// PlacedClasses go through here, which keeps the path that is dumped equal to the path that is
// read.
std::string GameData(const std::string& file, const char* folder = VELTA_GAME_DATA_DIR) { return AppendPathName(folder, file); }

// The dump's lines of a file of the built data, each file dumped once.
const std::string& Dump(const std::string& file, const char* folder = VELTA_GAME_DATA_DIR)
{
    // The cache lives as long as the test process and is shared by the tests in it. Without it the
    // object rows alone would start the dump program again for each of the many rows that look
    // into the same level. Because of it, a file changed during the run would still be seen in its
    // first state.
    static std::map<std::string, std::string> dumps;
    // The full path is the key, not the file name: the game's data and the stages' data both have
    // a mainData, and keyed by name the second would be answered with the first one's text.
    const std::string path = GameData(file, folder);
    // Looked up once, and the iterator is then used for both outcomes: a hit is returned directly,
    // a miss is replaced by the iterator of the new entry.
    auto known = dumps.find(path);
    // A miss runs the data program as a separate process and keeps its output. The path is quoted
    // because a build folder may contain spaces, which would otherwise split it into several
    // arguments.
    if (known == dumps.end())
        known = dumps.emplace(path, RunPlayerProcess(VELTA_DATA_EXECUTABLE, "dump " + QuoteArgument(path)).output).first;
    // A reference into the map may be handed out because std::map does not move its entries when
    // others are added. Callers keep it while they dump further files, and large dumps are not
    // copied.
    return known->second;
}

// The stored bytes of the one object of the class in mainData.
std::string ManagerBytes(const std::string& className, const char* folder = VELTA_GAME_DATA_DIR)
{
    // The binary file does not say in plain text where an object lies, so two sources are
    // combined: the dump gives the number of the object of this class, and the serialized file's
    // own table then gives that object's position and size.
    const std::string& dump = Dump("mainData", folder);
    // The blanks on both sides make the class name match as a whole word, so a class whose name
    // merely begins or ends with this one is not taken for it.
    const std::string marker = " Class: " + className + " ";
    // This finds the first object of the class. That is enough for what it is used for,
    // BuildSettings and ResourceManager, which the caller expects once in mainData.
    const size_t at = dump.find(marker);
    // The object's number stands earlier on its dump line than the class, so the search runs
    // backwards from the marker to the nearest "LocalID: ". A forward search would find the number
    // of a later object.
    const size_t line = at != std::string::npos ? dump.rfind("LocalID: ", at) : std::string::npos;
    // One test covers both failures, as line is npos when the class is absent and also when no
    // number precedes it.
    if (line == std::string::npos)
    {
        // ADD_FAILURE records the failure and lets the function go on, which it must, since the
        // fatal ASSERT macros cannot be used in a function that returns a value. The whole dump is
        // printed so that the reader can see what the file does hold.
        ADD_FAILURE() << "no " << className << " in mainData:\n" << dump;
        // Callers get an empty string as the sign of failure. BuildSettingsLevelNames turns it
        // into an empty list, which the tests stop on with ASSERT_FALSE.
        return {};
    }
    // "LocalID: " is nine characters long, so the number begins at line + 9. std::stoi stops at
    // the first character that is not a digit, so the rest of the dump may follow: from "LocalID:
    // 12 Class: ..." it reads 12.
    const SInt32 localID = std::stoi(dump.substr(line + 9));
    // A manager of this function's own, so the file is opened apart from any persistent manager
    // the script runtime works with, and the opened stream ends with the function.
    PathNamePersistentManager manager;
    // The lock is held from opening the stream until the offset and size have been copied out.
    // Both the stream and the object info belong to the manager, so their contents should be read
    // inside this stretch.
    manager.Lock();
    // The result may be null, and each step after it allows for that: a null file gives a null
    // info, and a null info gives zeros for start and size.
    SerializedFile* file = manager.GetStreamByPath(GameData("mainData", folder));
    const SerializedObjectInfo* info = file != nullptr ? file->FindObject(localID) : nullptr;
    // byteStart counts from where the file's object data begins, not from the start of the file,
    // so the read offset is added to get a position in the whole file. With a read offset of 4096
    // and a byteStart of 160 the object starts at byte 4256.
    const size_t start = info != nullptr ? file->GetReadOffset() + info->byteStart : 0;
    const size_t size = info != nullptr ? info->byteSize : 0;
    // After this line info is compared with nullptr and not followed any more; start and size are
    // copies.
    manager.Unlock();
    // The file is read a second time as plain bytes, since the stream above served for the object
    // table alone. Binary mode matters: in text mode some platforms change line ends, and every
    // offset after the first such byte would be wrong.
    std::ifstream in(GameData("mainData", folder), std::ios::binary);
    // The additional parentheses around the first iterator are needed. Without them C++ would read
    // the line as the declaration of a function named bytes.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is checked before the cut because substr throws when its start lies beyond the
    // end and silently shortens the result when only the end does. A short file is thus reported
    // as a failure instead of giving half an object. An unopened file gives no bytes and ends here
    // as well, unless start and size are both 0.
    if (info == nullptr || bytes.size() < start + size)
    {
        ADD_FAILURE() << "the " << className << " could not be read";
        return {};
    }
    // Precisely the stored object, without header or neighbours, so the callers may count their
    // offsets from 0.
    return bytes.substr(start, size);
}

// The levels of the build settings in mainData: the object's stored bytes begin with the list
// of level paths (count, then each path as length, bytes, padding to four).
std::vector<std::string> BuildSettingsLevelNames(const char* folder = VELTA_GAME_DATA_DIR)
{
    // A failure to find the object has already been recorded by ManagerBytes, so the code below
    // just has to cope with an empty string.
    const std::string bytes = ManagerBytes("BuildSettings", folder);
    const size_t size = bytes.size();
    // Without four bytes there is not even a count. The early return also keeps the subtraction in
    // the loop from starting out with too small a size.
    if (size < 4)
        return {};
    // Reads a four-byte number at any offset and gives 0 when it would reach past the end. memcpy
    // is used because a cast of the char pointer to an integer pointer would break the language's
    // aliasing rules and might read from an unaligned address. The bytes are taken in the
    // machine's own order.
    const auto word = [&](size_t offset) {
        uint32_t value = 0;
        if (offset + 4 <= size)
            std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    std::vector<std::string> names;
    // Starts at 4 because the first four bytes are the count, which word(0) reads below.
    size_t offset = 4;
    // The loop is bounded twice, by the stored count and by the bytes that are left, so a count
    // larger than the data ends the loop early instead of reading on. The names found up to then
    // are still returned.
    for (uint32_t i = 0, count = word(0); i < count && offset + 4 <= size; i++)
    {
        // The length of the path that follows in bytes, without its padding.
        const uint32_t length = word(offset);
        // Written as a subtraction on the right so that nothing can overflow: offset + 4 + length
        // could wrap for a huge length where size_t has 32 bits. The loop condition has made sure
        // that offset + 4 is at most size, so the right side cannot fall below 0.
        if (length > size - offset - 4)
            break;
        // Scripts load a scene by its bare name, so folder and extension are removed: a path such
        // as Scenes/Menu.unity becomes Menu. The order of the list is kept, and the tests depend
        // on it, because a level's place in it leads to the name of its data file.
        names.push_back(DeletePathNameExtension(GetLastPathNameComponent(bytes.substr(offset + 4, length))));
        // Steps over the length field and the text rounded up to a multiple of four. A path of 13
        // bytes takes 16, so offset grows by 20; one of 8 bytes needs no padding and offset grows
        // by 12. Without the rounding, the next length would be read from padding or from the
        // middle of a name.
        offset += 4 + ((length + 3) & ~3u);
    }
    // The names stand in build order: entry 0 is stored in mainData and entry i in the file
    // level(i - 1).
    return names;
}

// Whether the resource table holds a path: the table's entries are the lower-case path (length,
// text) followed by the asset reference.
bool HasResourcePath(const std::string& table, std::string path)
{
    // path is taken by value, so lowering it in place leaves the caller's text as it was. The cast
    // to unsigned char is required because tolower is undefined for negative values, which a plain
    // char may hold for bytes above 127.
    for (char& c : path)
        c = (char)tolower((unsigned char)c);
    // Taken as exactly 32 bits, because the table stores lengths in four bytes; a size_t would be
    // eight bytes on a 64-bit machine.
    const uint32_t length = (uint32_t)path.size();
    // The entry is rebuilt as it is stored, and its length field is what makes the search exact.
    // For "clip1" the needle begins with the number 5, while the table holds "clip11" behind the
    // number 6, so the longer path is not mistaken for the shorter one.
    std::string entry(4, '\0');
    std::memcpy(&entry[0], &length, 4);
    // A search through the raw bytes, with no parsing of the entries between. It reads the whole
    // table for a missing path, which is cheap enough for one search per resource.
    return table.find(entry + path) != std::string::npos;
}

// Works through the table row by row: the literal becomes a text, IsStageRow picks the build, and
// the kind picks the lookup. Most checks are EXPECTs, so one run reports many missing names
// together; the ASSERTs guard the lists and the level index that later lines could not do without.
TEST(GameContent, EveryNameTheScriptsUseIsInTheBuiltData)
{
    // Both lists are read once ahead of the loop. Stage rows need both: the stage list to find the
    // scene, the game's list to prove it is not there.
    const std::vector<std::string> gameLevels = BuildSettingsLevelNames(), stageLevels = BuildSettingsLevelNames(VELTA_GAME_STAGE_DATA_DIR);
    // An empty list means mainData could not be read. Stopping here shows that one cause instead
    // of a failure for each row.
    ASSERT_FALSE(gameLevels.empty());
    // The stage build must hold more levels than the game's. Should both folder macros point to
    // the same data, the sizes would be equal and the test would stop here instead of reporting
    // the stages as part of the game.
    ASSERT_GT(stageLevels.size(), gameLevels.size());
    // Fetched from the game's data once for the whole loop. If the object is missing, the string
    // is empty, the failure is recorded, and each resource row fails after it.
    const std::string resources = ManagerBytes("ResourceManager");
    for (const ContentRow& row : kContentRows)
    {
        // Resolved for each kind in the same way; for numbered resources this is the prefix before
        // its number.
        const std::string text = RowText(row.literal);
        const bool stage = IsStageRow(row);
        // levels and folder have to be chosen by the same flag. The place of a scene in one
        // build's list says nothing about the file names of the other build, so a mixture would
        // dump the wrong level.
        const std::vector<std::string>& levels = stage ? stageLevels : gameLevels;
        const char* folder = stage ? VELTA_GAME_STAGE_DATA_DIR : VELTA_GAME_DATA_DIR;
        // Resource rows are dealt with before any scene is looked at, because their scene column
        // may be null.
        if (row.use == ContentUse::kResource)
        {
            // The message gives the literal's name, its text and its user, which tells apart a
            // wrong literal, an asset missing from the content and a row that is out of date.
            EXPECT_TRUE(HasResourcePath(resources, text)) << row.literal << " \"" << text << "\" (" << row.usedBy << ") is no resource";
            continue;
        }
        if (row.use == ContentUse::kNumberedResources)
        {
            // std::stoi reads the count from the row's text and would throw on one that does not
            // begin with a number, so a numbered row without a proper count ends the test. The
            // upper bound is included: with "11" the last path checked ends in 11.
            for (int n = 1; n <= std::stoi(row.scene); n++)
                EXPECT_TRUE(HasResourcePath(resources, text + std::to_string(n)))
                    << row.literal << " \"" << text << n << "\" (" << row.usedBy << ") is no resource";
            continue;
        }
        // From here on the text itself is a level name, and no dump is needed.
        if (row.use == ContentUse::kScene)
        {
            // The name is compared as a whole, and the place in the list does not matter here;
            // that the first scene is entry 0 has a test of its own.
            EXPECT_NE(std::find(levels.begin(), levels.end(), text), levels.end())
                << row.literal << " \"" << text << "\" (" << row.usedBy << ") is not in the build settings";
            // The second half of the rule for stages. The coverage test adds the stage names to
            // its known scenes too, so it would accept a stage that slipped into the game's build;
            // this line is what catches it.
            if (stage)
                EXPECT_EQ(std::find(gameLevels.begin(), gameLevels.end(), text), gameLevels.end())
                    << "the test stage " << text << " is in the game's build settings";
            continue;
        }
        // What remains is an object row, so scene is a literal's name here. It does not go through
        // RowText, which means a scene cannot be given as two joined names.
        const std::string scene = GameLiteral(row.scene);
        // Kept as an iterator because its distance from the beginning is needed next, not just the
        // fact that the scene was found.
        const auto level = std::find(levels.begin(), levels.end(), scene);
        // Fatal on purpose: with levels.end() the index would be one past the list and lead to a
        // file that does not exist. The rows after this one are then not checked, so a missing
        // scene should be repaired first and the test run again.
        ASSERT_NE(level, levels.end()) << row.scene << " \"" << scene << "\" is not in the build settings";
        // The first scene of a build is stored in mainData and the later ones in level0, level1
        // and so on. Index 0 gives mainData, 1 gives level0 and 5 gives level4, so the number in a
        // file name is one less than the place in the list.
        const size_t index = level - levels.begin();
        const std::string file = index == 0 ? "mainData" : "level" + std::to_string(index - 1);
        // Usually answered from the cache, since many rows share a scene. The reference stays
        // usable while later rows add further dumps.
        const std::string& dump = Dump(file, folder);
        bool found = false;
        // Goes from one game object line to the next. Naming the class in the search keeps out
        // other objects that carry a name, such as a script or a material with the same text.
        // Starting again at at + 1 makes progress certain, and found ends the loop at the first
        // hit.
        for (size_t at = dump.find(" Class: GameObject "); at != std::string::npos && !found; at = dump.find(" Class: GameObject ", at + 1))
        {
            // The end of the object's line, so that a name on the following line cannot count for
            // this object. On a last line without a line break end is npos; the length end - at is
            // then very large and substr cuts it to what is there.
            const size_t end = dump.find('\n', at);
            // Both quotation marks belong to the needle. With them Panel1 does not match an object
            // called Panel11 or BigPanel1, as it would if the bare text were searched for.
            found = dump.substr(at, end - at).find("Name: \"" + text + "\"") != std::string::npos;
        }
        // The whole dump follows the message, so a misspelled object can be found by reading the
        // names the scene does hold.
        EXPECT_TRUE(found) << row.literal << " \"" << text << "\" (" << row.usedBy << ") is no object of " << scene << "\n" << dump;
    }
}

// Every scene of the game in the build settings is held by the table above: a scene the scripts
// load or one whose objects they look up, or a level of the three worlds (the test below). A scene
// added to the game without its rows fails here. The test stages are not in the game's data.
TEST(GameContent, EveryBuiltSceneIsCoveredByTheChecks)
{
    // The game's build alone: with the default folder, the test stages do not come into this
    // check.
    const std::vector<std::string> levels = BuildSettingsLevelNames();
    // The loop at the end passes when there is nothing to go through, so an unreadable mainData
    // has to be stopped here or the test would succeed without checking anything.
    ASSERT_FALSE(levels.empty());
    // A plain list with repeats: a scene is added again for each of its object rows. Only
    // membership is asked for, so the repeats do no harm.
    std::vector<std::string> covered;
    for (const ContentRow& row : kContentRows)
    {
        // A scene is covered by its own row or by any object row that looks into it. The resource
        // kinds are left out, and for numbered resources that is necessary, since their scene
        // column is a count and no literal's name.
        if (row.use == ContentUse::kScene)
            covered.push_back(GameLiteral(row.literal));
        else if (row.use == ContentUse::kObject)
            covered.push_back(GameLiteral(row.scene));
    }
    // The names of the levels in the worlds are composed instead of listed: prefix, world, join,
    // level, and for a race the suffix as well.
    const std::string prefix = GameLiteral("levelNamePrefix"), join = GameLiteral("levelNameJoin"), suffix = GameLiteral("levelNameSuffix");
    // Adds 30 names, 3 worlds with 5 levels each and two names per level. A sixth level or a
    // fourth world added to the build fails below until these bounds are raised; the same bounds
    // stand in the two tests on the worlds further down and have to change with them.
    for (int w = 1; w <= 3; w++)
        for (int n = 1; n <= 5; n++)
        {
            // For world 2 and level 3 this is the prefix, 2, the join and 3; the next line adds
            // the race of the same level.
            covered.push_back(prefix + std::to_string(w) + join + std::to_string(n));
            covered.push_back(prefix + std::to_string(w) + join + std::to_string(n) + suffix);
        }
    // This runs from the build to the table, the reverse of the first test, which runs from the
    // table to the build. Together they keep the two in step: a row without a scene fails there, a
    // scene without a row fails here.
    for (const std::string& level : levels)
        EXPECT_NE(std::find(covered.begin(), covered.end(), level), covered.end()) << level << " is in the build settings but no content row checks it";
}

// The game object GameGlobals sits on is the first scene's: its scene is entry 0.
TEST(GameContent, TheFirstSceneIsTheFirstLevel)
{
    // Depends on the stored order being kept by BuildSettingsLevelNames; a sorted list would make
    // this test meaningless.
    const std::vector<std::string> levels = BuildSettingsLevelNames();
    // Has to be fatal, because levels[0] of an empty vector is undefined behaviour.
    ASSERT_FALSE(levels.empty());
    // Entry 0 is what a player loads at its start, so another scene in this place would have the
    // game begin without the object that GameGlobals sits on.
    EXPECT_EQ(GameLiteral("firstSceneName"), levels[0]);
}
}

// The menu's level starts name the scene of world w (1 to 3) and level n (1 to 5): the level-name
// prefix, w, the join and n, and the race that name with its suffix; every one is a level.
TEST(GameContent, EveryLevelOfTheThreeWorldsIsInTheBuildSettingsAlsoAsItsRace)
{
    // The stored names are compared without folder and extension, which is the form the composed
    // names have.
    const std::vector<std::string> levels = BuildSettingsLevelNames();
    // Without this stop an unreadable build would be reported as 30 missing levels instead of one
    // cause.
    ASSERT_FALSE(levels.empty());
    // The three parts come from the literals the menu's scripts use, so the test composes a name
    // from the same pieces; the numbers are written in plain decimal.
    const std::string prefix = GameLiteral("levelNamePrefix"), join = GameLiteral("levelNameJoin"), suffix = GameLiteral("levelNameSuffix");
    // The inner loop takes each level's two names in turn, the timed level first and its race
    // second. A missing race is therefore reported under its own name, even when the timed level
    // is there.
    for (int w = 1; w <= 3; w++)
        for (int n = 1; n <= 5; n++)
            for (const std::string& name : {prefix + std::to_string(w) + join + std::to_string(n), prefix + std::to_string(w) + join + std::to_string(n) + suffix})
                EXPECT_NE(std::find(levels.begin(), levels.end(), name), levels.end()) << name << " is not in the build settings";
}

// Each level of the three worlds names the level after it (its level manager's key: the unlock
// key a finish writes and the result's next button's scene), the race as well as the timed
// level; the last level of the last world names none. The name is a serialized string: its
// length in four little-endian bytes, then its characters.
TEST(GameContent, EachLevelOfTheWorldsNamesTheLevelAfterIt)
{
    // The list serves twice here: to check that the following level exists, and to find the data
    // file in which each level is stored.
    const std::vector<std::string> levels = BuildSettingsLevelNames();
    // Fatal so that an unreadable build ends the test here, before any file name is worked out
    // from a place in the list.
    ASSERT_FALSE(levels.empty());
    const std::string prefix = GameLiteral("levelNamePrefix"), join = GameLiteral("levelNameJoin"), suffix = GameLiteral("levelNameSuffix");
    // Builds the bytes a serialized string starts with: "abc" becomes 3, 0, 0, 0, a, b, c. The
    // length is copied in the machine's own order, which agrees with the file's little-endian form
    // on a little-endian machine. It also separates a level from its race: the race's name begins
    // with the level's, but is stored behind a larger length and so does not match.
    auto stored = [](const std::string& text) {
        const uint32_t size = (uint32_t)text.size();
        return std::string(reinterpret_cast<const char*>(&size), 4) + text;
    };
    // Visits the 15 timed levels; each race is handled in the same round as its level, because
    // both have the same successor.
    for (int w = 1; w <= 3; w++)
        for (int n = 1; n <= 5; n++)
        {
            // The timed level's name; the race's is made from it by adding the suffix in the loop
            // below.
            const std::string level = prefix + std::to_string(w) + join + std::to_string(n);
            // Within a world the number goes up by one, and after level 5 the next world begins at
            // 1: world 1 level 4 leads to world 1 level 5, world 2 level 5 to world 3 level 1.
            // After world 3 level 5 the string stays empty, which the lines below read as no
            // successor.
            const std::string next = n < 5 ? prefix + std::to_string(w) + join + std::to_string(n + 1)
                                           : (w < 3 ? prefix + std::to_string(w + 1) + join + "1" : std::string());
            // A level could name its successor correctly and still lead nowhere, so the successor
            // has to be a level of the build too.
            if (!next.empty())
                EXPECT_NE(std::find(levels.begin(), levels.end(), next), levels.end()) << next;
            // Both are held against the same next, without the suffix: finishing a race also leads
            // to the timed level that follows.
            for (const std::string& name : {level, level + suffix})
            {
                // The place in the list, not the world and level numbers, decides the file,
                // because other scenes of the game stand in the list as well.
                const auto at = std::find(levels.begin(), levels.end(), name);
                // Guards the subtraction in the next line, which needs an iterator to a real entry
                // to give the number of the level's file.
                ASSERT_NE(at, levels.end()) << name;
                // One less than the place in the list, since entry 0 is in mainData. A level at
                // place 7 is read from level6.
                std::ifstream in(GameData("level" + std::to_string(at - levels.begin() - 1)), std::ios::binary);
                // The raw file is searched instead of the dump, as the name is a field inside a
                // behaviour's data.
                const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                // With no successor there is no name to look for, so the last level and its race
                // are searched for the one the numbering would give next, world 4 level 1, and
                // must not hold it. The other levels must hold the stored form of next somewhere
                // in their file.
                if (next.empty())
                    EXPECT_EQ(std::string::npos, bytes.find(stored(prefix + "4" + join + "1"))) << name << " names a level after the last";
                else
                    EXPECT_NE(std::string::npos, bytes.find(stored(next))) << name << " does not name " << next << " as the level after it";
            }
        }
}

// ---- Where the game places each of its component classes.
namespace
{
// The classes of the behaviours one built file holds. A behaviour's stored bytes begin with its
// game object (file and path ID), its enabled flag (padded to four) and its script (file and
// path ID); the builder puts the script of each behaviour in the behaviour's own file, where the
// dump names it.
std::set<std::string> PlacedClasses(const std::string& file)
{
    // The work is divided: the dump tells which objects are scripts and which are behaviours, and
    // the raw bytes tell which script each behaviour points to, a link this function does not take
    // from the dump.
    const std::string& dump = Dump(file);
    // The same path the dump was made from, so that the numbers read there fit the objects found
    // in the stream below.
    const std::string path = GameData(file);
    // Script names by object number, and the numbers of the behaviours. Both are gathered before
    // any link is followed, because a script may stand after the behaviours that use it.
    std::map<SInt32, std::string> scripts;
    std::vector<SInt32> behaviours;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
    {
        // rfind with position 0 can match only at the start of the line, so this is a test for a
        // prefix that does not search the rest. Lines that describe no object are passed over, and
        // std::stoi below is sure to begin right behind the label.
        if (line.rfind("LocalID: ", 0) != 0)
            continue;
        // Nine is the length of "LocalID: ".
        const SInt32 localID = std::stoi(line.substr(9));
        // The blanks around the class again make it a whole word, so MonoScript is not found
        // inside a longer class name.
        if (line.find(" Class: MonoScript ") != std::string::npos)
        {
            // A script line without a name adds nothing to the map; a behaviour that uses such a
            // script then fails the check below.
            const size_t name = line.find("Name: \"");
            // The seven characters of Name: " are skipped, and the text runs to the next quotation
            // mark. The length is that mark's position less name and less 7, so for a script
            // called HudController the 13 letters are taken without their quotes.
            if (name != std::string::npos)
                scripts[localID] = line.substr(name + 7, line.find('"', name + 7) - name - 7);
        }
        else if (line.find(" Class: MonoBehaviour ") != std::string::npos)
            behaviours.push_back(localID);
    }
    // A set, because a scene may hold the same class many times and the callers want to know once
    // per file that it is placed there.
    std::set<std::string> placed;
    // Read as bytes, in binary mode, so that the offsets from the object table fit.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PathNamePersistentManager manager;
    // Unlike in ManagerBytes the lock is held through the whole loop, because each round asks the
    // stream for another object.
    manager.Lock();
    SerializedFile* stream = manager.GetStreamByPath(path);
    // Takes each behaviour from the dump to its bytes, from there to its script's number, and from
    // that number to the class name.
    for (SInt32 behaviour : behaviours)
    {
        // Null when the file could not be opened or does not know the number. The behaviour is
        // then not skipped: it keeps the values set below and fails the check.
        const SerializedObjectInfo* info = stream != nullptr ? stream->FindObject(behaviour) : nullptr;
        // The object's position in the whole file: the start of the object data plus the object's
        // own offset in it.
        const size_t start = info != nullptr ? stream->GetReadOffset() + info->byteStart : 0;
        // The starting values stand for a link that was not read. A fileID of -1 is not 0, so the
        // check below fails for a behaviour whose bytes were out of reach instead of passing by
        // accident.
        SInt32 fileID = -1, pathID = 0;
        // The script link ends at byte 20: 8 bytes for the game object, 4 for the padded flag, 4
        // each for the script's file and path. Both the object's size and the file's length are
        // tested before the copy, and the null test comes first because the other two follow info.
        if (info != nullptr && info->byteSize >= 20 && bytes.size() >= start + info->byteSize)
        {
            // Twelve bytes in, behind the game object's two numbers (8) and the enabled flag
            // padded to 4. The path follows at 16. A change to the stored head of a behaviour
            // would have to be followed in these offsets and in the 20 above.
            std::memcpy(&fileID, bytes.data() + start + 12, 4);
            std::memcpy(&pathID, bytes.data() + start + 16, 4);
        }
        // A number from outside this file could by chance equal one of its own scripts' numbers,
        // so the hit counts only together with a fileID of 0.
        const auto script = scripts.find(pathID);
        // In a serialized reference a file number of 0 means the same file. The builder is
        // expected to store each script beside its behaviours, and a behaviour that breaks this is
        // reported, since its class would be missing from the result.
        EXPECT_TRUE(fileID == 0 && script != scripts.end()) << "the behaviour " << behaviour << " of " << file << " names no script of its file";
        // The same condition again, because EXPECT_TRUE does not leave the round when it fails and
        // script->second may not be read from the end iterator.
        if (fileID == 0 && script != scripts.end())
            placed.insert(script->second);
    }
    // Reached even when behaviours have failed, because EXPECT macros record a failure and go on.
    manager.Unlock();
    return placed;
}

// A class and the reason why no scene holds it. The last test uses an entry in both directions: it
// excuses a class that is placed nowhere, and it fails when the class turns out to be placed, so
// an entry has to be removed when a scene begins to use its class.
struct Exemption
{
    // Compared as a whole with the name the script runtime lists, so a misspelled or renamed entry
    // excuses nothing and the class is reported as unplaced.
    const char* className;
    // Printed in the listing behind a class without a place, and in the failure when the class is
    // placed after all. It should therefore read well on its own.
    const char* reason;
};

// Classes that no scene places, each with the reason its part of the game gives it no place.
const Exemption kNoPlaceInAScene[] = {
    {"TweenEngine", "the tween engine's static launch adds it to the object it animates"},
    {"UIWidget", "the base of every drawn element of the widget toolkit"},
    {"UITweenBase", "the base of the widget toolkit's tweens"},
    {"CloudComponentBase", "the base of the cloud components"},
    {"UIItemSlotBase", "the base of the item slot views"},
    {"PostProcessBase", "the base of the script dialect's post effects"},
    {"ScreenEffectBase", "the base of the second family of image effects"},
    {"AxisOrbitControl", "a camera helper that nothing calls, with no part in the menu or a level: their cameras follow the menu's and the level flow's own scripts, and the finger turns the menu's model"},
    {"AxisRotationControl", "a free-flying test camera, driven by mouse and keyboard axes that a touch screen has not"},
    {"BoundsShadowCameraHook", "the bounds-fitted projector creates its shadow camera with this hook"},
    {"CachedGridMesh", "a static cache of procedural grid meshes, used through its class"},
    {"CachedQuadMesh", "a static cache of the post effects' point-sprite meshes, used through its class"},
    {"DampedFollow", "a camera helper that nothing calls, with no part in the menu or a level: the level's cameras follow the body by the level flow's own scripts"},
    {"DampedLookAt", "a camera helper that nothing calls, with no part in the menu or a level: the menu's and the level's cameras turn by their own scripts"},
    {"GlQuadDrawer", "static immediate-mode quad drawers, used through its class"},
    {"RigidbodyDragger", "a pointer helper that nothing calls, with no part in the menu or a level: there the finger turns the model and steers the body, and a pick would drag the bodies out of the ride"},
    {"ShadowCameraHookA", "the projector creates its shadow camera with this hook"},
    {"ShadowCameraHookB", "the projector creates its shadow camera with this hook"},
    {"ShadowProjectorB", "a variant of the projected shadow that the menu and the level set-up never switch: the game's shadows are the first variant's"},
    {"ShadowProjectorC", "a variant of the projected shadow that the menu and the level set-up never switch: the game's shadows are the first variant's"},
    {"ShadowCameraHookC", "the projector creates its shadow camera with this hook"},
    {"UIDebugLog", "a small on-screen log for development, not for the player"},
    {"UIDrawBatch", "a widget panel makes one for each material whose widget geometry it batches"},
    {"UILocalization", "the one holder of the interface language: its instance look-up makes it when no scene has one"},
    {"UIRealTimeAnimation", "its class-wide play call puts it on the object of the animation it plays"},
    {"UIRealTimeBehaviour", "the base of every interface component that moves"},
    {"UISpringLocalPosition", "its static begin call puts it on the object it moves"},
    {"UISpringWorldPosition", "its static begin call puts it on the object it moves"},
    {"UpdateManager", "a singleton, none at start: its first caller makes it"},
    {"UIButtonTint", "a hover and press tint for any button, which no button of the game calls for"},
    {"UIButtonStateTint", "the tint of a button that can be switched off, which no button of the game calls for"},
    {"UIButtonOffset", "a hover and press nudge for any button, which no button of the game calls for"},
    {"UIButtonRotation", "a hover and press turn for any button, which no button of the game calls for"},
    {"UIButtonScale", "a hover and press zoom for any button, which no button of the game calls for"},
    {"UIButtonSound", "a click sound for any button, which no button of the game calls for"},
    {"UIButtonAnimation", "starts an animation from a button, which no button of the game calls for: the screens animate their groups by their own scripts"},
    {"UIButtonTween", "starts tweens from a button, which no button of the game calls for: the screens animate their groups by their own scripts"},
    {"UIKeySelect", "keyboard navigation between neighbouring controls, driven by keys a touch screen has not"},
    {"UIBehaviourToggle", "follows a check toggle, and the game's screens have none"},
    {"UIButtonActivate", "follows a check toggle, and the game's screens have none"},
    {"UICheckToggle", "the toolkit's check box and radio button, which no screen of the game calls for"},
    {"UISavedToggle", "keeps a check toggle's state in the preferences, and the game's screens have no check toggle"},
    {"UIDropDownList", "the toolkit's pop-up list of options, which no screen of the game calls for"},
    {"UILanguageSelector", "fills a drop-down list with languages; the game's menu switches its language with a flag button of its own"},
    {"UIColorTween", "its static begin call puts it on the object it animates"},
    {"UIPositionTween", "its static begin call puts it on the object it animates"},
    {"UIRotationTween", "its static begin call puts it on the object it animates"},
    {"UIScaleTween", "its static begin call puts it on the object it animates"},
    {"UITransformTween", "its static begin call puts it on the object it animates"},
    {"UIVolumeTween", "its static begin call puts it on the object it animates"},
    {"UITextureQuad", "draws a picture outside the atlases, which no screen of the game calls for"},
    {"UITileSprite", "a tiled sprite for any widget, which no screen of the game calls for"},
    {"UISpriteFlipbook", "steps a sprite through an atlas's pictures, which no screen of the game calls for"},
    {"UIOrthoCameraFit", "keeps an orthographic camera's size at half its pixel height; the game's interface cameras keep a fixed size and their roots scale to the screen"},
    {"UIScreenStretch", "stretches an object over a camera's screen; the game's interface roots scale to the screen and their anchors keep the edges"},
    {"UIFollowTarget", "fits a camera's view to the space between two objects, which no screen of the game calls for"},
    {"UITextFit", "a scrolling list of text entries, the chat input's: the game has no chat"},
    {"UITooltipPopup", "the tooltip pop-up of the inventory's slots, and the game has no inventory"},
    {"UITextInput", "a typed text field; no screen of the game asks the player to type"},
    {"UITextInputSaved", "a typed text field kept in the preferences; no screen of the game asks the player to type"},
    {"UIInputValidator", "filters typed text; no screen of the game asks the player to type"},
    {"UIDragObject", "drags interface content with the pointer, which no screen of the game calls for"},
    {"UIDragCamera", "pans an interface camera with the pointer, which no screen of the game calls for"},
    {"UIDragCameraHandle", "forwards drags to a drag camera, and the game has none"},
    {"UIScrollPanel", "a scrolling panel, which no screen of the game calls for"},
    {"UIScrollPanelHandle", "forwards drags to a scroll panel, and the game has none"},
    {"UIScrollBar", "the scroll panel's bar, and the game has no scroll panel"},
    {"UIGridLayout", "places children on a grid for a scroll panel, and the game has none: its screens lay out their items by hand and by table"},
    {"UIEventRelay", "forwards one object's interface events to another, which no screen of the game calls for: their buttons send their own messages"},
    {"UIValueColorBlend", "tints a widget by a slider's value, which no slider of the game calls for"},
    {"ItemDatabase", "the inventory's item definitions, and the game has no inventory: its model, skin and item choices are the menu's own"},
    {"ItemEquipment", "the inventory's equipment of a character, and the game has no inventory: its model, skin and item choices are the menu's own"},
    {"ItemAttachmentPoint", "the inventory's model slot on a character, and the game has no inventory"},
    {"RandomEquipmentFill", "hands out random inventory items, and the game has no inventory"},
    {"RandomItemGrant", "hands out random inventory items, and the game has no inventory"},
    {"UIEquipmentSlotView", "a slot of the inventory's views, and the game has no inventory"},
    {"UIStorageSlotView", "a slot of the inventory's views, and the game has no inventory"},
    {"UIItemStorageGrid", "the inventory's storage grid, and the game has no inventory"},
    {"UIPointerCursor", "the inventory's mouse cursor, and the game has no inventory and a touch screen no cursor"},
    {"MenuButtonMessageA", "a button that sends its message to an object found by a fixed name; the game's buttons send theirs with the toolkit's message component"},
    {"MenuButtonMessageB", "a button that sends its message to an object found by a fixed name; the game's buttons send theirs with the toolkit's message component"},
    {"MenuButtonMessageC", "a button that sends its message to an object found by a fixed name; the game's buttons send theirs with the toolkit's message component"},
    {"MenuButtonMessageD", "a button that sends its message to an object found by a fixed name; the game's buttons send theirs with the toolkit's message component"},
    {"MenuButtonMessageE", "a button that sends its message to an object found by a fixed name; the game's buttons send theirs with the toolkit's message component"},
    {"MenuButtonMessageMulti", "a button that sends its message to an object found by a fixed name; the game's buttons send theirs with the toolkit's message component"},
    {"MessageToNamedObject", "forwards a message to an object found by a fixed name, which no button of the game calls for"},
    {"UIChatInput", "a chat line, and the game has no chat"},
    {"ReparentAndBroadcast", "a drag-and-drop item for the mouse alone: touches do not drag it"},
    {"EmptyMarker", "marks the containers of the mouse's drag-and-drop, which the game has not"},
    {"StaticTransformRef", "the root of the mouse's drag-and-drop, which the game has not"},
    {"SpawnFacing", "the drop surface of the mouse's drag-and-drop, which the game has not"},
    {"LocalRotationSpin", "a drag-to-spin control; the menu's model turns by the menu's own touch handling"},
    {"FloatingTextFade", "a typewriter text effect, which no text of the game calls for"},
    {"UIWorldPointer", "turns a window by its place on the screen, which no window of the game calls for"},
    {"UIDirectionArrow", "tilts a window as it moves, which no window of the game calls for"},
    {"DestroyOnEvent", "loads a picture from the web, and the game's screens show only their own pictures"},
    {"ColorValueHolder", "the receiver of a drop-down list's colour names, and the game has no drop-down list"},
    {"LoadLevelOnClick", "a button that loads a level at once; the game's buttons load their scenes through the screen transitions and the loading scene"},
    {"UIEnabledGate", "flips the control scheme on a click, which no button of the game calls for"},
    {"TweenOnEventA", "a tween started on an object at start, which no object of the game calls for"},
    {"TweenOnEventB", "a tween started on an object at start, which no object of the game calls for"},
    {"OpenUrlButton", "an immediate-mode panel with a web link; the game's links are buttons of its menu"},
    {"RigidbodySpin", "a steady spin for any object, which no object of the game calls for"},
    {"LaggedPosition", "a follower that trails its parent's position, which no object of the game calls for"},
    {"LaggedRotation", "a follower that trails its parent's rotation, which no object of the game calls for"},
    {"LookAtTargetSmooth", "a smooth look-at, which no object of the game calls for: the menu's and the level's cameras turn by their own scripts"},
    {"MousePanRotation", "turns a view a little toward the pointer, which no view of the game calls for: the menu's and the level's cameras turn by their own scripts"},
    {"SmoothFollowCamera", "a patrol along waypoint markers, and the game has no patrol"},
    {"GizmoSphereMarker", "the waypoint markers of the patrol, drawn in the editor's view alone, and the game has no patrol"},
    {"AnimationCrossfader", "breaks an idle animation with variations, which no object of the game calls for"},
    {"ShaderLODByQuality", "sets the shader level from the quality level, which no scene of the game calls for"},
    {"DepthFocusEffect", "a depth-of-field image effect with splatted sprites, which no camera of the game calls for"},
    {"DepthBlitEffect", "a depth-of-field image effect, which no camera of the game calls for"},
    {"MultiBlitEffect", "a blur by distance from a focus band, which no camera of the game calls for"},
    {"CurveTextureEffect", "a colour grade through channel curves, which no camera of the game calls for"},
    {"CurveBlitEffect", "a tone map of high-range colour, which no camera of the game calls for"},
    {"AnisoBlitEffect", "a camera image effect of seven modes, which no camera of the game calls for"},
    {"DownsampleEffect", "a composite with a blurred quarter-size copy, which no camera of the game calls for"},
    {"TwoTextureEffect", "a composite with a depth copy and its blur, which no camera of the game calls for"},
    {"FilteredBlitEffect", "an edge outline image effect, which no camera of the game calls for"},
    {"SimpleBlitEffect", "a distortion image effect, which no camera of the game calls for"},
    {"TextureBlitEffect", "a texture overlay image effect, which no camera of the game calls for"},
    {"RandomQuadEffect", "a grain image effect, which no camera of the game calls for"},
    {"FrustumCornersEffect", "fog by distance and height drawn as an image effect, which no camera of the game calls for: the levels use the scene's own fog"},
    {"MultiPassBlitEffect", "a glow and lens flare image effect, which no camera of the game calls for"},
    {"CameraBlitEffect", "a light shaft image effect, which no camera of the game calls for"},
    {"TextureParamEffect", "a one-pass image effect with a texture, which no camera of the game calls for"},
    {"FloatParamEffect", "a one-pass image effect with an amount, which no camera of the game calls for"},
    {"TextureFloatParamEffect", "a one-pass image effect with a texture and an amount, which no camera of the game calls for"},
    {"PlainMaterialEffect", "a one-pass image effect, which no camera of the game calls for"},
    {"MatrixBlitEffectA", "a twist image effect, which no camera of the game calls for"},
    {"MatrixBlitEffectB", "a twist image effect, which no camera of the game calls for"},
    {"RenderTextureBlitEffect", "a motion trail image effect, which no camera of the game calls for"},
    {"DownsampleBlurEffect", "a blur image effect, which no camera of the game calls for"},
    {"AdaptationEffect", "an eye adaptation image effect, which no camera of the game calls for"},
    {"ColorCompositeEffect", "a tinted bloom image effect, which no camera of the game calls for"},
    {"NoiseGrainEffect", "a noise grain image effect, which no camera of the game calls for"},
    {"DepthBasedEffect", "a screen-space occlusion image effect, which no camera of the game calls for"},
    {"DelayedDetach", "removes its object a while after it wakes, which no object of the game calls for"},
    {"EmptyScript", "a component with no behaviour, for a scene that must hold some script, which no scene of the game needs"},
    {"FrameRateDisplay", "a frame-rate readout for development, not for the player"},
    {"ObjectNamer", "gives its object a fixed name that no script of the game looks for"},
    {"LookAtMover", "carries an object back and forth along waypoints with a camera turned to them, which no scene of the game calls for"},
    {"DelayedActivator", "a switch between two cameras started by name, which nothing of the game starts"},
    {"TransformCopier", "copies the pose of an object found by name, which no object of the game calls for"},
    {"ProjectorFollower", "a projector that keeps turned to a target, which no projector of the game calls for"},
    {"MeshCopyBuilder", "merges child meshes into one skinned mesh for children that move, which no group of the game calls for: its still groups merge with the row and child combiners"},
    {"FindAndSendMessage", "a drop slot of the draggable interface items, which no screen of the game has"},
    {"ReparentOnEvent", "a draggable interface item, which no screen of the game has"},
    {"StaticTransformHolder", "the drag root of the draggable interface items, which no screen of the game has"},
    {"RenderQueueSetter", "sets its renderer's material queues at start, which no renderer of the game calls for"},
    {"RenderQueueGroup", "sets the queues of groups of materials at start, which no scene of the game calls for"},
    {"PlatformQualitySetup", "the device class, classified through its class-wide call by the elements that adapt to the device"},
    {"ScreenAspectHelper", "the screen's aspect code, computed through its class by the elements that adapt to the device"},
    {"SpawnAtTransform", "spawns one of two prefabs by the device class, which no object of the game calls for: its objects adapt to the device in place"},
    {"TerrainObjectTagA", "marks the decoration master's viewing camera in a scene without a main camera; the level's master names its viewer"},
    {"TerrainObjectTagB", "a marker without behaviour that nothing looks for"},
    {"NativeDialogsManager", "the hidden object the native alerts answer to: the first alert makes it"},
    {"CloudViewTurn", "turns a camera around the clouds by a step every frame, to look at them from every side; no camera of the game turns so"},
    {"ComponentSwitcher", "switches a projector and its camera off on a message of the level flow that no part of the flow sends: the level's shadows go on and off by the shadow projector's own switch"},
    {"LevelLoader", "four button handlers that load the loader scenes past the loading scene, and no screen of the game has those buttons"},
    {"SceneAttachmentSetup", "a second spawner of the chosen model and skin, beside a posed object, stand and parents that no scene has: the level's set-up puts the chosen model and skin on the rider itself"},
    {"SceneTransition", "its closing routines are sent by no button of any screen, and every scene of the game opens and closes by its own script: the boot splash, the menu, the loading screen, the level flow and the introduction's director"},
    {"SpinningObject", "begins the level's play as it starts, which in a level is at its load: a level's play begins after the start tap, when the heads-up display's countdown ends or, without one, when its message is tapped away"},
};

// The array is taken by reference so that the compiler fills in its length N; passed as a pointer
// the length would be lost and the loop below could not be written. A list can grow without a
// count to keep up to date.
template <size_t N>
const Exemption* FindExemption(const Exemption (&list)[N], const std::string& className)
{
    // A search from the front that returns the first match. className is a std::string, so ==
    // compares the characters, not the addresses of the two texts.
    for (const Exemption& exemption : list)
        if (className == exemption.className)
            return &exemption;
    // Null means that the class is not exempt. A result that is not null points into the caller's
    // array and stays valid as long as that array, which for the constant list is the whole run.
    return nullptr;
}
}   // namespace

// Every component class of the game's assemblies, with the scenes of the game that place it (the
// levels of the game's build settings and the game's shared assets, which hold the prefabs the
// scripts load; not the test stages). A class placed nowhere fails unless it is exempt; an exempt
// class that a scene places fails too, so the lists say only what is true.
TEST(GameContent, EveryComponentClassIsPlacedBySomeSceneOfTheGame)
{
    // The names are needed for the listing as well as the number of levels, since a place is
    // reported by its scene and not by its data file.
    const std::vector<std::string> levels = BuildSettingsLevelNames();
    // With no levels no class would have a place in a scene, and the test would report nearly all
    // of them; it stops at the cause instead.
    ASSERT_FALSE(levels.empty());
    // For each class, the scenes that hold it in build order, with the shared assets last.
    // PlacedClasses gives a set, so a scene appears once per class however many objects carry it.
    std::map<std::string, std::vector<std::string>> places;
    // The same rule from list to file as in the other tests: entry 0 is mainData and entry i is
    // level(i - 1).
    for (size_t i = 0; i < levels.size(); i++)
        for (const std::string& className : PlacedClasses(i == 0 ? "mainData" : "level" + std::to_string(i - 1)))
            places[className].push_back(levels[i]);
    // Prefabs belong to no scene, yet their components reach the game when a script loads them, so
    // the shared assets count as a place too. Without this a class that sits only on a prefab
    // would be reported as unplaced.
    for (const std::string& className : PlacedClasses("sharedassets0.assets"))
        places[className].push_back("(assets)");

    // The list comes from the script assemblies themselves, so a newly written component class is
    // included without any change to this file and fails until a scene places it or an exemption
    // explains it.
    const std::string failure = RunManagedMethod("GameComponentClasses", "List");
    // RunManagedMethod gives an empty text on success. The result is fetched after this check,
    // because a failed call leaves no list to read.
    ASSERT_EQ("", failure);
    // Read before any other managed call is made, since it is the result of the last one.
    MonoObject* result = LastManagedResult();
    // Fatal, as the next line converts the object to text and needs a real string.
    ASSERT_NE(nullptr, result);
    // The managed string is converted once to a C++ text and then read entry by entry; blanks and
    // line breaks both separate entries.
    std::istringstream names(ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)));
    // Collects one line per class for the report at the end, which is printed whether the test
    // passes or fails.
    std::string listing;
    // Counts the classes that were read, so that the check after the loop can tell an empty list
    // from one in which every class passed.
    size_t count = 0;
    for (std::string entry; names >> entry; count++)
    {
        // An entry may carry a mark behind a colon, such as Name:generic. Without a colon find
        // gives npos, and substr then returns the whole entry.
        const std::string className = entry.substr(0, entry.find(':'));
        // Looked up with find instead of [], which would add an empty list for each class that has
        // no place.
        const auto placed = places.find(className);
        // Looked up for placed classes as well, because an exemption for one of them is an error
        // of its own.
        const Exemption* exempt = FindExemption(kNoPlaceInAScene, className);
        // An open generic class is no component a scene can hold: the classes that close it are.
        const bool generic = entry.find(":generic") != std::string::npos;
        listing += "\n  " + className + ":";
        // The class is placed: its scenes are listed and there must be no exemption. In the other
        // branch there must be a reason for the absence.
        if (placed != places.end())
        {
            // At most four scenes are written out, to keep the listing readable for classes that
            // are in every level.
            for (size_t i = 0; i < placed->second.size() && i < 4; i++)
                listing += " " + placed->second[i];
            // With seven scenes the line shows the first four and then "and 3 more"; with exactly
            // four nothing is added.
            if (placed->second.size() > 4)
                listing += " and " + std::to_string(placed->second.size() - 4) + " more";
            // The message follows exempt, which is null when all is well. That is correct here
            // because GoogleTest evaluates the streamed text only when the check fails, and this
            // one fails only when exempt is not null.
            EXPECT_EQ(nullptr, exempt) << className << " is placed, but listed as having no place: " << exempt->reason;
        }
        else
        {
            // The exemption's reason takes precedence over the generic mark. The upper-case NONE
            // is left for the classes that fail the next check, so they stand out in a long
            // listing.
            listing += exempt != nullptr ? std::string(" none (") + exempt->reason + ")"
                       : generic             ? " none (open generic class)"
                                             : " NONE";
            // The failure for a class that lacks both excuses. It is cured by placing the class in
            // a scene or a shared prefab, or by an entry in kNoPlaceInAScene that says why it has
            // no place.
            EXPECT_TRUE(exempt != nullptr || generic) << className << " is a component class that no scene of the game places";
        }
    }
    // An empty list would run through the loop without a single check and pass, so at least one
    // class has to have been read.
    EXPECT_GT(count, 0u);
    // Written after all the checks so that the listing comes out in one piece and is not broken up
    // by failure messages; std::endl flushes it at once.
    std::cout << "The game's component classes and the scenes that place them:" << listing << std::endl;
}
