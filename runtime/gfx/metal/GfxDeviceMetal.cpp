// The Metal device: framework binding, capabilities, construction, state invalidation,
// matrices, the fixed-function state and the fog constant ring.
#include "runtime/gfx/metal/GfxDeviceMetal.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/math/Half.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/metal/GpuProgramMetal.h"
#include "runtime/gfx/metal/MetalTextures.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/SheetAccess.h"
#include "runtime/gfx/programs/TextureStage.h"
#include "runtime/gfx/surface/SurfaceServices.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <new>

// LoadMetalClasses pairs these names with the fields of the class table by index. An entry added
// or moved here needs the same change in its slots array, or a class ends up in the wrong field.
const char* const kMetalClassNames[kMetalClassCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};

namespace
{
// Handed out by const reference through GetMetalClassTable, so callers that keep the reference see
// a later load or reset.
MetalClassTable g_Classes;
// Not an owning pointer: the constructor sets it, and the destructor clears it if it still names
// the device being destroyed.
GfxDeviceMetal* g_Device = nullptr;

void Identity(float m[16])
{
    // The diagonal of a 4 x 4 matrix lies at indices 0, 5, 10 and 15, the multiples of five.
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// out = a x b, column-major.
void Multiply(const float a[16], const float b[16], float out[16])
{
    // The product is built in a local array so that out may be the same array as a or b.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            // Element (row, c) is stored at c * 4 + row, so this walks along a row of a and down a
            // column of b.
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    std::memcpy(out, r, sizeof(r));
}

// Finds the index of a built-in vector by name, passing over indices that have no name. The result
// is -1 when nothing matches, which callers must test before using it as an index.
int BuiltinVector(const char* name)
{
    for (int i = 0; i < kBuiltinVectorCount; ++i)
        if (const char* n = GetBuiltinVectorName(i); n && std::strcmp(n, name) == 0)
            return i;
    return -1;
}

int BuiltinMatrix(const char* name)
{
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
        if (const char* n = GetBuiltinMatrixParamName(i); n && std::strcmp(n, name) == 0)
            return i;
    return -1;
}

// Indices of the built-in parameters this device writes itself, looked up once by name. A field is
// -1 when the name isn't in the table, and the setters then skip that parameter.
struct BuiltinSlots
{
    int ffColor = BuiltinVector("_glesFFColor");
    int fogColor = BuiltinVector("_glesFogColor");
    int fogParams = BuiltinVector("_glesFogParams");
    int ambient = BuiltinVector("glstate_lightmodel_ambient");
    int alphaRef = BuiltinVector("_glesAlphaTestReference");
    int matrixV = BuiltinMatrix("vanta_MatrixV");
    int matrixP = BuiltinMatrix("glstate_matrix_projection");
    int matrixVP = BuiltinMatrix("vanta_MatrixVP");
};

const BuiltinSlots& Slots()
{
    // The lookups run on the first call and their results stay fixed for the rest of the process.
    static const BuiltinSlots slots;
    return slots;
}

// The fog record as the fragment programs read it: four floats, then the colour as
// four half floats.
struct MetalFogConstants
{
    float params[4];
    uint16_t color[4];
};
// The record is copied into the fog buffer as raw bytes, so padding or a changed field would shift
// what the programs read: 4 * 4 + 4 * 2 = 24.
static_assert(sizeof(MetalFogConstants) == 24, "four floats and four halves");

} // namespace

const MetalClassTable& GetMetalClassTable()
{
    return g_Classes;
}

// Looks each class up by name in the framework bundle that the shell hook supplies. Without a hook
// or a bundle all the fields become null, including those filled by an earlier call.
void LoadMetalClasses()
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    mtl::Bundle* bundle = hooks.getMetalFrameworkBundle ? hooks.getMetalFrameworkBundle() : nullptr;
    // Same order as kMetalClassNames.
    const mtl::Class** slots[kMetalClassCount] = {
        &g_Classes.depthStencilDescriptor,
        &g_Classes.stencilDescriptor,
        &g_Classes.renderPipelineDescriptor,
        &g_Classes.renderPipelineColorAttachmentDescriptor,
        &g_Classes.renderPassDescriptor,
        &g_Classes.renderPassAttachmentDescriptor,
        &g_Classes.renderPassColorAttachmentDescriptor,
        &g_Classes.renderPassDepthAttachmentDescriptor,
        &g_Classes.renderPassStencilAttachmentDescriptor,
        &g_Classes.samplerDescriptor,
        &g_Classes.vertexDescriptor,
        &g_Classes.vertexAttributeDescriptor,
        &g_Classes.vertexBufferLayoutDescriptor,
        &g_Classes.textureDescriptor,
    };
    for (int i = 0; i < kMetalClassCount; ++i)
        *slots[i] = bundle ? bundle->classNamed(kMetalClassNames[i]) : nullptr;
}

