/*
 * Fills two capability records, one shared and one for GLES alone, by asking the current OpenGL ES
 * context for its strings, limits, extensions and entry points. InitGLES20Caps drives the work: it
 * loads entry points and multisampling facts, calls InitGLESRendererInfo for strings and vendor
 * flags, then derives limits, formats and vendor decisions from both. Order matters, since later
 * steps read fields set by earlier ones. Render-texture formats are mostly tested by building a
 * small framebuffer, whose set-up and clean-up ProbeSetup ties to a scope. All of it needs a
 * current context on the calling thread.
 */
#include "runtime/gfx/gles/GlesCaps.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/utility/GLSLFogPatch.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles/ProgramBinaryCache.h"

#include <plat/profile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// All zero and false until an init call is given this record, so QueryMaxVaryings returns 0 before
// then.
GraphicsCapsGLES g_GlesCaps;

std::string GLText(GLenum name)
{
    const GLubyte* text = GL().GetString(name);
    return text ? reinterpret_cast<const char*>(text) : "<unknown>";
}

int GetInt(GLenum name, int preset = 0)
{
    // A failed query leaves the variable untouched, so the caller gets the preset back instead of
    // an undefined value.
    GLint value = preset;
    GL().GetIntegerv(name, &value);
    return value;
}

bool Has(const char* name)
{
    return HasGLExtension(name);
}

// "a.b.c" compared as numbers, part by part (missing parts are 0).
int CompareVersions(const std::string& a, const std::string& b)
{
    // sscanf stops at the first part that does not match, so the parts it never reaches keep these
    // zeros: "5.0" and "5" compare equal. Numeric parts also put "4.10" after "4.9", which a text
    // comparison would reverse.
    int va[3] = {}, vb[3] = {};
    std::sscanf(a.c_str(), "%d.%d.%d", &va[0], &va[1], &va[2]);
    std::sscanf(b.c_str(), "%d.%d.%d", &vb[0], &vb[1], &vb[2]);
    for (int i = 0; i < 3; ++i)
        if (va[i] != vb[i])
            return va[i] < vb[i] ? -1 : 1;
    return 0;
}

// Model code 10: a machine identifier "iPad2," followed by 1 to 4.
bool IsModelCode10(const std::string& model)
{
    // The prefix is 6 characters long, so a bare "iPad2," with no number is turned away before
    // atoi reads from offset 6.
    if (model.rfind("iPad2,", 0) != 0 || model.size() <= 6)
        return false;
    // atoi takes the whole run of digits: "iPad2,3" gives 3 and matches, while "iPad2,12" gives 12
    // and does not.
    const int number = std::atoi(model.c_str() + 6);
    return number >= 1 && number < 5;
}

// The driver's extension list, in lines of at most 1,023 characters.
void PrintExtensions(const char* extensions)
{
    // Leading line breaks are skipped here and runs of them after each line below, so no empty
    // lines are printed.
    while (*extensions == '\n' || *extensions == '\r')
        ++extensions;
    const char* p = extensions;
    while (*p)
    {
        const char* end = p;
        while (*end && *end != '\n' && *end != '\r')
            ++end;
        // A line of 2,500 characters is printed as pieces of 1,023, 1,023 and 454. The cut goes by
        // length alone, so a name can be split over two log lines.
        for (const char* chunk = p; chunk < end; chunk += 1023)
        {
            // The piece is not null-terminated; the precision passed to "%.*s" stops the read, and
            // it must be an int.
            const int n = static_cast<int>(std::min<ptrdiff_t>(end - chunk, 1023));
            PrintConsole("%.*s\n", n, chunk);
        }
        p = end;
        while (*p == '\n' || *p == '\r')
            ++p;
    }
}

// Owns the framebuffer, 8x8 depth buffer and texture that format probes share. The constructor
// saves the caller's framebuffer and renderbuffer bindings and leaves its own bound; the
// destructor puts the saved ones back. Nothing may bind another framebuffer in between, because
// Probe and the destructor act on whichever one is bound. The 2D texture binding is not saved, and
// each probe leaves it at 0.
struct ProbeSetup
{
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    GLuint texture = 0;

