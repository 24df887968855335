/*
 * Encodes graphics device calls as words in a ring buffer that a worker reads, or in a growable
 * stream when recording. Each method writes a command id and then its arguments in a fixed order,
 * which the reader has to follow exactly, padding included. Written bytes reach the reader only
 * when published: many small state commands wait for a later one to publish, while draws and
 * creations often publish at once. Calls that need an answer pass the address of a reply and block
 * in Wait. Large data goes in one contiguous block or in chunks, depending on the ring size.
 */
#include "runtime/gfx/threaded/GfxCommandStream.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/threads/ThreadedRingBuffer.h"
#include "runtime/gfx/programs/GpuProgramParams.h"
#include "runtime/gfx/programs/TextureStage.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8.
uint32_t AlignUp4(uint32_t value)
{
    return (value + 3u) & ~3u;
}

// Turns a negative count into 0; a plain cast would make -1 a count of over four billion.
uint32_t NonNegative(int value)
{
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}
} // namespace

// Copies the stages into an array of its own, so the caller's array is not needed afterwards. A
// count of 0 or less gives an object with count 0 and no new array, and stages is then not read.
// Release it with DestroyClientTextureCombiners.
ClientDeviceTextureCombiners* CreateClientTextureCombiners(int count, const ShaderLang::TextureStage* stages)
{
    auto* combiners = new ClientDeviceTextureCombiners();
    combiners->count = count > 0 ? count : 0;
    if (combiners->count > 0)
    {
        combiners->stages = new ShaderLang::TextureStage[combiners->count];
        for (int i = 0; i < combiners->count; ++i)
            combiners->stages[i] = stages[i];
    }
    return combiners;
}

// Null is accepted. The stage array goes first because its pointer lives in the object deleted
// next.
void DestroyClientTextureCombiners(ClientDeviceTextureCombiners* combiners)
{
    if (!combiners)
        return;
    delete[] combiners->stages;
    delete combiners;
}

// Switches all later writes to another stream. The recording flag travels with it, because
// WriteDataBlock chooses its layout by that flag.
void GfxCommandWriter::SetStream(ThreadedRingBuffer* stream, bool recording)
{
    m_Stream = stream;
    m_Recording = recording;
}

// Tells whether one contiguous item can ever fit the ring; waiting for space would not help an
// item larger than the ring itself. Callers ask before writing the command id, so a dropped
// command leaves no half-written words behind. The size is 64 bits wide so that a product of count
// and element size does not wrap before the test. In a ring of 4096 bytes the largest item is
// 3840.
bool GfxCommandWriter::FitsStream(uint64_t itemBytes) const
{
    if (m_Stream->GetMode() != ThreadedRingBuffer::kModeRing)
        return true; // a growable recording stream takes any size
    // Room for the item after the command's fixed words, wherever the ring wraps.
    if (itemBytes + 256u <= m_Stream->GetCurrentSize())
        return true;
    ErrorString("Graphics command too large for the command stream; it is dropped");
    return false;
}

// The writer's own position, which includes bytes written but not yet published.
uint32_t GfxCommandWriter::GetPosition() const
{
    return m_Stream->GetWriter().position;
}

// Claims size bytes and returns where to put them. With position 10 and size 4, an aligned request
// starts at 12 and ends at 16, while an unaligned one takes 10 to 14. Fill the bytes before
// reserving again or publishing: either step can make them visible to the reader.
uint8_t* GfxCommandWriter::Reserve(uint32_t size, bool aligned)
{
    ThreadedRingBuffer::PositionRecord& writer = m_Stream->GetWriter();
    uint32_t start = aligned ? AlignUp4(writer.position) : writer.position;
    uint32_t end = start + size;
    // The limit is where the space known to be free ends; within it no contact with the reader is
    // needed.
    if (end > writer.limit)
    {
        // Everything written so far goes out first: the reader may be waiting for it
        // before it can hand back the space this item needs.
        if (m_Stream->GetMode() == ThreadedRingBuffer::kModeRing)
            m_Stream->SubmitWrites();
        m_Stream->WaitForWriteSpace(start, end);
    }
    writer.position = end;
    return m_Stream->GetStorage() + start;
}

// Copies data into the stream. A size of 0 still reserves, so any alignment padding is the same as
// for a filled item, but the copy is skipped because data may be null then.
void GfxCommandWriter::WriteBytes(const void* data, uint32_t size, bool aligned)
{
    uint8_t* at = Reserve(size, aligned);
    if (size != 0)
        std::memcpy(at, data, size);
}

// Makes everything written up to now visible to the reader.
void GfxCommandWriter::Publish()
{
    m_Stream->SubmitWrites();
}

// Publishes first, since the worker cannot answer a command it has not seen. With no wait callback
// installed it returns straight after publishing.
void GfxCommandWriter::Wait()
{
    Publish();
    if (m_WaitForReply)
        m_WaitForReply(m_WaitUserData);
}

// Sends a block whose size the reader already has from the command's own words. Up to half the
// ring goes as one contiguous piece, anything larger in chunks: with a ring of 1024 bytes, 512 is
// contiguous and 513 is streamed. Recording is contiguous at any size. The reader must come to the
// same choice, as nothing in the stream says which was taken.
void GfxCommandWriter::WriteDataBlock(const void* data, uint32_t size)
{
    const uint32_t ringSize = m_MainSize != 0 ? m_MainSize : m_Stream->GetCurrentSize();
    if ((ringSize >> 1) >= size || m_Recording)
    {
        // Lets the reader work through the earlier commands, which frees ring space for the block.
        Publish();
        // Rounded up, so a block of 6 bytes takes 8; only the 6 are copied.
        uint8_t* at = Reserve(AlignUp4(size));
        if (size != 0)
            std::memcpy(at, data, size);
        Publish();
        return;
    }
    WriteStreamed(data, size);
}

void GfxCommandWriter::WriteStreamed(const void* data, uint32_t size)
{
    // Published before the length word, so a writer waiting for space inside never holds
    // back commands the reader needs to get there.
    Publish();
    m_Stream->WriteData(data, size, kGfxStreamAlignment, kGfxStreamChunkSize);
}

// ---- state, matrices and fixed-function state ----

void GfxCommandWriter::InvalidateState()
{
    Id(kGfxCmd_InvalidateState);
}

void GfxCommandWriter::SetDeviceOption(int value)
{
    Id(kGfxCmd_SetDeviceOption);
    WriteInt(value);
}

// Published at once, so the worker can begin the clear while the caller goes on.
void GfxCommandWriter::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    Id(kGfxCmd_Clear);
    WriteWord(flags);
    Vector(color);
    WriteFloat(depth);
    WriteInt(stencil);
    Publish();
}

