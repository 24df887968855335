/*
 * Fills the capability structures for an OpenGL ES 3 device: some values are asked of the driver,
 * some follow from extensions, and the rest are constants. InitGLES30Caps first builds and
 * publishes the table of extension functions, then has the shared renderer set-up run, and only
 * then derives limits and flags. That order matters, because later lines read the renderer name,
 * the attribute limit and the Adreno flag. Values settled early, such as binary shader support,
 * feed the device flags at the end.
 */
#include "runtime/gfx/gles3/CapsGLES30.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/ProgramBinaryCache.h"

#include <algorithm>
#include <string>

namespace
{
// One instance for the whole process, handed out by reference. InitGLES30Caps writes to the
// structure it is given, not to this one by itself.
GraphicsCapsGLES30 g_Caps30;

// GL leaves the output alone when a query fails, so the preset is what the caller then gets.
int GetInt(GLenum name, int preset = 0)
{
    GLint value = preset;
    GL().GetIntegerv(name, &value);
    return value;
}

bool Has(const char* name)
{
    return HasGLExtension(name);
}

// Turns a typed function pointer into the void* that most table entries here are stored as.
template <class T>
void* Address(T function)
{
    return reinterpret_cast<void*>(function);
}
} // namespace

GraphicsCapsGLES30& GetGraphicsCapsGLES30()
{
    return g_Caps30;
}

void LoadGles30ExtFunctions(GlesExtFunctions& table, GlesProcLookup lookup)
{
    // Runs first, so the core functions assigned below replace whatever it put in the same
    // entries.
    LoadCommonExtFunctions(table, lookup);
    table.genQueries = Address(&glGenQueries);
    table.deleteQueries = Address(&glDeleteQueries);
    table.beginQuery = Address(&glBeginQuery);
    table.endQuery = Address(&glEndQuery);
    table.getQueryObjectuiv = Address(&glGetQueryObjectuiv);
    // These two entries have the types of the OES extension. The core functions take the same
    // parameters, so callers can use one entry for either.
    table.getProgramBinary = reinterpret_cast<PFNGLGETPROGRAMBINARYOESPROC>(&glGetProgramBinary);
    table.programBinary = reinterpret_cast<PFNGLPROGRAMBINARYOESPROC>(&glProgramBinary);
    table.getActiveUniformBlockiv = Address(&glGetActiveUniformBlockiv);
    table.getActiveUniformBlockName = Address(&glGetActiveUniformBlockName);
    table.uniformBlockBinding = Address(&glUniformBlockBinding);
    table.getActiveUniformsiv = Address(&glGetActiveUniformsiv);
    table.flushMappedBufferRange = Address(&glFlushMappedBufferRange);
    table.bindBufferBase = Address(&glBindBufferBase);
    table.mapBufferRange = Address(&glMapBufferRange);
    table.unmapBuffer = Address(&glUnmapBuffer);
    table.renderbufferStorageMultisample = Address(&glRenderbufferStorageMultisample);
    // Published last, once the entries are filled.
    PublishGlesExtFunctions(&table);
}

