/* The grammar of shader text: the shader with its properties, categories, sub-shaders
   and passes, the render-state commands and texture stages, and the compiled program
   blocks. The actions build the parse tree while they reduce; render state nests
   through the parse context's state stack. No error recovery. */
%define api.prefix {shaderlang}
%define parse.error simple

%code requires {
#include "runtime/shaders/lang/ParseTree.h"
#include <string>
#include <vector>

namespace ShaderLang
{
// A property's type and default, before the property is added.
struct ParserPropertyDefault
{
    int kind = 0;
    float value[4] = {0, 0, 0, 0};
    ParserTexEnv texEnv;
};
}
}

%code {
#include "runtime/shaders/lang/ParseContext.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/shaders/PropertySheet.h"

#include <cmath>
#include <climits>
#include <cstring>

using namespace ShaderLang;

namespace
{
void shaderlangerror(const char* message)
{
    ReportParseError(message);
}

// A text's copy, the token released to the arena.
std::string Take(char* text)
{
    std::string copy = text ? text : "";
    ReleaseText(text);
    return copy;
}

int PropertyID(char* text)
{
    return GetPropertyNameID(Take(text).c_str());
}

// Whole numbers are the float truncated toward zero, saturating at the int range.
int Whole(float value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

ParserValue* Value(float value, int property = -1)
{
    return new ParserValue{value, property};
}

std::string UpperAZ(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void AddTag(TagMap* tags, char* key, char* value)
{
    // The value is interned first, then the key.
    const int valueID = RegisterTag(Take(value));
    const int keyID = RegisterTag(Take(key));
    (*tags)[keyID] = valueID;
}

void Copy(ParserValue& to, ParserValue* from)
{
    to = *from;
    delete from;
}

void Copy(ParserColorValue& to, ParserColorValue* from)
{
    to = *from;
    delete from;
}

uint32_t Combiner(int first, int operation, int last, int scale)
{
    return (static_cast<uint32_t>(scale) << 24) | (static_cast<uint32_t>(first & 0xFF) << 16) |
           (static_cast<uint32_t>(operation & 0xFF) << 8) | static_cast<uint32_t>(last & 0xFF);
}

void FillSlot(char* kindText, ParserProgram* program)
{
    static const char* const kKinds[] = {"vp", "fp", "gp", "hp", "dp"};
    const std::string kind = Take(kindText);
    ParseContext& context = GetParseContext();
    std::unique_ptr<ParserProgram> owned(program);
    for (int slot = 1; slot <= 5; ++slot)
        if (kind == kKinds[slot - 1])
        {
            if (context.programSlots[slot])
                context.errors->AddShaderError(
                    FormatString("Shader program of type '%s' already exists", kind.c_str()), LexerLine(), false);
            context.programSlots[slot] = std::move(owned);
            return;
        }
    context.errors->AddShaderError("Shader program had errors", LexerLine(), false);
}

ParserSubProgram* Record()
{
    return GetParseContext().subProgram;
}
}

int ShaderLang::RunParser()
{
    return shaderlangparse();
}

int shaderlanglex(void);
}

%union {
    float number;
    int code;
    char* text;
    uint32_t word;
    ShaderLang::ParserValue* value;
    ShaderLang::ParserColorValue* color;
    ShaderLang::TagMap* tags;
    std::vector<std::string>* texts;
    ShaderLang::ParserProperties* properties;
    ShaderLang::ParserPropertyDefault* propertyDefault;
    ShaderLang::ParserTexEnv* texEnv;
    ShaderLang::ParserBasePass* pass;
    ShaderLang::ParserGrabPass* grab;
    std::vector<std::unique_ptr<ShaderLang::ParserBasePass>>* passes;
    ShaderLang::ParserChannelAssigns* channels;
    ShaderLang::ParserTextureStage* stage;
    std::vector<ShaderLang::ParserTextureStage>* stages;
    ShaderLang::ParserProgram* program;
}

%token SHADER PROPERTIES RANGE CATEGORY SUBSHADER FALLBACK DEPENDENCY CUSTOMEDITOR TAGS NAME LOD
%token PASS GRABPASS USEPASS CULL ZWRITE OFFSET ALPHATOMASK LIGHTING SEPARATESPECULAR MATERIAL
%token AMBIENT DIFFUSE SPECULAR EMISSION SHININESS BINDCHANNELS GPUPROGRAMID COLOR ZTEST ALPHATEST
%token BLEND BLENDOP COLORMASK STENCIL_ FOG_ COLORMATERIAL BIND_ PROGRAM SUBPROGRAM TRUE_ FALSE_
%token SETTEXTURE FLOAT VECTOR MATRIX MATRIXHALF KEYWORDS CONSTBUFFER BINDCB SETBUFFER
%token CONSTANTCOLOR COMBINE ONE QUAD DOUBLE LERP DOT3 DOT3RGBA LIGHTMAPMODE TEXGEN_ MODE DENSITY
%token REF READMASK WRITEMASK
%token <code> CULLFACE BLENDFACTOR BLENDOPVAL TEXDIM VECTORTYPED SCALARTYPED COMBSRC FOGMODE
%token <code> STENCILCOMP STENCILPASS STENCILFAIL STENCILZFAIL STENCILOPVAL CMPVAL COLORMASKVAL
%token <code> TEXGENMODE CHANNEL COLMATMODE
%token <text> BRACKETNAME IDENTIFIER STRING
%token <number> NUMBER

%type <properties> properties property_list
%type <texts> attributes keyword_texts
%type <propertyDefault> type_and_default vector_literal
%type <texEnv> texture_options
%type <tags> tag_list
%type <passes> pass_sequence
%type <pass> pass
%type <grab> grab_items
%type <value> float_value switch_value blend_factor blend_operation comparison stencil_operation cull_mode color_mask
%type <color> color
%type <code> flag scale combiner_source
%type <word> combiner
%type <channels> bindings
%type <stages> texture_stages
%type <stage> texture_stage stage_items
%type <program> sub_programs

%destructor { ReleaseText($$); } <text>
%destructor { delete $$; } <value> <color> <tags> <texts> <properties> <propertyDefault> <texEnv> <pass> <grab> <passes> <channels> <stage> <stages> <program>

%start shader

%%

shader
    : SHADER STRING
        {
            const std::string name = Take($2);
            $2 = nullptr; // consumed: no destructor for it if the parse fails later
            SetCurrentShaderName(name);
            GetParseContext().root->name = name;
        }
      '{' properties
        {
            GetParseContext().root->properties = std::move(*$5);
            delete $5;
            $5 = nullptr;
        }
      body '}'
    ;

properties
    : %empty                                   { $$ = new ParserProperties(); }
    | PROPERTIES '{' property_list '}'         { $$ = $3; }
    ;

property_list
    : %empty                                   { $$ = new ParserProperties(); }
    | property_list attributes IDENTIFIER '(' STRING ',' type_and_default
        {
            $$ = $1;
            const std::string name = Take($3);
            const std::string description = Take($5);
            ParserPropertyDefault& d = *$7;
            switch (d.kind)
            {
            case kPropColor: $$->AddColor(name, description, *$2, d.value); break;
            case kPropVector: $$->AddVector(name, description, *$2, d.value); break;
            case kPropFloat: $$->AddFloat(name, description, *$2, d.value[0]); break;
            case kPropRange: $$->AddRange(name, description, *$2, d.value[0], d.value[1], d.value[2]); break;
            default: $$->AddTexture(name, description, *$2, d.texEnv); break;
            }
            delete $2;
            delete $7;
        }
    ;

attributes
    : %empty                                   { $$ = new std::vector<std::string>(); }
    | attributes BRACKETNAME                   { $$ = $1; $$->push_back(Take($2)); }
    ;

type_and_default
    : COLOR ')' '=' vector_literal
        { $$ = $4; $$->kind = kPropColor; }
    | VECTOR ')' '=' vector_literal
        { $$ = $4; $$->kind = kPropVector; }
    | FLOAT ')' '=' vector_literal
        { $$ = $4; $$->kind = kPropVector; }
    | FLOAT ')' '=' NUMBER
        { $$ = new ParserPropertyDefault(); $$->kind = kPropFloat; $$->value[0] = $4; }
    | RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        { $$ = new ParserPropertyDefault(); $$->kind = kPropRange; $$->value[0] = $9; $$->value[1] = $3; $$->value[2] = $5; }
    | TEXDIM ')' '=' STRING
        {
            $$ = new ParserPropertyDefault();
            $$->kind = kPropTexture;
            $$->texEnv.defaultTextureName = Take($4);
            $$->texEnv.dimension = $1;
        }
    | TEXDIM ')' '=' STRING '{' texture_options '}'
        {
            $$ = new ParserPropertyDefault();
            $$->kind = kPropTexture;
            $$->texEnv = *$6;
            delete $6;
            $$->texEnv.defaultTextureName = Take($4);
            $$->texEnv.dimension = $1;
        }
    ;

vector_literal
    : '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')'
        { $$ = new ParserPropertyDefault(); $$->value[0] = $2; $$->value[1] = $4; $$->value[2] = $6; $$->value[3] = $8; }
    | '(' NUMBER ',' NUMBER ',' NUMBER ')'
        { $$ = new ParserPropertyDefault(); $$->value[0] = $2; $$->value[1] = $4; $$->value[2] = $6; $$->value[3] = 1; }
    ;

texture_options
    : %empty                                   { $$ = new ParserTexEnv(); }
    | texture_options TEXGEN_ TEXGENMODE       { $$ = $1; $$->texGenMode = $3; }
    | texture_options MATRIX BRACKETNAME       { $$ = $1; $$->matrixName = Take($3); }
    | texture_options LIGHTMAPMODE             { $$ = $1; }
    | texture_options TEXDIM                   { $$ = $1; $$->dimension = $2; }
    ;

body
    : %empty
    | body category
    | body sub_shader
    | body fallback_or_dependency
    | body custom_editor
    ;

category
    : CATEGORY '{' { PushState(); } state_commands body '}' { PopState(); }
    ;

sub_shader
    : SUBSHADER '{' { PushState(); } pass_sequence '}'
        {
            ParserSubShader* subShader = new ParserSubShader();
            subShader->passes = std::move(*$4);
            delete $4;
            subShader->tags = TopState().tags;
            subShader->lod = TopState().lod;
            GetParseContext().root->subShaders.emplace_back(subShader);
            PopState();
        }
    ;

pass_sequence
    : state_commands pass                      { $$ = new std::vector<std::unique_ptr<ParserBasePass>>(); $$->emplace_back($2); }
    | pass_sequence state_commands pass        { $$ = $1; $$->emplace_back($3); }
    ;

fallback_or_dependency
    : FALLBACK STRING                          { GetParseContext().root->fallback = Take($2); }
    | FALLBACK STRING ',' NUMBER               { GetParseContext().root->fallback = Take($2); }
    | FALLBACK FALSE_                          { GetParseContext().root->fallbackOff = true; }
    | DEPENDENCY STRING '=' STRING
        {
            std::string name = Take($2);
            GetParseContext().root->dependencies.emplace_back(name, Take($4));
        }
    ;

custom_editor
    : CUSTOMEDITOR STRING                      { GetParseContext().root->customEditor = Take($2); }
    ;

pass
    : PASS '{'
        {
            PushState();
            for (auto& slot : GetParseContext().programSlots)
                slot.reset();
        }
      state_commands texture_stages '}'
        {
            ParserPass* pass = new ParserPass();
            pass->state = TopState();
            pass->stages = std::move(*$5);
            delete $5;
            for (int slot = 0; slot < kShaderTypeCount; ++slot)
                pass->programs[slot] = std::move(GetParseContext().programSlots[slot]);
            PopState();
            $$ = pass;
        }
    | GRABPASS '{' grab_items '}'              { $$ = $3; }
    | USEPASS STRING
        {
            ParserUsePass* use = new ParserUsePass();
            use->name = Take($2);
            $$ = use;
        }
    ;

grab_items
    : %empty                                   { $$ = new ParserGrabPass(); }
    | grab_items TAGS '{' tag_list '}'         { $$ = $1; MergeTags($$->tags, *$4); delete $4; }
    | grab_items NAME STRING                   { $$ = $1; $$->name = UpperAZ(Take($3)); }
    | grab_items STRING                        { $$ = $1; $$->textureName = Take($2); }
    ;

tag_list
    : %empty                                   { $$ = new TagMap(); }
    | tag_list IDENTIFIER '=' IDENTIFIER       { $$ = $1; AddTag($$, $2, $4); }
    | tag_list STRING '=' STRING               { $$ = $1; AddTag($$, $2, $4); }
    ;

/* ---- render state ---- */

state_commands
    : %empty
    | state_commands state_command
    ;

state_command
    : LOD NUMBER                               { TopState().lod = Whole($2); }
    | NAME STRING                              { TopState().name = UpperAZ(Take($2)); }
    | TAGS '{' tag_list '}'                    { MergeTags(TopState().tags, *$3); delete $3; }
    | BINDCHANNELS '{' bindings '}'            { $3->MergeInto(TopState().channels); delete $3; }
    | MATERIAL '{' { PushState(); } material_items '}'
        {
            ParserShaderState block = TopState();
            PopState();
            ParserShaderState& state = TopState();
            state.diffuse = block.diffuse;
            state.ambient = block.ambient;
            state.specular = block.specular;
            state.emission = block.emission;
            state.shininess = block.shininess;
        }
    | FOG_ '{' { PushState(); } fog_items '}'
        {
            ParserShaderState block = TopState();
            PopState();
            ParserShaderState& state = TopState();
            state.fogColor = block.fogColor;
            state.fogMode = block.fogMode;
            state.fogDensity = block.fogDensity;
            state.fogStart = block.fogStart;
            state.fogEnd = block.fogEnd;
        }
    | STENCIL_ '{' { PushState(); } stencil_items '}'
        {
            ParserShaderState block = TopState();
            PopState();
            ParserShaderState& state = TopState();
            state.stencilRef = block.stencilRef;
            state.stencilReadMask = block.stencilReadMask;
            state.stencilWriteMask = block.stencilWriteMask;
            std::memcpy(state.stencilOp, block.stencilOp, sizeof(state.stencilOp));
        }
    | COLOR color                              { Copy(TopState().color, $2); }
    | LIGHTING flag                            { TopState().lighting = $2 != 0; }
    | SEPARATESPECULAR flag                    { TopState().separateSpecular = $2 != 0; }
    | ALPHATOMASK switch_value                 { Copy(TopState().alphaToMask, $2); }
    | ZWRITE switch_value                      { Copy(TopState().zWrite, $2); }
    | ZTEST comparison                         { Copy(TopState().zTest, $2); }
    | ZTEST TRUE_                              { TopState().zTest = {4, -1}; }
    | ZTEST FALSE_                             { TopState().zTest = {0, -1}; }
    | ALPHATEST comparison float_value         { Copy(TopState().alphaTestFunc, $2); Copy(TopState().alphaTestRef, $3); }
    | ALPHATEST TRUE_ float_value              { TopState().alphaTestFunc = {4, -1}; Copy(TopState().alphaTestRef, $3); }
    | ALPHATEST FALSE_                         { TopState().alphaTestFunc = {0, -1}; }
    | CULL cull_mode                           { Copy(TopState().cull, $2); }
    | CULL FALSE_                              { TopState().cull = {0, -1}; }
    | BLEND blend_factor blend_factor
        {
            ParserShaderState& state = TopState();
            state.srcBlend = state.srcBlendAlpha = *$2;
            state.dstBlend = state.dstBlendAlpha = *$3;
            delete $2;
            delete $3;
        }
    | BLEND blend_factor blend_factor ',' blend_factor blend_factor
        {
            ParserShaderState& state = TopState();
            Copy(state.srcBlend, $2);
            Copy(state.dstBlend, $3);
            Copy(state.srcBlendAlpha, $5);
            Copy(state.dstBlendAlpha, $6);
        }
    | BLEND FALSE_
        {
            ParserShaderState& state = TopState();
            state.srcBlend = state.srcBlendAlpha = {1, -1};
            state.dstBlend = state.dstBlendAlpha = {0, -1};
        }
    | BLENDOP blend_operation
        {
            TopState().blendOp = TopState().blendOpAlpha = *$2;
            delete $2;
        }
    | BLENDOP blend_operation ',' blend_operation
        {
            Copy(TopState().blendOp, $2);
            Copy(TopState().blendOpAlpha, $4);
        }
    | COLORMASK color_mask                     { Copy(TopState().colorMask, $2); }
    | COLORMATERIAL COLMATMODE                 { TopState().colorMaterial = $2; }
    | OFFSET float_value ',' float_value       { Copy(TopState().offsetFactor, $2); Copy(TopState().offsetUnits, $4); }
    | GPUPROGRAMID NUMBER                      { TopState().gpuProgramID = Whole($2); }
    | program_block
    ;

material_items
    : %empty
    | material_items AMBIENT color             { Copy(TopState().ambient, $3); }
    | material_items DIFFUSE color             { Copy(TopState().diffuse, $3); }
    | material_items SPECULAR color            { Copy(TopState().specular, $3); }
    | material_items EMISSION color            { Copy(TopState().emission, $3); }
    | material_items SHININESS float_value     { Copy(TopState().shininess, $3); }
    ;

fog_items
    : %empty
    | fog_items COLOR color                    { Copy(TopState().fogColor, $3); }
    | fog_items MODE FOGMODE                   { TopState().fogMode = $3; }
    | fog_items DENSITY float_value            { Copy(TopState().fogDensity, $3); }
    | fog_items RANGE float_value ',' float_value
        {
            Copy(TopState().fogStart, $3);
            Copy(TopState().fogEnd, $5);
        }
    ;

stencil_items
    : %empty
    | stencil_items REF float_value            { Copy(TopState().stencilRef, $3); }
    | stencil_items READMASK float_value       { Copy(TopState().stencilReadMask, $3); }
    | stencil_items WRITEMASK float_value      { Copy(TopState().stencilWriteMask, $3); }
    | stencil_items STENCILPASS stencil_operation  { Copy(TopState().stencilOp[$2][0], $3); }
    | stencil_items STENCILFAIL stencil_operation  { Copy(TopState().stencilOp[$2][1], $3); }
    | stencil_items STENCILZFAIL stencil_operation { Copy(TopState().stencilOp[$2][2], $3); }
    | stencil_items STENCILCOMP comparison         { Copy(TopState().stencilOp[$2][3], $3); }
    ;

bindings
    : BIND_ STRING ',' CHANNEL
        {
            $$ = new ParserChannelAssigns();
            $$->Bind(ParseShaderChannelName(Take($2)), $4, true, GetParseContext().errors);
        }
    | bindings BIND_ STRING ',' CHANNEL
        {
            $$ = $1;
            $$->Bind(ParseShaderChannelName(Take($3)), $5, true, GetParseContext().errors);
        }
    ;

float_value
    : NUMBER                                   { $$ = Value($1); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

switch_value
    : TRUE_                                    { $$ = Value(1); }
    | FALSE_                                   { $$ = Value(0); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

flag
    : TRUE_                                    { $$ = 1; }
    | FALSE_                                   { $$ = 0; }
    ;

blend_factor
    : BLENDFACTOR                              { $$ = Value(static_cast<float>($1)); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

blend_operation
    : BLENDOPVAL                               { $$ = Value(static_cast<float>($1)); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

comparison
    : CMPVAL                                   { $$ = Value(static_cast<float>($1)); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

stencil_operation
    : STENCILOPVAL                             { $$ = Value(static_cast<float>($1)); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

cull_mode
    : CULLFACE                                 { $$ = Value(static_cast<float>($1)); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

color_mask
    : COLORMASKVAL                             { $$ = Value(static_cast<float>($1)); }
    | FALSE_                                   { $$ = Value(0); }
    | BRACKETNAME                              { $$ = Value(0, PropertyID($1)); }
    ;

color
    : '(' float_value ',' float_value ',' float_value ',' float_value ')'
        {
            $$ = new ParserColorValue{*$2, *$4, *$6, *$8, -1};
            delete $2; delete $4; delete $6; delete $8;
        }
    | '(' float_value ',' float_value ',' float_value ')'
        {
            $$ = new ParserColorValue{*$2, *$4, *$6, {1, -1}, -1};
            delete $2; delete $4; delete $6;
        }
    | BRACKETNAME
        {
            $$ = new ParserColorValue{{0, -1}, {0, -1}, {0, -1}, {0, -1}, PropertyID($1)};
        }
    ;

/* ---- texture stages ---- */

texture_stages
    : %empty                                   { $$ = new std::vector<ParserTextureStage>(); }
    | texture_stages texture_stage             { $$ = $1; $$->push_back(*$2); delete $2; }
    ;

texture_stage
    : SETTEXTURE BRACKETNAME                   { $$ = new ParserTextureStage(); $$->texture = PropertyID($2); }
    | SETTEXTURE BRACKETNAME '{' stage_items '}' { $$ = $4; $$->texture = PropertyID($2); }
    ;

stage_items
    : %empty                                   { $$ = new ParserTextureStage(); }
    | stage_items CONSTANTCOLOR color          { $$ = $1; Copy($$->constantColor, $3); $$->hasConstantColor = true; }
    | stage_items COMBINE combiner             { $$ = $1; $$->colorCombiner = $$->alphaCombiner = $3; }
    | stage_items COMBINE combiner ',' combiner { $$ = $1; $$->colorCombiner = $3; $$->alphaCombiner = $5 | 0x40004u; }
    | stage_items MATRIX BRACKETNAME           { $$ = $1; $$->matrix = PropertyID($3); }
    ;

combiner_source
    : COMBSRC                                  { $$ = $1; }
    | ONE '-' COMBSRC                          { $$ = $3 + 8; }
    ;

scale
    : %empty                                   { $$ = 1; }
    | DOUBLE                                   { $$ = 2; }
    | QUAD                                     { $$ = 4; }
    ;

combiner
    : combiner_source scale                                    { $$ = Combiner($1, 0, 0, $2); }
    | combiner_source '+' combiner_source scale                { $$ = Combiner($1, 2, $3, $4); }
    | combiner_source '+' '-' combiner_source scale            { $$ = Combiner($1, 3, $4, $5); }
    | combiner_source '-' combiner_source scale                { $$ = Combiner($1, 4, $3, $4); }
    | combiner_source DOT3 combiner_source scale               { $$ = Combiner($1, 6, $3, $4); }
    | combiner_source DOT3RGBA combiner_source scale           { $$ = Combiner($1, 7, $3, $4); }
    | combiner_source LERP '(' combiner_source ')' combiner_source scale { $$ = Combiner($1, 0x80 + $4, $6, $7); }
    | combiner_source '*' combiner_source scale                { $$ = Combiner($1, 1, $3, $4); }
    | combiner_source '*' combiner_source '+' combiner_source scale { $$ = Combiner($1, 0xA0 + $3, $5, $6); }
    | combiner_source '*' combiner_source '+' '-' combiner_source scale { $$ = Combiner($1, 0xC0 + $3, $6, $7); }
    | combiner_source '*' combiner_source '-' combiner_source scale { $$ = Combiner($1, 0xE0 + $3, $5, $6); }
    ;

/* ---- compiled program blocks ---- */

program_block
    : PROGRAM STRING '{' sub_programs '}'      { FillSlot($2, $4); }
    ;

sub_programs
    : %empty                                   { $$ = new ParserProgram(); }
    | sub_programs SUBPROGRAM STRING
        {
            const std::string name = Take($3);
            $3 = nullptr;
            const bool skip = IsSubProgramForOtherDevice(GetParseContext().renderer, name.c_str());
            GetParseContext().subProgram = skip ? nullptr : new ParserSubProgram();
        }
      '{' sub_program_lines '}'
        {
            $$ = $1;
            if (ParserSubProgram* record = Record())
                $$->subPrograms.emplace_back(record);
            GetParseContext().subProgram = nullptr;
        }
    | sub_programs SUBPROGRAM '{' { GetParseContext().subProgram = new ParserSubProgram(); } sub_program_lines '}'
        {
            $$ = $1;
            $$->subPrograms.emplace_back(Record());
            GetParseContext().subProgram = nullptr;
        }
    ;

sub_program_lines
    : %empty
    | sub_program_lines sub_program_line
    ;

sub_program_line
    : STRING                                   { std::string text = Take($1); if (Record()) Record()->text = std::move(text); }
    | BIND_ STRING CHANNEL
        {
            const int source = ParseShaderChannelName(Take($2));
            if (Record())
                Record()->channels.Bind(source, $3, false, nullptr);
        }
    | KEYWORDS '{' keyword_texts '}'           { if (Record()) Record()->SetKeywords(*$3); delete $3; }
    | FLOAT NUMBER BRACKETNAME                 { std::string n = Take($3); if (Record()) Record()->AddVectorParam(0, Whole($2), 1, n); }
    | VECTOR NUMBER BRACKETNAME                { std::string n = Take($3); if (Record()) Record()->AddVectorParam(0, Whole($2), 4, n); }
    | VECTOR NUMBER BRACKETNAME NUMBER         { std::string n = Take($3); if (Record()) Record()->AddVectorParam(0, Whole($2), Whole($4), n); }
    | SCALARTYPED NUMBER BRACKETNAME           { std::string n = Take($3); if (Record()) Record()->AddVectorParam($1, Whole($2), 1, n); }
    | VECTORTYPED NUMBER BRACKETNAME NUMBER    { std::string n = Take($3); if (Record()) Record()->AddVectorParam($1, Whole($2), Whole($4), n); }
    | MATRIX NUMBER BRACKETNAME                { std::string n = Take($3); if (Record()) Record()->AddMatrixParam(0, Whole($2), n, 4); }
    | MATRIX NUMBER BRACKETNAME NUMBER         { std::string n = Take($3); if (Record()) Record()->AddMatrixParam(0, Whole($2), n, Whole($4)); }
    | MATRIXHALF NUMBER BRACKETNAME            { std::string n = Take($3); if (Record()) Record()->AddMatrixParam(3, Whole($2), n, 4); }
    | MATRIXHALF NUMBER BRACKETNAME NUMBER     { std::string n = Take($3); if (Record()) Record()->AddMatrixParam(3, Whole($2), n, Whole($4)); }
    | SETTEXTURE NUMBER BRACKETNAME TEXDIM NUMBER
        { std::string n = Take($3); if (Record()) Record()->AddTextureParam(Whole($2), n, $4, Whole($5)); }
    | SETTEXTURE NUMBER BRACKETNAME TEXDIM
        { std::string n = Take($3); if (Record()) Record()->AddTextureParam(Whole($2), n, $4, Whole($2)); }
    | SETTEXTURE BRACKETNAME TEXDIM
        {
            std::string n = Take($2);
            if (ParserSubProgram* record = Record())
            {
                const int unit = static_cast<int>(record->textureParams.size());
                record->AddTextureParam(unit, n, $3, unit);
            }
        }
    | CONSTBUFFER STRING NUMBER                { std::string n = Take($2); if (Record()) Record()->AddConstantBuffer(n, Whole($3)); }
    | BINDCB STRING NUMBER                     { std::string n = Take($2); if (Record()) Record()->AddConstantBufferBinding(n, Whole($3)); }
    | SETBUFFER NUMBER BRACKETNAME             { std::string n = Take($3); if (Record()) Record()->AddBufferParam(Whole($2), n); }
    ;

keyword_texts
    : %empty                                   { $$ = new std::vector<std::string>(); }
    | keyword_texts STRING                     { $$ = $1; $$->push_back(Take($2)); }
    ;

%%
