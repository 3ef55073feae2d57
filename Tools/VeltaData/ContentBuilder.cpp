// Building a Data folder from a content folder: project settings, scenes, assets, atlases
// and scripts.
#include "Tools/VeltaData/ContentBuilder.h"

#include <yaml-cpp/yaml.h>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <cstring>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/VeltaData/AtlasPacker.h"
#include "Tools/VeltaData/BuiltinResourcesBuilder.h"
#include "Tools/VeltaData/ContentAssets.h"
#include "Tools/VeltaData/ContentListReader.h"
#include "Tools/VeltaData/MainDataBuilder.h"
#include "Tools/VeltaData/ManagedAssemblies.h"
#include "Tools/VeltaData/ScriptCompiler.h"
#include "Tools/VeltaData/SerializedFileWriter.h"
#include "Tools/VeltaData/TypeTreeFill.h"

namespace fs = std::filesystem;

bool SubstituteSceneParameters(const std::string& text, const std::map<std::string, std::string>& values, std::string& result,
                               std::set<std::string>& used, int& line, std::string& reason)
{
    result.clear();
    result.reserve(text.size());
    line = 1;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t open = text.find("${", at);
        const size_t copied = open == std::string::npos ? text.size() : open;
        line += (int)std::count(text.begin() + at, text.begin() + copied, '\n');
        result.append(text, at, copied - at);
        if (open == std::string::npos)
            break;
        const size_t lineEnd = std::min(text.find('\n', open), text.size());
        const size_t close = text.find('}', open);
        if (close == std::string::npos || close > lineEnd)
        {
            reason = "the parameter \"" + text.substr(open, lineEnd - open) + "\" is not closed by \"}\" on its line";
            return false;
        }
        const std::string inside = text.substr(open + 2, close - open - 2);
        const size_t equals = inside.find('=');
        const std::string name = inside.substr(0, equals);
        const bool nameOK = !name.empty() && (isalpha((unsigned char)name[0]) || name[0] == '_') &&
                            std::all_of(name.begin(), name.end(), [](char c) { return isalnum((unsigned char)c) || c == '_'; });
        if (!nameOK)
        {
            reason = "\"${" + inside + "}\" does not name a parameter (letters, digits and _)";
            return false;
        }
        const auto value = values.find(name);
        if (value != values.end())
            result += value->second;
        else if (equals != std::string::npos)
            result.append(inside, equals + 1, std::string::npos);
        else
        {
            reason = "no value for the parameter " + name + ", which has no default";
            return false;
        }
        used.insert(name);
        at = close + 1;
    }
    return true;
}

namespace
{
const char* const kSharedAssetsFile = "sharedassets0.assets";
// Pictures and sounds that only the resource list names: no level preloads this file, so each
// is read when a script first loads it by its path.
const char* const kLoadedOnDemandFile = "resources.assets";
// The builder's own keys beside the type-tree fields.
const std::vector<std::string> kDirectives = {"components", "image", "primitive", "obj", "tone"};
const SInt32 kFirstSceneLocalID = kGlobalManagerCount + 1;
// A packed atlas's entry, and the names of what it makes.
const char* const kAtlasEntry = "TextureAtlas";
const char* const kAtlasScript = "UITextureAtlas";
const char* const kAtlasTextureSuffix = " Texture";
const char* const kAtlasMaterialSuffix = " Material";
const char* const kFontScript = "UIBitmapFont";

// The keys of an entry's fields that the builder reads itself: fields of the type trees, then
// its own directives (kDirectives).
const char* const kBuilderKeys[] = {"m_Name", "m_IsActive",  "m_Script",   "m_Father", "m_Children", "m_MeshCompression",
                                    "mAtlas", "mSpriteName", "components", "image",    "primitive",  "obj",
                                    "tone"};

// The classes whose transfer names the same fields whatever the object holds (nothing of the
// object decides what is transferred), most of a scene's objects: one type tree serves all of a
// class's objects. A class whose fields follow its state (a mesh's its compression, a behaviour's
// its script) is none of them. The sanitizer build generates every tree all the same and holds
// the shared one to it.
const char* const kClassesOfOneTypeTree[] = {"GameObject", "Transform", "MeshFilter", "MeshRenderer", "BoxCollider"};

// Whether two type trees describe the same fields, as the fill reads them.
bool SameFields(const TypeTree& a, const TypeTree& b)
{
    if (a.m_Type != b.m_Type || a.m_Name != b.m_Name || a.m_ByteSize != b.m_ByteSize || a.m_IsArray != b.m_IsArray ||
        a.m_MetaFlag != b.m_MetaFlag || a.m_Children.size() != b.m_Children.size())
        return false;
    return std::equal(a.m_Children.begin(), a.m_Children.end(), b.m_Children.begin(), SameFields);
}

// A tool never plays: behaviours made here are not awakened.
class EditModeWorld : public GameObjectUtilityInterface
{
public:
    bool IsWorldPlaying() override { return false; }
};

struct ContentObject
{
    std::string file;
    YAML::Node at;   // the entry, for its line
    YAML::Node fields;
    std::string className;
    int32_t classID = -1;
    std::string name;
    size_t output = 0;
    int gameObject = -1;           // the owning game object's index, for components
    std::vector<int> components;   // a game object's components' indices, in order
    Object* object = nullptr;
    SInt32 localID = 0;
    int atlas = -1;   // a packed atlas's texture: its index
    // The fields of kBuilderKeys that the map gives, the first of each name, found in one pass
    // (IndexBuilderFields): the builder asks every entry for keys that most entries lack, and a
    // walk through a yaml-cpp map for each costs about as much as filling the object.
    std::vector<std::pair<const char*, YAML::Node>> builderFields;
    // The builder's own fields beside the text's, each in the place of the text's field of its
    // name or after them: a game object's m_IsActive where the text gives none, a father's
    // children. The text's nodes may be shared by the levels made from one scene text, so the
    // builder never writes them.
    std::vector<std::pair<std::string, YAML::Node>> added;
    // For an object made from a scene entry that the levels share (ContentListReader): the
    // entry's number and the object's place among those made from it. Objects alike in both
    // have the same nodes.
    size_t sharedEntry = SIZE_MAX;
    size_t sharedPart = 0;
};

void IndexBuilderFields(ContentObject& object)
{
    object.builderFields.clear();
    if (!object.fields.IsMap())
        return;
    for (YAML::const_iterator it = object.fields.begin(); it != object.fields.end(); ++it)
    {
        if (!it->first.IsScalar())
            continue;
        const std::string& name = it->first.Scalar();
        for (const char* key : kBuilderKeys)
            if (name == key)
            {
                const bool seen = std::any_of(object.builderFields.begin(), object.builderFields.end(),
                                              [&](const auto& field) { return field.first == key; });
                if (!seen)
                    object.builderFields.emplace_back(key, it->second);
                break;
            }
    }
}

// The value of a key of kBuilderKeys in an entry's fields, else an undefined node.
YAML::Node FindField(const ContentObject& object, const std::string& key)
{
    for (const auto& [name, value] : object.builderFields)
        if (key == name)
            return value;
    // Shared and never written: every caller only reads what it gets.
    static const YAML::Node missing(YAML::NodeType::Undefined);
    return missing;
}

// The parameters a level gives the scene text it is made from, with where the settings give each.
struct LevelParameters
{
    std::string level, file;
    std::map<std::string, std::string> values;
    std::map<std::string, YAML::Node> at;
};

struct Output
{
    std::string fileName;
    SerializedFileWriter writer;
    std::vector<int> objects;
};

class Builder
{
public:
    // keepEveryAssembly: the folder is the build's own, where the assemblies are compiled.
    Builder(const std::string& content, const std::string& data, bool keepEveryAssembly)
        : m_Content(content), m_Data(data), m_KeepEveryAssembly(keepEveryAssembly)
    {}
    ~Builder();

