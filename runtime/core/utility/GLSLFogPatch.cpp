/*
 * Adds fog to a GLSL vertex and fragment shader pair by editing their source text. PatchShaderFog
 * does the main work: it inserts declarations after the leading preprocessor lines, computes a fog
 * factor from gl_Position, and makes the fragment body write a local colour that is blended into
 * the real output at the end. The other functions are text helpers and queries that can be used
 * separately. The only shared state is the atomic pointer to the varying-limit query, which is
 * null until one is set.
 */
#include "runtime/core/utility/GLSLFogPatch.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<MaxVaryingVectorsQuery> s_MaxVaryingVectors{nullptr};

bool IsWhiteSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

size_t SkipWhiteSpace(const std::string& text, size_t position)
{
    while (position < text.size() && IsWhiteSpace(text[position]))
        ++position;
    return position;
}

// Declarations by variant (per-vertex, per-pixel) and GLSL generation ("varying"
// texts up to version 149, "out"/"in" from 150).
struct Declarations
{
    const char* vertex;
    const char* fragment;
};
// The per-vertex variant passes two vec4 varyings, the factor and the fog colour already
// multiplied by one minus the factor. Names and types must agree between the two texts for the
// program to link.
constexpr Declarations kPerVertexVarying = {
    "uniform highp vec4 _vanta_FogParams;\nuniform lowp vec4 _vanta_FogColor;\n"
    "varying lowp vec4 _vanta_FogColorPreMul;\nvarying lowp vec4 _vanta_FogVar;\n",
    "varying lowp vec4 _vanta_FogColorPreMul;\nvarying lowp vec4 _vanta_FogVar;\n"};
constexpr Declarations kPerVertexInOut = {
    "uniform highp vec4 _vanta_FogParams;\nuniform lowp vec4 _vanta_FogColor;\n"
    "out lowp vec4 _vanta_FogColorPreMul;\nout lowp vec4 _vanta_FogVar;\n",
    "in lowp vec4 _vanta_FogColorPreMul;\nin lowp vec4 _vanta_FogVar;\n"};
// The per-pixel variant passes one float, and the fog colour is a uniform of the fragment shader
// instead.
constexpr Declarations kPerPixelVarying = {
    "uniform highp vec4 _vanta_FogParams;\nvarying lowp float _vanta_FogVar;\n",
    "uniform lowp vec4 _vanta_FogColor;\nvarying lowp float _vanta_FogVar;\n"};
constexpr Declarations kPerPixelInOut = {"uniform highp vec4 _vanta_FogParams;\nout lowp float _vanta_FogVar;\n",
                                         "uniform lowp vec4 _vanta_FogColor;\nin lowp float _vanta_FogVar;\n"};

// Vertex code by mode (1 to 3), per-pixel and per-vertex.
constexpr const char* kPerPixelCode[3] = {
    "  _vanta_FogVar = clamp (_vanta_FogParams.z * gl_Position.z + _vanta_FogParams.w, 0.0, 1.0);\n",
    "  float _patchFog = _vanta_FogParams.y * gl_Position.z;\n"
    "  _vanta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
    "  float _patchFog = _vanta_FogParams.x * gl_Position.z;\n"
    "  _patchFog = _patchFog * _patchFog;\n"
    "  _vanta_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"};
// A factor of 1 means no fog. In mode 2, y = 0.5 and a position z of 2 give exp2(-1) = 0.5; mode 3
// squares the product first, so x = 0.5 and z = 4 give exp2(-4) = 0.0625. Setting the factor's
// alpha to 1 makes the premultiplied alpha 0, which leaves the fragment's alpha unchanged.
constexpr const char* kPerVertexCode[3] = {
    "  _vanta_FogVar = vec4(clamp (_vanta_FogParams.z * gl_Position.z + _vanta_FogParams.w, 0.0, 1.0)); "
    "_vanta_FogVar.a = 1.0;\n"
    "  _vanta_FogColorPreMul = _vanta_FogColor * (vec4(1.0)-_vanta_FogVar);\n",
    "  float _patchFog = _vanta_FogParams.y * gl_Position.z;\n"
    "  _vanta_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _vanta_FogVar.a = 1.0;\n"
    "  _vanta_FogColorPreMul = _vanta_FogColor * (vec4(1.0)-_vanta_FogVar);\n",
    "  float _patchFog = _vanta_FogParams.x * gl_Position.z;\n"
    "  _patchFog = _patchFog * _patchFog;\n"
    "  _vanta_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _vanta_FogVar.a = 1.0;\n"
    "  _vanta_FogColorPreMul = _vanta_FogColor * (vec4(1.0)-_vanta_FogVar);\n"};

// Searched in this order; the first found anywhere in the text is the output.
constexpr const char* kFragmentOutputs[] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor"};
constexpr const char* kLocalColor = "_patchFragColor";
}

void SetMaxVaryingVectorsQuery(MaxVaryingVectorsQuery query)
{
    s_MaxVaryingVectors.store(query);
}

int GetMaxVaryingVectors()
{
    // Loaded once, so that the pointer tested is also the one called if another thread stores a
    // new query in between.
    MaxVaryingVectorsQuery query = s_MaxVaryingVectors.load();
    return query ? query() : 0;
}

int GetGLSLVersion(const std::string& text)
{
    size_t position = SkipWhiteSpace(text, 0);
    if (position >= text.size() || text[position] != '#')
        return 0;
    position = SkipWhiteSpace(text, position + 1);
    if (text.compare(position, 7, "version") != 0)
        return 0;
    position = SkipWhiteSpace(text, position + 7);
    // atoi stops at the first character that is not a digit, so "#version 300 es" gives 300.
    return std::atoi(text.c_str() + position);
}

