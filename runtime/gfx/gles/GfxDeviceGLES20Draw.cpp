// The OpenGL ES 2 device's texture binding, its fixed-function programs and matrix
// sending for each draw, the buffers' draw path and immediate-mode drawing (what it
// shares with the OpenGL ES 3 device is in GfxDeviceGLESBase.cpp).
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceStats.h"
#include "runtime/gfx/device/ImmediateBatch.h"
#include "runtime/gfx/gles/GfxDeviceGLES20.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles/VBOGLES20.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/TextureStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Bit n is set while the vertex array at attribute location n is enabled. BindVertexChannelsGLES20
// sends GL just the differences from this mask, so code that switches arrays itself has to update
// it too, as ImmediateEnd does.
uint32_t g_EnabledArrays = 0;

// Targets 5 to 12 map to locations 3 to 10. Other targets, such as 4, give -1, which makes the
// caller skip them.
int AttributeLocationOfTarget(int target)
{
    switch (target)
    {
        case 1: return kAttribVertex;
        case 2: return kAttribColor;
        case 3: return kAttribNormal;
        default: return target >= 5 && target <= 12 ? target - 2 : -1;
    }
}

// The id map stores the GL name itself in a pointer-sized value, not an address; SetTextureParams
// puts it there with the reverse cast and takes 0 to mean that no name exists yet.
GLuint NameOfTexture(TextureID texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(texture)));
}
} // namespace

uint32_t GetEnabledVertexArraysGLES20()
{
    return g_EnabledArrays;
}

// Goes through the locations without looking at the mask, so arrays that the mask missed are
// switched off as well. The limit of 32 matches the bits of the mask.
void DisableAllVertexArraysGLES20()
{
    const int count = std::min(GetGraphicsCapsGLES().maxAttributes, 32);
    for (int i = 0; i < count; ++i)
        GL().DisableVertexAttribArray(static_cast<GLuint>(i));
    g_EnabledArrays = 0;
}

// The caller must bind the vertex buffer to GL_ARRAY_BUFFER first, because glVertexAttribPointer
// captures that binding together with the pointer. Both the channel mask and missing have one bit
// per source channel, while wanted has one bit per attribute location.
void BindVertexChannelsGLES20(const GfxDevice& device, const VertexChannelMap& channels,
                              const VertexChannelSourcesGLES20& sources, uint32_t missing)
{
    uint32_t wanted = 0;
    for (int target = 1; target <= 12; ++target)
    {
        const int channel = channels.GetSourceForTarget(target);
        const int location = AttributeLocationOfTarget(target);
        if (channel < 0 || channel >= kShaderChannelCount || location < 0)
            continue;
        // A skipped channel stays out of wanted, so its array is disabled below and the shader
        // reads the attribute's constant value instead of stale memory.
        if (missing & (1u << channel))
            continue;
        if (sources.components[channel] == 0)
            continue;
        const GLenum type = sources.types[channel];
        // Normalizing turns a colour byte of 255 into 1.0 and a signed byte of 127 into 1.0.
        // Without it the shader would receive the raw integers.
        const bool normalized = location == kAttribColor || type == GL_BYTE;
        GL().VertexAttribPointer(static_cast<GLuint>(location), sources.components[channel], type,
                                 normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(sources.strides[channel]),
                                 sources.pointers[channel]);
        wanted |= 1u << location;
    }

    // Generated texture coordinates read the position or the normal.
    if ((channels.GetSourceMask() & (1u << kShaderChannelVertex)) &&
        !(missing & (1u << kShaderChannelVertex)) && device.AnyTexGenUsesPosition())
    {
        // Runs after the channel loop so that the position replaces a pointer already set for the
        // same texture coordinate location.
        const int units = std::min(GetGraphicsCaps().maxTexImageUnits, 8);
        for (int unit = 0; unit < units; ++unit)
            if (device.UnitTexGenUsesPosition(unit))
            {
                GL().VertexAttribPointer(static_cast<GLuint>(kAttribTexCoord0 + unit),
                                         sources.components[kShaderChannelVertex], sources.types[kShaderChannelVertex],
                                         GL_FALSE, static_cast<GLsizei>(sources.strides[kShaderChannelVertex]),
                                         sources.pointers[kShaderChannelVertex]);
                wanted |= 1u << (kAttribTexCoord0 + unit);
            }
    }
    if ((channels.GetSourceMask() & (1u << kShaderChannelNormal)) &&
        !(missing & (1u << kShaderChannelNormal)) && device.AnyTexGenUsesNormal())
    {
        const int units = std::min(GetGraphicsCaps().maxTexImageUnits, 8);
        for (int unit = 0; unit < units; ++unit)
            if (device.UnitTexGenUsesNormal(unit))
            {
                GL().VertexAttribPointer(static_cast<GLuint>(kAttribTexCoord0 + unit),
                                         sources.components[kShaderChannelNormal], sources.types[kShaderChannelNormal],
                                         GL_FALSE, static_cast<GLsizei>(sources.strides[kShaderChannelNormal]),
                                         sources.pointers[kShaderChannelNormal]);
                wanted |= 1u << (kAttribTexCoord0 + unit);
            }
    }

    // With arrays 0111 enabled and 1011 wanted, enable is 1000 and disable is 0100, so the two
    // shared arrays cost no GL call.
    const uint32_t enable = wanted & ~g_EnabledArrays;
    const uint32_t disable = g_EnabledArrays & ~wanted;
    for (int location = 0; location < 32; ++location)
    {
        if (enable & (1u << location))
            GL().EnableVertexAttribArray(static_cast<GLuint>(location));
        if (disable & (1u << location))
            GL().DisableVertexAttribArray(static_cast<GLuint>(location));
    }
    g_EnabledArrays = wanted;
}

