#pragma once
// The calling thread's memo of the script types no live behaviour can be of, kept light
// so the script API's headers probe it inline: a search that the memo answers calls
// nothing. Filled by SearchAllObjectsOfType (runtime/scripting/ObjectSearch.cpp).
#include "objrt/array.h"
#include "runtime/objects/ClassAnswerGeneration.h"

#include <cstddef>
#include <cstdint>

namespace scripting_detail
{
// Per thread, direct-mapped by the address of the type object: the script types no
// live behaviour can be of, because none of their classes has ever had one (a
// search for a screen that is not up yet, asked every frame), with the type's empty
// answer. A class has one type object, never collected, so the object names its class.
// An entry holds while the class answer generation it was filled under stays: the type
// still stands for script components (the same script manager and class registry) and
// no script class has had its first behaviour since.
struct NoScriptClassEntry
{
    const System::Object* type;
    objrt::ArrayObject* empty;
    uint32_t generation;
};
inline constexpr size_t kNoScriptClassMemoSize = 16;
extern constinit thread_local NoScriptClassEntry t_NoScriptClassMemo[kNoScriptClassMemoSize];

inline size_t NoScriptClassSlot(const System::Object* type)
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(type) >> 4) & (kNoScriptClassMemoSize - 1);
}
} // namespace scripting_detail

// The calling thread's memo answer for a script type none of whose classes has ever had
// a behaviour (the type's shared empty array); null when the type must be searched.
// The entry's fields and the generation are read side by side, each one load from a
// fixed place, before either is compared.
inline objrt::ArrayObject* NoScriptClassAnswer(const System::Object* systemType)
{
    using namespace scripting_detail;
    if (!systemType) [[unlikely]]
        return nullptr;
    const NoScriptClassEntry& entry = t_NoScriptClassMemo[NoScriptClassSlot(systemType)];
    const System::Object* type = entry.type;
    const uint32_t generation = entry.generation;
    objrt::ArrayObject* empty = entry.empty;
    const uint32_t current = object_detail::g_ClassAnswerGeneration.load(std::memory_order_acquire);
    if ((type == systemType) & (generation == current))
        return empty;
    return nullptr;
}