void GfxCommandWriter::SetUserBackfaceMode(bool enable)
{
    Id(kGfxCmd_SetUserBackfaceMode);
    WriteWord(enable);
}

void GfxCommandWriter::SetInvertProjectionMatrix(bool invert)
{
    Id(kGfxCmd_SetInvertProjectionMatrix);
    WriteWord(invert);
}

// Only the address travels. The object must therefore stay alive until the worker has run the
// command; the same holds for the other state objects below.
void GfxCommandWriter::CreateBlendState(ClientDeviceBlendState* state)
{
    Id(kGfxCmd_CreateBlendState);
    WritePointer(state);
    Publish();
}

void GfxCommandWriter::CreateDepthState(ClientDeviceDepthState* state)
{
    Id(kGfxCmd_CreateDepthState);
    WritePointer(state);
    Publish();
}

void GfxCommandWriter::CreateStencilState(ClientDeviceStencilState* state)
{
    Id(kGfxCmd_CreateStencilState);
    WritePointer(state);
    Publish();
}

void GfxCommandWriter::CreateRasterState(ClientDeviceRasterState* state)
{
    Id(kGfxCmd_CreateRasterState);
    WritePointer(state);
    Publish();
}

// Returns the byte offset of the alpha reference within the stream's storage, so that the value
// can be found there again. An offset, unlike the address, does not depend on where the storage
// lies.
uint32_t GfxCommandWriter::SetBlendState(const ClientDeviceBlendState* state, float alphaRef)
{
    Id(kGfxCmd_SetBlendState);
    WritePointer(state);
    // Reserved by hand instead of through WriteFloat, because the position is needed for the
    // return value.
    uint8_t* at = Reserve(4);
    std::memcpy(at, &alphaRef, 4);
    return static_cast<uint32_t>(at - m_Stream->GetStorage());
}

void GfxCommandWriter::SetDepthState(const ClientDeviceDepthState* state)
{
    Id(kGfxCmd_SetDepthState);
    WritePointer(state);
}

// The reference value is sent beside the state object, so one object can serve several reference
// values.
void GfxCommandWriter::SetStencilState(const ClientDeviceStencilState* state, int stencilRef)
{
    Id(kGfxCmd_SetStencilState);
    WritePointer(state);
    WriteInt(stencilRef);
}

void GfxCommandWriter::SetRasterState(const ClientDeviceRasterState* state)
{
    Id(kGfxCmd_SetRasterState);
    WritePointer(state);
}

void GfxCommandWriter::SetSRGBWrite(bool enable)
{
    Id(kGfxCmd_SetSRGBWrite);
    WriteWord(enable);
}

void GfxCommandWriter::SetWireframe(bool wire)
{
    Id(kGfxCmd_SetWireframe);
    WriteWord(wire);
}

void GfxCommandWriter::SetWorldMatrix(const float matrix[16])
{
    Id(kGfxCmd_SetWorldMatrix);
    Matrix(matrix);
}

void GfxCommandWriter::SetViewMatrix(const float matrix[16])
{
    Id(kGfxCmd_SetViewMatrix);
    Matrix(matrix);
}

void GfxCommandWriter::SetProjectionMatrix(const float matrix[16])
{
    Id(kGfxCmd_SetProjectionMatrix);
    Matrix(matrix);
}

void GfxCommandWriter::SetBuiltinScale(float scale)
{
    Id(kGfxCmd_SetBuiltinScale);
    WriteFloat(scale);
}

void GfxCommandWriter::SetNormalizationBackface(int mode, bool backface)
{
    Id(kGfxCmd_SetNormalizationBackface);
    WriteInt(mode);
    WriteWord(backface);
}

// Two flags share one word: lighting in the low byte, separate specular in the next. Both on gives
// 257, specular alone 256.
void GfxCommandWriter::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    Id(kGfxCmd_SetFFLighting);
    WriteWord(uint32_t(on) + uint32_t(separateSpecular) * 256u);
    WriteInt(colorMaterial);
}

uint32_t GfxCommandWriter::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                       const float emissive[4], float shininess)
{
    Id(kGfxCmd_SetMaterial);
    uint8_t* first = Reserve(16);
    std::memcpy(first, ambient, 16);
    Vector(diffuse);
    Vector(specular);
    Vector(emissive);
    WriteFloat(shininess);
    return static_cast<uint32_t>(first - m_Stream->GetStorage());
}

// Returns the offset of the four floats in the stream's storage, as SetBlendState does for its
// alpha reference.
uint32_t GfxCommandWriter::SetColor(const float color[4])
{
    Id(kGfxCmd_SetColor);
    uint8_t* at = Reserve(16);
    std::memcpy(at, color, 16);
    return static_cast<uint32_t>(at - m_Stream->GetStorage());
}

void GfxCommandWriter::SetViewport(int x, int y, int width, int height)
{
    Id(kGfxCmd_SetViewport);
    WriteInt(x);
    WriteInt(y);
    WriteInt(width);
    WriteInt(height);
}

void GfxCommandWriter::SetScissorRect(int x, int y, int width, int height)
{
    Id(kGfxCmd_SetScissorRect);
    WriteInt(x);
    WriteInt(y);
    WriteInt(width);
    WriteInt(height);
}

void GfxCommandWriter::DisableScissor()
{
    Id(kGfxCmd_DisableScissor);
}

// The flags are packed as in SetFFLighting, one per byte, so only one word is used for both.
void GfxCommandWriter::CreateTextureCombiners(ClientDeviceTextureCombiners* combiners, int count,
                                              bool hasVertexColorOrLighting, bool usesAddSpecular)
{
    Id(kGfxCmd_CreateTextureCombiners);
    WritePointer(combiners);
    WriteInt(count);
    WriteWord(uint32_t(hasVertexColorOrLighting) + uint32_t(usesAddSpecular) * 256u);
}

void GfxCommandWriter::DeleteTextureCombiners(ClientDeviceTextureCombiners* combiners)
{
    Id(kGfxCmd_DeleteTextureCombiners);
    WritePointer(combiners);
}

// Writes one binding and one colour of four floats per stage. The count itself is not written, so
// the reader must take it from the combiners object, whose count has to stay unchanged until the
// command has run. The combiners pointer must not be null.
void GfxCommandWriter::SetTextureCombiners(const ClientDeviceTextureCombiners* combiners,
                                           const TextureBinding* bindings, const float* colors)
{
    const uint32_t count = NonNegative(combiners->count);
    // Tested ahead of the id, so that a refused command writes nothing at all.
    if (!FitsStream(uint64_t(count) * sizeof(TextureBinding)))
        return;
    Id(kGfxCmd_SetTextureCombiners);
    WritePointer(combiners);
    WriteBytes(bindings, count * static_cast<uint32_t>(sizeof(TextureBinding)));
    WriteBytes(colors, count * 16u);
    Publish();
}

