// Stack capture (the unwinder) and symbolisation (GCC's libbacktrace), and
// the managed form of frames.
#include <unwind.h>

#if __has_include(<backtrace.h>)
#include <backtrace.h>
#else
// GCC's libbacktrace interface, for compilers that do not search GCC's own include folder.
extern "C" {
struct backtrace_state;
typedef void (*backtrace_error_callback)(void* data, const char* msg, int errnum);
typedef int (*backtrace_full_callback)(void* data, uintptr_t pc, const char* filename, int lineno, const char* function);
typedef void (*backtrace_syminfo_callback)(void* data, uintptr_t pc, const char* symname, uintptr_t symval,
                                           uintptr_t symsize);
backtrace_state* backtrace_create_state(const char* filename, int threaded, backtrace_error_callback error_callback,
                                        void* data);
int backtrace_pcinfo(backtrace_state* state, uintptr_t pc, backtrace_full_callback callback,
                     backtrace_error_callback error_callback, void* data);
int backtrace_syminfo(backtrace_state* state, uintptr_t addr, backtrace_syminfo_callback callback,
                      backtrace_error_callback error_callback, void* data);
}
#endif

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal.h"
#include "objrt/register.h"
#include "objrt/stacktrace.h"

namespace objrt::detail
{
namespace
{
// The folder of the shared library holding the object runtime, with its last slash; ""
// when the runtime is linked into the program.
std::string FindOwnLibraryFolder()
{
    struct Search
    {
        uintptr_t address;
        std::string name;
    } search{reinterpret_cast<uintptr_t>(&IsOwnModule), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* p) {
            auto* s = static_cast<Search*>(p);
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_LOAD && s->address >= start && s->address - start < segment.p_memsz)
                {
                    s->name = info->dlpi_name != nullptr ? info->dlpi_name : "";
                    return 1;
                }
            }
            return 0;
        },
        &search);
    const size_t slash = search.name.rfind('/');
    return slash == std::string::npos ? std::string() : search.name.substr(0, slash + 1);
}

const std::string& OwnLibraryFolder()
{
    static const std::string folder = FindOwnLibraryFolder();
    return folder;
}
}

void OwnModulesKnown()
{
    OwnLibraryFolder();
}

// The thread sanitizer cannot see the dynamic loader's lock, under which a module's name
// is handed to dl_iterate_phdr's callbacks, nor the loader's writes of the name, only its
// allocation (its sanitizer's interceptor forgets the history of the characters but not of
// the terminating NUL): the name is copied by a loop the sanitizer leaves alone, and only
// the copy is read. Volatile, so that the loop is not made into a call of the C library.
__attribute__((no_sanitize("thread"))) bool CopyLoaderName(const char* name, char* out, std::size_t capacity)
{
    const volatile char* from = name;
    for (std::size_t i = 0; i < capacity; ++i)
    {
        out[i] = from[i];
        if (out[i] == '\0')
            return true;
    }
    return false;
}

bool IsOwnModule(const char* loaderName)
{
    if (loaderName == nullptr)
        return true;
    // A module's path fits in PATH_MAX; a longer one is read as it is.
    char copy[4097];
    const char* name = CopyLoaderName(loaderName, copy, sizeof copy) ? copy : loaderName;
    if (*name == '\0')
        return true;
    const std::string& folder = OwnLibraryFolder();
    if (folder.empty() || std::strncmp(name, folder.c_str(), folder.size()) != 0)
        return false;
    return std::strchr(name + folder.size(), '/') == nullptr;
}

// While a state of one module reads the modules (its first lookup), the one module it is
// shown: its load address. Set and read under the symboliser's lock.
bool g_OneModuleShown = false;
uintptr_t g_ShownModule = 0;
}

// The loaded modules as the build's copy of libbacktrace sees them (its dl_iterate_phdr,
// renamed): the program and the build's own shared libraries. Managed methods are
// compiled into those only, and frames of the system's libraries are never shown, so
// reading their symbol tables and debug information (a system's separate debug files
// too) was wasted on the first trace of every process.
extern "C" int objrt_backtrace_modules(int (*callback)(dl_phdr_info*, size_t, void*), void* data)
{
    struct Forward
    {
        int (*callback)(dl_phdr_info*, size_t, void*);
        void* data;
    } forward{callback, data};
    return dl_iterate_phdr(
        [](dl_phdr_info* info, size_t size, void* p) {
            if (!objrt::detail::IsOwnModule(info->dlpi_name) ||
                (objrt::detail::g_OneModuleShown && info->dlpi_addr != objrt::detail::g_ShownModule))
                return 0;
            auto* f = static_cast<Forward*>(p);
            return f->callback(info, size, f->data);
        },
        &forward);
}

// The first lookup of an address reads and sorts the functions and lines of its whole
// compilation unit, and the units of unity batches are large. Two of libbacktrace's
// parts are replaced here by the forms its own build uses where they fit better
// (defined in the executable, the archive's copies are not linked): its quicksort
// (swapping byte by byte, every element equal to the pivot on one side) took about a
// third of a process's first trace, and its page allocator keeps freed blocks in one
// list that each free walks (another tenth). Stacks are symbolised on ordinary threads
// only, never in a signal handler, so the C library's sort and allocator may be used.
//
// Every block handed to libbacktrace is linked into one list until it is freed: its
// state lives as long as the process, but it drops the last pointer to some blocks it
// keeps (the joined names of the files a line table lists and none of its lines uses),
// which a leak checker reports as lost. The link keeps each block reachable.
// The blocks of up to kSmallBlock bytes (most of them: a state kept some 500,000 for the
// game's traces, ~100 bytes each) are cut from chunks of kChunkBytes instead, without a
// header each; a small block freed is only reused when the chunks go (libbacktrace frees
// few of them). Both kinds are counted, so that the states can be dropped whole once they
// hold too much (DropBacktraceStates).
namespace
{
struct BlockLink
{
    BlockLink* prev;
    BlockLink* next;
    size_t size;
    size_t unused; // keeps the block after the link aligned
};
static_assert(sizeof(BlockLink) % alignof(std::max_align_t) == 0);

constexpr size_t kSmallBlock = 512;
constexpr size_t kChunkBytes = size_t(1) << 20;

std::mutex g_BacktraceBlockMutex;
BlockLink g_BacktraceBlocks{&g_BacktraceBlocks, &g_BacktraceBlocks, 0, 0};
// The bytes of the large blocks and of the chunks.
size_t g_BacktraceBytes = 0;
// The chunks in address order, and where the last one's free part starts.
std::vector<char*>* g_Chunks = new std::vector<char*>();
char* g_ChunkNext = nullptr;
char* g_ChunkEnd = nullptr;

void LinkBlock(BlockLink* block, size_t size)
{
    std::lock_guard<std::mutex> lock(g_BacktraceBlockMutex);
    block->size = size;
    block->prev = &g_BacktraceBlocks;
    block->next = g_BacktraceBlocks.next;
    g_BacktraceBlocks.next->prev = block;
    g_BacktraceBlocks.next = block;
    g_BacktraceBytes += size + sizeof(BlockLink);
}

void UnlinkBlock(BlockLink* block)
{
    std::lock_guard<std::mutex> lock(g_BacktraceBlockMutex);
    block->prev->next = block->next;
    block->next->prev = block->prev;
    g_BacktraceBytes -= block->size + sizeof(BlockLink);
}

bool InChunk(const void* p)
{
    std::lock_guard<std::mutex> lock(g_BacktraceBlockMutex);
    const char* at = static_cast<const char*>(p);
    auto it = std::upper_bound(g_Chunks->begin(), g_Chunks->end(), at, std::less<const char*>());
    return it != g_Chunks->begin() && at < *(it - 1) + kChunkBytes;
}

void* SmallAlloc(size_t size)
{
    std::lock_guard<std::mutex> lock(g_BacktraceBlockMutex);
    const size_t rounded = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (g_ChunkNext == nullptr || static_cast<size_t>(g_ChunkEnd - g_ChunkNext) < rounded)
    {
        void* chunk = mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (chunk == MAP_FAILED)
            return nullptr;
        char* base = static_cast<char*>(chunk);
        g_Chunks->insert(std::upper_bound(g_Chunks->begin(), g_Chunks->end(), base), base);
        g_ChunkNext = base;
        g_ChunkEnd = base + kChunkBytes;
        g_BacktraceBytes += kChunkBytes;
    }
    void* p = g_ChunkNext;
    g_ChunkNext += rounded;
    return p;
}

void* LinkedAlloc(size_t size)
{
    if (size <= kSmallBlock)
        return SmallAlloc(size);
    if (size > SIZE_MAX - sizeof(BlockLink))
        return nullptr;
    auto* block = static_cast<BlockLink*>(std::malloc(sizeof(BlockLink) + size));
    if (block == nullptr)
        return nullptr;
    LinkBlock(block, size);
    return block + 1;
}

size_t BacktraceHeldBytes()
{
    std::lock_guard<std::mutex> lock(g_BacktraceBlockMutex);
    return g_BacktraceBytes;
}

// Frees every block libbacktrace was given and its chunks: only once nothing points
// into them (every state is forgotten).
void FreeEveryBacktraceBlock()
{
    std::lock_guard<std::mutex> lock(g_BacktraceBlockMutex);
    for (BlockLink* block = g_BacktraceBlocks.next; block != &g_BacktraceBlocks;)
    {
        BlockLink* next = block->next;
        std::free(block);
        block = next;
    }
    g_BacktraceBlocks.prev = g_BacktraceBlocks.next = &g_BacktraceBlocks;
    for (char* chunk : *g_Chunks)
        munmap(chunk, kChunkBytes);
    g_Chunks->clear();
    g_ChunkNext = g_ChunkEnd = nullptr;
    g_BacktraceBytes = 0;
}

void LinkedFree(void* p)
{
    if (p == nullptr || InChunk(p))
        return;
    BlockLink* block = static_cast<BlockLink*>(p) - 1;
    UnlinkBlock(block);
    std::free(block);
}

// `oldSize`: the bytes of the block that are in use (a small block's size is not kept).
void* LinkedRealloc(void* p, size_t oldSize, size_t size)
{
    if (p == nullptr)
        return LinkedAlloc(size);
    if (InChunk(p))
    {
        if (size <= oldSize)
            return p;
        void* moved = LinkedAlloc(size);
        if (moved != nullptr)
            std::memcpy(moved, p, oldSize);
        return moved;
    }
    if (size <= kSmallBlock)
    {
        // A large block shrinks into a chunk.
        void* moved = SmallAlloc(size);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, p, std::min(size, oldSize));
        LinkedFree(p);
        return moved;
    }
    if (size > SIZE_MAX - sizeof(BlockLink))
        return nullptr;
    BlockLink* block = static_cast<BlockLink*>(p) - 1;
    const size_t blockSize = block->size;
    UnlinkBlock(block);
    auto* moved = static_cast<BlockLink*>(std::realloc(block, sizeof(BlockLink) + size));
    if (moved == nullptr)
    {
        LinkBlock(block, blockSize); // the old block is still there
        return nullptr;
    }
    LinkBlock(moved, size);
    return moved + 1;
}
}

namespace
{
// Called at each of libbacktrace's allocations while it reads (see backtrace_get_view).
void NoteReadProgress();
}

