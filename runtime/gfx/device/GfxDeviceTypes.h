#pragma once
// The vocabulary of the graphics device interface: ids and handles, the render-state
// descriptors that key the devices' state-object caches, and the enumerations whose
// numbers cross the interface.
#include "runtime/core/utility/FogMode.h"

#include <cstdint>

using TextureID = uint32_t;       // 0 = no texture; handed out from 11 on
using ComputeBufferID = uint32_t; // handed out from 1 on

enum CompareFunction : int32_t
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
    kFuncCount,
};

enum BlendMode : int32_t
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
};

enum BlendOp : int32_t
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
};

enum StencilOp : int32_t
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
};

enum CullMode : int32_t
{
    kCullOff = 0,
    kCullFront,
    kCullBack,
};

enum ClearFlags : uint32_t
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
    kClearAll = 7,
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip,
    kPrimitiveQuads,
    kPrimitiveLines,
    kPrimitiveLineStrip,
    kPrimitivePoints,
};

// Primitives drawn from a count of indices (or vertices); 0 for an unknown type.
int GetPrimitiveCount(int count, GfxPrimitiveType type);

enum TextureDimension : int32_t
{
    kTexDimUnknown = 0,
    kTexDimNone,
    kTexDim2D,
    kTexDim3D,
    kTexDimCube,
    kTexDimAny,
};

enum FilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear,
    kTexFilterTrilinear,
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp,
};

enum TexGenMode : int32_t
{
    kTexGenDisabled = 0,
    kTexGenSphereMap,
    kTexGenObject,
    kTexGenEyeLinear,
    kTexGenCubeReflect,
    kTexGenCubeNormal,
};

// The program slots of a pass; only vertex and fragment hold programs.
enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderTypeCount = 6,
};

enum ImmediateShapeType : int32_t
{
    kShapeCube = 0,
    kShapeDodecahedron,
};

// The renderer code every device sets in its constructor. 4 and 10 are only known
// to the program-kind tests.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererAny = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES20Alt = 10,
    kGfxRendererOpenGLES30 = 11,
    kGfxRendererMetal = 16,
};

// Defined by the texture, mesh and camera subsystems; the interface only passes them.
enum CubemapFace : int32_t;
enum DepthBufferFormat : int32_t;
enum TextureUsageMode : int32_t;
enum TextureColorSpace : int32_t;
enum RenderTextureFormat : int32_t;
enum class TextureFormat : int32_t;

struct BlendStateDesc
{
    int32_t srcBlend = kBlendOne;
    int32_t dstBlend = kBlendZero;
    int32_t srcBlendAlpha = kBlendOne;
    int32_t dstBlendAlpha = kBlendZero;
    int32_t blendOp = kBlendOpAdd;
    int32_t blendOpAlpha = kBlendOpAdd;
    uint32_t renderTargetWriteMask = 15; // 8 red, 4 green, 2 blue, 1 alpha
    int32_t alphaTest = kFuncDisabled;
    uint8_t alphaToMask = 0;
    uint8_t pad[3] = {};

    // Blending is off exactly for One, Zero, One, Zero.
    bool BlendingDisabled() const
    {
        return srcBlend == kBlendOne && dstBlend == kBlendZero && srcBlendAlpha == kBlendOne &&
               dstBlendAlpha == kBlendZero;
    }
};
static_assert(sizeof(BlendStateDesc) == 36, "nine words");

struct DepthStateDesc
{
    uint8_t depthWrite = 1;
    uint8_t pad[3] = {};
    int32_t depthFunc = kFuncLess;
};

struct StencilStateDesc
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t pad = 0;
    int32_t stencilFuncFront = kFuncAlways;
    int32_t stencilPassOpFront = kStencilOpKeep;
    int32_t stencilFailOpFront = kStencilOpKeep;
    int32_t stencilZFailOpFront = kStencilOpKeep;
    int32_t stencilFuncBack = kFuncAlways;
    int32_t stencilPassOpBack = kStencilOpKeep;
    int32_t stencilFailOpBack = kStencilOpKeep;
    int32_t stencilZFailOpBack = kStencilOpKeep;
};
static_assert(sizeof(StencilStateDesc) == 36, "36 bytes");

struct RasterStateDesc
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;             // constant offset ("units"); a device hands it on as a float
    float slopeScaledDepthBias = 0.0f; // "factor"
};

// Device state objects begin with a copy of their descriptor; devices add their own
// translated values after it.
struct DeviceBlendState
{
    BlendStateDesc sourceState;
};
struct DeviceDepthState
{
    DepthStateDesc sourceState;
};
struct DeviceStencilState
{
    StencilStateDesc sourceState;
};
struct DeviceRasterState
{
    RasterStateDesc sourceState;
};

// One fixed-function light (64 bytes).
struct GfxVertexLight
{
    float position[4] = {0, 0, 1, 0}; // w = 0 for directional lights
    float spotDirection[4] = {0, 0, 1, 0};
    float color[4] = {};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = 0.0f; // degrees; 0 or less: no spot
    int32_t type = 0;       // 1 = directional
};
static_assert(sizeof(GfxVertexLight) == 64, "64 bytes");


struct GfxFogParams
{
    int32_t mode = kFogDisabled;
    float color[4] = {};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};
static_assert(sizeof(GfxFogParams) == 32, "32 bytes");

// A device-owned render surface; its common part is defined with the surfaces.
struct RenderSurfaceBase;
using RenderSurfaceHandle = RenderSurfaceBase*;

// Opaque fixed-function combiner set of a device.
struct TextureCombinersHandle
{
    void* object = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

// A float of a pass: the constant, or the named property when nameID is not -1.
struct FloatPropertyRef
{
    float value = 0.0f;
    int32_t nameID = -1;
};
// A colour of a pass: four floats, or all four from the vector property when
// vectorNameID is not -1.
struct ColorPropertyRef
{
    FloatPropertyRef components[4];
    int32_t vectorNameID = -1;
};
