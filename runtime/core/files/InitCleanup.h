#pragma once

// The start-up table: static initialisers enter (initialise, clean-up, order)
// entries while the program loads; the engine runs the initialisers once at start
// (by ascending order) and the clean-ups once at exit (in reverse).
using InitCleanupFunction = void (*)();

class InitCleanupTable
{
public:
    static constexpr int kMaxEntries = 40;

    constexpr InitCleanupTable() = default;

    // Appends an entry; either function may be null. A full table is a build
    // mistake: the process stops with a message.
    void Register(InitCleanupFunction initialise, InitCleanupFunction cleanup, int order);
    // Sorts the entries by order (equal orders in any order) and calls each initialiser.
    // Entries registered by an initialiser run after all others, in the order added.
    void RunInitFunctions();
    // Calls the clean-ups from the last entry to the first.
    void RunCleanupFunctions();
    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order;
        InitCleanupFunction initialise;
        InitCleanupFunction cleanup;
    };
    int m_Count = 0;
    Entry m_Entries[kMaxEntries] = {};
};

// The process's table. Returns the handle unchanged, so a static initialiser can keep it:
//   static void* s_Registered = RegisterInitCleanupPair(&s_Registered, Create, Destroy, 0);
void* RegisterInitCleanupPair(void* handle, InitCleanupFunction initialise, InitCleanupFunction cleanup, int order);
// Called once at process start, after the memory manager is set up and the main thread recorded.
void RunInitFunctions();
// Called once at process exit.
void RunCleanupFunctions();