    bool Run();
    std::string error;

private:
    std::string m_Content, m_Data;
    bool m_KeepEveryAssembly = false;
    // A deque: scripts are added while references to other entries are held.
    std::deque<ContentObject> m_Objects;
    std::vector<std::unique_ptr<Output>> m_Outputs;
    std::vector<Object*> m_Made;                               // stand-ins and scripts
    std::map<std::string, std::string> m_ScriptAssemblies;     // class -> assembly file
    std::map<std::pair<std::string, size_t>, int> m_Scripts;   // (class, output file) -> object index
    MonoManager* m_ScriptManager = nullptr;
    bool m_StartedPhysics = false;
    // The process's tag and layer tables before the project's were declared, put back at the end.
    std::unique_ptr<TagManagerData> m_TagsBefore;
    std::vector<PackedAtlas> m_Atlases;
    // Per output file, the entries of each name in index order: references and fathers are
    // looked up by name, and a scan per look-up grows with the square of the content.
    std::vector<std::unordered_map<std::string, std::vector<int>>> m_Named;
    size_t m_OnDemandOutput = 0;   // the output of kLoadedOnDemandFile, 0 while there is none
    // The levels' scene texts, read an entry at a time: a template filled for each level reads
    // mostly the same entries every time.
    ContentListReader m_SceneEntries;
    const YAML::Node m_True = YAML::Node(true);   // the m_IsActive of a game object whose text gives none

