#pragma once
// The vertex store of a mesh: up to six channels in up to four interleaved streams in
// one block. The layout is computed from a channel mask and two tables (which channels
// each stream may hold, each channel's format and dimension); re-laying keeps the data
// and converts half and byte channels back to float; the store serializes whole.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/vbo/VBO.h"

#include <cstddef>
#include <cstdint>

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatHalf = 1,
    kChannelFormatColor32 = 2,
    kChannelFormatByte = 3,
};

// Bytes per component (a Color32 is one component).
int GetChannelFormatSize(int format);

struct StreamLayoutTable
{
    uint32_t channelMasks[kMaxVertexStreams];
};

struct ChannelFormatTable
{
    struct Entry
    {
        uint8_t format;
        uint8_t dimension;
    };
    Entry channels[kVertexChannelCount];
};

// Every channel in stream 0.
extern const StreamLayoutTable kDefaultStreamsLayout;
// Floats everywhere; half normals, texture coordinates and tangents; byte normals and tangents.
extern const ChannelFormatTable kDefaultChannelsLayout;
extern const ChannelFormatTable kHalfChannelsLayout;
extern const ChannelFormatTable kByteChannelsLayout;

// One channel of consecutive vertices: a pointer and the stride to the next vertex.
template <class T>
struct VertexStrideIterator
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 0;

    T& operator*() const { return *reinterpret_cast<T*>(pointer); }
    VertexStrideIterator& operator++()
    {
        pointer += stride;
        return *this;
    }
    bool IsNull() const { return pointer == nullptr; }
};

class VertexData
{
public:
    VertexData() = default;
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // The layout for the mask and count; the data is not touched.
    void UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const StreamLayoutTable& streams,
                       const ChannelFormatTable& channels);
    // Re-lays the store keeping the data of the channels and vertices both layouts
    // have (converting half and byte channels to float); new bytes are uninitialised.
    void Resize(uint32_t vertexCount, uint32_t channelMask, const StreamLayoutTable& streams,
                const ChannelFormatTable& channels);
    // Frees the block; the layout stays.
    void Deallocate();
    void Swap(VertexData& other);

    ChannelFormatTable GetChannelsLayout() const;
    bool ConformsToStreamsLayout(const StreamLayoutTable& layout) const;
    bool ConformsToChannelsLayout(const ChannelFormatTable& layout) const;

    // Null pointers for an absent channel.
    template <class T>
    VertexStrideIterator<T> MakeIterator(int channel) const
    {
        const ChannelInfo& info = m_Channels[channel];
        VertexStrideIterator<T> it;
        it.stride = m_Streams[info.dimension ? info.stream : 0].stride;
        if (info.dimension && m_Data)
            it.pointer = m_Data + m_Streams[info.stream].offset + info.offset;
        return it;
    }
    VertexStrideIterator<Vector2f> MakeVector2Iterator(int channel) const { return MakeIterator<Vector2f>(channel); }
    VertexStrideIterator<Vector3f> MakeVector3Iterator(int channel) const { return MakeIterator<Vector3f>(channel); }
    VertexStrideIterator<Vector4f> MakeVector4Iterator(int channel) const { return MakeIterator<Vector4f>(channel); }
    VertexStrideIterator<ColorRGBA32> MakeColor32Iterator() const { return MakeIterator<ColorRGBA32>(2); }
    // The end of a channel's data, null when absent.
    const uint8_t* GetChannelEnd(int channel) const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel) & 1u; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    // Whether a stored layout can be used: known formats, dimensions up to 4, channels
    // inside their stream's stride, streams inside the block. `problem` names the first
    // fault.
    bool IsLayoutUsable(const char** problem = nullptr) const;
    // What a vertex buffer needs to take the store.
    VertexBufferData GetBufferData() const;

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void Allocate();

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

// The copy of `mask`'s channels for `vertexCount` vertices between two layouts; a
// format pair other than equal, half→float or byte→float logs "Unsupported conversion
// of vertex formats" and leaves that channel's destination as it was.
void CopyVertexChannels(uint32_t vertexCount, uint32_t mask, const ChannelInfo* sourceChannels,
                        const StreamInfo* sourceStreams, const uint8_t* source, const ChannelInfo* destChannels,
                        const StreamInfo* destStreams, uint8_t* dest);

// Area-weighted vertex normals: the first vertexCount normals are zeroed, each triangle
// (three indices) adds its unnormalised face normal (p1 - p0) x (p2 - p0) to its three
// vertices, and every non-zero sum is normalised. A triangle with an index at or past
// vertexCount is skipped.
void CalculateVertexNormals(const VertexStrideIterator<Vector3f>& positions, const int32_t* indices,
                            uint32_t vertexCount, uint32_t triangleCount, const VertexStrideIterator<Vector3f>& normals);
