/*
 * Holds one process-wide table in a fixed array and forwards the free functions to it, so static
 * initialisers can append entries without allocating. The start pass sorts the array in place, and
 * the clean-up pass walks that same array backwards. Clean-up therefore mirrors start-up only once
 * the start pass has run. Nothing here takes a lock.
 */
#include "runtime/core/files/InitCleanup.h"

#include "runtime/core/files/Log.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Filled by static initialisers, so it must need no constructor call of its own.
constinit InitCleanupTable g_InitCleanupTable;
}

void InitCleanupTable::Register(InitCleanupFunction initialise, InitCleanupFunction cleanup, int order)
{
    if (m_Count >= kMaxEntries)
    {
        LogEngineMessage(FormatString("Too many start-up and clean-up functions registered (at most %d)", kMaxEntries)
                             .c_str(),
                         0, "", __LINE__, kLogError | kLogFatal);
        // Logging can return, so this stop keeps the store below from writing past the array.
        std::abort();
    }
    m_Entries[m_Count] = Entry{order, initialise, cleanup};
    ++m_Count;
}

void InitCleanupTable::RunInitFunctions()
{
    if (m_Count == 0)
        return;
    std::sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // The count is read again after every call: an initialiser may register more entries.
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].initialise)
            m_Entries[i].initialise();
}

void InitCleanupTable::RunCleanupFunctions()
{
    // The count is read once here, so an entry registered by a clean-up is not called in this
    // pass.
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_Entries[i].cleanup)
            m_Entries[i].cleanup();
}

void* RegisterInitCleanupPair(void* handle, InitCleanupFunction initialise, InitCleanupFunction cleanup, int order)
{
    g_InitCleanupTable.Register(initialise, cleanup, order);
    return handle;
}

void RunInitFunctions()
{
    g_InitCleanupTable.RunInitFunctions();
}

void RunCleanupFunctions()
{
    g_InitCleanupTable.RunCleanupFunctions();
}
