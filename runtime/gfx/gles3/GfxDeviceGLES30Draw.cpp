// The OpenGL ES 3 device's texture binding, its fixed-function programs, uniform
// blocks and matrix sending for each draw, vertex buffers and immediate-mode drawing
// (what it shares with the OpenGL ES 2 device is in GfxDeviceGLESBase.cpp).
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/ImmediateBatch.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles/GlslProgram.h"
#include "runtime/gfx/gles/TextureUploadGLES20.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/VBOGLES30.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/programs/TextureStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The map's pointer-sized entry holds the GL name itself, not an address, so it is narrowed to a
// GLuint. A null entry reads as name 0, which SetTexture takes as nothing to bind.
GLuint NameOfTexture(TextureID texture)
{
    return static_cast<GLuint>(reinterpret_cast<uintptr_t>(TextureIdMapFind(texture)));
}

// Returns 0 for a dimension without a GL target here. Callers test for that 0 and give up before
// they touch GL.
GLenum TargetOfDimension(int dimension)
{
    switch (dimension)
    {
        case kTexDim2D: return GL_TEXTURE_2D;
        case kTexDim3D: return GL_TEXTURE_3D;
        case kTexDimCube: return GL_TEXTURE_CUBE_MAP;
        default: return 0;
    }
}

// The immediate-mode layout of channels 0-2 and texture coordinates 0-7.
constexpr uint32_t kImmediateStride = sizeof(ImmediateVertexGLES30);
} // namespace

// ---------------------------------------------------------------------------
// Support routines

void GfxDeviceGLES30::UseProgram(GLuint program)
{
    UseProgramCached(GetGlesSharedState(), program);
}

// ---------------------------------------------------------------------------
// Matrices and fixed-function values

void GfxDeviceGLES30::GetWorldViewMatrix(float out[16]) const
{
    // The lazily kept product is refreshed here when world or view changed.
    auto& self = const_cast<GfxDeviceGLES30&>(*this);
    // The two lowest bits stand for a changed world or view. They are cleared together once the
    // product is made, and the other dirty bits stay set for whoever needs them.
    if (self.m_State.matrixDirty & 3)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &self.m_WorldView);
        self.m_State.matrixDirty &= ~3u;
    }
    std::memcpy(out, m_WorldView.m_Data, sizeof m_WorldView.m_Data);
}

// A mode of -1 wraps to 255 in the byte, and ApplyFixedFunctionProgram turns that 255 into 0 when
// it builds its key.
void GfxDeviceGLES30::SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode)
{
    m_State.ff.lighting = on;
    m_State.ff.specular = separateSpecular;
    // Kept as a byte: 255 reads as no colour material.
    m_State.ff.colorMaterial = static_cast<uint8_t>(colorMaterialMode);
}


// ---------------------------------------------------------------------------
// Textures and combiners

void GfxDeviceGLES30::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float mipBias)
{
    if (unit < 0 || unit >= 32)
        return;
    const GLuint name = NameOfTexture(texture);
    TextureUnitStateGLES& u = m_State.textures[unit];
    // A slot's record counts only below usedUnits; from there on the bind is made even if the
    // stored name matches. Name 0 returns here too, so the unit keeps its former binding.
    if (dim == kTexDimAny || name == 0 || (unit < m_State.usedUnits && u.texture == static_cast<int32_t>(name)))
        return;
    const GLenum target = TargetOfDimension(dim);
    if (target == 0)
        return;
    SetActiveTextureUnit(unit);
    GL().BindTexture(target, name);
    // This is a high-water mark: with 2 units in use, a bind on unit 5 raises it to 6, and a later
    // bind on unit 1 leaves it at 6.
    m_State.usedUnits = std::max(m_State.usedUnits, unit + 1);
    u.texture = static_cast<int32_t>(name);
    u.dimension = dim;
    if (u.texGen == -1)
        u.texGen = 0;
    UpdateTexGenMasks(unit);
    // Positive infinity means "keep the unit's bias", and BindTextureForEditing passes it for that
    // reason. Other values, negative infinity included, are stored.
    if (!std::isinf(mipBias) || mipBias < 0.0f)
        u.bias = mipBias;
}

