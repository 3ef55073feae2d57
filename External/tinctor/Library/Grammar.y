%code {
// Tinctor grammar: LALR(1), one semantic value per symbol; the actions fill the
// parsed shader of the parse context.
#include <cstdio>
#include <string>
#include <vector>

#include "External/tinctor/Library/FastPropertyName.h"
#include "External/tinctor/Library/ParseContext.h"
#include "External/tinctor/Library/ShaderErrors.h"
#include "External/tinctor/Library/ShaderTags.h"
#include "Runtime/Utilities/Word.h"

using namespace Tinctor;

int tinctor_lex();
static void tinctor_error(const char* message) { ReportParseError(message); }

#define CTX (GetParseContext())
#define TOP (*CTX.states.back())

typedef std::vector<ParserProperty> PropertyList;
typedef std::vector<ParserBasePass*> PassList;
typedef std::vector<ParserTextureStage> StageList;
typedef std::vector<std::string> TextList;

namespace
{
std::string TakeText(char* text)
{
    std::string copy = text ? text : "";
    delete[] text;
    return copy;
}

int PropertyIndex(char* text)
{
    int index = FastPropertyName(text).index;
    delete[] text;
    return index;
}

void PushState()
{
    CTX.states.push_back(new ParserState(TOP));
}

void PopState()
{
    delete CTX.states.back();
    CTX.states.pop_back();
}

ParserState& BelowTop()
{
    return *CTX.states[CTX.states.size() - 2];
}

void ClearProgramSlots()
{
    for (ParserProgramList*& slot : CTX.programSlots)
    {
        DestroyProgramList(slot);
        slot = nullptr;
    }
}

void AddProperty(PropertyList& list, char* name, char* description, int kind, const float* values, ParserTexEnv* texEnv)
{
    ParserProperty property;
    property.name = TakeText(name);
    property.description = TakeText(description);
    property.kind = kind;
    for (int i = 0; i < 4 && values; ++i)
        property.values[i] = values[i];
    if (texEnv)
        property.texEnv = *texEnv;
    list.push_back(property);
}

void StoreProgram(char* type, ParserProgramList* list)
{
    std::string kind = TakeText(type);
    int slot = kind == "vp" ? kProgramSlotVertex : kind == "fp" ? kProgramSlotFragment : 0;
    if (slot == 0)
    {
        AddShaderError(*CTX.errors, "Shader program had errors", CTX.line, false);
        DestroyProgramList(list);
        return;
    }
    if (CTX.programSlots[slot])
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Shader program of type '%s' already exists", kind.c_str());
        AddShaderError(*CTX.errors, message, CTX.line, false);
        DestroyProgramList(CTX.programSlots[slot]);
    }
    CTX.programSlots[slot] = list;
}

FloatVal MakeFloat(const FloatCell& cell)
{
    FloatVal value;
    value.value = cell.value;
    value.nameIndex = cell.nameIndex;
    return value;
}

VectorVal TakeVector(VectorCell* cell)
{
    VectorVal value;
    for (int i = 0; i < 4; ++i)
        value.components[i] = MakeFloat(cell->components[i]);
    value.nameIndex = cell->nameIndex;
    delete cell;
    return value;
}

uint32_t CombinerWord(int scale, int a, int op, int b)
{
    return uint32_t(scale) << 24 | uint32_t(a & 0xFF) << 16 | uint32_t(op & 0xFF) << 8 | uint32_t(b & 0xFF);
}
}   // namespace
}

%code requires {
namespace Tinctor
{
struct ParserTexEnv;
struct ParserSubShader;
struct ParserBasePass;
struct ParserGrabPass;
struct ParserState;
struct ParserTextureStage;
struct ParserProgram;
struct ChannelBindings;
}
#include <map>
#include <string>
#include <vector>
#include "External/tinctor/Library/ParserObjects.h"
// Plain cells: the value stack is relocated as bytes when it grows.
struct FloatCell { float value; int nameIndex; };
struct VectorCell { FloatCell components[4]; int nameIndex; };
struct LiteralCell { float v[4]; };
}

