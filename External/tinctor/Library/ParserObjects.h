/*
 * Holds the result of parsing a shader text as a tree of plain structs. Ownership runs downward:
 * the shader deletes its subshaders, they delete their passes, and a normal pass deletes its
 * program lists, so deleting the root frees the whole tree. Passes of different types share one
 * list through a base struct whose kind tells them apart. Tags merge so that the first value
 * stays, channel bindings so that the latest one does. Program parameters land in the most recent
 * constant buffer, so a buffer has to be added before its parameters.
 */
#pragma once
// The parsed shader tree the grammar builds: properties, subshaders, passes and programs.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "External/tinctor/Library/ShaderValues.h"

namespace Tinctor
{

class ShaderErrors;

// Tag ID -> tag ID, ordered.
typedef std::map<int, int> ParserTagMap;

enum
{
    // All 29 targets fit the 32 bits of ChannelBindings::targetMask; going past 32 would need a
    // wider mask.
    kChannelTargetCount = 29,
    kChannelSourceCount = 6
};

// Which mesh channel feeds each binding target (-1 unbound).
struct ChannelBindings
{
    // Indexed by target, with the source number as the value, so a target has one source while a
    // source may feed several targets.
    int32_t sources[kChannelTargetCount];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ChannelBindings();
    // VERTEX 0 ... TANGENT 5 by upper-cased name; -1 for any other.
    static int SourceFromName(const char* name);
    static bool IsValidBinding(int source, int target);
    // With validate set a refused pair is reported ("Invalid channel binding") and not stored.
    void SetBinding(int source, int target, bool validate, ShaderErrors* errors);
};

// The render state of a pass. During a parse such states also form the stack in ParseContext,
// whose outermost one ParseShader creates.
struct ParserState
{
    std::string name;
    // The same number as kFuncLEqual in CompareFunction; the alpha test's 0 below equals
    // kFuncDisabled.
    int depthCompare = 4;
    int alphaTestCompare = 0;
    FloatVal alphaTestReference;
    FloatVal shininess;
    // Equal to kCullBack.
    int cullMode = 2;
    uint8_t depthWrite = 1;
    uint8_t lighting = 0;
    uint8_t alphaToMask = 0;
    // Source 1 and destination 0 equal kBlendOne and kBlendZero, which write the source colour
    // unchanged.
    int blendSource = 1, blendDestination = 0, blendAlphaSource = 1, blendAlphaDestination = 0;
    int blendOperation = 0, blendAlphaOperation = 0;
    int colorMask = 15;
    VectorVal color, diffuse, ambient, specular, emission;
    uint8_t separateSpecular = 0;
    FloatVal fogStart, fogEnd, fogDensity;
    VectorVal fogColor;
    // -1 is none of the FogMode values, so it stays distinct from kFogDisabled, which is 0.
    int fogMode = -1;
    int fogSplit = 0;
    float offsetFactor = 0.0f;
    float offsetUnits = 0.0f;
    int colorMaterialMode = 0;
    ChannelBindings channels;
    ParserTagMap tags;
    int lod = 0;

    ParserState();
    // Only tags not yet present are added.
    void MergeTags(const ParserTagMap& parsed);
    void MergeChannels(const ChannelBindings& parsed);
};

struct ParserTexEnv
{
    std::string matrixName;
    std::string defaultTexture;
    int dimension = 5;
    int texGen = 0;
};

enum ParserPropertyKind
{
    kParserPropertyColor = 0,
    kParserPropertyVector = 1,
    kParserPropertyFloat = 2,
    kParserPropertyRange = 3,
    kParserPropertyTexture = 4
};

struct ParserProperty
{
    std::string name;
    std::string description;
    int kind = kParserPropertyColor;
    float values[4] = {0, 0, 0, 0};
    ParserTexEnv texEnv;
};

enum
{
    kCombinerColorDefault = 0x01010000,
    kCombinerAlphaDefault = 0x01050004,
    // Both of these bits are already set in kCombinerAlphaDefault and neither is set in
    // kCombinerColorDefault.
    kCombinerAlphaBits = 0x00040004
};

struct ParserTextureStage
{
    int textureProperty = -1;
    int matrixProperty = -1;
    uint32_t colorCombiner = kCombinerColorDefault;
    uint32_t alphaCombiner = kCombinerAlphaDefault;
    VectorVal constantColor;
    uint8_t hasConstantColor = 0;

    ParserTextureStage();
};

struct ParserVectorParam { std::string name; int index = 0; int components = 1; };
struct ParserMatrixParam { std::string name; int index = 0; int rows = 4; };
struct ParserTextureParam { std::string name; int unit = 0; int dimension = 0; };
struct ParserConstantBuffer
{
    std::string name;
    std::vector<ParserVectorParam> vectorParams;
    std::vector<ParserMatrixParam> matrixParams;
    int size = 0;
};
struct ParserBufferBinding { std::string name; int index = 0; };

struct ParserProgram
{
    std::string text;
    ChannelBindings channels;
    // One bit per keyword index, as set by SetKeywords; 0 when the program names no known keyword.
    uint64_t keywordMask = 0;
    std::vector<ParserVectorParam> vectorParams;
    std::vector<ParserMatrixParam> matrixParams;
    std::vector<ParserTextureParam> textureParams;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserBufferBinding> bufferBindings;

    ParserProgram();
    void SetKeywords(const std::vector<std::string>& names);
    // Into the latest constant buffer while one is declared.
    void AddVectorParam(const char* name, int index, int components);
    void AddMatrixParam(const char* name, int index, int rows);
    // A negative unit is replaced by the number of textures added so far.
    void AddTextureParam(const char* name, int unit, int dimension);
};

// The list holds owning pointers, so deleting the vector alone would leak the programs;
// DestroyProgramList frees both.
typedef std::vector<ParserProgram*> ParserProgramList;
void DestroyProgramList(ParserProgramList* list);

enum ParserPassKind
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2
};

struct ParserBasePass
{
    // Set by the constructor of the derived struct, so it tells which type a base pointer may be
    // cast to.
    int kind;
    explicit ParserBasePass(int k) : kind(k) {}
    // Virtual because ParserSubShader deletes its passes through this base.
    virtual ~ParserBasePass() {}
};

enum { kParserProgramSlots = 3, kProgramSlotVertex = 1, kProgramSlotFragment = 2 };

struct ParserPass : ParserBasePass
{
    ParserState state;
    std::vector<ParserTextureStage> stages;
    // Owned by the pass and freed in its destructor; null means the slot has no programs. A copied
    // pass would free the same lists twice, so passes are handled by pointer.
    ParserProgramList* programs[kParserProgramSlots] = {nullptr, nullptr, nullptr};

    ParserPass() : ParserBasePass(kParserPassNormal) {}
    ~ParserPass() override;
};

struct ParserUsePass : ParserBasePass
{
    std::string name;
    ParserUsePass() : ParserBasePass(kParserPassUse) {}
};

struct ParserGrabPass : ParserBasePass
{
    std::string name;
    std::string textureName;
    ParserTagMap tags;
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    void MergeTags(const ParserTagMap& parsed);
};

struct ParserSubShader
{
    std::vector<ParserBasePass*> passes;
    ParserTagMap tags;
    int lod = 0;
    ~ParserSubShader();
};

struct ParserShader
{
    std::vector<ParserProperty> properties;
    // Owned and deleted with the shader, as are the passes inside each subshader.
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    uint8_t fallbackOff = 0;
    ~ParserShader();
};

// True when a sub-program for platformText is to be skipped on renderer kind.
bool IsPlatformExcluded(int rendererKind, const char* platformText);

}   // namespace Tinctor
