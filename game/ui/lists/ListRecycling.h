#pragma once
// What the game's recycling lists share: the pool (cloned from a template once,
// reused in order, surplus items deactivated and kept), each pooled item's place in a
// row, a column or a grid, and the index an item takes when it jumps by the length
// of the pool to the other end of the window (wrapping around the data in a loop).
#include "System/Collections/Generic/List.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Vector.h"
#include "game/ui/lists/ListType.h"

#include <algorithm>
#include <cstdint>

namespace game::ListRecycling
{
using Items = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;
using Data = objrt::Array<objrt::Ref<System::Object>>;

// A list's or an item's data as its first entry's type: null for no data, no entry or
// another type.
template <class T> objrt::Ref<T> FirstAs(const objrt::Ref<Data>& data)
{
    return data && data->Length() > 0 ? (*data)[0].As<T>() : objrt::Ref<T>(nullptr);
}

// The number of pooled items for `wanted` over `count` entries: never more than the
// entries, never negative; a loop of fewer than three gets one more.
inline int32_t PoolSize(int32_t wanted, int32_t count, bool loopExtra)
{
    int32_t n = std::max<int32_t>(0, std::min(wanted, count));
    if (loopExtra && n < 3)
        ++n;
    return n;
}

// `index` wrapped into 0..count − 1 (unchanged when there are no entries).
inline int32_t Wrap(int32_t index, int32_t count)
{
    if (count <= 0)
        return index;
    const int32_t r = index % count;
    return r < 0 ? r + count : r;
}

// The index after a jump back by the pool size n: in a loop a negative index wraps
// (R − (n − index) for one pass).
inline int32_t StepBack(int32_t index, int32_t n, int32_t count, bool loop)
{
    index -= n;
    return loop && index < 0 ? Wrap(index, count) : index;
}

// The index after a jump on by n: in a loop taken modulo the entries.
inline int32_t StepOn(int32_t index, int32_t n, int32_t count, bool loop)
{
    index += n;
    return loop ? Wrap(index, count) : index;
}

// Pooled item i of a row (x = i × size) or a column (y = −i × size).
inline VantaEngine::Vector3 LineOffset(ListType type, int32_t i, int32_t size)
{
    const float along = static_cast<float>(i) * static_cast<float>(size);
    return type == ListType::Horizontal ? VantaEngine::Vector3(along, 0.0f, 0.0f)
                                        : VantaEngine::Vector3(0.0f, -along, 0.0f);
}

// `index` in decimal, the name rows and pool positions carry: the first few hundred made
// once, as every refill names every row.
objrt::Ref<System::String> IndexName(int32_t index);

// Pool position i taken or cloned from the template, parented to the list at
// `offset`, scale one, active and named i (left to the caller to name without
// `named`); null without a template to clone.
objrt::Ref<VantaEngine::GameObject> Place(objrt::Ref<VantaEngine::Transform> list, objrt::Ref<Items> items,
                                          objrt::Ref<VantaEngine::GameObject> itemTemplate, int32_t i,
                                          VantaEngine::Vector3 offset, bool named = true);
// Deactivates pool positions from `count` on; they stay in the pool.
void DeactivateFrom(objrt::Ref<Items> items, int32_t count);
// The pool's item at `index`, or null.
objrt::Ref<VantaEngine::GameObject> At(objrt::Ref<Items> items, int32_t index);
}
