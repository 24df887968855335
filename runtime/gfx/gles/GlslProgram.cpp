/*
 * Turns a shader text with VERTEX and FRAGMENT sections into linked GL programs, one without fog
 * and one per fog mode made on demand, and feeds them values at draw time. The constructor splits
 * the text, builds variant 0 or loads its cached binary, and lets FindUniforms fill the parameter
 * list. GetFogVariant patches fog into the kept texts and reuses variant 0's attribute locations;
 * it has to run before Apply can use that mode. Apply reads its value stream in the order of the
 * parameter list. GL names are valid only in the context generation they were made in.
 */
#include "runtime/gfx/gles/GlslProgram.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/utility/GLSLFogPatch.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/ProgramBinaryCache.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"

#include "runtime/gfx/device/GfxDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Changed from outside through the reference that GetGlslProgramHooks returns; a hook may be
// unset, so test it before a call.
GlslProgramHooks g_Hooks;

// OpenGL ES 3 enums of the uniform-block queries.
constexpr GLenum kActiveUniformBlocks = 0x8A36;
// GL_SAMPLER_CUBE_SHADOW of OpenGL ES 3.0 (a shadow cube map of the GLES3 device).
constexpr GLenum kSamplerCubeShadow = 0x8DC5;
constexpr GLenum kUniformBlockDataSize = 0x8A40;
constexpr GLenum kUniformOffset = 0x8A3B;
constexpr GLenum kUniformBlockIndex = 0x8A3A;

// For log lines. Does not return null, whether the hook is unset or answers null itself.
const char* ShaderName()
{
    const char* name = g_Hooks.currentShaderName ? g_Hooks.currentShaderName() : nullptr;
    return name ? name : "<unnamed>";
}

struct AttributeRow
{
    const char* name;
    int location;
    const char* semantic;
    int target;
};
// The first three targets are location + 1. Target 4 belongs to the unused row, so from
// _glesMultiTexCoord0 on the target is location + 2, an offset that BindAttributeLocations relies
// on when it places the tangent.
const AttributeRow kAttributes[] = {
    {"_glesVertex", 0, "Vertex", 1},           {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},           {"_gles_unused__", -1, "", 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5}, {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7}, {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9}, {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11}, {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};

// The engine's built-in name of a GLSL uniform, or null.
std::string MapGlslBuiltinName(const std::string& glsl)
{
    if (glsl == "_glesLightModel.ambient")
        return "glstate_lightmodel_ambient";
    static const char kPrefix[] = "_glesLightSource[";
    // sizeof counts the closing zero, so in "_glesLightSource[2].diffuse" the digit sits at sizeof
    // kPrefix - 1, "]." at sizeof kPrefix and the member name two characters further; the result
    // is vanta_LightColor2. The size test comes first to keep these reads inside the string.
    if (glsl.size() > sizeof kPrefix && glsl.compare(0, sizeof kPrefix - 1, kPrefix) == 0)
    {
        const char index = glsl[sizeof kPrefix - 1];
        // A single digit from 0 to 3 passes. An index such as 10 fails as well, because its second
        // digit stands where "]." must be.
        if (index < '0' || index > '3' || glsl.compare(sizeof kPrefix, 2, "].") != 0)
            return {};
        const std::string member = glsl.substr(sizeof kPrefix + 2);
        if (member == "diffuse")
            return std::string("vanta_LightColor") + index;
        if (member == "position")
            return std::string("vanta_LightPosition") + index;
        if (member == "spotDirection")
            return std::string("vanta_SpotDirection") + index;
        if (member == "atten")
            return std::string("vanta_LightAtten") + index;
    }
    // Empty tells FindUniforms to register the uniform under its GLSL name.
    return {};
}

size_t CountOccurrences(const std::string& text, const char* word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}
} // namespace

GlslProgramHooks& GetGlslProgramHooks()
{
    return g_Hooks;
}

