/*
 * Sorts program texts by their prefix and, from that kind and a renderer code, answers whether a
 * text can run or makes the program. Creation passes the text to a creator function that device
 * code has installed in a shared table, and returns null when kind, renderer or creator do not
 * fit. The output object carries the parameter list, channel map and errors back to the caller.
 */
#include "runtime/gfx/programs/GpuProgram.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"

#include <cstring>

namespace
{
// Desktop GL, ATIfs and other-platform texts are recognised so that they can be turned down
// without an "Unrecognized" error; no renderer here runs them.
enum ProgramKind
{
    kKindDesktopGL,
    kKindGLES3,
    kKindGLES,
    kKindATIfs,
    kKindOtherPlatform,
    kKindMetal,
    kKindUnknown,
};

ProgramKind GetProgramKind(const char* source)
{
    static const char* const kDesktop[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"};
    static const char* const kOther[] = {
        "vs_1_1",        "vs_2_0",         "vs_3_0",  "ps_2_0",     "ps_3_0",     "vs_4_0_level_9",
        "ps_4_0_level_9", "vs_dx11",       "vs_4_0",  "vs_5_0",     "ps_dx11",    "ps_4_0",
        "ps_5_0",        "gs_4_0",         "gs_5_0",  "hs_5_0",     "ds_5_0",     "vs_360",
        "ps_360",        "sce_vp_rsx",     "sce_fp_rsx", "agal_vs", "agal_ps",    "sce_vp_psp2",
        "sce_fp_psp2",   "sce_vs",         "sce_ps",  "sce_hs",     "sce_ds",     "sce_gs",
    };
    // Matching is by prefix, so text after the profile name does not matter. Entries of one table
    // may be prefixes of each other, as "vs_4_0" is of "vs_4_0_level_9", since both give the same
    // kind.
    for (const char* prefix : kDesktop)
        if (StartsWith(source, prefix))
            return kKindDesktopGL;
    // "!!GLES3" before "!!GLES", which is its prefix.
    if (StartsWith(source, "!!GLES3"))
        return kKindGLES3;
    if (StartsWith(source, "!!GLES"))
        return kKindGLES;
    if (StartsWith(source, "!!ATIfs1.0"))
        return kKindATIfs;
    for (const char* prefix : kOther)
        if (StartsWith(source, prefix))
            return kKindOtherPlatform;
    if (StartsWith(source, "metal_vs") || StartsWith(source, "metal_fs"))
        return kKindMetal;
    return kKindUnknown;
}

int CurrentRenderer(GfxDevice* device)
{
    return device ? device->GetRenderer() : 0;
}
} // namespace

// Defined here, where the parameter list and channel map are complete types; the header only
// declares them, and unique_ptr needs the full type to delete them.
CreateGpuProgramOutput::CreateGpuProgramOutput() = default;
CreateGpuProgramOutput::~CreateGpuProgramOutput() = default;

GpuProgramParamList& CreateParamList(CreateGpuProgramOutput& output)
{
    // A second call destroys the earlier list, so references to it dangle.
    output.params = std::make_unique<GpuProgramParamList>();
    return *output.params;
}

VertexChannelMap& CreateChannelMap(CreateGpuProgramOutput& output)
{
    output.channels = std::make_unique<VertexChannelMap>();
    return *output.channels;
}

bool IsGpuProgramSupported(const char* source)
{
    // Asks the current device, while CreateGpuProgram asks the render thread's device.
    return IsGpuProgramSupported(source, CurrentRenderer(CurrentGfxDevicePtr()));
}

bool IsGpuProgramSupported(const char* source, int renderer)
{
    if (renderer == kGfxRendererAny)
        return true;
    switch (GetProgramKind(source))
    {
        case kKindGLES3: return renderer == kGfxRendererOpenGLES30;
        case kKindGLES: return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt;
        case kKindMetal: return renderer == kGfxRendererMetal;
        // Unknown text passes, so that creation gets to report it.
        case kKindUnknown: return true;
        default: return false;
    }
}

GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    return CreateGpuProgram(source, output, CurrentRenderer(RenderThreadGfxDevicePtr()));
}

GpuProgram* CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output, int renderer)
{
    const GpuProgramCreators& creators = GetGpuProgramCreators();
    // A known kind with the wrong renderer, or with no creator installed, gives null without an
    // error record.
    switch (GetProgramKind(source.c_str()))
    {
        case kKindDesktopGL:
        case kKindOtherPlatform: return nullptr;
        case kKindGLES3:
            if (renderer == kGfxRendererOpenGLES30 && creators.createGlsl)
                return creators.createGlsl(source.substr(7), output);
            return nullptr;
        case kKindGLES:
            if ((renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt) && creators.createGlsl)
                return creators.createGlsl(source.substr(6), output);
            return nullptr;
        case kKindATIfs:
            PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
            return nullptr;
        case kKindMetal:
            if (renderer == kGfxRendererMetal && creators.createMetal)
                return creators.createMetal(source, output);
            return nullptr;
        case kKindUnknown: break;
    }
    // An exact comparison: "!!error" followed by more text counts as unrecognised.
    if (source == "!!error")
    {
        PrintConsole("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    // substr stops at the end of the text, so fewer than ten characters are fine.
    if (!source.empty())
        output.errors.AddShaderError("Unrecognized program string: " + source.substr(0, 10) + " ...", -1, false);
    else
        output.errors.AddShaderError("Empty program string", -1, false);
    return nullptr;
}

GpuProgramCreators& GetGpuProgramCreators()
{
    // One table for the process, made on the first call with both creators null. Callers get a
    // reference, so what they assign stays in effect for later creations.
    static GpuProgramCreators creators;
    return creators;
}