extern "C" {
struct backtrace_vector
{
    void* base;
    size_t size;
    size_t alc; // bytes allocated past size
};

// A stable merge sort of the runs already in order. What libbacktrace sorts mostly comes
// in order or in a few ordered runs (a line table's sequences, a unit's functions, the
// symbols of a table), which the C library's merge sort took apart and merged again
// element by element: a unit's first lookup spent a third of its time there. The C
// library's sort is stable too, so the order of equal elements, and with it which line
// or function a lookup finds, is the same.
void backtrace_qsort(void* base, size_t count, size_t size, int (*compare)(const void*, const void*))
{
    if (count < 2 || size == 0)
        return;
    char* const data = static_cast<char*>(base);
    auto at = [&](char* array, size_t i) { return array + i * size; };
    // The ends of the ordered runs.
    std::vector<size_t> ends;
    for (size_t i = 1; i < count; ++i)
        if (compare(at(data, i - 1), at(data, i)) > 0)
            ends.push_back(i);
    if (ends.empty())
        return;
    ends.push_back(count);
    if (count > SIZE_MAX / size)
    {
        std::qsort(base, count, size, compare);
        return;
    }
    char* scratch = static_cast<char*>(std::malloc(count * size));
    if (scratch == nullptr)
    {
        std::qsort(base, count, size, compare);
        return;
    }
    // Runs that do not overlap (a line table's sequences each cover addresses of their
    // own) are only put in order: each run's last element below the next one's first, so
    // no two elements of different runs are equal, and no merge could order them otherwise.
    {
        std::vector<size_t> runs(ends.size());
        for (size_t r = 0; r < runs.size(); ++r)
            runs[r] = r;
        auto first = [&](size_t r) { return at(data, r == 0 ? 0 : ends[r - 1]); };
        auto last = [&](size_t r) { return at(data, ends[r] - 1); };
        std::stable_sort(runs.begin(), runs.end(),
                         [&](size_t a, size_t b) { return compare(first(a), first(b)) < 0; });
        bool apart = true;
        for (size_t r = 1; r < runs.size() && apart; ++r)
            apart = compare(last(runs[r - 1]), first(runs[r])) < 0;
        if (apart)
        {
            char* out = scratch;
            for (size_t r : runs)
            {
                const size_t begin = r == 0 ? 0 : ends[r - 1];
                std::memcpy(out, at(data, begin), (ends[r] - begin) * size);
                out += (ends[r] - begin) * size;
            }
            std::memcpy(data, scratch, count * size);
            std::free(scratch);
            return;
        }
    }
    char* from = data;
    char* to = scratch;
    while (ends.size() > 1)
    {
        // Adjacent runs are merged in pairs; an odd last run is copied as it is.
        std::vector<size_t> merged;
        merged.reserve(ends.size() / 2 + 1);
        size_t begin = 0;
        for (size_t r = 0; r < ends.size(); r += 2)
        {
            const size_t middle = ends[r];
            const size_t end = r + 1 < ends.size() ? ends[r + 1] : middle;
            size_t left = begin, right = middle, out = begin;
            while (left < middle && right < end)
            {
                // Equal elements: the left run's first, as a stable sort keeps them.
                if (compare(at(from, right), at(from, left)) < 0)
                    std::memcpy(at(to, out++), at(from, right++), size);
                else
                    std::memcpy(at(to, out++), at(from, left++), size);
            }
            if (left < middle)
                std::memcpy(at(to, out), at(from, left), (middle - left) * size), out += middle - left;
            if (right < end)
                std::memcpy(at(to, out), at(from, right), (end - right) * size);
            merged.push_back(end);
            begin = end;
        }
        ends.swap(merged);
        std::swap(from, to);
    }
    if (from != data)
        std::memcpy(data, from, count * size);
    std::free(scratch);
}

void* backtrace_alloc(backtrace_state*, size_t size, backtrace_error_callback error, void* data)
{
    NoteReadProgress();
    void* p = LinkedAlloc(size);
    if (p == nullptr && error != nullptr)
        error(data, "malloc", errno);
    return p;
}

void backtrace_free(backtrace_state*, void* p, size_t, backtrace_error_callback, void*)
{
    LinkedFree(p);
}

void* backtrace_vector_grow(backtrace_state*, size_t size, backtrace_error_callback error, void* data,
                            backtrace_vector* vec)
{
    if (size > vec->alc)
    {
        NoteReadProgress();
        size_t capacity = vec->size == 0 ? 32 * size : 2 * vec->size;
        if (capacity < vec->size + size)
            capacity = vec->size + size;
        void* base = LinkedRealloc(vec->base, vec->size, capacity);
        if (base == nullptr)
        {
            error(data, "realloc", errno);
            return nullptr;
        }
        vec->base = base;
        vec->alc = capacity - vec->size;
    }
    void* at = static_cast<char*>(vec->base) + vec->size;
    vec->size += size;
    vec->alc -= size;
    return at;
}

int backtrace_vector_release(backtrace_state*, backtrace_vector* vec, backtrace_error_callback error, void* data)
{
    vec->alc = 0;
    if (vec->size == 0)
    {
        LinkedFree(vec->base);
        vec->base = nullptr;
        return 1;
    }
    void* base = LinkedRealloc(vec->base, vec->size, vec->size);
    if (base == nullptr)
    {
        error(data, "realloc", errno);
        return 0;
    }
    vec->base = base;
    return 1;
}

void* backtrace_vector_finish(backtrace_state* state, backtrace_vector* vec, backtrace_error_callback error,
                              void* data)
{
    // The block is handed over whole; the vector starts again empty.
    if (!backtrace_vector_release(state, vec, error, data))
        return nullptr;
    void* base = vec->base;
    vec->base = nullptr;
    vec->size = 0;
    vec->alc = 0;
    return base;
}
}

// libbacktrace's file views, replaced the same way (its mmapio.c). A module's state keeps
// two views for as long as the process runs, of its symbol table and of its debug
// sections, and pointers into them (names, files); its first lookup builds the address
// map of every unit and touches nearly all of the debug sections: for the game's library
// some 55 MB that stayed resident after the first trace. The views are listed so that the
// pages read are given back once a trace is symbolised: they are read-only private
// mappings of the files, so what a later lookup reads comes back from the page cache and
// what the states point into stays valid.
namespace
{
struct ViewSpan
{
    void* base;
    size_t length;
};

std::mutex g_ViewMutex;

std::vector<ViewSpan>& Views()
{
    static auto* views = new std::vector<ViewSpan>();
    return *views;
}

// Gives back the pages of the views that lookups read (see backtrace_get_view).
void ReleaseViewPages()
{
    std::lock_guard<std::mutex> lock(g_ViewMutex);
    for (const ViewSpan& v : Views())
        madvise(v.base, v.length, MADV_DONTNEED);
}

// The first lookup in a module reads its whole address map, and a unit's first lookup
// its line table and functions: the pages read stay resident until given back, for the
// game's library up to 50 MB of its 60 MB of debug sections within one lookup. They are
// given back every so many of the reading's allocations too, so that a lookup holds a
// few megabytes of them at a time (what it reads again comes back from the page cache).
constexpr unsigned kAllocationsPerViewRelease = 256;
unsigned g_AllocationsSinceViewRelease = 0;

void NoteReadProgress()
{
    if (++g_AllocationsSinceViewRelease < kAllocationsPerViewRelease)
        return;
    g_AllocationsSinceViewRelease = 0;
    ReleaseViewPages();
}

// Unmaps every view: only once nothing points into them (every state is forgotten).
void UnmapEveryView()
{
    std::lock_guard<std::mutex> lock(g_ViewMutex);
    for (const ViewSpan& v : Views())
        munmap(v.base, v.length);
    Views().clear();
}
}

extern "C" {
struct backtrace_view
{
    const void* data;
    void* base;
    size_t len;
};

int backtrace_get_view(backtrace_state*, int descriptor, off_t offset, uint64_t size, backtrace_error_callback error,
                       void* data, backtrace_view* view)
{
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    if (offset < 0 || size > SIZE_MAX - 2 * page)
    {
        error(data, "file size too large", 0);
        return 0;
    }
    const uint64_t inPage = static_cast<uint64_t>(offset) % page;
    const size_t length = static_cast<size_t>((size + inPage + page - 1) / page * page);
    void* map = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, offset - static_cast<off_t>(inPage));
    if (map == MAP_FAILED)
    {
        error(data, "mmap", errno);
        return 0;
    }
    view->data = static_cast<const char*>(map) + inPage;
    view->base = map;
    view->len = length;
    std::lock_guard<std::mutex> lock(g_ViewMutex);
    Views().push_back({map, length});
    return 1;
}

void backtrace_release_view(backtrace_state*, backtrace_view* view, backtrace_error_callback error, void* data)
{
    {
        std::lock_guard<std::mutex> lock(g_ViewMutex);
        std::vector<ViewSpan>& views = Views();
        auto it = std::find_if(views.begin(), views.end(), [&](const ViewSpan& v) { return v.base == view->base; });
        if (it != views.end())
            views.erase(it);
    }
    if (munmap(view->base, view->len) < 0)
        error(data, "munmap", errno);
}
}

namespace objrt::stacktrace
{
namespace
{
struct CaptureState
{
    std::vector<uintptr_t>* out;
    int skip;
    int max;
};

_Unwind_Reason_Code OnFrame(_Unwind_Context* context, void* arg)
{
    auto* s = static_cast<CaptureState*>(arg);
    uintptr_t pc = _Unwind_GetIP(context);
    if (pc == 0)
        return _URC_END_OF_STACK;
    if (s->skip > 0)
    {
        --s->skip;
        return _URC_NO_REASON;
    }
    s->out->push_back(pc);
    return static_cast<int>(s->out->size()) >= s->max ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// libunwind's `unw_backtrace`, loaded privately: linked normally, its own `_Unwind_*`
// functions would take over C++ exception handling from GCC's. Null when the library is
// not installed; capture then falls back to GCC's unwinder. Null in the thread
// sanitizer's build too: libunwind's per-thread cache is let go by a thread-exit
// destructor that runs after the sanitizer has let go of the thread, and the mutex it
// takes there crashes the sanitizer's lock interceptor.
using FastBacktrace = int (*)(void** frames, int size);

FastBacktrace FastUnwinder()
{
    static const FastBacktrace s_Walk = [] {
        if (OBJRT_THREAD_SANITIZER)
            return static_cast<FastBacktrace>(nullptr);
        void* library = dlopen("libunwind.so.8", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<FastBacktrace>(dlsym(library, "unw_backtrace")) : nullptr;
    }();
    return s_Walk;
}

std::mutex& Mutex()
{
    static auto* m = new std::mutex();
    return *m;
}

backtrace_state* NewState()
{
    return backtrace_create_state(nullptr, 1, [](void*, const char*, int) {}, nullptr);
}

// The program's own modules, each with a libbacktrace state of its own made on its first
// lookup: a state reads the symbols and the debug information of every module it is
// shown, and a trace's frames lie in a few of the build's libraries.
struct Module
{
    uintptr_t start;
    uintptr_t end;
    uintptr_t base;
    backtrace_state* state;
};

std::vector<Module>& Modules()
{
    static auto* modules = [] {
        auto* found = new std::vector<Module>();
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* p) {
                if (!detail::IsOwnModule(info->dlpi_name))
                    return 0;
                Module m{UINTPTR_MAX, 0, info->dlpi_addr, nullptr};
                for (int i = 0; i < info->dlpi_phnum; ++i)
                    if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    {
                        const uintptr_t start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                        m.start = std::min(m.start, start);
                        m.end = std::max(m.end, start + info->dlpi_phdr[i].p_memsz);
                    }
                if (m.start < m.end)
                    static_cast<std::vector<Module>*>(p)->push_back(m);
                return 0;
            },
            found);
        return found;
    }();
    return *modules;
}

// The state for addresses outside the own modules (made on its first lookup).
backtrace_state* g_OtherModulesState = nullptr;

// A state keeps what its lookups read for as long as it lives: every unit's line table
// and function list once one of its addresses was looked up, besides the address map.
// A process that symbolises the traces of every line it logs (its standard output a
// pipe, whose copy in the system log keeps each trace) came to hold some 60 MB so, in
// 500,000 blocks (before the chunks, as much again in their headers).
// Past this bound every state is dropped with all it holds, and lookups start afresh;
// the frames already found stay known (FramesFor).
constexpr size_t kMaxBacktraceStateBytes = size_t(24) << 20;
size_t g_StateBound = kMaxBacktraceStateBytes; // SetSymbolizerStateBound

// Forgets every state and frees what they held. Under Mutex().
void DropBacktraceStates()
{
    for (Module& m : Modules())
        m.state = nullptr;
    g_OtherModulesState = nullptr;
    FreeEveryBacktraceBlock();
    UnmapEveryView();
}

// Runs a lookup of `pc` with the state of the module holding it (every own module's
// state for an address outside them).
template <typename Lookup>
void WithStateFor(uintptr_t pc, Lookup lookup)
{
    for (Module& m : Modules())
        if (pc >= m.start && pc < m.end)
        {
            const bool first = m.state == nullptr;
            if (first)
                m.state = NewState();
            detail::g_OneModuleShown = true;
            detail::g_ShownModule = m.base;
            lookup(m.state);
            detail::g_OneModuleShown = false;
            // The first lookup read the module's whole address map: its pages go before
            // another module's are read.
            if (first)
                ReleaseViewPages();
            return;
        }
    backtrace_state*& all = g_OtherModulesState;
    const bool first = all == nullptr;
    if (first)
        all = NewState();
    lookup(all);
    if (first)
        ReleaseViewPages();
}

struct PcFrames
{
    std::vector<Frame> frames;
    uintptr_t pc;
};

int OnPcInfo(void* data, uintptr_t, const char* file, int line, const char* function)
{
    auto* p = static_cast<PcFrames*>(data);
    Frame f;
    f.pc = p->pc;
    if (function)
        f.function = detail::Demangle(function);
    if (file)
        f.file = file;
    f.line = line;
    p->frames.push_back(std::move(f));
    return 0;
}

void OnSymInfo(void* data, uintptr_t, const char* symname, uintptr_t, uintptr_t)
{
    auto* p = static_cast<PcFrames*>(data);
    if (symname && p->frames.size() == 1 && p->frames[0].function.empty())
        p->frames[0].function = detail::Demangle(symname);
}

// Splits "ns::Class::Method(params) const [clone .actor]" into the qualified
// name and the parameter list.
bool SplitFunction(const std::string& full, std::string& qualified, std::string& params)
{
    int depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i)
    {
        char c = full[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0)
        {
            // "(anonymous namespace)" is part of a name.
            if (full.compare(i, 21, "(anonymous namespace)") == 0)
            {
                i += 20;
                continue;
            }
            qualified = full.substr(0, i);
            int pd = 0;
            for (std::size_t j = i; j < full.size(); ++j)
            {
                if (full[j] == '(')
                    ++pd;
                else if (full[j] == ')' && --pd == 0)
                {
                    params = full.substr(i + 1, j - i - 1);
                    return true;
                }
            }
            return false;
        }
    }
    qualified = full;
    params.clear();
    return true;
}

std::vector<std::string> SplitParams(const std::string& params)
{
    std::vector<std::string> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= params.size(); ++i)
    {
        if (i == params.size() || (params[i] == ',' && depth == 0))
        {
            std::string p = params.substr(start, i - start);
            std::size_t b = p.find_first_not_of(' ');
            if (b != std::string::npos)
                out.push_back(p.substr(b));
            start = i + 1;
        }
        else if (params[i] == '<' || params[i] == '(')
            ++depth;
        else if (params[i] == '>' || params[i] == ')')
            --depth;
    }
    return out;
}

