/*
 * Keeps two-way references between dependents and the lists they are entered in, so that either
 * side can leave in constant time. Each side stores its index in the other, and RemoveAt repairs
 * the one index that changes when the last entry fills a hole.
 */
#include "runtime/player/DependentLinks.h"

#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Object.h"

#include <algorithm>

namespace
{
// Calls the handler of the object's class for the message, if it has one.
void DeliverMessageToObject(Object* receiver, const ComponentMessage& message)
{
    MessageHandlerTable* table = GetMessageHandlerTable();
    if (!receiver || !table || table->classCount == 0)
        return;
    const int classID = receiver->GetStoredClassID();
    if (!table->HasReceiveBit(classID, message.messageID))
        return;
    MessageData none;
    table->classTables[static_cast<size_t>(classID)].Dispatch(receiver, message.messageID, none);
}
}

void DependentList::LinkMutually(DependentList& a, DependentList& b)
{
    const auto ia = static_cast<int32_t>(a.m_Entries.Size());
    const auto ib = static_cast<int32_t>(b.m_Entries.Size());
    a.m_Entries.PushBack(Entry{&b, ib});
    b.m_Entries.PushBack(Entry{&a, ia});
}

// The removed entry's own peer is not told, so callers reset or discard that side themselves. With
// four entries, removing index 1 moves entry 3 there and sets its peer's stored index to 1.
void DependentList::RemoveAt(int32_t index)
{
    const auto last = static_cast<int32_t>(m_Entries.Size()) - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        const Entry moved = m_Entries[static_cast<uint32_t>(last)];
        m_Entries[static_cast<uint32_t>(index)] = moved;
        if (DependentLink* link = moved.GetLink())
            link->m_Index = index;
        else
            moved.GetList()->m_Entries[static_cast<uint32_t>(moved.backIndex)].backIndex = index;
    }
    m_Entries.PopBack();
}

void DependentList::Clear()
{
    // Entries are read by reference because a peer's RemoveAt may rewrite a later one here: if the
    // same two lists are linked twice, removing twin 0 changes this list's second back-index from
    // 1 to 0.
    for (const Entry& entry : m_Entries)
    {
        if (DependentLink* link = entry.GetLink())
        {
            link->m_Target = nullptr;
            link->m_Index = -1;
        }
        else
            entry.GetList()->RemoveAt(entry.backIndex);
    }
    m_Entries.ClearAndFree();
}

void DependentList::NotifyAll(const ComponentMessage& message)
{
    for (int32_t index = GetCount() - 1; index >= 0; index = std::min(index, GetCount()) - 1)
    {
        const Entry& entry = m_Entries[static_cast<uint32_t>(index)];
        // The owner is fetched before delivery, as the handler may remove this entry.
        Object* owner = entry.GetLink() ? entry.GetLink()->GetOwner() : entry.GetList()->GetOwner();
        DeliverMessageToObject(owner, message);
    }
}

void DependentLink::SetTarget(DependentList& target)
{
    // Leaving first keeps the count right when the target is unchanged: a sole entry gets index 0
    // again, not 1.
    Clear();
    m_Target = &target;
    m_Index = target.GetCount();
    target.m_Entries.PushBack(DependentList::Entry{this, -1});
}

void DependentLink::Clear()
{
    if (m_Target)
        m_Target->RemoveAt(m_Index);
    m_Target = nullptr;
    m_Index = -1;
}