    bool Fail(const std::string& file, const YAML::Node& at, const std::string& reason)
    {
        error = DescribeAt(file, at, reason);
        return false;
    }
    int AddObject(ContentObject&& object);
    void SeparateAssetsLoadedOnDemand();
    bool LoadYAML(const std::string& path, std::vector<YAML::Node>& entries, std::vector<size_t>& shared,
                  const LevelParameters* parameters = nullptr, std::set<std::string>* used = nullptr);
    bool CheckParametersUsed(const LevelParameters& parameters, const std::set<std::string>& used, const std::string& texts);
    bool ReadList(const std::string& path, size_t output, bool managers, const LevelParameters* parameters = nullptr,
                  std::set<std::string>* used = nullptr);
    bool AddEntry(const std::string& file, const YAML::Node& entry, size_t output, int gameObject);
    bool AddAtlas(const std::string& file, const YAML::Node& entry, size_t output);
    static YAML::Node FontHolder(const std::string& atlasName, const PackedFont& font);
    bool CheckSpriteNames();
    void ListContentShaders(ScriptMapper& mapper);
    bool DeclareProjectTagsAndLayers(const std::string& settingsFile);
    bool CheckNeverLoadedAssembly(const std::vector<std::string>& assemblies, const YAML::Node& list, const std::string& settingsFile);
    bool CompileScripts(const std::vector<std::string>& assemblies, const YAML::Node& listAt, const std::string& settingsFile);
    bool StartScripts();
    bool CheckAssemblyReferences();
    bool FindScriptAssembly(const std::string& className, std::string& assembly) const;
    bool AddScript(MonoClass* klass, const std::string& className, const std::string& assemblyName, const std::string& file,
                   const YAML::Node& at, size_t output);
    bool AddUnusedScripts();
    static YAML::Node ChildList(ContentObject& father);
    bool MakeObjects();
    bool MakeObject(int index);
    bool Resolve(size_t output, const std::string& name, const std::string& pointed, SInt32& fileID, SInt32& pathID, std::string& reason);
    bool Encode();
};

Builder::~Builder()
{
    // Destroyed as made, without the scripts' messages.
    GameObjectUtilityInterface& previous = GetGameObjectUtilityInterface();
    EditModeWorld editMode;
    SetGameObjectUtilityInterface(&editMode);
    // Scenes, assets and scripts go before the managers, the script manager last of all.
    for (int managers = 0; managers < 2; managers++)
        for (ContentObject& object : m_Objects)
        {
            const bool isManager = object.localID >= 1 && object.localID <= kGlobalManagerCount && object.output == 0;
            if (object.object == nullptr || object.gameObject != -1 || isManager != (managers == 1) || object.object == m_ScriptManager)
                continue;
            if (object.classID == Velta::GameObject::GetClassIDStatic())
                DestroyObjectImmediate(object.object);
            else
                DestroySingleObject(object.object);
        }
    SetGameObjectUtilityInterface(&previous);
    if (GetManagerFromContext(kMonoManagerSlot) == m_ScriptManager)
        SetManagerInContext(kMonoManagerSlot, nullptr);
    if (m_ScriptManager != nullptr)
        DestroySingleObject(m_ScriptManager);
    for (Object* object : m_Made)
        DestroySingleObject(object);
    if (m_StartedPhysics)
        PhysicsManager::CleanupClass();
    if (m_TagsBefore != nullptr)
        TagManager::ApplyReadData(*m_TagsBefore);
}

// Every entry comes in here, so that the look-ups by name see scripts added while objects are made.
int Builder::AddObject(ContentObject&& object)
{
    const int index = (int)m_Objects.size();
    if (object.output >= m_Named.size())
        m_Named.resize(object.output + 1);
    m_Named[object.output][object.name].push_back(index);
    if (object.gameObject != -1)
        m_Objects[object.gameObject].components.push_back(index);
    m_Outputs[object.output]->objects.push_back(index);
    m_Objects.push_back(std::move(object));
    return index;
}

// A parameter that none of a level's texts asks for is most likely misspelt.
bool Builder::CheckParametersUsed(const LevelParameters& parameters, const std::set<std::string>& used, const std::string& texts)
{
    for (const auto& [name, at] : parameters.at)
        if (used.count(name) == 0)
            return Fail(parameters.file, at, "the scene " + texts + " has no parameter " + name);
    return true;
}

// The parameters a text asks for join used: the level's texts are checked together, once all
// are read (CheckParametersUsed). Each entry of a level's text gets its number among the entries
// the levels share in shared, any other SIZE_MAX.
bool Builder::LoadYAML(const std::string& path, std::vector<YAML::Node>& entries, std::vector<size_t>& shared,
                       const LevelParameters* parameters, std::set<std::string>* used)
{
    std::string text;
    if (!ReadStringFromFile(&text, path))
    {
        error = path + ":0: could not read the file";
        return false;
    }
    if (parameters != nullptr)
    {
        std::string filled, reason;
        std::set<std::string> asked;
        int line = 0;
        if (!SubstituteSceneParameters(text, parameters->values, filled, asked, line, reason))
        {
            error = Format("%s:%d: %s (level %s)", path.c_str(), line, reason.c_str(), parameters->level.c_str());
            return false;
        }
        if (used != nullptr)
            used->insert(asked.begin(), asked.end());
        text.swap(filled);
        if (m_SceneEntries.Read(text, entries, shared))
            return true;
    }
    YAML::Node root;
    try
    {
        root = YAML::Load(text);
    }
    catch (const YAML::Exception& failure)
    {
        error = Format("%s:%d: %s", path.c_str(), failure.mark.line + 1, failure.msg.c_str());
        return false;
    }
    if (!root.IsNull() && !root.IsSequence())
        return Fail(path, root, "a content file is a list of objects");
    for (const YAML::Node& entry : root)
        entries.push_back(entry);
    shared.assign(entries.size(), SIZE_MAX);
    return true;
}

bool Builder::AddEntry(const std::string& file, const YAML::Node& entry, size_t output, int gameObject)
{
    if (!entry.IsMap() || entry.size() != 1)
        return Fail(file, entry, "an object is one \"ClassName: { fields }\" entry");
    const YAML::const_iterator head = entry.begin();
    if (gameObject == -1 && head->first.Scalar() == kAtlasEntry)
        return AddAtlas(file, head->second, output);
    ContentObject object;
    object.file = file;
    object.at = head->first;
    object.className = head->first.Scalar();
    object.fields = head->second.IsNull() ? YAML::Node(YAML::NodeType::Map) : head->second;
    object.classID = StringToClassID(object.className);
    object.output = output;
    object.gameObject = gameObject;
    if (object.classID == -1 || FindClassRecord(object.classID) == nullptr || FindClassRecord(object.classID)->isAbstract)
        return Fail(file, head->first, "unknown class " + object.className);
    if (!object.fields.IsMap())
        return Fail(file, head->second, object.className + " expects its fields as a map");
    IndexBuilderFields(object);
    if (const YAML::Node name = FindField(object, "m_Name"))
        object.name = name.Scalar();
    // A game object of the content is active unless it says otherwise.
    if (object.classID == Velta::GameObject::GetClassIDStatic() && !FindField(object, "m_IsActive"))
        object.added.emplace_back("m_IsActive", m_True);
    if (gameObject != -1)
    {
        if (!IsDerivedFromClassID(object.classID, Velta::Component::GetClassIDStatic()))
            return Fail(file, head->first, object.className + " is not a component");
        object.name = m_Objects[gameObject].name;
    }
    const int classID = object.classID;
    const YAML::Node components = FindField(object, "components");
    const int index = AddObject(std::move(object));

    if (components && classID != Velta::GameObject::GetClassIDStatic())
        return Fail(file, components, "only a GameObject has components");
    if (components)
    {
        if (!components.IsSequence())
            return Fail(file, components, "components is a list of components");
        for (const YAML::Node& component : components)
            if (!AddEntry(file, component, output, index))
                return false;
    }
    return true;
}

// One packed atlas becomes its texture, its material and a game object with the atlas script,
// all named after it; the texture's pixels come from the packer.
bool Builder::AddAtlas(const std::string& file, const YAML::Node& description, size_t output)
{
    PackedAtlas atlas;
    if (!PackAtlas(description, file, atlas, error))
        return false;
    const std::string textureName = atlas.name + kAtlasTextureSuffix, materialName = atlas.name + kAtlasMaterialSuffix;
    YAML::Node texture;
    texture["Texture2D"]["m_Name"] = textureName;
    // An atlas is drawn flat on the screen, its sprites often stretched far along one axis: a
    // quality level that forces anisotropy would have a software rasteriser take 16 samples a
    // pixel for it and gain nothing. Its texture asks for none.
    texture["Texture2D"]["m_TextureSettings"]["m_Aniso"] = 0;
    YAML::Node material;
    material["Material"]["m_Name"] = materialName;
    material["Material"]["m_Shader"] = atlas.shader;
    YAML::Node env;
    env["m_Texture"] = textureName;
    env["m_Scale"].push_back(1);
    env["m_Scale"].push_back(1);
    env["m_Offset"].push_back(0);
    env["m_Offset"].push_back(0);
    material["Material"]["m_SavedProperties"]["m_TexEnvs"]["_MainTex"] = env;
    YAML::Node behaviour;
    behaviour["m_Script"] = kAtlasScript;
    behaviour["mMaterial"] = materialName;
    behaviour["mCoordinates"] = 0;   // pixels
    behaviour["mPixelSize"] = 1;
    behaviour["mSprites"] = YAML::Node(YAML::NodeType::Sequence);
    const auto rect = [](int x, int y, int w, int h) {
        YAML::Node r;
        r["x"] = x;
        r["y"] = y;
        r["width"] = w;
        r["height"] = h;
        return r;
    };
    for (const PackedAtlasSprite& sprite : atlas.sprites)
    {
        YAML::Node info;
        info["name"] = sprite.name;
        info["outer"] = rect(sprite.x, sprite.y, sprite.width, sprite.height);
        info["inner"] = rect(sprite.innerX, sprite.innerY, sprite.innerWidth, sprite.innerHeight);
        info["paddingLeft"] = sprite.padding[0];
        info["paddingRight"] = sprite.padding[1];
        info["paddingTop"] = sprite.padding[2];
        info["paddingBottom"] = sprite.padding[3];
        behaviour["mSprites"].push_back(info);
    }
    YAML::Node holder;
    holder["GameObject"]["m_Name"] = atlas.name;
    YAML::Node transform;
    transform["Transform"] = YAML::Node(YAML::NodeType::Map);
    YAML::Node script;
    script["MonoBehaviour"] = behaviour;
    holder["GameObject"]["components"].push_back(transform);
    holder["GameObject"]["components"].push_back(script);
    std::vector<YAML::Node> fonts;
    for (const PackedFont& font : atlas.fonts)
        fonts.push_back(FontHolder(atlas.name, font));
    const size_t textureIndex = m_Objects.size();
    if (!AddEntry(file, texture, output, -1))
        return false;
    m_Objects[textureIndex].atlas = (int)m_Atlases.size();
    m_Atlases.push_back(std::move(atlas));
    if (!AddEntry(file, material, output, -1) || !AddEntry(file, holder, output, -1))
        return false;
    for (const YAML::Node& font : fonts)
        if (!AddEntry(file, font, output, -1))
            return false;
    return true;
}

// A font sprite's bitmap font: a game object of the sprite's name with the font script, drawing
// from the sprite of its atlas.
YAML::Node Builder::FontHolder(const std::string& atlasName, const PackedFont& font)
{
    YAML::Node data;
    data["mLineHeight"] = font.lineHeight;
    data["mBaseline"] = font.baseline;
    data["mTextureWidth"] = font.width;
    data["mTextureHeight"] = font.height;
    data["mSpriteName"] = font.name;
    data["mGlyphs"] = YAML::Node(YAML::NodeType::Sequence);
    for (const RasterisedGlyph& glyph : font.glyphs)
    {
        YAML::Node g;
        g["index"] = glyph.code;
        g["x"] = glyph.x;
        g["y"] = glyph.y;
        g["width"] = glyph.width;
        g["height"] = glyph.height;
        g["offsetX"] = glyph.offsetX;
        g["offsetY"] = glyph.offsetY;
        g["advance"] = glyph.advance;
        g["channel"] = 0;
        g["kerning"] = YAML::Node(YAML::NodeType::Sequence);
        for (const auto& pair : glyph.kerning)
        {
            g["kerning"].push_back(pair.first);
            g["kerning"].push_back(pair.second);
        }
        data["mGlyphs"].push_back(g);
    }
    data["mSymbols"] = YAML::Node(YAML::NodeType::Sequence);
    for (const PackedFontSymbol& symbol : font.symbols)
    {
        YAML::Node s;
        s["sequence"] = symbol.sequence;
        s["x"] = symbol.x;
        s["y"] = symbol.y;
        s["width"] = symbol.width;
        s["height"] = symbol.height;
        data["mSymbols"].push_back(s);
    }
    YAML::Node behaviour;
    behaviour["m_Script"] = kFontScript;
    behaviour["mAtlas"] = atlasName;
    behaviour["mFont"] = data;
    YAML::Node holder;
    holder["GameObject"]["m_Name"] = font.name;
    YAML::Node transform;
    transform["Transform"] = YAML::Node(YAML::NodeType::Map);
    YAML::Node script;
    script["MonoBehaviour"] = behaviour;
    holder["GameObject"]["components"].push_back(transform);
    holder["GameObject"]["components"].push_back(script);
    return holder;
}

// Shader.Find finds the content's own shaders of mainData and the shared assets by their m_Name
// (the name their text gives), beside the built-in ones; a level's own shaders come and go with
// it and are not listed.
void Builder::ListContentShaders(ScriptMapper& mapper)
{
    for (const ContentObject& object : m_Objects)
        if (Shader* shader = ObjectCast<Shader>(object.object))
            if (object.output <= 1 && !object.name.empty())
                mapper.AddShader(shader, object.name);
}

// A sprite that names a packed atlas names one of its sprites.
bool Builder::CheckSpriteNames()
{
    for (const ContentObject& object : m_Objects)
    {
        const YAML::Node atlasName = FindField(object, "mAtlas");
        const YAML::Node spriteName = FindField(object, "mSpriteName");
        if (object.classID != MonoBehaviour::GetClassIDStatic() || !atlasName || !spriteName || !atlasName.IsScalar() ||
            !spriteName.IsScalar())
            continue;
        for (const PackedAtlas& atlas : m_Atlases)
        {
            if (atlas.name != atlasName.Scalar())
                continue;
            const bool known = std::any_of(atlas.sprites.begin(), atlas.sprites.end(),
                                           [&](const PackedAtlasSprite& sprite) { return sprite.name == spriteName.Scalar(); });
            if (!known)
                return Fail(object.file, spriteName, "the atlas " + atlas.name + " has no sprite " + spriteName.Scalar());
        }
    }
    return true;
}

bool Builder::ReadList(const std::string& path, size_t output, bool managers, const LevelParameters* parameters,
                       std::set<std::string>* used)
{
    std::vector<YAML::Node> entries;
    std::vector<size_t> shared;
    if (!LoadYAML(path, entries, shared, parameters, used))
        return false;
    for (size_t e = 0; e < entries.size(); e++)
    {
        const YAML::Node& entry = entries[e];
        if (!managers)
        {
            const size_t first = m_Objects.size();
            if (!AddEntry(path, entry, output, -1))
                return false;
            for (size_t o = first; o < m_Objects.size(); o++)
            {
                m_Objects[o].sharedEntry = shared[e];
                m_Objects[o].sharedPart = o - first;
            }
            // A level's own managers (render settings, ...) belong to its scene; the global ones
            // are filled once from the project settings.
            const int classID = m_Objects.back().classID;
            if (IsDerivedFromClassID(classID, GameManager::GetClassIDStatic()) &&
                !IsDerivedFromClassID(classID, LevelGameManager::GetClassIDStatic()))
                return Fail(path, m_Objects.back().at,
                            m_Objects.back().className + " is a manager: its fields go into ProjectSettings.yaml");
            continue;
        }
        // A manager's entry fills the object of its slot.
        if (!entry.IsMap() || entry.size() != 1)
            return Fail(path, entry, "a manager is one \"ClassName: { fields }\" entry");
        const std::string className = entry.begin()->first.Scalar();
        auto slot = std::find_if(m_Objects.begin(), m_Objects.end(), [&](const ContentObject& o) { return o.className == className; });
        if (slot == m_Objects.end())
            return Fail(path, entry.begin()->first, "unknown manager " + className);
        if (!entry.begin()->second.IsMap())
            return Fail(path, entry.begin()->second, className + " expects its fields as a map");
        slot->file = path;
        slot->at = entry.begin()->first;
        slot->fields = entry.begin()->second;
        IndexBuilderFields(*slot);
    }
    return true;
}

// Scenes give tags and layers by name as well as by number. The names are the built-in ones and
// those the project's TagManager declares, numbered as the player numbers them when it reads that
// manager: the builder reads the same fields into the process's tables, which the fill consults.
bool Builder::DeclareProjectTagsAndLayers(const std::string& settingsFile)
{
    const ContentObject& manager =
        *std::find_if(m_Objects.begin(), m_Objects.end(), [](const ContentObject& o) { return o.className == "TagManager"; });
    const YAML::Node& fields = manager.fields;
    TagManagerData data;
    std::set<std::string> names;
    if (const YAML::Node tags = fields["tags"]; tags && tags.IsSequence())
        for (const YAML::Node& tag : tags)
        {
            if (!tag.IsScalar())
                return Fail(settingsFile, tag, "a tag is a name");
            // An empty name keeps its number, as the player's read keeps it.
            data.tags.push_back(tag.Scalar());
            if (tag.Scalar().empty())
                continue;
            if (StringToTag(tag.Scalar()) >= 0 && StringToTag(tag.Scalar()) < kFirstUserTag)
                return Fail(settingsFile, tag, "the tag " + tag.Scalar() + " is a built-in tag: it needs no declaring");
            if (!names.insert(tag.Scalar()).second)
                return Fail(settingsFile, tag, "the tag " + tag.Scalar() + " is declared twice");
        }
    names.clear();
    for (int layer = kFirstUserLayer; layer < kNumLayers; layer++)
    {
        const YAML::Node name = fields[GetLayerFieldName(layer)];
        if (!name || !name.IsScalar() || name.Scalar().empty())
            continue;
        const int32_t known = StringToLayer(name.Scalar());
        if ((known >= 0 && known < kFirstUserLayer) || !names.insert(name.Scalar()).second)
            return Fail(settingsFile, name, "the layer name " + name.Scalar() + " is taken by another layer");
        data.layers[layer] = name.Scalar();
    }
    m_TagsBefore.reset(new TagManagerData);
    TagManager::CollectWriteData(*m_TagsBefore);
    TagManager::ApplyReadData(data);
    return true;
}

// A player never loads the list's entry 1 (a placeholder): an assembly there would build, and its
// classes would be missing at run time.
bool Builder::CheckNeverLoadedAssembly(const std::vector<std::string>& assemblies, const YAML::Node& list, const std::string& settingsFile)
{
    if (assemblies.size() < 2)
        return true;
    const std::string& name = assemblies[1];
    const std::string stem = name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0 ? name.substr(0, name.size() - 4) : name;
    const bool built = IsDirectoryCreated(AppendPathName(AppendPathName(m_Content, "Scripts"), stem)) ||
                       IsFileCreated(AppendPathName(AppendPathName(m_Data, "Managed"), name));
    if (!built)
        return true;
    return Fail(settingsFile, list[1],
                "MonoManager's m_AssemblyNames gives " + name + " as its entry 1, which a player never loads: the list starts with "
                "VeltaEngine.dll and a placeholder that names no assembly (such as Unused.dll), then the script assemblies");
}

bool Builder::CompileScripts(const std::vector<std::string>& assemblies, const YAML::Node& listAt, const std::string& settingsFile)
{
    const std::string scripts = AppendPathName(m_Content, "Scripts");
    if (!IsDirectoryCreated(scripts))
        return true;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(scripts))
        if (entry.is_directory())
            folders.push_back(entry.path());
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders)
    {
        const std::string assembly = folder.filename().string() + ".dll";
        if (std::find(assemblies.begin(), assemblies.end(), assembly) == assemblies.end())
            return Fail(settingsFile, listAt,
                        "the scripts of " + folder.string() + " build " + assembly + ", which MonoManager's m_AssemblyNames does not list");
    }
    // In load order: a content assembly may use every assembly listed before it.
    const auto loadIndex = [&](const fs::path& folder) {
        return std::find(assemblies.begin(), assemblies.end(), folder.filename().string() + ".dll") - assemblies.begin();
    };
    std::stable_sort(folders.begin(), folders.end(), [&](const fs::path& a, const fs::path& b) { return loadIndex(a) < loadIndex(b); });
    const std::string managed = AppendPathName(m_Data, "Managed");
    for (const fs::path& folder : folders)
    {
        const std::string assembly = folder.filename().string() + ".dll";
        std::vector<std::string> sources;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".cs")
            {
                sources.push_back(entry.path().string());
                m_ScriptAssemblies[entry.path().stem().string()] = assembly;
            }
        std::sort(sources.begin(), sources.end());
        if (sources.empty())
            continue;
        std::vector<std::string> references = {AppendPathName(managed, "VeltaEngine.dll")};
        for (auto listed = assemblies.begin(); listed != assemblies.begin() + loadIndex(folder); ++listed)
            if (*listed != "VeltaEngine.dll" && IsFileCreated(AppendPathName(managed, *listed)))
                references.push_back(AppendPathName(managed, *listed));
        if (!CompileScriptAssembly(sources, references, AppendPathName(managed, assembly), error))
            return false;
    }
    return true;
}

