#pragma once
// Vertex buffers of the graphics devices: the base every device buffer derives from,
// the records that carry mesh data to it, and the device's list of live buffers.
#include <cstdint>

class VertexChannelMap;
enum GfxPrimitiveType : int32_t;

inline constexpr int kMaxVertexStreams = 4;
inline constexpr int kVertexChannelCount = 6; // VERTEX, NORMAL, COLOR, TEXCOORD, TEXCOORD1, TANGENT

// How a vertex stream is used after it was filled.
enum VertexStreamMode : uint8_t
{
    kStreamModeStatic = 0,     // never mapped
    kStreamModePersistent = 1, // CPU copy kept, mappable
    kStreamModeDynamic = 2,    // as persistent, rewritten often
};

// Where one channel lives inside a vertex; dimension 0 marks an absent channel.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0; // byte offset inside a vertex of the stream
    uint8_t format = 0;
    uint8_t dimension = 0;
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0; // byte offset of the stream's first vertex
    uint16_t frequency = 0;
    uint8_t stride = 0;
    uint8_t dividerOp = 0;
};

// Vertex data handed to a buffer by the mesh. A stream takes part only when its
// channel mask is non-zero; stream offsets are relative to `data`, which may be null
// (the buffer then lays out its storage without filling it).
struct VertexBufferData
{
    ChannelInfo channels[kVertexChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    const uint8_t* data = nullptr;
    int32_t dataSize = 0;
    int32_t vertexCount = 0;
};

struct IndexBufferData
{
    const uint16_t* indices = nullptr; // may be null
    int32_t count = 0;
    uint32_t flags = 0;
};

// A mapped vertex stream: where to write and how it is laid out.
struct VertexStreamData
{
    uint8_t* buffer = nullptr;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
};

class VBOList;

// The base of every device vertex buffer. The order of the virtual operations is the
// one every device implements; keep it.
class VBO
{
public:
    VBO();
    // Unlinks the buffer from the device's list.
    virtual ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    virtual void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                         GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                   GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t drawVertexCount) = 0;
    // After a loss of the graphics context.
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamData& out, unsigned stream) = 0;
    virtual void UnmapVertexStream(unsigned stream) = 0;
    virtual bool IsVertexStreamMapped(unsigned stream) const { return m_StreamMapped[stream] != 0; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    // Whether drawing reads vertices or indices from CPU memory.
    virtual bool UsesClientVertexData() const { return false; }
    virtual bool UsesClientIndexData() const { return false; }
    // Drops the CPU copy of the vertex data, where the buffer keeps one.
    virtual void UnloadSourceVertices() {}
    // Asks the buffer not to keep a CPU copy.
    virtual void SetDropCPUCopy(bool /*drop*/) {}
    virtual void SetVertexStreamMode(unsigned stream, VertexStreamMode mode) { m_StreamModes[stream] = mode; }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    // Bytes the buffer holds.
    virtual int GetRuntimeMemorySize() const = 0;
    virtual void MarkBuffersLost() {}
    virtual void ReservedOperation() {}

    // A hint from the skinned renderer that a cloth rewrites the buffer's skinned
    // vertices after each skinning. Kept by the buffer (no device acts on it), outside
    // the virtual operations so their order stays.
    void SetClothHint(bool clothAttached) { m_ClothHint = clothAttached; }
    bool GetClothHint() const { return m_ClothHint; }

    VertexStreamMode GetVertexStreamMode(unsigned stream) const { return VertexStreamMode(m_StreamModes[stream]); }
    const StreamInfo& GetStream(unsigned stream) const { return m_Streams[stream]; }
    // True when one of the streams has channels and the mode.
    bool HasStreamWithMode(VertexStreamMode mode) const;
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }
    bool IsInList() const { return m_List != nullptr; }

protected:
    StreamInfo m_Streams[kMaxVertexStreams]; // layout of the data the buffer holds
    uint8_t m_StreamModes[kMaxVertexStreams];
    uint8_t m_StreamMapped[kMaxVertexStreams];
    bool m_IndicesDynamic;
    bool m_ClothHint = false;

private:
    friend class VBOList;
    VBOList* m_List = nullptr;
    VBO* m_Prev = nullptr;
    VBO* m_Next = nullptr;
};

// The device's list of live vertex buffers (for context loss and statistics). A buffer
// is in at most one list and leaves it when destroyed.
class VBOList
{
public:
    VBOList() = default;
    ~VBOList();
    VBOList(const VBOList&) = delete;
    VBOList& operator=(const VBOList&) = delete;

    void PushBack(VBO& vbo);
    void Remove(VBO& vbo);
    int Size() const { return m_Size; }
    template<typename F>
    void ForEach(F&& f)
    {
        for (VBO* v = m_Head; v != nullptr;)
        {
            VBO* next = v->m_Next;
            f(*v);
            v = next;
        }
    }

private:
    VBO* m_Head = nullptr;
    VBO* m_Tail = nullptr;
    int m_Size = 0;
};
