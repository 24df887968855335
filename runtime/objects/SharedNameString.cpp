#include "runtime/objects/SharedNameString.h"

#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/memory/MemoryManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
CommonNameTable* g_CommonNameTable = nullptr;
void* const g_CommonNameTableRegistration =
    RegisterInitCleanupPair(nullptr, &CreateCommonNameTable, &DestroyCommonNameTable, 0);

// A heap copy's block: its capacity in bytes (text and terminator), the count and label
// word, then the text.
uint32_t* HeaderOf(uintptr_t word)
{
    return reinterpret_cast<uint32_t*>((word & ~uintptr_t(1)) - sizeof(uint32_t));
}
uint32_t* CapacityOf(uintptr_t word)
{
    return HeaderOf(word) - 1;
}
constexpr size_t kBlockPrefix = 2 * sizeof(uint32_t);
}

// ---------------------------------------------------------------------------

CommonNameTable::CommonNameTable()
{
    Add("");
    Add("TextMesh");
}

CommonNameTable::~CommonNameTable()
{
    for (int i = 0; i < m_Count; ++i)
        FreeWithLabel(const_cast<char*>(m_Names[i]), kMemStaticString);
    if (m_Names)
        FreeWithLabel(m_Names, kMemDynamicArray);
}

const char* CommonNameTable::Find(const char* text) const
{
    for (int i = 0; i < m_Count; ++i)
        if (std::strcmp(m_Names[i], text) == 0)
            return m_Names[i];
    return nullptr;
}

void CommonNameTable::Add(const char* text)
{
    if (m_Count == m_Capacity)
    {
        int capacity = m_Capacity ? m_Capacity * 2 : 4;
        auto** names = static_cast<const char**>(
            ReallocateWithLabel(m_Names, sizeof(const char*) * static_cast<size_t>(capacity), alignof(const char*),
                                kMemDynamicArray, 0, __FILE__, __LINE__));
        if (!names)
            return;
        m_Names = names;
        m_Capacity = capacity;
    }
    size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(AllocateWithLabel(length + 1, 16, kMemStaticString, 0, __FILE__, __LINE__));
    if (!copy)
        return;
    std::memcpy(copy, text, length + 1);
    m_Names[m_Count++] = copy;
}

CommonNameTable& GetCommonNameTable()
{
    if (!g_CommonNameTable)
        CreateCommonNameTable();
    return *g_CommonNameTable;
}

void CreateCommonNameTable()
{
    if (g_CommonNameTable)
        return;
    void* memory =
        AllocateWithLabel(sizeof(CommonNameTable), alignof(CommonNameTable), kMemString, 0, __FILE__, __LINE__);
    g_CommonNameTable = ::new (memory) CommonNameTable();
}

void DestroyCommonNameTable()
{
    if (!g_CommonNameTable)
        return;
    g_CommonNameTable->~CommonNameTable();
    FreeWithLabel(g_CommonNameTable, kMemString);
    g_CommonNameTable = nullptr;
}

// ---------------------------------------------------------------------------

void SharedNameString::Set(const char* text, MemoryLabel label)
{
    if (!text)
        text = "";
    // The same name again keeps its block (a list naming its recycled cells at every
    // refill): no release and copy, and a text read from this very name stays valid.
    if (m_Word != 0 && std::strcmp(c_str(), text) == 0)
        return;
    if (const char* common = GetCommonNameTable().Find(text))
    {
        Release();
        m_Word = reinterpret_cast<uintptr_t>(common);
        return;
    }
    size_t length = std::strlen(text);
    // A block this name alone holds, under the same label and large enough, takes the new
    // text in place (a list renaming its recycled cells at every refill, often between a
    // short and a longer name): no free and allocation. The text may be part of the old one.
    if (m_Word & 1u)
    {
        uint32_t* header = HeaderOf(m_Word);
        const uint32_t word = __atomic_load_n(header, __ATOMIC_ACQUIRE);
        char* own = reinterpret_cast<char*>(m_Word & ~uintptr_t(1));
        if ((word & 0xFFFFu) == 1u && static_cast<MemoryLabel>(word >> 16) == label && length < *CapacityOf(m_Word))
        {
            std::memmove(own, text, length + 1);
            return;
        }
    }
    // Room for the text, the block rounded up to 16 bytes and at least 32, so that a
    // somewhat longer name fits later (a cell named by its index, then by its index and
    // contents); a name too long for the capacity field is not stored.
    const size_t capacity = std::max<size_t>((length + 1 + kBlockPrefix + 15) & ~size_t(15), 32) - kBlockPrefix;
    if (capacity > UINT32_MAX)
    {
        SetEmpty();
        return;
    }
    Release();
    auto* block = static_cast<char*>(AllocateWithLabel(capacity + kBlockPrefix, 16, label, 0, __FILE__, __LINE__));
    if (!block)
        return; // reported by the allocator; the name stays empty
    const uint32_t room = static_cast<uint32_t>(capacity);
    const uint32_t header = 1u | (static_cast<uint32_t>(label) << 16);
    std::memcpy(block, &room, sizeof(room));
    std::memcpy(block + sizeof(room), &header, sizeof(header));
    std::memcpy(block + kBlockPrefix, text, length + 1);
    m_Word = reinterpret_cast<uintptr_t>(block + kBlockPrefix) | 1u;
}

void SharedNameString::Copy(const SharedNameString& other)
{
    uintptr_t word = other.m_Word;
    if (word & 1u)
    {
        // The count has 16 bits: a block referenced 65,535 times is not shared
        // further; this name gets a private copy under the same label.
        uint32_t* header = HeaderOf(word);
        uint32_t current = __atomic_load_n(header, __ATOMIC_ACQUIRE);
        for (;;)
        {
            if ((current & 0xFFFFu) == kMaxReferences)
            {
                if (m_Word != word)
                    Set(reinterpret_cast<const char*>(word & ~uintptr_t(1)), static_cast<MemoryLabel>(current >> 16));
                return;
            }
            if (__atomic_compare_exchange_n(header, &current, current + 1u, false, __ATOMIC_ACQ_REL,
                                            __ATOMIC_ACQUIRE))
                break;
        }
    }
    Release();
    m_Word = word;
}

void SharedNameString::SetEmpty()
{
    Release();
    m_Word = reinterpret_cast<uintptr_t>(GetCommonNameTable().EmptyName());
}

void SharedNameString::Release()
{
    if (m_Word & 1u)
    {
        uint32_t* header = HeaderOf(m_Word);
        uint32_t after = __atomic_sub_fetch(header, 1u, __ATOMIC_ACQ_REL);
        if ((after & 0xFFFFu) == 0)
            FreeWithLabel(CapacityOf(m_Word), static_cast<MemoryLabel>(after >> 16));
    }
    m_Word = 0;
}
