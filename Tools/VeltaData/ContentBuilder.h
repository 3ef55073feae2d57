#pragma once
// Building a Data folder from the text sources of a content folder.
#include <map>
#include <set>
#include <string>

// Builds a Data folder from the text sources of a content folder:
//   ProjectSettings.yaml  the global managers' fields (any manager left out keeps its defaults)
//   Scenes/<level>.yaml   one file per level of the build settings ("Scenes/Main.level" is
//                         Scenes/Main.yaml); entry 0 goes into "mainData" after the managers,
//                         entry N into "level<N-1>", whose scene-only assets go into
//                         "sharedassets<N>.assets"; a level may hold its own level managers
//                         (RenderSettings, ...)
//   Assets/*.yaml         the shared assets ("sharedassets0.assets"); the textures and sounds
//                         that only the resource manager's list names go into
//                         "resources.assets", which no level preloads
//   Scripts/<Assembly>/   C# sources, compiled into Managed/<Assembly>.dll in the order of the
//                         script manager's list, which must name it, against every assembly
//                         listed before it; each script is its file's class. A behaviour's
//                         script may also be a class of a listed assembly that the build
//                         compiled beside the engine's (copied into Managed)
//   Shaders/              the built-in shaders' Tinctor text
// A YAML file is a list of objects, each one "ClassName: { fields }" with the fields named as
// the class's type tree names them; references are object names. A GameObject lists its
// components under "components" and is active unless its m_IsActive says otherwise. Everything is written into a temporary folder beside the
// Data folder, which replaces the Data folder only when the whole build succeeded.
// A level made from another scene text may give that text parameters
// ({level: Scenes/A.level, from: Scenes/Template.yaml, with: {name: value, ...}}): the text's
// "${name}" becomes the value, "${name=default}" the value or else the default.
// Returns the exit status: 0, or 1 with "FILE:LINE: reason" in error.
// A process that ends right after the build without cleaning up (the command's own, but for the
// sanitizer build's, whose leak check holds the builder to account) may leave the objects the
// build made for its end to take (leaveObjects), where destroying them one by one costs a tenth
// of a game build.
int BuildContent(const std::string& contentFolder, const std::string& dataFolder, std::string& error, bool leaveObjects = false);

// The parameters of a scene text put in: every "${name}" or "${name=default}" replaced by the
// value of name (or its default), the names used added to used. A value holds one line, so the
// lines of the text keep their numbers. On failure returns false with the 1-based line of the
// fault in line and the reason in reason.
bool SubstituteSceneParameters(const std::string& text, const std::map<std::string, std::string>& values, std::string& result,
                               std::set<std::string>& used, int& line, std::string& reason);
