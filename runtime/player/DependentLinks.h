#pragma once
// Relations between objects that must hear when an object they depend on changes, and
// must vanish from its list when they go away, without either side searching.
//
// A DependentList (a member of an object others depend on, or of one that depends on
// several others) holds entries {peer, back-index}. A back-index of -1 means the peer
// is a DependentLink entered in this list; any other value is the index of the twin
// entry in the peer list. Every removal moves the last entry into the hole and repairs
// exactly one back-reference, so it takes constant time. Main thread only.
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>

class Object;
class DependentLink;
struct ComponentMessage;

class DependentList
{
public:
    struct Entry
    {
        void* peer;        // DependentLink* when backIndex is -1, else DependentList*
        int32_t backIndex; // the twin entry's index in the peer list, or -1

        DependentLink* GetLink() const { return backIndex < 0 ? static_cast<DependentLink*>(peer) : nullptr; }
        DependentList* GetList() const { return backIndex >= 0 ? static_cast<DependentList*>(peer) : nullptr; }
    };

    explicit DependentList(Object* owner) : m_Owner(owner) {}
    // Leaves every peer without its entry for this list.
    ~DependentList() { Clear(); }
    DependentList(const DependentList&) = delete;
    DependentList& operator=(const DependentList&) = delete;

    // Enters each list in the other.
    static void LinkMutually(DependentList& a, DependentList& b);
    // Removes the entry, moving the last one into its place and repairing that entry's twin.
    void RemoveAt(int32_t index);
    // Unlinks every peer (links lose their target, lists their twin entry) and frees the entries.
    void Clear();
    void Reserve(uint32_t count) { m_Entries.Reserve(count); }
    // Delivers the message, without data, to the owner of every entry's peer from the last
    // entry to the first. A receiver may remove entries meanwhile: the walk goes on below
    // the index just delivered, or below the new end when that is lower.
    void NotifyAll(const ComponentMessage& message);

    Object* GetOwner() const { return m_Owner; }
    int32_t GetCount() const { return static_cast<int32_t>(m_Entries.Size()); }
    const Entry& GetEntry(int32_t index) const { return m_Entries[static_cast<uint32_t>(index)]; }

private:
    friend class DependentLink;

    Object* m_Owner;
    DynamicArray<Entry> m_Entries;
};

// A member that refers to exactly one target list.
class DependentLink
{
public:
    explicit DependentLink(Object* owner) : m_Owner(owner) {}
    ~DependentLink() { Clear(); }
    DependentLink(const DependentLink&) = delete;
    DependentLink& operator=(const DependentLink&) = delete;

    // Leaves the current target, then enters itself at the end of the new one.
    void SetTarget(DependentList& target);
    // Leaves the current target, if any.
    void Clear();

    Object* GetOwner() const { return m_Owner; }
    DependentList* GetTarget() const { return m_Target; }
    int32_t GetIndex() const { return m_Index; }

private:
    friend class DependentList;

    Object* m_Owner;
    DependentList* m_Target = nullptr;
    int32_t m_Index = -1;
};
