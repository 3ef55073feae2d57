// The parsed tree's helpers: channel bindings, tag and state merges, program parameters.
#include "External/tinctor/Library/ParserObjects.h"

#include <cstdio>
#include <cstring>

#include "External/tinctor/Library/ShaderErrors.h"
#include "External/tinctor/Library/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"

namespace Tinctor
{

namespace
{
// The position in this table is the source number: VERTEX is 0, TEXCOORD1 is 4.
const char* const kSourceNames[kChannelSourceCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
// Targets 4 to 12 form the texture coordinate range and 13 to 28 the sixteen attributes; 28 is the
// last index below kChannelTargetCount.
enum { kTargetVertex = 1, kTargetColor = 2, kTargetNormal = 3, kTargetTexCoord = 4, kTargetTexCoord7 = 12,
       kTargetAttr0 = 13, kTargetAttr15 = 28 };

VectorVal OpaqueBlack()
{
    VectorVal v;
    v.components[3].value = 1.0f;
    return v;
}
}   // namespace

// Unbound has to be -1, since 0 is already the VERTEX source.
ChannelBindings::ChannelBindings()
{
    for (int32_t& s : sources)
        s = -1;
}

int ChannelBindings::SourceFromName(const char* name)
{
    std::string upper = StringToUpper(name ? name : "");
    for (int i = 0; i < kChannelSourceCount; ++i)
        if (upper == kSourceNames[i])
            return i;
    return -1;
}

// Attribute targets take any source. Position, normal and colour pair with exactly one target
// each, while sources 3 to 5 may feed any texture coordinate target: 4 to 5 is valid, 2 to 4 is
// refused.
bool ChannelBindings::IsValidBinding(int source, int target)
{
    if (target >= kTargetAttr0 && target <= kTargetAttr15)
        return true;
    if (source == 0 && target == kTargetVertex)
        return true;
    if (source == 1 && target == kTargetNormal)
        return true;
    if (source == 2 && target == kTargetColor)
        return true;
    return source >= 3 && source <= 5 && target >= kTargetTexCoord && target <= kTargetTexCoord7;
}

void ChannelBindings::SetBinding(int source, int target, bool validate, ShaderErrors* errors)
{
    if (validate && !IsValidBinding(source, target))
    {
        if (errors)
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source, target);
            AddShaderError(*errors, message, 0, false);
        }
        return;
    }
    // Targets come from the scanner's table, but never index or shift outside it.
    if (target < 0 || target >= kChannelTargetCount)
        return;
    // Binding source 4 to target 5 stores sources[5] = 4, sets bit 5 of targetMask (0x20) and bit
    // 4 of sourceMask (0x10).
    sources[target] = source;
    targetMask |= 1u << target;
    // An attribute target accepts even source -1, and a shift by a negative count is undefined.
    if (source >= 0 && source < 32)
        sourceMask |= 1u << source;
}

ParserState::ParserState()
    : color(OpaqueBlack()), diffuse(OpaqueBlack()), ambient(OpaqueBlack()), specular(OpaqueBlack()),
      emission(OpaqueBlack())
{}

// map::insert leaves an existing key alone, so the tag merged first wins.
void ParserState::MergeTags(const ParserTagMap& parsed)
{
    for (const auto& pair : parsed)
        tags.insert(pair);
}

// Here the parsed binding replaces an existing one, the reverse of MergeTags. Unbound targets are
// skipped, so they erase nothing. With validation off no message can arise, which is why the error
// list may be null.
void ParserState::MergeChannels(const ChannelBindings& parsed)
{
    for (int target = 0; target < kChannelTargetCount; ++target)
        if (parsed.sources[target] != -1)
            channels.SetBinding(parsed.sources[target], target, false, nullptr);
}

void ParserGrabPass::MergeTags(const ParserTagMap& parsed)
{
    for (const auto& pair : parsed)
        tags.insert(pair);
}

ParserTextureStage::ParserTextureStage()
{
    constantColor = VectorVal();
}

ParserProgram::ParserProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

// Replaces the mask instead of adding to it. Keywords with indices 0 and 3 give 1 + 8 = 9; a name
// whose index is out of range is dropped without a message.
void ParserProgram::SetKeywords(const std::vector<std::string>& names)
{
    keywordMask = 0;
    for (const std::string& name : names)
    {
        int index = GetKeywordIndex(name.c_str());
        // The one is widened first, because shifting a plain int past bit 31 would be undefined.
        if (index >= 0 && index < kMaxShaderKeywords)
            keywordMask |= uint64_t(1) << index;
    }
}

// The target depends on the order of calls: once a constant buffer exists, parameters go to the
// last one and no longer to the program's own list.
void ParserProgram::AddVectorParam(const char* name, int index, int components)
{
    ParserVectorParam param{name, index, components};
    if (!constantBuffers.empty())
        constantBuffers.back().vectorParams.push_back(param);
    else
        vectorParams.push_back(param);
}

void ParserProgram::AddMatrixParam(const char* name, int index, int rows)
{
    ParserMatrixParam param{name, index, rows};
    if (!constantBuffers.empty())
        constantBuffers.back().matrixParams.push_back(param);
    else
        matrixParams.push_back(param);
}

void ParserProgram::AddTextureParam(const char* name, int unit, int dimension)
{
    // A negative unit asks for the next one, counted by list entries: with two textures already
    // added it becomes 2.
    if (unit < 0)
        unit = int(textureParams.size());
    textureParams.push_back(ParserTextureParam{name, unit, dimension});
}

// Frees the programs and the list itself. Null is accepted, so owners can pass their unfilled
// slots without a check.
void DestroyProgramList(ParserProgramList* list)
{
    if (!list)
        return;
    for (ParserProgram* program : *list)
        delete program;
    delete list;
}

ParserPass::~ParserPass()
{
    for (ParserProgramList*& list : programs)
    {
        DestroyProgramList(list);
        list = nullptr;
    }
}

ParserSubShader::~ParserSubShader()
{
    // The passes are of different types behind one base pointer; its virtual destructor makes a
    // ParserPass free its program lists too.
    for (ParserBasePass* pass : passes)
        delete pass;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* subShader : subShaders)
        delete subShader;
}

// A sub-program is skipped when its platform text lacks the renderer's word. "d3d9 opengl" is kept
// on kinds 0 and 1 and skipped on 2. Without a text nothing is skipped, not even on kind 5, which
// otherwise skips everything; kinds not listed skip nothing.
bool IsPlatformExcluded(int rendererKind, const char* platformText)
{
    if (!platformText)
        return false;
    const char* word = nullptr;
    switch (rendererKind)
    {
    case 0: word = "opengl"; break;
    case 1: word = "d3d9"; break;
    case 2: word = "d3d11"; break;
    case 3: word = "ps3"; break;
    case 5: return true;
    case 6: word = "xbox360"; break;
    // The trailing space keeps this word from matching inside "glesdesktop ".
    case 8: word = "gles "; break;
    case 9: word = "flash"; break;
    case 10: word = "glesdesktop "; break;
    default: return false;
    }
    return std::strstr(platformText, word) == nullptr;
}

}   // namespace Tinctor
