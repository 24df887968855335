/*
 * Keeps one process-wide list of the calls that screen tables offer and looks them up by name,
 * kind and argument types. Read copies a whole table in during static initialisation; later the
 * header's Run asks Find for an entry and runs its thunk.
 */
#include "game/ui/ScreenCalls.h"

#include "game/ui/PopupService.h"

#include <cstring>
#include <typeindex>
#include <vector>

namespace game
{
namespace
{
// Filled while the image's objects start (each folder's table), read afterwards; the
// entries hold no managed reference.
std::vector<ScreenCall>& Entries()
{
    // Built on first use, so a table read from another object file's initialiser finds the list
    // ready whatever the start-up order.
    static std::vector<ScreenCall>* const s_Entries = new std::vector<ScreenCall>();
    return *s_Entries;
}
} // namespace

namespace screencalls
{
objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> RecordedCalls()
{
    return PopupService::S().handlerCalls;
}
} // namespace screencalls

bool ScreenCalls::Read(const ScreenCall* table, size_t count)
{
    Entries().insert(Entries().end(), table, table + count);
    return true;
}

const ScreenCall* ScreenCalls::Find(const char* name, bool onHandler, const std::type_info& arguments)
{
    // The first match wins: a later entry with the same name, kind and types is never reached.
    for (const ScreenCall& entry : Entries())
        if (entry.onHandler == onHandler && std::strcmp(entry.name, name) == 0 &&
            std::type_index(*entry.arguments) == std::type_index(arguments))
            return &entry;
    VantaEngine::Debug::LogError(
        System::String::NewUtf8(std::string("No screen registers the call ") + name + " with these arguments."));
    return nullptr;
}
} // namespace game
