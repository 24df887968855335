#include "runtime/core/memory/AddressBitmap.h"

#include "runtime/core/memory/LowLevelAllocator.h"

#include <linux/membarrier.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <type_traits>

namespace
{
constexpr int kLeafShift = AddressBitmap::kGranuleShift;
constexpr int kLevel3Shift = kLeafShift + AddressBitmap::kLeafBits;
constexpr int kLevel2Shift = kLevel3Shift + AddressBitmap::kLevel3Bits;
constexpr int kLevel1Shift = kLevel2Shift + AddressBitmap::kLevel2Bits;

inline size_t Index(uintptr_t address, int shift, int bits)
{
    return (address >> shift) & ((uintptr_t(1) << bits) - 1);
}

// The reclaimer's walks read every leaf they look at (16 KB each) and step through the
// tables' empty entries: under coverage-guided fuzzing each of those compares would be
// traced (most of the time of a fuzzed frame, and coverage that says nothing about the
// input), so they are left out of the coverage.
#if defined(__clang__)
#define VANTA_BITMAP_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define VANTA_BITMAP_NO_COVERAGE
#endif

inline bool InRange(uintptr_t address)
{
    return (address >> AddressBitmap::kAddressBits) == 0;
}

// Tables are plain arrays of atomics; zeroed memory is their empty state.
template <class T>
T* NewTable()
{
    static_assert(std::is_trivially_destructible_v<T>);
    return static_cast<T*>(LowLevelAllocator::Calloc(1, sizeof(T)));
}

// Leaves live in pages of their own, outside the C library's heap: a leaf's pages are
// made resident only where its range holds marks (a leaf whose blocks lie in a few
// 64 KB stretches costs a page for each). In the heap every leaf was 16 KB made resident
// whole by the clearing, and the long-lived leaves made during a level stayed among the
// level's blocks.
constexpr size_t kLeafMapBytes = (sizeof(AddressBitmap::Leaf) + 4095) & ~size_t(4095);

// A few reclaimed leaves are kept for the next ones made rather than unmapped. Where the
// blocks' addresses keep moving on (a sanitizer's allocator, which holds freed blocks
// back for a while), leaves are made and reclaimed every frame, and each one mapped,
// faulted in and unmapped again was most of what the bitmap cost there. A kept leaf is
// empty (it was found so with no thread able to reach it) and keeps the few pages its
// marks had made resident: at most kKeptLeaves of them, for all bitmaps.
constexpr int kKeptLeaves = AddressBitmap::kKeptLeaves;
std::mutex g_KeptLeavesLock;
AddressBitmap::Leaf* g_KeptLeaves[kKeptLeaves];
int g_KeptLeafCount = 0;

AddressBitmap::Leaf* NewLeaf()
{
    {
        std::lock_guard<std::mutex> lock(g_KeptLeavesLock);
        if (g_KeptLeafCount > 0)
        {
            AddressBitmap::Leaf* leaf = g_KeptLeaves[--g_KeptLeafCount];
            leaf->state.store(AddressBitmap::kLeafActive, std::memory_order_relaxed);
            leaf->seenEmpty = 0;
            leaf->markedLine = 0;
            return leaf;
        }
    }
    void* pages = mmap(nullptr, kLeafMapBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<AddressBitmap::Leaf*>(pages);
}

void FreeLeaf(AddressBitmap::Leaf* leaf)
{
    if (leaf)
        munmap(leaf, kLeafMapBytes);
}

// A leaf with no mark that no thread can reach any more: kept for reuse, or unmapped.
void RetireEmptyLeaf(AddressBitmap::Leaf* leaf)
{
    {
        std::lock_guard<std::mutex> lock(g_KeptLeavesLock);
        if (g_KeptLeafCount < kKeptLeaves)
        {
            g_KeptLeaves[g_KeptLeafCount++] = leaf;
            return;
        }
    }
    FreeLeaf(leaf);
}
}

namespace
{
std::atomic<uint64_t> g_NextBitmapId{1};

// Leaf indexes fit below bit 30 of a tag (48-bit addresses, 18 bits per leaf); the id
// goes above them, so ids below 2^34 make tags that no other bitmap (and no earlier tag
// of the same bitmap) can have. A bitmap takes a fresh id each time it retires leaves.
constexpr int kMemoIdShift = AddressBitmap::kAddressBits - AddressBitmap::kGranuleShift - AddressBitmap::kLeafBits;
constexpr uint64_t kMemoIdLimit = uint64_t(1) << (64 - kMemoIdShift);
// A tag no memo entry ever holds (entries hold real tags, or 0 before their first use).
constexpr uintptr_t kNoMemo = ~uintptr_t(0);
static_assert(AddressBitmap::kAddressBits - AddressBitmap::kGranuleShift - AddressBitmap::kLeafBits <= kMemoIdShift);

uintptr_t MemoTagOf(uint64_t id)
{
    return id < kMemoIdLimit ? static_cast<uintptr_t>(id) << kMemoIdShift : kNoMemo;
}

// ---------------------------------------------------------------------------------------------
// The threads that take part in reclamation: each registers its operation counter in a
// slot the first time it takes a slow path (before that it holds no memo, and a slow path
// registers before it reaches a leaf). A thread leaving clears its slot under the
// reclaimer's lock, so the reclaimer never reads a counter whose thread is gone.

constexpr int kThreadSlots = 512;
std::atomic<std::atomic<uint64_t>*> g_ThreadCounters[kThreadSlots];

// Serialises reclaimers (of every bitmap) and the slow paths of threads that have no slot.
std::mutex g_ReclaimLock;

enum ThreadState : int
{
    kThreadNew = 0,   // no slot yet
    kThreadInSlot = 1,
    kThreadOutside = 2, // no slot free, or its thread-local destructors have run: no memos, slow paths locked
};
constinit thread_local int t_ThreadState = kThreadNew;
constinit thread_local int t_ThreadSlot = -1;

void ClearThreadMemos()
{
    for (AddressBitmap::LeafMemo& memo : AddressBitmap::t_LeafMemos)
        memo = AddressBitmap::LeafMemo{0, nullptr};
}

// Its destructor runs with the thread's other thread-local destructors.
struct ThreadLeaving
{
    bool armed = false;
    ~ThreadLeaving()
    {
        if (!armed)
            return;
        std::lock_guard<std::mutex> lock(g_ReclaimLock);
        if (t_ThreadSlot >= 0)
            g_ThreadCounters[t_ThreadSlot].store(nullptr, std::memory_order_release);
        t_ThreadSlot = -1;
        t_ThreadState = kThreadOutside;
        ClearThreadMemos();
    }
};
thread_local ThreadLeaving t_ThreadLeaving;

// True when the calling thread has a slot (taking one if it has none yet).
bool ThreadTakesPart()
{
    if (t_ThreadState == kThreadInSlot)
        return true;
    if (t_ThreadState == kThreadOutside)
        return false;
    t_ThreadState = kThreadOutside;
    for (int slot = 0; slot < kThreadSlots; ++slot)
    {
        std::atomic<uint64_t>* expected = nullptr;
        if (g_ThreadCounters[slot].compare_exchange_strong(expected, &AddressBitmap::t_Operations,
                                                           std::memory_order_acq_rel))
        {
            t_ThreadSlot = slot;
            t_ThreadState = kThreadInSlot;
            t_ThreadLeaving.armed = true;
            return true;
        }
    }
    return false;
}

// A process-wide barrier: every thread of the process runs a full memory barrier
// before it returns. Registered with the kernel once.
bool Membarrier()
{
    return syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
}

bool RegisterMembarrier()
{
    long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || !(commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED))
        return false;
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0 && Membarrier();
}

// Waits until every operation that was running on a registered thread when it was
// called has ended (after a Membarrier, so that the counters read are current).
VANTA_BITMAP_NO_COVERAGE void WaitForRunningOperations()
{
    for (auto& slot : g_ThreadCounters)
    {
        std::atomic<uint64_t>* counter = slot.load(std::memory_order_acquire);
        if (!counter || counter == &AddressBitmap::t_Operations)
            continue;
        uint64_t seen = counter->load(std::memory_order_acquire);
        if (!(seen & 1))
            continue;
        for (int spin = 0; counter->load(std::memory_order_acquire) == seen; ++spin)
            if (spin >= 64)
                sched_yield();
    }
}

// Whether the leaf holds no mark. The search starts at the line where the last one
// found a mark (`markedLine`, kept up to date) and goes round from there: blocks
// that stay put answer at the first line, and a leaf whose mark went is searched
// onwards from its neighbours.
VANTA_BITMAP_NO_COVERAGE bool LeafIsEmpty(AddressBitmap::Leaf& leaf)
{
    // Whole words: marks are bytes of their own, read here 8 at a time, and 64 bytes
    // (a cache line) tested at once.
    const uint64_t* words = reinterpret_cast<const uint64_t*>(leaf.marks);
    constexpr size_t kWords = AddressBitmap::kLeafMarks / sizeof(uint64_t);
    static_assert(kWords % 8 == 0);
    constexpr size_t kLines = kWords / 8;
    const size_t first = leaf.markedLine < kLines ? leaf.markedLine : 0;
    for (size_t n = 0, line = first; n < kLines; ++n, line = line + 1 == kLines ? 0 : line + 1)
    {
        uint64_t any = 0;
        for (size_t j = 0; j < 8; ++j)
            any |= __atomic_load_n(words + line * 8 + j, __ATOMIC_RELAXED);
        if (any)
        {
            // Written only when it changes: the leaf's last page stays untouched while
            // the leaf is in use.
            if (line != first || leaf.markedLine != first)
                leaf.markedLine = static_cast<uint32_t>(line);
            return false;
        }
    }
    return true;
}

// Makes a leaf active for marking: false when it is dead.
bool Activate(AddressBitmap::Leaf& leaf)
{
    uint32_t state = leaf.state.load(std::memory_order_acquire);
    while (state == AddressBitmap::kLeafRetiring)
        if (leaf.state.compare_exchange_weak(state, AddressBitmap::kLeafActive, std::memory_order_acq_rel))
            return true;
    return state == AddressBitmap::kLeafActive;
}
}