void ResetMetalClassesForTests()
{
    g_Classes = MetalClassTable();
}

GfxDeviceMetal* GetMetalGfxDevice()
{
    return g_Device;
}

// Fills the record with fixed values; only the renderer name comes from the device, and it is
// empty when there is none. The light limit set here also bounds DisableLights and SetLight,
// together with kMaxLights.
void InitMetalDeviceCaps(GraphicsCaps& caps)
{
    PrintConsole("Initializing Metal device caps\n");
    const GfxShellHooks& hooks = GetGfxShellHooks();
    mtl::Device* device = hooks.getMetalDevice ? hooks.getMetalDevice() : nullptr;
    caps.rendererName = device ? device->name() : std::string();
    caps.vendorName = "Apple";
    caps.versionText = caps.versionMatchText = caps.driverText = "Metal";
    caps.shaderLevel = 30;
    caps.videoMemoryMB = 128.0f;
    caps.maxVertexLights = 8;
    caps.maxAnisotropy = 16;
    caps.hasAnisoFilter = true;
    caps.maxTexImageUnits = caps.maxTexCoords = caps.maxTexUnits = 16;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxRenderTargets = 4;
    caps.hasFixedFunction = true;
    // Only these entries and format 9 are written; the other texture formats keep what the record
    // held on entry.
    for (int format : {14, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47})
        caps.supportsTextureFormat[format] = true;
    caps.supportsTextureFormat[9] = false;
    // Writes each entry of the table: 0 to 6, 8 and 11 to 19 are on, so 7, 9 and 10 are off, as is
    // everything from 20 up.
    for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
        caps.supportsRenderTextureFormat[format] = format <= 6 || format == 8 || (format >= 11 && format <= 19);
    caps.hasVolumeTextures = true;
    // The further facts of the record: full non-power-of-two support, render textures of
    // every kind the formats allow, depth textures and shadow samplers.
    caps.npotTextureSupport = 2;
    caps.npotRenderTextureSupport = 2; // the image-effect support level
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasRenderTo3DTexture = false;
    caps.hasMipMappedRenderTextures = true;
    caps.hasMultisampledRenderTextures = true;
    caps.hasImplicitMultisampleResolve = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasDepthStencilTexture = true;
    caps.hasTwoSidedStencil = true;
    caps.hasFilterableHalfTextures = true;
    caps.hasSrcColorBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSub = true;
    caps.hasBlendMinMax = false;
    caps.hasBlendLogicOps = false;
    caps.hasPackedDepthStencil = false;
    caps.hasGrabPass = true;
    caps.clearHonoursViewport = false;
    caps.hasShadowCollectorPass = false;
    caps.needsPrepassDepthCopy = false;
}

// Sets up the display, then the window rectangle, then the capabilities, and last the device.
// Without a Metal device it returns null before touching the capabilities, but the window
// rectangle has been set by then. The size stays 0 x 0 when there is no display hook.
GfxDevice* CreateGfxDeviceMetal()
{
    const GfxShellHooks& hooks = GetGfxShellHooks();
    int width = 0, height = 0;
    if (hooks.setupMainDisplayRendering)
        hooks.setupMainDisplayRendering(&width, &height);
    PrintConsole("Init: screen size %ix%i\n", width, height);
    SetWindowRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    mtl::Device* device = hooks.getMetalDevice ? hooks.getMetalDevice() : nullptr;
    // The constructor calls methods on this pointer at once, so it must not be null from here on.
    if (!device)
        return nullptr;
    InitMetalDeviceCaps(GetGraphicsCaps());
    // Devices are destroyed with delete (DestroyRenderThreadGfxDevice): the class's own
    // operator new and delete allocate and free it for objects under the device label.
    return new GfxDeviceMetal(device);
}