std::string ShortTypeName(std::string cpp)
{
    for (const char* suffix : {" const&", "&", " const", "*"})
    {
        std::size_t n = std::string(suffix).size();
        if (cpp.size() > n && cpp.compare(cpp.size() - n, n, suffix) == 0)
            cpp.resize(cpp.size() - n);
    }
    if (cpp.rfind("objrt::Ref<", 0) == 0 && cpp.back() == '>')
        cpp = cpp.substr(11, cpp.size() - 12);
    static const std::unordered_map<std::string, std::string> primitives = {
        {"int", "Int32"}, {"unsigned int", "UInt32"}, {"long", "Int64"}, {"unsigned long", "UInt64"},
        {"short", "Int16"}, {"unsigned short", "UInt16"}, {"signed char", "SByte"}, {"unsigned char", "Byte"},
        {"float", "Single"}, {"double", "Double"}, {"bool", "Boolean"}, {"objrt::Bool", "Boolean"},
        {"char16_t", "Char"}, {"void*", "IntPtr"}};
    auto it = primitives.find(cpp);
    if (it != primitives.end())
        return it->second;
    if (ClassInfo* k = ClassFromCppName(cpp))
        return k->name;
    std::size_t colon = cpp.rfind("::");
    return colon == std::string::npos ? cpp : cpp.substr(colon + 2);
}

void ToManaged(Frame& f)
{
    std::string qualified, params;
    if (f.function.empty() || !SplitFunction(f.function, qualified, params))
        return;
    std::size_t colon = qualified.rfind("::");
    if (colon == std::string::npos)
        return;
    ClassInfo* k = ClassFromCppName(qualified.substr(0, colon));
    if (k == nullptr)
        return;
    f.klass = k;
    f.method = qualified.substr(colon + 2);
    if (f.method == "ctor")
        f.method = ".ctor";
    std::string shortParams;
    for (const std::string& p : SplitParams(params))
    {
        if (p == "void")
            continue;
        if (!shortParams.empty())
            shortParams += ",";
        shortParams += ShortTypeName(p);
    }
    f.params = shortParams;
}

// A module's file mapped whole, private and read-only (kept for as long as the process
// runs); null when it cannot be opened or is too small to hold an ELF header.
struct MappedFile
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};
MappedFile MapModuleFile(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info = {};
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > static_cast<off_t>(sizeof(Elf64_Ehdr)))
        mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED)
        return {};
    return {static_cast<const uint8_t*>(mapped), static_cast<size_t>(info.st_size)};
}

// The section table of a 64-bit ELF file in memory: `count` stays 0 when the file is not
// one or its table does not lie inside it.
struct ElfSections
{
    ElfSections(const uint8_t* image, size_t size) : file(image)
    {
        if (size < sizeof header)
            return;
        std::memcpy(&header, file, sizeof header);
        if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
            header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff > size ||
            (size - header.e_shoff) / sizeof(Elf64_Shdr) < header.e_shnum)
            return;
        count = header.e_shnum;
    }
    Elf64_Shdr operator[](size_t i) const
    {
        Elf64_Shdr s;
        std::memcpy(&s, file + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof s);
        return s;
    }

    const uint8_t* file;
    Elf64_Ehdr header{};
    size_t count = 0;
};

// The own reader of the debug information. libbacktrace reads, on a module's first lookup,
// its whole symbol table and the address map of every unit, and on a unit's first lookup
// every line and every function of the unit, sorted: for the game's library some 5 MB and
// 15 ms for the first, 1.5 MB and 5 ms for each unit of its unity batches, and what it
// keeps is only bounded by dropping it whole, after which all is read again. This reader
// keeps per unit only where its functions start and end, and per lookup reads the one
// function's inlined calls and runs the one sequence of the line program that holds the
// address. It answers as libbacktrace does (the same frames, names, files and lines: the
// same choices where ranges meet or lines share an address); for what it does not read
// (DWARF before version 5, split or indexed forms, an address without a line or a
// function) it says so, and the address is left to libbacktrace.
namespace reader
{
constexpr uint16_t kDwTagCompileUnit = 0x11, kDwTagSubprogram = 0x2e, kDwTagInlinedSubroutine = 0x1d,
                   kDwTagEntryPoint = 0x03;
constexpr uint16_t kDwAtName = 0x03, kDwAtLowPc = 0x11, kDwAtHighPc = 0x12, kDwAtStmtList = 0x10,
                   kDwAtAbstractOrigin = 0x31, kDwAtSpecification = 0x47, kDwAtRanges = 0x55,
                   kDwAtCallFile = 0x58, kDwAtCallLine = 0x59, kDwAtLinkageName = 0x6e,
                   kDwAtMipsLinkageName = 0x2007;

// A value as libbacktrace's read_attribute gives it: what kind, and the number.
enum class Val
{
    None,
    Address,
    Uint,
    Sint,
    String,     // text points at the bytes
    RefUnit,    // offset in the unit
    RefInfo,    // offset in .debug_info
    RefSection, // offset in another section
    Block,
};

struct Value
{
    Val kind = Val::None;
    uint64_t number = 0;
    const char* text = nullptr;
};

struct AttrSpec
{
    uint32_t name;
    uint32_t form;
    int64_t implicitConst;
};

struct Abbrev
{
    uint32_t tag = 0;
    bool children = false;
    std::vector<AttrSpec> attrs;
};

struct Sections
{
    const uint8_t* info = nullptr;
    size_t infoSize = 0;
    const uint8_t* abbrev = nullptr;
    size_t abbrevSize = 0;
    const uint8_t* line = nullptr;
    size_t lineSize = 0;
    const uint8_t* str = nullptr;
    size_t strSize = 0;
    const uint8_t* lineStr = nullptr;
    size_t lineStrSize = 0;
    const uint8_t* rnglists = nullptr;
    size_t rnglistsSize = 0;
};

// A bounded cursor over a section: a read past the end fails it and reads zeros.
struct Cursor
{
    const uint8_t* at;
    const uint8_t* end;
    bool failed = false;

    size_t Left() const { return at < end ? static_cast<size_t>(end - at) : 0; }
    bool Skip(uint64_t n)
    {
        if (n > Left())
        {
            failed = true;
            at = end;
            return false;
        }
        at += n;
        return true;
    }
    uint64_t Fixed(unsigned bytes)
    {
        if (bytes > Left())
        {
            failed = true;
            at = end;
            return 0;
        }
        uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(at[i]) << (8 * i);
        at += bytes;
        return v;
    }
    uint8_t Byte() { return static_cast<uint8_t>(Fixed(1)); }
    // A unit's or a line table's initial length (the 64-bit form after 0xffffffff), or
    // false when it runs past what is left.
    bool InitialLength(uint64_t& length, bool& dwarf64)
    {
        length = Fixed(4);
        dwarf64 = length == 0xffffffff;
        if (dwarf64)
            length = Fixed(8);
        return !failed && length <= Left();
    }
    uint64_t Uleb()
    {
        uint64_t v = 0;
        unsigned shift = 0;
        while (true)
        {
            if (at >= end)
            {
                failed = true;
                return 0;
            }
            const uint8_t b = *at++;
            if (shift < 64)
                v |= static_cast<uint64_t>(b & 0x7f) << shift;
            shift += 7;
            if (!(b & 0x80))
                return v;
        }
    }
    int64_t Sleb()
    {
        uint64_t v = 0;
        unsigned shift = 0;
        uint8_t b = 0;
        do
        {
            if (at >= end)
            {
                failed = true;
                return 0;
            }
            b = *at++;
            if (shift < 64)
                v |= static_cast<uint64_t>(b & 0x7f) << shift;
            shift += 7;
        } while (b & 0x80);
        if (shift < 64 && (b & 0x40))
            v |= ~uint64_t(0) << shift;
        return static_cast<int64_t>(v);
    }
    // A NUL-terminated text in the section; null when it runs past its end.
    const char* Text()
    {
        const void* nul = std::memchr(at, 0, Left());
        if (nul == nullptr)
        {
            failed = true;
            at = end;
            return nullptr;
        }
        const char* text = reinterpret_cast<const char*>(at);
        at = static_cast<const uint8_t*>(nul) + 1;
        return text;
    }
};

const char* TextAt(const uint8_t* section, size_t size, uint64_t offset)
{
    if (section == nullptr || offset >= size)
        return nullptr;
    if (std::memchr(section + offset, 0, size - offset) == nullptr)
        return nullptr;
    return reinterpret_cast<const char*>(section + offset);
}

// A function's ranges as libbacktrace's function_addrs: the entry of the function (its
// DIE's offset in .debug_info) and, filled when it is read, its name.
struct FunctionAddrs
{
    uint64_t low;
    uint64_t high;
    size_t die;
    const char* name;
};

struct Sequence
{
    size_t offset;   // of its first opcode in .debug_line
    uint64_t minPc;  // of its rows (module addresses, before the load bias)
    uint64_t maxPc;
    bool rows;
};

struct Unit
{
    size_t offset = 0;   // of its header in .debug_info
    size_t dieStart = 0; // of its first DIE
    size_t end = 0;
    uint8_t addressSize = 8;
    bool dwarf64 = false;
    uint64_t abbrevOffset = 0;
    // Read on its first lookup.
    bool read = false;
    bool usable = false;
    const std::vector<Abbrev>* abbrevs = nullptr;
    uint64_t base = 0; // DW_AT_low_pc of the unit
    std::vector<const char*> fileNames;
    std::vector<std::unique_ptr<char[]>> joinedNames;
    size_t lineProgram = 0, lineEnd = 0;
    uint8_t minInsnLength = 1, maxOpsPerInsn = 1, lineRange = 1, opcodeBase = 1;
    int8_t lineBase = 0;
    std::vector<uint8_t> standardLengths;
    std::vector<Sequence> sequences;
    std::vector<FunctionAddrs> functions; // sorted as libbacktrace sorts them
    size_t bytes = 0;
};

struct UnitAddrs
{
    uint64_t low;
    uint64_t high;
    size_t unit;
};

class ModuleReader
{
public:
    // False when the module cannot be read by this reader (libbacktrace reads it).
    bool Open(const std::string& path, uintptr_t bias)
    {
        const MappedFile file = MapModuleFile(path.c_str());
        if (file.data == nullptr)
            return false;
        m_Mapped = true;
        return OpenImage(file.data, file.size, bias);
    }

