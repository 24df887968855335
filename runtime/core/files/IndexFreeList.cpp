/*
 * Keeps the free ids as a linked list inside an array, so releasing an id makes it the head and
 * the next one handed out.
 */
#include "runtime/core/files/IndexFreeList.h"

IndexFreeList::IndexFreeList() : m_Next(kMemDynamicArray)
{
    m_Next.Clear();
    m_Next.PushBack(2);
    m_Head = 1;
}

int IndexFreeList::Allocate()
{
    int result = m_Head;
    // No released id is left when the head equals the size. At the start both are 1: element 1 is
    // added holding 2, and 1 is returned.
    if (static_cast<uint32_t>(result) == m_Next.Size())
        m_Next.PushBack(result + 1);
    m_Head = m_Next[static_cast<uint32_t>(result)];
    return result;
}

void IndexFreeList::Release(int index)
{
    m_Next[static_cast<uint32_t>(index)] = m_Head;
    m_Head = index;
}
