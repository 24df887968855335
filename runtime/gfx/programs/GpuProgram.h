#pragma once
// Compiled GPU programs and their creation from a shader asset's program text. The
// text's prefix names its kind ("!!GLES3", "!!GLES", "metal_vs", other platforms'
// profiles); the device's renderer code decides which kinds it runs.
#include "runtime/gfx/errors/ShaderErrors.h"

#include <cstdint>
#include <memory>
#include <string>

class GpuProgramParamList;
class VertexChannelMap;
struct UsedPropertySet;

class GpuProgram
{
public:
    GpuProgram() = default;
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // Uploads the prepared values (Metal); the OpenGL ES devices apply their programs themselves.
    virtual void ApplyGpuProgram(const GpuProgramParamList& params, const uint8_t* preparedValues) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }
    // Points the program's own samplers at the units the list's texture parameters name,
    // once the list is complete (programs whose units are fixed by their text do nothing).
    virtual void BindTextureUnits(const GpuProgramParamList& params) { (void)params; }
    // The name of the shader the program belongs to, for the device's own labels (Metal
    // labels its pipelines with the fragment program's); the GL family keeps none.
    virtual void SetName(const std::string& name) { (void)name; }

    int GetProgramType() const { return m_ProgramType; }
    // Which device family made the program: 0 for the GL family, 3 for Metal.
    int GetImplementationCode() const { return m_ImplementationCode; }

protected:
    int32_t m_ProgramType = -1; // 1 vertex, 2 fragment, 6 a GLSL program of both stages
    int32_t m_ImplementationCode = 0;
    bool m_NotSupported = false;
};

// The base of the GL-family programs.
class GpuProgramGL : public GpuProgram
{
protected:
    std::string m_Source;
};

// A compiled program as the devices see it when they make its fog variants: the
// program, its parameter list for each device fog mode 0..3 (the four may be one shared
// list, see CreateGpuProgramOutput::flags) and the binding of shader channels to its
// vertex inputs. The shader system owns it.
struct GpuProgramVariants
{
    static constexpr int kFogModeCount = 4;
    // The entry that draws with a device fog mode: 1 to 3 their own, any other mode (off,
    // unknown) the no-fog entry 0, as the programs draw an unknown mode without fog.
    static constexpr int FogIndex(int fogMode) { return fogMode >= 1 && fogMode < kFogModeCount ? fogMode : 0; }

    GpuProgram* program = nullptr;
    GpuProgramParamList* params[kFogModeCount] = {};
    VertexChannelMap* channels = nullptr;
};

// What creating one program produces besides the program.
struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput();
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    // 1: the program makes one program object per fog mode, so each fog mode needs a
    // parameter list of its own; 0: one list serves every fog mode.
    uint32_t flags = 0;
    std::unique_ptr<GpuProgramParamList> params; // made by CreateParamList
    ShaderErrors errors;
    std::unique_ptr<VertexChannelMap> channels; // made by CreateChannelMap
    // The sub-program's set of used property names, which the program's own
    // parameters join (programs that reflect their uniforms); null: none kept.
    UsedPropertySet* used = nullptr;
};

// The output's new empty parameter list (replacing one it had).
GpuProgramParamList& CreateParamList(CreateGpuProgramOutput& output);
// The output's new default channel map.
VertexChannelMap& CreateChannelMap(CreateGpuProgramOutput& output);

// Whether the current device can run a program text; text without a known prefix
// answers true.
bool IsGpuProgramSupported(const char* source);
bool IsGpuProgramSupported(const char* source, int renderer);

// The device operation's common body: the program of the text for the render-thread
// device's renderer, or null (with a console message or an error record in the output).
GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output);
GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output, int renderer);

// The program creators of the device families, installed by the devices' code: the
// GLSL creator gets the text after the "!!GLES3" or "!!GLES" prefix, the Metal creator
// the whole text. Not set: no program is made.
struct GpuProgramCreators
{
    GpuProgram* (*createGlsl)(const std::string& text, CreateGpuProgramOutput& output) = nullptr;
    GpuProgram* (*createMetal)(const std::string& text, CreateGpuProgramOutput& output) = nullptr;
};
GpuProgramCreators& GetGpuProgramCreators();