// Returns the text between "#ifdef <name>" and the "#endif" that closes it, and puts everything
// else into rest. A section that is missing or not closed gives an empty result and leaves the
// whole text in rest. rest must not be the same string as text, since it is written before the
// result is cut out of text.
std::string ExtractProgramSection(const char* name, const std::string& text, std::string* rest)
{
    if (rest)
        *rest = text;
    const std::string marker = std::string("#ifdef ") + name;
    const size_t start = text.find(marker);
    if (start == std::string::npos)
        return {};
    const size_t bodyStart = start + marker.size();
    // One pass over the directives after the marker: each "#if..." opens a level,
    // each "#endif" closes one; the section ends at the "#endif" that closes its own.
    int depth = 1;
    size_t endif = std::string::npos;
    for (size_t at = text.find('#', bodyStart); at != std::string::npos; at = text.find('#', at + 1))
    {
        // Takes in "#ifdef" and "#ifndef" too, while "#else" and "#elif" leave the depth alone. A
        // section with one inner "#if" block goes 1, 2, 1, 0 and ends at the second "#endif".
        if (text.compare(at, 3, "#if") == 0)
            ++depth;
        else if (text.compare(at, 6, "#endif") == 0 && --depth == 0)
        {
            endif = at;
            break;
        }
    }
    if (endif == std::string::npos)
        return {};
    // The 7 covers the six characters of "#endif" and the one after it, normally the line break.
    // If nothing follows, the tail is empty.
    if (rest)
        *rest = text.substr(0, start) + (endif + 7 < text.size() ? text.substr(endif + 7) : std::string());
    return text.substr(bodyStart, endif - bodyStart);
}

// GLSL ES has no default float precision in fragment shaders, so a text that declares a plain
// float without this line would not compile.
std::string InsertDefaultPrecision(const std::string& fragment, bool highp)
{
    const size_t at = FindDeclarationInsertPoint(fragment);
    return fragment.substr(0, at) + (highp ? "precision highp float;\n" : "precision mediump float;\n") +
           fragment.substr(at);
}

// Binds the attributes whose names occur in the vertex text and, if channels is given, records
// which mesh channel feeds each target. GL applies the locations at the next link, so this has to
// come before LinkProgram. On false, the rows before the failing one are already bound.
bool BindAttributeLocations(const std::string& vertexText, VertexChannelMap* channels, GLuint program)
{
    const int maxAttributes = GetGraphicsCapsGLES().maxAttributes;
    for (const AttributeRow& row : kAttributes)
    {
        if (vertexText.find(row.name) == std::string::npos)
            continue;
        if (row.location < 0)
            continue;
        if (row.location >= maxAttributes)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        GL().BindAttribLocation(program, static_cast<GLuint>(row.location), row.name);
        const ShaderChannel channel = ParseShaderChannelName(row.semantic);
        if (channels && channel != kShaderChannelNone)
            channels->Bind(channel, row.target);
    }
    // One mention cannot both declare and use the tangent, hence two. The tangent has no row in
    // the table and takes the first free texture coordinate slot from TexCoord2 on: target 7 with
    // location 5, or target 8 with location 6 if _glesMultiTexCoord2 is in use. If no slot from 7
    // to 10 is free, or the location reaches maxAttributes, it stays unbound.
    if (CountOccurrences(vertexText, "TANGENT") >= 2)
    {
        for (int target = 7; target <= 10; ++target)
        {
            // A target already feeding the tangent (locations bound once more) is kept.
            if (channels && channels->GetSourceForTarget(target) != -1 &&
                channels->GetSourceForTarget(target) != kShaderChannelTangent)
                continue;
            if (target - 2 >= maxAttributes)
                break;
            if (channels)
                channels->Bind(kShaderChannelTangent, target);
            GL().BindAttribLocation(program, static_cast<GLuint>(target - 2), "_glesTANGENT");
            break;
        }
    }
    return true;
}

