/*
 * Recycles GL data buffers through one pool and backs shader constants with uniform buffers that
 * have CPU shadows. A data buffer is acquired by kind and size, filled, marked used and released;
 * it then waits in a pending list until two frames have passed since its last marked use, and
 * after that in a free list ordered by size until it is reused or pruned. The pool's frame counter
 * drives this, so AdvanceFrame has to run once a frame. Constants take another path: SetConstant
 * edits a shadow, and Commit uploads the changed shadows and binds them.
 */
#include "runtime/gfx/gles/DataBufferGLES30.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/gles/GlesFunctions.h"

#include <algorithm>
#include <cstring>

namespace
{
// The ES 2 header does not define these ES 3 enumerants, so their values are spelled out here.
constexpr GLenum kUniformBuffer = 0x8A11;          // GL_UNIFORM_BUFFER
constexpr GLenum kTransformFeedbackBuffer = 0x8C8E; // GL_TRANSFORM_FEEDBACK_BUFFER
constexpr GLenum kCopyWriteBuffer = 0x8F37;        // GL_COPY_WRITE_BUFFER
constexpr GLenum kStaticCopy = 0x88E6;             // GL_STATIC_COPY

struct KindInfo
{
    GLenum target;
    GLenum usage;
};
// Indexed by buffer kind, so the rows must keep the order of DataBufferKindGLES30: kind 4 reads
// the fifth row and gets the element array target with dynamic usage.
const KindInfo kKinds[kDataBufferKindCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},         {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {kTransformFeedbackBuffer, kStaticCopy},   {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW}, {kUniformBuffer, GL_STATIC_DRAW},
    {kUniformBuffer, GL_DYNAMIC_DRAW},
};

using MapBufferRangeFn = void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
using FlushMappedBufferRangeFn = void (*)(GLenum, GLintptr, GLsizeiptr);
using UnmapBufferFn = GLboolean (*)(GLenum);
using BindBufferBaseFn = void (*)(GLenum, GLuint, GLuint);

// Turns a GL name into a key for the allocation tracker. The tag's high bits keep the two families
// apart: name 5 becomes 0xC0000005 as a data buffer and 0xB0000005 as a uniform buffer.
const void* AllocationKey(GLuint name, uint32_t tag)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(name | tag));
}

DataBufferPoolGLES30* g_Pool = nullptr;
} // namespace

// ---------------------------------------------------------------------------
// Data buffers

DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30& pool, uint32_t size, int kind)
    : m_Pool(pool), m_Size(size), m_Kind(kind)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        m_Target = kKinds[kind].target;
        m_Usage = kKinds[kind].usage;
    }
    else
    {
        PrintConsole("ERROR: Invalid DataBufferGLES30 binding: %d", kind);
        PrintConsole("ERROR: Invalid DataBufferGLES30 usage: %d", kind);
        // An invalid kind still yields a buffer with a usable target, but it has no free list, so
        // ReleaseBuffer deletes it.
        m_Target = kCopyWriteBuffer;
        m_Usage = GL_DYNAMIC_DRAW;
    }
    // This makes the name alone. Until the first Upload, m_Size is merely the size asked for and
    // HasStorage is false.
    GL().GenBuffers(1, &m_Name);
}

DataBufferGLES30::~DataBufferGLES30()
{
    // The name is zero after ForgetName. The tracker key can no longer be formed then, so whoever
    // forgets a name has to unregister it first, as DeleteAll does.
    if (m_Name == 0)
        return;
    UnregisterExternalAllocation(AllocationKey(m_Name, 0xC0000000u));
    GL().DeleteBuffers(1, &m_Name);
}

// Replaces the whole storage, even at the same size; null data reserves it with undefined
// contents. Do not call it on a buffer in a free list, because the list is ordered by the size at
// release.
void DataBufferGLES30::Upload(uint32_t size, const void* data)
{
    GL().BindBuffer(m_Target, m_Name);
    GL().BufferData(m_Target, static_cast<GLsizeiptr>(size), data, m_Usage);
    GL().BindBuffer(m_Target, 0);
    m_Size = size;
    m_UploadFrame = m_Pool.GetFrame();
    m_HasStorage = true;
    const void* key = AllocationKey(m_Name, 0xC0000000u);
    // The key depends on the name alone, so the entry of the previous storage has to go before the
    // new size is registered.
    UnregisterExternalAllocation(key);
    RegisterExternalAllocation(key, size, this, __FILE__, __LINE__);
}