    // Reads the module's file as it lies in memory (the mapping Open makes, or bytes the
    // caller keeps while the reader is used): its section table and its units' ranges.
    bool OpenImage(const uint8_t* image, size_t size, uintptr_t bias)
    {
        m_Bias = bias;
        m_File = image;
        m_FileSize = size;
        return size > sizeof(Elf64_Ehdr) && FindSections() && ReadUnits();
    }

    // Gives back the pages of the file read (a private, read-only mapping: they come back
    // from the page cache).
    void ReleasePages() const
    {
        if (m_File != nullptr && m_Mapped)
            madvise(const_cast<uint8_t*>(m_File), m_FileSize, MADV_DONTNEED);
    }

    // The frames of `pc` (a module address plus the bias), innermost first, as
    // libbacktrace's callbacks would give them; false where this reader does not answer.
    // `unnamed` is set when the one frame found has no function: libbacktrace names it
    // from the symbol table then.
    bool Lookup(uintptr_t pc, std::vector<Frame>& frames, uintptr_t reported, bool& unnamed)
    {
        unnamed = false;
        m_AttributesLeft = AttributeBudget();
        m_RangesLeft = RangeBudget();
        const uint64_t at = pc - m_Bias;
        Unit* unit = UnitFor(at);
        if (unit == nullptr)
            return false;
        if (!unit->read)
            ReadUnit(*unit);
        if (!unit->usable)
            return false;
        const char* file = nullptr;
        int line = 0;
        if (!FindLine(*unit, at, file, line))
            return false;
        const FunctionAddrs* top = Match(unit->functions, at);
        if (top == nullptr)
        {
            // In a unit's lines but in none of its functions (a thunk, say): the line only.
            frames.assign(1, Frame{reported, {}, file != nullptr ? file : "", line, nullptr, {}, {}});
            unnamed = true;
            return true;
        }
        std::vector<Frame> inner;
        if (!ReportInlined(*unit, top->die, at, inner, file, line, reported))
            return false;
        frames = std::move(inner);
        Frame f;
        f.pc = reported;
        f.function = detail::Demangle(top->name);
        if (file != nullptr)
            f.file = file;
        f.line = line;
        frames.push_back(std::move(f));
        return true;
    }

    size_t Bytes() const { return m_Bytes; }
    // Forgets what the units' lookups read (their functions and sequences).
    void ForgetUnits()
    {
        for (Unit& u : m_Units)
        {
            const size_t offset = u.offset, dieStart = u.dieStart, end = u.end;
            const uint8_t addressSize = u.addressSize;
            const bool dwarf64 = u.dwarf64;
            const uint64_t abbrevOffset = u.abbrevOffset;
            u = Unit();
            u.offset = offset;
            u.dieStart = dieStart;
            u.end = end;
            u.addressSize = addressSize;
            u.dwarf64 = dwarf64;
            u.abbrevOffset = abbrevOffset;
        }
        m_Abbrevs.clear();
        m_AbbrevBytesRead = 0;
        m_Bytes = m_BaseBytes;
    }

private:
    bool FindSections()
    {
        const ElfSections section(m_File, m_FileSize);
        if (section.count == 0 || section.header.e_ident[EI_DATA] != ELFDATA2LSB ||
            section.header.e_shstrndx >= section.count)
            return false;
        const Elf64_Shdr names = section[section.header.e_shstrndx];
        if (names.sh_offset > m_FileSize || m_FileSize - names.sh_offset < names.sh_size)
            return false;
        for (size_t i = 0; i < section.count; ++i)
        {
            const Elf64_Shdr s = section[i];
            const char* name = TextAt(m_File + names.sh_offset, names.sh_size, s.sh_name);
            if (name == nullptr || s.sh_type == SHT_NOBITS)
                continue;
            if (s.sh_offset > m_FileSize || m_FileSize - s.sh_offset < s.sh_size)
                return false;
            const uint8_t* data = m_File + s.sh_offset;
            const bool compressed = (s.sh_flags & SHF_COMPRESSED) != 0;
            auto take = [&](const char* wanted, const uint8_t*& to, size_t& size) {
                if (std::strcmp(name, wanted) != 0)
                    return false;
                to = data;
                size = s.sh_size;
                return true;
            };
            if (std::strncmp(name, ".debug_", 7) == 0 && compressed)
                return false;
            if (std::strcmp(name, ".gnu_debuglink") == 0 || std::strcmp(name, ".gnu_debugaltlink") == 0 ||
                std::strcmp(name, ".zdebug_info") == 0)
                return false;
            take(".debug_info", m_Sections.info, m_Sections.infoSize) ||
                take(".debug_abbrev", m_Sections.abbrev, m_Sections.abbrevSize) ||
                take(".debug_line", m_Sections.line, m_Sections.lineSize) ||
                take(".debug_str", m_Sections.str, m_Sections.strSize) ||
                take(".debug_line_str", m_Sections.lineStr, m_Sections.lineStrSize) ||
                take(".debug_rnglists", m_Sections.rnglists, m_Sections.rnglistsSize);
        }
        return m_Sections.info != nullptr && m_Sections.abbrev != nullptr && m_Sections.line != nullptr;
    }

    const std::vector<Abbrev>* AbbrevsAt(uint64_t offset)
    {
        auto it = m_Abbrevs.find(offset);
        if (it != m_Abbrevs.end())
            return &it->second;
        if (offset >= m_Sections.abbrevSize)
            return nullptr;
        std::vector<Abbrev> table;
        Cursor c{m_Sections.abbrev + offset, m_Sections.abbrev + m_Sections.abbrevSize};
        const uint8_t* const start = c.at;
        while (true)
        {
            const uint64_t code = c.Uleb();
            if (c.failed)
                return nullptr;
            if (code == 0)
                break;
            // Codes are dense from 1 as compilers write them; others are not read here.
            if (code != table.size() + 1 || code > 100000)
                return nullptr;
            Abbrev a;
            a.tag = static_cast<uint32_t>(c.Uleb());
            a.children = c.Byte() != 0;
            while (true)
            {
                const uint64_t name = c.Uleb();
                const uint64_t form = c.Uleb();
                if (c.failed || a.attrs.size() > 1000)
                    return nullptr;
                if (name == 0 && form == 0)
                    break;
                const int64_t implicitConst = form == 0x21 ? c.Sleb() : 0;
                a.attrs.push_back({static_cast<uint32_t>(name), static_cast<uint32_t>(form), implicitConst});
            }
            m_Bytes += sizeof(Abbrev) + a.attrs.size() * sizeof(AttrSpec);
            table.push_back(std::move(a));
        }
        // Tables of units are apart: tables read from offsets inside one another read
        // the section again and again, and are not read past twice its size.
        m_AbbrevBytesRead += static_cast<size_t>(c.at - start);
        if (m_AbbrevBytesRead > 2 * m_Sections.abbrevSize + 65536)
            return nullptr;
        return &m_Abbrevs.emplace(offset, std::move(table)).first->second;
    }

    // Reads one attribute of a form as libbacktrace's read_attribute does; false on a form
    // this reader leaves to libbacktrace (indexed, supplementary or split forms).
    bool ReadAttribute(uint32_t form, int64_t implicitConst, Cursor& c, const Unit& u, Value& v)
    {
        const unsigned offsetSize = u.dwarf64 ? 8 : 4;
        v = Value();
        // Attributes of no bytes (flags, implicit constants) and references read again
        // cost no input: a lookup reads a bounded number of them.
        if (m_AttributesLeft == 0)
            return false;
        --m_AttributesLeft;
        switch (form)
        {
        case 0x01: // addr
            v.kind = Val::Address;
            v.number = c.Fixed(u.addressSize);
            break;
        case 0x03: // block2
            v.kind = Val::Block;
            c.Skip(c.Fixed(2));
            break;
        case 0x04: // block4
            v.kind = Val::Block;
            c.Skip(c.Fixed(4));
            break;
        case 0x05: v.kind = Val::Uint; v.number = c.Fixed(2); break;
        case 0x06: v.kind = Val::Uint; v.number = c.Fixed(4); break;
        case 0x07: v.kind = Val::Uint; v.number = c.Fixed(8); break;
        case 0x1e: // data16
            v.kind = Val::Block;
            c.Skip(16);
            break;
        case 0x08: // string
            v.kind = Val::String;
            v.text = c.Text();
            if (v.text == nullptr)
                return false;
            break;
        case 0x09: // block
        case 0x18: // exprloc
            v.kind = Val::Block;
            c.Skip(c.Uleb());
            break;
        case 0x0a: // block1
            v.kind = Val::Block;
            c.Skip(c.Fixed(1));
            break;
        case 0x0b: v.kind = Val::Uint; v.number = c.Fixed(1); break;
        case 0x0c: v.kind = Val::Uint; v.number = c.Fixed(1); break; // flag
        case 0x0d: v.kind = Val::Sint; v.number = static_cast<uint64_t>(c.Sleb()); break;
        case 0x0e: // strp
            v.kind = Val::String;
            v.text = TextAt(m_Sections.str, m_Sections.strSize, c.Fixed(offsetSize));
            if (v.text == nullptr)
                return false;
            break;
        case 0x1f: // line_strp
            v.kind = Val::String;
            v.text = TextAt(m_Sections.lineStr, m_Sections.lineStrSize, c.Fixed(offsetSize));
            if (v.text == nullptr)
                return false;
            break;
        case 0x0f: v.kind = Val::Uint; v.number = c.Uleb(); break;
        case 0x10: // ref_addr
            v.kind = Val::RefInfo;
            v.number = c.Fixed(offsetSize);
            break;
        case 0x11: v.kind = Val::RefUnit; v.number = c.Fixed(1); break;
        case 0x12: v.kind = Val::RefUnit; v.number = c.Fixed(2); break;
        case 0x13: v.kind = Val::RefUnit; v.number = c.Fixed(4); break;
        case 0x14: v.kind = Val::RefUnit; v.number = c.Fixed(8); break;
        case 0x15: v.kind = Val::RefUnit; v.number = c.Uleb(); break;
        case 0x17: v.kind = Val::RefSection; v.number = c.Fixed(offsetSize); break; // sec_offset
        case 0x19: v.kind = Val::Uint; v.number = 1; break;                          // flag_present
        case 0x20: // ref_sig8
            v.kind = Val::Block;
            c.Skip(8);
            break;
        case 0x21: v.kind = Val::Uint; v.number = static_cast<uint64_t>(implicitConst); break;
        default:
            // indirect, strx, addrx, rnglistx, loclistx, the supplementary and GNU forms.
            return false;
        }
        return !c.failed;
    }

    bool SkipDie(Cursor& c, const Abbrev& a, const Unit& u)
    {
        Value v;
        for (const AttrSpec& spec : a.attrs)
            if (!ReadAttribute(spec.form, spec.implicitConst, c, u, v))
                return false;
        return true;
    }

    // The attributes (and range list entries) one lookup, or the reading of the units, may
    // read: a unit's DIEs once and the few levels of one function's inlined calls take
    // a few per byte of the sections; a damaged file's references and empty attributes
    // read over and over cost no more.
    size_t AttributeBudget() const
    {
        return 64 * (m_Sections.infoSize + m_Sections.lineSize + m_Sections.rnglistsSize) + 65536;
    }

    // The ranges one lookup, or the reading of the units, may keep. Each DIE names its own
    // ranges, of at least 9 bytes of .debug_info (a code and an address) or of an entry of
    // a list (at least a byte of .debug_rnglists): one list named by every unit or
    // function would keep their count times its length.
    size_t RangeBudget() const { return m_Sections.infoSize + m_Sections.rnglistsSize + 1024; }

