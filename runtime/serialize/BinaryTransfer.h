#pragma once
// The binary visitors: fields in routine order, in the machine's byte order, with
// no tags. Strings are a u32 length plus the characters, arrays a u32 count plus
// the elements, object references two 32-bit words.
#include "runtime/objects/Object.h"
#include "runtime/serialize/CacheReader.h"
#include "runtime/serialize/CacheWriter.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"
#include "runtime/serialize/SerializedLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// Room the binary reader may put the elements of plain arrays in, for arrays that can
// refer to storage they do not own (DynamicArray): an asset's many small arrays in a
// few blocks instead of one allocation each. Whoever sets it keeps the room alive for
// as long as the arrays refer to it.
class PlainArrayRoom
{
public:
    // `size` bytes at a multiple of `alignment`, or null (the array then allocates its
    // own); `left` is what can still be read of the object, the most the arrays read
    // from here on can hold.
    virtual void* Take(size_t size, size_t alignment, size_t left) = 0;
    // The same room, filled with `size` bytes from `source` (where the reader holds
    // them), so that the room may look at them as they are copied; null as Take.
    virtual void* Fill(const void* source, size_t size, size_t alignment, size_t left)
    {
        void* room = Take(size, alignment, left);
        if (room)
            std::memcpy(room, source, size);
        return room;
    }

protected:
    ~PlainArrayRoom() = default;
};

// Reads fields from a BufferedCacheReader. Reads outside the readable range give
// zeros (reported once by the reader); counts of arrays and strings that cannot fit
// in what is left of the range are reported the same way and read as empty.
class ReadTransfer
{
public:
    explicit ReadTransfer(uint32_t flags = 0) : m_Flags(flags) {}

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    bool ConvertsFileReferences() const { return (m_Flags & kTransferFileReferences) != 0; }
    BufferedCacheReader& GetCache() { return m_Cache; }
    // What a class's routine hands its nested records (the allocator of the structures
    // made while reading); null unless set.
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    // Where plain DynamicArrays read from here on keep their elements (null: each its
    // own allocation); answers the room set before.
    PlainArrayRoom* SetPlainArrayRoom(PlainArrayRoom* room)
    {
        PlainArrayRoom* previous = m_Room;
        m_Room = room;
        return previous;
    }

    template <class T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    void Align() { m_Cache.Align(); }
    void SetVersion(int) {}

