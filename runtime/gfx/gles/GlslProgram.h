#pragma once
// GLSL programs of the OpenGL ES devices. One "!!GLES" text holds both stages: a
// common part and "#ifdef VERTEX" / "#ifdef FRAGMENT" sections. The program binds
// vertex attributes to fixed locations, compiles and links the pair (or takes the
// linked binary from the program-binary cache), registers its uniforms as engine
// shader parameters and makes the fog variants (1 linear, 2 exponential, 3
// exponential squared) on demand. A failure is logged with the shader's name, the
// stage and the source, and leaves the program present but unsupported.
#include "runtime/gfx/gles/UniformCacheGLES.h"
#include "runtime/gfx/programs/GpuProgram.h"

#include <GLES2/gl2.h>

#include <string>
#include <vector>

class GpuProgramParamList;
class VertexChannelMap;
struct UsedPropertySet;

// The name of the shader being loaded, asked when a program reports a failure;
// installed by the shader system. Not set: "<unnamed>".
struct GlslProgramHooks
{
    const char* (*currentShaderName)() = nullptr;
};
GlslProgramHooks& GetGlslProgramHooks();

// ---- Text preparation (outside input: bounded, never throws) ----

// The text between "#ifdef <name>" and its matching "#endif" (nested "#if…" kept);
// empty when there is no such section. `rest`, when given, receives the text with the
// section, its "#ifdef" line and its "#endif" line cut out (or the whole text).
std::string ExtractProgramSection(const char* name, const std::string& text, std::string* rest);
// The fragment source with the default precision statement after the leading white
// space and directive lines.
std::string InsertDefaultPrecision(const std::string& fragment, bool highp);

// ---- GL steps shared with the fixed-function programs ----

// Binds the attribute rows the vertex text uses (and the tangent) and records their
// channels; false (logged) when a row's location is beyond the driver's attributes.
bool BindAttributeLocations(const std::string& vertexText, VertexChannelMap* channels, GLuint program);
// Binds every attribute row whose location the driver has (the fixed-function programs).
void BindFixedAttributeLocations(GLuint program);
// Binds every active attribute of `source` at the same location in `destination`.
void CopyAttributeLocations(GLuint destination, GLuint source);
// Compiles one stage (0 vertex, 1 fragment); a failure prints the log and the text.
bool CompileShader(GLuint shader, int stage, const std::string& text);
// Prints the info log of a shader (kind 0 vertex, 1 fragment) or program (2) with
// the source when given; false when the log is empty.
bool PrintShaderLog(GLuint object, int kind, const char* text);
// A sampler uniform of a linked program: the property id it registered and its location.
struct GlslSamplerLocation
{
    int32_t nameID;
    GLint location;
};
// Registers the program's active uniforms in the list (samplers get units). With
// uniform blocks (OpenGL ES 3) the blocks become the list's constant buffers first,
// each bound to the binding point of its index. `samplers`, when given, receives the
// bound samplers' locations.
void FindUniforms(GLuint program, GpuProgramParamList& params, UsedPropertySet* used, bool bindSamplers,
                  std::vector<GlslSamplerLocation>* samplers = nullptr);

class GlslGpuProgramGLES final : public GpuProgramGL
{
public:
    static constexpr int kFogModeCount = 4;

    // `text` is the program text after its "!!GLES" prefix.
    GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
    // Every made variant's sampler uniforms take the unit of their texture parameter.
    void BindTextureUnits(const GpuProgramParamList& params) override;

    // The usable fog mode for `fogMode` (it, or 0), making the variant on first use.
    int GetFogVariant(int fogMode, GpuProgramParamList& params, VertexChannelMap* channels);
    // Makes the variant of the render-thread device's fog mode current and sends the
    // values of the stream (vectors, matrices, then one texture binding per texture
    // parameter) and the fog values. Returns the fog mode used; 0 without a program.
    int Apply(const GpuProgramParamList& params, const uint8_t* stream, size_t streamSize);
    UniformCacheGLES& GetUniformCache(int fogMode) { return m_UniformCaches[fogMode]; }

    GLuint GetGLProgram(int fogMode) const { return m_Programs[fogMode]; }
    const std::string& GetVertexText() const { return m_VertexText; }
    const std::string& GetFragmentText() const { return m_Source; }
    int GetFogParamsLocation(int fogMode) const { return m_FogParamsLocations[fogMode]; }

private:
    bool CompileAndLink(int fogMode, const std::string& vertex, const std::string& fragment,
                        VertexChannelMap* channels);
    void DeleteVariant(int fogMode);

    // Registers the uniforms of one variant in `params`; the non-built-in ones join `used`.
    void BindUniforms(int fogMode, GpuProgramParamList& params, UsedPropertySet* used);
    void BindSamplerUnits(int fogMode, const GpuProgramParamList& params);

    GLuint m_Programs[kFogModeCount] = {};
    // The context generation (GlesSharedState) each variant's GL objects were made in.
    uint32_t m_ContextGenerations[kFogModeCount] = {};
    UniformCacheGLES m_UniformCaches[kFogModeCount];
    std::vector<GlslSamplerLocation> m_Samplers[kFogModeCount];
    std::string m_VertexText;
    GLuint m_VertexShaders[kFogModeCount] = {};
    GLuint m_FragmentShaders[kFogModeCount] = {};
    int m_FogColorLocations[kFogModeCount] = {-1, -1, -1, -1};
    int m_FogParamsLocations[kFogModeCount] = {-1, -1, -1, -1};
    bool m_FogVariantFailed[kFogModeCount] = {};
};

// The creator of "!!GLES" programs that device creation installs.
GpuProgram* CreateGlslGpuProgram(const std::string& text, CreateGpuProgramOutput& output);