%define api.prefix {tinctor_}
%define parse.error simple

%union {
    int ival;
    float fval;
    char* str;
    FloatCell floatCell;
    VectorCell* vector;
    LiteralCell* literal;
    std::vector<Tinctor::ParserProperty>* properties;
    Tinctor::ParserTexEnv* texEnv;
    Tinctor::ParserSubShader* subShader;
    std::vector<Tinctor::ParserBasePass*>* passes;
    Tinctor::ParserBasePass* pass;
    Tinctor::ParserGrabPass* grabPass;
    std::map<int, int>* tags;
    Tinctor::ChannelBindings* bindings;
    Tinctor::ParserState* state;
    std::vector<Tinctor::ParserTextureStage>* stages;
    Tinctor::ParserTextureStage* stage;
    std::vector<Tinctor::ParserProgram*>* programs;
    Tinctor::ParserProgram* program;
    std::vector<std::string>* texts;
    unsigned int word;
}

%token T_SHADER T_PROPERTIES T_RANGE T_FLOAT T_VECTOR T_MATRIX T_COLOR
%token T_CATEGORY T_SUBSHADER T_PASS T_USEPASS T_GRABPASS T_FALLBACK T_DEPENDENCY
%token T_TAGS T_LOD T_NAME T_ON T_OFF T_LIGHTING T_SEPARATESPECULAR T_ZWRITE T_ZTEST
%token T_ALPHATEST T_ALPHATOMASK T_OFFSET T_CULL T_BLEND T_BLENDOP T_COLORMASK
%token T_COLORMATERIAL T_MATERIAL T_AMBIENT T_DIFFUSE T_SPECULAR T_EMISSION T_SHININESS
%token T_FOG T_SETTEXTURE T_BINDCHANNELS T_BIND T_PROGRAM T_SUBPROGRAM T_KEYWORDS
%token T_CONSTBUFFER T_BINDCB T_COMBINE T_CONSTANTCOLOR T_ONE T_DOUBLE T_QUAD T_LERP
%token T_DOT3 T_DOT3RGBA T_LIGHTMAPMODE T_TEXGEN T_MODE T_DENSITY T_SPLIT
%token <ival> T_TEXDIM T_CULLMODE T_BLENDFACTOR T_BLENDOPERATION T_COMPARE T_COLORMASKBITS
%token <ival> T_COMBINERSOURCE T_FOGMODE T_COLORMATERIALMODE T_TEXGENMODE T_CHANNELTARGET T_FOGSPLITPART
%token <fval> T_NUMBER
%token <str> T_BRACKETEDNAME T_IDENTIFIER T_STRING

%type <properties> PropertiesBlock PropertyList
%type <texEnv> TextureOptions
%type <subShader> SubShaderBlock
%type <passes> PassList
%type <pass> PassDefinition
%type <grabPass> GrabPassBody
%type <tags> TagList
%type <bindings> ChannelBindingList
%type <state> StateCommandList MaterialSettings FogSettings
%type <stages> TextureStageList
%type <stage> TextureStage TextureStageSettings
%type <programs> ProgramBody
%type <program> SubProgramItems
%type <texts> KeywordList
%type <word> CombinerExpression
%type <ival> CombinerSourceTerm CombinerOperation CombinerScale Switch
%type <floatCell> ValueOrProperty
%type <vector> ColorValue
%type <literal> LiteralVector

// Values a mid-rule action consumed are set to null, so an error later in the rule frees nothing twice.
%destructor { delete[] $$; } <str>
%destructor { delete $$; } <properties> <texEnv> <subShader> <grabPass> <tags> <bindings> <stages> <stage> <texts> <vector> <literal>
%destructor { if ($$) { for (Tinctor::ParserBasePass* p : *$$) delete p; delete $$; } } <passes>
%destructor { delete $$; } <pass> <program>
%destructor { Tinctor::DestroyProgramList($$); } <programs>

%start ShaderDefinition

%%