bool Builder::StartScripts()
{
    const bool behaviours = std::any_of(m_Objects.begin(), m_Objects.end(),
                                        [](const ContentObject& o) { return o.classID == MonoBehaviour::GetClassIDStatic(); });
    if (m_ScriptAssemblies.empty() && !behaviours)
        return true;
    const std::string managed = AppendPathName(m_Data, "Managed");
    SetScriptingBaseFolder(m_Data);
    if (!IsMonoRuntimeInitialized() && !InitializeMonoRuntime({managed}, ""))
    {
        error = managed + ":0: the script runtime could not start";
        return false;
    }
    if (!CheckAssemblyReferences())
        return false;
    SetManagerInContext(kMonoManagerSlot, m_ScriptManager);
    if (m_ScriptManager->ReloadAssembly(m_ScriptManager->GetAvailableAssemblies()) != MonoManager::kEverythingLoaded)
    {
        error = managed + ":0: the script assemblies could not be loaded";
        return false;
    }
    return true;
}

// A Data folder carries only the assemblies its list names: an assembly that uses one of the
// build's that the list leaves out would fail to load in the player (and here).
bool Builder::CheckAssemblyReferences()
{
    const std::vector<std::string>& names = m_ScriptManager->GetAssemblyNames();
    const std::string managed = AppendPathName(m_Data, "Managed");
    const std::string settingsFile = AppendPathName(m_Content, "ProjectSettings.yaml");
    const ContentObject& settings =
        *std::find_if(m_Objects.begin(), m_Objects.end(), [](const ContentObject& o) { return o.className == "MonoManager"; });
    for (size_t a = 2; a < names.size(); a++)
    {
        const std::string path = AppendPathName(managed, names[a]);
        if (!IsFileCreated(path))
            continue;
        MonoImageOpenStatus status = MONO_IMAGE_OK;
        MonoImage* image = mono_image_open_full(path.c_str(), &status, true);
        if (image == nullptr)
            return Fail(settingsFile, settings.fields["m_AssemblyNames"], names[a] + " is not an assembly the script runtime can read");
        std::string missing;
        const MonoTableInfo* table = mono_image_get_table_info(image, MONO_TABLE_ASSEMBLYREF);
        const int references = table != nullptr ? mono_table_info_get_rows(table) : 0;
        for (int r = 0; r < references && missing.empty(); r++)
        {
            uint32_t columns[MONO_ASSEMBLYREF_SIZE];
            mono_metadata_decode_row(table, r, columns, MONO_ASSEMBLYREF_SIZE);
            const std::string file = std::string(mono_metadata_string_heap(image, columns[MONO_ASSEMBLYREF_NAME])) + ".dll";
            if (std::find(names.begin(), names.end(), file) == names.end() && IsFileCreated(AppendPathName(GetBuiltManagedFolder(), file)))
                missing = file;
        }
        mono_image_close(image);
        if (!missing.empty())
            return Fail(settingsFile, settings.fields["m_AssemblyNames"],
                        names[a] + " uses " + missing + ", which MonoManager's m_AssemblyNames does not list: a Data folder carries only "
                        "the assemblies its list names, each after those it uses");
    }
    return true;
}