void GfxCommandWriter::SetTexture(ShaderType shaderType, int unit, int samplerUnit, TextureID texture,
                                  TextureDimension dim, float mipBias)
{
    Id(kGfxCmd_SetTexture);
    WriteInt(shaderType);
    WriteInt(unit);
    WriteInt(samplerUnit);
    WriteWord(texture);
    WriteInt(dim);
    WriteFloat(mipBias);
}

// Sends the sampler state of one texture, with the anisotropy level already limited by the caller
// when it comes from GLTextureSettings::Apply. It is published at once.
void GfxCommandWriter::SetTextureParams(TextureID texture, TextureDimension dim, FilterMode filter,
                                        TextureWrapMode wrap, int anisoLevel, bool hasMipMaps,
                                        TextureColorSpace colorSpace)
{
    Id(kGfxCmd_SetTextureParams);
    WriteWord(texture);
    WriteInt(dim);
    WriteInt(filter);
    WriteInt(wrap);
    WriteInt(anisoLevel);
    // The flag byte and three padding bytes whose content the reader ignores.
    uint8_t* flag = Reserve(4);
    flag[0] = hasMipMaps ? 1 : 0;
    WriteInt(colorSpace);
    Publish();
}

void GfxCommandWriter::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                           const float matrix[16])
{
    Id(kGfxCmd_SetTextureTransform);
    WriteInt(unit);
    WriteInt(dim);
    WriteInt(texGen);
    WriteWord(identity);
    Matrix(matrix);
}

// A null name is sent as an empty one. The length counts the terminating zero, so "ab" travels as
// length 3 and three bytes.
void GfxCommandWriter::SetTextureName(TextureID texture, const char* name)
{
    const char* text = name ? name : "";
    const size_t length64 = std::strlen(text) + 1;
    if (!FitsStream(length64))
        return;
    // Narrowed only after the size test has seen the full 64-bit length.
    const uint32_t length = static_cast<uint32_t>(length64);
    Id(kGfxCmd_SetTextureName);
    WriteWord(texture);
    WriteWord(length);
    // Unaligned, so the characters follow the length word directly; the next aligned item adds the
    // padding.
    WriteBytes(text, length, false);
}

// Writes both counts, then the entries, then the values, all copied out of the block, so the
// caller may change it afterwards.
void GfxCommandWriter::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    const uint32_t n = static_cast<uint32_t>(block.properties.Size());
    const uint32_t m = static_cast<uint32_t>(block.values.Size());
    // The two arrays are tested one by one because each is a reservation of its own: while the
    // second waits for room in the ring, the first has already been submitted and can be read.
    if (!FitsStream(uint64_t(n) * sizeof(PropertyBlockEntry)) || !FitsStream(uint64_t(m) * 4u))
        return;
    Id(kGfxCmd_SetMaterialProperties);
    WriteWord(n);
    WriteWord(m);
    WriteBytes(block.properties.Data(), n * static_cast<uint32_t>(sizeof(PropertyBlockEntry)));
    WriteBytes(block.values.Data(), m * 4u);
}

// Creates a program through the main stream even while another stream is being recorded, because
// the result is needed now and not at playback. The source text, the output and the reply are
// passed by address, and reply is a local of this function, so it must not return before the
// worker has answered.
GpuProgram* GfxCommandWriter::CreateGpuProgram(ThreadedRingBuffer* mainStream, const std::string& source,
                                               CreateGpuProgramOutput& output)
{
    ThreadedRingBuffer* previous = m_Stream;
    const bool recording = m_Recording;
    // Recording is switched off along with the stream, since the main stream is read while it is
    // written.
    SetStream(mainStream, false);
    GpuProgram* reply = nullptr;
    Id(kGfxCmd_CreateGpuProgram);
    WritePointer(source.c_str());
    WritePointer(&output);
    WritePointer(&reply);
    Wait();
    // Puts back the stream and flag the caller was using, so later commands continue where they
    // left off.
    SetStream(previous, recording);
    return reply;
}

// Layout: all program addresses, all parameter list addresses, all sizes, then the value bytes of
// each type. The reader needs the sizes before it can split the values.
void GfxCommandWriter::SetShaders(GpuProgram* const programs[kShaderTypeCount],
                                  const GpuProgramParamList* const params[kShaderTypeCount],
                                  const uint32_t sizes[kShaderTypeCount], const uint8_t* const values[kShaderTypeCount])
{
    uint64_t total = 0;
    for (int i = 0; i < kShaderTypeCount; ++i)
        total += sizes[i];
    // The sum is tested before anything is written. Sizes of 16, 0 and 48, for example, count as
    // 64 bytes.
    if (!FitsStream(total))
        return;
    Id(kGfxCmd_SetShaders);
    for (int i = 0; i < kShaderTypeCount; ++i)
        WritePointer(programs[i]);
    for (int i = 0; i < kShaderTypeCount; ++i)
        WritePointer(params[i]);
    for (int i = 0; i < kShaderTypeCount; ++i)
        WriteWord(sizes[i]);
    // Types without values add no bytes, and their value pointer is not touched. The rest lie end
    // to end without padding.
    for (int i = 0; i < kShaderTypeCount; ++i)
        if (sizes[i] > 0)
            WriteBytes(values[i], sizes[i], false);
}

// Switches to the main stream and back as CreateGpuProgram does, but sends no reply address: the
// caller keeps the variants object and goes on after the wait.
void GfxCommandWriter::CreateProgramForFogMode(ThreadedRingBuffer* mainStream, GpuProgramVariants* variants,
                                               int fogMode)
{
    ThreadedRingBuffer* previous = m_Stream;
    const bool recording = m_Recording;
    SetStream(mainStream, false);
    Id(kGfxCmd_CreateProgramForFogMode);
    WritePointer(variants);
    WriteInt(fogMode);
    Wait();
    SetStream(previous, recording);
}

void GfxCommandWriter::DestroySubProgram(ShaderLang::CompiledSubProgram* subprogram)
{
    Id(kGfxCmd_DestroySubProgram);
    WritePointer(subprogram);
}

void GfxCommandWriter::RegisterConstantBuffer(int nameID, int size)
{
    Id(kGfxCmd_RegisterConstantBuffer);
    WriteInt(nameID);
    WriteInt(size);
}

void GfxCommandWriter::DisableLights(int firstLight)
{
    Id(kGfxCmd_DisableLights);
    WriteInt(firstLight);
}

// The light is copied whole into the stream, so the caller's object can change right after the
// call.
void GfxCommandWriter::SetLight(int index, const GfxVertexLight& light)
{
    Id(kGfxCmd_SetLight);
    WriteInt(index);
    WriteValue(light);
}

void GfxCommandWriter::SetAmbient(const float color[4])
{
    Id(kGfxCmd_SetAmbient);
    Vector(color);
}

