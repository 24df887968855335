#pragma once
// What the OpenGL ES devices learn from the driver: the shared capability record is
// filled from it, and the facts only the GLES code reads are kept in a GLES record
// beside it.
#include <string>

struct GraphicsCaps;

struct GraphicsCapsGLES
{
    int maxAttributes = 0;
    int maxVaryings = 0;
    int maxSamples = 0;
    int maxVertexTextureUnits = 0;
    int samplesQueryEnum = 0;
    int halfFloatType = 0;
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool hasBinaryShaders = false;
    bool useUniformBlocks = false;
    bool hasDebugMarker = false;
    bool useHighpDefaultFSPrec = false;
    bool orphanBuffers = false;
    bool hasAlphaTestQCOM = false;
    bool hasDebugKHR = false;
    bool alphaTestGreaterZeroIsNoop = false;
    bool clientMemoryDynamicVertices = false;
    bool clientMemoryIndices = false;
    bool has24BitDepth = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinearFilter = false;
    bool hasAppleMSAA = false;
    bool hasMSAARenderToTexture = false;
    bool buggyColorMaskWithMSAA = false;
    bool isMaliCopy = false;
    bool finishBeforeTextureUpload = false;
    bool forceVertexBufferObjects = false;
    bool emulateZeroColorMask = false;
    bool hasNonLinearDepth = false;
    bool hasDrawBuffersNV = false;

    // Facts of the shared record that it has no field for.
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultiSample = false;
    bool hasSRGBReadWrite = false;
    bool hasRenderTargetStencil = false;
    bool hasStencilInDepthTexture = false;
    bool hasVertexHalfFloat = false;
    bool clearOnRenderTargetRestore = false;
};

// The process-wide GLES record (filled by the device that starts).
GraphicsCapsGLES& GetGraphicsCapsGLES();

// The driver part of a GL_VERSION text: from the fourth blank-separated word on when
// the first three are "OpenGL…", "ES…" and a number; else "n/a".
std::string ParseDriverVersion(const std::string& version);

// Video memory from system memory: the next power of two in MB, divided by 4.
float VideoMemoryFromSystemMemory(int systemMemoryMB);

// Strings, vendor flags, limits, debug flags and the log lines of the current context.
void InitGLESRendererInfo(GraphicsCaps& caps, GraphicsCapsGLES& gles);
// The whole OpenGL ES 2 capability set-up on the current context: entry points,
// multisampling, the program-binary cache, limits, formats (with render-texture
// probes) and the vendor decisions.
void InitGLES20Caps(GraphicsCaps& caps, GraphicsCapsGLES& gles);

// Whether an 8x8 texture of the format can be a colour attachment (with a 16-bit
// depth buffer). The caller's framebuffer and renderbuffer bindings are kept.
bool ProbeRenderTextureFormat(unsigned internalFormat, unsigned format, unsigned type);