void InitGLES30Caps(GraphicsCaps& caps, GraphicsCapsGLES& gles, GraphicsCapsGLES30& gles30)
{
    // Static, so the address that the loader publishes stays valid after this function returns.
    static GlesExtFunctions table;
    // Emptied on each call, so a second initialisation keeps no entry from an earlier context.
    table = GlesExtFunctions{};
    LoadGles30ExtFunctions(table, &GetGLProcAddress);
    gles.hasMultiSample = true;
    // In place before InitGLESRendererInfo runs, which receives this structure.
    gles.samplesQueryEnum = GL_MAX_SAMPLES;
    caps.hasMultisampledRenderTextures = true;
    caps.hasImplicitMultisampleResolve = false;
    InitGLESRendererInfo(caps, gles);
    // An upper bound only: a driver that reports 16 ends up with 11, one that reports 8 would keep
    // 8.
    gles.maxAttributes = std::min(gles.maxAttributes, 11);
    gles.halfFloatType = GL_HALF_FLOAT;
    gles.hasBinaryShaders = InitProgramBinaryCache(caps.rendererName);
    gles.useUniformBlocks = true;
    gles.useHighpDefaultFSPrec = true;

    caps.shaderLevel = 30;
    caps.maxVertexLights = 4;
    gles.hasAnisoFilter = Has("GL_EXT_texture_filter_anisotropic");
    // The enum belongs to the extension, so it is queried only when that is present; 1 means no
    // anisotropy.
    caps.maxAnisotropy = gles.hasAnisoFilter ? GetInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    // A driver that reports 96 gives 32, a failed query also gives 32, and the result is never
    // below 1.
    const int units = std::clamp(GetInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32), 1, 32);
    caps.maxTexImageUnits = caps.maxTexCoords = caps.maxTexUnits = units;
    // At most 4, even if the driver has more attachments; a failed query gives 1.
    caps.maxRenderTargets = std::min(GetInt(GL_MAX_COLOR_ATTACHMENTS, 1), 4);
    caps.maxTextureSize = GetInt(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = GetInt(GL_MAX_RENDERBUFFER_SIZE);
    gles.hasMipLevelBias = true;
    gles.hasMipMaxLevel = true;
    caps.hasSrcColorBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = true;
    caps.hasTextureCompressionOnLoad = false;

    // Indexed by texture format number. Entries not named below are left as they are.
    bool* tex = caps.supportsTextureFormat;
    tex[14] = Has("GL_APPLE_texture_format_BGRA8888") || Has("GL_EXT_texture_format_BGRA8888") ||
              Has("GL_IMG_texture_format_BGRA8888");
    const bool s3tc = Has("GL_EXT_texture_compression_s3tc");
    // The s3tc extension switches on all three entries, the narrower ones a single entry each:
    // with dxt1 alone, 10 is on while 11 and 12 stay off.
    tex[10] = s3tc || Has("GL_EXT_texture_compression_dxt1");
    tex[11] = s3tc || Has("GL_CHROMIUM_texture_compression_dxt3") || Has("GL_ANGLE_texture_compression_dxt3");
    tex[12] = s3tc || Has("GL_CHROMIUM_texture_compression_dxt5") || Has("GL_ANGLE_texture_compression_dxt5");
    const bool pvrtc = Has("GL_IMG_texture_compression_pvrtc");
    tex[30] = tex[31] = tex[32] = tex[33] = pvrtc;
    tex[35] = tex[36] = Has("GL_AMD_compressed_ATC_texture") || Has("GL_ATI_texture_compression_atitc");
    tex[34] = true;
    // Set without an extension check, unlike the twelve entries after them, which share one.
    for (int format = 41; format <= 47; ++format)
        tex[format] = true;
    const bool astc = Has("GL_KHR_texture_compression_astc_ldr");
    for (int format = 48; format <= 59; ++format)
        tex[format] = astc;
    tex[2] = false;

    bool* rt = caps.supportsRenderTextureFormat;
    for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
        rt[format] = true;
    // Off in every case: neither extension list below contains 10.
    rt[10] = false;
    if (Has("GL_EXT_color_buffer_float"))
    {
        for (int format : {2, 9, 11, 12, 13, 14, 15})
            rt[format] = true;
    }
    else if (Has("GL_EXT_color_buffer_half_float"))
    {
        // These three are also in the longer list above, so nothing is lost by not testing this
        // extension when the full float one is there.
        for (int format : {2, 13, 15})
            rt[format] = true;
    }
    caps.hasVolumeTextures = true; // 3D textures are core in OpenGL ES 3
    caps.hasRenderTo3DTexture = true;
    caps.npotTextureSupport = caps.npotRenderTextureSupport = 2;
    gles.hasSRGBReadWrite = false;
    caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
    caps.hasPackedDepthStencil = true;
    caps.hasNativeDepthTexture = true;
    caps.hasDepthStencilTexture = true;
    gles.hasRenderTargetStencil = true;
    gles.hasStencilInDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasCubeShadowMaps = true;
    caps.noSoftShadows = false;
    caps.noNativeShadowMapFiltering = false;
    caps.noNativeShadowMapsForSpots = false;
    gles.hasVertexHalfFloat = true;
    caps.hasTwoSidedStencil = true;
    caps.hasShadowCollectorPass = false;
    caps.needsPrepassDepthCopy = false;

    gles30.maxUniformBlockSize = GetInt(GL_MAX_UNIFORM_BLOCK_SIZE);
    gles30.maxVertexUniformComponents = GetInt(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    // The seven flags of the device's own use, in their fixed order.
    const bool emulator = caps.rendererName.find("Mali OpenGL ES Emulator") != std::string::npos;
    // False only for the emulator without binary shaders; any other renderer gets true whatever
    // its binary support.
    gles30.hasTransformFeedbackSkinning = gles.hasBinaryShaders || !emulator;
    // Adreno gets neither buffer mapping nor, two lines on, uniform buffers, although
    // useUniformBlocks was set for every renderer above.
    gles30.useBufferMapping = !gles.isAdreno;
    gles30.hasTwoSidedStencil = true;
    gles30.useUniformBuffers = !gles.isAdreno;
    gles30.avoidBufferSubData = false;
    gles30.disableMappedDynamicBuffers = false;
    gles30.emulatorWorkarounds = emulator;
}