// ---------------------------------------------------------------------------
// Transforms and fixed-function state

void GfxDeviceGLES20::GetWorldViewMatrix(float out[16]) const
{
    // The kept product is refreshed when world or view changed; the next draw then
    // finds it up to date.
    auto& self = const_cast<GfxDeviceGLES20&>(*this);
    // The low two bits stand for the world and view matrices. Just these are cleared, and other
    // dirty bits stay set for the code that handles them.
    if (self.m_State.matrixDirty & 3)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &self.m_WorldView);
        self.m_State.matrixDirty &= ~3u;
    }
    std::memcpy(out, m_WorldView.m_Data, sizeof m_WorldView.m_Data);
}

// Records the values without a GL call. They take effect at a later draw, when
// ApplyFixedFunctionProgram builds its key from the device state.
void GfxDeviceGLES20::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode)
{
    m_State.ff.lighting = on;
    m_State.ff.specular = separateSpecular;
    m_State.ff.colorMaterial = colorMaterialMode;
}

// ---------------------------------------------------------------------------
// Textures

void GfxDeviceGLES20::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float)
{
    if (unit < 0 || unit >= 32)
        return;
    const GLuint name = NameOfTexture(texture);
    // The unit is made active even when the bind below is skipped: SetTextureParams calls
    // glTexParameteri right after this method, and that acts on the texture of the active unit.
    SetActiveTextureUnit(unit);
    TextureUnitStateGLES& u = m_State.textures[unit];
    // The record counts only below usedUnits. A unit at or above the count is bound again even if
    // its recorded name is the same.
    if (unit < m_State.usedUnits && u.texture == static_cast<int32_t>(name))
        return;
    if (dim == kTexDimCube)
        GL().BindTexture(GL_TEXTURE_CUBE_MAP, name);
    else if (dim == kTexDim2D)
        GL().BindTexture(GL_TEXTURE_2D, name);
    if (unit >= m_State.usedUnits)
        m_State.usedUnits = unit + 1;
    u.texture = static_cast<int32_t>(name);
    u.dimension = dim;
    if (u.texGen == -1)
        u.texGen = 0;
    UpdateTexGenMasks(unit);
}

