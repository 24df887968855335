#pragma once
// Pooled GL buffers of the OpenGL ES 3 device: data buffers (vertex, index,
// transform-feedback and uniform data) recycled by kind and size through one
// process-wide pool, and the per-device uniform buffers that back shader constant
// buffers, each with a CPU shadow that is uploaded whole when it changed.
#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class DataBufferPoolGLES30;

// Buffer kinds: 0 static vertex, 1 dynamic vertex, 2 transform-feedback output,
// 3 static index, 4 dynamic index, 5 static uniform, 6 dynamic uniform.
enum DataBufferKindGLES30 : int
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex,
    kDataBufferFeedback,
    kDataBufferStaticIndex,
    kDataBufferDynamicIndex,
    kDataBufferStaticUniform,
    kDataBufferDynamicUniform,
    kDataBufferKindCount,
};

class DataBufferGLES30
{
public:
    DataBufferGLES30(DataBufferPoolGLES30& pool, uint32_t size, int kind);
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    void Upload(uint32_t size, const void* data);
    void Allocate(uint32_t size) { Upload(size, nullptr); }
    void EnsureStorage(uint32_t size);
    void Update(uint32_t offset, uint32_t bytes, const void* data);
    void MarkWritten();
    void* Map(uint32_t offset, uint32_t length, GLbitfield access);
    void FlushMapped(uint32_t offset, uint32_t length);
    void Unmap();
    void MarkUsed();
    bool IsInUse() const;
    // The context is gone: forget the name without deleting it.
    void ForgetName() { m_Name = 0; }

    GLuint GetName() const { return m_Name; }
    uint32_t GetSize() const { return m_Size; }
    int GetKind() const { return m_Kind; }
    GLenum GetTarget() const { return m_Target; }
    GLenum GetUsage() const { return m_Usage; }
    bool HasStorage() const { return m_HasStorage; }
    uint32_t GetUseFrame() const { return m_UseFrame; }

private:
    DataBufferPoolGLES30& m_Pool;
    GLuint m_Name = 0;
    uint32_t m_Size;
    int m_Kind;
    GLenum m_Target;
    GLenum m_Usage;
    bool m_HasStorage = false;
    uint32_t m_UploadFrame = 0;
    uint32_t m_WriteFrame = 0;
    uint32_t m_UseFrame = 0;
};

class DataBufferPoolGLES30
{
public:
    DataBufferPoolGLES30() = default;
    ~DataBufferPoolGLES30();
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

    static DataBufferPoolGLES30& GetPool();
    // Frees the process-wide pool (deleting its buffers); the next GetPool makes a new one.
    static void DestroyPool();

    // A free buffer of the kind whose size is at least `size` and below twice it, or a
    // new one of exactly `size` without storage.
    DataBufferGLES30* AcquireBuffer(uint32_t size, int kind);
    void ReleaseBuffer(DataBufferGLES30* buffer);
    // Once a frame: buffers the GPU is done with become free; every tenth frame idle
    // buffers are deleted, large ones sooner.
    void AdvanceFrame();
    // After a context loss: every buffer forgets its name and is freed.
    void ForgetAll();

    uint32_t GetFrame() const { return m_Frame; }
    size_t GetFreeCount() const;
    size_t GetPendingCount() const { return m_PendingRelease.size(); }

private:
    void DeleteAll(bool forget);

    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES30*> m_PendingRelease;
    std::multimap<uint32_t, DataBufferGLES30*> m_FreeBuffers[kDataBufferKindCount];
};

// Whether a free buffer of `size` bytes idle for `age` frames is deleted at a prune.
bool ShouldPruneDataBuffer(uint32_t age, uint32_t size);

class UniformBufferPoolGLES
{
public:
    UniformBufferPoolGLES() = default;
    ~UniformBufferPoolGLES() { ClearPool(); }
    UniformBufferPoolGLES(const UniformBufferPoolGLES&) = delete;
    UniformBufferPoolGLES& operator=(const UniformBufferPoolGLES&) = delete;

    // Deletes every buffer and shadow.
    void ClearPool();
    // After a context loss: every buffer gets a new GL name (the dead ones are not
    // deleted) and its shadow is sent again at the next commit.
    void RecreateBuffers();
    // Registers a constant buffer (once per name and size). Sizes of 65,536 bytes and
    // more are refused (logged): they do not fit the key.
    void CreateConstantBuffer(int nameID, int size);
    // Index of the buffer, or -1; a bind point of 0 or more is recorded.
    int FindConstantBuffer(int nameID, int bindPoint, int size);
    void ResetBindPoints();
    // Copies into the shadow; only a change marks the buffer dirty.
    void SetConstant(int index, int offset, const void* data, int bytes);
    // Uploads the dirty shadows and binds the buffers to their bind points.
    void Commit();

    size_t GetCount() const { return m_Keys.size(); }
    bool IsDirty(int index) const { return m_Buffers[static_cast<size_t>(index)].dirty; }
    GLuint GetName(int index) const { return m_Buffers[static_cast<size_t>(index)].glName; }

private:
    struct Buffer
    {
        uint8_t* shadow = nullptr;
        GLuint glName = 0;
        int16_t bindPoint = -1;
        bool dirty = true;
    };
    static uint32_t Key(int nameID, int size)
    {
        return static_cast<uint32_t>(nameID) | (static_cast<uint32_t>(size) << 16);
    }
    std::vector<uint32_t> m_Keys;
    std::vector<Buffer> m_Buffers;
};