ShaderDefinition
    : T_SHADER T_STRING { CTX.shader->name = TakeText($2); $2 = nullptr; CTX.shaderName = CTX.shader->name; }
      '{' PropertiesBlock { if ($5) CTX.shader->properties = *$5; delete $5; $5 = nullptr; }
      ShaderBody '}'
    ;

PropertiesBlock
    : %empty { $$ = nullptr; }
    | T_PROPERTIES '{' PropertyList '}' { $$ = $3; }
    ;

PropertyList
    : %empty { $$ = new PropertyList(); }
    | PropertyList T_IDENTIFIER '(' T_STRING ',' T_COLOR ')' '=' LiteralVector
      { $$ = $1; AddProperty(*$$, $2, $4, kParserPropertyColor, $9->v, nullptr); delete $9; }
    | PropertyList T_IDENTIFIER '(' T_STRING ',' T_FLOAT ')' '=' LiteralVector
      { $$ = $1; AddProperty(*$$, $2, $4, kParserPropertyVector, $9->v, nullptr); delete $9; }
    | PropertyList T_IDENTIFIER '(' T_STRING ',' T_VECTOR ')' '=' LiteralVector
      { $$ = $1; AddProperty(*$$, $2, $4, kParserPropertyVector, $9->v, nullptr); delete $9; }
    | PropertyList T_IDENTIFIER '(' T_STRING ',' T_FLOAT ')' '=' T_NUMBER
      { float v[4] = {$9, 0, 0, 0}; $$ = $1; AddProperty(*$$, $2, $4, kParserPropertyFloat, v, nullptr); }
    | PropertyList T_IDENTIFIER '(' T_STRING ',' T_RANGE '(' T_NUMBER ',' T_NUMBER ')' ')' '=' T_NUMBER
      { float v[4] = {$14, $8, $10, 0}; $$ = $1; AddProperty(*$$, $2, $4, kParserPropertyRange, v, nullptr); }
    | PropertyList T_IDENTIFIER '(' T_STRING ',' T_TEXDIM ')' '=' T_STRING
      { ParserTexEnv env; env.defaultTexture = TakeText($9); env.dimension = $6; $$ = $1; AddProperty(*$$, $2, $4, kParserPropertyTexture, nullptr, &env); }
    | PropertyList T_IDENTIFIER '(' T_STRING ',' T_TEXDIM ')' '=' T_STRING '{' TextureOptions '}'
      { $11->defaultTexture = TakeText($9); $11->dimension = $6; $$ = $1; AddProperty(*$$, $2, $4, kParserPropertyTexture, nullptr, $11); delete $11; }
    ;

TextureOptions
    : %empty { $$ = new ParserTexEnv(); }
    | TextureOptions T_TEXDIM { $$ = $1; $$->dimension = $2; }
    | TextureOptions T_TEXGEN T_TEXGENMODE { $$ = $1; $$->texGen = $3; }
    | TextureOptions T_MATRIX T_BRACKETEDNAME { $$ = $1; $$->matrixName = TakeText($3); }
    | TextureOptions T_LIGHTMAPMODE { $$ = $1; }
    ;

ShaderBody
    : %empty
    | ShaderBody CategoryBlock
    | ShaderBody SubShaderBlock { CTX.shader->subShaders.push_back($2); }
    | ShaderBody FallbackOrDependency
    ;

CategoryBlock
    : T_CATEGORY '{' { PushState(); } StateCommandList ShaderBody '}' { PopState(); }
    ;

SubShaderBlock
    : T_SUBSHADER '{' { PushState(); } PassList '}'
      {
          $$ = new ParserSubShader();
          $$->passes = *$4;
          delete $4;
          $$->tags = TOP.tags;
          $$->lod = TOP.lod;
          PopState();
      }
    ;

FallbackOrDependency
    : T_FALLBACK T_STRING { CTX.shader->fallbackName = TakeText($2); }
    | T_FALLBACK T_STRING ',' T_NUMBER { CTX.shader->fallbackName = TakeText($2); }
    | T_FALLBACK T_OFF { CTX.shader->fallbackOff = 1; }
    | T_DEPENDENCY T_STRING '=' T_STRING
      { std::string name = TakeText($2); CTX.shader->dependencies.emplace_back(name, TakeText($4)); }
    ;