// Creates the GL name on the first call for an id, binds it on unit 0, sets its sampling
// parameters and leaves unit 0 with no texture.
void GfxDeviceGLES20::SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMaps, TextureColorSpace)
{
    // Has to live across both SetTexture calls below, since they raise usedUnits to at least 1. A
    // count left raised would give the next draw a texture stage nobody asked for.
    KeepTextureStageCountGLES keep(m_State);
    GLuint name = NameOfTexture(texture);
    if (name == 0)
    {
        GL().GenTextures(1, &name);
        // The name must be in the map before SetTexture runs, because that method looks the name
        // up by id again.
        TextureIdMapSet(texture, reinterpret_cast<void*>(static_cast<uintptr_t>(name)));
    }
    SetTexture(kShaderFragment, 0, 0, texture, dim, 0.0f);
    const GLenum target = dim == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // The requested level is capped by the device: level 16 with a maximum of 8 sets 8.
    if (GetGraphicsCapsGLES().hasAnisoFilter)
        GL().TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(GetGraphicsCaps().maxAnisotropy, anisoLevel));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    GL().TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (filter == kTexFilterTrilinear && !hasMipMaps)
        filter = kTexFilterBilinear;
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps the min filter equals the mag filter. A mipmap filter on a texture lacking
    // its full chain would make it incomplete, and ES 2 samples such a texture as black. With
    // mipmaps, trilinear alone selects a filter that reads the smaller levels.
    GLint min = mag;
    if (hasMipMaps)
        min = filter == kTexFilterNearest ? GL_NEAREST : filter == kTexFilterBilinear ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    SetTexture(kShaderFragment, 0, 0, 0, dim, 0.0f);
}

// ---------------------------------------------------------------------------
// Programs and the draw set-up

void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    // The order matters: the program step comes after the built-in values are prepared, and the
    // property block comes last because glUniform calls go to the program in use.
    BindPendingTargets();
    PrepareBuiltinValues();
    UniformCacheGLES* cache = ApplyProgramForDraw();
    if (m_State.program)
        ApplyPendingShaderValues(cache);
}

// Equal state gives an equal key and so finds the same cached program again; a new combination
// creates one. The caches own the program and the caller gets a reference to it.
FixedFunctionProgramGLES& GfxDeviceGLES20::ApplyFixedFunctionProgram()
{
    const FixedFunctionStateGLES key = MakeFixedFunctionKey(m_State.ff.colorMaterial, m_State.alphaFunc);
    FixedFunctionProgramGLES& program =
        GetFixedFunctionCachesGLES().FindOrCreate(key, 200, false, GetGraphicsCapsGLES().useHighpDefaultFSPrec);
    program.Apply(m_BuiltinParamValues, nullptr);
    return program;
}

void GfxDeviceGLES20::SendBuiltinMatrix(const BuiltinParamIndex& entry, const GpuProgramParamList&, const float* m,
                                        int columns)
{
    // A negative index means the program has no such uniform, and a cbID other than -1 places the
    // value in a constant buffer, so there is nothing to send here.
    if (entry.gpuIndex < 0 || entry.cbID != -1)
        return;
    if (columns == 4)
    {
        GL().UniformMatrix4fv(entry.gpuIndex, 1, GL_FALSE, m);
        return;
    }
    // Keeps the upper 3x3 of a column-major matrix by dropping elements 3, 7 and 11 and the whole
    // translation column. The transpose flag stays GL_FALSE because ES 2 accepts no other value.
    const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    GL().UniformMatrix3fv(entry.gpuIndex, 1, GL_FALSE, m3);
}

// Textures go first because ApplyPropertyBlockValues empties the block once it has sent the
// values.
void GfxDeviceGLES20::ApplyPendingShaderValues(UniformCacheGLES* cache)
{
    BindPropertyBlockTextures(*this, m_State.programParams, m_MaterialProperties);
    ApplyPropertyBlockValues(cache, m_State.programParams, m_MaterialProperties);
}