// Copies the fog parameters and returns their offset in the stream's storage, in the manner of
// SetColor.
uint32_t GfxCommandWriter::EnableFog(const GfxFogParams& fog)
{
    Id(kGfxCmd_EnableFog);
    uint8_t* at = Reserve(sizeof(GfxFogParams));
    std::memcpy(at, &fog, sizeof(GfxFogParams));
    return static_cast<uint32_t>(at - m_Stream->GetStorage());
}

void GfxCommandWriter::DisableFog()
{
    Id(kGfxCmd_DisableFog);
}

// ---- programs, batching and skinning ----

void GfxCommandWriter::BeginSkinning(int count)
{
    Id(kGfxCmd_BeginSkinning);
    WriteInt(count);
}

// Each job is published by itself, so the worker can start on it while the following jobs are
// still being written. The target is passed by address and has to outlive the command.
void GfxCommandWriter::SkinMesh(const SkinningJob& job, RealVBOCell* target)
{
    Id(kGfxCmd_SkinMesh);
    WriteValue(job);
    WritePointer(target);
    Publish();
}

void GfxCommandWriter::EndSkinning()
{
    Id(kGfxCmd_EndSkinning);
}

// Opens a sequence of StaticBatchMesh calls closed by EndStaticBatching. Begin and the mesh calls
// publish nothing themselves; the closing call sends out what is left.
void GfxCommandWriter::BeginStaticBatching(const VertexChannelMap& channels, GfxPrimitiveType topology)
{
    Id(kGfxCmd_BeginStaticBatching);
    WriteValue(channels);
    WriteInt(topology);
}

// IndexBufferData is copied, but the indices it points to are not, so that array must stay
// readable until the command has run.
void GfxCommandWriter::StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices,
                                       int firstIndexByte, int indexCount)
{
    Id(kGfxCmd_StaticBatchMesh);
    WriteInt(firstVertex);
    WriteInt(vertexCount);
    WriteValue(indices);
    WriteInt(firstIndexByte);
    WriteInt(indexCount);
}

void GfxCommandWriter::EndStaticBatching(RealVBOCell* vbo, const float matrix[16], int transformType,
                                         int sourceChannels)
{
    Id(kGfxCmd_EndStaticBatching);
    WritePointer(vbo);
    Matrix(matrix);
    WriteInt(transformType);
    WriteInt(sourceChannels);
    Publish();
}

// Starts a batch whose size limits the reader learns up front. Unlike in static batching, each
// mesh or sprite that follows is published by itself.
void GfxCommandWriter::BeginDynamicBatching(const VertexChannelMap& channels, uint32_t availableChannels,
                                            int maxVertices, int maxIndices, GfxPrimitiveType topology)
{
    Id(kGfxCmd_BeginDynamicBatching);
    WriteValue(channels);
    WriteWord(availableChannels);
    WriteInt(maxVertices);
    WriteInt(maxIndices);
    WriteInt(topology);
}

// The matrix and both descriptions are copied; the vertex and index arrays behind them are passed
// by address and must stay in place until the worker has used them.
void GfxCommandWriter::DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex,
                                        int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                                        int indexCount)
{
    Id(kGfxCmd_DynamicBatchMesh);
    Matrix(matrix);
    WriteValue(vertices);
    WriteInt(firstVertex);
    WriteInt(vertexCount);
    WriteValue(indices);
    WriteInt(firstIndexByte);
    WriteInt(indexCount);
    Publish();
}

// Sprite and indices go by address here as well, so both must outlast the command; matrix and
// colour are copied.
void GfxCommandWriter::DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                                          const uint16_t* indices, int indexCount, uint32_t color)
{
    Id(kGfxCmd_DynamicBatchSprite);
    Matrix(matrix);
    WritePointer(sprite);
    WriteInt(vertexCount);
    WritePointer(indices);
    WriteInt(indexCount);
    WriteWord(color);
    Publish();
}

void GfxCommandWriter::EndDynamicBatching(int transformType)
{
    Id(kGfxCmd_EndDynamicBatching);
    WriteInt(transformType);
    Publish();
}

void GfxCommandWriter::AddBatchingStats(int batchedTriangles, int batchedVertices, int batchedCalls)
{
    Id(kGfxCmd_AddBatchingStats);
    WriteInt(batchedTriangles);
    WriteInt(batchedVertices);
    WriteInt(batchedCalls);
}

void GfxCommandWriter::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    Id(kGfxCmd_DeleteGPUSkinningInfo);
    WritePointer(info);
    Publish();
}

// The final flag takes a single unaligned byte instead of a word, so the reader must fetch one
// byte there. If it ends at position 21, the next aligned item starts at 24.
void GfxCommandWriter::SkinOnGPU(GPUSkinningInfo* info, RealVBOCell* destination, bool lastThisFrame)
{
    Id(kGfxCmd_SkinOnGPU);
    WritePointer(info);
    WritePointer(destination);
    *Reserve(1, false) = lastThisFrame ? 1 : 0;
    Publish();
}

// Vertices and bone influences are not copied. Both arrays must stay valid and unchanged until the
// worker has run the command. The dirty flag is a single byte, as in SkinOnGPU.
void GfxCommandWriter::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const BoneInfluence* skin,
                                            bool dirty)
{
    Id(kGfxCmd_UpdateSkinSourceData);
    WritePointer(info);
    WritePointer(vertices);
    WritePointer(skin);
    *Reserve(1, false) = dirty ? 1 : 0;
    Publish();
}

// Unlike the source data above, the poses are copied into the stream, 16 floats or 64 bytes each:
// 10 bones take 640 bytes. The caller may reuse its array at once. A negative bone count is sent
// as 0.
void GfxCommandWriter::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float poses[][16])
{
    const uint32_t count = NonNegative(boneCount);
    if (!FitsStream(uint64_t(count) * 64u))
        return;
    Id(kGfxCmd_UpdateSkinBonePoses);
    WritePointer(info);
    WriteWord(count);
    WriteBytes(poses, count * 64u);
    Publish();
}

// ---- render surfaces ----

void GfxCommandWriter::CreateRenderColorSurface(ClientDeviceRenderSurface* proxy, TextureID texture, int width,
                                                int height, int samples, int depth, TextureDimension dim,
                                                RenderTextureFormat format, uint32_t createFlags)
{
    Id(kGfxCmd_CreateRenderColorSurface);
    WritePointer(proxy);
    WriteWord(texture);
    WriteInt(width);
    WriteInt(height);
    WriteInt(samples);
    WriteInt(depth);
    WriteInt(dim);
    WriteInt(format);
    WriteWord(createFlags);
}