// Grows but does not shrink: with 4,096 bytes of storage a request for 1,000 changes nothing,
// while one for 5,000 reallocates and loses the old contents.
void DataBufferGLES30::EnsureStorage(uint32_t size)
{
    if (!m_HasStorage || m_Size < size)
        Upload(size, nullptr);
}

// The bounds test subtracts instead of adding, so it cannot wrap. With 64 bytes of storage, offset
// 60 leaves room for 4, and a write of 8 is dropped silently.
void DataBufferGLES30::Update(uint32_t offset, uint32_t bytes, const void* data)
{
    // BufferSubData needs existing storage. A write of the full size becomes a single upload; a
    // partial one reserves m_Size bytes first and leaves the rest undefined.
    if (!m_HasStorage)
    {
        if (offset == 0 && bytes == m_Size)
        {
            Upload(bytes, data);
            return;
        }
        Upload(m_Size, nullptr);
    }
    // A write past the storage would be refused by GL; keep it inside.
    if (offset > m_Size || bytes > m_Size - offset)
        return;
    GL().BindBuffer(m_Target, m_Name);
    GL().BufferSubData(m_Target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    GL().BindBuffer(m_Target, 0);
    m_WriteFrame = m_Pool.GetFrame();
}

void DataBufferGLES30::MarkWritten()
{
    m_WriteFrame = m_Pool.GetFrame();
}

// Null means the entry point is absent or GL refused the range, so callers must check. The mapping
// belongs to the buffer object and outlives the unbinding below; Unmap ends it.
void* DataBufferGLES30::Map(uint32_t offset, uint32_t length, GLbitfield access)
{
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (!ext || !ext->mapBufferRange)
        return nullptr;
    if (!m_HasStorage)
        Upload(m_Size, nullptr);
    GL().BindBuffer(m_Target, m_Name);
    void* pointer = reinterpret_cast<MapBufferRangeFn>(ext->mapBufferRange)(
        m_Target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), access);
    GL().BindBuffer(m_Target, 0);
    return pointer;
}

// GL counts the offset from the start of the mapped range, not from the start of the buffer, and
// requires a mapping made with the explicit-flush bit.
void DataBufferGLES30::FlushMapped(uint32_t offset, uint32_t length)
{
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (!ext || !ext->flushMappedBufferRange)
        return;
    GL().BindBuffer(m_Target, m_Name);
    reinterpret_cast<FlushMappedBufferRangeFn>(ext->flushMappedBufferRange)(m_Target, static_cast<GLintptr>(offset),
                                                                            static_cast<GLsizeiptr>(length));
    GL().BindBuffer(m_Target, 0);
}

void DataBufferGLES30::Unmap()
{
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    if (ext && ext->unmapBuffer)
    {
        GL().BindBuffer(m_Target, m_Name);
        reinterpret_cast<UnmapBufferFn>(ext->unmapBuffer)(m_Target);
        GL().BindBuffer(m_Target, 0);
    }
    m_WriteFrame = m_Pool.GetFrame();
}

void DataBufferGLES30::MarkUsed()
{
    m_UseFrame = m_Pool.GetFrame();
}

// Used at frame 10, a buffer is in use at frames 10 and 11 and idle from 12. One that was not
// marked has use frame 0, so it counts as in use during the pool's first two frames.
bool DataBufferGLES30::IsInUse() const
{
    return m_Pool.GetFrame() - m_UseFrame < 2;
}

// ---------------------------------------------------------------------------
// The pool

DataBufferPoolGLES30::~DataBufferPoolGLES30()
{
    DeleteAll(false);
}

DataBufferPoolGLES30& DataBufferPoolGLES30::GetPool()
{
    if (!g_Pool)
        g_Pool = new DataBufferPoolGLES30();
    return *g_Pool;
}

void DataBufferPoolGLES30::DestroyPool()
{
    // The destructor deletes the pooled GL buffers, so the context must still be current unless
    // ForgetAll has emptied the lists.
    delete g_Pool;
    g_Pool = nullptr;
}