// Reads no shader text, unlike BindAttributeLocations: each row that fits is bound, as GL accepts
// names that the program does not use.
void BindFixedAttributeLocations(GLuint program)
{
    const int maxAttributes = GetGraphicsCapsGLES().maxAttributes;
    for (const AttributeRow& row : kAttributes)
        if (row.location >= 0 && row.location < maxAttributes)
            GL().BindAttribLocation(program, static_cast<GLuint>(row.location), row.name);
}

// Gives destination the attribute layout of source, so that vertex data set up for one fits the
// other. source must be linked already, because GL knows active attributes only after a link, and
// destination must be linked afterwards for the locations to count.
void CopyAttributeLocations(GLuint destination, GLuint source)
{
    GLint count = 0;
    GL().GetProgramiv(source, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GL().GetActiveAttrib(source, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        name[std::clamp<GLsizei>(length, 0, sizeof name - 1)] = '\0';
        const GLint location = GL().GetAttribLocation(source, name);
        // An input without a location, such as a built-in one, cannot be bound.
        if (location != -1)
            GL().BindAttribLocation(destination, static_cast<GLuint>(location), name);
    }
}

// kind is 0 for a vertex shader, 1 for a fragment shader and 2 for a program. False means that GL
// had no log text, and CompileShader then prints the source itself. An unknown kind prints nothing
// and returns true.
bool PrintShaderLog(GLuint object, int kind, const char* text)
{
    if (kind < 0 || kind > 2)
        return true;
    char log[4096];
    GLsizei length = 0;
    if (kind == 2)
        GL().GetProgramInfoLog(object, sizeof log, &length, log);
    else
        GL().GetShaderInfoLog(object, sizeof log, &length, log);
    // The length comes from the driver and is used as an index next, so it is held inside the
    // buffer.
    length = std::clamp<GLsizei>(length, 0, sizeof log - 1);
    log[length] = '\0';
    if (length == 0)
        return false;
    if (text)
    {
        PrintConsole("-------- %s\n", ShaderName());
        PrintConsole("-------- failed compiling %s:\n", kind == 0 ? "vertex program" : "fragment shader");
        PrintLongText(text);
    }
    PrintConsole("-------- GLSL error: %s\n\n", log);
    return true;
}

bool CompileShader(GLuint shader, int stage, const std::string& text)
{
    const char* source = text.c_str();
    const GLint length = static_cast<GLint>(text.size());
    // With an explicit length GL does not look for a closing zero.
    GL().ShaderSource(shader, 1, &source, &length);
    GL().CompileShader(shader);
    GLint compiled = GL_FALSE;
    GL().GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        // A driver that gives no log still shows which shader failed.
        if (!PrintShaderLog(shader, stage, text.c_str()))
        {
            PrintConsole("-------- %s\n", ShaderName());
            PrintConsole("-------- failed compiling %s:\n", stage == 0 ? "vertex program" : "fragment shader");
            PrintLongText(text.c_str());
        }
        return false;
    }
    return true;
}