    // The units and the ranges their first DIE gives, as libbacktrace's address map.
    bool ReadUnits()
    {
        m_AttributesLeft = AttributeBudget();
        m_RangesLeft = RangeBudget();
        size_t offset = 0;
        while (offset < m_Sections.infoSize)
        {
            Cursor c{m_Sections.info + offset, m_Sections.info + m_Sections.infoSize};
            uint64_t length = 0;
            bool dwarf64 = false;
            if (!c.InitialLength(length, dwarf64))
                return false;
            const size_t end = static_cast<size_t>(c.at - m_Sections.info) + static_cast<size_t>(length);
            const uint64_t version = c.Fixed(2);
            if (version != 5)
                return false;
            const uint8_t type = c.Byte();
            const uint8_t addressSize = c.Byte();
            const uint64_t abbrevOffset = c.Fixed(dwarf64 ? 8 : 4);
            if (c.failed || type != 1 || addressSize != 8) // DW_UT_compile
                return false;
            // The header lies inside the unit's length.
            if (static_cast<size_t>(c.at - m_Sections.info) > end)
                return false;
            Unit u;
            u.offset = offset;
            u.dieStart = static_cast<size_t>(c.at - m_Sections.info);
            u.end = end;
            u.addressSize = addressSize;
            u.dwarf64 = dwarf64;
            u.abbrevOffset = abbrevOffset;
            if (!AddUnitRanges(u, m_Units.size()))
                return false;
            m_Units.push_back(std::move(u));
            offset = end;
        }
        std::sort(m_UnitAddrs.begin(), m_UnitAddrs.end(), [](const UnitAddrs& a, const UnitAddrs& b) {
            if (a.low != b.low)
                return a.low < b.low;
            if (a.high != b.high)
                return a.high > b.high;
            return a.unit < b.unit;
        });
        m_Bytes += m_Units.capacity() * sizeof(Unit) + m_UnitAddrs.capacity() * sizeof(UnitAddrs);
        m_BaseBytes = m_Bytes;
        // Abbreviations are kept per unit's first lookup only.
        m_Abbrevs.clear();
        m_AbbrevBytesRead = 0;
        m_Bytes = m_BaseBytes;
        return !m_UnitAddrs.empty();
    }

    bool AddUnitRanges(const Unit& u, size_t index)
    {
        const std::vector<Abbrev>* abbrevs = AbbrevsAt(u.abbrevOffset);
        if (abbrevs == nullptr)
            return false;
        Cursor c{m_Sections.info + u.dieStart, m_Sections.info + u.end};
        const uint64_t code = c.Uleb();
        if (c.failed || code == 0 || code > abbrevs->size())
            return false;
        const Abbrev& a = (*abbrevs)[code - 1];
        if (a.tag != kDwTagCompileUnit)
            return false;
        Range range;
        for (const AttrSpec& spec : a.attrs)
        {
            Value v;
            if (!ReadAttribute(spec.form, spec.implicitConst, c, u, v))
                return false;
            NoteRange(spec.name, v, range);
        }
        // A unit without code (only data, as some of a runtime's units are) holds no
        // address: it is kept and never looked up.
        if (!range.haveRanges && !(range.haveLow && range.haveHigh))
            return true;
        uint64_t base = range.haveLow ? range.low : 0;
        return AddRanges(u, base, range, [&](uint64_t low, uint64_t high) {
            m_UnitAddrs.push_back({low, high, index});
        });
    }

    struct Range
    {
        bool haveLow = false, haveHigh = false, highRelative = false, haveRanges = false;
        uint64_t low = 0, high = 0, ranges = 0;
    };

    static void NoteRange(uint32_t name, const Value& v, Range& r)
    {
        if (name == kDwAtLowPc && v.kind == Val::Address)
        {
            r.low = v.number;
            r.haveLow = true;
        }
        else if (name == kDwAtHighPc && (v.kind == Val::Address || v.kind == Val::Uint))
        {
            r.high = v.number;
            r.haveHigh = true;
            r.highRelative = v.kind == Val::Uint;
        }
        else if (name == kDwAtRanges && (v.kind == Val::Uint || v.kind == Val::RefSection))
        {
            r.ranges = v.number;
            r.haveRanges = true;
        }
    }

    // Whether one more range may be kept (see m_RangesLeft).
    bool Keep()
    {
        if (m_RangesLeft == 0)
            return false;
        --m_RangesLeft;
        return true;
    }

    // libbacktrace's add_ranges for DWARF 5 (module addresses; the bias is added by lookups).
    template <typename Add>
    bool AddRanges(const Unit& u, uint64_t base, const Range& r, Add add)
    {
        if (r.haveLow && r.haveHigh)
        {
            if (!Keep())
                return false;
            add(r.low, r.highRelative ? r.low + r.high : r.high);
            return true;
        }
        if (!r.haveRanges)
            return true;
        if (m_Sections.rnglists == nullptr || r.ranges >= m_Sections.rnglistsSize)
            return false;
        Cursor c{m_Sections.rnglists + r.ranges, m_Sections.rnglists + m_Sections.rnglistsSize};
        for (size_t n = 0; n < 10000000; ++n)
        {
            // One list may be named by every unit and function: its entries count as
            // attributes read.
            if (m_AttributesLeft == 0)
                return false;
            --m_AttributesLeft;
            const uint8_t kind = c.Byte();
            if (c.failed)
                return false;
            switch (kind)
            {
            case 0x00: // end_of_list
                return true;
            case 0x04: // offset_pair
            {
                const uint64_t low = c.Uleb();
                const uint64_t high = c.Uleb();
                if (!Keep())
                    return false;
                add(low + base, high + base);
                break;
            }
            case 0x05: // base_address
                base = c.Fixed(u.addressSize);
                break;
            case 0x06: // start_end
            {
                const uint64_t low = c.Fixed(u.addressSize);
                const uint64_t high = c.Fixed(u.addressSize);
                if (!Keep())
                    return false;
                add(low, high);
                break;
            }
            case 0x07: // start_length
            {
                const uint64_t low = c.Fixed(u.addressSize);
                const uint64_t length = c.Uleb();
                if (!Keep())
                    return false;
                add(low, low + length);
                break;
            }
            default: // the indexed kinds need .debug_addr
                return false;
            }
            if (c.failed)
                return false;
        }
        return false;
    }

    Unit* UnitFor(uint64_t at)
    {
        const size_t i = MatchIndex(m_UnitAddrs, at);
        return i == SIZE_MAX ? nullptr : &m_Units[m_UnitAddrs[i].unit];
    }

    // libbacktrace's search of sorted ranges: the last entry starting at or before the
    // address, then back through the entries starting where it starts, the first that
    // holds the address. SIZE_MAX: none.
    template <typename Entry>
    static size_t MatchIndex(const std::vector<Entry>& entries, uint64_t at)
    {
        auto it = std::upper_bound(entries.begin(), entries.end(), at,
                                   [](uint64_t value, const Entry& e) { return value < e.low; });
        if (it == entries.begin())
            return SIZE_MAX;
        size_t i = static_cast<size_t>(it - entries.begin()) - 1;
        while (true)
        {
            if (at < entries[i].high)
                return i;
            if (i == 0 || entries[i - 1].low < entries[i].low)
                return SIZE_MAX;
            --i;
        }
    }

    static const FunctionAddrs* Match(const std::vector<FunctionAddrs>& entries, uint64_t at)
    {
        const size_t i = MatchIndex(entries, at);
        return i == SIZE_MAX ? nullptr : &entries[i];
    }

    // The name libbacktrace's read_referenced_name finds at a DIE: its linkage name, else
    // its specification's, else its name. Null: none.
    const char* ReferencedName(const Unit& u, uint64_t offsetInUnit, int depth)
    {
        if (depth > 16 || offsetInUnit < u.dieStart - u.offset || offsetInUnit >= u.end - u.offset)
            return nullptr;
        Cursor c{m_Sections.info + u.offset + offsetInUnit, m_Sections.info + u.end};
        const uint64_t code = c.Uleb();
        if (c.failed || code == 0 || code > u.abbrevs->size())
            return nullptr;
        const Abbrev& a = (*u.abbrevs)[code - 1];
        const char* name = nullptr;
        for (const AttrSpec& spec : a.attrs)
        {
            Value v;
            if (!ReadAttribute(spec.form, spec.implicitConst, c, u, v))
            {
                m_Failed = true;
                return nullptr;
            }
            if (spec.name == kDwAtName)
            {
                if (name == nullptr && v.kind == Val::String)
                    name = v.text;
            }
            else if (spec.name == kDwAtLinkageName || spec.name == kDwAtMipsLinkageName)
            {
                if (v.kind == Val::String && v.text != nullptr)
                    return v.text;
            }
            else if (spec.name == kDwAtSpecification)
            {
                if (const char* referenced = ReferencedNameFrom(u, v, depth + 1))
                    name = referenced;
            }
        }
        return name;
    }

    const char* ReferencedNameFrom(const Unit& u, const Value& v, int depth)
    {
        if (v.kind == Val::RefUnit || v.kind == Val::Uint)
            return ReferencedName(u, v.number, depth);
        if (v.kind == Val::RefInfo)
        {
            // Another unit's DIE: read with that unit's abbreviations (units lie in the
            // order of their offsets).
            auto it = std::upper_bound(m_Units.begin(), m_Units.end(), v.number,
                                       [](uint64_t offset, const Unit& unit) { return offset < unit.offset; });
            if (it != m_Units.begin())
            {
                Unit& other = *(it - 1);
                if (v.number >= other.offset && v.number < other.end)
                {
                    if (other.abbrevs == nullptr)
                        other.abbrevs = AbbrevsAt(other.abbrevOffset);
                    if (other.abbrevs == nullptr)
                        return nullptr;
                    return ReferencedName(other, v.number - other.offset, depth);
                }
            }
        }
        return nullptr;
    }

    // What libbacktrace's read_function_entry reads of one DIE whose tag makes it a
    // function: its name by the same preferences, its caller's file and line, its ranges.
    struct FunctionDie
    {
        const char* name = nullptr;
        const char* callerFile = nullptr;
        int callerLine = 0;
        Range range;
    };

    bool ReadFunctionDie(Unit& u, const Abbrev& a, Cursor& c, FunctionDie& f)
    {
        bool haveLinkageName = false;
        for (const AttrSpec& spec : a.attrs)
        {
            Value v;
            if (!ReadAttribute(spec.form, spec.implicitConst, c, u, v))
                return false;
            switch (spec.name)
            {
            case kDwAtCallFile:
                if (v.kind == Val::Uint)
                {
                    if (v.number >= u.fileNames.size())
                        return false;
                    f.callerFile = u.fileNames[v.number];
                }
                break;
            case kDwAtCallLine:
                if (v.kind == Val::Uint)
                    f.callerLine = static_cast<int>(v.number);
                break;
            case kDwAtAbstractOrigin:
            case kDwAtSpecification:
                if (!haveLinkageName)
                    if (const char* name = ReferencedNameFrom(u, v, 0))
                        f.name = name;
                break;
            case kDwAtName:
                if (f.name == nullptr && v.kind == Val::String)
                    f.name = v.text;
                break;
            case kDwAtLinkageName:
            case kDwAtMipsLinkageName:
                if (v.kind == Val::String && v.text != nullptr)
                {
                    f.name = v.text;
                    haveLinkageName = true;
                }
                break;
            case kDwAtLowPc:
            case kDwAtHighPc:
            case kDwAtRanges:
                NoteRange(spec.name, v, f.range);
                break;
            default:
                break;
            }
        }
        return !m_Failed;
    }

    static bool IsFunction(uint32_t tag)
    {
        return tag == kDwTagSubprogram || tag == kDwTagEntryPoint || tag == kDwTagInlinedSubroutine;
    }

    // libbacktrace's add_function_range: a range next to the vector's last one, of the
    // same function, extends it.
    static void AddFunctionRange(std::vector<FunctionAddrs>& vec, uint64_t low, uint64_t high, size_t die,
                                 const char* name)
    {
        if (!vec.empty())
        {
            FunctionAddrs& last = vec.back();
            if ((low == last.high || low == last.high + 1) && last.die == die)
            {
                if (high > last.high)
                    last.high = high;
                return;
            }
        }
        vec.push_back({low, high, die, name});
    }

    static void SortFunctions(std::vector<FunctionAddrs>& vec)
    {
        // libbacktrace's function_addrs_compare, under its stable sort.
        std::stable_sort(vec.begin(), vec.end(), [](const FunctionAddrs& a, const FunctionAddrs& b) {
            if (a.low != b.low)
                return a.low < b.low;
            if (a.high != b.high)
                return a.high > b.high;
            return std::strcmp(a.name, b.name) < 0;
        });
    }

