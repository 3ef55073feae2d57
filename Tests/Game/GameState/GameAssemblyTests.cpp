// The game's script assemblies inside the script runtime, loaded in the player's order, and the
// field order of the game's split classes.
#include <gtest/gtest.h>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

TEST(GameAssemblies, LoadAfterTheEngineWithTheirLiteralTables)
{
    EXPECT_MANAGED_PASS("GameAssemblyTests", "LiteralTablesLoad");
}

namespace
{
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> AssemblyFields(const char* className)
{
    void* arguments[] = {ScriptingStringNew(className)};
    EXPECT_EQ("", RunManagedMethod("GameFieldOrder", "Fields", arguments));
    MonoObject* result = LastManagedResult();
    return Words(result != nullptr ? ScriptingStringToCpp(reinterpret_cast<MonoString*>(result)) : "");
}

size_t Indent(const std::string& line)
{
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

// The field names a scene's behaviour of the script stores, in the scene's order (m_Script
// aside): the keys of its map, written out below "m_Script: NAME" or inline in braces. found
// tells whether the scene holds such a behaviour at all.
std::vector<std::string> StoredFields(const std::string& scene, const std::string& script, bool& found)
{
    found = false;
    std::ifstream file(std::string(VELTA_SOURCE_ROOT) + "/" + scene);
    EXPECT_TRUE(file.good()) << scene;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    std::vector<std::string> keys;
    for (size_t i = 0; i < lines.size(); i++)
    {
        const size_t at = lines[i].find("m_Script: " + script);
        const size_t end = at + std::string("m_Script: ").size() + script.size();
        if (at == std::string::npos || (end < lines[i].size() && std::isalnum((unsigned char)lines[i][end])))
            continue;
        found = true;
        if (lines[i].find('{') < at)
        {
            // { m_Script: NAME, key: value, ... }: the keys at the map's own depth.
            int depth = 0;
            std::string key;
            bool inKey = false;
            for (size_t c = lines[i].find('{', 0); c < lines[i].size(); c++)
            {
                const char ch = lines[i][c];
                if (ch == '{' || ch == '[')
                    inKey = ++depth == 1;
                else if (ch == '}' || ch == ']')
                    depth--;
                else if (ch == ',' && depth == 1)
                    inKey = true, key.clear();
                else if (ch == ':' && depth == 1 && inKey)
                {
                    if (key != "m_Script")
                        keys.push_back(key);
                    inKey = false, key.clear();
                }
                else if (inKey && ch != ' ')
                    key += ch;
            }
            continue;
        }
        const size_t indent = Indent(lines[i]);
        for (size_t j = i + 1; j < lines.size(); j++)
        {
            const std::string& line = lines[j];
            if (Indent(line) == line.size() || line[Indent(line)] == '#')
                continue;
            if (Indent(line) < indent || (Indent(line) == indent && line[indent] == '-'))
                break;
            if (Indent(line) == indent)
                keys.push_back(line.substr(indent, line.find(':') - indent));
        }
    }
    return keys;
}

struct SplitClass
{
    const char* name;
    const char* scene;     // where the game stores its behaviour
    const char* oneFile;   // the public fields in the order the class had in one file
};

// The orders the classes had in one file, which the game's stored scenes were written against.
const SplitClass kSplitClasses[] = {
    {"MenuController", "Content/Game/Scenes/Menu.yaml",
     "interfaceAtlas audioController menuCameraObject viewPivot modelHolder panelLeftA panelLeftB panelRightA "
     "panelBottomA panelRightB panelLeftC panelTopA hiddenGroup1 hiddenGroup2 hiddenGroup3 hiddenGroup4 hiddenGroup5 "
     "panelBottomB hiddenGroup6 hiddenGroup7 persistentCamera menuCamera splashCameraObject lookTarget "
     "alertButtonTitles modelStartPosition pivotStartAngles modelPositionA pivotTargetA modelPositionB pivotTargetB "
     "pivotPositionB modelPositionC pivotTargetC modelPositionD pivotTargetD modelPositionE pivotTargetE "
     "modelPositionF pivotTargetF groupsAnimating screenOpen1 screenOpen2 screenOpen3 screenOpen4 screenOpen5 "
     "screenOpen6 screenOpen7 screenOpen8 screenOpen9 focusedItem1 focusedItem2 focusedItem3 skinSwitching "
     "modelSwitching dragging touchReleased touchBeganInArea modelLocked skinLocked positionTweenTime "
     "rotationTweenTime modelTarget pivotTarget touchCountValue dragMagnitudeX dragMagnitudeY heightTarget spinSpeed "
     "activeFingerId dragStartPosition dragCurrentPosition touchPosition dragAmount dragDeadZone touchArea "
     "offscreenRightX offscreenLeftX offscreenTopY offscreenBottomY modelSlideOut modelSlideIn skinSlideOut "
     "skinSlideIn modelCount skinCount fourFingerHoldStart twoFingerHoldStart focusedItem focusedPage "
     "playerAuthenticated cloudSyncPending"},
    {"HudController", "Content/Game/Scenes/Level.yaml",
     "characterAnimator lowerButtonSprite upperButtonSprite jumpButtonSprite warningSprite gaugeSprite "
     "stickKnobSprite stickBaseSprite fingerTrail headingIndicator actionObject fingerMarkerObject fingerMarker "
     "stickKnob stickBase levelManager panelDirector pauseBadgeSprite gaugeAspect lowerButtonDown upperButtonDown "
     "jumpButtonDown rightControlActive leftControlActive deadZone hudIdle setupDone cornerTouchBegan touchCount "
     "upperButtonTop upperButtonBottom lowerButtonTop lowerButtonBottom rightButtonsLeft jumpZoneRight cornerWidth "
     "cornerHeight rightFingerId leftFingerId stickFingerId rightStarted leftStarted stickStarted touchPosition "
     "markerPosition dragOrigin stickOutput stickMagnitude dragOutput dragScale hudScale screenWidth screenHeight "
     "screenMidX"},
};
}   // namespace

// The compiler lays a partial class's fields out file by file: a field moved into another of the
// class's files moves in the layout too. Each class keeps the order it had in one file, and the
// fields its scene stores are fields of it in that order.
TEST(GameAssemblies, TheSplitClassesKeepTheFieldOrderTheirScenesStore)
{
    for (const SplitClass& split : kSplitClasses)
    {
        const std::vector<std::string> fields = AssemblyFields(split.name);
        EXPECT_EQ(Words(split.oneFile), fields) << split.name;
        bool stored = false;
        size_t next = 0;
        for (const std::string& key : StoredFields(split.scene, split.name, stored))
        {
            size_t found = next;
            while (found < fields.size() && fields[found] != key)
                found++;
            EXPECT_LT(found, fields.size()) << split.scene << ": " << split.name << "." << key
                                            << " is no field of the class, or stands before the field stored above it";
            next = found < fields.size() ? found + 1 : next;
        }
        EXPECT_TRUE(stored) << split.scene << " holds no " << split.name;
    }
}
