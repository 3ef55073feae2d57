// Shader assets. Every shader starts out holding the shared default parsed shader, which is
// built from the built-in text by the first constructor and never freed by an asset; a shader
// read on the loading thread gives it up there and is parsed later on the main thread, by its
// after-load step or by the first lookup that needs it. A parse drops the previous parsed form
// first, so a cycle of fallbacks finds this shader without one instead of recursing into it.
#include "Runtime/Shaders/Shader.h"

#include <vector>

#include "External/tinctor/Library/BuildShader.h"
#include "External/tinctor/Library/IntShader.h"
#include "External/tinctor/Library/ParseShader.h"
#include "External/tinctor/Library/Pass.h"
#include "External/tinctor/Library/PropertySheet.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "External/tinctor/Library/SubShader.h"
#include "External/tinctor/Library/TinctorGlobals.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{

// Constant colour (1,0,1,1) is opaque magenta, and culling is off, so whatever is drawn with this
// shader stands out from both sides.
const char kDefaultShaderText[] = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off "
                                  "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";

// Hide flags of objects the engine makes for itself.
const int kBuiltinHideFlags = 13;
// A material's render queue word: bit 31 marks a custom queue.
const uint32_t kCustomQueueFlag = 0x80000000u;
// The transfer flag of the references a shader reports.
const UInt32 kReportedReferenceFlag = 1;
// Light modes whose first passes a shader remembers.
const char* const kShadowCasterName = "SHADOWCASTER";
const char* const kShadowCollectorName = "SHADOWCOLLECTOR";

// The object is remembered by instance ID rather than by pointer, so a default shader destroyed
// elsewhere resolves to null instead of dangling. ID 0 means none was made yet.
struct DefaultShaderState
{
    Tinctor::IntShader* parsed = nullptr;
    int32_t objectID = 0;
};
DefaultShaderState g_Default;

// Without a device the answer is OpenGL ES, so text can be parsed before graphics start-up.
int RendererKind() { return IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererOpenGLES; }

void CreateDefaultParsedShader()
{
    Tinctor::Initialize();
    Tinctor::ShaderErrors errors;
    Tinctor::ParserShader* parsed = nullptr;
    // The length leaves out the terminating zero, hence sizeof minus 1. Errors are only logged;
    // whatever the parser returned is stored.
    g_Default.parsed = Tinctor::ParseShaderText(kDefaultShaderText, sizeof(kDefaultShaderText) - 1, parsed, errors, RendererKind());
    if (Tinctor::HasShaderErrors(errors))
        ErrorString("Default Shader has errors! Something is wrong.");
    delete parsed;
}

}   // namespace

IMPLEMENT_OBJECT_SERIALIZE(Shader)

template<class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the reference remapping pass comes in here. Other transfers handle just the base
    // class's data, so the parsed form is never saved and has to be rebuilt from the text.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Fallbacks and dependencies are reported as references; what comes back is not kept.
        std::vector<PPtr<Shader>> used;
        if (m_Parsed != nullptr)
            for (int32_t id : m_Parsed->GetReferencedShaderIDs())
                used.push_back(PPtr<Shader>::FromInstanceID(id));
        transfer.Transfer(used, "usedScriptsPPtrHack", kReportedReferenceFlag);
        if (m_Parsed != nullptr && !m_Parsed->GetFallbackName().empty())
        {
            ScriptMapper* mapper = GetScriptMapper();
            Shader* fallback = mapper != nullptr ? mapper->FindShader(m_Parsed->GetFallbackName()) : nullptr;
            PPtr<Shader> fallbackPtr(fallback);
            transfer.Transfer(fallbackPtr, "m_Fallback", kReportedReferenceFlag);
        }
    }
}

const char* Shader::GetDefaultShaderText() { return kDefaultShaderText; }

Tinctor::IntShader* Shader::GetDefaultParsedShader()
{
    if (g_Default.parsed == nullptr)
        CreateDefaultParsedShader();
    return g_Default.parsed;
}

Shader::Shader(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    if (g_Default.parsed == nullptr)
        CreateDefaultParsedShader();
    m_Parsed = g_Default.parsed;
    // The search resolves the subshader on the parsed form that all default-holding shaders share,
    // so a constructor on another thread leaves it out. Such a shader gets its shadow passes after
    // its own parse.
    if (mode != kCreateObjectFromNonMainThread)
        FindShadowPasses();
}