    // Walks the DIEs of one level and below (libbacktrace's read_function_entry). A
    // function with a name and ranges goes to `top` (a subprogram) or `inlined` (an inlined
    // call; with its caller's file and line kept when `keepCallers`), either when not null;
    // what is inlined into it is its own and not kept here. The other DIEs' children are
    // walked on the same vectors. The unit's walk keeps the subprograms; a lookup's walk of
    // one function keeps the calls inlined into it.
    bool WalkDies(Unit& u, Cursor& c, uint64_t base, std::vector<FunctionAddrs>* top,
                  std::vector<FunctionAddrs>* inlined, bool keepCallers, int depth)
    {
        if (depth > 200)
            return false;
        while (c.Left() > 0)
        {
            const size_t die = static_cast<size_t>(c.at - m_Sections.info);
            const uint64_t code = c.Uleb();
            if (c.failed)
                return false;
            if (code == 0)
                return true;
            if (code > u.abbrevs->size())
                return false;
            const Abbrev& a = (*u.abbrevs)[code - 1];
            bool isFunction = IsFunction(a.tag);
            FunctionDie f;
            if (isFunction)
            {
                if (!ReadFunctionDie(u, a, c, f))
                    return false;
                if (f.name == nullptr || !(f.range.haveRanges || (f.range.haveLow && f.range.haveHigh)))
                    isFunction = false;
            }
            else
            {
                Value v;
                for (const AttrSpec& spec : a.attrs)
                {
                    if (!ReadAttribute(spec.form, spec.implicitConst, c, u, v))
                        return false;
                    if (a.tag == kDwTagCompileUnit && spec.name == kDwAtLowPc && v.kind == Val::Address)
                        base = v.number;
                }
            }
            std::vector<FunctionAddrs>* into = a.tag == kDwTagInlinedSubroutine ? inlined : top;
            if (isFunction && into != nullptr)
            {
                bool ok = AddRanges(u, base, f.range, [&](uint64_t low, uint64_t high) {
                    AddFunctionRange(*into, low, high, die, f.name);
                });
                if (!ok)
                    return false;
                if (into == inlined && keepCallers)
                    m_Callers[die] = {f.callerFile, f.callerLine};
            }
            if (!a.children)
                continue;
            if (!isFunction)
            {
                if (!WalkDies(u, c, base, top, inlined, keepCallers, depth + 1))
                    return false;
            }
            else
            {
                // A function's inlined calls are its own: the unit's walk does not keep them,
                // a lookup's walk of one function keeps those of the level it reads.
                if (!WalkDies(u, c, base, top, nullptr, false, depth + 1))
                    return false;
            }
        }
        return true;
    }

    bool ReadUnit(Unit& u)
    {
        u.read = true;
        u.abbrevs = AbbrevsAt(u.abbrevOffset);
        if (u.abbrevs == nullptr)
            return false;
        // The unit's DIE: its line program and base.
        Cursor c{m_Sections.info + u.dieStart, m_Sections.info + u.end};
        const uint64_t code = c.Uleb();
        if (c.failed || code == 0 || code > u.abbrevs->size())
            return false;
        const Abbrev& root = (*u.abbrevs)[code - 1];
        bool haveLines = false;
        uint64_t stmtList = 0;
        for (const AttrSpec& spec : root.attrs)
        {
            Value v;
            if (!ReadAttribute(spec.form, spec.implicitConst, c, u, v))
                return false;
            if (spec.name == kDwAtStmtList && (v.kind == Val::RefSection || v.kind == Val::Uint))
            {
                stmtList = v.number;
                haveLines = true;
            }
            if (spec.name == kDwAtLowPc && v.kind == Val::Address)
                u.base = v.number;
        }
        if (!haveLines || !ReadLineHeader(u, stmtList) || !IndexSequences(u))
            return false;
        // Every function of the unit with its ranges (the subprograms only).
        Cursor all{m_Sections.info + u.dieStart, m_Sections.info + u.end};
        m_Failed = false;
        if (!WalkDies(u, all, 0, &u.functions, &u.functions, false, 0) || m_Failed)
            return false;
        SortFunctions(u.functions);
        u.functions.shrink_to_fit();
        u.bytes = u.functions.capacity() * sizeof(FunctionAddrs) + u.sequences.capacity() * sizeof(Sequence) +
                  u.fileNames.capacity() * sizeof(char*) + u.standardLengths.capacity();
        for (const auto& joined : u.joinedNames)
            u.bytes += std::strlen(joined.get()) + 1 + sizeof(joined);
        m_Bytes += u.bytes;
        u.usable = true;
        return true;
    }

    // The functions inlined at `at` into the function of the DIE `die`, innermost first, as
    // libbacktrace's report_inlined_functions gives them; `file` and `line` become those of
    // the outermost call.
    bool ReportInlined(Unit& u, size_t die, uint64_t at, std::vector<Frame>& out, const char*& file, int& line,
                       uintptr_t reported)
    {
        m_Chain.clear();
        for (int level = 0; level < 200; ++level)
        {
            // The calls inlined into this function: the DIEs below it, not below another function.
            Cursor c{m_Sections.info + die, m_Sections.info + u.end};
            const uint64_t code = c.Uleb();
            if (c.failed || code == 0 || code > u.abbrevs->size())
                return false;
            const Abbrev& a = (*u.abbrevs)[code - 1];
            if (!SkipDie(c, a, u))
                return false;
            if (!a.children)
                return Unwind(out, file, line);
            std::vector<FunctionAddrs> calls;
            m_Callers.clear();
            m_Failed = false;
            if (!WalkDies(u, c, u.base, nullptr, &calls, true, 0) || m_Failed)
                return false;
            if (calls.empty())
                return Unwind(out, file, line);
            SortFunctions(calls);
            const FunctionAddrs* match = Match(calls, at);
            if (match == nullptr)
                return Unwind(out, file, line);
            Frame f;
            f.pc = reported;
            f.function = detail::Demangle(match->name);
            m_Chain.push_back({std::move(f), m_Callers[match->die]});
            die = match->die;
        }
        return false;
    }

    // The chain found, outermost call first: reported innermost first, each frame with the
    // file and line of the call inlined into it (the line table's for the innermost).
    bool Unwind(std::vector<Frame>& out, const char*& file, int& line)
    {
        for (size_t i = m_Chain.size(); i-- > 0;)
        {
            Frame& f = m_Chain[i].first;
            if (file != nullptr)
                f.file = file;
            f.line = line;
            out.push_back(std::move(f));
            file = m_Chain[i].second.first;
            line = m_Chain[i].second.second;
        }
        m_Chain.clear();
        return true;
    }

    bool ReadLineHeader(Unit& u, uint64_t offset)
    {
        if (offset >= m_Sections.lineSize)
            return false;
        Cursor c{m_Sections.line + offset, m_Sections.line + m_Sections.lineSize};
        uint64_t length = 0;
        bool dwarf64 = false;
        if (!c.InitialLength(length, dwarf64))
            return false;
        const uint8_t* end = c.at + length;
        c.end = end;
        if (c.Fixed(2) != 5)
            return false;
        const uint8_t addressSize = c.Byte();
        c.Byte(); // segment selector size
        if (addressSize != 8)
            return false;
        const uint64_t headerLength = c.Fixed(dwarf64 ? 8 : 4);
        if (c.failed || headerLength > c.Left())
            return false;
        const uint8_t* program = c.at + headerLength;
        u.minInsnLength = c.Byte();
        u.maxOpsPerInsn = c.Byte();
        c.Byte(); // default_is_stmt
        u.lineBase = static_cast<int8_t>(c.Byte());
        u.lineRange = c.Byte();
        u.opcodeBase = c.Byte();
        if (c.failed || u.lineRange == 0 || u.maxOpsPerInsn == 0 || u.opcodeBase == 0)
            return false;
        for (unsigned i = 1; i < u.opcodeBase; ++i)
            u.standardLengths.push_back(c.Byte());
        Unit header;
        header.dwarf64 = dwarf64;
        header.addressSize = addressSize;
        std::vector<const char*> dirs;
        if (!ReadEntries(c, header, dirs, nullptr, u.joinedNames) ||
            !ReadEntries(c, header, u.fileNames, &dirs, u.joinedNames))
            return false;
        if (c.failed || program > end)
            return false;
        u.lineProgram = static_cast<size_t>(program - m_Sections.line);
        u.lineEnd = static_cast<size_t>(end - m_Sections.line);
        return true;
    }

    // The bytes of a unit's file names joined to their directories, at most (far above
    // what a unit's table names).
    static constexpr size_t kMaxJoinedNameBytes = size_t(16) << 20;

    // A directory or file name table of a DWARF 5 line header (libbacktrace's read_lnct:
    // a file's name is its directory, a slash and its path).
    bool ReadEntries(Cursor& c, const Unit& u, std::vector<const char*>& out, const std::vector<const char*>* dirs,
                     std::vector<std::unique_ptr<char[]>>& owner)
    {
        const uint8_t formatCount = c.Byte();
        std::vector<std::pair<uint64_t, uint64_t>> formats;
        for (unsigned i = 0; i < formatCount; ++i)
        {
            const uint64_t type = c.Uleb();
            const uint64_t form = c.Uleb();
            formats.push_back({type, form});
        }
        const uint64_t count = c.Uleb();
        if (c.failed || count > c.Left())
            return false;
        size_t joinedBytes = 0;
        for (uint64_t n = 0; n < count; ++n)
        {
            const char* path = nullptr;
            const char* dir = nullptr;
            for (const auto& [type, form] : formats)
            {
                Value v;
                if (!ReadAttribute(static_cast<uint32_t>(form), 0, c, u, v))
                    return false;
                if (type == 1) // DW_LNCT_path
                {
                    if (v.kind != Val::String)
                        return false;
                    path = v.text;
                }
                else if (type == 2 && dirs != nullptr && v.kind == Val::Uint) // DW_LNCT_directory_index
                {
                    if (v.number >= dirs->size())
                        return false;
                    dir = (*dirs)[v.number];
                }
            }
            if (path == nullptr)
                return false;
            if (dir == nullptr)
            {
                out.push_back(path);
                continue;
            }
            const size_t dirLength = std::strlen(dir), pathLength = std::strlen(path);
            // Every entry may name one long directory: what the joined names take is
            // bounded, not their count times the longest.
            joinedBytes += dirLength + pathLength + 2;
            if (joinedBytes > kMaxJoinedNameBytes)
                return false;
            std::unique_ptr<char[]> joined(new char[dirLength + pathLength + 2]);
            std::memcpy(joined.get(), dir, dirLength);
            joined[dirLength] = '/';
            std::memcpy(joined.get() + dirLength + 1, path, pathLength + 1);
            out.push_back(joined.get());
            owner.push_back(std::move(joined));
        }
        return true;
    }

    // The state of the line program's machine as libbacktrace's read_line_program keeps it.
    struct LineState
    {
        uint64_t address = 0;
        unsigned opIndex = 0;
        const char* file = nullptr;
        int line = 1;
    };

    // Runs the line program from `offset`; `row` is called for every row libbacktrace adds,
    // `sequenceEnd` at each end of a sequence (with the offset after it). False on a fault.
    template <typename Row, typename End>
    bool RunLines(const Unit& u, size_t offset, bool oneSequence, Row row, End sequenceEnd)
    {
        const char* reset = u.fileNames.size() > 1 ? u.fileNames[1] : "";
        Cursor c{m_Sections.line + offset, m_Sections.line + u.lineEnd};
        LineState s;
        s.file = reset;
        auto advance = [&](uint64_t operationAdvance) {
            s.address += u.minInsnLength * (s.opIndex + operationAdvance) / u.maxOpsPerInsn;
            s.opIndex = static_cast<unsigned>((s.opIndex + operationAdvance) % u.maxOpsPerInsn);
        };
        while (c.Left() > 0)
        {
            const uint8_t op = c.Byte();
            if (op >= u.opcodeBase)
            {
                const unsigned adjusted = op - u.opcodeBase;
                advance(adjusted / u.lineRange);
                s.line += u.lineBase + static_cast<int>(adjusted % u.lineRange);
                row(s);
            }
            else if (op == 0) // extended
            {
                const uint64_t length = c.Uleb();
                if (c.failed || length == 0 || length > c.Left())
                    return false;
                const uint8_t* next = c.at + length;
                const uint8_t extended = c.Byte();
                switch (extended)
                {
                case 1: // end_sequence
                    s = LineState();
                    s.file = reset;
                    if (!sequenceEnd(static_cast<size_t>(next - m_Sections.line)) || oneSequence)
                        return true;
                    break;
                case 2: // set_address
                    if (length != 9)
                        return false;
                    s.address = c.Fixed(8);
                    break;
                case 3: // define_file: DWARF 4 and before
                    return false;
                case 4: // set_discriminator
                    c.Uleb();
                    break;
                default:
                    break;
                }
                if (c.failed || c.at > next)
                    return false;
                c.at = next;
            }
            else
            {
                switch (op)
                {
                case 1: row(s); break; // copy
                case 2: advance(c.Uleb()); break;
                case 3: s.line += static_cast<int>(c.Sleb()); break;
                case 4:
                {
                    const uint64_t file = c.Uleb();
                    if (file >= u.fileNames.size())
                        return false;
                    s.file = u.fileNames[file];
                    break;
                }
                case 5: c.Uleb(); break; // set_column
                case 6: case 7: case 10: case 11: break;
                case 8: advance((255 - u.opcodeBase) / u.lineRange); break; // const_add_pc
                case 9: s.address += c.Fixed(2); s.opIndex = 0; break;      // fixed_advance_pc
                case 12: c.Uleb(); break;                                    // set_isa
                default:
                    for (unsigned i = u.standardLengths[op - 1]; i > 0; --i)
                        c.Uleb();
                    break;
                }
            }
            if (c.failed)
                return false;
        }
        return true;
    }