// Adds the active uniforms of a linked program to params. With bindSamplers the program must also
// be current, because Uniform1i writes to the current program; BindUniforms sees to that. used may
// be null, as it is for fog variants, and samplers, if given, collects what BindSamplerUnits needs
// later.
void FindUniforms(GLuint program, GpuProgramParamList& params, UsedPropertySet* used, bool bindSamplers,
                  std::vector<GlslSamplerLocation>* samplers)
{
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    // All four entry points are needed. If one is missing, blocks are not looked at and their
    // members keep location -1.
    const bool blocks = GetGraphicsCapsGLES().useUniformBlocks && ext && ext->getActiveUniformBlockiv &&
                        ext->getActiveUniformBlockName && ext->uniformBlockBinding && ext->getActiveUniformsiv;
    using GetBlockivFn = void (*)(GLuint, GLuint, GLenum, GLint*);
    using GetBlockNameFn = void (*)(GLuint, GLuint, GLsizei, GLsizei*, GLchar*);
    using BlockBindingFn = void (*)(GLuint, GLuint, GLuint);
    using GetUniformsivFn = void (*)(GLuint, GLsizei, const GLuint*, GLenum, GLint*);
    if (blocks)
    {
        GLint blockCount = 0;
        GL().GetProgramiv(program, kActiveUniformBlocks, &blockCount);
        // The blocks are listed from scratch, so a second pass over the same list does not keep
        // the earlier ones.
        params.ClearConstantBuffers();
        for (GLint b = 0; b < blockCount; ++b)
        {
            char name[1024];
            GLsizei length = 0;
            reinterpret_cast<GetBlockNameFn>(ext->getActiveUniformBlockName)(program, static_cast<GLuint>(b),
                                                                             sizeof name, &length, name);
            name[std::clamp<GLsizei>(length, 0, sizeof name - 1)] = '\0';
            GLint size = 0;
            reinterpret_cast<GetBlockivFn>(ext->getActiveUniformBlockiv)(program, static_cast<GLuint>(b),
                                                                         kUniformBlockDataSize, &size);
            params.AddConstantBuffer(name, size, b);
            // Block b is tied to binding point b, the same number that AddConstantBuffer was
            // given.
            reinterpret_cast<BlockBindingFn>(ext->uniformBlockBinding)(program, static_cast<GLuint>(b),
                                                                       static_cast<GLuint>(b));
        }
    }
    GLint count = 0;
    GL().GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // A sampler's unit is the number of texture parameters the list holds before it.
    int textureUnit = static_cast<int>(params.GetTextureParams().size());
    for (GLint i = 0; i < count; ++i)
    {
        char name[1024];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GL().GetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        name[std::clamp<GLsizei>(length, 0, sizeof name - 1)] = '\0';
        const std::string glslName = name;
        // Apply sets these two through their stored locations. In the list they would be taken for
        // parameters with values in the stream.
        if (glslName == "_vanta_FogParams" || glslName == "_vanta_FogColor")
            continue;
        if (glslName.rfind("gl_", 0) == 0)
            continue;
        const std::string mapped = MapGlslBuiltinName(glslName);
        std::string registered = mapped.empty() ? glslName : mapped;
        GLint location = GL().GetUniformLocation(program, name);
        // Stays -1 for a uniform outside any block.
        int constantBuffer = -1;
        if (location == -1 && blocks)
        {
            // A member of a uniform block: its index is its byte offset in the block.
            const GLuint index = static_cast<GLuint>(i);
            GLint offset = -1, block = -1;
            reinterpret_cast<GetUniformsivFn>(ext->getActiveUniformsiv)(program, 1, &index, kUniformOffset, &offset);
            reinterpret_cast<GetUniformsivFn>(ext->getActiveUniformsiv)(program, 1, &index, kUniformBlockIndex,
                                                                        &block);
            location = offset;
            constantBuffer = block;
        }

        bool indexZero = false;
        const bool isArray = IsUniformArray(name, glslName.size(), size, &indexZero);
        int arraySize = std::max(size, 1);
        if (arraySize > 99)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            arraySize = 99;
        }
        std::string base = registered;
        // GL reports an array under its first element. "_Weights[0]" loses its last three
        // characters, which gives the base "_Weights", and is registered as "_Weights0". Samplers
        // and arrays of size 1 use that registered name directly; longer arrays build their names
        // from the base.
        if (indexZero)
        {
            registered.resize(registered.size() - 3);
            base = registered;
            registered += '0';
        }
        else if (const size_t bracket = registered.find('['); isArray && bracket != std::string::npos)
        {
            base = registered.substr(0, bracket);
        }

        // valueType is 0 for float, 1 for int, 2 for bool, and stays -1 for other types. rows
        // stays 0 for scalars and vectors, which is how add tells them from matrices.
        int valueType = -1, cols = 0, rows = 0;
        TextureDimension dimension = kTexDimNone;
        switch (type)
        {
            case GL_FLOAT: valueType = 0, cols = 1; break;
            case GL_FLOAT_VEC2: valueType = 0, cols = 2; break;
            case GL_FLOAT_VEC3: valueType = 0, cols = 3; break;
            case GL_FLOAT_VEC4: valueType = 0, cols = 4; break;
            case GL_INT: valueType = 1, cols = 1; break;
            case GL_INT_VEC2: valueType = 1, cols = 2; break;
            case GL_INT_VEC3: valueType = 1, cols = 3; break;
            case GL_INT_VEC4: valueType = 1, cols = 4; break;
            case GL_BOOL: valueType = 2, cols = 1; break;
            case GL_BOOL_VEC2: valueType = 2, cols = 2; break;
            case GL_BOOL_VEC3: valueType = 2, cols = 3; break;
            case GL_BOOL_VEC4: valueType = 2, cols = 4; break;
            case GL_FLOAT_MAT3: valueType = 0, rows = cols = 3; break;
            case GL_FLOAT_MAT4: valueType = 0, rows = cols = 4; break;
            case GL_SAMPLER_2D:
            case GL_SAMPLER_2D_SHADOW_EXT: dimension = kTexDim2D; break;
            case GL_SAMPLER_3D_OES: dimension = kTexDim3D; break;
            case GL_SAMPLER_CUBE:
            case kSamplerCubeShadow: dimension = kTexDimCube; break;
            default: break;
        }
        if (dimension != kTexDimNone)
        {
            // Without bindSamplers the textures are left out of the list too, not just left
            // without a unit.
            if (!bindSamplers)
                continue;
            GL().Uniform1i(location, textureUnit);
            params.AddTextureParam(registered.c_str(), textureUnit, -1, dimension, used);
            // The name ID and location are kept so that BindSamplerUnits can set the unit again
            // from a list in which it differs.
            if (samplers)
                samplers->push_back({GetPropertyNameID(registered.c_str()), location});
            ++textureUnit;
            continue;
        }
        // Types without a case above, such as GL_FLOAT_MAT2, are passed over without a message.
        if (valueType < 0)
            continue;
        auto add = [&](const char* paramName, int index) {
            if (rows == 0)
                params.AddVectorParam(paramName, index, valueType, cols, constantBuffer, used);
            else
                params.AddMatrixParam(paramName, index, valueType, rows, cols, constantBuffer, used);
        };
        if (!isArray || arraySize == 1)
        {
            add(registered.c_str(), location);
            continue;
        }
        // Each element becomes a parameter of its own, with the location GL gives for it: with
        // size 3, "_Weights[1]" is looked up and registered as "_Weights1".
        for (int e = 0; e < arraySize; ++e)
        {
            const std::string element = base + "[" + std::to_string(e) + "]";
            const GLint elementLocation = GL().GetUniformLocation(program, element.c_str());
            add((base + std::to_string(e)).c_str(), elementLocation);
        }
    }
}

