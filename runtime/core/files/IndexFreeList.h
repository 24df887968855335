#pragma once
#include "runtime/core/memory/DynamicArray.h"

// Hands out small positive integer ids (1, 2, 3, ...) and takes them back; a
// released id is the next one handed out. Id 0 is never handed out.
class IndexFreeList
{
public:
    IndexFreeList();
    int Allocate();
    // `index` must be an id this list handed out and has not taken back.
    void Release(int index);

private:
    // Element i holds the next free id after i while i is free.
    DynamicArray<int> m_Next;
    int m_Head;
};
