/*
 * Turns loaded compute shader data into per-kernel programs, bind point tables and constant buffer
 * storage, and manages the device side of compute buffers. PostLoad tears down the previous
 * runtime data and builds it anew; the destructor tears it down for good. Each ComputeBuffer links
 * itself into a global list on construction and leaves it on destruction, unless the registered
 * cleanup has already taken the list apart. Without a graphics device the bookkeeping still runs,
 * but no device objects are made.
 */
#include "runtime/shaders/ComputeShader.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/objects/ClassRegistration.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lists longer than the fixed tables are clipped to them.
constexpr int kMaxConstantBufferBytes = 4096 * 16;

// Compares as size_t before narrowing, so a huge count cannot turn into a negative int.
int Clipped(size_t count)
{
    return static_cast<int>(std::min<size_t>(count, ComputeShader::kMaxSlots));
}

// The live compute buffers. Buffers are made and released on the main thread only
// (script finalizers run there too), so the list takes no lock.
ComputeBuffer* s_FirstBuffer = nullptr;
int s_LiveBuffers = 0;
} // namespace

ComputeShader::ComputeShader(MemoryLabel label, int mode) : NamedObject(label, mode)
{
}

ComputeShader::~ComputeShader()
{
    DestroyRuntimeData();
}

IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

void ComputeShader::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    RegisterClassRecordOf<ComputeShader>("ComputeShader", false);
}

void ComputeShader::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Has to come before CreateRuntimeData, which overwrites the array pointers without freeing
    // what they hold.
    DestroyRuntimeData();
    CreateRuntimeData();
}

void ComputeShader::CreateRuntimeData()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    m_KernelCount = static_cast<int>(m_Kernels.size());
    m_KernelBindings = new ComputeKernelBindings[m_KernelCount];
    const int cbCount = Clipped(m_ConstantBuffers.size());
    for (int i = 0; i < m_KernelCount; ++i)
    {
        const ComputeShaderKernel& kernel = m_Kernels[static_cast<size_t>(i)];
        ComputeKernelBindings& bindings = m_KernelBindings[i];
        std::fill(std::begin(bindings.textureValues), std::end(bindings.textureValues), 0);
        std::fill(std::begin(bindings.inBufferValues), std::end(bindings.inBufferValues), 0);
        std::fill(std::begin(bindings.outBufferValues), std::end(bindings.outBufferValues), 0);
        std::fill(std::begin(bindings.outBufferSecondValues), std::end(bindings.outBufferSecondValues), 0);
        // Constant buffers that the kernel does not list keep -1, which tells them apart from one
        // bound at 0.
        std::fill(std::begin(bindings.cbBindPoints), std::end(bindings.cbBindPoints), -1);
        std::fill(std::begin(bindings.textureBindPoints), std::end(bindings.textureBindPoints), 0);
        std::fill(std::begin(bindings.builtinSamplers), std::end(bindings.builtinSamplers), 0u);
        std::fill(std::begin(bindings.inBufferBindPoints), std::end(bindings.inBufferBindPoints), 0);
        std::fill(std::begin(bindings.outBufferBindPoints), std::end(bindings.outBufferBindPoints), 0);
        // Without a device the program handle is 0, while the tables below are still filled.
        bindings.program =
            device ? device->CreateComputeProgram(kernel.code.begin(), static_cast<int>(kernel.code.Size())) : 0;
        // Slots follow the shader-wide m_ConstantBuffers order, as do m_CBSizes and m_CBOffsets,
        // not the kernel's own order. If a kernel lists only the third buffer, at bind point 0,
        // then cbBindPoints[2] becomes 0 and the others stay -1. Textures and buffers below keep
        // the kernel's order instead.
        for (const ComputeShaderResource& cb : kernel.cbs)
            for (int j = 0; j < cbCount; ++j)
                if (m_ConstantBuffers[static_cast<size_t>(j)].name.id == cb.name.id)
                {
                    bindings.cbBindPoints[j] = cb.bindPoint;
                    break;
                }
        for (int k = 0; k < Clipped(kernel.textures.size()); ++k)
            bindings.textureBindPoints[k] = kernel.textures[static_cast<size_t>(k)].bindPoint;
        for (int k = 0; k < Clipped(kernel.builtinSamplers.size()); ++k)
        {
            // Packs both numbers into one word, sampler in the high half: sampler 3 at bind point
            // 2 gives 0x00030002. The bind point must fit in 16 bits to leave the sampler bits
            // intact.
            const ComputeShaderBuiltinSampler& sampler = kernel.builtinSamplers[static_cast<size_t>(k)];
            bindings.builtinSamplers[k] =
                (static_cast<uint32_t>(sampler.sampler) << 16) | static_cast<uint32_t>(sampler.bindPoint);
        }
        for (int k = 0; k < Clipped(kernel.inBuffers.size()); ++k)
            bindings.inBufferBindPoints[k] = kernel.inBuffers[static_cast<size_t>(k)].bindPoint;
        for (int k = 0; k < Clipped(kernel.outBuffers.size()); ++k)
            bindings.outBufferBindPoints[k] = kernel.outBuffers[static_cast<size_t>(k)].bindPoint;
    }
    // Sizes from the stream are not trusted: negative ones count as 0 and none exceeds
    // the largest constant buffer any device binds (4096 vectors).
    int64_t running = 0;
    // Lays the buffers end to end in one block without padding. Sizes 64, 100 and 16 get offsets
    // 0, 64 and 164 and a total of 180. The sum is kept in 64 bits and capped, so it cannot
    // overflow.
    for (int j = 0; j < cbCount; ++j)
    {
        const int64_t size = std::clamp(m_ConstantBuffers[static_cast<size_t>(j)].byteSize, 0, kMaxConstantBufferBytes);
        m_CBSizes[j] = static_cast<uint32_t>(size);
        m_CBOffsets[j] = static_cast<int32_t>(std::min<int64_t>(running, INT32_MAX));
        running = std::min<int64_t>(running + size, INT32_MAX);
    }
    m_CBMemorySize = static_cast<int>(running);
    // The trailing parentheses zero the block, so constants that were never set read as 0. A total
    // of 0 is still a valid allocation.
    m_CBMemory = new uint8_t[static_cast<size_t>(m_CBMemorySize)]();
    if (device)
        device->CreateComputeConstantBuffers(cbCount, m_CBSizes, m_CBIDs);
}