void GfxCommandWriter::CreateRenderDepthSurface(ClientDeviceRenderSurface* proxy, TextureID texture, int width,
                                                int height, int samples, TextureDimension dim,
                                                DepthBufferFormat format, uint32_t createFlags)
{
    Id(kGfxCmd_CreateRenderDepthSurface);
    WritePointer(proxy);
    WriteWord(texture);
    WriteInt(width);
    WriteInt(height);
    WriteInt(samples);
    WriteInt(dim);
    WriteInt(format);
    WriteWord(createFlags);
}

void GfxCommandWriter::DestroyRenderSurface(RenderSurfaceHandle surface)
{
    Id(kGfxCmd_DestroyRenderSurface);
    WritePointer(surface);
}

void GfxCommandWriter::DiscardContents(RenderSurfaceHandle surface)
{
    Id(kGfxCmd_DiscardContents);
    WritePointer(surface);
}

// The setup is copied as a whole, so the caller can reuse its structure, and it is published so
// the switch does not wait for the next draw.
void GfxCommandWriter::SetRenderTargets(const RenderTargetSetup& targets)
{
    Id(kGfxCmd_SetRenderTargets);
    WriteValue(targets);
    Publish();
}

// Has an id of its own because one more word follows the setup; the reader could not tell
// otherwise whether flags are present.
void GfxCommandWriter::SetRenderTargetsWithFlags(const RenderTargetSetup& targets, uint32_t flags)
{
    Id(kGfxCmd_SetRenderTargetsWithFlags);
    WriteValue(targets);
    WriteWord(flags);
    Publish();
}

void GfxCommandWriter::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Id(kGfxCmd_ResolveColorSurface);
    WritePointer(source);
    WritePointer(destination);
}

void GfxCommandWriter::ResolveDepthIntoTexture(RenderSurfaceHandle colorDestination,
                                               RenderSurfaceHandle depthDestination)
{
    Id(kGfxCmd_ResolveDepthIntoTexture);
    WritePointer(colorDestination);
    WritePointer(depthDestination);
}

void GfxCommandWriter::SetSurfaceHint(RenderSurfaceHandle surface, int a, int b)
{
    Id(kGfxCmd_SetSurfaceHint);
    WritePointer(surface);
    WriteInt(a);
    WriteInt(b);
}

void GfxCommandWriter::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y,
                                             int width, int height)
{
    Id(kGfxCmd_GrabIntoRenderTexture);
    WritePointer(color);
    WritePointer(depth);
    WriteInt(x);
    WriteInt(y);
    WriteInt(width);
    WriteInt(height);
    Publish();
}

// ---- textures and data ----

void GfxCommandWriter::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                       int width, int height, TextureFormat format, int mipCount,
                                       uint32_t uploadFlags, int skipMipLevels, TextureUsageMode usageMode,
                                       TextureColorSpace colorSpace)
{
    const uint32_t n = NonNegative(dataSize);
    Id(kGfxCmd_UploadTexture2D);
    WriteWord(texture);
    WriteInt(dim);
    WriteWord(n);
    WriteInt(width);
    WriteInt(height);
    WriteInt(static_cast<int>(format));
    WriteInt(mipCount);
    WriteWord(uploadFlags);
    WriteInt(skipMipLevels);
    WriteInt(usageMode);
    WriteInt(colorSpace);
    WriteDataBlock(data, n);
}

// Same scheme as UploadTexture2D, with a target mip level and rectangle; no texture dimension is
// sent.
void GfxCommandWriter::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                              int x, int y, int width, int height, TextureFormat format,
                                              TextureColorSpace colorSpace)
{
    const uint32_t n = NonNegative(dataSize);
    Id(kGfxCmd_UploadTextureSubData2D);
    WriteWord(texture);
    WriteWord(n);
    WriteInt(mipLevel);
    WriteInt(x);
    WriteInt(y);
    WriteInt(width);
    WriteInt(height);
    WriteInt(static_cast<int>(format));
    WriteInt(colorSpace);
    WriteDataBlock(data, n);
}

// Sends both the total size and the size of one face, and the block then holds the whole data in
// one go.
void GfxCommandWriter::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                         int size, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                         TextureColorSpace colorSpace)
{
    const uint32_t n = NonNegative(dataSize);
    Id(kGfxCmd_UploadTextureCube);
    WriteWord(texture);
    WriteWord(n);
    WriteInt(faceDataSize);
    WriteInt(size);
    WriteInt(static_cast<int>(format));
    WriteInt(mipCount);
    WriteWord(uploadFlags);
    WriteInt(colorSpace);
    WriteDataBlock(data, n);
}

void GfxCommandWriter::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                       int depth, TextureFormat format, int mipCount, uint32_t uploadFlags)
{
    const uint32_t n = NonNegative(dataSize);
    Id(kGfxCmd_UploadTexture3D);
    WriteWord(texture);
    WriteWord(n);
    WriteInt(width);
    WriteInt(height);
    WriteInt(depth);
    WriteInt(static_cast<int>(format));
    WriteInt(mipCount);
    WriteWord(uploadFlags);
    WriteDataBlock(data, n);
}

void GfxCommandWriter::DeleteTexture(TextureID texture)
{
    Id(kGfxCmd_DeleteTexture);
    WriteWord(texture);
}

// The reply is a local whose address goes to the worker, so the function has to wait before it can
// read the pair and leave.
std::pair<int, int> GfxCommandWriter::QueryDeviceIntPair(int a, int b, int c, int d, int e, int f)
{
    IntPairReply reply;
    Id(kGfxCmd_QueryDeviceIntPair);
    WriteInt(a);
    WriteInt(b);
    WriteInt(c);
    WriteInt(d);
    WriteInt(e);
    WriteInt(f);
    WritePointer(&reply);
    Wait();
    return {reply.first, reply.second};
}

void GfxCommandWriter::UploadDataBlock(int a, int b, int c, int d, const void* data, int dataSize, int e)
{
    // The size travels as 0 without data: the reader takes a block whenever it is not 0.
    const uint32_t n = data ? NonNegative(dataSize) : 0u;
    Id(kGfxCmd_UploadDataBlock);
    WriteInt(a);
    WriteInt(b);
    WriteInt(c);
    WriteInt(d);
    WriteWord(n);
    WriteInt(e);
    // Matches the size word above: when it is 0 no block is written, not even an empty one, so the
    // reader must not look for it.
    if (data && n != 0)
        WriteDataBlock(data, n);
}

// ---- frames, fences, ownership, immediate mode, read-back and statistics ----

void GfxCommandWriter::BeginFrame()
{
    Id(kGfxCmd_BeginFrame);
}

void GfxCommandWriter::EndFrame()
{
    Id(kGfxCmd_EndFrame);
}

