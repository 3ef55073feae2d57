#pragma once
// The script mapper manager: the game's shaders by name.
#include <cstdint>
#include <map>
#include <string>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Shader;
namespace Tinctor
{
class IntShader;
}

// The shaders of the game's data under their names. Only the object-to-name map is saved; the
// name index is rebuilt from it after every read, in its order (ascending instance ID).
struct NameToObjectMap
{
    typedef std::map<PPtr<Shader>, std::string> ObjectToName;
    typedef std::multimap<std::string, PPtr<Shader>> NameToObject;

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;

    void RebuildNameIndex();

    DECLARE_SERIALIZE(NameToObjectMap)
};

template<class TransferFunction> void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
}

// The global manager that finds shaders by name (manager slot 4), also under the old names of a
// fixed rename table. Main thread only. Its content comes only from the data it is read from.
class ScriptMapper : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager, 94)
public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    // The shaders are collected as a whole, without following the map's references.
    virtual bool IsBulkDataAsset() const override { return true; }

    // The last visible shader of that exact name; a hidden one (hide flags 13 under mask 13)
    // only when there is no visible one; else the same under the name an old name was renamed
    // to (one rename at most). Null without a message when nothing fits.
    Shader* FindShader(const std::string& name);
    // Forgets every entry of the shader (null allowed); true when the name index shrank.
    bool RemoveShader(Shader* shader);

    const NameToObjectMap& GetShaders() const { return m_Shaders; }
    // For the data builder and tests: enters a shader under a name (the first entry of a shader
    // stays, as when read) and rebuilds the name index.
    void AddShader(Shader* shader, const std::string& name);

    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~ScriptMapper() override {}

private:
    Shader* FindShaderExact(const std::string& name);

    NameToObjectMap m_Shaders;
};

// The manager in slot 4; null while that slot is empty.
ScriptMapper* GetScriptMapper();

// The lookup the shader language uses for fallbacks, dependencies and UsePass: parses a found
// shader that is still unparsed and keeps the language's current shader name. Null and ID 0
// when not found, also while the script mapper's slot is empty.
Tinctor::IntShader* FindIntShaderByName(const std::string& name, int32_t* instanceID);
// Installs FindIntShaderByName into the shader language (graphics start-up).
void InstallIntShaderLookup();