void* GfxDeviceMetal::operator new(size_t size)
{
    void* memory = AllocateForObject(size, kMemGfxDevice, 16, __FILE__, __LINE__);
    // An operator new that may throw must not return null, because the new expression would go on
    // to construct the object there.
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void GfxDeviceMetal::operator delete(void* pointer)
{
    // The label has to be the one operator new allocated under.
    FreeForObject(pointer, kMemGfxDevice);
}

mtl::CommandBuffer* GetCurrentCommandBufferOfDevice();

mtl::CommandBuffer* GetCurrentCommandBuffer()
{
    mtl::CommandBuffer* buffer = GetCurrentCommandBufferOfDevice();
    // The extra retain, balanced by autorelease, keeps the buffer alive for the caller until the
    // autorelease pool drains, even if the device lets go of it sooner. The caller must not
    // release it.
    if (buffer)
        buffer->retain()->autorelease();
    return buffer;
}

// ---- Construction ----

namespace
{
// The creator that the constructor registers for Metal programs. It is a plain function without a
// device argument, so it finds the device through the global pointer and passes null on when no
// device exists.
GpuProgram* CreateMetalProgram(const std::string& source, CreateGpuProgramOutput&)
{
    GfxDeviceMetal* device = GetMetalGfxDevice();
    return GpuProgramMetal::CreateFromSource(device ? device->GetMetalDevice() : nullptr, source);
}
} // namespace

// Brings the device to a known state: class table, back buffer surfaces, identity matrices,
// invalidated caches, then the buffers and the program creator. The device pointer must not be
// null.
GfxDeviceMetal::GfxDeviceMetal(mtl::Device* device)
{
    LoadMetalClasses();
    m_Device = device;
    g_Device = this;
    // Both back buffer surfaces start at size 0 x 0, and the second argument tells the colour
    // surface from the depth surface.
    for (RenderSurfaceMetal* s : {&m_BackColor, &m_BackDepth})
    {
        InitRenderSurfaceMetal(s, s == &m_BackColor, 0, 0, MetalSurfaceDesc{0, 0, 1, true});
        s->samples = 1;
    }
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    m_Constants.BeginConstantFrame(0);
    InitCommonState();
    // All five are set together, so the cached world-view product agrees with the world and view
    // matrices from the start.
    Identity(m_World);
    Identity(m_View);
    Identity(m_Projection);
    Identity(m_DeviceProjection);
    Identity(m_WorldView);
    // The qualified name states which version runs: during construction a virtual call would not
    // reach a derived class anyway.
    GfxDeviceMetal::InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererMetal;
    m_OpenGLConventions = false;
    m_HalfTexelOffset = false;
    m_IsThreadable = true;
    m_DeviceOption = -1;
    m_BackBufferDepthFormat = 2;
    m_NormalizationMode = -1;
    m_Backface = m_UserBackface = m_Wireframe = false;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Adopt takes over the reference that a Metal "new" method returns, so no further retain is
    // needed and the Ref releases it.
    m_ConstantColorBuffer = mtl::Ref<mtl::Buffer>::Adopt(device->newBufferWithBytes(ones, sizeof(ones), 0));
    m_FogBuffer = mtl::Ref<mtl::Buffer>::Adopt(device->newBufferWithLength(kFogBufferBytes, 0));
    m_FogBuffer->setLabel("FogConstantBuffer");
    m_FogOffset = 0;
    GetGpuProgramCreators().createMetal = &CreateMetalProgram;
    // Makes the first EnableFog write a record. Its first two parameters are different multiples
    // of one density, so they can't both be -1 and the comparison there can't match.
    std::fill(std::begin(m_LastFogParams), std::end(m_LastFogParams), -1.0f);
    std::fill(std::begin(m_LastFogColor), std::end(m_LastFogColor), -1.0f);
}

// Ends the open render pass first, before the buffers, states and textures that its encoder may
// use are released.
GfxDeviceMetal::~GfxDeviceMetal()
{
    EndRenderPassMetal();
    ReleaseSharedIndexRing();
    m_DynamicVBO.reset();
    m_Constants.Clear();
    m_FogBuffer.reset();
    m_ConstantColorBuffer.reset();
    m_Samplers.Clear();
    m_Pipelines.clear();
    m_DepthStencilStates.clear();
    m_ShadowEncoder.reset();
    m_VertexLayouts.Clear();
    m_BackColor.texture.reset();
    m_BackColor.secondTexture.reset();
    m_BackDepth.texture.reset();
    m_BackDepth.secondTexture.reset();
    // The creator is removed only if it is still this file's function, so a replacement registered
    // by other code is left in place.
    if (GetGpuProgramCreators().createMetal == &CreateMetalProgram)
        GetGpuProgramCreators().createMetal = nullptr;
    // A device constructed later has taken over the global pointer, and destroying the older one
    // must not clear it.
    if (g_Device == this)
        g_Device = nullptr;
}

// Forgets what has been sent to the encoder, so that later setters and draws don't skip work
// because a cached value looks unchanged. Pointers go to null, and ids, offsets and the stencil
// reference go to -1. The matrices and the fog ring are not touched.
void GfxDeviceMetal::InvalidateState()
{
    m_ImmediateVertices.clear();
    m_ImmediateCurrent = MetalImmediateVertex();
    m_ImmediateColorSet = false;
    m_BlendState = nullptr;
    m_RasterState = nullptr;
    m_DepthState = nullptr;
    m_StencilState = nullptr;
    // The states are null now, so setting null again would not raise these flags by itself.
    m_RasterDirty = m_DepthStencilDirty = true;
    m_FixedFunctionPrograms = false;
    for (int s = 0; s < kShaderTypeCount; ++s)
    {
        m_StagePrograms[s] = nullptr;
        m_StageParams[s] = nullptr;
        m_StageActive[s] = nullptr;
        // Zero could be taken for a texture id that was really bound, so the entries get the
        // marker -1, and the next SetTexture with another id goes through to the binding.
        for (TextureID& bound : m_BoundTextures[s])
            bound = static_cast<TextureID>(-1);
    }
    // The encoder's buffer and pipeline bindings are sent again with the next draw.
    std::fill(std::begin(m_StreamBuffers), std::end(m_StreamBuffers), nullptr);
    std::fill(std::begin(m_StreamOffsets), std::end(m_StreamOffsets), -1);
    m_CurrentPipeline = nullptr;
    m_StencilRef = -1;
    m_TextureUnitCount = 0;
    for (TextureUnitState& unit : m_Units)
    {
        Identity(unit.matrix);
        std::fill(std::begin(unit.vector), std::end(unit.vector), -1.0f);
        unit.envWords[0] = unit.envWords[1] = -1;
        unit.dimension = 0;
        unit.texGen = 255;
        unit.identity = 1;
        unit.projective = unit.fromPosition = unit.fromNormal = 0;
    }
    // The masks mirror fromPosition and fromNormal of the units, which were just cleared, and have
    // to change along with them.
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (invert == GetInvertProjectionMatrix())
        return;
    // The base class keeps the flag that GetInvertProjectionMatrix reports, and the early return
    // above relies on it.
    GfxThreadableDevice::SetInvertProjectionMatrix(invert);
    // Starts again from the matrix the caller gave: MakeDeviceProjectionMatrix works in place, so
    // running it on the converted matrix would convert it twice.
    std::memcpy(m_DeviceProjection, m_Projection, sizeof(m_DeviceProjection));
    MakeDeviceProjectionMatrix(m_DeviceProjection, false, invert);
    m_ProjectionDirty = true;
    // The state pointers haven't changed, so their setters would not notice that anything has to
    // be sent again.
    m_RasterDirty = m_DepthStencilDirty = true;
}

// ---- State objects (kept; sent to the encoder with the draws) ----

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const BlendStateDesc& state)
{
    return m_StateCaches.blend.Get(state);
}