PassList
    : StateCommandList PassDefinition { $$ = new PassList(); $$->push_back($2); }
    | PassList StateCommandList PassDefinition { $$ = $1; $$->push_back($3); }
    ;

PassDefinition
    : T_PASS '{' { PushState(); ClearProgramSlots(); } StateCommandList TextureStageList '}'
      {
          ParserPass* pass = new ParserPass();
          pass->state = TOP;
          for (int i = 0; i < kParserProgramSlots; ++i)
          {
              pass->programs[i] = CTX.programSlots[i];
              CTX.programSlots[i] = nullptr;
          }
          pass->stages = *$5;
          delete $5;
          PopState();
          $$ = pass;
      }
    | T_GRABPASS '{' GrabPassBody '}' { $$ = $3; }
    | T_USEPASS T_STRING { ParserUsePass* pass = new ParserUsePass(); pass->name = TakeText($2); $$ = pass; }
    ;

GrabPassBody
    : %empty { $$ = new ParserGrabPass(); }
    | GrabPassBody T_TAGS '{' TagList '}' { $$ = $1; $$->MergeTags(*$4); delete $4; }
    | GrabPassBody T_NAME T_STRING { $$ = $1; $$->name = StringToUpper(TakeText($3)); }
    | GrabPassBody T_STRING { $$ = $1; $$->textureName = TakeText($2); }
    ;

TagList
    : %empty { $$ = new std::map<int, int>(); }
    | TagList T_IDENTIFIER '=' T_IDENTIFIER
      { $$ = $1; int tag = GetShaderTagID($2); (*$$)[tag] = GetShaderTagID($4); delete[] $2; delete[] $4; }
    | TagList T_STRING '=' T_STRING
      { $$ = $1; int tag = GetShaderTagID($2); (*$$)[tag] = GetShaderTagID($4); delete[] $2; delete[] $4; }
    ;

ChannelBindingList
    : T_BIND T_STRING ',' T_CHANNELTARGET
      { $$ = new ChannelBindings(); $$->SetBinding(ChannelBindings::SourceFromName($2), $4, true, CTX.errors); delete[] $2; }
    | ChannelBindingList T_BIND T_STRING ',' T_CHANNELTARGET
      { $$ = $1; $$->SetBinding(ChannelBindings::SourceFromName($3), $5, true, CTX.errors); delete[] $3; }
    ;