// A script of the content's own sources, else a class of an assembly the build copied in (the
// game's assemblies, built beside the engine's), by the file name in the script manager's list.
bool Builder::FindScriptAssembly(const std::string& className, std::string& assembly) const
{
    auto own = m_ScriptAssemblies.find(className);
    if (own != m_ScriptAssemblies.end())
    {
        assembly = own->second;
        return true;
    }
    MonoClass* klass = m_ScriptManager->FindClassInLoadedAssemblies(className.c_str(), "");
    const int index = klass != nullptr ? m_ScriptManager->GetAssemblyIndexFromImage(mono_class_get_image(klass)) : -1;
    if (index < 0 || index >= (int)m_ScriptManager->GetAssemblyNames().size())
        return false;
    assembly = m_ScriptManager->GetAssemblyNames()[index];
    return true;
}

bool Builder::AddScript(MonoClass* klass, const std::string& className, const std::string& assemblyName, const std::string& file,
                        const YAML::Node& at, size_t output)
{
    MonoScript* made = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
    if (made == nullptr)
        return false;
    ContentObject script;
    script.file = file;
    script.at = at;
    script.fields = YAML::Node(YAML::NodeType::Map);
    script.className = "MonoScript";
    script.classID = MonoScript::GetClassIDStatic();
    script.name = className;
    script.output = output;
    made->SetName(className.c_str());
    // The player finds a script's assembly by its file name in the script manager's list.
    made->SetAssemblyName(assemblyName);
    script.object = made;
    m_Scripts.emplace(std::make_pair(className, output), AddObject(std::move(script)));
    return true;
}

// Scripts add behaviours by class name (a tween adds its engine that way), so every behaviour
// class of the listed assemblies that no content uses gets its script in mainData too, where
// the script manager's list finds it.
bool Builder::AddUnusedScripts()
{
    MonoClass* behaviourClass = GetScriptingClassForClassID(MonoBehaviour::GetClassIDStatic());
    if (behaviourClass == nullptr)
        return true;
    std::set<std::string> used;
    for (const auto& [key, index] : m_Scripts)
        used.insert(key.first);
    const std::vector<std::string>& names = m_ScriptManager->GetAssemblyNames();
    for (int a = 0; a < (int)names.size(); a++)
    {
        MonoImage* image = m_ScriptManager->GetAssemblyImage(a);
        if (image == nullptr || image == mono_class_get_image(behaviourClass))
            continue;
        const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
        for (int row = 1; row < rows; row++)
        {
            MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (row + 1));
            if (klass == nullptr || !mono_class_is_subclass_of(klass, behaviourClass, false) || mono_class_get_nesting_type(klass) != nullptr ||
                (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0 || mono_class_get_namespace(klass)[0] != '\0' ||
                std::strchr(mono_class_get_name(klass), '`') != nullptr)
                continue;
            const std::string className = mono_class_get_name(klass);
            // The first class of a name wins, as the player's lookup by name finds it.
            if (!used.insert(className).second || m_ScriptManager->FindClassInLoadedAssemblies(className.c_str(), "") != klass)
                continue;
            if (!AddScript(klass, className, names[a], AppendPathName(m_Content, "ProjectSettings.yaml"), YAML::Node(), 0))
                return Fail(AppendPathName(m_Content, "ProjectSettings.yaml"), YAML::Node(), "the script " + className + " can not be made");
        }
    }
    return true;
}

Object* ProduceForFile(int32_t classID)
{
    Object* object = ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object != nullptr)
        object->Reset();
    return object;
}