const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const DepthStateDesc& state)
{
    return m_StateCaches.depth.Get(state);
}

const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const StencilStateDesc& state)
{
    return m_StateCaches.stencil.Get(state);
}

const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const RasterStateDesc& state)
{
    return m_StateCaches.raster.Get(state);
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    m_BlendState = state;
    // The reference value travels as a shader parameter and not as part of the blend state, so it
    // is written even when the state is the same. All four components hold it.
    if (Slots().alphaRef >= 0)
        m_BuiltinParamValues.SetVector(Slots().alphaRef, alphaRef, alphaRef, alphaRef, alphaRef);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Change is judged by the pointer, not by the contents, so a state object must not be altered
    // in place while it is set.
    if (state != m_RasterState)
        m_RasterDirty = true;
    m_RasterState = state;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_DepthState)
        m_DepthStencilDirty = true;
    m_DepthState = state;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value isn't part of the state object, so a change of it alone also has to mark
    // the state.
    if (state != m_StencilState || stencilRef != m_StencilRef)
        m_DepthStencilDirty = true;
    m_StencilState = state;
    m_StencilRef = stencilRef;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable != m_UserBackface)
        m_RasterDirty = true;
    m_UserBackface = enable;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire != m_Wireframe)
        m_RasterDirty = true;
    m_Wireframe = wire;
}

// ---- Matrices ----

void GfxDeviceMetal::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World, matrix, sizeof(m_World));
    // The product with the view matrix is left to GetWorldViewMatrix, so several world changes
    // between two reads cost one multiplication.
    m_WorldViewDirty = true;
}

// Stores the view, publishes it and its product with the device projection held at this moment,
// and resets the world matrix. A caller that needs both must therefore set the view first and the
// world after it.
void GfxDeviceMetal::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View, matrix, sizeof(m_View));
    const BuiltinSlots& slots = Slots();
    if (slots.matrixV >= 0)
        m_BuiltinParamValues.SetMatrix(slots.matrixV, matrix);
    m_WorldViewDirty = true;
    if (slots.matrixVP >= 0)
    {
        float vp[16];
        Multiply(m_DeviceProjection, m_View, vp);
        m_BuiltinParamValues.SetMatrix(slots.matrixVP, vp);
    }
    Identity(m_World);
}