// The first word holds the pending flag in its low byte and, in the next, whether frame
// information follows: 257 means both, 256 only the information. The reader must test that second
// byte before taking the structure.
void GfxCommandWriter::PresentFrame(bool noPresentPending, int presentCounter, const FramePresentInfo* info)
{
    Id(kGfxCmd_PresentFrame);
    WriteWord(uint32_t(noPresentPending) + (info ? 256u : 0u));
    WriteInt(presentCounter);
    if (info)
        WriteValue(*info);
    Publish();
}

// Blocks until the worker has answered, whereas InsertCPUFence below only publishes and returns.
void GfxCommandWriter::FinishRendering()
{
    Id(kGfxCmd_FinishRendering);
    Wait();
}

void GfxCommandWriter::InsertCPUFence()
{
    Id(kGfxCmd_InsertCPUFence);
    Publish();
}

// The wait makes the hand-over complete before the caller goes on; releasing works the same way.
void GfxCommandWriter::AcquireThreadOwnership()
{
    Id(kGfxCmd_AcquireThreadOwnership);
    Wait();
}

void GfxCommandWriter::ReleaseThreadOwnership()
{
    Id(kGfxCmd_ReleaseThreadOwnership);
    Wait();
}

// Publishing here also sends out the normal, colour and texture coordinates written before it.
// Those calls do not publish, so attributes and their vertex usually go out together.
void GfxCommandWriter::ImmediateVertex(float x, float y, float z)
{
    Id(kGfxCmd_ImmediateVertex);
    WriteFloat(x);
    WriteFloat(y);
    WriteFloat(z);
    Publish();
}

void GfxCommandWriter::ImmediateNormal(float x, float y, float z)
{
    Id(kGfxCmd_ImmediateNormal);
    WriteFloat(x);
    WriteFloat(y);
    WriteFloat(z);
}

void GfxCommandWriter::ImmediateColor(float r, float g, float b, float a)
{
    Id(kGfxCmd_ImmediateColor);
    WriteFloat(r);
    WriteFloat(g);
    WriteFloat(b);
    WriteFloat(a);
}

void GfxCommandWriter::ImmediateTexCoordAll(float x, float y, float z)
{
    Id(kGfxCmd_ImmediateTexCoordAll);
    WriteFloat(x);
    WriteFloat(y);
    WriteFloat(z);
}

void GfxCommandWriter::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Id(kGfxCmd_ImmediateTexCoord);
    WriteInt(unit);
    WriteFloat(x);
    WriteFloat(y);
    WriteFloat(z);
}

void GfxCommandWriter::ImmediateBegin(GfxPrimitiveType type)
{
    Id(kGfxCmd_ImmediateBegin);
    WriteInt(type);
    Publish();
}

void GfxCommandWriter::ImmediateEnd()
{
    Id(kGfxCmd_ImmediateEnd);
    Publish();
}

// The worker writes through both addresses, the pixel buffer and the local reply, so the call has
// to block until it is done. The buffer must stay valid that long.
bool GfxCommandWriter::ReadPixels(int x, int y, int width, int height, uint8_t* rgba32Out)
{
    // Starts at 0, so bytes the worker does not write cannot be taken for a result.
    uint32_t reply = 0;
    Id(kGfxCmd_ReadPixels);
    WriteInt(x);
    WriteInt(y);
    WriteInt(width);
    WriteInt(height);
    WritePointer(rgba32Out);
    WritePointer(&reply);
    Wait();
    // Only the low byte is the answer: 1 gives true, 0x100 gives false.
    return (reply & 0xFFu) != 0;
}

// Works like ReadPixels but hands over the image by reference; the destination must stay unchanged
// by others during the wait.
bool GfxCommandWriter::ReadbackImage(PixelImageRef& destination, int x, int y, int width, int height, int destX,
                                     int destY)
{
    uint32_t reply = 0;
    Id(kGfxCmd_ReadbackImage);
    WritePointer(&destination);
    WriteInt(x);
    WriteInt(y);
    WriteInt(width);
    WriteInt(height);
    WriteInt(destX);
    WriteInt(destY);
    WritePointer(&reply);
    Wait();
    return (reply & 0xFFu) != 0;
}

// Waits although there is no reply value, so the worker has reached this command when the call
// returns.
void GfxCommandWriter::SetReservedIntSync(int value)
{
    Id(kGfxCmd_SetReservedIntSync);
    WriteInt(value);
    Wait();
}

void GfxCommandWriter::ResetFrameStats()
{
    Id(kGfxCmd_ResetFrameStats);
}

void GfxCommandWriter::BeginFrameStats()
{
    Id(kGfxCmd_BeginFrameStats);
}

void GfxCommandWriter::EndFrameStats()
{
    Id(kGfxCmd_EndFrameStats);
}

void GfxCommandWriter::SaveStats()
{
    Id(kGfxCmd_SaveStats);
}

void GfxCommandWriter::RestoreStats()
{
    Id(kGfxCmd_RestoreStats);
}

void GfxCommandWriter::SynchronizeStats()
{
    Id(kGfxCmd_SynchronizeStats);
}

void GfxCommandWriter::InvokePluginRenderEvent(int eventID)
{
    Id(kGfxCmd_InvokePluginRenderEvent);
    WriteInt(eventID);
}

void GfxCommandWriter::SetStereoTarget(int eye)
{
    Id(kGfxCmd_SetStereoTarget);
    WriteInt(eye);
}

// Published at once, so the commands written before it for this camera do not stay behind in the
// writer.
void GfxCommandWriter::AfterCameraRendered(int cameraValue)
{
    Id(kGfxCmd_AfterCameraRendered);
    WriteInt(cameraValue);
    Publish();
}

// ---- compute ----

void GfxCommandWriter::SetComputeBufferData(ComputeBufferID id, const void* data, int size)
{
    const uint32_t n = NonNegative(size);
    Id(kGfxCmd_SetComputeBufferData);
    WriteWord(id);
    WriteWord(n);
    WriteStreamed(data, n);
}

// The worker writes straight into destination, which must hold size bytes and is ready only after
// the wait.
void GfxCommandWriter::GetComputeBufferData(ComputeBufferID id, void* destination, int size)
{
    Id(kGfxCmd_GetComputeBufferData);
    WriteWord(id);
    WriteInt(size);
    WritePointer(destination);
    Wait();
}

void GfxCommandWriter::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                              int destinationOffset)
{
    Id(kGfxCmd_CopyComputeBufferCount);
    WriteWord(source);
    WriteWord(destination);
    WriteInt(destinationOffset);
}

void GfxCommandWriter::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    Id(kGfxCmd_SetRandomWriteTargetTexture);
    WriteInt(index);
    WriteWord(texture);
}

void GfxCommandWriter::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    Id(kGfxCmd_SetRandomWriteTargetBuffer);
    WriteInt(index);
    WriteWord(buffer);
}