bool Builder::MakeObject(int index)
{
    ContentObject& entry = m_Objects[index];
    if (entry.object != nullptr)
        return true;
    const auto fields = [&](const std::string& key) { return FindField(entry, key); };
    entry.object = ProduceForFile(entry.classID);
    if (entry.object == nullptr)
        return Fail(entry.file, entry.at, "a " + entry.className + " can not be made");
    if (!entry.name.empty() && entry.gameObject == -1)
        entry.object->SetName(entry.name.c_str());
    if (entry.gameObject != -1)
        static_cast<Velta::GameObject*>(m_Objects[entry.gameObject].object)
            ->AddComponentInternal(static_cast<Velta::Component*>(entry.object));

    if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(entry.object))
    {
        // The script comes first: its class gives the behaviour the rest of its fields.
        const YAML::Node scriptName = fields("m_Script");
        if (!scriptName || !scriptName.IsScalar())
            return Fail(entry.file, entry.at, "a MonoBehaviour names its script in m_Script");
        const std::string className = scriptName.Scalar();
        std::string assemblyName;
        if (!FindScriptAssembly(className, assemblyName))
            return Fail(entry.file, scriptName,
                        "no script " + className + " in " + AppendPathName(m_Content, "Scripts") + " nor in the listed assemblies");
        // Each file that holds behaviours of a script holds the script too.
        const std::pair<std::string, size_t> key(className, entry.output);
        auto known = m_Scripts.find(key);
        if (known == m_Scripts.end())
        {
            MonoClass* klass = m_ScriptManager->FindClassInLoadedAssemblies(className.c_str(), "");
            if (!AddScript(klass, className, assemblyName, entry.file, scriptName, entry.output))
                return Fail(entry.file, scriptName, "the script " + className + " has no class of that name");
            known = m_Scripts.find(key);
        }
        behaviour->SetScript(PPtr<MonoScript>(static_cast<MonoScript*>(m_Objects[known->second].object)));
        if (behaviour->GetInstance() == nullptr)
            return Fail(entry.file, scriptName, "the script " + className + " has no behaviour class of that name");
    }
    if (Texture2D* texture = ObjectCast<Texture2D>(entry.object))
    {
        // The player keeps a texture's pixels after upload only for those that a script reads
        // or writes; the driver holds its own copy to draw from. An entry that needs its pixels
        // says m_IsReadable: true, which the fields set after this.
        texture->SetIsReadable(false);
        if (entry.atlas != -1)
        {
            const PackedAtlas& atlas = m_Atlases[entry.atlas];
            if (!texture->InitTexture(atlas.width, atlas.height, kTexFormatRGBA32, 0, 1))
                return Fail(entry.file, entry.at, "the atlas texture could not be made");
            std::copy(atlas.rgba.begin(), atlas.rgba.end(), texture->GetRawImageData());
            return true;
        }
        if (const YAML::Node image = fields("image"))
            return MakeTextureFromDescription(image, entry.file, *texture, error);
    }
    if (Mesh* mesh = ObjectCast<Mesh>(entry.object))
    {
        // The compression level decides which fields the encoding holds, so the mesh has it
        // before it is encoded; filling the fields then writes the same byte again. A value
        // that is no level is left to the fill, which names its line (byte fields take true and
        // false as 1 and 0 there too).
        if (const YAML::Node compression = fields("m_MeshCompression"))
        {
            long long level = -1;
            bool flag = false;
            if (!YAML::convert<long long>::decode(compression, level) && YAML::convert<bool>::decode(compression, flag))
                level = flag ? 1 : 0;
            if (level >= 0 && level <= 255)
                mesh->SetMeshCompression((UInt8)level);
        }
        if (const YAML::Node primitive = fields("primitive"))
            return MakePrimitiveMesh(primitive, entry.file, *mesh, error);
        if (const YAML::Node obj = fields("obj"))
            return MakeMeshFromOBJ(AppendPathName(DeleteLastPathNameComponent(entry.file), obj.Scalar()), *mesh, error);
    }
    if (AudioClip* clip = ObjectCast<AudioClip>(entry.object))
    {
        if (const YAML::Node tone = fields("tone"))
        {
            std::vector<unsigned char> wav;
            if (!MakeToneWAV(tone, entry.file, wav, error))
                return false;
            // Decoded whole when the sound is made; m_3D, m_Type and m_Format come from the fields.
            clip->SetAudioData(wav.data(), wav.size(), AudioClip::kDecompressOnLoad, clip->Is3D());
            return true;
        }
    }
    for (const std::string& directive : kDirectives)
        if (fields(directive) && !(directive == "components" && entry.classID == Velta::GameObject::GetClassIDStatic()))
            return Fail(entry.file, fields(directive), entry.className + " takes no " + directive);
    return true;
}

// A father's list of children among the builder's own fields, the text's own list first. A text
// whose m_Children is neither a list nor empty keeps it, and adding to it fails in yaml-cpp as
// it always did.
YAML::Node Builder::ChildList(ContentObject& father)
{
    for (auto& [name, node] : father.added)
        if (name == "m_Children")
            return node;
    const YAML::Node given = FindField(father, "m_Children");
    if (given && !given.IsSequence() && !given.IsNull())
        return given;
    YAML::Node children(YAML::NodeType::Sequence);
    if (given)
        for (const YAML::Node& child : given)
            children.push_back(child);
    father.added.emplace_back("m_Children", children);
    return children;
}

bool Builder::MakeObjects()
{
    GameObjectUtilityInterface& previous = GetGameObjectUtilityInterface();
    EditModeWorld editMode;
    SetGameObjectUtilityInterface(&editMode);
    bool ok = true;
    for (size_t i = 0; i < m_Objects.size() && ok; i++)
        ok = MakeObject((int)i);
    SetGameObjectUtilityInterface(&previous);
    if (!ok)
        return false;

    // A transform's father lists it among his children.
    for (size_t i = 0; i < m_Objects.size(); i++)
    {
        ContentObject& child = m_Objects[i];
        const YAML::Node father = FindField(child, "m_Father");
        if (child.className != "Transform" || !father || !father.IsScalar())
            continue;
        const auto named = m_Named[child.output].find(father.Scalar());
        if (named == m_Named[child.output].end())
            continue;
        // Every transform of that name, in order.
        for (int c : named->second)
            if (ContentObject& candidate = m_Objects[c]; candidate.className == "Transform")
                ChildList(candidate).push_back("#" + std::to_string(i));
    }
    return true;
}

bool Builder::Resolve(size_t output, const std::string& name, const std::string& pointed, SInt32& fileID, SInt32& pathID,
                      std::string& reason)
{
    // Script fields name engine classes as "$Transform" and script classes as "$Heartbeat"
    // (a behaviour of that script).
    const bool fromScript = !pointed.empty() && pointed[0] == '$';
    const std::string pointedClass = fromScript ? pointed.substr(1) : pointed;
    int32_t pointedID = pointedClass == "Object" ? -1 : StringToClassID(pointedClass);
    if (pointedID == -1 && fromScript)
        pointedID = MonoBehaviour::GetClassIDStatic();
    const auto fits = [&](int32_t classID) { return pointedID == -1 || IsDerivedFromClassID(classID, pointedID); };
    SerializedFileWriter& writer = m_Outputs[output]->writer;
    Object* target = nullptr;
    // "#N" is the builder's own name for entry N (a father's list of children).
    if (name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos && name.size() < 10)
    {
        const size_t index = (size_t)std::stoul(name.substr(1));
        if (index < m_Objects.size())
            target = m_Objects[index].object;
    }
    // The file's own objects, then the shared assets; the first that fits wins, a game object
    // standing for the first of its components that fits.
    // The resource list (in mainData) also names the assets loaded on demand.
    for (size_t scope : {output, (size_t)1, output == 0 ? m_OnDemandOutput : (size_t)1})
    {
        if (scope >= m_Named.size())
            continue;
        const auto named = m_Named[scope].find(name);
        if (named == m_Named[scope].end())
            continue;
        for (size_t n = 0; n < named->second.size() && target == nullptr; n++)
        {
            const ContentObject& candidate = m_Objects[named->second[n]];
            if (fits(candidate.classID))
                target = candidate.object;
            else if (candidate.classID == Velta::GameObject::GetClassIDStatic())
                for (int c : candidate.components)
                    if (fits(m_Objects[c].classID) && target == nullptr)
                        target = m_Objects[c].object;
        }
    }
    if (target != nullptr)
    {
        writer.Translate(target->GetInstanceID(), fileID, pathID);
        return true;
    }
    size_t count = 0;
    const BuiltinResourceStore::Row* rows = BuiltinResourceStore::GetBuiltinRows(count);
    for (size_t i = 0; i < count; i++)
        if (name == rows[i].objectName && fits(StringToClassID(rows[i].className)))
        {
            fileID = writer.AddExternal(kBuiltinResourcesPath);
            pathID = rows[i].localID;
            return true;
        }
    reason = "no object named \"" + name + "\" that is a " + pointedClass;
    return false;
}

namespace
{
// Every scalar of a node and its children, keys left out.
void CollectScalars(const YAML::Node& node, std::unordered_set<std::string>& out)
{
    if (node.IsScalar())
        out.insert(node.Scalar());
    else if (node.IsSequence())
        for (const YAML::Node& item : node)
            CollectScalars(item, out);
    else if (node.IsMap())
        for (const auto& item : node)
            CollectScalars(item.second, out);
}
}

