#pragma once
// What the binary visitors know about an array's element type before reading or
// writing the elements: the fewest bytes one element takes in the stream (so that
// a count read from a damaged stream can be rejected before anything is allocated),
// whether the elements can be copied as one block of memory, and whether they can
// hold object references.
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstddef>
#include <cstdint>

struct SerializedLayout
{
    // Fewest stream bytes of one value (arrays and strings count their 4-byte count).
    uint32_t minimumSize = 0;
    // The stream bytes of a value are exactly its memory bytes.
    bool isPlainData = false;
    bool mayContainPPtr = false;
};

// Walks a nested structure's field list once and records where its fields lie.
class SerializedLayoutProbe
{
public:
    SerializedLayoutProbe(const void* base, size_t size) : m_Base(static_cast<const char*>(base)), m_Size(size) {}

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return false; }
    uint32_t GetFlags() const { return 0; }
    bool ConvertsFileReferences() const { return false; }
    bool IsCopyingThroughMemory() const { return false; }

    template <class T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    void Align() { m_Layout.isPlainData = false; }
    void SetVersion(int) {}

    template <class T>
    void TransferBasicData(T& data)
    {
        size_t offset = static_cast<size_t>(reinterpret_cast<const char*>(&data) - m_Base);
        if (offset != m_NextOffset || std::is_same_v<T, bool>)
            m_Layout.isPlainData = false;
        m_NextOffset = offset + sizeof(T);
        m_Layout.minimumSize += sizeof(T);
    }
    template <class String>
    void TransferString(String&)
    {
        AddVariable(false);
    }
    template <class Container>
    void TransferSTLStyleArray(Container&)
    {
        AddVariable(SerializeTraits<typename ArrayAccess<Container>::Element>::kMayContainPPtr);
    }
    template <class Set>
    void TransferSTLStyleSet(Set&)
    {
        AddVariable(SerializeTraits<Set>::kMayContainPPtr);
    }
    template <class Map>
    void TransferSTLStyleMap(Map&)
    {
        AddVariable(SerializeTraits<Map>::kMayContainPPtr);
    }
    template <class Reference>
    void TransferPPtr(Reference&)
    {
        m_Layout.minimumSize += 8;
        m_Layout.isPlainData = false;
        m_Layout.mayContainPPtr = true;
    }
    template <class Bytes>
    void TransferTypeless(Bytes&, const char*, uint32_t = 0)
    {
        AddVariable(false);
    }

    SerializedLayout Finish()
    {
        if (m_NextOffset != m_Size)
            m_Layout.isPlainData = false;
        return m_Layout;
    }

private:
    void AddVariable(bool mayContainPPtr)
    {
        m_Layout.minimumSize += 4;
        m_Layout.isPlainData = false;
        m_Layout.mayContainPPtr |= mayContainPPtr;
    }

    const char* m_Base;
    size_t m_Size;
    size_t m_NextOffset = 0;
    SerializedLayout m_Layout{0, true, false};
};

template <class T>
SerializedLayout ComputeSerializedLayout()
{
    using Traits = SerializeTraits<T>;
    if constexpr (Traits::kIsPrimitive)
        return SerializedLayout{sizeof(T), !std::is_same_v<T, bool>, false};
    else
    {
        T value{};
        SerializedLayoutProbe probe(&value, sizeof(T));
        Traits::Transfer(value, probe);
        return probe.Finish();
    }
}

// Computed once per type.
template <class T>
const SerializedLayout& GetSerializedLayout()
{
    static const SerializedLayout s_Layout = ComputeSerializedLayout<T>();
    return s_Layout;
}