void GfxCommandWriter::ClearRandomWriteTargets()
{
    Id(kGfxCmd_ClearRandomWriteTargets);
}

// The code bytes go through the stream, while the cell is passed by address and must remain until
// the worker is done with it.
void GfxCommandWriter::CreateComputeProgram(ComputeProgramCell* cell, const uint8_t* code, int size)
{
    const uint32_t n = NonNegative(size);
    Id(kGfxCmd_CreateComputeProgram);
    WritePointer(cell);
    WriteWord(n);
    WriteStreamed(code, n);
}

void GfxCommandWriter::DestroyComputeProgram(ComputeProgramCell* cell)
{
    Id(kGfxCmd_DestroyComputeProgram);
    WritePointer(cell);
}

// The addresses are copied one by one, so the array may be temporary, but the cells they name must
// live on. A count of 0 or less sends the command with an empty list.
void GfxCommandWriter::CreateComputeConstantBuffers(int count, ConstantBufferCell* const* cells)
{
    const uint32_t n = NonNegative(count);
    Id(kGfxCmd_CreateComputeConstantBuffers);
    WriteWord(n);
    for (uint32_t i = 0; i < n; ++i)
        WritePointer(cells[i]);
}

void GfxCommandWriter::DestroyComputeConstantBuffers(int count, ConstantBufferCell* const* cells)
{
    const uint32_t n = NonNegative(count);
    Id(kGfxCmd_DestroyComputeConstantBuffers);
    WriteWord(n);
    for (uint32_t i = 0; i < n; ++i)
        WritePointer(cells[i]);
}

void GfxCommandWriter::CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    Id(kGfxCmd_CreateComputeBuffer);
    WriteWord(id);
    WriteInt(count);
    WriteInt(stride);
    WriteWord(flags);
}

// Id 0 stands for no buffer, so no command is written for it.
void GfxCommandWriter::DestroyComputeBuffer(ComputeBufferID id)
{
    if (id == 0)
        return;
    Id(kGfxCmd_DestroyComputeBuffer);
    WriteWord(id);
}

// Writes one record per buffer, then a single data block shared by all of them. With no buffers
// the whole command is left out, data included.
void GfxCommandWriter::UpdateComputeConstantBuffers(int count, uint32_t dirtyMask,
                                                    const ComputeConstantBufferUpdate* updates, const uint8_t* data,
                                                    int dataSize)
{
    if (count <= 0)
        return;
    const uint32_t n = NonNegative(dataSize);
    Id(kGfxCmd_UpdateComputeConstantBuffers);
    WriteInt(count);
    WriteWord(dirtyMask);
    // Each record is an address and three words, in the order size, offset, bind point.
    for (int i = 0; i < count; ++i)
    {
        WritePointer(updates[i].cell);
        WriteWord(updates[i].size);
        WriteWord(updates[i].offset);
        WriteInt(updates[i].bindPoint);
    }
    WriteWord(n);
    WriteStreamed(data, n);
}

// Sends four lists, each a count followed by its entries. The counts are in entries, not words,
// and the entry widths differ, so the reader must use the same width table.
void GfxCommandWriter::UpdateComputeResources(int textureCount, const uint32_t* textures, int samplerCount,
                                              const uint32_t* samplers, int bufferCount, const uint32_t* buffers,
                                              int uavCount, const uint32_t* uavs)
{
    const uint32_t counts[4] = {NonNegative(textureCount), NonNegative(samplerCount), NonNegative(bufferCount),
                                NonNegative(uavCount)};
    const uint32_t* lists[4] = {textures, samplers, buffers, uavs};
    // Words per entry of the four lists, in the order of the lists array: 3 textures take 6 words,
    // 3 samplers take 3 and 3 of the last list take 9.
    static constexpr uint32_t kWords[4] = {2, 1, 2, 3};
    Id(kGfxCmd_UpdateComputeResources);
    for (int l = 0; l < 4; ++l)
    {
        WriteWord(counts[l]);
        // A count of 0 reads nothing, so its list may be null.
        for (uint32_t i = 0; i < counts[l] * kWords[l]; ++i)
            WriteWord(lists[l][i]);
    }
}

// A null program sends nothing, so the caller need not test for it.
void GfxCommandWriter::DispatchComputeProgram(ComputeProgramCell* program, int threadsX, int threadsY, int threadsZ)
{
    if (!program)
        return;
    Id(kGfxCmd_DispatchComputeProgram);
    WritePointer(program);
    WriteInt(threadsX);
    WriteInt(threadsY);
    WriteInt(threadsZ);
}

void GfxCommandWriter::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    Id(kGfxCmd_DrawNullGeometry);
    WriteInt(topology);
    WriteInt(vertexCount);
    WriteInt(instanceCount);
}

void GfxCommandWriter::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer,
                                                int argsOffset)
{
    Id(kGfxCmd_DrawNullGeometryIndirect);
    WriteInt(topology);
    WriteWord(argsBuffer);
    WriteInt(argsOffset);
}

// ---- vertex buffers ----

void GfxCommandWriter::CreateVBO(RealVBOCell* cell)
{
    Id(kGfxCmd_VBO_Create);
    WritePointer(cell);
    Publish();
}

void GfxCommandWriter::DeleteVBO(RealVBOCell* cell)
{
    Id(kGfxCmd_VBO_Delete);
    WritePointer(cell);
}

// Copies the description, then the vertex bytes if there are any. The data pointer in the copied
// description is the reader's only sign that a block follows; with a null pointer none is written,
// even if dataSize is above 0.
void GfxCommandWriter::UpdateVertexData(RealVBOCell* cell, const VertexBufferData& data)
{
    Id(kGfxCmd_VBO_UpdateVertexData);
    WritePointer(cell);
    WriteValue(data);
    if (data.data)
        WriteDataBlock(data.data, NonNegative(data.dataSize));
}

// A null index array is sent as count 0. The block is written in each case, possibly empty.
// Indices take 2 bytes each, so 3 of them make 6 bytes and occupy 8 in a contiguous block.
void GfxCommandWriter::UpdateIndexData(RealVBOCell* cell, const IndexBufferData& data)
{
    const uint32_t count = data.indices ? NonNegative(data.count) : 0u;
    Id(kGfxCmd_VBO_UpdateIndexData);
    WritePointer(cell);
    WriteWord(count);
    WriteWord(data.flags);
    WriteDataBlock(data.indices, count * 2u);
}

// Ranges and channel map are copied into the stream, and the draw is published so the worker can
// begin at once.
void GfxCommandWriter::DrawVBO(RealVBOCell* cell, const VertexChannelMap& channels, uint32_t firstIndexByte,
                               uint32_t indexCount, GfxPrimitiveType topology, uint32_t firstVertex,
                               uint32_t vertexCount)
{
    Id(kGfxCmd_VBO_Draw);
    WritePointer(cell);
    WriteValue(channels);
    WriteWord(firstIndexByte);
    WriteWord(indexCount);
    WriteInt(topology);
    WriteWord(firstVertex);
    WriteWord(vertexCount);
    Publish();
}