constinit thread_local AddressBitmap::LeafMemo AddressBitmap::t_LeafMemos[AddressBitmap::kLeafMemos] = {};
constinit thread_local std::atomic<uint64_t> AddressBitmap::t_Operations{0};

AddressBitmap::AddressBitmap()
    : m_Id(g_NextBitmapId.fetch_add(1, std::memory_order_relaxed)), m_MemoTag(MemoTagOf(m_Id))
{
    m_MemoBase = static_cast<int>(m_Id % kMemoBitmaps) * kMemosPerBitmap;
}

#if defined(__SANITIZE_THREAD__)
#define VANTA_BITMAP_NO_RECLAIM 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTA_BITMAP_NO_RECLAIM 1
#endif
#endif

bool AddressBitmap::CanReclaim()
{
#ifdef VANTA_BITMAP_NO_RECLAIM
    // The thread checker does not see the order the process-wide barrier gives, so it
    // would take every reclaimed leaf for a race: leaves stay under it.
    return false;
#else
    static const bool can = RegisterMembarrier();
    return can;
#endif
}

template <class F>
auto AddressBitmap::SlowPath(F&& f) const
{
    if (ThreadTakesPart())
        return f(true);
    std::lock_guard<std::mutex> lock(g_ReclaimLock);
    return f(false);
}