StateCommandList
    : %empty { $$ = &TOP; }
    | StateCommandList T_LOD T_NUMBER { $$ = $1; $$->lod = TruncateToInt($3); }
    | StateCommandList T_NAME T_STRING { $$ = $1; $$->name = StringToUpper(TakeText($3)); }
    | StateCommandList T_TAGS '{' TagList '}' { $$ = $1; $$->MergeTags(*$4); delete $4; }
    | StateCommandList T_BINDCHANNELS '{' ChannelBindingList '}' { $$ = $1; $$->MergeChannels(*$4); delete $4; }
    | StateCommandList T_MATERIAL '{' MaterialSettings '}'
      {
          ParserState& below = BelowTop();
          below.ambient = $4->ambient;
          below.diffuse = $4->diffuse;
          below.specular = $4->specular;
          below.emission = $4->emission;
          below.shininess = $4->shininess;
          PopState();
          $$ = &TOP;
      }
    | StateCommandList T_FOG '{' FogSettings '}'
      {
          ParserState& below = BelowTop();
          below.fogStart = $4->fogStart;
          below.fogEnd = $4->fogEnd;
          below.fogDensity = $4->fogDensity;
          below.fogColor = $4->fogColor;
          below.fogMode = $4->fogMode;
          below.fogSplit = $4->fogSplit;
          PopState();
          $$ = &TOP;
      }
    | StateCommandList T_COLOR ColorValue { $$ = $1; $$->color = TakeVector($3); }
    | StateCommandList T_LIGHTING Switch { $$ = $1; $$->lighting = $3; }
    | StateCommandList T_ALPHATOMASK Switch { $$ = $1; $$->alphaToMask = $3; }
    | StateCommandList T_SEPARATESPECULAR Switch { $$ = $1; $$->separateSpecular = $3; }
    | StateCommandList T_ZWRITE Switch { $$ = $1; $$->depthWrite = $3; }
    | StateCommandList T_ZTEST T_COMPARE { $$ = $1; $$->depthCompare = $3; }
    | StateCommandList T_ZTEST T_OFF { $$ = $1; $$->depthCompare = 0; }
    | StateCommandList T_ALPHATEST T_COMPARE ValueOrProperty
      { $$ = $1; $$->alphaTestCompare = $3; $$->alphaTestReference = MakeFloat($4); }
    | StateCommandList T_ALPHATEST T_OFF { $$ = $1; $$->alphaTestCompare = 0; }
    | StateCommandList T_COLORMATERIAL T_COLORMATERIALMODE { $$ = $1; $$->colorMaterialMode = $3; }
    | StateCommandList T_COLORMASK T_COLORMASKBITS { $$ = $1; $$->colorMask = $3; }
    | StateCommandList T_CULL T_CULLMODE { $$ = $1; $$->cullMode = $3; }
    | StateCommandList T_CULL T_OFF { $$ = $1; $$->cullMode = 0; }
    | StateCommandList T_BLEND T_BLENDFACTOR T_BLENDFACTOR ',' T_BLENDFACTOR T_BLENDFACTOR
      { $$ = $1; $$->blendSource = $3; $$->blendDestination = $4; $$->blendAlphaSource = $6; $$->blendAlphaDestination = $7; }
    | StateCommandList T_BLEND T_BLENDFACTOR T_BLENDFACTOR
      { $$ = $1; $$->blendSource = $$->blendAlphaSource = $3; $$->blendDestination = $$->blendAlphaDestination = $4; }
    | StateCommandList T_BLEND T_OFF
      { $$ = $1; $$->blendSource = $$->blendAlphaSource = 1; $$->blendDestination = $$->blendAlphaDestination = 0; }
    | StateCommandList T_BLENDOP T_BLENDOPERATION ',' T_BLENDOPERATION
      { $$ = $1; $$->blendOperation = $3; $$->blendAlphaOperation = $5; }
    | StateCommandList T_BLENDOP T_BLENDOPERATION { $$ = $1; $$->blendOperation = $$->blendAlphaOperation = $3; }
    | StateCommandList T_OFFSET T_NUMBER ',' T_NUMBER { $$ = $1; $$->offsetFactor = $3; $$->offsetUnits = $5; }
    | StateCommandList T_PROGRAM T_STRING '{' ProgramBody '}' { $$ = $1; StoreProgram($3, $5); }
    ;

MaterialSettings
    : %empty { PushState(); $$ = &TOP; }
    | MaterialSettings T_AMBIENT ColorValue { $$ = $1; $$->ambient = TakeVector($3); }
    | MaterialSettings T_DIFFUSE ColorValue { $$ = $1; $$->diffuse = TakeVector($3); }
    | MaterialSettings T_SPECULAR ColorValue { $$ = $1; $$->specular = TakeVector($3); }
    | MaterialSettings T_EMISSION ColorValue { $$ = $1; $$->emission = TakeVector($3); }
    | MaterialSettings T_SHININESS ValueOrProperty { $$ = $1; $$->shininess = MakeFloat($3); }
    ;

FogSettings
    : %empty { PushState(); $$ = &TOP; }
    | FogSettings T_COLOR ColorValue { $$ = $1; $$->fogColor = TakeVector($3); }
    | FogSettings T_MODE T_FOGMODE { $$ = $1; $$->fogMode = $3; }
    | FogSettings T_SPLIT T_FOGSPLITPART { $$ = $1; $$->fogSplit = $3; }
    | FogSettings T_DENSITY ValueOrProperty { $$ = $1; $$->fogDensity = MakeFloat($3); }
    | FogSettings T_RANGE ValueOrProperty ',' ValueOrProperty
      { $$ = $1; $$->fogStart = MakeFloat($3); $$->fogEnd = MakeFloat($5); }
    ;