// A negative indexCount asks for an unindexed draw of vertexCount vertices from vertex 0.
// Otherwise the indices are 16-bit, and indices is a byte offset into indexBuffer, or a memory
// address when indexBuffer is 0.
void GfxDeviceGLES20::DrawBuffers(GLuint vertexBuffer, GLuint indexBuffer, const VertexChannelMap& channels,
                                  const VertexChannelSourcesGLES20& sources, uint32_t missing, const void* indices,
                                  int indexCount, GfxPrimitiveType topology, int vertexCount)
{
    // Colour counts as present when the source has components, the channel map uses it and it is
    // not reported missing; failing one of these is enough to clear the flag.
    SetVertexColorPresent(sources.components[kShaderChannelColor] != 0 &&
                          (channels.GetSourceMask() & (1u << kShaderChannelColor)) &&
                          !(missing & (1u << kShaderChannelColor)));
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    GL().BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    BindVertexChannelsGLES20(*this, channels, sources, missing);
    SetPrimitiveKind(GetGlesSharedState(), topology);
    BeforeDrawCall(false);
    GLenum mode = GL_TRIANGLES;
    switch (topology)
    {
        case kPrimitiveTriangles:
        // ES 2 has no quad mode, so the index data for quads must already spell out two triangles
        // per quad.
        case kPrimitiveQuads: mode = GL_TRIANGLES; break;
        case kPrimitiveTriangleStrip: mode = GL_TRIANGLE_STRIP; break;
        case kPrimitiveLines: mode = GL_LINES; break;
        case kPrimitiveLineStrip: mode = GL_LINE_STRIP; break;
        case kPrimitivePoints: mode = GL_POINTS; break;
        default: return;
    }
    if (indexCount < 0)
    {
        GL().DrawArrays(mode, 0, vertexCount);
        m_Stats.AddDrawCall(vertexCount, topology, vertexCount);
        return;
    }
    // The draw-time total counts the glDrawElements call alone.
    const int64_t start = GetMonotonicTicks();
    GL().DrawElements(mode, indexCount, GL_UNSIGNED_SHORT, indices);
    m_Stats.counters.AddDrawTimeTicks(GetMonotonicTicks() - start);
    m_Stats.AddDrawCall(indexCount, topology, vertexCount);
}

// ---------------------------------------------------------------------------
// Immediate mode