// A texture or sound of the shared assets that nothing but the resource list names would be
// read, decoded and uploaded with the first scene, whether or not a script ever loads it (the
// boot splash shows one of its pictures). Such assets go to a file of their own instead. Any
// text naming the asset elsewhere keeps it with the shared assets: textures and sounds refer
// to nothing, so the file needs no references out of it.
void Builder::SeparateAssetsLoadedOnDemand()
{
    const auto resources =
        std::find_if(m_Objects.begin(), m_Objects.end(), [](const ContentObject& o) { return o.className == "ResourceManager"; });
    if (resources == m_Objects.end())
        return;
    std::unordered_set<std::string> listed, namedElsewhere;
    CollectScalars(resources->fields["m_Container"], listed);
    // The objects that the levels made from one entry have the same nodes: they are read once.
    std::set<std::pair<size_t, size_t>> sharedRead;
    for (const ContentObject& entry : m_Objects)
    {
        if (&entry == &*resources || !entry.fields || !entry.fields.IsMap())
            continue;
        if (entry.sharedEntry == SIZE_MAX || sharedRead.emplace(entry.sharedEntry, entry.sharedPart).second)
            for (const auto& field : entry.fields)
                if (field.first.Scalar() != "m_Name")
                    CollectScalars(field.second, namedElsewhere);
        for (const auto& [name, field] : entry.added)
            CollectScalars(field, namedElsewhere);
    }
    std::vector<int>& shared = m_Outputs[1]->objects;
    std::vector<int> moved;
    for (int index : shared)
    {
        const ContentObject& entry = m_Objects[index];
        if ((entry.className == "Texture2D" || entry.className == "AudioClip") && entry.atlas == -1 && entry.gameObject == -1 &&
            listed.count(entry.name) != 0 && namedElsewhere.count(entry.name) == 0)
            moved.push_back(index);
    }
    if (moved.empty())
        return;
    m_OnDemandOutput = m_Outputs.size();
    m_Outputs.emplace_back(new Output{kLoadedOnDemandFile, {}, {}});
    m_Named.resize(m_OnDemandOutput + 1);
    for (int index : moved)
    {
        ContentObject& entry = m_Objects[index];
        entry.output = m_OnDemandOutput;
        m_Outputs[m_OnDemandOutput]->objects.push_back(index);
        std::vector<int>& names = m_Named[1][entry.name];
        names.erase(std::remove(names.begin(), names.end(), index), names.end());
        if (names.empty())
            m_Named[1].erase(entry.name);
        m_Named[m_OnDemandOutput][entry.name].push_back(index);
    }
    shared.erase(std::remove_if(shared.begin(), shared.end(),
                                [&](int index) { return std::find(moved.begin(), moved.end(), index) != moved.end(); }),
                 shared.end());
}

bool Builder::Encode()
{
    // Every object gets its local ID before any is encoded, so that references point forward too.
    for (size_t o = 0; o < m_Outputs.size(); o++)
    {
        SInt32 next = o == 0 ? kFirstSceneLocalID : 1;
        for (int index : m_Outputs[o]->objects)
        {
            ContentObject& entry = m_Objects[index];
            if (entry.localID == 0)
                entry.localID = next++;
            m_Outputs[o]->writer.AddLocalObject(entry.object->GetInstanceID(), entry.localID);
            if (o == 1)
            {
                for (size_t other = 0; other < m_Outputs.size(); other++)
                    if (other != 1)
                        m_Outputs[other]->writer.AddExternalObject(entry.object->GetInstanceID(), kSharedAssetsFile, entry.localID);
            }
            else if (o == m_OnDemandOutput && o != 0)
                m_Outputs[0]->writer.AddExternalObject(entry.object->GetInstanceID(), kLoadedOnDemandFile, entry.localID);
        }
    }
    // The shared type trees, each made from its class's first object.
    std::unordered_map<int32_t, std::unique_ptr<TypeTree>> sharedTrees;
    for (const char* name : kClassesOfOneTypeTree)
        sharedTrees[StringToClassID(name)] = nullptr;
    const UInt32 treeFlags = kReadWriteFromSerializedFile | kSerializedFileObject;
    for (size_t o = 0; o < m_Outputs.size(); o++)
    {
        Output& output = *m_Outputs[o];
        for (int index : output.objects)
        {
            ContentObject& entry = m_Objects[index];
            if (ScriptMapper* mapper = ObjectCast<ScriptMapper>(entry.object))
            {
                ListBuiltinShaders(*mapper, output.writer, m_Made);
                ListContentShaders(*mapper);
            }
            std::vector<UInt8> current, bytes;
            if (!output.writer.EncodeObject(*entry.object, current))
                return Fail(entry.file, entry.at, entry.className + " could not be encoded");
            TypeTree own;
            const TypeTree* tree = &own;
            const auto shared = sharedTrees.find(entry.classID);
            if (shared == sharedTrees.end())
                GenerateTypeTree(*entry.object, own, treeFlags);
            else if (shared->second == nullptr)
            {
                shared->second.reset(new TypeTree);
                GenerateTypeTree(*entry.object, *shared->second, treeFlags);
                tree = shared->second.get();
            }
            else
            {
                tree = shared->second.get();
#if defined(VELTA_SANITIZE)
                GenerateTypeTree(*entry.object, own, treeFlags);
                if (!SameFields(own, *tree))
                    return Fail(entry.file, entry.at, "the type tree of this " + entry.className + " differs from the class's");
#endif
            }
            const ReferenceResolver resolve = [&](const std::string& name, const std::string& pointed, SInt32& fileID, SInt32& pathID,
                                                  std::string& reason) { return Resolve(o, name, pointed, fileID, pathID, reason); };
            if (!FillThroughTypeTree(*tree, current, entry.fields, entry.added, entry.file, kDirectives, resolve, bytes, error))
                return false;
            output.writer.AddRawObject(entry.localID, entry.classID, std::move(bytes));
        }
        const std::string path = AppendPathName(m_Data, output.fileName);
        if (!output.writer.WriteToFile(path))
        {
            error = path + ":0: could not write the file";
            return false;
        }
    }
    return true;
}

std::vector<std::string> StringList(const YAML::Node& node)
{
    std::vector<std::string> list;
    if (node && node.IsSequence())
        for (const YAML::Node& item : node)
            if (item.IsScalar())
                list.push_back(item.Scalar());
    return list;
}