DataBufferGLES30* DataBufferPoolGLES30::AcquireBuffer(uint32_t size, int kind)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        auto& free = m_FreeBuffers[kind];
        // Finds the smallest free buffer that is large enough. A reused one keeps its old contents
        // and its own size, so GetSize may exceed the request. The 64-bit product below keeps
        // large requests from wrapping.
        auto found = free.lower_bound(size);
        if (found != free.end() && static_cast<uint64_t>(found->first) < 2ull * size)
        {
            DataBufferGLES30* buffer = found->second;
            free.erase(found);
            return buffer;
        }
    }
    return new DataBufferGLES30(*this, size, kind);
}

void DataBufferPoolGLES30::ReleaseBuffer(DataBufferGLES30* buffer)
{
    if (!buffer)
        return;
    const int kind = buffer->GetKind();
    if (kind < 0 || kind >= kDataBufferKindCount)
    {
        delete buffer; // an invalid kind has no free list
        return;
    }
    if (buffer->IsInUse())
        m_PendingRelease.push_back(buffer);
    else
        m_FreeBuffers[kind].emplace(buffer->GetSize(), buffer);
}

// A 16-byte buffer goes after 59 idle frames, one of 6,000 bytes after 58, and 300,000 bytes or
// more after 9. The sum is 64-bit so that a huge age cannot wrap.
bool ShouldPruneDataBuffer(uint32_t age, uint32_t size)
{
    // One more frame of grace per 6,000 bytes less, at most 50.
    return static_cast<uint64_t>(age) + std::min<uint32_t>(size / 6000, 50) >= 59;
}

void DataBufferPoolGLES30::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_PendingRelease.size();)
    {
        DataBufferGLES30* buffer = m_PendingRelease[i];
        if (buffer->IsInUse())
        {
            ++i;
            continue;
        }
        m_FreeBuffers[buffer->GetKind()].emplace(buffer->GetSize(), buffer);
        // The last entry fills the gap, so i stays put and the moved buffer is examined next.
        m_PendingRelease[i] = m_PendingRelease.back();
        m_PendingRelease.pop_back();
    }
    // Pruning runs at frames 10, 20 and so on, so an idle buffer can outlive its limit by up to
    // nine frames.
    if (m_Frame % 10 != 0)
        return;
    for (auto& free : m_FreeBuffers)
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES30* buffer = it->second;
            if (ShouldPruneDataBuffer(m_Frame - buffer->GetUseFrame(), buffer->GetSize()))
            {
                delete buffer;
                it = free.erase(it);
            }
            else
            {
                ++it;
            }
        }
}

size_t DataBufferPoolGLES30::GetFreeCount() const
{
    size_t count = 0;
    for (const auto& free : m_FreeBuffers)
        count += free.size();
    return count;
}

void DataBufferPoolGLES30::ForgetAll()
{
    DeleteAll(true);
}

void DataBufferPoolGLES30::DeleteAll(bool forget)
{
    auto drop = [forget](DataBufferGLES30* buffer) {
        if (forget)
        {
            // Unregister while the name is still known. Once it is zero, the destructor returns
            // early and makes no GL call.
            UnregisterExternalAllocation(AllocationKey(buffer->GetName(), 0xC0000000u));
            buffer->ForgetName();
        }
        delete buffer;
    };
    for (DataBufferGLES30* buffer : m_PendingRelease)
        drop(buffer);
    m_PendingRelease.clear();
    for (auto& free : m_FreeBuffers)
    {
        for (auto& entry : free)
            drop(entry.second);
        free.clear();
    }
}

// ---------------------------------------------------------------------------
// Uniform buffers

void UniformBufferPoolGLES::ClearPool()
{
    for (Buffer& buffer : m_Buffers)
    {
        delete[] buffer.shadow;
        UnregisterExternalAllocation(AllocationKey(buffer.glName, 0xB0000000u));
        GL().DeleteBuffers(1, &buffer.glName);
    }
    // The two vectors run in parallel, with index i meaning the same buffer in both, so they are
    // cleared together.
    m_Buffers.clear();
    m_Keys.clear();
}