void GfxDeviceMetal::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    // Two copies are kept: m_Projection as the caller gave it, and m_DeviceProjection converted
    // for the device. The shader parameter gets the converted one.
    std::memcpy(m_DeviceProjection, matrix, sizeof(m_DeviceProjection));
    MakeDeviceProjectionMatrix(m_DeviceProjection, false, GetInvertProjectionMatrix());
    if (Slots().matrixP >= 0)
        m_BuiltinParamValues.SetMatrix(Slots().matrixP, m_DeviceProjection);
    m_ProjectionDirty = true;
}

// Computes view x world on demand and keeps it until either matrix is set again. The cache is
// refreshed inside a const method, so even a read can write to the device object.
void GfxDeviceMetal::GetWorldViewMatrix(float out[16]) const
{
    if (m_WorldViewDirty)
    {
        Multiply(m_View, m_World, m_WorldView);
        m_WorldViewDirty = false;
    }
    std::memcpy(out, m_WorldView, sizeof(m_WorldView));
}

void GfxDeviceMetal::SetNormalizationBackface(int normalizationMode, bool backface)
{
    m_NormalizationMode = normalizationMode;
    // Only the backface flag affects the raster state; a new normalization mode alone doesn't mark
    // it.
    if (backface != m_Backface)
        m_RasterDirty = true;
    m_Backface = backface;
}

// ---- Fixed function ----

void GfxDeviceMetal::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode)
{
    m_LightingOn = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterialMode = colorMaterialMode;
}

void GfxDeviceMetal::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                 const float emissive[4], float shininess)
{
    std::memcpy(m_MaterialAmbient, ambient, sizeof(m_MaterialAmbient));
    std::memcpy(m_MaterialDiffuse, diffuse, sizeof(m_MaterialDiffuse));
    std::memcpy(m_MaterialSpecular, specular, sizeof(m_MaterialSpecular));
    // Three floats are taken from the emissive colour, and the line below sets its fourth to 1, as
    // it does for ambient and specular. The diffuse colour keeps the caller's alpha.
    std::memcpy(m_MaterialEmission, emissive, 3 * sizeof(float));
    m_MaterialAmbient[3] = m_MaterialSpecular[3] = m_MaterialEmission[3] = 1.0f;
    // Maps 0..1 to 0..128 and clamps beyond it: 0.5 gives 64, 2 gives 128 and -1 gives 0.
    const float scaled = std::min(shininess, 1.0f) * 128.0f;
    m_Shininess = scaled < 0.0f ? 0.0f : scaled;
}

void GfxDeviceMetal::SetColor(const float color[4])
{
    if (Slots().ffColor >= 0)
        m_BuiltinParamValues.SetVector(Slots().ffColor, color[0], color[1], color[2], color[3]);
}