void ComputeShader::DestroyRuntimeData()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    // The programs go first, because their handles live in the array deleted next.
    for (int i = 0; i < m_KernelCount; ++i)
        if (device)
            device->DestroyComputeProgram(m_KernelBindings[i].program);
    delete[] m_KernelBindings;
    m_KernelBindings = nullptr;
    m_KernelCount = 0;
    if (device)
        device->DestroyComputeConstantBuffers(Clipped(m_ConstantBuffers.size()), m_CBIDs);
    delete[] m_CBMemory;
    m_CBMemory = nullptr;
    m_CBMemorySize = 0;
}

// ---- compute buffers ----

int ComputeBufferDataSize(int count, int stride, int byteSize)
{
    // Limits an upload to whole elements that fit the buffer. With count 10 and stride 12, 50
    // bytes become 48 and 200 become 120. The product is taken in 64 bits because count times
    // stride can exceed an int.
    if (stride <= 0 || count <= 0 || byteSize <= 0)
        return 0;
    const int64_t whole = std::min<int64_t>(byteSize, int64_t(count) * stride);
    return static_cast<int>(whole / stride * stride);
}

ComputeBuffer::ComputeBuffer(int count, int stride, uint32_t type) : m_Count(count), m_Stride(stride), m_Type(type)
{
    // Inserts at the head, which needs no walk through the list. The buffer is listed even without
    // a device, in which case it gets no ID from here.
    m_Next = s_FirstBuffer;
    if (s_FirstBuffer)
        s_FirstBuffer->m_Previous = this;
    s_FirstBuffer = this;
    m_Listed = true;
    ++s_LiveBuffers;
    if (GfxDevice* device = CurrentGfxDevicePtr())
    {
        m_ID = device->CreateComputeBufferID();
        device->CreateComputeBuffer(m_ID, count, stride, type);
    }
}

ComputeBuffer::~ComputeBuffer()
{
    if (GfxDevice* device = CurrentGfxDevicePtr(); device && m_ID)
    {
        device->DestroyComputeBuffer(m_ID);
        device->FreeComputeBufferID(m_ID);
    }
    m_ID = 0;
    // After ClearLiveList the links are gone and the count is reset, so unlinking again would
    // damage both.
    if (!m_Listed)
        return;
    (m_Previous ? m_Previous->m_Next : s_FirstBuffer) = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    --s_LiveBuffers;
}

// Detaches the buffers without deleting them; their owners still do that, and the cleared m_Listed
// flag lets the destructor skip the list.
void ComputeBuffer::ClearLiveList()
{
    for (ComputeBuffer* buffer = s_FirstBuffer; buffer;)
    {
        // Read before the links are cleared, or the walk would end after one buffer.
        ComputeBuffer* next = buffer->m_Next;
        buffer->m_Previous = buffer->m_Next = nullptr;
        buffer->m_Listed = false;
        buffer = next;
    }
    s_FirstBuffer = nullptr;
    s_LiveBuffers = 0;
}

void ComputeBuffer::SetData(const void* data, int byteSize)
{
    // A negative size passes this test but becomes 0 in ComputeBufferDataSize.
    if (!data || byteSize == 0 || m_ID == 0)
        return;
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->SetComputeBufferData(m_ID, data, ComputeBufferDataSize(m_Count, m_Stride, byteSize));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int destinationOffset)
{
    if (!source || !destination || !source->m_ID || !destination->m_ID)
        return;
    // Only append and counter buffers are accepted as a source; for other types the call does
    // nothing.
    if (!(source->m_Type & (kAppend | kCounter)))
        return;
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->CopyComputeBufferCount(source->m_ID, destination->m_ID, destinationOffset);
}

int ComputeBuffer::GetLiveCount()
{
    return s_LiveBuffers;
}

// Registers the cleanup during static initialization. No init function is needed, since the list
// head and count start as constants, null and 0.
[[maybe_unused]] void* s_LiveListCleanup =
    RegisterInitCleanupPair(&s_LiveListCleanup, nullptr, &ComputeBuffer::ClearLiveList, 0);