// Leaves the texture bound on unit 0, with that unit active, so the caller can go on with GL calls
// that act on the bound texture. Returns its GL name, or 0 for a dimension without a target.
GLuint GfxDeviceGLES30::BindTextureForEditing(TextureID texture, TextureDimension dim)
{
    if (TargetOfDimension(dim) == 0)
        return 0;
    KeepTextureStageCountGLES keep(m_State);
    // This comes before SetTexture, which looks the name up for itself and does nothing while it
    // is 0.
    const GLuint name = EnsureGLTexture(texture);
    // SetTexture skips the bind when unit 0 holds the texture already and then leaves
    // another unit active: unit 0 is made active either way.
    SetTexture(kShaderFragment, 0, 0, texture, dim, INFINITY);
    SetActiveTextureUnit(0);
    return name;
}

void GfxDeviceGLES30::SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMaps, TextureColorSpace)
{
    const GLenum target = TargetOfDimension(dim);
    if (target == 0)
        return;
    // TexParameteri changes whatever texture is bound to the target on the active unit, so the
    // bind has to come before the calls below.
    BindTextureForEditing(texture, dim);
    // The level is capped from above: 16 on a device whose maximum is 8 is sent as 8.
    if (GetGraphicsCapsGLES().hasAnisoFilter)
        GL().TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                           std::min(anisoLevel, GetGraphicsCaps().maxAnisotropy));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    GL().TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    GL().TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    GL().TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    // Without mipmaps the minifying filter stays equal to the magnifying one. A mipmap filter on a
    // texture that lacks its smaller levels makes it incomplete in GL, and it would sample as
    // black. With mipmaps, bilinear picks the nearest level and the remaining filter modes blend
    // two levels.
    GLint min = mag;
    if (hasMipMaps)
        min = filter == kTexFilterNearest    ? GL_NEAREST_MIPMAP_NEAREST
              : filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                             : GL_LINEAR_MIPMAP_LINEAR;
    GL().TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

// ---------------------------------------------------------------------------
// Programs and the step before each draw

void GfxDeviceGLES30::RegisterConstantBuffer(int nameID, int size)
{
    m_UniformBuffers.CreateConstantBuffer(nameID, size);
}

// The order matters. ApplyFixedFunctionProgram hands the built-in values to the program, so they
// are prepared first. Property block values go on top of the chosen program, whose uniform cache
// they need. Commit is last, so that block constants written by the earlier steps are in place for
// the draw.
void GfxDeviceGLES30::BeforeDrawCall(bool)
{
    ApplyDepthTestForDraw();
    PrepareBuiltinValues();
    UniformCacheGLES* cache = ApplyProgramForDraw();
    ApplyMaterialPropertyBlock(cache);
    m_UniformBuffers.Commit();
}

// Looks the program up by a key of colour material and alpha function, makes it when the cache has
// none, and applies it with the current built-in values. State that changes the generated program
// has to be part of the key, or two states would share one program.
FixedFunctionProgramGLES& GfxDeviceGLES30::ApplyFixedFunctionProgram()
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const FixedFunctionRecordGLES& ff = m_State.ff;
    // With the QCOM extension GL tests alpha, not the program.
    const FixedFunctionStateGLES key =
        MakeFixedFunctionKey(ff.colorMaterial == 255 ? 0 : ff.colorMaterial, gles.hasAlphaTestQCOM ? 0 : m_State.alphaFunc);
    const bool blocks = gles.useUniformBlocks && GetGraphicsCapsGLES30().useUniformBuffers;
    FixedFunctionProgramGLES& program =
        GetFixedFunctionCachesGLES30().FindOrCreate(key, 300, blocks, gles.useHighpDefaultFSPrec);
    program.Apply(m_BuiltinParamValues, &m_UniformBuffers);
    return program;
}