// Keeps the lights below startLight and resets the rest up to the limit. With a limit of 8 and
// startLight 3, the count becomes 3 and lights 3 to 7 get a black colour and the position (0, 0,
// 1, 0).
void GfxDeviceMetal::DisableLights(int startLight)
{
    const int maxLights = std::min(GetGraphicsCaps().maxVertexLights, kMaxLights);
    m_LightCount = std::clamp(startLight, 0, maxLights);
    for (int n = m_LightCount; n < maxLights; ++n)
    {
        // Adding n works because the light parameters have consecutive indices, one for each
        // light.
        m_BuiltinParamValues.SetVector(kBuiltinVecLightColor0 + n, 0.0f, 0.0f, 0.0f, 0.0f);
        m_BuiltinParamValues.SetVector(kBuiltinVecLightPosition0 + n, 0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void GfxDeviceMetal::SetLight(int light, const GfxVertexLight& data)
{
    const int maxLights = std::min(GetGraphicsCaps().maxVertexLights, kMaxLights);
    // An index outside the table is ignored. The light count isn't changed here; DisableLights
    // sets it.
    if (light < 0 || light >= maxLights)
        return;
    m_LightTypes[light] = data.type;
    // All eight lights of the table, not the four of the OpenGL ES devices.
    SetupFixedFunctionLight(light, data, maxLights);
}

void GfxDeviceMetal::SetAmbient(const float ambient[4])
{
    if (Slots().ambient >= 0)
        m_BuiltinParamValues.SetVector(Slots().ambient, ambient[0], ambient[1], ambient[2], ambient[3]);
}

// Publishes the fog twice: as built-in shader parameters on each call, and as a packed record in
// the fog buffer only when the values differ from the last record.
void GfxDeviceMetal::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    const BuiltinSlots& slots = Slots();
    if (slots.fogColor >= 0)
        m_BuiltinParamValues.SetVector(slots.fogColor, fog.color[0], fog.color[1], fog.color[2], fog.color[3]);
    const float range = fog.end - fog.start;
    // A range of 0.0001 or less gives scale 0 instead of a division by almost nothing, and both
    // linear terms then become zero.
    const float scale = fog.mode == 1 && std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
    float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, 0.0f, 0.0f};
    // The linear terms give 1 at the start and 0 at the end. With start 10 and end 60 the scale is
    // 0.02, so params[2] is -0.02 and params[3] is 1.2: 10 * -0.02 + 1.2 = 1 and 60 * -0.02 + 1.2
    // = 0.
    if (fog.mode == 1)
    {
        params[2] = -scale;
        params[3] = fog.end * scale;
    }
    if (slots.fogParams >= 0)
        m_BuiltinParamValues.SetVector(slots.fogParams, params[0], params[1], params[2], params[3]);
    // Repeating the same fog uses up no record, and m_FogOffset goes on pointing at the one that
    // matches. The comparison is by bytes, so 0 and -0 count as different.
    if (std::memcmp(params, m_LastFogParams, sizeof(params)) == 0 &&
        std::memcmp(fog.color, m_LastFogColor, sizeof(m_LastFogColor)) == 0)
        return;
    std::memcpy(m_LastFogParams, params, sizeof(params));
    std::memcpy(m_LastFogColor, fog.color, sizeof(m_LastFogColor));
    // The ring holds 1024 records; the 1024th distinct record after one wraps onto it.
    m_FogOffset += kFogRecordBytes;
    if (m_FogOffset >= kFogBufferBytes)
        m_FogOffset = 0;
    // The offset has already moved on, so the previous record stays as it was for draws that refer
    // to it, until the ring comes round.
    MetalFogConstants record{};
    std::memcpy(record.params, params, sizeof(params));
    for (int i = 0; i < 4; ++i)
        record.color[i] = FloatToHalf(fog.color[i]);
    std::memcpy(static_cast<uint8_t*>(m_FogBuffer->contents()) + m_FogOffset, &record, sizeof(record));
}

// Changes only the stored mode and density. The last record and its offset stay, so enabling the
// same fog again finds them still matching.
void GfxDeviceMetal::DisableFog()
{
    m_FogParams.mode = kFogDisabled;
    m_FogParams.density = 0.0f;
}

// ---- Texture combiners and transforms ----

TextureCombinersHandle GfxDeviceMetal::CreateTextureCombiners(int count, const ShaderLang::TextureStage* stages,
                                                              const ShaderLang::PropertySheet* sheet, bool, bool)
{
    auto* set = new MetalTextureCombiners();
    // Without stages the count is 0, whatever was asked for, so loops over the set never index a
    // null array. A negative count also becomes 0.
    set->count = stages ? std::max(count, 0) : 0;
    // The set keeps the pointer and doesn't copy the stages, so the array must outlive it.
    set->stages = stages;
    const SheetAccessFunctions& access = GetSheetAccessFunctions();
    if (sheet && access.prepareStageBinding)
        for (int i = 0; i < std::min(set->count, kTextureUnits); ++i)
        {
            TextureBinding binding;
            // Starting from "missing" means that a call which leaves source unwritten is treated
            // as having found no texture.
            int source = kPropertyMissing;
            access.prepareStageBinding(sheet, stages[i].texture.index, stages[i].matrix.index, i, binding, source);
            if (source == kPropertyMissing || source == kPropertyInvalidName)
                continue; // no texture yet: the draw's binding tells
            const uint32_t shift = 4u * uint32_t(i);
            // Each unit has four bits. For unit 3 the shift is 12, so dimension 2 clears bits 12
            // to 15 and sets 0x2000, leaving the other units alone.
            set->dimensions = (set->dimensions & ~(15u << shift)) | ((uint32_t(binding.GetDimension()) & 15u) << shift);
        }
    TextureCombinersHandle handle;
    handle.object = set;
    return handle;
}

void GfxDeviceMetal::DeleteTextureCombiners(TextureCombinersHandle& combiners)
{
    delete static_cast<MetalTextureCombiners*>(combiners.object);
    // The handle is taken by reference and cleared, so deleting through it again does nothing.
    // Copies of the handle are not cleared.
    combiners.object = nullptr;
}

// Resolves each stage against the property sheet into a binding and a colour, then hands both
// arrays to SetTexturesThreadable. A null handle returns early and leaves the current units as
// they are.
void GfxDeviceMetal::SetTextureCombiners(TextureCombinersHandle combiners, const ShaderLang::PropertySheet* sheet)
{
    const MetalTextureCombiners* set = static_cast<const MetalTextureCombiners*>(combiners.object);
    if (!set)
        return;
    const int units = std::min(set->count, kTextureUnits);
    TextureBinding bindings[kTextureUnits];
    float colors[kTextureUnits * 4] = {};
    for (int i = 0; i < units; ++i)
    {
        if (!PrepareTextureStage(set->stages[i], i, sheet, bindings[i], colors + 4 * i))
        {
            // A stage that can't be prepared still needs an entry, because the call below applies
            // one for each unit: its constant colour and an empty binding.
            std::memcpy(colors + 4 * i, set->stages[i].constantColor, 4 * sizeof(float));
            bindings[i] = TextureBinding{};
        }
        // The dimension known at creation is the unit's; the binding keeps its tex-gen bits.
        const uint32_t dimension = (set->dimensions >> (4 * i)) & 15u;
        // 15 marks a unit whose dimension wasn't settled at creation; the binding's own dimension
        // then stands.
        if (dimension != 15u)
            bindings[i].flags = uint16_t((bindings[i].flags & ~TextureBinding::kDimensionMask) | dimension);
    }
    SetTexturesThreadable(combiners, bindings, colors);
}

// Applies prepared bindings and colours to the units. Either array may be null, which leaves that
// part of each unit unchanged. A null handle sets the unit count to 0, so the loop never reads the
// set.
void GfxDeviceMetal::SetTexturesThreadable(TextureCombinersHandle combiners, const TextureBinding* textures,
                                           const float* colors)
{
    const MetalTextureCombiners* set = static_cast<const MetalTextureCombiners*>(combiners.object);
    m_TextureUnitCount = set ? std::min(set->count, kTextureUnits) : 0;
    for (int j = 0; j < m_TextureUnitCount; ++j)
    {
        if (textures)
        {
            const TextureBinding& binding = textures[j];
            SetTexture(kShaderFragment, j, j, binding.textureID, binding.GetDimension(), binding.mipBias);
            SetTextureTransform(j, binding.GetDimension(), binding.GetTexGen(), binding.IsIdentityMatrix(),
                                binding.matrix);
            m_Units[j].dimension = static_cast<int32_t>(binding.GetDimension());
        }
        if (colors)
            std::memcpy(m_Units[j].vector, colors + 4 * j, sizeof(m_Units[j].vector));
        if (set->stages)
        {
            m_Units[j].envWords[0] = static_cast<int32_t>(set->stages[j].colorCombiner);
            m_Units[j].envWords[1] = static_cast<int32_t>(set->stages[j].alphaCombiner);
        }
    }
    // Drops the tex-gen bits of units beyond the new count, which an earlier, larger set may have
    // left. Three units give keep = 7, and no units give 0, which clears both masks.
    const uint32_t keep = (1u << m_TextureUnitCount) - 1u;
    m_TexGenPositionMask &= keep;
    m_TexGenNormalMask &= keep;
}

// Stores a unit's texture matrix and works out what its coordinate generation reads: modes 2 and 3
// use the position, modes 1, 4 and 5 the normal, and other modes neither.
void GfxDeviceMetal::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                         const float matrix[16])
{
    if (unit < 0 || unit >= kTextureUnits)
        return;
    TextureUnitState& u = m_Units[unit];
    const int mode = static_cast<int>(texGen);
    u.texGen = static_cast<uint8_t>(mode);
    if (mode == 2)
    {
        u.fromPosition = 1;
        u.fromNormal = 0;
    }
    else
    {
        u.fromPosition = mode == 3;
        u.fromNormal = mode == 1 || mode == 4 || mode == 5;
    }
    // A null matrix is replaced by the identity, but the identity flag below still follows the
    // caller's argument.
    if (identity || !matrix)
        Identity(u.matrix);
    else
        std::memcpy(u.matrix, matrix, sizeof(u.matrix));
    u.identity = identity ? 1 : 0;
    u.projective = 0;
    // In column-major order these four elements are the bottom row. Anything but (0, 0, 0, 1)
    // makes the resulting w differ from 1, so the coordinates need a divide. This is checked only
    // for 2D textures.
    if (dim == kTexDim2D && !identity)
        u.projective = u.matrix[3] != 0.0f || u.matrix[7] != 0.0f || u.matrix[11] != 0.0f || u.matrix[15] != 1.0f;
    const uint32_t bit = 1u << unit;
    // Sets or clears this unit's bit to match its flags, so that the "any" queries can test one
    // word instead of looping over the units.
    m_TexGenPositionMask = u.fromPosition ? (m_TexGenPositionMask | bit) : (m_TexGenPositionMask & ~bit);
    m_TexGenNormalMask = u.fromNormal ? (m_TexGenNormalMask | bit) : (m_TexGenNormalMask & ~bit);
}

