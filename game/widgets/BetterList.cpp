/*
 * Implements a growable list once for every element type by treating elements as raw bytes, with
 * their size and equality looked up from the list's generic argument. Adding and inserting call
 * AllocateMore when the storage is full, which swaps in a larger array instead of resizing the old
 * one. Searches scan only the first `size` slots, and removal by value finds an index and hands it
 * to RemoveAt. The enumerator holds the list and fetches each element boxed through GetBoxed. The
 * registrations at the end expose both classes to reflection.
 */
#include "game/widgets/BetterList.h"

#include <cstring>
#include <vector>

#include "objrt/box.h"
#include "objrt/exceptions.h"

namespace game
{
using objrt::ArrayObject;
using objrt::ClassInfo;
using objrt::Ref;

namespace
{
constexpr int32_t kFirstCapacity = 32;

void Move(ArrayObject* a, int32_t to, int32_t from, int32_t count, int32_t es)
{
    // Source and destination overlap when elements shift by one slot, so this must be memmove, not
    // memcpy. A count of zero, as when the last element is removed, does nothing.
    if (count > 0)
        std::memmove(static_cast<char*>(a->Data()) + static_cast<std::size_t>(to) * es,
                     static_cast<char*>(a->Data()) + static_cast<std::size_t>(from) * es,
                     static_cast<std::size_t>(count) * es);
}
}

ClassInfo* BetterListImpl::ElementClass()
{
    // Without a resolved generic argument the elements are treated as plain objects. The result
    // fixes the stride of every slot, so it has to agree with the T of the view in use.
    const std::vector<objrt::TypeRecord>& args = klass()->genericArgs;
    return !args.empty() && args[0].klass ? args[0].klass : System::Object::StaticClass();
}

const objrt::ValueOps* BetterListImpl::Ops()
{
    return objrt::OpsOf(ElementClass());
}

void* BetterListImpl::Slot(int32_t index)
{
    ArrayObject* items = buffer.Get();
    if (items == nullptr)
        objrt::ThrowNullReference();
    // The unsigned comparison covers both ends at once: -1 becomes 4294967295 and fails like an
    // index that is too large.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(items->Length()))
        objrt::ThrowIndexOutOfRange();
    return static_cast<char*>(items->Data()) + static_cast<std::size_t>(index) * Ops()->size;
}

void BetterListImpl::AllocateMore()
{
    // The whole old storage is copied, not only the elements in use.
    const int32_t capacity = Capacity();
    int32_t next = buffer ? capacity * 2 : kFirstCapacity;
    // Storage trimmed to 5 elements would only double to 10, so the floor raises it to 32; full
    // storage of 32 goes to 64.
    if (next < kFirstCapacity)
        next = kFirstCapacity;
    ArrayObject* old = buffer.Get();
    buffer = old != nullptr && size > 0 ? ArrayObject::NewCopy(ElementClass(), next, old, capacity)
                                        : ArrayObject::New(ElementClass(), next);
}

void BetterListImpl::Trim()
{
    if (size <= 0)
    {
        buffer = nullptr;
        return;
    }
    // Storage that already fits exactly is kept, which is why repeated ToArray calls return the
    // same array.
    if (size < Capacity())
        buffer = ArrayObject::NewCopy(ElementClass(), size, buffer.Get(), size);
}

void BetterListImpl::AddRaw(const void* value)
{
    if (!buffer || size == buffer->Length())
        AllocateMore();
    const int32_t es = Ops()->size;
    std::memcpy(static_cast<char*>(buffer->Data()) + static_cast<std::size_t>(size) * es, value,
                static_cast<std::size_t>(es));
    ++size;
}

void BetterListImpl::InsertRaw(int32_t index, const void* value)
{
    if (index < 0)
        objrt::ThrowIndexOutOfRange();
    if (!buffer || size == buffer->Length())
        AllocateMore();
    // An index at or past the end appends, leaving no gap: index 5 in a list of 3 fills slot 3.
    if (index >= size)
    {
        AddRaw(value);
        return;
    }
    const int32_t es = Ops()->size;
    Move(buffer.Get(), index + 1, index, size - index, es);
    std::memcpy(static_cast<char*>(buffer->Data()) + static_cast<std::size_t>(index) * es, value,
                static_cast<std::size_t>(es));
    ++size;
}

bool BetterListImpl::ContainsRaw(const void* value)
{
    if (!buffer)
        return false;
    const objrt::ValueOps* ops = Ops();
    for (int32_t i = 0; i < size; ++i)
        if (ops->equals(static_cast<char*>(buffer->Data()) + static_cast<std::size_t>(i) * ops->size, value))
            return true;
    return false;
}

bool BetterListImpl::RemoveRaw(const void* value)
{
    if (!buffer)
        return false;
    const objrt::ValueOps* ops = Ops();
    for (int32_t i = 0; i < size; ++i)
        if (ops->equals(static_cast<char*>(buffer->Data()) + static_cast<std::size_t>(i) * ops->size, value))
        {
            RemoveAt(i);
            return true;
        }
    return false;
}

void BetterListImpl::RemoveAt(int32_t index)
{
    if (index < 0)
        objrt::ThrowIndexOutOfRange();
    if (!buffer || index >= size)
        return;
    // The removed slot is cleared, then the later elements move down; the slot
    // past the new end keeps a copy of the old last element.
    const int32_t es = Ops()->size;
    // The count drops first so that size - index is the number of elements after the removed one:
    // with 5 elements and index 1, three move down.
    --size;
    char* data = static_cast<char*>(buffer->Data());
    std::memset(data + static_cast<std::size_t>(index) * es, 0, static_cast<std::size_t>(es));
    Move(buffer.Get(), index, index + 1, size - index, es);
}

ArrayObject* BetterListImpl::ToArrayRaw()
{
    // The caller receives the list's own storage, so refilling the list after Clear writes into
    // that array until growth or another trim replaces it.
    Trim();
    return buffer.Get();
}

void BetterListImpl::SortRaw(CompareFn compare, void* context)
{
    if (size < 2)
        return;
    const int32_t es = Ops()->size;
    unsigned char tmp[256];
    // One element must fit in the stack buffer used for swapping. Larger types are refused before
    // anything has moved, but lists of fewer than two have already returned.
    if (es > static_cast<int32_t>(sizeof tmp))
        objrt::ThrowNotSupported("element type too large to sort");
    bool changed = true;
    // The comparison must be consistent: if it answers positive for a pair in both orders, the
    // pair is swapped on every pass and the loop never ends.
    while (changed)
    {
        changed = false;
        for (int32_t i = 1; i < size; ++i)
        {
            char* a = static_cast<char*>(buffer->Data()) + static_cast<std::size_t>(i - 1) * es;
            char* b = a + es;
            // Only a strictly positive result swaps, so equal elements keep their order.
            if (compare(context, a, b) > 0)
            {
                std::memcpy(tmp, a, static_cast<std::size_t>(es));
                std::memcpy(a, b, static_cast<std::size_t>(es));
                std::memcpy(b, tmp, static_cast<std::size_t>(es));
                changed = true;
            }
        }
    }
}

System::Object* BetterListImpl::GetBoxed(int32_t index)
{
    return objrt::BoxValue(Ops(), Slot(index));
}

void BetterListImpl::SetBoxed(int32_t index, System::Object* value)
{
    void* slot = Slot(index);
    objrt::UnboxValue(Ops(), value, slot, "value");
}

Ref<System::Collections::IEnumerator> BetterListImpl::GetEnumerator()
{
    Ref<BetterListEnumerator> e = Ref<BetterListEnumerator>::FromRaw(
        static_cast<BetterListEnumerator*>(BetterListEnumerator::StaticClass()->NewRaw()));
    // Only the list is set here; the walk relies on mState being 0 in a new object.
    e->mList = this;
    return e;
}

bool BetterListEnumerator::MoveNext()
{
    const int32_t state = mState;
    // Marking the walk finished up front makes every early return final; only a step that yields
    // an element sets the state back to 1. mCurrent is not cleared at the end and still holds the
    // last element.
    mState = -1;
    if (state == 0)
    {
        if (!mList->buffer)
            return false;
        mIndex = 0;
    }
    else if (state == 1)
        ++mIndex;
    else
        return false;
    if (mIndex >= mList->size)
        return false;
    mCurrent = mList->GetBoxed(mIndex);
    mState = 1;
    return true;
}

void BetterListEnumerator::Reset()
{
    objrt::ThrowNotSupported();
}
}