TextureStageList
    : %empty { $$ = new StageList(); }
    | TextureStageList TextureStage { $$ = $1; $$->push_back(*$2); delete $2; }
    ;

TextureStage
    : T_SETTEXTURE T_BRACKETEDNAME { $$ = new ParserTextureStage(); $$->textureProperty = PropertyIndex($2); }
    | T_SETTEXTURE T_BRACKETEDNAME '{' TextureStageSettings '}' { $$ = $4; $$->textureProperty = PropertyIndex($2); }
    ;

TextureStageSettings
    : %empty { $$ = new ParserTextureStage(); }
    | TextureStageSettings T_CONSTANTCOLOR ColorValue { $$ = $1; $$->constantColor = TakeVector($3); $$->hasConstantColor = 1; }
    | TextureStageSettings T_COMBINE CombinerExpression { $$ = $1; $$->colorCombiner = $$->alphaCombiner = $3; }
    | TextureStageSettings T_COMBINE CombinerExpression ',' CombinerExpression
      { $$ = $1; $$->colorCombiner = $3; $$->alphaCombiner = $5 | kCombinerAlphaBits; }
    | TextureStageSettings T_MATRIX T_BRACKETEDNAME { $$ = $1; $$->matrixProperty = PropertyIndex($3); }
    ;

CombinerExpression
    : CombinerSourceTerm CombinerScale { $$ = CombinerWord($2, $1, 0, 0); }
    | CombinerSourceTerm CombinerOperation CombinerSourceTerm CombinerScale { $$ = CombinerWord($4, $1, $2, $3); }
    | CombinerSourceTerm '*' CombinerSourceTerm CombinerScale { $$ = CombinerWord($4, $1, 1, $3); }
    | CombinerSourceTerm '*' CombinerSourceTerm '+' CombinerSourceTerm CombinerScale { $$ = CombinerWord($6, $1, 0xA0 + $3, $5); }
    | CombinerSourceTerm '*' CombinerSourceTerm '+' '-' CombinerSourceTerm CombinerScale { $$ = CombinerWord($7, $1, 0xC0 + $3, $6); }
    | CombinerSourceTerm '*' CombinerSourceTerm '-' CombinerSourceTerm CombinerScale { $$ = CombinerWord($6, $1, 0xE0 + $3, $5); }
    ;

CombinerSourceTerm
    : T_COMBINERSOURCE { $$ = $1; }
    | T_ONE '-' T_COMBINERSOURCE { $$ = $3 + 8; }
    ;

CombinerScale
    : %empty { $$ = 1; }
    | T_DOUBLE { $$ = 2; }
    | T_QUAD { $$ = 4; }
    ;

CombinerOperation
    : '+' { $$ = 2; }
    | '+' '-' { $$ = 3; }
    | '-' { $$ = 4; }
    | T_DOT3 { $$ = 6; }
    | T_DOT3RGBA { $$ = 7; }
    | T_LERP '(' T_COMBINERSOURCE ')' { $$ = 0x80 + $3; }
    ;

ProgramBody
    : %empty { $$ = new ParserProgramList(); }
    | ProgramBody T_SUBPROGRAM T_STRING '{' { CTX.skipSubProgram = IsPlatformExcluded(CTX.rendererKind, $3); }
      SubProgramItems '}'
      { $$ = $1; if ($6) $$->push_back($6); delete[] $3; CTX.skipSubProgram = false; }
    | ProgramBody T_SUBPROGRAM '{' SubProgramItems '}'
      { $$ = $1; if ($4) $$->push_back($4); CTX.skipSubProgram = false; }
    ;