    ProbeSetup()
    {
        GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
        GL().GetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
        GL().GenFramebuffers(1, &framebuffer);
        GL().BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GL().GenRenderbuffers(1, &depth);
        GL().BindRenderbuffer(GL_RENDERBUFFER, depth);
        GL().RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
        GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        GL().GenTextures(1, &texture);
    }
    ~ProbeSetup()
    {
        // Detaching works on the bound framebuffer, so it has to come before the caller's
        // framebuffer is bound again.
        GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        GL().BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
        GL().DeleteFramebuffers(1, &framebuffer);
        GL().BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
        GL().DeleteRenderbuffers(1, &depth);
        GL().DeleteTextures(1, &texture);
    }
    // A copy would delete the same GL names a second time and restore the bindings twice.
    ProbeSetup(const ProbeSetup&) = delete;
    ProbeSetup& operator=(const ProbeSetup&) = delete;

    bool Probe(GLenum internalFormat, GLenum format, GLenum type) const
    {
        GL().BindTexture(GL_TEXTURE_2D, texture);
        // Only level 0 is ever defined, and GL's default minifying filter expects mipmaps, so the
        // filter is set to one that needs none.
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The null pointer allocates storage without uploading pixels. One texture object serves
        // successive probes, as each call redefines level 0.
        GL().TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), 8, 8, 0, format, type, nullptr);
        GL().FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        GL().FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        const GLenum status = GL().CheckFramebufferStatus(GL_FRAMEBUFFER);
        GL().BindTexture(GL_TEXTURE_2D, 0);
        return status == GL_FRAMEBUFFER_COMPLETE;
    }
};

int QueryMaxVaryings()
{
    return g_GlesCaps.maxVaryings;
}
} // namespace

GraphicsCapsGLES& GetGraphicsCapsGLES()
{
    return g_GlesCaps;
}

std::string ParseDriverVersion(const std::string& version)
{
    size_t at = 0;
    std::string words[3];
    for (std::string& word : words)
    {
        while (at < version.size() && version[at] == ' ')
            ++at;
        // When no further blank exists, find returns npos; the clamp turns that into the text's
        // end, so short input yields empty words instead of running past it.
        const size_t end = std::min(version.find(' ', at), version.size());
        word = version.substr(at, end - at);
        at = end;
    }
    // rfind(..., 0) == 0 is a prefix test, so "ES-CM" passes as well as "ES". Only the first
    // character of the third word has to be a digit.
    const bool form = words[0].rfind("OpenGL", 0) == 0 && words[1].rfind("ES", 0) == 0 && !words[2].empty() &&
                      words[2][0] >= '0' && words[2][0] <= '9';
    while (at < version.size() && version[at] == ' ')
        ++at;
    // "OpenGL ES 2.0 build 7" returns "build 7", with its inner blanks kept; "OpenGL ES 2.0" alone
    // has nothing left and returns "n/a".
    if (!form || at >= version.size())
        return "n/a";
    return version.substr(at);
}

float VideoMemoryFromSystemMemory(int systemMemoryMB)
{
    unsigned power = 1;
    // 1000 rounds up to 1024 and gives 256; an exact 1024 stays and also gives 256. Zero and
    // negative input leave power at 1, which the shift turns into 0. Doubling stops at 2^30, so
    // the result is at most 2^28.
    while (power < static_cast<unsigned>(std::max(systemMemoryMB, 0)) && power < (1u << 30))
        power <<= 1;
    return static_cast<float>(power >> 2);
}

bool ProbeRenderTextureFormat(unsigned internalFormat, unsigned format, unsigned type)
{
    // Builds and tears down all probe objects for a single answer; InitGLES20Caps shares one
    // set-up across its formats instead.
    ProbeSetup setup;
    return setup.Probe(internalFormat, format, type);
}