AddressBitmap::Leaf* AddressBitmap::FindLeafFast(uintptr_t address, bool write) const
{
    bool memoize = t_ThreadState == kThreadInSlot;
    uintptr_t tag = m_MemoTag.load(std::memory_order_acquire);
    uintptr_t key = LeafKey(address);
    if (tag != kNoMemo && memoize)
    {
        LeafMemo& memo = MemoFor(key);
        if (memo.tag == (key | tag))
            return memo.leaf;
    }
    Leaf* leaf = FindLeaf(address);
    if (!leaf)
        return nullptr;
    if (write ? !Activate(*leaf) : leaf->state.load(std::memory_order_acquire) != kLeafActive)
        return write ? nullptr : leaf;
    if (tag != kNoMemo && memoize)
        MemoFor(key) = LeafMemo{key | tag, leaf};
    return leaf;
}

AddressBitmap::~AddressBitmap()
{
    Level1* root = m_Root.load(std::memory_order_acquire);
    if (!root)
        return;
    for (auto& e1 : root->entries)
    {
        Level2* l2 = e1.load(std::memory_order_relaxed);
        if (!l2)
            continue;
        for (auto& e2 : l2->entries)
        {
            Level3* l3 = e2.load(std::memory_order_relaxed);
            if (!l3)
                continue;
            for (auto& e3 : l3->entries)
                FreeLeaf(e3.load(std::memory_order_relaxed));
            // (leaves are freed here, whatever their state: no thread uses a bitmap being destroyed)
            LowLevelAllocator::Free(l3);
        }
        LowLevelAllocator::Free(l2);
    }
    LowLevelAllocator::Free(root);
}