SubProgramItems
    : %empty { $$ = CTX.skipSubProgram ? nullptr : new ParserProgram(); }
    | SubProgramItems T_STRING { $$ = $1; std::string text = TakeText($2); if ($$) $$->text = text; }
    | SubProgramItems T_BIND T_STRING T_CHANNELTARGET
      { $$ = $1; if ($$) $$->channels.SetBinding(ChannelBindings::SourceFromName($3), $4, false, nullptr); delete[] $3; }
    | SubProgramItems T_FLOAT T_NUMBER T_BRACKETEDNAME
      { $$ = $1; std::string name = TakeText($4); if ($$) $$->AddVectorParam(name.c_str(), TruncateToInt($3), 1); }
    | SubProgramItems T_VECTOR T_NUMBER T_BRACKETEDNAME
      { $$ = $1; std::string name = TakeText($4); if ($$) $$->AddVectorParam(name.c_str(), TruncateToInt($3), 4); }
    | SubProgramItems T_MATRIX T_NUMBER T_BRACKETEDNAME
      { $$ = $1; std::string name = TakeText($4); if ($$) $$->AddMatrixParam(name.c_str(), TruncateToInt($3), 4); }
    | SubProgramItems T_MATRIX T_NUMBER T_BRACKETEDNAME T_NUMBER
      { $$ = $1; std::string name = TakeText($4); if ($$) $$->AddMatrixParam(name.c_str(), TruncateToInt($3), TruncateToInt($5)); }
    | SubProgramItems T_SETTEXTURE T_NUMBER T_BRACKETEDNAME T_TEXDIM
      { $$ = $1; std::string name = TakeText($4); if ($$) $$->AddTextureParam(name.c_str(), TruncateToInt($3), $5); }
    | SubProgramItems T_SETTEXTURE T_BRACKETEDNAME T_TEXDIM
      { $$ = $1; std::string name = TakeText($3); if ($$) $$->AddTextureParam(name.c_str(), -1, $4); }
    | SubProgramItems T_KEYWORDS '{' KeywordList '}' { $$ = $1; if ($$) $$->SetKeywords(*$4); delete $4; }
    | SubProgramItems T_CONSTBUFFER T_STRING T_NUMBER
      {
          $$ = $1;
          std::string name = TakeText($3);
          if ($$)
          {
              ParserConstantBuffer buffer;
              buffer.name = name;
              buffer.size = TruncateToInt($4);
              $$->constantBuffers.push_back(buffer);
          }
      }
    | SubProgramItems T_BINDCB T_STRING T_NUMBER
      { $$ = $1; std::string name = TakeText($3); if ($$) $$->bufferBindings.push_back(ParserBufferBinding{name, TruncateToInt($4)}); }
    ;

KeywordList
    : %empty { $$ = new TextList(); }
    | KeywordList T_STRING { $$ = $1; $$->push_back(TakeText($2)); }
    ;

ValueOrProperty
    : T_NUMBER { $$.value = $1; $$.nameIndex = -1; }
    | T_BRACKETEDNAME { $$.value = 0; $$.nameIndex = PropertyIndex($1); }
    ;

Switch
    : T_ON { $$ = 1; }
    | T_OFF { $$ = 0; }
    ;

ColorValue
    : '(' ValueOrProperty ',' ValueOrProperty ',' ValueOrProperty ',' ValueOrProperty ')'
      { $$ = new VectorCell{{$2, $4, $6, $8}, -1}; }
    | '(' ValueOrProperty ',' ValueOrProperty ',' ValueOrProperty ')'
      { $$ = new VectorCell{{$2, $4, $6, FloatCell{1.0f, -1}}, -1}; }
    | T_BRACKETEDNAME
      { $$ = new VectorCell{{FloatCell{0, -1}, FloatCell{0, -1}, FloatCell{0, -1}, FloatCell{0, -1}}, PropertyIndex($1)}; }
    ;

LiteralVector
    : '(' T_NUMBER ',' T_NUMBER ',' T_NUMBER ',' T_NUMBER ')' { $$ = new LiteralCell{{$2, $4, $6, $8}}; }
    | '(' T_NUMBER ',' T_NUMBER ',' T_NUMBER ')' { $$ = new LiteralCell{{$2, $4, $6, 1.0f}}; }
    ;

%%

namespace Tinctor
{
int RunShaderParser()
{
    return tinctor_parse();
}
}   // namespace Tinctor