    bool IndexSequences(Unit& u)
    {
        Sequence current{u.lineProgram, UINT64_MAX, 0, false};
        const bool ok = RunLines(
            u, u.lineProgram, false,
            [&](const LineState& s) {
                current.rows = true;
                current.minPc = std::min(current.minPc, s.address);
                current.maxPc = std::max(current.maxPc, s.address);
            },
            [&](size_t next) {
                if (current.rows)
                    u.sequences.push_back(current);
                current = Sequence{next, UINT64_MAX, 0, false};
                return u.sequences.size() < 10000000;
            });
        if (!ok)
            return false;
        // Rows after the last end of a sequence are rows too.
        if (current.rows)
            u.sequences.push_back(current);
        return true;
    }

    // The row libbacktrace finds for `at`: of the rows at or below it the one at the highest
    // address, of those the last in the program. False: no row at or below it.
    bool FindLine(const Unit& u, uint64_t at, const char*& file, int& line)
    {
        // Of the sequences with a row at or below the address, the highest first row bounds
        // the row found from below: only sequences reaching that high can hold it.
        bool any = false;
        uint64_t threshold = 0;
        for (const Sequence& s : u.sequences)
            if (s.minPc <= at)
            {
                any = true;
                threshold = std::max(threshold, s.minPc);
            }
        if (!any)
            return false;
        bool found = false;
        uint64_t bestPc = 0;
        for (const Sequence& s : u.sequences)
        {
            if (s.minPc > at || s.maxPc < threshold)
                continue;
            const bool ok = RunLines(
                u, s.offset, true,
                [&](const LineState& r) {
                    // Rows at one address: the last in the program.
                    if (r.address <= at && (!found || r.address >= bestPc))
                    {
                        found = true;
                        bestPc = r.address;
                        file = r.file;
                        line = r.line;
                    }
                },
                [](size_t) { return true; });
            if (!ok)
                return false;
        }
        return found;
    }

    uintptr_t m_Bias = 0;
    const uint8_t* m_File = nullptr;
    size_t m_FileSize = 0;
    Sections m_Sections;
    std::vector<Unit> m_Units;
    std::vector<UnitAddrs> m_UnitAddrs;
    std::unordered_map<uint64_t, std::vector<Abbrev>> m_Abbrevs;
    std::unordered_map<size_t, std::pair<const char*, int>> m_Callers;
    std::vector<std::pair<Frame, std::pair<const char*, int>>> m_Chain;
    bool m_Failed = false;
    bool m_Mapped = false;
    size_t m_Bytes = 0;
    size_t m_BaseBytes = 0;
    size_t m_AbbrevBytesRead = 0;
    size_t m_AttributesLeft = 0;
    size_t m_RangesLeft = 0;
};
}

// Whether at most one function symbol of the own modules holds `pc` (its name then, null
// when none does). Under Mutex().
bool UniqueFunctionSymbolAt(uintptr_t pc, const char*& name);

// The own reader of each of the program's own modules, opened on its first lookup.
struct ReaderModule
{
    uintptr_t start;
    uintptr_t end;
    uintptr_t base;
    std::string path;
    bool opened = false;
    bool usable = false;
    reader::ModuleReader reader;
};

std::vector<std::unique_ptr<ReaderModule>>& ReaderModules()
{
    static auto* modules = [] {
        auto* found = new std::vector<std::unique_ptr<ReaderModule>>();
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* p) {
                if (!detail::IsOwnModule(info->dlpi_name))
                    return 0;
                auto m = std::make_unique<ReaderModule>();
                m->start = UINTPTR_MAX;
                m->end = 0;
                m->base = info->dlpi_addr;
                const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
                m->path = program ? std::string("/proc/self/exe") : std::string(info->dlpi_name);
                for (int i = 0; i < info->dlpi_phnum; ++i)
                    if (info->dlpi_phdr[i].p_type == PT_LOAD)
                    {
                        const uintptr_t start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                        m->start = std::min(m->start, start);
                        m->end = std::max(m->end, start + info->dlpi_phdr[i].p_memsz);
                    }
                if (m->start < m->end)
                    static_cast<std::vector<std::unique_ptr<ReaderModule>>*>(p)->push_back(std::move(m));
                return 0;
            },
            found);
        return found;
    }();
    return *modules;
}

// What the own reader keeps of the units it read, every module's together, is bounded:
// past the bound it is forgotten, and units are read again when asked for.
constexpr size_t kMaxReaderBytes = size_t(8) << 20;
size_t g_ReaderBound = kMaxReaderBytes; // SetReaderBound
bool g_OwnReaderOn = true; // tests compare the two readers
bool g_ReaderPagesRead = false;
// Set when the own reader left an address of a module it reads to libbacktrace (an
// address several symbols share, one in no unit): rare, so libbacktrace's state for it is
// dropped once the trace is made instead of being kept (a module's first lookup makes it
// read the module's whole symbol table and address map: for the game's library 5 MB).
bool g_LeftToLibbacktrace = false;

size_t ReaderHeldBytes()
{
    size_t bytes = 0;
    for (auto& m : ReaderModules())
        bytes += m->reader.Bytes();
    return bytes;
}

// The frames of the return address `pc` by the own reader; false: it leaves the address
// to libbacktrace. Under Mutex().
bool OwnReaderFrames(uintptr_t pc, std::vector<Frame>& frames)
{
    const uintptr_t call = pc - 1;
    for (auto& m : ReaderModules())
        if (call >= m->start && call < m->end)
        {
            if (!m->opened)
            {
                m->opened = true;
                m->usable = m->reader.Open(m->path, m->base);
                if (!m->usable)
                    m->reader.ReleasePages();
            }
            if (!m->usable)
                return false;
            g_ReaderPagesRead = true;
            bool unnamed = false;
            bool found = m->reader.Lookup(call, frames, pc, unnamed);
            if (found && unnamed)
            {
                // The symbol holding the address, when one alone does (libbacktrace's choice
                // among symbols sharing an address is its own).
                const char* symbol = nullptr;
                found = UniqueFunctionSymbolAt(call, symbol);
                if (found && symbol != nullptr)
                    frames[0].function = detail::Demangle(symbol);
            }
            if (!found)
                g_LeftToLibbacktrace = true;
            if (ReaderHeldBytes() > g_ReaderBound)
                for (auto& other : ReaderModules())
                    other->reader.ForgetUnits();
            return found;
        }
    return false;
}

void ReleaseReaderPages()
{
    if (!g_ReaderPagesRead)
        return;
    g_ReaderPagesRead = false;
    for (auto& m : ReaderModules())
        if (m->usable)
            m->reader.ReleasePages();
}

// libbacktrace's frames of the return address `pc`.
std::vector<Frame> LibbacktraceFramesOf(uintptr_t pc)
{
    PcFrames p;
    p.pc = pc;
    // Return addresses point after the call; look up the call itself.
    WithStateFor(pc - 1, [&](backtrace_state* state) {
        backtrace_pcinfo(state, pc - 1, &OnPcInfo, [](void*, const char*, int) {}, &p);
        if (p.frames.empty())
            p.frames.push_back(Frame{pc, {}, {}, 0, nullptr, {}, {}});
        if (p.frames.size() == 1 && p.frames[0].function.empty())
            backtrace_syminfo(state, pc - 1, &OnSymInfo, [](void*, const char*, int) {}, &p);
    });
    return std::move(p.frames);
}

// The frames found per address, so that an address is looked up in the debug information
// once: a process that logs the same few lines again and again symbolises the same
// addresses. Bounded (its bytes as FrameBytes counts them): past the bound the frames
// known are forgotten, and each address is looked up again when next asked for.
constexpr size_t kMaxFrameCacheBytes = size_t(4) << 20;

struct FrameCache
{
    std::unordered_map<uintptr_t, std::vector<Frame>> frames;
    size_t bytes = 0;
    size_t bound = kMaxFrameCacheBytes;
    size_t lookups = 0; // addresses looked up in the debug information
};

FrameCache& Frames()
{
    static auto* cache = new FrameCache();
    return *cache;
}

size_t StringBytes(const std::string& text)
{
    // A short text lives inside the string itself.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

// What an address's entry holds: the map's node and bucket, the frames and their texts.
size_t FrameBytes(const std::vector<Frame>& frames)
{
    size_t bytes = sizeof(uintptr_t) + sizeof(std::vector<Frame>) + 4 * sizeof(void*) + frames.capacity() * sizeof(Frame);
    for (const Frame& f : frames)
        bytes += StringBytes(f.function) + StringBytes(f.file) + StringBytes(f.method) + StringBytes(f.params);
    return bytes;
}

// `lookedUp` is set when the address was not known yet and the debug information was read.
// The frames stay valid until the next call.
const std::vector<Frame>& FramesFor(uintptr_t pc, bool& lookedUp)
{
    FrameCache& cache = Frames();
    auto it = cache.frames.find(pc);
    if (it != cache.frames.end())
        return it->second;
    lookedUp = true;
    ++cache.lookups;
    PcFrames p;
    p.pc = pc;
    if (!g_OwnReaderOn || !OwnReaderFrames(pc, p.frames))
        p.frames = LibbacktraceFramesOf(pc);
    for (Frame& f : p.frames)
        ToManaged(f);
    p.frames.shrink_to_fit();
    const size_t bytes = FrameBytes(p.frames);
    if (cache.bytes + bytes > cache.bound)
    {
        cache.frames.clear();
        cache.bytes = 0;
    }
    cache.bytes += bytes;
    return cache.frames.emplace(pc, std::move(p.frames)).first->second;
}

// The function symbols of the program and the build's shared libraries, read from
// their own symbol tables: which function an address lies in, without the debug
// information (libbacktrace's first use reads the debug sections of every module it is
// shown).
struct FunctionSymbol
{
    uintptr_t start;
    uintptr_t end;
    const char* name;
};

class ExecutableFunctions
{
public:
    // False when no module's symbol table could be read.
    bool Load()
    {
        struct Module
        {
            std::string path;
            uintptr_t bias;
        };
        std::vector<Module> modules;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* p) {
                if (detail::IsOwnModule(info->dlpi_name))
                {
                    const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
                    static_cast<std::vector<Module>*>(p)->push_back(
                        {program ? std::string("/proc/self/exe") : std::string(info->dlpi_name), info->dlpi_addr});
                }
                return 0;
            },
            &modules);
        for (const Module& module : modules)
            LoadModule(module.path.c_str(), module.bias);
        std::sort(m_Functions.begin(), m_Functions.end(),
                  [](const FunctionSymbol& a, const FunctionSymbol& b) { return a.start < b.start; });
        for (const FunctionSymbol& f : m_Functions)
            m_LargestSize = std::max<uintptr_t>(m_LargestSize, f.end - f.start);
        m_Functions.shrink_to_fit();
        ReleasePages();
        return !m_Functions.empty();
    }

    // Gives back the pages of the module files that reading the tables and the names
    // touched (for the game's library some 8 MB of its symbol and string tables). The
    // mappings are private, read-only and never written: a name read again comes back
    // from the page cache.
    void ReleasePages()
    {
        for (const Mapping& m : m_Mappings)
            madvise(m.base, m.length, MADV_DONTNEED);
    }

    // The function holding `pc`, or null.
    const FunctionSymbol* Find(uintptr_t pc) const
    {
        auto it = std::upper_bound(m_Functions.begin(), m_Functions.end(), pc,
                                   [](uintptr_t value, const FunctionSymbol& f) { return value < f.start; });
        if (it == m_Functions.begin())
            return nullptr;
        --it;
        return pc < it->end ? &*it : nullptr;
    }
    // Whether at most one function holds `pc` (`found` then, null when none does); false
    // when several do, or when too many start before it within the largest function's size
    // to look at.
    bool FindUnique(uintptr_t pc, const FunctionSymbol*& found) const
    {
        found = nullptr;
        auto it = std::upper_bound(m_Functions.begin(), m_Functions.end(), pc,
                                   [](uintptr_t value, const FunctionSymbol& f) { return value < f.start; });
        size_t holding = 0;
        for (int looked = 0; it != m_Functions.begin(); ++looked)
        {
            --it;
            if (pc - it->start >= m_LargestSize)
                return holding <= 1;
            if (looked >= 4096)
                return false;
            if (pc < it->end)
            {
                found = &*it;
                if (++holding > 1)
                    return false;
            }
        }
        return holding <= 1;
    }
    size_t IndexOf(const FunctionSymbol* f) const { return static_cast<size_t>(f - m_Functions.data()); }
    size_t Count() const { return m_Functions.size(); }
    const char* Name(const FunctionSymbol& f) const { return f.name; }