bool GfxDeviceMetal::UnitTexGenUsesPosition(int unit) const
{
    // Units past the current count keep old flags, so the count has to be checked. An active
    // vertex program turns the answer to false, since these flags serve the fixed-function path.
    return unit >= 0 && unit < m_TextureUnitCount && !IsShaderActive(kShaderVertex) && m_Units[unit].fromPosition;
}

bool GfxDeviceMetal::UnitTexGenUsesNormal(int unit) const
{
    return unit >= 0 && unit < m_TextureUnitCount && !IsShaderActive(kShaderVertex) && m_Units[unit].fromNormal;
}

bool GfxDeviceMetal::AnyTexGenUsesPosition() const
{
    return m_TexGenPositionMask != 0 && !IsShaderActive(kShaderVertex);
}

bool GfxDeviceMetal::AnyTexGenUsesNormal() const
{
    return m_TexGenNormalMask != 0 && !IsShaderActive(kShaderVertex);
}

void GfxDeviceMetal::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture,
                                TextureDimension, float)
{
    const int stage = static_cast<int>(shaderType);
    if (stage < 0 || stage >= kShaderTypeCount || unit < 0 || unit >= 32)
        return;
    // The encoder is obtained and synced before the cached id is compared, so the early return is
    // decided on the state as it stands after the sync.
    EnsureRenderEncoder();
    SyncEncoderShadow(GetRenderEncoderMetal());
    if (m_BoundTextures[stage][unit] == texture)
        return;
    // An id without a record binds nothing and keeps the entry, so that a later call
    // tries again.
    if (BindTextureMetal(stage, unit, samplerUnit, texture))
        m_BoundTextures[stage][unit] = texture;
}