Shader::~Shader()
{
    ReleaseParsed();
    // A persistent shader stays in the mapper, whose entries hold an instance ID and no raw
    // pointer, so its name outlives this object.
    if (!IsPersistent())
        if (ScriptMapper* mapper = GetScriptMapper())
            mapper->RemoveShader(this);
    m_MaterialUsers.Clear();
}

// Frees an own parsed form but only lets go of the shared default. Afterwards m_Parsed is null,
// not the default, and the shadow pass pointers, which lead into the old form, are left for the
// caller to reset.
void Shader::ReleaseParsed()
{
    if (m_Parsed != nullptr && m_Parsed != g_Default.parsed)
        delete m_Parsed;
    m_Parsed = nullptr;
}

// Parses even when a lookup has already done so. The second result replaces the first, so a
// Tinctor::IntShader pointer obtained before this step must not be kept across it.
void Shader::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    Parse(m_Script.data(), m_Script.size());
    FindShadowPasses();
}

void Shader::AwakeAfterLoadThreaded(int mode)
{
    // Only the shared default may be dropped without a delete; a shader with a parsed form of its
    // own keeps it. The flag set below makes FindIntShaderByName parse on demand if it gets here
    // before the after-load step.
    if (m_Parsed != g_Default.parsed)
        return;
    m_Parsed = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    m_NeedsParsing = true;
}

bool Shader::AssignScriptText(const std::string& text, bool) { return SetScript(text); }

bool Shader::SetScript(const std::string& text)
{
    SetScriptText(text);
    // Cleared before the parse because it frees the passes these point to. The result is false
    // when the text gave no shader and the default took its place.
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    Parse(m_Script.data(), m_Script.size());
    FindShadowPasses();
    return IsSupported();
}

void Shader::Parse(const char* text, size_t length)
{
    // The flag goes down before the parser runs, because the parser may look this shader up again.
    // If A falls back to B and B to A, the lookup of A from within B sees nothing left to parse
    // and does not start A a second time.
    m_NeedsParsing = false;
    ReleaseParsed();
    Tinctor::ShaderErrors errors;
    Tinctor::ParserShader* parsed = nullptr;
    Tinctor::IntShader* result = Tinctor::ParseShaderText(text, length, parsed, errors, RendererKind());
    delete parsed;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
    // Taken from the language's state and not from the result, so a failed parse can still be
    // named in the message below.
    m_ParsedName = Tinctor::GetParsedShaderName();
    if (result == nullptr)
    {
        PrintConsole("Unsupported: %s\n", m_ParsedName.c_str());
        result = g_Default.parsed;
    }
    // The device always has the fixed-function pipeline, so a subshader left with shadow
    // passes only still draws with its own passes.
    m_Parsed = result;
}

void Shader::ParseOwnText()
{
    Parse(m_Script.data(), m_Script.size());
    FindShadowPasses();
}