// Builds variant 0 only; fog variants wait for GetFogVariant. The GL context must be current. A
// failure is not thrown but shows in m_NotSupported.
GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    m_ProgramType = 6;
    // Holds for each early return below and is cleared only at the very end.
    m_NotSupported = true;
    // One GL program per fog mode, each with uniform locations of its own: the shader
    // system keeps a parameter list per fog mode.
    output.flags = 1;
    if (text.empty())
        return;
    VertexChannelMap& channels = CreateChannelMap(output);
    std::string rest;
    // The second call works on what the first one left, so common ends up with the text outside
    // both sections. It goes in front of each stage, which lets both share declarations.
    const std::string vertexSection = ExtractProgramSection("VERTEX", text, &rest);
    std::string common;
    const std::string fragmentSection = ExtractProgramSection("FRAGMENT", rest, &common);
    const std::string vertex = common + vertexSection;
    const std::string fragment = common + fragmentSection;

    m_Programs[0] = GL().CreateProgram();
    m_ContextGenerations[0] = GetGlesSharedState().contextGeneration;
    // On failure m_Source stays empty, which makes GetFogVariant answer 0 for each mode. The GL
    // objects remain until the destructor.
    if (!CompileAndLink(0, vertex, fragment, &channels))
    {
        PrintShaderLog(m_Programs[0], 2, nullptr);
        PrintConsole("Warning: Creation of shader '%s' failed.\n", ShaderName());
        return;
    }
    m_VertexText = vertex;
    m_Source = fragment;
    GpuProgramParamList& params = CreateParamList(output);
    // The uniforms of variant 0 join the sub-program's used-property set, so that the
    // properties only the GLSL text declares count as used by the pass.
    BindUniforms(0, params, output.used);
    // Sorted now, not only when a fog variant is made: the list's lookups by name go
    // through the index its sort builds, and a list never sorted would answer none of
    // its parameters to a caller that asks before the first draw.
    params.SortIfNeeded();
    m_UniformCaches[0].Init(params, -1, -1);
    // The texture count is known only after FindUniforms has run, so this test cannot come before
    // the link.
    if (params.GetTextureParams().size() > static_cast<size_t>(GetGraphicsCaps().maxTexImageUnits))
    {
        PrintConsole("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                     ShaderName());
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (int m = 0; m < kFogModeCount; ++m)
        DeleteVariant(m);
}

// Lists variant m's uniforms in params and gives its samplers their units. Variant 0 passes the
// used-property set; fog variants pass null. The sampler list is cleared first, so repeated calls
// do not pile up entries.
void GlslGpuProgramGLES::BindUniforms(int m, GpuProgramParamList& params, UsedPropertySet* used)
{
    const GLuint program = m_Programs[m];
    m_Samplers[m].clear();
    if (program == 0)
        return;
    // Needed before FindUniforms, whose Uniform1i calls go to the current program.
    UseProgramCached(GetGlesSharedState(), program);
    FindUniforms(program, params, used, true, &m_Samplers[m]);
    if (GfxDevice* device = RenderThreadGfxDevicePtr())
        for (const GpuConstantBuffer& block : params.GetConstantBuffers())
            device->RegisterConstantBuffer(block.nameID, block.size);
}

// Sets the sampler units of variant m to those in params, matched by name ID. A variant that was
// not made, has no samplers or comes from a lost context is passed over. A sampler whose name is
// not in params keeps its unit.
void GlslGpuProgramGLES::BindSamplerUnits(int m, const GpuProgramParamList& params)
{
    if (m_Programs[m] == 0 || m_Samplers[m].empty() ||
        m_ContextGenerations[m] != GetGlesSharedState().contextGeneration)
        return;
    UseProgramCached(GetGlesSharedState(), m_Programs[m]);
    // The first parameter of a sampler's name is the one its binding goes through.
    for (const GlslSamplerLocation& sampler : m_Samplers[m])
        for (const TextureParameter& texture : params.GetTextureParams())
            if (texture.nameID == sampler.nameID)
            {
                GL().Uniform1i(sampler.location, texture.unit);
                break;
            }
}

void GlslGpuProgramGLES::BindTextureUnits(const GpuProgramParamList& params)
{
    for (int m = 0; m < kFogModeCount; ++m)
        BindSamplerUnits(m, params);
}

// Frees what variant m holds and sets its names to 0, so a second call does no harm. It also suits
// a variant that failed halfway, as each object is tested by itself.
void GlslGpuProgramGLES::DeleteVariant(int m)
{
    m_Samplers[m].clear();
    m_UniformCaches[m].Free();
    if (m_ContextGenerations[m] != GetGlesSharedState().contextGeneration)
    {
        // Made in a context that was lost since: the names may be taken by now.
        m_VertexShaders[m] = m_FragmentShaders[m] = m_Programs[m] = 0;
        return;
    }
    if (m_VertexShaders[m])
        GL().DeleteShader(m_VertexShaders[m]);
    if (m_FragmentShaders[m])
        GL().DeleteShader(m_FragmentShaders[m]);
    if (m_Programs[m])
    {
        // GL may give a deleted name to a later program. If the shared state still held it, that
        // new program would look current without having been bound.
        if (GetGlesSharedState().currentProgram == static_cast<int>(m_Programs[m]))
            GetGlesSharedState().currentProgram = -1;
        GL().DeleteProgram(m_Programs[m]);
    }
    m_VertexShaders[m] = m_FragmentShaders[m] = m_Programs[m] = 0;
}

// Expects m_Programs[m] to be created already, and variant 0 to be linked if m is above 0. On
// false, the shaders made so far stay in the members for DeleteVariant to free.
bool GlslGpuProgramGLES::CompileAndLink(int m, const std::string& vertex, const std::string& fragment,
                                        VertexChannelMap* channels)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GLuint program = m_Programs[m];
    bool locationsBound = false;
    const std::string cacheFile = gles.hasBinaryShaders ? ProgramBinaryCacheFile(vertex, fragment) : std::string();
    if (gles.hasBinaryShaders)
    {
        // Bound even when a cached binary follows, because for variant 0 this call also fills
        // channels, which the binary does not do. Fog variants take over the layout of variant 0.
        locationsBound = m == 0 ? BindAttributeLocations(vertex, channels, program)
                                : (CopyAttributeLocations(program, m_Programs[0]), true);
        // A hit skips compiling and linking, so the shader members of this variant stay 0.
        if (locationsBound && LoadCachedProgramBinary(program, cacheFile))
            return true;
    }
    // A plain text search, so "texture2DLod" matches as well. It stops the build with a clear
    // message before any shader object is made.
    if (gles.maxVertexTextureUnits == 0 &&
        (vertex.find("texture2D") != std::string::npos || vertex.find("tex2D") != std::string::npos))
    {
        ErrorString(FormatString("GLES20: %s:\n", ShaderName()).c_str());
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }
    m_VertexShaders[m] = GL().CreateShader(GL_VERTEX_SHADER);
    if (!locationsBound) // else already bound for the cached binary
    {
        if (m == 0)
            BindAttributeLocations(vertex, channels, program); // logged; compilation goes on
        else
            CopyAttributeLocations(program, m_Programs[0]);
    }
    if (!CompileShader(m_VertexShaders[m], 0, vertex))
        return false;
    m_FragmentShaders[m] = GL().CreateShader(GL_FRAGMENT_SHADER);
    // The precision line goes only into the text given to the compiler. m_Source stays without it,
    // so a fog variant, which comes through here as well, does not get it twice.
    if (!CompileShader(m_FragmentShaders[m], 1, InsertDefaultPrecision(fragment, gles.useHighpDefaultFSPrec)))
        return false;
    GL().AttachShader(program, m_VertexShaders[m]);
    GL().AttachShader(program, m_FragmentShaders[m]);
    GL().LinkProgram(program);
    GLint linked = GL_FALSE;
    GL().GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        PrintShaderLog(program, 2, nullptr);
        return false;
    }
    if (gles.hasBinaryShaders)
        StoreProgramBinary(program, cacheFile);
    return true;
}