// hasMultiSample and samplesQueryEnum must already be set in the GLES record, because the sample
// limit is read through them.
void InitGLESRendererInfo(GraphicsCaps& caps, GraphicsCapsGLES& gles)
{
    caps.rendererName = GLText(GL_RENDERER);
    caps.vendorName = GLText(GL_VENDOR);
    caps.versionText = GLText(GL_VERSION);
    caps.driverText = ParseDriverVersion(caps.versionText);
    caps.versionMatchText = caps.versionText;
    caps.videoMemoryMB = VideoMemoryFromSystemMemory(plat::CurrentProfile().memoryMB);

    gles.maxAttributes = GetInt(GL_MAX_VERTEX_ATTRIBS);
    gles.maxVaryings = GetInt(GL_MAX_VARYING_VECTORS);
    if (gles.samplesQueryEnum == 0)
        gles.samplesQueryEnum = 0x8D57;
    // Without multisampling the query is skipped and the limit is 0.
    gles.maxSamples = gles.hasMultiSample ? GetInt(static_cast<GLenum>(gles.samplesQueryEnum)) : 0;
    gles.maxVertexTextureUnits = GetInt(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS);
    // The callback reads the process-wide record when it is called, so it reports the limit stored
    // above if gles is that record.
    SetMaxVaryingVectorsQuery(&QueryMaxVaryings);

    const std::string& renderer = caps.rendererName;
    // These are case-sensitive substring searches and do not exclude each other. A renderer named
    // "Adreno" ends with both isAdreno and isPowerVR true, because the latter is set regardless
    // below.
    gles.isPowerVR = renderer.find("PowerVR") != std::string::npos;
    gles.isMali = renderer.find("Mali") != std::string::npos;
    gles.isAdreno = renderer.find("Adreno") != std::string::npos;
    gles.isTegra = renderer.find("Tegra") != std::string::npos;
    gles.isIntel = renderer.find("Intel") != std::string::npos;
    gles.isPowerVR = true; // the platform's GPU family, whatever the driver's name
    gles.clearOnRenderTargetRestore = true;

    const GlesExtFunctions* ext = GetGlesExtFunctions();
    // An advertised extension is not enough: the function table and the needed entry points must
    // exist too, so code that sees the flag can call them.
    gles.hasDebugMarker = Has("GL_EXT_debug_marker") && ext && ext->pushGroupMarker && ext->popGroupMarker;
    gles.hasAlphaTestQCOM = Has("GL_QCOM_alpha_test") && ext && ext->alphaFuncQCOM;
    gles.hasDebugKHR = Has("GL_KHR_debug") && ext && ext->debugMessageControl && ext->debugMessageCallback;
    gles.orphanBuffers = false;
    gles.forceVertexBufferObjects = false;

    PrintConsole("Renderer: %s\n", caps.rendererName.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorName.c_str());
    PrintConsole("Version:  %s\n", caps.versionText.c_str());
    // Read directly and not through GLText, so that a null result can be told apart and logged as
    // an error.
    const GLubyte* extensions = GL().GetString(GL_EXTENSIONS);
    if (extensions)
        PrintExtensions(reinterpret_cast<const char*>(extensions));
    else
        ErrorString("glGetString(GL_EXTENSIONS) - failure");
}