size_t FindDeclarationInsertPoint(const std::string& text)
{
    size_t position = 0;
    for (;;)
    {
        position = SkipWhiteSpace(text, position);
        if (position >= text.size() || text[position] != '#')
            return position;
        // Stops at the line break, which the next round skips as white space. For "#version
        // 150\nin vec4 p;" the result is 13, the offset of "in".
        position = text.find_first_of("\n\r", position);
        if (position == std::string::npos)
            return text.size();
    }
}

bool HasVaryingsForVertexFog(const std::string& vertex)
{
    int count = 0;
    size_t position = vertex.find("varying ");
    while (position != std::string::npos)
    {
        ++count;
        position = vertex.find("varying ", position + 7);
    }
    // The 2 stands for the varyings that the per-vertex variant adds: with a limit of 8, six
    // existing ones pass and seven do not. Without a query the limit is 0 and the answer is false.
    return count + 2 <= GetMaxVaryingVectors();
}

bool SkipPastStatement(const std::string& text, size_t& position)
{
    size_t semicolon = text.find(';', position);
    if (semicolon == std::string::npos)
    {
        position = text.size();
        return false;
    }
    position = semicolon + 1;
    while (position < text.size() && (text[position] == '\n' || text[position] == '\r'))
        ++position;
    // False also when the statement is the last thing in the text; the position then equals the
    // size.
    return position < text.size();
}

void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement, size_t start)
{
    // An empty search string matches at every position, so the loop below would not end.
    if (search.empty())
        return;
    size_t position = text.find(search, start);
    while (position != std::string::npos)
    {
        text.replace(position, search.size(), replacement);
        // Resumes behind the inserted text, so a replacement that contains the search string is
        // not replaced again.
        position = text.find(search, position + replacement.size());
    }
}

bool IsUniformArray(const char* name, size_t length, int arraySize, bool* endsWithIndexZero)
{
    // At least one character must precede "[0]". A one-element array reported as "lights[0]" thus
    // counts as an array even though its size is 1.
    bool indexZero = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndexZero)
        *endsWithIndexZero = indexZero;
    return arraySize > 1 || indexZero;
}

// A false return can come after one or both texts have been edited, so the strings are usable as a
// patched pair only when the result is true.
bool PatchShaderFog(std::string& vertex, std::string& fragment, int fogMode, bool perVertex)
{
    size_t vertexDeclarations = FindDeclarationInsertPoint(vertex);
    size_t fragmentDeclarations = FindDeclarationInsertPoint(fragment);
    // One text's version decides the keywords for both, so that an "out" is matched by an "in".
    bool inOut = GetGLSLVersion(perVertex ? vertex : fragment) > 149;
    const Declarations& declarations =
        perVertex ? (inOut ? kPerVertexInOut : kPerVertexVarying) : (inOut ? kPerPixelInOut : kPerPixelVarying);
    vertex.insert(vertexDeclarations, declarations.vertex);
    fragment.insert(fragmentDeclarations, declarations.fragment);

    // The fog code goes right after the statement that first mentions gl_Position.
    size_t vertexCode = vertex.find("gl_Position");
    // The fog code reads gl_Position.z, so it has to follow the assignment.
    if (vertexCode == std::string::npos || !SkipPastStatement(vertex, vertexCode))
        return false;
    // The tables start at kFogLinear, hence the minus 1: kFogExp (2) takes entry 1. The range test
    // keeps other modes from indexing outside them.
    if (fogMode >= kFogLinear && fogMode <= kFogExp2)
        vertex.insert(vertexCode, perVertex ? kPerVertexCode[fogMode - 1] : kPerPixelCode[fogMode - 1]);

    const char* output = nullptr;
    for (const char* candidate : kFragmentOutputs)
        if (fragment.find(candidate) != std::string::npos)
        {
            output = candidate;
            break;
        }
    if (!output)
        return false;

    // The body writes a local colour instead of the output ...
    size_t main = fragment.find("main");
    size_t brace = main == std::string::npos ? std::string::npos : fragment.find('{', main);
    if (brace == std::string::npos)
        return false;
    fragment.insert(brace + 1, "\nlowp vec4 _patchFragColor;\n");
    // Starting behind the brace leaves a declaration of the output ahead of main under its own
    // name.
    ReplaceAll(fragment, output, kLocalColor, brace + 1);

    // ... and the output is written with fog at the end. The code goes before the
    // character that precedes the closing brace (the line break before it); when
    // that is not white space (a body ending in "...;}"), right before the brace, so
    // that the last statement stays whole.
    size_t closing = fragment.rfind('}');
    if (closing == std::string::npos || closing <= brace)
        return false;
    size_t finalCode = IsWhiteSpace(fragment[closing - 1]) ? closing - 1 : closing;
    // Both forms blend alike: with a factor of 0.25 the result is a quarter of the shader's colour
    // plus three quarters of the fog colour.
    std::string code = perVertex
                           ? std::string("\n  ") + output + " = _patchFragColor * _vanta_FogVar + _vanta_FogColorPreMul;\n"
                           : std::string("\n  _patchFragColor.rgb = mix (_vanta_FogColor.rgb, _patchFragColor.rgb, "
                                         "_vanta_FogVar); ") +
                                 output + " = _patchFragColor;\n";
    fragment.insert(finalCode, code);
    return true;
}