template <class T>
T* AddressBitmap::GetOrCreate(std::atomic<T*>& slot)
{
    T* table = slot.load(std::memory_order_acquire);
    if (table)
        return table;
    T* created = NewTable<T>();
    if (!created)
        return nullptr;
    if (!slot.compare_exchange_strong(table, created, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        LowLevelAllocator::Free(created);
        return table;
    }
    m_TableBytes.fetch_add(sizeof(T), std::memory_order_relaxed);
    if constexpr (std::is_same_v<T, Level3>)
    {
        // Published in the tree first: the reclaimer that finds it in the list finds its
        // leaves through it (and a table it has not met yet waits for its next round).
        Level3* head = m_Level3s.load(std::memory_order_relaxed);
        do
            created->next.store(head, std::memory_order_relaxed);
        while (!m_Level3s.compare_exchange_weak(head, created, std::memory_order_release, std::memory_order_relaxed));
    }
    return created;
}

AddressBitmap::Leaf* AddressBitmap::GetOrCreateLeaf(std::atomic<Leaf*>& slot)
{
    for (;;)
    {
        Leaf* leaf = slot.load(std::memory_order_acquire);
        if (leaf)
        {
            if (Activate(*leaf))
                return leaf;
            // Dead: unlink it (the reclaimer frees it once no thread holds it) and make a new one.
            slot.compare_exchange_strong(leaf, nullptr, std::memory_order_acq_rel);
            continue;
        }
        Leaf* created = NewLeaf();
        if (!created)
            return nullptr;
        if (slot.compare_exchange_strong(leaf, created, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            m_TableBytes.fetch_add(sizeof(Leaf), std::memory_order_relaxed);
            m_Leaves.fetch_add(1, std::memory_order_relaxed);
            return created;
        }
        RetireEmptyLeaf(created);
    }
}

bool AddressBitmap::SetSlow(const void* pointer, uint8_t value)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (!InRange(address))
        return false;
    return SlowPath([&](bool) {
        Leaf* leaf = FindLeafFast(address, true);
        if (!leaf)
        {
            Level1* root = GetOrCreate(m_Root);
            if (!root)
                return false;
            Level2* l2 = GetOrCreate(root->entries[Index(address, kLevel1Shift, kLevel1Bits)]);
            if (!l2)
                return false;
            Level3* l3 = GetOrCreate(l2->entries[Index(address, kLevel2Shift, kLevel2Bits)]);
            if (!l3)
                return false;
            leaf = GetOrCreateLeaf(l3->entries[Index(address, kLevel3Shift, kLevel3Bits)]);
            if (!leaf)
                return false;
        }
        ChangeMark(address, leaf, value ? value : 1);
        return true;
    });
}

AddressBitmap::Leaf* AddressBitmap::FindLeaf(uintptr_t address) const
{
    if (!InRange(address))
        return nullptr;
    Level1* root = m_Root.load(std::memory_order_acquire);
    if (!root)
        return nullptr;
    Level2* l2 = root->entries[Index(address, kLevel1Shift, kLevel1Bits)].load(std::memory_order_acquire);
    if (!l2)
        return nullptr;
    Level3* l3 = l2->entries[Index(address, kLevel2Shift, kLevel2Bits)].load(std::memory_order_acquire);
    if (!l3)
        return nullptr;
    return l3->entries[Index(address, kLevel3Shift, kLevel3Bits)].load(std::memory_order_acquire);
}

uint8_t AddressBitmap::ChangeMark(uintptr_t address, Leaf* leaf, uint8_t value)
{
    std::atomic<uint8_t>& mark = leaf->marks[Index(address, kLeafShift, kLeafBits)];
    uint8_t old = mark.load(std::memory_order_relaxed);
    if (old == value)
        return old;
    mark.store(value, std::memory_order_relaxed);
    return old;
}

uint8_t AddressBitmap::ClearIfSetSlow(const void* pointer)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address & ((uintptr_t(1) << kGranuleShift) - 1))
        return 0;
    return SlowPath([&](bool) -> uint8_t {
        Leaf* leaf = FindLeafFast(address, false);
        return leaf ? ChangeMark(address, leaf, 0) : 0;
    });
}