// Makes the variant for fog mode m on first use and returns the mode to draw with: m, or 0 if m is
// out of range, failed before, or has no source to patch. params must be the list that later goes
// to Apply with this mode, since the uniform cache is set up from it.
int GlslGpuProgramGLES::GetFogVariant(int m, GpuProgramParamList& params, VertexChannelMap* channels)
{
    if (m <= 0 || m >= kFogModeCount || m_FogVariantFailed[m] || m_Source.empty())
        return 0;
    if (m_Programs[m])
        return m;
    // Copies, because patching changes both texts and the other fog modes need them as they were.
    std::string vertex = m_VertexText;
    std::string fragment = m_Source;
    if (!PatchShaderFog(vertex, fragment, m, HasVaryingsForVertexFog(vertex)))
    {
        PrintConsole("failed to patch fog code into shader\n");
        // Remembered, so a shader that cannot be patched costs one attempt and one message, not
        // one per call.
        m_FogVariantFailed[m] = true;
        return 0;
    }
    m_Programs[m] = GL().CreateProgram();
    m_ContextGenerations[m] = GetGlesSharedState().contextGeneration;
    if (!CompileAndLink(m, vertex, fragment, channels))
    {
        DeleteVariant(m);
        m_FogVariantFailed[m] = true;
        return 0;
    }
    BindUniforms(m, params, nullptr);
    // FindUniforms leaves these two out of the list, so their locations are looked up here for
    // Apply.
    m_FogParamsLocations[m] = GL().GetUniformLocation(m_Programs[m], "_vanta_FogParams");
    m_FogColorLocations[m] = GL().GetUniformLocation(m_Programs[m], "_vanta_FogColor");
    // Sorting comes before Init, as in the constructor, so the cache is set up from the list in
    // its final order.
    params.SortIfNeeded();
    m_UniformCaches[m].Init(params, m_FogParamsLocations[m], m_FogColorLocations[m]);
    return m;
}