// Has to run after each change of m_Parsed, since the two pointers lead into that form. Without a
// parsed form they stay as they are.
void Shader::FindShadowPasses()
{
    if (m_Parsed == nullptr)
        return;
    m_Parsed->ResolveSubShader();
    m_ShadowCasterPass = FindPassWithLightMode(*m_Parsed, Tinctor::kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(*m_Parsed, Tinctor::kLightModeShadowCollector);
}

// Searches all listed subshaders, not just the resolved one, and returns the first match in
// subshader and then pass order. Names are compared without regard to case, so a tag
// "ShadowCaster" fits; other light modes give null.
Tinctor::Pass* Shader::FindPassWithLightMode(Tinctor::IntShader& parsed, int lightMode)
{
    const char* wanted = lightMode == Tinctor::kLightModeShadowCaster      ? kShadowCasterName
                         : lightMode == Tinctor::kLightModeShadowCollector ? kShadowCollectorName
                                                                           : nullptr;
    if (wanted == nullptr)
        return nullptr;
    const int lightModeTag = GetShaderTagID("LIGHTMODE");
    for (Tinctor::SubShader* subShader : parsed.GetSubShaders())
        for (int i = 0; i < subShader->GetPassCount(); i++)
        {
            Tinctor::Pass* pass = subShader->GetPass(i);
            auto tag = pass->GetTags().find(lightModeTag);
            if (tag != pass->GetTags().end() && StrICmp(GetShaderTagName(tag->second), wanted) == 0)
                return pass;
        }
    return nullptr;
}

bool Shader::IsSupported() const { return m_Parsed != g_Default.parsed; }

// Takes the subshader before the pass, the reverse of Material::SetPass; both are ints, so swapped
// arguments compile silently.
const ChannelAssigns* Shader::SetPass(int subShader, int pass, const Tinctor::PropertySheet* sheet)
{
    if (m_Parsed == nullptr || subShader < 0 || subShader >= (int)m_Parsed->GetSubShaders().size())
        return nullptr;
    Tinctor::SubShader* chosen = m_Parsed->GetSubShaders()[(size_t)subShader];
    if (pass < 0 || pass >= chosen->GetPassCount())
        return nullptr;
    return chosen->GetPass(pass)->ApplyPass(sheet);
}

// The caller owns the sheet. An unparsed shader gives an empty one.
Tinctor::PropertySheet* Shader::MakeProperties() const
{
    return m_Parsed != nullptr ? m_Parsed->MakeProperties() : new Tinctor::PropertySheet();
}

int Shader::FindSubShaderWithTag(int tagID, int valueID) const
{
    if (m_Parsed == nullptr)
        return -1;
    const std::vector<Tinctor::SubShader*>& subShaders = m_Parsed->GetSubShaders();
    for (size_t i = 0; i < subShaders.size(); i++)
    {
        auto tag = subShaders[i]->GetTags().find(tagID);
        if (tag != subShaders[i]->GetTags().end() && tag->second == valueID)
            return (int)i;
    }
    return -1;
}

// Queue 2000 becomes the word 0x800007D0. A material that takes it now carries the custom flag, so
// later LOD changes pass it by. Callers make sure m_Parsed is set.
void Shader::FixMaterialQueues()
{
    const uint32_t queue = (uint32_t)m_Parsed->GetRenderQueue() | kCustomQueueFlag;
    for (auto it = m_MaterialUsers.begin(); it != m_MaterialUsers.end(); ++it)
        it->GetData()->TakeShaderQueueAsCustom(queue);
}

void Shader::SetMaximumLOD(int lod)
{
    if (m_Parsed == nullptr || lod == m_Parsed->GetMaximumLOD())
        return;
    m_Parsed->SetMaximumLOD(lod);
    FixMaterialQueues();
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == Tinctor::GetGlobalMaximumLOD())
        return;
    // The limit must be in place before the loop, as each shader picks its subshader anew under
    // it. Unparsed shaders are skipped and choose when they are parsed.
    Tinctor::SetGlobalMaximumLOD(lod);
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(Shader::GetClassIDStatic(), &shaders, false);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        if (shader->m_Parsed == nullptr)
            continue;
        shader->m_Parsed->ResolveSubShader();
        shader->FixMaterialQueues();
    }
}

Shader* Shader::FindDefault() { return PPtr<Shader>::FromInstanceID(g_Default.objectID).Get(); }

Shader* Shader::GetDefault()
{
    // Created once; made again only when the object was destroyed (an unload of everything).
    if (Shader* existing = PPtr<Shader>::FromInstanceID(g_Default.objectID).Get())
        return existing;
    Shader* shader = ObjectCast<Shader>(ProduceObject(Shader::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    if (shader == nullptr)
        return nullptr;
    shader->Reset();
    shader->m_Parsed = g_Default.parsed;
    shader->FindShadowPasses();
    shader->SetHideFlags(kBuiltinHideFlags);
    g_Default.objectID = shader->GetInstanceID();
    return shader;
}

void Shader::CleanupDefault()
{
    // Shaders still alive (only in a partial shut-down) must not keep the freed default.
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(Shader::GetClassIDStatic(), &shaders, false);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // Must happen before the default is freed and its pointer nulled: ReleaseParsed would no
        // longer recognise a leftover pointer as the shared default and would delete it a second
        // time.
        if (shader->m_Parsed == g_Default.parsed)
        {
            shader->m_Parsed = nullptr;
            shader->m_ShadowCasterPass = nullptr;
            shader->m_ShadowCollectorPass = nullptr;
        }
    }
    delete g_Default.parsed;
    g_Default.parsed = nullptr;
    g_Default.objectID = 0;
    Tinctor::Cleanup();
}