// Sends m, a column-major 4x4 matrix, as 4x4 or as its upper-left 3x3. The entry's gpuIndex has
// two meanings: a uniform location when cbID is -1, otherwise a byte offset inside the constant
// block named by cbID.
void GfxDeviceGLES30::SendBuiltinMatrix(const BuiltinParamIndex& entry, const GpuProgramParamList& params,
                                       const float* m, int columns)
{
    // A negative index means there is no place to send the matrix to.
    if (entry.gpuIndex < 0)
        return;
    if (entry.cbID == -1)
    {
        if (columns == 4)
            GL().UniformMatrix4fv(entry.gpuIndex, 1, GL_FALSE, m);
        else
        {
            // Takes the first three floats of the first three columns. Elements 3, 7 and 11 are
            // the fourth row and are left out, because UniformMatrix3fv expects nine floats
            // without gaps.
            const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            GL().UniformMatrix3fv(entry.gpuIndex, 1, GL_FALSE, m3);
        }
        return;
    }
    for (const GpuConstantBuffer& block : params.GetConstantBuffers())
    {
        if (block.nameID != entry.cbID)
            continue;
        const int index = m_UniformBuffers.FindConstantBuffer(block.nameID, block.bindIndex, block.size);
        if (index < 0)
            return;
        // A 3x3 matrix in a block keeps its columns four floats apart.
        const int bytes = columns == 4 ? 64 : 44;
        // The 44 bytes of a 3x3 matrix are two full columns of 16 plus 12 for the last. A matrix
        // that would run past the block is not written: a 4x4 at offset 16 needs 80 bytes, so a
        // 64-byte block refuses it.
        if (entry.gpuIndex + bytes > block.size)
            return;
        m_UniformBuffers.SetConstant(index, entry.gpuIndex, m, bytes);
        return;
    }
}

void GfxDeviceGLES30::ApplyMaterialPropertyBlock(UniformCacheGLES* cache)
{
    // A property block applies to one draw, whatever is drawn.
    BindPropertyBlockTextures(*this, m_State.program ? m_State.programParams : nullptr, m_MaterialProperties);
    // With no program set there is no parameter list, and null is passed in its place, as for the
    // textures above.
    ApplyPropertyBlockValues(cache, m_State.program ? m_State.programParams : nullptr, m_MaterialProperties);
}

// ---------------------------------------------------------------------------
// Vertex buffers

VBO* GfxDeviceGLES30::CreateVBO()
{
    auto* vbo = new GLES3VBO();
    RegisterVBO(vbo);
    return vbo;
}

// Made on first use and shared by later callers, so the reference stays good as long as
// m_DynamicVBO is kept.
DynamicGLES3VBO& GfxDeviceGLES30::GetDynamicGLES3VBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicGLES3VBO>();
    return *m_DynamicVBO;
}

DynamicVBO& GfxDeviceGLES30::GetDynamicVBO()
{
    return GetDynamicGLES3VBO();
}

// ---------------------------------------------------------------------------
// Immediate mode

void GfxDeviceGLES30::ImmediateColor(float r, float g, float b, float a)
{
    const float in[4] = {r, g, b, a};
    // Red goes into the lowest byte and alpha into the highest, with fractions cut off. For
    // example (1, 0.5, 0, 1) gives 255, 127, 0, 255, packed as 0xFF007FFF.
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Not a number counts as 0.
        const uint32_t c = in[i] > 1.0f ? 255u : in[i] > 0.0f ? static_cast<uint32_t>(in[i] * 255.0f) : 0u;
        packed |= c << (8 * i);
    }
    m_State.immediate.current.color = packed;
}

// Changes the current vertex values; vertices already gathered in the batch keep theirs.
void GfxDeviceGLES30::ImmediateTexCoordAll(float x, float y, float z)
{
    const int count = std::clamp(GetGraphicsCaps().maxTexCoords, 0, 32);
    for (int i = 0; i < count; ++i)
    {
        float* t = m_State.immediate.current.texCoords[i];
        t[0] = x, t[1] = y, t[2] = z;
    }
}