namespace
{
objrt::TypeRecord ArrayOfParam0()
{
    objrt::TypeRecord r;
    r.kind = objrt::ElementType::SzArray;
    r.genericParam = 0;
    return r;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BetterListImpl, "", "BetterList`1")
{
    using T = game::BetterListImpl;
    c.GenericDefinition(1);
    c.Field("buffer", &T::buffer, Public);
    // The C++ member is an untyped array, so its recorded type is replaced with an array of the
    // first generic parameter. This must directly follow the registration of `buffer`, because it
    // changes the last field added.
    c.Class()->fields.back()->type = ArrayOfParam0();
    c.Field("size", &T::size, Public);
    c.Ctor(&T::ctor);
    c.Method("Clear", &T::Clear, Public);
    c.Method("Release", &T::Release, Public);
    c.Method("RemoveAt", &T::RemoveAt, Public);
    c.Method("GetEnumerator", &T::GetEnumerator, Public);
}

OBJRT_REGISTER(game::BetterListEnumerator, "", "<BetterListEnumerator>")
{
    using T = game::BetterListEnumerator;
    c.Sealed();
    c.Implements<System::Collections::IEnumerator>();
    c.Implements<System::IDisposable>();
    c.Field("mIndex", &T::mIndex, Private);
    c.Field("mState", &T::mState, Private);
    c.Field("mCurrent", &T::mCurrent, Private);
    c.Field("mList", &T::mList, Private);
    c.Method("MoveNext", &T::MoveNext, Public | Virtual);
    c.Property("Current", &T::get_Current, nullptr, Public | Virtual);
    c.Method("Reset", &T::Reset, Public | Virtual);
    c.Method("Dispose", &T::Dispose, Public | Virtual);
}