void GfxDeviceGLES20::ImmediateColor(float r, float g, float b, float a)
{
    // The colour stays current for the vertices that follow. Components are clamped to 0..1 and
    // then truncated, not rounded: 0.5 gives 127.5 and is stored as 127.
    const float in[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
    {
        // Not a number counts as 0.
        const float c = in[i] > 0.0f ? std::min(in[i], 1.0f) : 0.0f;
        m_State.immediate.current.color[i] = static_cast<uint8_t>(c * 255.0f);
    }
}

void GfxDeviceGLES20::ImmediateTexCoordAll(float x, float y, float z)
{
    for (auto& t : m_State.immediate.current.texCoords)
        t[0] = x, t[1] = y, t[2] = z;
}

// Copies the gathered vertices into the dynamic buffer, points the attributes at them, draws, and
// leaves buffers unbound, arrays disabled and the batch empty. An empty batch returns before the
// first GL call.
void GfxDeviceGLES20::ImmediateEnd()
{
    ImmediateModeGLES20& im = m_State.immediate;
    const int n = static_cast<int>(im.vertices.size());
    if (n == 0)
        return;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    DisableAllVertexArraysGLES20();
    DynamicGLES2VBO& dynamic = *GetDynamicGLES2VBO();
    const uint32_t bytes = static_cast<uint32_t>(n) * sizeof(ImmediateVertexGLES20);
    void* chunk = dynamic.GetBufferChunk(GL_ARRAY_BUFFER, bytes, false);
    if (!chunk)
    {
        // The batch is dropped when no memory is available, so that its vertices do not turn up in
        // the next one.
        im.vertices.clear();
        return;
    }
    std::memcpy(chunk, im.vertices.data(), bytes);
    // The copy has to be finished before the chunk is released, and the release returns the buffer
    // name to draw from.
    const GLuint arrayBuffer = dynamic.ReleaseBufferChunk(bytes, false);
    const bool quads = im.mode == kPrimitiveQuads;
    if (quads && im.quadIndexBuffer == 0)
    {
        // Made on the first quad batch and kept afterwards. 12288 bytes hold 6144 16-bit indices,
        // enough for 1024 quads or 4096 vertices, so a quad batch must not grow beyond that.
        GL().GenBuffers(1, &im.quadIndexBuffer);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.quadIndexBuffer);
        GL().BufferData(GL_ELEMENT_ARRAY_BUFFER, 12288, im.quadIndices.data(), GL_STATIC_DRAW);
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    const bool client = gles.clientMemoryDynamicVertices;
    // In client memory mode buffer 0 makes GL read the pointers as addresses. The chunk is then
    // still read by the draw although it has been released, so its memory must last until then.
    GL().BindBuffer(GL_ARRAY_BUFFER, client ? 0 : arrayBuffer);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? im.quadIndexBuffer : 0);
    const uint8_t* base = client ? static_cast<const uint8_t*>(chunk) : nullptr;
    const GLsizei stride = sizeof(ImmediateVertexGLES20);
    uint32_t enabled = 0;
    auto attribute = [&](int location, int count, GLenum type, bool normalized, size_t offset) {
        GL().VertexAttribPointer(static_cast<GLuint>(location), count, type, normalized ? GL_TRUE : GL_FALSE, stride,
                                 ClientOrBufferPointerGLES(base, offset));
        GL().EnableVertexAttribArray(static_cast<GLuint>(location));
        enabled |= 1u << location;
    };
    // The offsets must match the layout of ImmediateVertexGLES20: position at 0, normal at 12,
    // four colour bytes at 24, then texture coordinates of 12 bytes from 28, which puts the eighth
    // set at 112.
    attribute(kAttribVertex, 3, GL_FLOAT, false, 0);
    attribute(kAttribNormal, 3, GL_FLOAT, false, 12);
    attribute(kAttribColor, 4, GL_UNSIGNED_BYTE, true, 24);
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 8);
    for (int i = 0; i < units && kAttribTexCoord0 + i < gles.maxAttributes; ++i)
        attribute(kAttribTexCoord0 + i, 3, GL_FLOAT, false, 28 + 12 * static_cast<size_t>(i));
    g_EnabledArrays = enabled;

    SetVertexColorPresent(true);
    // Quads are announced as triangles because that is what the indexed draw below sends.
    SetPrimitiveKind(GetGlesSharedState(), im.mode == kPrimitiveQuads ? kPrimitiveTriangles : im.mode);
    BeforeDrawCall(true);
    DrawImmediateVertices(im.mode, n, [this, n] {
        // Timed as the buffers' indexed draws are.
        const int64_t start = GetMonotonicTicks();
        // Integer division drops an unfinished quad: 6 vertices give 1 quad and 6 indices. The
        // null pointer is offset 0 in the quad index buffer bound above.
        GL().DrawElements(GL_TRIANGLES, (n / 4) * 6, GL_UNSIGNED_SHORT, nullptr);
        m_Stats.counters.AddDrawTimeTicks(GetMonotonicTicks() - start);
    });
    GL().BindBuffer(GL_ARRAY_BUFFER, 0);
    GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    DisableAllVertexArraysGLES20();
    im.vertices.clear();
}

// ---------------------------------------------------------------------------
// Vertex buffers

VBO* GfxDeviceGLES20::CreateVBO()
{
    auto* vbo = new GLES2VBO(*this);
    RegisterVBO(vbo);
    return vbo;
}

DynamicGLES2VBO* GfxDeviceGLES20::GetDynamicGLES2VBO()
{
    // Created on first use and owned by the device. Immediate mode and GetDynamicVBO share this
    // one object.
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES2VBO>(*this);
    return m_DynamicVBO.get();
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    return *GetDynamicGLES2VBO();
}
