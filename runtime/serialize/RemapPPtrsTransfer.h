#pragma once
// The visitor that passes every object reference of an object to a functor, which
// maps it (cloning) or collects it (finding what an object depends on).
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/objects/Object.h"
#include "runtime/serialize/PPtr.h"
#include "runtime/serialize/SerializeTraits.h"
#include "runtime/serialize/SerializedLayout.h"

#include <cstdint>
#include <set>
#include <utility>

class GenerateIDFunctor
{
public:
    // The id to store in place of `instanceID`; `fieldFlags` are the meta flags of the
    // reference and of every field enclosing it.
    virtual InstanceID MapInstanceID(InstanceID instanceID, uint32_t fieldFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

// Adds to a caller's set every object reachable from the references it is given
// that carry kMetaCollectReferences, loading objects on the way. Cycles end because
// an id already in the set is not followed again.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<InstanceID>* ids) : m_IDs(ids) {}
    InstanceID MapInstanceID(InstanceID instanceID, uint32_t fieldFlags) override;

private:
    std::set<InstanceID>* m_IDs;
};

class RemapPPtrsTransfer
{
public:
    // With write-back the functor's answer replaces each reference.
    RemapPPtrsTransfer(uint32_t flags, bool writeBack);
    RemapPPtrsTransfer(const RemapPPtrsTransfer&) = delete;
    RemapPPtrsTransfer& operator=(const RemapPPtrsTransfer&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return true; }
    static constexpr bool IsTypeTreeTransfer() { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    bool ConvertsFileReferences() const { return (m_Flags & kTransferFileReferences) != 0; }
    bool IsCopyingThroughMemory() const { return (m_Flags & kTransferCopyThroughMemory) != 0; }

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }
    // Whether the functor's answers are stored back.
    bool IsWriteBack() const { return m_WriteBack; }

    // Fields with meta flags add them to the flags of everything inside.
    void PushFieldFlags(uint32_t metaFlags);
    void PopFieldFlags();
    uint32_t GetCurrentFieldFlags() const { return m_CurrentFlags; }

    template <class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kMayContainPPtr)
        {
            if (metaFlags)
                PushFieldFlags(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags)
                PopFieldFlags();
        }
    }
    void Align() {}
    void SetVersion(int) {}

    template <class T>
    void TransferBasicData(T&)
    {
    }
    template <class String>
    void TransferString(String&)
    {
    }
    template <class Bytes>
    void TransferTypeless(Bytes&, const char*, uint32_t = 0)
    {
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        using Access = ArrayAccess<Container>;
        using Element = typename Access::Element;
        if constexpr (SerializeTraits<Element>::kMayContainPPtr)
        {
            if (!GetSerializedLayout<Element>().mayContainPPtr)
                return;
            uint32_t count = Access::Size(data);
            Element* elements = Access::Data(data);
            for (uint32_t i = 0; i < count; ++i)
                SerializeTraits<Element>::Transfer(elements[i], *this);
        }
    }

    template <class Set>
    void TransferSTLStyleSet(Set& data)
    {
        using Element = typename Set::value_type;
        if constexpr (SerializeTraits<Element>::kMayContainPPtr)
        {
            // Elements are keys: mapped copies go into a new set.
            Set mapped;
            for (const Element& element : data)
            {
                Element copy = element;
                SerializeTraits<Element>::Transfer(copy, *this);
                mapped.emplace_hint(mapped.end(), std::move(copy));
            }
            if (m_WriteBack)
                data.swap(mapped);
        }
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        using Key = typename Map::key_type;
        using Value = typename Map::mapped_type;
        if constexpr (SerializeTraits<Key>::kMayContainPPtr)
        {
            Map mapped;
            for (auto& entry : data)
            {
                std::pair<Key, Value> copy(entry.first, entry.second);
                SerializeTraits<Key>::Transfer(copy.first, *this);
                SerializeTraits<Value>::Transfer(copy.second, *this);
                mapped.emplace_hint(mapped.end(), std::move(copy));
            }
            if (m_WriteBack)
                data.swap(mapped);
        }
        else if constexpr (SerializeTraits<Value>::kMayContainPPtr)
        {
            for (auto& entry : data)
                SerializeTraits<Value>::Transfer(entry.second, *this);
        }
    }

    template <class Reference>
    void TransferPPtr(Reference& reference)
    {
        InstanceID mapped = m_Functor->MapInstanceID(reference.GetInstanceID(), m_CurrentFlags);
        if (m_WriteBack)
            reference.SetInstanceID(mapped);
    }

private:
    uint32_t m_Flags;
    GenerateIDFunctor* m_Functor = nullptr;
    DynamicArray<uint32_t> m_FieldFlagStack;
    uint32_t m_CurrentFlags = 0;
    bool m_WriteBack;
};