// Draws the gathered vertices and empties the batch. An empty batch returns before any state is
// changed.
void GfxDeviceGLES30::ImmediateEnd()
{
    ImmediateModeGLES30& im = m_State.immediate;
    const uint32_t n = static_cast<uint32_t>(im.vertices.size());
    if (n == 0)
        return;
    const uint32_t bytes = n * kImmediateStride;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::GetPool();
    DataBufferGLES30* vertexBuffer = nullptr;
    // With client memory the base is the address of the vertices; with a GL buffer it becomes
    // offset 0 and name is set. The attribute setup below adds its offsets to either one in the
    // same way.
    uintptr_t base = reinterpret_cast<uintptr_t>(im.vertices.data());
    GLuint name = 0;
    // At 124 bytes a vertex, 16 vertices (1984 bytes) are drawn straight from memory and 17 (2108
    // bytes) go through a pooled buffer.
    if (bytes >= 2048)
    {
        vertexBuffer = pool.AcquireBuffer(bytes, kDataBufferDynamicVertex);
        vertexBuffer->Upload(bytes, im.vertices.data());
        base = 0;
        name = vertexBuffer->GetName();
    }
    // The quad indices do not depend on the vertices, so they are uploaded once and kept for later
    // batches.
    if (im.mode == kPrimitiveQuads && !im.quadIndexBuffer)
    {
        // Room for 512 quads of six indices. The highest index is 4 * 511 + 3 = 2047, so the
        // buffer covers 2048 vertices.
        uint16_t indices[3072];
        for (int q = 0; q < 512; ++q)
        {
            const uint16_t b = static_cast<uint16_t>(4 * q);
            // Quad 1 has b = 4 and gives 5, 6, 4 and 6, 7, 4. Both triangles end on the quad's
            // first vertex, the one GL ES takes flat-shaded values from.
            const uint16_t six[6] = {static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2), b,
                                     static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b};
            std::copy(six, six + 6, indices + 6 * q);
        }
        im.quadIndexBuffer = pool.AcquireBuffer(sizeof indices, kDataBufferStaticIndex);
        im.quadIndexBuffer->Upload(sizeof indices, indices);
    }

    SetColorChannelFlag(true);
    SetPrimitiveKind(GetGlesSharedState(), im.mode == kPrimitiveQuads ? kPrimitiveTriangles : im.mode);
    BeforeDrawCall(true);
    VertexAttribSetupGLES30 setup;
    // Position, normal and colour always; texture coordinate k where the driver has
    // attribute 3 + k.
    auto point = [&](int attribute, uintptr_t offset, int format, int dimension) {
        setup.enabled |= 1u << attribute;
        setup.buffers[attribute] = name;
        setup.attributes[attribute] = {base + offset, static_cast<uint8_t>(format), static_cast<uint8_t>(dimension),
                                       static_cast<uint16_t>(kImmediateStride)};
    };
    // Attribute numbers do not follow memory order: colour is attribute 1 but lies at byte 24,
    // behind the normal, which is attribute 2 at byte 12.
    point(0, 0, 0, 3);
    point(1, 24, 2, 4);
    point(2, 12, 0, 3);
    const int attributes = std::min(GetGraphicsCapsGLES().maxAttributes, kMaxVertexAttribsGLES30);
    // With 8 attributes k stops at 4, so texture coordinates 0-4 are sent; with 11 or more all
    // eight are.
    for (int k = 0; k < 8 && 3 + k < attributes; ++k)
        point(3 + k, 28 + 12 * static_cast<uintptr_t>(k), 0, 3);
    ApplyVertexAttribsGLES30(setup);

    // The callback draws quads as indexed triangles and relies on quadIndexBuffer, which is made
    // above for quads. The division drops an unfinished quad: 10 vertices give 12 indices, and the
    // last two vertices are not drawn.
    DrawImmediateVertices(im.mode, static_cast<int>(n), [&] {
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, im.quadIndexBuffer->GetName());
        GL().DrawElements(GL_TRIANGLES, static_cast<GLsizei>((n / 4) * 6), GL_UNSIGNED_SHORT, nullptr);
        // If the index buffer stayed bound, a later DrawElements with indices in memory would have
        // its pointer read as an offset into this buffer.
        GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        im.quadIndexBuffer->MarkUsed();
    });
    if (vertexBuffer)
    {
        // The use is marked while the buffer is still held; after the release the pool can hand it
        // out again.
        vertexBuffer->MarkUsed();
        pool.ReleaseBuffer(vertexBuffer);
    }
    // Has to follow the draw, since a small batch is read directly from this vector. Clearing
    // keeps the vector's capacity for the next batch.
    im.vertices.clear();
}