// Makes a variant current, sets its values and returns the mode used. The stream holds the uniform
// values first, then one TextureBinding per texture parameter in list order. No variant is made
// here: a mode GetFogVariant has not built falls back to 0.
int GlslGpuProgramGLES::Apply(const GpuProgramParamList& params, const uint8_t* stream, size_t streamSize)
{
    if (m_Programs[0] == 0)
        return 0;
    GfxDevice* device = RenderThreadGfxDevicePtr();
    const GfxFogParams fog = device ? device->GetFogParams() : GfxFogParams();
    int m = fog.mode > 0 && fog.mode < kFogModeCount ? fog.mode : 0;
    // A fog variant that was not made (or failed) is answered with mode 0: its program
    // name 0 would leave the draw with no program, drawing nothing.
    if (m_Programs[m] == 0)
        m = 0;
    UseProgramCached(GetGlesSharedState(), m_Programs[m]);
    const uint8_t* cursor = stream;
    const uint8_t* end = stream + streamSize;
    static const BuiltinShaderParamValues kNoValues;
    // Moves cursor past the uniform values, so the texture bindings below start where it stops.
    // Without a device the built-in values are default ones.
    SetUniformValues(m_UniformCaches[m], params, device ? device->GetBuiltinParamValues() : kNoValues, &cursor, end);
    for (const TextureParameter& texture : params.GetTextureParams())
    {
        if (!device)
            break;
        // A stream that ends early leaves the remaining textures as they were, and nothing is read
        // past its end.
        if (end - cursor < static_cast<ptrdiff_t>(sizeof(TextureBinding)))
            break;
        TextureBinding binding;
        // Copied out because the cursor need not be aligned for a TextureBinding.
        std::memcpy(&binding, cursor, sizeof binding);
        cursor += sizeof binding;
        device->SetTexture(kShaderFragment, texture.unit, texture.samplerUnit, binding.textureID,
                           binding.GetDimension(), binding.mipBias);
        if (texture.unit >= 0 && texture.unit < 8)
            device->SetTextureTransform(texture.unit, binding.GetDimension(), binding.GetTexGen(),
                                        binding.IsIdentityMatrix(), binding.matrix);
    }
    // Variant 0 has no fog uniforms, so a fallback to mode 0 skips this as well.
    if (m > 0)
    {
        m_UniformCaches[m].SetUniform4(false, m_FogColorLocations[m], fog.color);
        float fogParams[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, 0.0f, 0.0f};
        if (m == kFogLinear)
        {
            // With start 10 and end 50, d is 40 and c is 0.025, so the last two values are -0.025
            // and 1.25: distance * -0.025 + 1.25 gives 1 at 10 and 0 at 50. If start and end
            // nearly coincide, c is 0 and the division is avoided.
            const float d = fog.end - fog.start;
            const float c = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
            fogParams[2] = -c;
            fogParams[3] = fog.end * c;
        }
        m_UniformCaches[m].SetUniform4(false, m_FogParamsLocations[m], fogParams);
    }
    return m;
}

// The caller owns the returned object. It is returned even if the build failed, with
// m_NotSupported still true.
GpuProgram* CreateGlslGpuProgram(const std::string& text, CreateGpuProgramOutput& output)
{
    return new GlslGpuProgramGLES(text, output);
}
