#pragma once
// The shader asset.
#include <string>
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/LinkedList.h"

namespace Tinctor
{
class IntShader;
class Pass;
class PropertySheet;
}
class ChannelAssigns;
namespace Velta
{
class Material;
}

// A shader asset: a text asset whose text is a Tinctor shader, parsed on load, when given new
// text, or on demand when another shader looks it up by name before its own after-load step.
// A text that does not parse holds the shared default parsed shader (one magenta pass) and is
// unsupported. Saved exactly as a TextAsset. Main thread, except AwakeAfterLoadThreaded.
class Shader : public TextAsset
{
    DECLARE_OBJECT_CLASS(Shader, TextAsset, 48)
public:
    Shader(MemoryLabel label, ObjectCreationMode mode);

    virtual void AwakeAfterLoad(int mode) override;
    virtual void AwakeAfterLoadThreaded(int mode) override;
    // The name written in the text, not m_Name; empty for the default shader.
    virtual const char* GetName() const override { return m_ParsedName.c_str(); }
    virtual bool AssignScriptText(const std::string& text, bool keepBytes) override;
    virtual const std::string& GetScriptClassName() const override { return m_ParsedName; }

    // Stores the text and parses it; whether the result is supported.
    bool SetScript(const std::string& text);
    // Replaces the parsed shader by a parse of the text (the shared default when it does not
    // parse, with "Unsupported: %s\n" on the console).
    void Parse(const char* text, size_t length);
    // Chooses the active subshaders and finds the first shadow-caster and -collector passes.
    void FindShadowPasses();
    // The parse a lookup by name asks for: Parse of the own text, then FindShadowPasses.
    void ParseOwnText();
    static Tinctor::Pass* FindPassWithLightMode(Tinctor::IntShader& parsed, int lightMode);

    bool IsSupported() const;
    bool NeedsParsing() const { return m_NeedsParsing; }
    Tinctor::IntShader* GetParsedShader() const { return m_Parsed; }
    Tinctor::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    Tinctor::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    // Applies one pass with the sheet; null for indices outside the parsed shader or a pass that
    // draws nothing.
    const ChannelAssigns* SetPass(int subShader, int pass, const Tinctor::PropertySheet* sheet);
    // A new copy of the declared defaults (one reference, the caller's).
    Tinctor::PropertySheet* MakeProperties() const;
    // Lists the material once, at the end.
    void AddMaterialUser(ListNode<Velta::Material>& node) { m_MaterialUsers.PushBack(node); }
    size_t GetMaterialUserCount() const { return m_MaterialUsers.Size(); }
    // The first subshader whose tags map the tag to the value; -1 when none.
    int FindSubShaderWithTag(int tagID, int valueID) const;
    void SetMaximumLOD(int lod);
    static void SetGlobalMaximumLOD(int lod);

    // The built-in default shader object, created on first use (hidden, unnamed).
    static Shader* GetDefault();
    // The default shader object when it exists; never creates it.
    static Shader* FindDefault();
    // Engine shut-down: frees the shared default parsed shader and ends the language.
    static void CleanupDefault();
    // The shared parsed form of the default text (made on first use); materials without a shader
    // take their defaults and queue from it without making the default shader object.
    static Tinctor::IntShader* GetDefaultParsedShader();
    // The built-in default shader's text.
    static const char* GetDefaultShaderText();

    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~Shader() override;

private:
    void ReleaseParsed();
    // Materials that follow their shader's queue take the new one as their own.
    void FixMaterialQueues();

    Tinctor::IntShader* m_Parsed = nullptr;
    Tinctor::Pass* m_ShadowCasterPass = nullptr;
    Tinctor::Pass* m_ShadowCollectorPass = nullptr;
    List<Velta::Material> m_MaterialUsers;
    std::string m_ParsedName;
    bool m_NeedsParsing = false;
};