// Sends a texture and its sampler to the encoder for the fragment or vertex stage. False means
// only that the id has no record; SetTexture uses this to decide whether to remember the id.
bool GfxDeviceMetal::BindTextureMetal(int stage, int unit, int samplerUnit, TextureID texture)
{
    MetalTextureRecord* record = FindMetalTextureRecord(texture);
    if (!record)
        return false;
    MetalSamplerKey key;
    // The key is copied straight from the record's bytes, from reserved to the end. A field added
    // there without a matching one in the key stops the build here.
    static_assert(sizeof(MetalSamplerKey) == sizeof(MetalTextureRecord) - offsetof(MetalTextureRecord, reserved),
                  "the sampler key is the record's last eight bytes");
    std::memcpy(static_cast<void*>(&key), &record->reserved, sizeof(key));
    mtl::SamplerState* sampler = GetSamplerMetal(key);
    mtl::RenderCommandEncoder* encoder = GetRenderEncoderMetal();
    if (!encoder || unit < 0 || samplerUnit < 0)
        return true;
    if (stage == kShaderFragment)
    {
        encoder->setFragmentTexture(record->texture.get(), uint32_t(unit));
        encoder->setFragmentSamplerState(sampler, uint32_t(samplerUnit));
    }
    else if (stage == kShaderVertex)
    {
        encoder->setVertexTexture(record->texture.get(), uint32_t(unit));
        encoder->setVertexSamplerState(sampler, uint32_t(samplerUnit));
    }
    return true;
}

// ---- Programs ----

bool GfxDeviceMetal::IsShaderActive(ShaderType type) const
{
    const int stage = static_cast<int>(type);
    return stage >= 0 && stage < kShaderTypeCount && m_StageActive[stage] != nullptr;
}

// ---- Vertex buffers ----

VBO* GfxDeviceMetal::CreateVBO()
{
    auto* vbo = new MetalVBO();
    // Registered buffers must be destroyed through DeleteVBO, which takes them off the register
    // first; a plain delete would leave a dangling pointer there.
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceMetal::DeleteVBO(VBO* vbo)
{
    if (!vbo)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    // Created on first use, so a device that never draws dynamic geometry doesn't allocate it. The
    // returned reference is valid until the destructor resets the buffer.
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicMetalVBO>(1048576u, 65536u, m_FrameNumber);
    return *m_DynamicVBO;
}

void* GfxDeviceMetal::GetNativeDevicePointer()
{
    // Asks the shell hook each time and doesn't return m_Device; the result is null when there is
    // no hook.
    const GfxShellHooks& hooks = GetGfxShellHooks();
    return hooks.getMetalDevice ? hooks.getMetalDevice() : nullptr;
}
