#pragma once
#include <string>

// What the running graphics device can do. One process-wide record, alive from static
// initialisation on with conservative defaults; the device created at start-up
// overwrites the fields it knows and everything else only reads it.
struct GraphicsCaps
{
    static constexpr int kTextureFormatCount = 60;        // TextureFormat values 0..59
    static constexpr int kRenderTextureFormatCount = 21;  // RenderTextureFormat values 0..20

    GraphicsCaps();

    std::string rendererName;
    std::string vendorName;
    std::string versionText;
    std::string versionMatchText;
    std::string driverText;

    int shaderLevel = 20;
    float videoMemoryMB = 16.0f;
    int maxVertexLights = 8;
    int maxAnisotropy = 1;
    // Whether textures may be filtered anisotropically (the Metal device sets it; the OpenGL ES
    // devices keep theirs in their own record).
    bool hasAnisoFilter = false;
    int maxTexImageUnits = 8;
    int maxTexCoords = 1;
    int maxTexUnits = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxRenderTargets = 1;
    bool hasFixedFunction = true;

    bool supportsTextureFormat[kTextureFormatCount];             // true for 0..14
    bool supportsRenderTextureFormat[kRenderTextureFormatCount]; // true for 7 and 9

    int npotTextureSupport = 0;       // 0 none, 1 restricted, 2 full
    int npotRenderTextureSupport = 0; // 0 none
    bool hasComputeShaders = false;
    bool hasIndirectDraw = false; // draws whose arguments come from a compute buffer
    bool clearHonoursViewport = true;
    bool hasRenderToTexture = false;
    bool hasPackedDepthStencil = false;
    bool hasTwoSidedStencil = false;
    bool hasGrabPass = true;
    bool supportsDeferredLighting = false;

    // Start true; every device here clears them. The first is read when a light's
    // shadow keywords are chosen, the second by the camera's set-up.
    bool hasShadowCollectorPass = true;
    bool needsPrepassDepthCopy = true;

    bool hasVolumeTextures = false;
    bool compressedTexturesNeedPowerOfTwo = false;
    bool hasNativeShadowMap = false;
    // Shadows: point lights may render into a cube map; no blur of soft shadows; native
    // shadow maps are sampled unfiltered; spot lights use plain depth maps.
    bool hasCubeShadowMaps = false;
    bool noSoftShadows = false;
    bool noNativeShadowMapFiltering = false;
    bool noNativeShadowMapsForSpots = false;
    bool hasMultisampledRenderTextures = false;
    bool hasImplicitMultisampleResolve = false;
    bool hasMipMappedRenderTextures = false;
    bool noMipMappedCubeRenderTextures = false;
    bool noMipMappedVolumeRenderTextures = false;
    bool hasRenderToCubemap = false;
    bool hasRenderTo3DTexture = false;
    bool hasNativeDepthTexture = false;
    bool hasDepthStencilTexture = false;
    bool noDepthTextureFromDepthBuffer = false;
    bool hasFilterableHalfTextures = false;
    bool hasSrcColorBlendFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSub = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    // Whether images loaded from bytes may be compressed on load (no device here allows it).
    bool hasTextureCompressionOnLoad = false;
    // Whether the device can generate a texture's mip levels itself (the OpenGL ES 2
    // device says it can).
    bool hasAutoMipMapGeneration = false;
    // Whether meshes may keep half- and byte-precision channels (stream compression). The
    // vertex buffers of this system's devices read full-precision channels only, so no
    // device sets it.
    bool hasCompactVertexFormats = false;
    // Whether the device reads vertex colours in its own byte order (none here does).
    bool needsSwizzledVertexColors = false;
    // Lightmaps in RGBM encoding: the flag counts only where the level is 3 or more (the
    // GLES2 and Metal devices leave the flag false).
    bool hasRGBMLightmaps = false;
    int rgbmLightmapLevel = 0;
    bool UsesRGBMLightmaps() const { return hasRGBMLightmaps && rgbmLightmapLevel >= 3; }

    // Called once right after the device was created: sets supportsDeferredLighting
    // from the fields above and the host's physical memory size.
    void ComputeDeferredSupport();
    // The rule itself, with the memory size in megabytes (0 when unknown).
    void ComputeDeferredSupport(int systemMemoryMB);
};

// The process-wide record.
GraphicsCaps& GetGraphicsCaps();

// True when `word` occurs in `text` as a whole space-separated word. A null or empty
// word, a word containing a space, or a null text answer false.
bool FindWholeWord(const char* text, const char* word);

// True when the current OpenGL context lists the extension. The list is fetched on
// first use and kept; when it cannot be fetched (no current context) the answer is
// false and the next call tries again.
bool HasGLExtension(const char* name);

// Why the graphics processor cannot be used; empty when it can (always, here).
std::string GetGPUUnsupportedReason();
