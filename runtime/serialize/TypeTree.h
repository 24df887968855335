#pragma once
// The self-description of a serialized layout, and the visitor that builds it
// from a class's field list.
#include "runtime/core/memory/MemoryLabels.h"
#include "runtime/objects/LabelAllocator.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

// One node of a layout description: a field with its type, its stream size and its
// children in transfer order. Nodes own their children; strings and nodes live
// under the TypeTree memory label.
class TypeTree
{
public:
    using String = std::basic_string<char, std::char_traits<char>, LabelAllocator<char, kMemTypeTree>>;
    using Children = std::list<TypeTree, LabelAllocator<TypeTree, kMemTypeTree>>;

    TypeTree() = default;
    // Copies every field and all descendants.
    TypeTree(const TypeTree& other);
    // Copies the children, names, byte size, index, is-array, version and meta flags;
    // the byte offset and data address of this node stay.
    TypeTree& operator=(const TypeTree& other);

    // Same byte size, names, version, kMetaAlignBytes bit and, in order, child layouts.
    bool IsSameLayout(const TypeTree& other) const;

    Children m_Children;
    TypeTree* m_Father = nullptr;
    String m_Type;
    String m_Name;
    int32_t m_ByteSize = -1; // stream bytes; -1 = variable (contains an array)
    int32_t m_Index = -1;    // pre-order number in the tree; -1 = not numbered
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    uint32_t m_MetaFlag = 0;
    int32_t m_ByteOffset = -1; // offset of the field inside the object; -1 when outside
    void* m_DirectPtr = nullptr;

private:
    void ReparentChildren();
};

// The child reached by a dotted path of field names ("m_Array.Array.data"), or null.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& node, std::string_view path);

// Builds a TypeTree from a class's field list.
class TypeTreeTransfer
{
public:
    TypeTreeTransfer(TypeTree& root, uint32_t flags, void* objectAddress, int objectSize);

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    static constexpr bool IsTypeTreeTransfer() { return true; }
    uint32_t GetFlags() const { return m_Flags; }
    bool ConvertsFileReferences() const { return (m_Flags & kTransferFileReferences) != 0; }
    bool IsCopyingThroughMemory() const { return (m_Flags & kTransferCopyThroughMemory) != 0; }

    template <class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0)
    {
        OpenField(name, std::string_view(SerializeTraits<T>::GetTypeString(&data)), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        CloseField();
    }

    void OpenField(std::string_view name, std::string_view type, void* data, uint32_t metaFlags);
    void CloseField();
    void OpenArrayField(std::string_view name, std::string_view type, void* count, uint32_t metaFlags);
    void CloseArrayField();
    void SetVersion(int version);
    // The field just finished is followed by 4-byte alignment.
    void Align();
    void AddTypelessDataNode(uint32_t* byteCount, std::string_view name, uint32_t metaFlags, void* data = nullptr);
    void EndTypelessData(uint32_t, void*) {}

    template <class T>
    void TransferBasicData(T&)
    {
        m_Current->m_ByteSize = static_cast<int32_t>(sizeof(T));
    }

    template <class String>
    void TransferString(String& data)
    {
        OpenArrayField("Array", "Array", &data, kMetaHideInEditor);
        char element = 0;
        Transfer(element, "data");
        CloseArrayField();
        Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container&)
    {
        using Element = typename ArrayAccess<Container>::Element;
        Element element{};
        TransferArrayOf(element);
        if constexpr (kAlignAfterArrayOf<Element>)
            Align();
    }
    template <class Set>
    void TransferSTLStyleSet(Set&)
    {
        typename Set::value_type element{};
        TransferArrayOf(element);
    }
    template <class Map>
    void TransferSTLStyleMap(Map&)
    {
        std::pair<typename Map::key_type, typename Map::mapped_type> element{};
        TransferArrayOf(element);
    }

    template <class Reference>
    void TransferPPtr(Reference&)
    {
        int32_t fileID = 0;
        int32_t pathID = 0;
        Transfer(fileID, "m_FileID", kMetaHideInEditor);
        Transfer(pathID, "m_PathID", kMetaHideInEditor);
    }

    // A raw byte block ("TypelessData"): one node of its own, no outer field.
    template <class Bytes>
    void TransferTypeless(Bytes& bytes, const char* name, uint32_t metaFlags = 0)
    {
        uint32_t size = ArrayAccess<Bytes>::Size(bytes);
        AddTypelessDataNode(&size, name, metaFlags, ArrayAccess<Bytes>::Data(bytes));
    }

    TypeTree& GetRoot() { return m_Root; }
    TypeTree* GetCurrent() { return m_Current; }

private:
    template <class Element>
    void TransferArrayOf(Element& element)
    {
        OpenArrayField("Array", "Array", nullptr, 0);
        Transfer(element, "data");
        CloseArrayField();
    }

    uint32_t m_Flags;
    TypeTree& m_Root;
    TypeTree* m_Current = nullptr;
    char* m_ObjectAddress;
    int m_ObjectSize;
    int m_Index = 0;
};