    void ReadRawBytes(void* destination, size_t size) { m_Cache.Read(destination, size); }
    // The byte count of a raw block; 0 (reported) when it cannot fit in the range.
    void ReadTypelessDataSize(uint32_t& size);
    // Count 0 reads nothing and does not align; a null destination skips the bytes.
    void ReadTypelessData(uint32_t size, void* destination);

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
            m_Cache.Read(data);
    }

    template <class String>
    void TransferString(String& data)
    {
        uint32_t length;
        m_Cache.Read(length);
        if (!m_Cache.CanRead(length))
            length = 0;
        if (const uint8_t* bytes = m_Cache.Peek(length))
        {
            // The characters lie in the locked block: copied once, without filling first
            // (a longer text built anew and swapped in, an empty string appended to: the
            // library's shortest paths).
            const char* characters = reinterpret_cast<const char*>(bytes);
            if constexpr (std::is_same_v<String, std::string>)
            {
                if (length > data.capacity())
                {
                    std::string fresh(characters, length);
                    data.swap(fresh);
                }
                else if (data.empty())
                    data.append(characters, length);
                else
                    data.assign(characters, length);
            }
            else
                data.assign(characters, length);
            m_Cache.Skip(length);
        }
        else
        {
            data.resize(length);
            if (length)
                m_Cache.Read(data.data(), length);
        }
        m_Cache.Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        using Access = ArrayAccess<Container>;
        using Element = typename Access::Element;
        const SerializedLayout& layout = GetSerializedLayout<Element>();
        uint32_t count;
        m_Cache.Read(count);
        if (ResourceImage* image = m_Cache.GetActiveResourceImage())
        {
            m_Cache.ClearActiveResourceImage();
            if constexpr (std::is_trivially_copyable_v<Element>)
            {
                if (layout.isPlainData)
                {
                    ReadArrayFromResourceImage(data, count, *image);
                    return;
                }
            }
        }
        if (!m_Cache.CanRead(static_cast<uint64_t>(count) * (layout.minimumSize ? layout.minimumSize : 1)))
            count = 0;
        if constexpr (std::is_trivially_copyable_v<Element> && std::is_same_v<Container, DynamicArray<Element>>)
        {
            // The count is bounded by what is left to read, and so is the room taken.
            if (layout.isPlainData && m_Room && count && count <= DynamicArray<Element>::kMaxCapacity)
            {
                const size_t size = sizeof(Element) * count;
                const size_t left = m_Cache.GetRangeEnd() - std::min(m_Cache.GetPosition(), m_Cache.GetRangeEnd());
                const uint8_t* bytes = m_Cache.Peek(size);
                if (void* room = bytes ? m_Room->Fill(bytes, size, alignof(Element), left)
                                       : m_Room->Take(size, alignof(Element), left))
                {
                    Element* first = static_cast<Element*>(room);
                    if (bytes)
                        m_Cache.Skip(size);
                    else
                        m_Cache.Read(first, size);
                    data.AssignExternal(first, first + count);
                    if constexpr (kAlignAfterArrayOf<Element>)
                        m_Cache.Align();
                    return;
                }
            }
        }
        uint32_t reached = Access::Resize(data, count);
        Element* elements = Access::Data(data);
        if constexpr (std::is_trivially_copyable_v<Element>)
        {
            if (layout.isPlainData)
            {
                if (reached)
                    m_Cache.Read(elements, sizeof(Element) * reached);
                if (reached < count)
                    m_Cache.Skip(sizeof(Element) * (count - reached));
                if constexpr (kAlignAfterArrayOf<Element>)
                    m_Cache.Align();
                return;
            }
        }
        for (uint32_t i = 0; i < reached; ++i)
            SerializeTraits<Element>::Transfer(elements[i], *this);
        for (uint32_t i = reached; i < count; ++i)
        {
            Element dropped{};
            SerializeTraits<Element>::Transfer(dropped, *this);
        }
        if constexpr (kAlignAfterArrayOf<Element>)
            m_Cache.Align();
    }

    template <class Set>
    void TransferSTLStyleSet(Set& data)
    {
        using Element = typename Set::value_type;
        uint32_t count = ReadElementCount(GetSerializedLayout<Element>());
        data.clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            Element element{};
            SerializeTraits<Element>::Transfer(element, *this);
            data.emplace_hint(data.end(), std::move(element));
        }
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        using Entry = std::pair<typename Map::key_type, typename Map::mapped_type>;
        uint32_t count = ReadElementCount(GetSerializedLayout<Entry>());
        data.clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            Entry entry{};
            SerializeTraits<Entry>::Transfer(entry, *this);
            data.emplace_hint(data.end(), std::move(entry));
        }
    }

    template <class Reference>
    void TransferPPtr(Reference& reference)
    {
        reference.SetInstanceID(ReadInstanceID());
    }

    template <class Bytes>
    void TransferTypeless(Bytes& bytes, const char*, uint32_t = 0)
    {
        uint32_t size;
        ReadTypelessDataSize(size);
        size = ArrayAccess<Bytes>::Resize(bytes, size);
        ReadTypelessData(size, ArrayAccess<Bytes>::Data(bytes));
    }

    // An object reference: {m_FileID, m_PathID} converted against the serialized file
    // being read with kTransferFileReferences, else the instance id and an ignored word.
    InstanceID ReadInstanceID();