void InitGLES20Caps(GraphicsCaps& caps, GraphicsCapsGLES& gles)
{
    // Entry points and multisampling.
    static GlesExtFunctions table;
    // The table is static, so its storage outlives this call; resetting it keeps entry points from
    // an earlier run from surviving into this one.
    table = GlesExtFunctions{};
    LoadGlesExtFunctions(table, &GetGLProcAddress);
    const MultisampleSupport msaa = LoadMultisampleFunctions(table, &GetGLProcAddress, &HasGLExtension);
    gles.hasAppleMSAA = msaa.resolveStyle;
    gles.hasMSAARenderToTexture = msaa.renderToTexture;
    gles.samplesQueryEnum = msaa.samplesQueryEnum;
    // Either multisampling style counts, but only render-to-texture sets the implicit-resolve flag
    // below.
    gles.hasMultiSample = msaa.resolveStyle || msaa.renderToTexture;
    caps.hasMultisampledRenderTextures = gles.hasMultiSample;
    caps.hasImplicitMultisampleResolve = msaa.renderToTexture;
    // Placed between the multisampling facts it reads and the code below, which needs its renderer
    // name, version text and vendor flags.
    InitGLESRendererInfo(caps, gles);
    gles.halfFloatType = 0x8D61;
    // The cache is started only when the extension is present, and the flag also needs that start
    // to succeed.
    gles.hasBinaryShaders = Has("GL_OES_get_program_binary") && InitProgramBinaryCache(caps.rendererName);
    gles.useUniformBlocks = false;
    gles.useHighpDefaultFSPrec = gles.isTegra || gles.isAdreno;

    caps.shaderLevel = 30;
    caps.maxVertexLights = 4;
    caps.maxAnisotropy = Has("GL_EXT_texture_filter_anisotropic") ? GetInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    // A failed query counts as 32. A driver reporting 48 is held to 32, one reporting 8 keeps 8,
    // and the result never drops below 1.
    const int units = std::clamp(GetInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 32), 1, 32);
    caps.maxTexImageUnits = caps.maxTexCoords = caps.maxTexUnits = units;
    caps.maxTextureSize = GetInt(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = GetInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps.maxRenderTextureSize = GetInt(GL_MAX_RENDERBUFFER_SIZE);
    gles.hasDrawBuffersNV =
        Has("GL_NV_draw_buffers") && Has("GL_NV_fbo_color_attachments") && GetGlesExtraFunctions().drawBuffersNV;
    // Without the extension, maxRenderTargets keeps the value the record came in with.
    if (gles.hasDrawBuffersNV)
        caps.maxRenderTargets = std::clamp(GetInt(GL_MAX_DRAW_BUFFERS_NV), 1, 4);
    gles.hasAnisoFilter = Has("GL_EXT_texture_filter_anisotropic");
    gles.hasMipLevelBias = Has("GL_EXT_texture_lod_bias");
    gles.hasMipMaxLevel = Has("GL_APPLE_texture_max_level");
    caps.hasSrcColorBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = Has("GL_EXT_blend_minmax");
    caps.hasTextureCompressionOnLoad = false;
    caps.hasAutoMipMapGeneration = true;

    // Texture formats the driver can sample.
    bool* tex = caps.supportsTextureFormat;
    // Entries of this array that are not assigned in this block keep the value they had on entry.
    tex[2] = tex[5] = tex[8] = tex[9] = false;
    // Float pixels go to GL as half floats.
    tex[6] = Has("GL_OES_texture_half_float");
    const bool s3tc = Has("GL_EXT_texture_compression_s3tc");
    // The general S3TC extension turns on all three entries; a narrower one turns on just its own,
    // so DXT1 alone sets tex[10] and leaves the next two off.
    tex[10] = s3tc || Has("GL_EXT_texture_compression_dxt1");
    tex[11] = s3tc || Has("GL_CHROMIUM_texture_compression_dxt3") || Has("GL_ANGLE_texture_compression_dxt3");
    tex[12] = s3tc || Has("GL_CHROMIUM_texture_compression_dxt5") || Has("GL_ANGLE_texture_compression_dxt5");
    tex[14] = Has("GL_APPLE_texture_format_BGRA8888") || Has("GL_EXT_texture_format_BGRA8888") ||
              Has("GL_IMG_texture_format_BGRA8888");
    const bool pvrtc = Has("GL_IMG_texture_compression_pvrtc");
    tex[30] = tex[31] = tex[32] = tex[33] = pvrtc;
    tex[34] = Has("GL_OES_compressed_ETC1_RGB8_texture");
    tex[35] = tex[36] = Has("GL_AMD_compressed_ATC_texture") || Has("GL_ATI_texture_compression_atitc");

    // Depth and stencil.
    caps.hasPackedDepthStencil = Has("GL_OES_packed_depth_stencil");
    gles.hasRenderTargetStencil = caps.hasPackedDepthStencil;
    caps.hasTwoSidedStencil = caps.hasPackedDepthStencil;
    // Must run before hasStencilInDepthTexture is derived below. An Adreno with packed
    // depth-stencil but no cube depth textures loses both stencil flags, while hasTwoSidedStencil
    // stays true.
    if (gles.isAdreno && !Has("GL_OES_depth_texture_cube_map"))
        gles.hasRenderTargetStencil = false;
    caps.hasNativeDepthTexture = Has("GL_OES_depth_texture") || Has("GL_GOOGLE_depth_texture");
    gles.hasStencilInDepthTexture = gles.hasRenderTargetStencil && caps.hasNativeDepthTexture;
    caps.hasNativeShadowMap = Has("GL_EXT_shadow_samplers");
    // Soft shadows need the screen-space blur, which this device does not run.
    caps.noSoftShadows = true;
    caps.hasCubeShadowMaps = true;
    caps.noNativeShadowMapFiltering = false;
    caps.noNativeShadowMapsForSpots = false;
    gles.hasVertexHalfFloat = Has("GL_OES_vertex_half_float");
    // The || binds tighter than the ?:, so either extension gives 2 and neither gives 1.
    caps.npotTextureSupport = Has("GL_OES_texture_npot") || Has("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotTextureSupport;
    gles.hasSRGBReadWrite = Has("GL_EXT_sRGB") && Has("GL_NV_sRGB_formats");
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;

    // Render-texture formats.
    bool* rt = caps.supportsRenderTextureFormat;
    rt[0] = true;
    rt[1] = caps.hasNativeDepthTexture;
    rt[3] = Has("GL_EXT_shadow_samplers");
    rt[8] = rt[10] = false;
    {
        // The enclosing braces end the probe's life here, restoring the caller's bindings before
        // the rest of the set-up. Formats whose extensions are absent are not probed, and their
        // entries keep their earlier values.
        ProbeSetup probe;
        rt[4] = probe.Probe(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        rt[5] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rt[6] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
        const bool rg = Has("GL_EXT_texture_rg");
        if (Has("GL_OES_texture_float") && Has("GL_EXT_color_buffer_float"))
        {
            rt[11] = probe.Probe(GL_RGBA, GL_RGBA, GL_FLOAT);
            // The one- and two-channel formats come from the texture_rg extension, so without it
            // the probe is skipped and the entry is false.
            rt[14] = rg && probe.Probe(GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
            rt[12] = rg && probe.Probe(GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
        }
        if (Has("GL_OES_texture_half_float") && Has("GL_EXT_color_buffer_half_float"))
        {
            // Relies on halfFloatType having been set earlier in this function.
            const GLenum half = static_cast<GLenum>(gles.halfFloatType);
            rt[2] = probe.Probe(GL_RGBA, GL_RGBA, half);
            rt[15] = rg && probe.Probe(GL_RED_EXT, GL_RED_EXT, half);
            rt[13] = rg && probe.Probe(GL_RG_EXT, GL_RG_EXT, half);
        }
        // Decided by the extension alone, with no probe.
        rt[16] = rg;
    }

    gles.has24BitDepth = Has("GL_OES_depth24");
    gles.hasMapBuffer = Has("GL_OES_mapbuffer") && GetGlesExtraFunctions().mapBufferOES;
    // Needs both entry points, since a range mapped for explicit flushing is of use only if it can
    // be flushed.
    gles.hasMapBufferRange =
        Has("GL_EXT_map_buffer_range") && table.mapBufferRange && table.flushMappedBufferRange;
    gles.hasDiscardFramebuffer = Has("GL_EXT_discard_framebuffer") && GetGlesExtraFunctions().discardFramebuffer;
    gles.hasHalfFloatLinearFilter = Has("GL_OES_texture_half_float_linear");
    gles.hasNonLinearDepth = Has("GL_NV_depth_nonlinear");

    const plat::DeviceProfile& profile = plat::CurrentProfile();
    // The range is half open: "4.3" and "4.3.5" fall inside, "5.0" and later outside. The flag is
    // only ever raised here, not cleared.
    if (IsModelCode10(profile.model) && CompareVersions(profile.systemVersion, "4.3") >= 0 &&
        CompareVersions(profile.systemVersion, "5.0") < 0)
        gles.buggyColorMaskWithMSAA = true;

    // Vendor decisions.
    if (gles.isPowerVR || gles.isAdreno)
    {
        // The two branches differ only in the dynamic-vertex flag; client-memory indices are on in
        // both.
        gles.clientMemoryDynamicVertices = true;
        gles.clientMemoryIndices = true;
    }
    else
    {
        gles.clientMemoryDynamicVertices = gles.isMali;
        gles.clientMemoryIndices = true;
    }
    // Tests the version text as well as the vendor, so an Adreno reporting "OpenGL ES 3.0" does
    // not get the flag.
    gles.finishBeforeTextureUpload = gles.isAdreno && caps.versionText.find("OpenGL ES 2") != std::string::npos;
    gles.alphaTestGreaterZeroIsNoop = gles.isPowerVR || gles.isAdreno;
    gles.isMaliCopy = gles.isMali;
    gles.emulateZeroColorMask = false;
    caps.hasShadowCollectorPass = false;
    caps.needsPrepassDepthCopy = false;
}