uint8_t AddressBitmap::GetSlow(const void* pointer) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    if (address & ((uintptr_t(1) << kGranuleShift) - 1))
        return 0;
    return SlowPath([&](bool) -> uint8_t {
        Leaf* leaf = FindLeafFast(address, false);
        return leaf ? leaf->marks[Index(address, kLeafShift, kLeafBits)].load(std::memory_order_relaxed) : 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Reclaiming empty leaves

VANTA_BITMAP_NO_COVERAGE size_t AddressBitmap::ReclaimEmptyLeaves(int maxLooks)
{
    if (maxLooks <= 0 || !CanReclaim())
        return 0;
    std::lock_guard<std::mutex> lock(g_ReclaimLock);
    Level3* newest = m_Level3s.load(std::memory_order_acquire);
    if (!newest)
        return 0;

    // Go round the leaves of every level-3 table from the cursor, looking at up to
    // maxLooks of them; a full round ends the walk. Tables only join the list (at its
    // head), so the table the cursor holds is still in it.
    struct Candidate
    {
        std::atomic<Leaf*>* slot;
        Leaf* leaf;
    } retired[kMaxRetiredPerReclaim];
    int retiredCount = 0;
    constexpr size_t kSlots = size_t(1) << kLevel3Bits;
    Level3* table = m_ReclaimTable ? m_ReclaimTable : newest;
    size_t slot = m_ReclaimSlot % kSlots;
    Level3* const firstTable = table;
    const size_t firstSlot = slot;
    int looks = 0;
    while (looks < maxLooks && retiredCount < kMaxRetiredPerReclaim)
    {
        if (Leaf* leaf = table->entries[slot].load(std::memory_order_acquire))
        {
            ++looks;
            bool empty = leaf->state.load(std::memory_order_acquire) == kLeafActive && LeafIsEmpty(*leaf);
            if (empty && leaf->seenEmpty)
                retired[retiredCount++] = Candidate{&table->entries[slot], leaf};
            // Written only when it changes: a leaf's last page, which holds it, stays
            // untouched while the leaf is in use.
            if (leaf->seenEmpty != (empty ? 1u : 0u))
                leaf->seenEmpty = empty ? 1 : 0;
        }
        if (++slot == kSlots)
        {
            slot = 0;
            table = table->next.load(std::memory_order_acquire);
            if (!table)
                table = newest;
        }
        if (table == firstTable && slot == firstSlot)
            break;
    }
    m_ReclaimTable = table;
    m_ReclaimSlot = slot;
    if (retiredCount == 0)
        return 0;

    // Retire them: no memo of this bitmap matches after the tag changes, so once the
    // operations running now have ended, a thread reaches these leaves only through the
    // tree, where a mark to be set makes its leaf active again.
    for (int i = 0; i < retiredCount; ++i)
        retired[i].leaf->state.store(kLeafRetiring, std::memory_order_relaxed);
    if (m_MemoTag.load(std::memory_order_relaxed) != kNoMemo)
    {
        uint64_t id = g_NextBitmapId.fetch_add(1, std::memory_order_relaxed);
        m_MemoTag.store(MemoTagOf(id), std::memory_order_release);
    }
    Membarrier();
    WaitForRunningOperations();

    // Still empty and nobody brought it back: dead, then unlinked. A mark set in it
    // before the wait (through an old memo) keeps it.
    int deadCount = 0;
    for (int i = 0; i < retiredCount; ++i)
    {
        Leaf* leaf = retired[i].leaf;
        uint32_t retiring = kLeafRetiring;
        if (!LeafIsEmpty(*leaf))
        {
            leaf->state.compare_exchange_strong(retiring, kLeafActive, std::memory_order_acq_rel);
            if (leaf->seenEmpty)
                leaf->seenEmpty = 0;
            continue;
        }
        if (!leaf->state.compare_exchange_strong(retiring, kLeafDead, std::memory_order_acq_rel))
            continue; // made active again by a thread about to mark in it
        Leaf* expected = leaf;
        // A slow path may have unlinked it already (and put a new leaf in its place).
        retired[i].slot->compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
        retired[deadCount++] = retired[i];
    }
    if (deadCount == 0)
        return 0;

    // Operations that found a dead leaf in the tree before it was unlinked end, then it goes.
    Membarrier();
    WaitForRunningOperations();
    for (int i = 0; i < deadCount; ++i)
        RetireEmptyLeaf(retired[i].leaf);
    m_TableBytes.fetch_sub(sizeof(Leaf) * static_cast<size_t>(deadCount), std::memory_order_relaxed);
    m_Leaves.fetch_sub(static_cast<size_t>(deadCount), std::memory_order_relaxed);
    return static_cast<size_t>(deadCount);
}