private:
    void LoadModule(const char* path, uintptr_t bias)
    {
        const MappedFile file = MapModuleFile(path);
        if (file.data == nullptr)
            return;
        // Kept mapped: the names are read from it for as long as the process runs.
        m_Mappings.push_back({const_cast<uint8_t*>(file.data), file.size});
        Read(file.data, file.size, bias);
    }

    void Read(const uint8_t* file, size_t size, uintptr_t bias)
    {
        const ElfSections section(file, size);
        for (size_t i = 0; i < section.count; ++i)
        {
            const Elf64_Shdr symbols = section[i];
            if (symbols.sh_type != SHT_SYMTAB || symbols.sh_link >= section.count ||
                symbols.sh_entsize != sizeof(Elf64_Sym) || symbols.sh_offset > size ||
                size - symbols.sh_offset < symbols.sh_size)
                continue;
            const Elf64_Shdr names = section[symbols.sh_link];
            if (names.sh_type != SHT_STRTAB || names.sh_offset > size || size - names.sh_offset < names.sh_size ||
                names.sh_size == 0 || file[names.sh_offset + names.sh_size - 1] != 0 || names.sh_size > UINT32_MAX)
                return;
            const char* strings = reinterpret_cast<const char*>(file + names.sh_offset);
            const size_t count = symbols.sh_size / sizeof(Elf64_Sym);
            for (size_t n = 0; n < count; ++n)
            {
                Elf64_Sym symbol;
                std::memcpy(&symbol, file + symbols.sh_offset + n * sizeof(Elf64_Sym), sizeof symbol);
                const int type = ELF64_ST_TYPE(symbol.st_info);
                if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF ||
                    symbol.st_size == 0 || symbol.st_name >= names.sh_size)
                    continue;
                const uintptr_t start = bias + symbol.st_value;
                m_Functions.push_back({start, start + symbol.st_size, strings + symbol.st_name});
            }
            return;
        }
    }

    struct Mapping
    {
        void* base;
        size_t length;
    };
    std::vector<FunctionSymbol> m_Functions;
    uintptr_t m_LargestSize = 0;
    std::vector<Mapping> m_Mappings;
};

// Per address: whether it can lie in a managed method. A managed method is a member
// of a registered class, and can be inlined only into code that sees its class, so
// the function holding the address must name one of the registered classes' outermost
// scopes (their namespace, or the class in the global namespace).
class ManagedAddresses
{
public:
    bool MayHold(uintptr_t pc)
    {
        Refresh();
        if (!m_Usable)
            return true;
        auto known = m_ByAddress.find(pc);
        if (known != m_ByAddress.end())
            return known->second;
        bool may = false;
        // Return addresses point after the call; the call itself is what lies in the function.
        if (const FunctionSymbol* f = m_Functions.Find(pc - 1))
        {
            int8_t& verdict = m_ByFunction[m_Functions.IndexOf(f)];
            if (verdict < 0)
            {
                verdict = NamesAManagedScope(detail::Demangle(m_Functions.Name(*f))) ? 1 : 0;
                m_NamesRead = true;
            }
            may = verdict != 0;
        }
        m_ByAddress.emplace(pc, may);
        return may;
    }

    // Whether at most one function symbol holds `pc` (false: the symbols cannot be read, or
    // several hold it).
    bool FindUniqueFunction(uintptr_t pc, const FunctionSymbol*& found)
    {
        found = nullptr;
        if (!m_Loaded)
        {
            m_Loaded = true;
            m_Usable = m_Functions.Load();
        }
        if (!m_Usable || !m_Functions.FindUnique(pc, found))
            return false;
        m_NamesRead = true;
        return true;
    }

    // After the addresses of one trace: the pages of the names read go back.
    void ReleaseNamePages()
    {
        if (!m_NamesRead)
            return;
        m_NamesRead = false;
        m_Functions.ReleasePages();
    }

private:
    void Refresh()
    {
        if (!m_Loaded)
        {
            m_Loaded = true;
            m_Usable = m_Functions.Load();
        }
        if (!m_Usable || detail::RegisteredClassCount() == m_ClassCount)
            return;
        // Classes were registered since: every verdict is taken again.
        m_Scopes = detail::ManagedCppScopes(m_ClassCount);
        m_ByAddress.clear();
        m_ByFunction.assign(m_Functions.Count(), -1);
    }

    bool NamesAManagedScope(const std::string& function) const
    {
        // Every name followed by "::" is a scope the function belongs to or mentions.
        for (size_t at = function.find("::"); at != std::string::npos; at = function.find("::", at + 2))
        {
            size_t begin = at;
            while (begin > 0 && (std::isalnum(static_cast<unsigned char>(function[begin - 1])) ||
                                 function[begin - 1] == '_'))
                --begin;
            if (begin < at && std::binary_search(m_Scopes.begin(), m_Scopes.end(), function.substr(begin, at - begin)))
                return true;
        }
        return false;
    }

    ExecutableFunctions m_Functions;
    bool m_NamesRead = false;
    bool m_Loaded = false;
    bool m_Usable = false;
    size_t m_ClassCount = SIZE_MAX;
    std::vector<std::string> m_Scopes;
    std::vector<int8_t> m_ByFunction;
    std::unordered_map<uintptr_t, bool> m_ByAddress;
};
}

std::vector<uintptr_t> Capture(int skip, int maxFrames)
{
    std::vector<uintptr_t> pcs;
    if (maxFrames <= 0)
        return pcs;
    skip = std::max(skip, 0);
    pcs.reserve(static_cast<std::size_t>(maxFrames));
    // Engine warnings capture a stack each only to learn whether a script is on it, so
    // the capture must be cheap: libunwind caches each return address's unwind rule and
    // walks a deep stack about twenty times faster than GCC's unwinder, which interprets
    // the frame's call-frame program anew for every frame.
    constexpr int kMaxWalk = 256;
    if (FastBacktrace walk = FastUnwinder(); walk && skip + 1 + maxFrames <= kMaxWalk)
    {
        void* frames[kMaxWalk];
        int count = walk(frames, skip + 1 + maxFrames);
        for (int i = skip + 1; i < count; ++i)
        {
            auto pc = reinterpret_cast<uintptr_t>(frames[i]);
            if (pc == 0)
                break;
            pcs.push_back(pc);
        }
        return pcs;
    }
    CaptureState s{&pcs, skip + 1, maxFrames};
    _Unwind_Backtrace(&OnFrame, &s);
    return pcs;
}

namespace
{
ManagedAddresses& Managed()
{
    static auto* managed = new ManagedAddresses();
    return *managed;
}

bool UniqueFunctionSymbolAt(uintptr_t pc, const char*& name)
{
    name = nullptr;
    const FunctionSymbol* f = nullptr;
    if (!Managed().FindUniqueFunction(pc, f))
        return false;
    if (f != nullptr)
        name = f->name;
    Managed().ReleaseNamePages();
    return true;
}
}

bool MayHoldManagedFrames(const std::vector<uintptr_t>& pcs)
{
    std::lock_guard<std::mutex> lock(Mutex());
    bool may = false;
    for (uintptr_t pc : pcs)
        if (Managed().MayHold(pc))
        {
            may = true;
            break;
        }
    Managed().ReleaseNamePages();
    return may;
}

std::vector<uintptr_t> ManagedCandidates(const std::vector<uintptr_t>& pcs)
{
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<uintptr_t> out;
    for (uintptr_t pc : pcs)
        if (Managed().MayHold(pc))
            out.push_back(pc);
    Managed().ReleaseNamePages();
    return out;
}

std::vector<Frame> Symbolize(const std::vector<uintptr_t>& pcs)
{
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<Frame> out;
    bool lookedUp = false;
    for (uintptr_t pc : pcs)
        for (const Frame& f : FramesFor(pc, lookedUp))
            out.push_back(f);
    if (lookedUp)
    {
        ReleaseReaderPages();
        if (BacktraceHeldBytes() > g_StateBound || g_LeftToLibbacktrace)
            DropBacktraceStates();
        else
            ReleaseViewPages();
        g_LeftToLibbacktrace = false;
    }
    return out;
}

size_t SymbolizerStateBytes()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return BacktraceHeldBytes();
}

void SetSymbolizerStateBound(size_t bytes)
{
    std::lock_guard<std::mutex> lock(Mutex());
    g_StateBound = bytes ? bytes : kMaxBacktraceStateBytes;
}

size_t ReaderBytes()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return ReaderHeldBytes();
}

void SetReaderBound(size_t bytes)
{
    std::lock_guard<std::mutex> lock(Mutex());
    g_ReaderBound = bytes ? bytes : kMaxReaderBytes;
}

void UseOwnReader(bool use)
{
    std::lock_guard<std::mutex> lock(Mutex());
    g_OwnReaderOn = use;
}

bool ReaderFrames(uintptr_t pc, bool own, std::vector<Frame>& frames)
{
    std::lock_guard<std::mutex> lock(Mutex());
    frames.clear();
    const bool found = own ? OwnReaderFrames(pc, frames) : (frames = LibbacktraceFramesOf(pc), true);
    g_LeftToLibbacktrace = false;
    ReleaseReaderPages();
    if (BacktraceHeldBytes() > g_StateBound)
        DropBacktraceStates();
    else
        ReleaseViewPages();
    return found;
}

bool ImageFrames(const void* image, size_t size, uintptr_t bias, const std::vector<uintptr_t>& pcs,
                 std::vector<std::vector<Frame>>& frames)
{
    frames.assign(pcs.size(), {});
    reader::ModuleReader module;
    if (!module.OpenImage(static_cast<const uint8_t*>(image), size, bias))
        return false;
    std::lock_guard<std::mutex> lock(Mutex());
    for (size_t i = 0; i < pcs.size(); ++i)
    {
        // Return addresses point after the call; the call itself is looked up.
        bool unnamed = false;
        if (!module.Lookup(pcs[i] - 1, frames[i], pcs[i], unnamed))
            frames[i].clear();
        if (module.Bytes() > g_ReaderBound)
            module.ForgetUnits();
    }
    return true;
}

size_t SymbolizerLookups()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return Frames().lookups;
}

size_t FrameCacheBytes()
{
    std::lock_guard<std::mutex> lock(Mutex());
    return Frames().bytes;
}

void SetFrameCacheBound(size_t bytes)
{
    std::lock_guard<std::mutex> lock(Mutex());
    FrameCache& cache = Frames();
    cache.bound = bytes ? bytes : kMaxFrameCacheBytes;
    if (cache.bytes > cache.bound)
    {
        cache.frames.clear();
        cache.bytes = 0;
    }
}

std::string FormatManaged(const std::vector<uintptr_t>& pcs)
{
    std::string out;
    for (const Frame& f : Symbolize(pcs))
    {
        if (f.klass == nullptr)
            continue;
        out += "  at " + f.klass->FullName() + "." + f.method + " (" + f.params + ") [0x00000] in ";
        out += f.file.empty() ? std::string("<unknown>") : f.file;
        out += ":" + std::to_string(f.line) + "\n";
    }
    return out;
}

std::string CurrentManaged(int skip)
{
    return FormatManaged(Capture(skip + 1));
}
}