private:
    uint32_t ReadElementCount(const SerializedLayout& layout)
    {
        uint32_t count;
        m_Cache.Read(count);
        if (!m_Cache.CanRead(static_cast<uint64_t>(count) * (layout.minimumSize ? layout.minimumSize : 1)))
            count = 0;
        return count;
    }

    template <class Container>
    void ReadArrayFromResourceImage(Container& data, uint32_t count, const ResourceImage& image)
    {
        using Access = ArrayAccess<Container>;
        using Element = typename Access::Element;
        uint32_t offset;
        m_Cache.Read(offset);
        uint64_t bytes = static_cast<uint64_t>(count) * sizeof(Element);
        if (!CheckResourceImageRange(image, offset, bytes))
            count = 0;
        count = Access::Resize(data, count);
        if (count)
            std::memcpy(Access::Data(data), image.GetData() + offset, sizeof(Element) * count);
        if constexpr (kAlignAfterArrayOf<Element>)
            m_Cache.Align();
    }
    bool CheckResourceImageRange(const ResourceImage& image, uint64_t offset, uint64_t size);

    uint32_t m_Flags;
    void* m_UserData = nullptr;
    PlainArrayRoom* m_Room = nullptr;
    BufferedCacheReader m_Cache;
};

// Writes fields through a BufferedCacheWriter.
class WriteTransfer
{
public:
    explicit WriteTransfer(uint32_t flags = 0) : m_Flags(flags) {}

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    bool ConvertsFileReferences() const { return (m_Flags & kTransferFileReferences) != 0; }
    BufferedCacheWriter& GetCache() { return m_Cache; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    template <class T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    void Align() { m_Cache.Align(); }
    void SetVersion(int) {}

    void WriteTypelessDataSize(uint32_t size) { m_Cache.Write(size); }
    // Always pads to 4, also after 0 bytes.
    void WriteTypelessData(uint32_t size, const void* source)
    {
        m_Cache.Write(source, size);
        m_Cache.Align();
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = data ? 1 : 0;
            m_Cache.Write(byte);
        }
        else
            m_Cache.Write(data);
    }

    template <class String>
    void TransferString(String& data)
    {
        uint32_t length = static_cast<uint32_t>(data.size());
        m_Cache.Write(length);
        m_Cache.Write(data.data(), length);
        m_Cache.Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        using Access = ArrayAccess<Container>;
        using Element = typename Access::Element;
        uint32_t count = Access::Size(data);
        m_Cache.Write(count);
        Element* elements = Access::Data(data);
        bool plain = false;
        if constexpr (std::is_trivially_copyable_v<Element>)
            plain = GetSerializedLayout<Element>().isPlainData;
        if (plain)
            m_Cache.Write(elements, sizeof(Element) * count);
        else
            for (uint32_t i = 0; i < count; ++i)
                SerializeTraits<Element>::Transfer(elements[i], *this);
        if constexpr (kAlignAfterArrayOf<Element>)
            m_Cache.Align();
    }

    template <class Set>
    void TransferSTLStyleSet(Set& data)
    {
        using Element = typename Set::value_type;
        uint32_t count = static_cast<uint32_t>(data.size());
        m_Cache.Write(count);
        for (const Element& element : data)
            SerializeTraits<Element>::Transfer(const_cast<Element&>(element), *this); // written, never changed
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        using Key = typename Map::key_type;
        using Value = typename Map::mapped_type;
        uint32_t count = static_cast<uint32_t>(data.size());
        m_Cache.Write(count);
        for (auto& entry : data)
        {
            SerializeTraits<Key>::Transfer(const_cast<Key&>(entry.first), *this); // written, never changed
            SerializeTraits<Value>::Transfer(entry.second, *this);
        }
    }

    template <class Reference>
    void TransferPPtr(Reference& reference)
    {
        WriteInstanceID(reference.GetInstanceID());
    }

    template <class Bytes>
    void TransferTypeless(Bytes& bytes, const char*, uint32_t = 0)
    {
        uint32_t size = ArrayAccess<Bytes>::Size(bytes);
        WriteTypelessDataSize(size);
        WriteTypelessData(size, ArrayAccess<Bytes>::Data(bytes));
    }

    // {m_FileID, m_PathID} of the serialized file being written with
    // kTransferFileReferences, else the instance id and 0.
    void WriteInstanceID(InstanceID instanceID);

private:
    uint32_t m_Flags;
    void* m_UserData = nullptr;
    BufferedCacheWriter m_Cache;
};