// The indices travel inside the stream, 2 bytes each, instead of coming from the buffer, so the
// index count must stand before them for the reader to know their length.
void GfxCommandWriter::DrawCustomIndexed(RealVBOCell* cell, const VertexChannelMap& channels,
                                         const uint16_t* indices, uint32_t indexCount, GfxPrimitiveType topology,
                                         uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                         uint32_t drawVertexCount)
{
    Id(kGfxCmd_VBO_DrawCustomIndexed);
    WritePointer(cell);
    WriteValue(channels);
    WriteWord(indexCount);
    WriteInt(topology);
    WriteWord(vertexRangeBegin);
    WriteWord(vertexRangeEnd);
    WriteWord(drawVertexCount);
    WriteStreamed(indices, indexCount * 2u);
}

void GfxCommandWriter::RecreateVBO(RealVBOCell* cell)
{
    Id(kGfxCmd_VBO_Recreate);
    WritePointer(cell);
}

// The bytes come from data and are sent through the stream after the stream number and size, in
// chunks whatever the size.
void GfxCommandWriter::UnmapVertexStream(RealVBOCell* cell, unsigned stream, const void* data, uint32_t size)
{
    Id(kGfxCmd_VBO_UnmapVertexStream);
    WritePointer(cell);
    WriteWord(stream);
    WriteWord(size);
    WriteStreamed(data, size);
}

void GfxCommandWriter::SetVertexStreamMode(RealVBOCell* cell, unsigned stream, VertexStreamMode mode)
{
    Id(kGfxCmd_VBO_SetVertexStreamMode);
    WritePointer(cell);
    WriteWord(stream);
    WriteWord(mode);
}

void GfxCommandWriter::SetIndicesDynamic(RealVBOCell* cell, bool dynamic)
{
    Id(kGfxCmd_VBO_SetIndicesDynamic);
    WritePointer(cell);
    WriteWord(dynamic);
}

void GfxCommandWriter::VBOReservedOperation(RealVBOCell* cell)
{
    Id(kGfxCmd_VBO_ReservedOperation);
    WritePointer(cell);
}

// Sends a chunk of dynamic geometry: a header with the counts, the vertices, then the indices.
// With 4 vertices of stride 24 and 6 indices that is 96 and 12 bytes.
void GfxCommandWriter::ReleaseChunk(uint32_t channelMask, uint32_t stride, uint32_t vertexCount,
                                    uint32_t indexCount, DynamicPrimitiveType renderMode, const void* vertices,
                                    const uint16_t* indices)
{
    Id(kGfxCmd_DynVBO_Chunk);
    WriteWord(channelMask);
    WriteWord(stride);
    WriteWord(vertexCount);
    WriteWord(indexCount);
    WriteInt(renderMode);
    WriteStreamed(vertices, vertexCount * stride);
    // Without indices the second block is missing altogether, and the reader has to see this from
    // the index count in the header.
    if (indexCount != 0)
        WriteStreamed(indices, indexCount * 2u);
    Publish();
}

// Carries only the channel map and names no chunk, so its meaning depends on what was released
// before it in the same stream.
void GfxCommandWriter::DrawChunk(const VertexChannelMap& channels)
{
    Id(kGfxCmd_DynVBO_DrawChunk);
    WriteValue(channels);
    Publish();
}

// Only the id is written; it marks the end of the recorded commands for the reader.
void GfxCommandWriter::EndDisplayList()
{
    Id(kGfxCmd_DisplayList_End);
}

// Waits for the worker's answer, so the caller knows the command was reached before it goes on to
// tear anything down.
void GfxCommandWriter::Quit()
{
    Id(kGfxCmd_Quit);
    Wait();
}

// Replaces the contents of out with the worker's answer and returns its length in bytes, 0 if a
// block cannot fit the ring. With a capacity of 256, an answer of 600 bytes comes as 256, 256 and
// 88. One of exactly 512 needs a third block of length 0, because a full block does not show that
// it is the last.
uint32_t GfxCommandWriter::ReadCapabilities(DynamicArray<uint8_t>& out, uint32_t capacity)
{
    // The worker answers in blocks of at most `capacity` bytes; a full block is followed
    // by another one, a shorter block ends the answer.
    out.Clear();
    if (!FitsStream(uint64_t(capacity) + 4u))
        return 0;
    // The request is written once; the further blocks are only reserved and carry no id.
    Id(kGfxCmd_ReadCapabilities);
    WriteWord(capacity);
    // A worker outside the process decides how long the answer is: it is bounded.
    constexpr uint32_t kMaxReplyBlocks = 64;
    for (uint32_t blocks = 0;; ++blocks)
    {
        // One length word and then room for the bytes, rounded up: a capacity of 10 needs 14 and
        // takes 16.
        uint8_t* block = Reserve(AlignUp4(capacity + 4u));
        // A value no real length can have. It must be in place before the block is published, or
        // old bytes in the ring could pass for an answer.
        const int32_t unanswered = -1;
        std::atomic_ref<int32_t> length(*reinterpret_cast<int32_t*>(block));
        // Released: a worker outside the process that sees the request also sees the request's words.
        length.store(unanswered, std::memory_order_release);
        Publish();
        // The answer comes inside the stream; there is no reply signal to wait on.
        int32_t answered;
        // Acquire order makes sure that the answer bytes, written before a released length, are
        // visible when the copy below reads them.
        while ((answered = length.load(std::memory_order_acquire)) == unanswered)
            std::this_thread::yield();
        // A length outside 1..capacity is no answer (the block cannot hold it): nothing more is taken.
        const uint32_t n =
            answered > 0 && static_cast<uint32_t>(answered) <= capacity ? static_cast<uint32_t>(answered) : 0u;
        if (n != 0)
        {
            const uint32_t at = out.Size();
            out.ResizeUninitialized(at + n);
            // The data pointer is asked for after the resize, which may have moved the array. The
            // bytes start behind the 4-byte length word.
            std::memcpy(out.Data() + at, block + 4, n);
        }
        // The test for capacity 0 is needed because n is 0 then and equals the capacity, which
        // would otherwise look like a full block and ask for another.
        if (n != capacity || capacity == 0)
            break;
        // Reached only when the last allowed block was full as well. What has been collected, 64
        // times the capacity, is kept and returned.
        if (blocks + 1 == kMaxReplyBlocks)
        {
            ErrorString("Graphics read-back answer too long; the rest is dropped");
            break;
        }
    }
    return out.Size();
}
