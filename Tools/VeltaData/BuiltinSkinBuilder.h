#pragma once
// The built-in GUI skin's textures.
#include <map>
#include <string>

class MonoBehaviour;
class MonoScript;
class Texture2D;

// The built-in skin's textures ("GameSkin/..." rows): small framed images painted here. False
// for a row that is not a skin texture (the texture is left alone).
bool PaintBuiltinSkinTexture(const std::string& rowName, Texture2D& texture);

// Names the built-in script rows' classes in the engine assembly (VeltaEngine.dll), so that
// the player links them by name; with the script runtime up, the script is linked at once.
void NameBuiltinScript(const std::string& rowName, MonoScript& script);

// The built-in skin: a script object of the GUISkin script with its twenty styles, their looks
// on the skin textures (by row name). Needs the script runtime with the engine assembly; without
// it the skin stays an empty object (false, and the reason).
bool BuildBuiltinSkin(MonoBehaviour& skin, MonoScript& script, const std::map<std::string, Texture2D*>& textures, std::string& error);
