#pragma once
// Shared state of the runtime's translation units.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "objrt/class.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

// Whether this is the thread sanitizer's build.
#if defined(__SANITIZE_THREAD__)
#define OBJRT_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OBJRT_THREAD_SANITIZER 1
#endif
#endif
#ifndef OBJRT_THREAD_SANITIZER
#define OBJRT_THREAD_SANITIZER 0
#endif
// Whether this is the address sanitizer's build (whose leak checker runs at exit).
#if defined(__SANITIZE_ADDRESS__)
#define OBJRT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OBJRT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef OBJRT_ADDRESS_SANITIZER
#define OBJRT_ADDRESS_SANITIZER 0
#endif

namespace objrt::detail
{
struct ObjectAccess
{
    static void SetClass(System::Object* obj, ClassInfo* k) { obj->m_Class = k; }
};

// Whether a loaded module, named as the dynamic loader names it ("" for the program), is
// the program's own code: the program, or one of the build's shared libraries (those in
// the folder of the library that holds the object runtime). Allocates nothing once
// OwnModulesKnown has run, so that the collector may ask with the world stopped.
bool IsOwnModule(const char* name);
// Copies a module's name as the dynamic loader hands it over (see stacktrace.cpp); false
// when it is longer than the room.
bool CopyLoaderName(const char* name, char* out, std::size_t capacity);
void OwnModulesKnown();

// The runtime's locks, in the one order a thread may take them when it holds more than
// one: first the statics lock, then the registry lock, then any of the leaf locks (the
// string intern table, the internal-call table, the monitors' stripe mutexes), which take no
// other lock under them. A class's static initialiser runs under the statics lock and
// may create classes (an array class for a static array) under the registry lock, so
// nothing takes the statics lock while holding the registry lock: a walk that needs
// both (the liveness scan of the statics blocks) takes the statics lock first.
//
// Guards the statics blocks: their creation (the initialiser runs under it) and their list.
std::recursive_mutex& StaticsMutex();
// Guards class creation after start-up (array classes, generic instances, System.Type objects).
std::recursive_mutex& RegistryMutex();
// Every class, for validating class pointers found in memory.
bool IsKnownClass(const void* p);
void AddKnownClass(ClassInfo* k);
void LinkClass(ClassInfo* k);
// Runs a registered class's registration body now if start-up has not reached it yet.
void EnsureBuilt(ClassInfo* k);
bool InitFinished();
// The outermost C++ scopes (namespaces, or the class itself in the global namespace)
// of the registered classes, and how many classes there were when they were taken.
std::vector<std::string> ManagedCppScopes(std::size_t& classCount);
std::size_t RegisteredClassCount();

// Start-up steps.
void GcInit(const InitOptions& options);
// Whether blocks of that collector kind are never scanned.
bool IsPointerFreeKind(int kind);
void RegisterAllClasses();
// Every class registration record made so far (they hold names, functions and class
// slots: no managed reference), with its size.
void ForEachRegistrar(void (*visit)(const void* record, std::size_t bytes, void* context), void* context);
void ExceptionsInit();
void ThreadsInitMain();
// Whether the calling thread is registered with the collector, remembered per
// thread once it is (asking the collector takes its allocation lock, and every
// allocation of a debug build asks). Only Detach unregisters a thread.
extern __thread bool t_ThreadKnownRegistered __attribute__((tls_model("initial-exec")));
bool AskThreadIsRegistered();
// Gives the calling thread's small-block list back to the collector (Detach).
void ReleaseThreadSmallBlocks();
inline bool ThreadIsRegistered()
{
    return t_ThreadKnownRegistered || AskThreadIsRegistered();
}

// Well-known classes.
ClassInfo* ObjectClass();
ClassInfo* StringClass();
ClassInfo* ArrayClass();

System::Object* NewExceptionObject(ClassInfo* k, const char* message);
void CheckAllocationAllowed();
void RegisterFinalizer(System::Object* obj);
// The finalizer registered for the object is dropped (it has nothing left to do).
void UnregisterFinalizer(System::Object* obj);
// Strong-handle chunks, which the reachability scan must not enter.
bool IsHandleChunk(const void* base);
void ForEachStaticsBlock(void (*fn)(void* block, uint32_t size, void* user), void* user);
// Keeps the core class registrations linked in.
void CorlibAnchor();
// Makes a generic instance registered from C++ the one lookups by name find.
void RecordGenericInstance(ClassInfo* k);
}

namespace objrt::gc
{
// Managed blocks of at most kCachedBytes (objects, boxes, arrays, strings, delegates,
// coroutine frames) come from lists of the calling thread's that the collector fills a
// block at a time (GC_generic_malloc_many): one list per size class of whole 16-byte
// granules and per kind, scanned or pointer-free, so an allocation takes neither the
// collector's lock nor its thread-local lookup. Scanned blocks come cleared; the
// pointer-free ones hold what they held, but for the first word. kSmallBytes is the
// largest box the inline path makes (boxes of values up to 8 bytes, made on every
// boxed invocation result).
inline constexpr std::size_t kSmallBytes = 24;
inline constexpr std::size_t kCachedBytes = 511;
inline constexpr int kSmallClasses = 32;

// The size class of a block for `bytes` (at most kCachedBytes): its granules,
// counting the collector's extra byte past the end (interior pointers are on).
constexpr int SmallClass(std::size_t bytes)
{
    return static_cast<int>((bytes + 16) / 16);
}
static_assert(SmallClass(kCachedBytes) == kSmallClasses && SmallClass(kSmallBytes) == 2);
static_assert(SmallClass(kCachedBytes + 1) == kSmallClasses + 1);

// A thread's lists of free small blocks by kind and size class, linked through their
// first word. The lists themselves live in uncollectable (scanned) memory, and every
// block's first word is scanned: scanned blocks are of the collector's normal kind,
// pointer-free ones of a kind of ours that scans the first word only (the link while
// the block waits in a list, the object's virtual table once it is handed out). A
// collection sees every listed block reserved, never free.
struct SmallBlockList
{
    void* heads[kSmallClasses + 1];
    void* pointerFree[kSmallClasses + 1];
};
extern __thread SmallBlockList* t_SmallBlocks __attribute__((tls_model("initial-exec")));
// Whether every allocation must take the collector's path (GC-stress mode).
extern std::atomic<uint32_t> g_StressEvery;
// The allocation checks and GC stress, then a cleared scanned block of the class
// (from a refilled list when empty).
void* AllocSmallSlow(int sizeClass);

// The head block of one of the thread's lists, its link cleared; null for an empty list.
[[gnu::always_inline]] inline void* PopSmallBlock(void** heads, int sizeClass)
{
    void* p = heads[sizeClass];
    if (p) [[likely]]
    {
        heads[sizeClass] = *static_cast<void**>(p);
        *static_cast<void**>(p) = nullptr;
    }
    return p;
}

// A block of the size class from the thread's list when that needs neither checks nor
// a refill; null otherwise.
inline void* TryAllocSmall([[maybe_unused]] int sizeClass = SmallClass(kSmallBytes))
{
#if !OBJRT_CHECKS
    if (g_StressEvery.load(std::memory_order_relaxed) == 0) [[likely]]
        if (SmallBlockList* list = t_SmallBlocks) [[likely]]
            if (void* p = PopSmallBlock(list->heads, sizeClass)) [[likely]]
                return p;
#endif
    return nullptr;
}

inline void* AllocSmall(int sizeClass = SmallClass(kSmallBytes))
{
    if (void* p = TryAllocSmall(sizeClass)) [[likely]]
        return p;
    return AllocSmallSlow(sizeClass);
}
}