void UniformBufferPoolGLES::RecreateBuffers()
{
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        Buffer& buffer = m_Buffers[i];
        // The key's upper half is the size: 0x00800007 stands for name 7 with 128 bytes.
        const size_t size = m_Keys[i] >> 16;
        UnregisterExternalAllocation(AllocationKey(buffer.glName, 0xB0000000u));
        GL().GenBuffers(1, &buffer.glName);
        GL().BindBuffer(kUniformBuffer, buffer.glName);
        GL().BufferData(kUniformBuffer, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
        RegisterExternalAllocation(AllocationKey(buffer.glName, 0xB0000000u), size, this, __FILE__, __LINE__);
        buffer.dirty = true;
    }
}

void UniformBufferPoolGLES::CreateConstantBuffer(int nameID, int size)
{
    // The key keeps the size in its top 16 bits: a larger block would share another's key.
    if (size <= 0 || size >= 65536)
    {
        ErrorString("Constant buffer too large for the uniform buffer cache");
        return;
    }
    const uint32_t key = Key(nameID, size);
    if (std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end())
        return;
    Buffer buffer;
    buffer.shadow = new uint8_t[static_cast<size_t>(size)];
    // The zeroed shadow gives SetConstant defined bytes to compare with. A new buffer starts
    // dirty, so the zeros reach GL at the next Commit.
    std::memset(buffer.shadow, 0, static_cast<size_t>(size));
    GL().GenBuffers(1, &buffer.glName);
    GL().BindBuffer(kUniformBuffer, buffer.glName);
    GL().BufferData(kUniformBuffer, size, nullptr, GL_DYNAMIC_DRAW);
    RegisterExternalAllocation(AllocationKey(buffer.glName, 0xB0000000u), static_cast<size_t>(size), this, __FILE__,
                               __LINE__);
    m_Buffers.push_back(buffer);
    m_Keys.push_back(key);
}

int UniformBufferPoolGLES::FindConstantBuffer(int nameID, int bindPoint, int size)
{
    if (size <= 0 || size >= 65536)
        return -1;
    const auto found = std::find(m_Keys.begin(), m_Keys.end(), Key(nameID, size));
    if (found == m_Keys.end())
        return -1;
    // Buffers are only appended, so an index stays valid until ClearPool. A negative bind point
    // leaves the recorded one as it was.
    const size_t index = static_cast<size_t>(found - m_Keys.begin());
    if (bindPoint >= 0)
        m_Buffers[index].bindPoint = static_cast<int16_t>(bindPoint);
    return static_cast<int>(index);
}

void UniformBufferPoolGLES::ResetBindPoints()
{
    for (Buffer& buffer : m_Buffers)
        buffer.bindPoint = -1;
}

void UniformBufferPoolGLES::SetConstant(int index, int offset, const void* data, int bytes)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Buffers.size() || offset < 0 || bytes <= 0)
        return;
    const int size = static_cast<int>(m_Keys[static_cast<size_t>(index)] >> 16);
    if (offset > size || bytes > size - offset)
        return;
    Buffer& buffer = m_Buffers[static_cast<size_t>(index)];
    uint8_t* destination = buffer.shadow + offset;
    // Writing the same bytes again leaves the buffer clean and saves an upload.
    if (std::memcmp(destination, data, static_cast<size_t>(bytes)) == 0)
        return;
    std::memcpy(destination, data, static_cast<size_t>(bytes));
    buffer.dirty = true;
}

void UniformBufferPoolGLES::Commit()
{
    const GlesExtFunctions* ext = GetGlesExtFunctions();
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        Buffer& buffer = m_Buffers[i];
        if (buffer.dirty)
        {
            GL().BindBuffer(kUniformBuffer, buffer.glName);
            // Sends the whole block; respecifying the storage lets GL keep the old contents for
            // draws still queued.
            GL().BufferData(kUniformBuffer, static_cast<GLsizeiptr>(m_Keys[i] >> 16), buffer.shadow, GL_DYNAMIC_DRAW);
        }
        // Binding does not depend on the dirty flag, since a clean buffer may have been given a
        // new bind point.
        if (buffer.bindPoint >= 0 && ext && ext->bindBufferBase)
            reinterpret_cast<BindBufferBaseFn>(ext->bindBufferBase)(kUniformBuffer,
                                                                    static_cast<GLuint>(buffer.bindPoint), buffer.glName);
        buffer.dirty = false;
    }
}