bool Builder::Run()
{
    m_StartedPhysics = PhysicsManager::GetSDK() == nullptr;
    if (m_StartedPhysics)
        PhysicsManager::InitializeClass();
    m_Outputs.emplace_back(new Output{"mainData", {}, {}});
    m_Outputs.emplace_back(new Output{kSharedAssetsFile, {}, {}});

    // The managers, one per slot of the manager table.
    const std::string settingsFile = AppendPathName(m_Content, "ProjectSettings.yaml");
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        ContentObject manager;
        manager.file = settingsFile;
        manager.fields = YAML::Node(YAML::NodeType::Map);
        manager.className = GetManagerContextClassName(slot);
        manager.classID = StringToClassID(manager.className);
        manager.localID = slot + 1;
        manager.object = manager.classID != -1 ? ProduceForFile(manager.classID) : nullptr;
        if (manager.object == nullptr)
            return Fail(settingsFile, YAML::Node(), "a " + manager.className + " can not be made");
        if (MonoManager* mono = ObjectCast<MonoManager>(manager.object))
            m_ScriptManager = mono;
        AddObject(std::move(manager));
    }
    if (!ReadList(settingsFile, 0, true) || !DeclareProjectTagsAndLayers(settingsFile))
        return false;
    ContentObject& buildSettings =
        *std::find_if(m_Objects.begin(), m_Objects.end(), [](const ContentObject& o) { return o.className == "BuildSettings"; });
    const ContentObject& scriptSettings =
        *std::find_if(m_Objects.begin(), m_Objects.end(), [](const ContentObject& o) { return o.className == "MonoManager"; });
    // A level is its path, read from the scene text of the same stem, or a map of the path and
    // the scene text it is made from ({level: Scenes/A.level, from: Scenes/Template.yaml}), so
    // that one text gives several levels; from may list several texts, whose objects make one
    // scene in their order (a template and what one level adds to it). The build settings keep
    // the paths only.
    std::vector<std::string> levels;
    std::vector<std::vector<std::string>> levelSources;
    std::vector<LevelParameters> levelParameters;
    if (YAML::Node levelList = buildSettings.fields["levels"]; levelList && levelList.IsSequence())
        for (size_t i = 0; i < levelList.size(); i++)
        {
            YAML::Node item = levelList[i];
            std::vector<std::string> sources;
            LevelParameters parameters;
            parameters.file = settingsFile;
            if (item.IsMap())
            {
                const YAML::Node path = item["level"], from = item["from"], with = item["with"];
                bool fromTexts = from && (from.IsScalar() || (from.IsSequence() && from.size() > 0));
                for (size_t t = 0; fromTexts && from.IsSequence() && t < from.size(); t++)
                    fromTexts = from[t].IsScalar();
                if (!path || !path.IsScalar() || !fromTexts || item.size() != (with ? 3u : 2u))
                    return Fail(settingsFile, item, "a level given as a map names its level and the scene it is made from");
                if (with && !with.IsMap())
                    return Fail(settingsFile, with, "the parameters of level " + path.Scalar() + " are a map of names and values");
                if (with)
                    for (const auto& entry : with)
                    {
                        const std::string name = entry.first.Scalar();
                        if (!entry.second.IsScalar() || entry.second.Scalar().find_first_of("\r\n") != std::string::npos)
                            return Fail(settingsFile, entry.second, "the parameter " + name + " of level " + path.Scalar() + " is not a one-line value");
                        parameters.values[name] = entry.second.Scalar();
                        parameters.at[name] = entry.first;
                    }
                parameters.level = path.Scalar();
                if (from.IsScalar())
                    sources.push_back(AppendPathName(m_Content, from.Scalar()));
                for (size_t t = 0; from.IsSequence() && t < from.size(); t++)
                    sources.push_back(AppendPathName(m_Content, from[t].Scalar()));
                levelList[i] = path.Scalar();
                item = levelList[i];
            }
            if (!item.IsScalar())
                continue;
            if (parameters.level.empty())
                parameters.level = item.Scalar();
            levelParameters.push_back(parameters);
            levels.push_back(item.Scalar());
            if (sources.empty())
            {
                const size_t dot = item.Scalar().rfind('.');
                sources.push_back(AppendPathName(m_Content, (dot == std::string::npos ? item.Scalar() : item.Scalar().substr(0, dot)) + ".yaml"));
            }
            levelSources.push_back(sources);
        }
    const std::vector<std::string> assemblies = StringList(scriptSettings.fields["m_AssemblyNames"]);
    m_ScriptManager->GetAssemblyNames() = assemblies;
    if (levels.empty())
        return Fail(settingsFile, buildSettings.at, "BuildSettings lists no levels");

    // A Data folder carries the assemblies its list names; the build's own keeps every one it
    // compiled, since the other Data folders are copied from it.
    if (!CopyManagedAssemblies(GetBuiltManagedFolder(), m_Data, error, m_KeepEveryAssembly ? nullptr : &assemblies))
        return false;
    if (!CheckNeverLoadedAssembly(assemblies, scriptSettings.fields["m_AssemblyNames"], settingsFile))
        return false;
    if (!CompileScripts(assemblies, scriptSettings.fields["m_AssemblyNames"], settingsFile))
        return false;

    // Shared assets, then the levels: entry 0 joins the managers in mainData.
    const std::string assets = AppendPathName(m_Content, "Assets");
    if (IsDirectoryCreated(assets))
    {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(assets))
            if (entry.path().extension() == ".yaml")
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            if (!ReadList(file, 1, false))
                return false;
    }
    for (size_t level = 0; level < levels.size(); level++)
    {
        for (const std::string& source : levelSources[level])
            if (!IsFileCreated(source))
                return Fail(settingsFile, buildSettings.fields["levels"][level], "the level " + levels[level] + " has no source " + source);
        size_t output = 0;
        if (level > 0)
        {
            output = m_Outputs.size();
            // The player reads level N (N > 0) from "level<N-1>" (BuildSettings) and its shared
            // assets from "sharedassets<N>.assets".
            m_Outputs.emplace_back(new Output{Format("level%d", (int)level - 1), {}, {}});
            m_Outputs.emplace_back(new Output{Format("sharedassets%d.assets", (int)level), {}, {}});
        }
        std::set<std::string> used;
        std::string texts;
        for (const std::string& source : levelSources[level])
        {
            if (!ReadList(source, output, false, &levelParameters[level], &used))
                return false;
            texts += (texts.empty() ? "" : " + ") + source;
        }
        if (!CheckParametersUsed(levelParameters[level], used, texts))
            return false;
    }
    if (!CheckSpriteNames() || !StartScripts() || !MakeObjects() || !AddUnusedScripts())
        return false;
    SeparateAssetsLoadedOnDemand();
    if (!Encode())
        return false;
    // Content without shaders of its own (a test's) draws with the repository's.
    const bool ownShaders = IsDirectoryCreated(AppendPathName(m_Content, "Shaders"));
    return BuildBuiltinResources(m_Data, ownShaders ? m_Content : GetContentFolder(), error);
}

// A sibling of the Data folder, so that the final rename stays on one file system.
std::string TemporarySibling(const std::string& folder, const char* kind) { return folder + Format(".%s-%d", kind, (int)getpid()); }
}

int BuildContent(const std::string& contentFolder, const std::string& dataFolder, std::string& error, bool leaveObjects)
{
    if (!IsDirectoryCreated(contentFolder))
    {
        error = contentFolder + ":0: the content folder does not exist";
        return 1;
    }
    const std::string building = TemporarySibling(dataFolder, "building");
    std::error_code ignored;
    fs::remove_all(building, ignored);
    if (!CreateDirectoryRecursive(building))
    {
        error = building + ":0: could not create the folder";
        return 1;
    }
    bool ok;
    {
        std::error_code unknown;
        const bool buildsOwnFolder = fs::weakly_canonical(fs::path(GetBuiltManagedFolder()).parent_path(), unknown) ==
                                     fs::weakly_canonical(dataFolder, unknown);
        std::unique_ptr<Builder> builder(new Builder(contentFolder, building, buildsOwnFolder));
        ok = builder->Run();
        error = builder->error;
        if (leaveObjects)
            builder.release();
    }
    if (!ok)
    {
        fs::remove_all(building, ignored);
        return 1;
    }
    // The new folder takes the old one's place in one exchange, so that the Data folder's path
    // always names a whole folder (the build's other steps read assemblies from it); the old
    // one goes afterwards. Where exchanging is not supported the old folder moves aside first.
    std::error_code failure;
    std::string old = building;
    if (!fs::exists(dataFolder))
        fs::rename(building, dataFolder, failure);
    else if (renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, dataFolder.c_str(), RENAME_EXCHANGE) != 0)
    {
        old = TemporarySibling(dataFolder, "old");
        fs::rename(dataFolder, old, failure);
        if (!failure)
            fs::rename(building, dataFolder, failure);
        if (failure && !fs::exists(dataFolder))
            fs::rename(old, dataFolder, ignored);
    }
    if (failure)
    {
        error = dataFolder + ":0: could not put the built folder in place: " + failure.message();
        fs::remove_all(building, ignored);
        return 1;
    }
    fs::remove_all(old, ignored);
    return 0;
}
