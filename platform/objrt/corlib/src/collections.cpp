// Erased implementations of the generic collections and their enumerators.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/StackQueue.h"
#include "System/Collections/NonGeneric.h"
#include "objrt/texthash.h"
#include "objrt/exceptions.h"
#include "objrt/keys.h"
#include "objrt/register.h"
#include "KeyValuePairLayout.h"

namespace objrt
{
namespace
{
// One text for changes noticed during a walk: the enumerators, the size check after a sort and the
// Hashtable iterator all raise it.
constexpr const char* kModified = "Collection was modified; enumeration operation may not execute.";

// The class of the collection's generic argument at `index`, read from the object's own class at
// run time. A class without that argument, such as a non-generic collection, gets Object, so its
// elements are handled as references.
ClassInfo* ElementOf(System::Object* self, int index)
{
    const std::vector<TypeRecord>& args = self->klass()->genericArgs;
    return static_cast<std::size_t>(index) < args.size() ? args[static_cast<std::size_t>(index)].klass : System::Object::StaticClass();
}

ArrayObject* NewStorage(ClassInfo* element, int32_t length)
{
    return ArrayObject::New(element, length);
}

// Indexes and counts are in elements and `size` is the element's bytes. The bytes are moved with
// memmove because InsertRaw and RemoveRange shift elements within one array, where source and
// target overlap. A count of zero or less returns before either array is touched, so they may then
// be null.
void CopyElements(ArrayObject* to, int32_t toIndex, ArrayObject* from, int32_t fromIndex, int32_t count, int32_t size)
{
    if (count <= 0)
        return;
    std::memmove(static_cast<char*>(to->Data()) + static_cast<std::size_t>(toIndex) * size,
                 static_cast<char*>(from->Data()) + static_cast<std::size_t>(fromIndex) * size,
                 static_cast<std::size_t>(count) * size);
}

// Zeroes slots, which turns references into null, so the collector no longer reaches the objects
// through unused storage.
void ClearElements(ArrayObject* a, int32_t index, int32_t count, int32_t size)
{
    if (count > 0)
        std::memset(static_cast<char*>(a->Data()) + static_cast<std::size_t>(index) * size, 0,
                    static_cast<std::size_t>(count) * size);
}

// Stable bottom-up merge sort of indexes; bounds-checked whatever the
// comparison answers.
template <class Less> void MergeSort(std::vector<int32_t>& a, Less less)
{
    // Runs of `width` sorted indexes are merged in pairs, and the width doubles after each pass.
    // With n = 5 the widths are 1, 2 and 4, and the last pass merges runs of 4 and 1.
    const std::size_t n = a.size();
    std::vector<int32_t> tmp(n);
    for (std::size_t width = 1; width < n; width *= 2)
    {
        for (std::size_t lo = 0; lo < n; lo += 2 * width)
        {
            // Both ends are cut to n, so a last run that is short or has no partner is still
            // copied to tmp. Without the cut the loops would read past the end.
            std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            // The right run wins only when it is strictly less, so equal elements keep their
            // order. The loop conditions alone bound i and j, which is why an inconsistent
            // comparison can give a wrong order but no read outside the vector.
            while (i < mid && j < hi)
                tmp[k++] = less(a[j], a[i]) ? a[j++] : a[i++];
            while (i < mid)
                tmp[k++] = a[i++];
            while (j < hi)
                tmp[k++] = a[j++];
        }
        // The merged pass becomes the input of the next one. After the last pass the result is
        // therefore in `a`, whatever the number of passes.
        a.swap(tmp);
    }
}
}

// ---- sorting numbers ----------------------------------------------------------------

namespace detail
{
// Sorts plain numbers in place without going through ValueOps. Floating-point values need their
// own ordering, because NaN compares false with everything and plain < would not be a valid
// ordering for the sort. The stable sort also keeps 0.0 and -0.0, which compare equal, in their
// given order; equal integers cannot be told apart, so std::sort is enough for them.
template <class T> void SortNumbers(T* data, int32_t count)
{
    if constexpr (std::is_floating_point_v<T>)
        std::stable_sort(data, data + count, [](T a, T b) {
            // NaN sorts first, as the default comparer orders it.
            return std::isnan(a) ? !std::isnan(b) : (!std::isnan(b) && a < b);
        });
    else
        std::sort(data, data + count);
}
// The template's body is visible only here, so each number type that other source files sort needs
// an instantiation in this list.
template void SortNumbers<int8_t>(int8_t*, int32_t);
template void SortNumbers<uint8_t>(uint8_t*, int32_t);
template void SortNumbers<int16_t>(int16_t*, int32_t);
template void SortNumbers<uint16_t>(uint16_t*, int32_t);
template void SortNumbers<char16_t>(char16_t*, int32_t);
template void SortNumbers<int32_t>(int32_t*, int32_t);
template void SortNumbers<uint32_t>(uint32_t*, int32_t);
template void SortNumbers<int64_t>(int64_t*, int32_t);
template void SortNumbers<uint64_t>(uint64_t*, int32_t);
template void SortNumbers<float>(float*, int32_t);
template void SortNumbers<double>(double*, int32_t);
}

// ---- ListCore ----------------------------------------------------------------------

void ListCore::ThrowIndexRange()
{
    ThrowOf<System::ArgumentOutOfRangeException>(
        "Index was out of range. Must be non-negative and less than the size of the collection.\nParameter name: index");
}

void ListCore::ThrowModified()
{
    ThrowInvalidOperation(kModified);
}

// Add writes the count and the version as one little-endian word.
static_assert(std::endian::native == std::endian::little);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Fails the build when a field is put between the two or their order changes, since the combined
// write would then hit the wrong bytes.
static_assert(offsetof(ListCore, _version) == offsetof(ListCore, _size) + sizeof(int32_t));
#pragma GCC diagnostic pop

void ListCore::ctor()
{
    System::Object::ctor();
    // Lists start with the element type's shared empty array (most stay small, and
    // a list made and filled at once would otherwise allocate one array more).
    _items = ArrayObject::Empty(ElementClass());
}

void ListCore::ctor(int32_t capacity)
{
    // The shared empty array has length 0, so the first add finds the list full and replaces it;
    // nothing is ever written into the shared one.
    System::Object::ctor();
    if (capacity < 0)
        ThrowArgumentOutOfRange("capacity");
    _items = capacity == 0 ? ArrayObject::Empty(ElementClass()) : NewStorage(ElementClass(), capacity);
}

// Makes a list with the elements of `from`. Its version starts afresh, and the storage is exactly
// n long, so the next add has to grow it.
void ListCore::ctor(ListCore* from)
{
    System::Object::ctor();
    if (from == nullptr)
        ThrowArgumentNull("collection");
    // The class of the storage is compared, not only that of the list, because NewGrown gives the
    // copy the class of its source array.
    ClassInfo* element = ElementClass();
    const int32_t n = from->_size;
    ArrayObject* items = from->_items.Get();
    if (n == 0 || items == nullptr || items->klass()->elementClass != element ||
        (from->klass() != klass() && from->ElementClass() != element))
    {
        // Nothing to copy, or storage of another class: the checked path (which
        // raises for a list of another element class).
        _items = ArrayObject::Empty(element);
        AddRangeRaw(from);
        return;
    }
    // The copy takes the class of the source's storage, which is the storage of
    // this list's element class: no class lookup, no growth, one copy.
    _items = ArrayObject::NewGrown(items, n, n);
    _size = n;
}

// `listClass` is the closed list class to instantiate. Its generic argument decides the element
// class, so a `from` of another element class raises ArgumentException in the constructor.
ListCore* ListCore::NewCopyRaw(ClassInfo* listClass, ListCore* from)
{
    auto* list = static_cast<ListImpl*>(detail::Construct<ListImpl>(listClass));
    list->ctor(from);
    return list;
}

ClassInfo* ListCore::ElementClass()
{
    return ElementOf(this, 0);
}

const ValueOps* ListCore::Ops()
{
    return OpsOf(ElementClass());
}

// Moves the elements to storage of exactly `capacity` slots. A capacity below the count is
// refused, so this never drops elements. The version stays as it is, since the contents do not
// change, and running enumerators remain valid.
void ListCore::set_Capacity(int32_t capacity)
{
    if (capacity < _size)
        ThrowArgumentOutOfRange("value");
    if (capacity == get_Capacity())
        return;
    _items = ArrayObject::NewCopy(ElementClass(), capacity, _items.Get(), _size);
}

// Doubles the storage, or goes straight to `min` when doubling is not enough: 8 slots become 16
// for a min of 9, but 40 for a min of 40. Doubling keeps the average cost of an add constant.
// Pointers into the old storage no longer refer to the list's elements afterwards.
void ListCore::EnsureCapacity(int32_t min)
{
    ArrayObject* items = _items.Get();
    const int32_t cap = items ? items->Length() : 0;
    if (items && cap >= min)
        return;
    int32_t next = cap == 0 ? DefaultCapacity : cap * 2;
    if (next < min)
        next = min;
    // Storage of the list's own element class grows into a copy of its class, which
    // saves looking the array class up again.
    if (items && items->klass()->elementClass == ElementClass())
        _items = ArrayObject::NewGrown(items, next, _size);
    else
        set_Capacity(next);
}

// `value` points at one element's bytes; for a reference type that is the address of the pointer,
// not the object. All the Raw methods share this convention.
void ListCore::AddRaw(const void* value)
{
    if (!_items || _size == _items->Length())
        EnsureCapacity(_size + 1);
    const int32_t es = Ops()->size;
    std::memcpy(At(_size), value, static_cast<std::size_t>(es));
    ++_size;
    ++_version;
}

void ListCore::InsertRaw(int32_t index, const void* value)
{
    // As unsigned, a negative index becomes a huge number, so one comparison rejects both ends. An
    // index equal to the count is allowed and appends.
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
        ThrowArgumentOutOfRange("index");
    if (!_items || _size == _items->Length())
        EnsureCapacity(_size + 1);
    const int32_t es = Ops()->size;
    // Opens a gap by moving the tail up one slot. Inserting at 1 into four elements moves slots 1
    // to 3 to slots 2 to 4.
    CopyElements(_items.Get(), index + 1, _items.Get(), index, _size - index, es);
    std::memcpy(At(index), value, static_cast<std::size_t>(es));
    ++_size;
    ++_version;
}

void ListCore::SetRaw(int32_t index, const void* value)
{
    CheckIndex(index);
    std::memcpy(At(index), value, static_cast<std::size_t>(Ops()->size));
    // Replacing an element counts as a change too, so an enumerator running over the list raises
    // at its next step.
    ++_version;
}

// Searches `count` elements from `start` and returns an index into the whole list, or -1. Equality
// is that of the element class, as defined by ValueOps. A start equal to the count is valid and
// finds nothing.
int32_t ListCore::IndexOfRaw(const void* value, int32_t start, int32_t count)
{
    if (start < 0 || start > _size)
        ThrowArgumentOutOfRange("startIndex");
    // Written as a subtraction because start + count could overflow; once this passes, the sum in
    // the loop is at most _size.
    if (count < 0 || start > _size - count)
        ThrowArgumentOutOfRange("count");
    const ValueOps* ops = Ops();
    for (int32_t i = start; i < start + count; ++i)
        if (ops->equals(At(i), value))
            return i;
    return -1;
}

int32_t ListCore::LastIndexOfRaw(const void* value)
{
    const ValueOps* ops = Ops();
    for (int32_t i = _size - 1; i >= 0; --i)
        if (ops->equals(At(i), value))
            return i;
    return -1;
}

// Removes the first equal element only and tells whether there was one. A miss leaves the version
// alone.
bool ListCore::RemoveRaw(const void* value)
{
    int32_t i = IndexOfRaw(value, 0, _size);
    if (i < 0)
        return false;
    RemoveAt(i);
    return true;
}

void ListCore::RemoveAt(int32_t index)
{
    CheckIndex(index);
    RemoveRange(index, 1);
}

void ListCore::RemoveRange(int32_t index, int32_t count)
{
    if (index < 0 || count < 0)
        ThrowArgumentOutOfRange(index < 0 ? "index" : "count");
    // The subtraction cannot overflow, as both values are non-negative here. An index past the end
    // makes it negative, so it is refused even with a count of 0.
    if (_size - index < count)
        ThrowArgument("Offset and length were out of bounds for the array or count is greater than the number of "
                      "elements from index to the end of the source collection.");
    if (count == 0)
        return;
    const int32_t es = Ops()->size;
    // Closes the gap, then clears the slots left over at the end. Removing 2 elements at index 1
    // from a, b, c, d, e moves d and e to slots 1 and 2, sets the count to 3 and zeroes slots 3
    // and 4.
    CopyElements(_items.Get(), index, _items.Get(), index + count, _size - index - count, es);
    _size -= count;
    ClearElements(_items.Get(), _size, count, es);   // drop references
    ++_version;
}

void ListCore::Clear()
{
    // Only slots that may hold references are cleared (so the collector lets go of what
    // they pointed at); a list of plain values just forgets them.
    ClassInfo* element = _items && _size > 0 ? ElementClass() : nullptr;
    // A value type with references inside is cleared as well; only a value type marked pointerFree
    // skips the work.
    if (element && !(element->isValueType && element->pointerFree))
        ClearElements(_items.Get(), 0, _size, OpsOf(element)->size);
    _size = 0;
    ++_version;
}

void ListCore::Reverse()
{
    Reverse(0, _size);
}

// Swaps elements from both ends towards the middle; with an odd count the middle one stays. The
// size limit is checked first, so an element type above 256 bytes raises even when there is
// nothing to swap.
void ListCore::Reverse(int32_t index, int32_t count)
{
    if (index < 0 || count < 0 || _size - index < count)
        ThrowArgumentOutOfRange("index");
    const int32_t es = Ops()->size;
    unsigned char tmp[256];
    if (es > static_cast<int32_t>(sizeof tmp))
        ThrowNotSupported("element type too large to reverse");
    if (count > 1)
    {
        // The element size and the storage are looked up once; references and other
        // pointer-sized elements are swapped as words.
        char* base = static_cast<char*>(_items->Data());
        const std::size_t size = static_cast<std::size_t>(es);
        if (size == sizeof(void*))
            for (int32_t i = index, j = index + count - 1; i < j; ++i, --j)
            {
                char* a = base + static_cast<std::size_t>(i) * sizeof(void*);
                char* b = base + static_cast<std::size_t>(j) * sizeof(void*);
                std::memcpy(tmp, a, sizeof(void*));
                std::memcpy(a, b, sizeof(void*));
                std::memcpy(b, tmp, sizeof(void*));
            }
        else
            for (int32_t i = index, j = index + count - 1; i < j; ++i, --j)
            {
                char* a = base + static_cast<std::size_t>(i) * size;
                char* b = base + static_cast<std::size_t>(j) * size;
                std::memcpy(tmp, a, size);
                std::memcpy(a, b, size);
                std::memcpy(b, tmp, size);
            }
    }
    // Counts as a change even when fewer than two elements were in the range.
    ++_version;
}

// Appends the elements of another list, which may be this list itself. Element classes must match
// exactly, because the bytes are copied without any conversion or check of each element.
void ListCore::AddRangeRaw(ListCore* other)
{
    if (other == nullptr)
        ThrowArgumentNull("collection");
    if (other->ElementClass() != ElementClass())
        ThrowArgument("The collection's element type differs from the list's.");
    const int32_t n = other->_size;
    if (n == 0)
        return;
    // The count was read before, and other->_items is read only after the growth. A list appended
    // to itself therefore copies from its new storage: 1, 2 becomes 1, 2, 1, 2.
    EnsureCapacity(_size + n);
    CopyElements(_items.Get(), _size, other->_items.Get(), 0, n, Ops()->size);
    _size += n;
    ++_version;
}

// Same contract as AddRangeRaw, with an array as the source. Its class must have exactly the
// list's element class, so an array of a derived class is refused.
void ListCore::AddArrayRaw(ArrayObject* array)
{
    if (array == nullptr)
        ThrowArgumentNull("collection");
    if (array->ElementClass() != ElementClass())
        ThrowArgument("The array's element type differs from the list's.");
    const int32_t n = array->Length();
    if (n == 0)
        return;
    EnsureCapacity(_size + n);
    CopyElements(_items.Get(), _size, array, 0, n, Ops()->size);
    _size += n;
    ++_version;
}

// A new array of exactly the count, in list order. It shares no storage with the list, though
// references in it point at the same objects.
ArrayObject* ListCore::ToArrayRaw()
{
    ArrayObject* out = NewStorage(ElementClass(), _size);
    if (_size > 0)
        CopyElements(out, 0, _items.Get(), 0, _size, Ops()->size);
    return out;
}

// Stable sort of a range. It sorts indexes into a copy of the elements and writes the elements
// back in that order. `compare` gets `context` and two element addresses; when it is null the
// class's default order applies. A comparison that throws leaves the list's own storage as it was,
// since writing back comes last.
void ListCore::SortRaw(int32_t index, int32_t count, CompareFn compare, void* context)
{
    if (index < 0 || count < 0 || _size - index < count)
        ThrowArgumentOutOfRange("index");
    // Fewer than two elements return before any comparison, so even a type without an order does
    // not raise here, and the version stays the same.
    if (count < 2)
        return;
    const ValueOps* ops = Ops();
    const int32_t es = ops->size;
    // Elements are read from a snapshot, so a comparison that changes the
    // list cannot make the sort read outside it.
    Ref<ArrayObject> snapshot = NewStorage(ElementClass(), count);
    CopyElements(snapshot.Get(), 0, _items.Get(), index, count, es);
    auto* base = static_cast<char*>(snapshot->Data());
    // Sorting 4-byte indexes keeps the moves cheap for large elements. For the values 30, 10, 20
    // the order ends as 1, 2, 0, and slot 0 then receives element 1, the 10.
    std::vector<int32_t> order(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    try
    {
        MergeSort(order, [&](int32_t a, int32_t b) {
            const void* pa = base + static_cast<std::size_t>(a) * es;
            const void* pb = base + static_cast<std::size_t>(b) * es;
            // A negative result means that the first element comes before the second; zero keeps
            // the given order.
            return (compare ? compare(context, pa, pb) : ops->compare(pa, pb)) < 0;
        });
    }
    catch (const ManagedException& e)
    {
        // A managed exception from a comparison reaches the caller as InvalidOperationException
        // with the original as its inner exception. One that already has exactly this class and an
        // inner exception passes through, so that it is not wrapped twice.
        System::Exception* inner = e.Object();
        if (inner && inner->klass() == System::InvalidOperationException::StaticClass() && inner->_innerException)
            throw;   // already the comparers' own error
        Ref<System::Exception> wrapped =
            Ref<System::Exception>::FromRaw(System::InvalidOperationException::StaticClass()->NewRaw());
        wrapped->_message = String::NewUtf8("Failed to compare two elements in the array.");
        wrapped->_innerException = inner;
        Throw(wrapped);
    }
    // The comparison may have shortened the list. The range must still fit, or the loop below
    // would write past the elements in use.
    if (_size - index < count)
        ThrowInvalidOperation(kModified);
    // At() is evaluated for each element, so the writes go to the list's current storage even when
    // a comparison made it grow. Changes a comparison made inside the range are overwritten from
    // the snapshot.
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(At(index + i), base + static_cast<std::size_t>(order[static_cast<std::size_t>(i)]) * es,
                    static_cast<std::size_t>(es));
    ++_version;
}

// Removes every element that `match` accepts, in one pass and in place; the rest keep their order.
// Removing the even values from 1, 2, 3, 4 moves 3 to slot 1 and clears slots 2 and 3. Returns the
// number removed, and only a number above 0 changes the version.
int32_t ListCore::RemoveAllRaw(MatchFn match, void* context)
{
    const int32_t es = Ops()->size;
    int32_t kept = 0;
    for (int32_t i = 0; i < _size; ++i)
    {
        if (match(context, At(i)))
            continue;
        if (kept != i)
            std::memcpy(At(kept), At(i), static_cast<std::size_t>(es));
        ++kept;
    }
    const int32_t removed = _size - kept;
    ClearElements(_items.Get(), kept, removed, es);
    _size = kept;
    if (removed)
        ++_version;
    return removed;
}

System::Object* ListCore::GetBoxed(int32_t index)
{
    CheckIndex(index);
    return BoxValue(Ops(), At(index));
}

// Stores an object's value at `index`. The object is first unpacked into a local buffer, so a
// value of the wrong class raises before the list is touched. The buffer limits elements to 256
// bytes.
void ListCore::SetBoxed(int32_t index, System::Object* value)
{
    CheckIndex(index);
    const ValueOps* ops = Ops();
    alignas(16) unsigned char tmp[256];
    if (ops->size > static_cast<int32_t>(sizeof tmp))
        ThrowNotSupported("element type too large");
    UnboxValue(ops, value, tmp, "value");
    SetRaw(index, tmp);
}

int32_t ListCore::AddBoxed(System::Object* value)
{
    const ValueOps* ops = Ops();
    alignas(16) unsigned char tmp[256];
    if (ops->size > static_cast<int32_t>(sizeof tmp))
        ThrowNotSupported("element type too large");
    UnboxValue(ops, value, tmp, "value");
    AddRaw(tmp);
    // The index of the new element, as IList.Add reports it.
    return _size - 1;
}

bool ListImpl::IList_Contains(Ref<System::Object> value)
{
    const ValueOps* ops = Ops();
    alignas(16) unsigned char tmp[256];
    // A null or a box of another class cannot equal an element of a value type, so the answer is
    // false rather than the exception UnboxValue would raise.
    if (!ops->isRef && (!value || value->klass() != ops->klass))
        return false;
    UnboxValue(ops, value.Raw(), tmp, "value");
    return IndexOfRaw(tmp, 0, _size) >= 0;
}

// ---- enumerators --------------------------------------------------------------------

namespace detail
{
// The managed enumerator of every erased collection: steps an index over a
// collection through a cursor function; Current boxes values.
class CollectionEnumerator : public System::Object,
                             public System::Collections::IEnumerator,
                             public System::IDisposable
{
    OBJRT_CLASS(CollectionEnumerator, System::Object)

public:
    Ref<System::Object> m_Collection;
    // From 0 on it is a list index, a hash entry, steps from the top of a stack, steps from the
    // head of a queue, or a Hashtable slot, depending on m_Kind. -2 means finished.
    int32_t m_Index;     // -1 before the first element
    // The collection's version when the enumerator was made; any difference later means that the
    // collection was changed.
    int32_t m_Version;
    int32_t m_Kind;
    // Boxed by MoveNext, so get_Current returns the same object until the next step and does not
    // check the version itself.
    Ref<System::Object> m_Current;

    enum Kind
    {
        kList,
        kHash,
        kStack,
        kQueue,
        kHashtable,
    };

    bool MoveNext() override;
    Ref<System::Object> get_Current() override
    {
        if (m_Index < 0)
            ThrowInvalidOperation("Enumeration has either not started or has already finished.");
        return m_Current;
    }
    void Reset() override
    {
        // Going back to the start does not accept changes: after a change Reset raises as well,
        // and a new enumerator is needed.
        CheckVersion();
        m_Index = -1;
        m_Current = nullptr;
    }
    void Dispose() override {}

    int32_t CurrentVersion();
    void CheckVersion()
    {
        if (CurrentVersion() != m_Version)
            ThrowInvalidOperation(kModified);
    }
};

// `kind` must name the real class family of `collection`, because the casts in CurrentVersion and
// MoveNext rely on it unchecked. The reference in m_Collection keeps the collection alive while
// the enumerator is in use.
Ref<System::Collections::IEnumerator> NewCollectionEnumerator(System::Object* collection, int32_t kind, int32_t version)
{
    Ref<CollectionEnumerator> e = Ref<CollectionEnumerator>::FromRaw(CollectionEnumerator::StaticClass()->NewRaw());
    e->m_Collection = collection;
    e->m_Index = -1;
    e->m_Version = version;
    e->m_Kind = kind;
    return e;
}

int32_t CollectionEnumerator::CurrentVersion()
{
    System::Object* c = m_Collection.Raw();
    switch (m_Kind)
    {
    case kList: return static_cast<ListCore*>(c)->_version;
    case kHash: return static_cast<HashCore*>(c)->_version;
    case kStack: return static_cast<StackCore*>(c)->_version;
    case kQueue: return static_cast<QueueCore*>(c)->_version;
    default: return static_cast<System::Collections::Hashtable*>(c)->_version;
    }
}

// Checks the version, finds the next position for the kind of collection and boxes its value. Once
// at the end it goes on returning false until Reset.
bool CollectionEnumerator::MoveNext()
{
    CheckVersion();
    System::Object* c = m_Collection.Raw();
    int32_t next = -1;
    switch (m_Kind)
    {
    case kList:
    {
        auto* l = static_cast<ListCore*>(c);
        // The second condition keeps a finished enumerator finished: with m_Index at -2, m_Index +
        // 1 is -1, which would pass the first test.
        next = m_Index + 1 < l->_size && m_Index >= -1 ? m_Index + 1 : -1;
        if (next >= 0)
            m_Current = BoxValue(l->Ops(), l->At(next));
        break;
    }
    case kHash:
    {
        auto* h = static_cast<HashCore*>(c);
        // Entries are visited by index, and unused ones are skipped. The -2 test prevents a
        // restart from the first entry after the end.
        next = m_Index == -2 ? -1 : h->NextUsed(m_Index + 1);
        if (next >= 0)
            m_Current = h->NewKeyValuePair(next);
        break;
    }
    case kStack:
    {
        auto* s = static_cast<StackCore*>(c);
        int32_t step = m_Index + 1;   // steps from the top
        if (step < s->_size && m_Index != -2)
        {
            next = step;
            // The newest element is in the last slot in use, so steps count down from there: with
            // 3 elements, step 0 reads slot 2 and step 2 reads slot 0.
            m_Current = BoxValue(s->Ops(),
                                 static_cast<char*>(s->_array->Data()) + static_cast<std::size_t>(s->_size - 1 - step) * s->Ops()->size);
        }
        break;
    }
    case kQueue:
    {
        auto* q = static_cast<QueueCore*>(c);
        if (m_Index + 1 < q->_size && m_Index != -2)
        {
            next = m_Index + 1;
            // At() counts from the head and wraps, so the elements come out in the order in which
            // they would be dequeued.
            m_Current = BoxValue(q->Ops(), q->At(next));
        }
        break;
    }
    default:
    {
        auto* t = static_cast<System::Collections::Hashtable*>(c);
        next = m_Index == -2 ? -1 : t->NextUsed(m_Index + 1);
        if (next >= 0)
        {
            System::Collections::DictionaryEntry entry{(*t->_keys)[next], (*t->_values)[next]};
            m_Current = Box(entry);
        }
        break;
    }
    }
    if (next < 0)
    {
        m_Index = -2;   // finished
        m_Current = nullptr;
        return false;
    }
    m_Index = next;
    return true;
}
}

Ref<System::Collections::IEnumerator> ListCore::NewEnumerator()
{
    return detail::NewCollectionEnumerator(this, detail::CollectionEnumerator::kList, _version);
}

// ---- HashCore ---------------------------------------------------------------------


void HashCore::ThrowKeyNotFound()
{
    // The qualifier is needed: without it the name would mean this member, which would call itself
    // without end.
    objrt::ThrowKeyNotFound();
}

namespace
{
// New tables of `next` entries (a power of two above the count); entries keep their
// indexes, and so the enumeration order.
void Grow(HashCore* h, int32_t next)
{
    // Each entry i has two ints in _entries: its hash at 2i, and at 2i + 1 the next entry of its
    // bucket's chain, with -1 at the end. _buckets holds the first entry of each chain. Keys and
    // values lie at index i in arrays of their own.
    const ValueOps* kops = h->KeyOps();
    const ValueOps* vops = h->ValueOpsOrNull();
    Ref<ArrayObject> keys = NewStorage(h->KeyClass(), next);
    Ref<Array<int32_t>> entries = Array<int32_t>::New(2 * next);
    // Entries up to _count are copied with their stored hashes, so growing calls neither a key's
    // hash function nor a comparer.
    if (h->_keys)
    {
        CopyElements(keys.Get(), 0, h->_keys.Get(), 0, h->_count, kops->size);
        std::memcpy(entries->Data(), h->_entries->Data(), static_cast<std::size_t>(2 * h->_count) * sizeof(int32_t));
    }
    if (vops)
    {
        Ref<ArrayObject> values = NewStorage(h->ValueClass(), next);
        if (h->_values)
            CopyElements(values.Get(), 0, h->_values.Get(), 0, h->_count, vops->size);
        h->_values = values;
    }
    h->_keys = keys;
    h->_entries = entries;
    Ref<Array<int32_t>> buckets = Array<int32_t>::New(next);
    int32_t* b = buckets->Data();
    // 0 is a valid entry index, so a new zeroed bucket array would point every bucket at entry 0;
    // -1 marks an empty chain.
    for (int32_t i = 0; i < next; ++i)
        b[i] = -1;
    int32_t* e = h->_entries->Data();
    // The copied links belong to the old bucket count, so every chain is rebuilt by putting each
    // entry in front of its bucket. Entries with a negative hash are free and stay out of the
    // chains.
    for (int32_t i = 0; i < h->_count; ++i)
        if (e[2 * i] >= 0)
        {
            int32_t& head = b[HashCore::BucketOf(e[2 * i], next)];
            e[2 * i + 1] = head;
            head = i;
        }
    h->_buckets = buckets;
}
}

void HashCore::ctor()
{
    System::Object::ctor();
    // Only the free list is set up here. The tables stay null until the first insert, which is why
    // the lookups test _buckets first.
    _freeList = -1;
}

void HashCore::ctor(int32_t capacity)
{
    ctor();
    if (capacity < 0)
        ThrowArgumentOutOfRange("capacity");
    // Tables for that many entries at once (a power of two, as growth makes them): a
    // dictionary filled to a known small size never grows on the way. Larger ones
    // (a capacity may come from outside data) still grow on demand past the cap.
    constexpr int32_t kMaxReserved = 1024;
    if (capacity > 0)
    {
        // A capacity of 5 gives 8 entries, and 3000 gives 1024.
        int32_t size = 4;
        while (size < capacity && size < kMaxReserved)
            size *= 2;
        Grow(this, size);
    }
}

void HashCore::ctor(Ref<System::Collections::IEqualityComparer> comparer)
{
    ctor();
    _comparer = comparer;
}

bool HashCore::IsSet()
{
    // A set and a dictionary share this class. One generic argument means a set, which has no
    // value class and no value storage.
    return klass()->genericArgs.size() == 1;
}

ClassInfo* HashCore::KeyClass()
{
    return ElementOf(this, 0);
}

ClassInfo* HashCore::ValueClass()
{
    return IsSet() ? nullptr : ElementOf(this, 1);
}

const ValueOps* HashCore::KeyOps()
{
    return OpsOf(KeyClass());
}

const ValueOps* HashCore::ValueOpsOrNull()
{
    ClassInfo* v = ValueClass();
    return v ? OpsOf(v) : nullptr;
}

namespace
{
// The key's hash from the table's comparer, or else from the key class. Clearing the sign bit
// makes it 0 or more (-1 becomes 2147483647), which leaves the negative numbers free to mark
// unused entries.
int32_t KeyHash(HashCore* h, const ValueOps* ops, const void* key)
{
    if (h->_comparer)
    {
        auto* c = static_cast<System::Collections::IEqualityComparer*>(
            detail::InterfacePointer(h->_comparer.Raw(), ClassOf<System::Collections::IEqualityComparer>()));
        // A comparer works on objects, so a key of a value type is boxed for each call; tables
        // without a comparer avoid that cost.
        Ref<System::Object> boxed = BoxValue(ops, key);
        return c->KeyHashCode(boxed) & 0x7fffffff;
    }
    return ops->hash(key) & 0x7fffffff;
}

// Must use the same source as KeyHash, the comparer or the class's operations, so that keys that
// are equal also have equal hashes.
bool KeyEquals(HashCore* h, const ValueOps* ops, const void* a, const void* b)
{
    if (h->_comparer)
    {
        auto* c = static_cast<System::Collections::IEqualityComparer*>(
            detail::InterfacePointer(h->_comparer.Raw(), ClassOf<System::Collections::IEqualityComparer>()));
        Ref<System::Object> x = BoxValue(ops, a);
        Ref<System::Object> y = BoxValue(ops, b);
        return c->KeyEquals(x, y);
    }
    return ops->equals(a, b);
}

// Only reference keys can be null. `key` is the address of the reference, so the pointer is copied
// out of it before the test.
void CheckNullKey(const ValueOps* ops, const void* key)
{
    if (ops->isRef)
    {
        System::Object* o;
        std::memcpy(&o, key, sizeof o);
        if (o == nullptr)
            ThrowArgumentNull("key");
    }
}
}

int32_t FindStringKey(HashCore* table, std::u16string_view key)
{
    if (table->KeyClass() != System::String::StaticClass())
        ThrowArgument("The table is not keyed by strings.");
    if (table->_comparer)
    {
        Ref<System::String> made = System::String::NewUtf16(key.data(), static_cast<int32_t>(key.size()));
        // FindRaw takes the address of the key's storage, which for a string key is the address of
        // the reference.
        return table->FindRaw(&made);
    }
    if (!table->_buckets)
        return -1;
    // The strings' own hash (System::String::GetHashCode) over the text.
    const int32_t hash = static_cast<int32_t>(TextHash(key)) & 0x7fffffff;
    const int32_t* entries = table->_entries->Data();
    // The key slots of a string table are plain object pointers, so they can be read without the
    // key operations. The hash is compared first and the text only when the hashes agree.
    auto* keys = static_cast<System::String* const*>(table->_keys->Data());
    for (int32_t i = (*table->_buckets)[HashCore::BucketOf(hash, table->_buckets->Length())]; i >= 0;
         i = entries[2 * i + 1])
        if (entries[2 * i] == hash && keys[i] != nullptr && keys[i]->View() == key)
            return i;
    return -1;
}

std::u16string_view DecimalText(int64_t value, char16_t* out)
{
    // Digits from the last; the magnitude as unsigned, so INT64_MIN has one.
    char16_t digits[20];
    // A do loop, so that 0 still gives one digit. For -120 the digits are stored as 0, 2, 1 and
    // then written backwards after the sign. The longest result, INT64_MIN, has 19 digits and a
    // sign, which fills 20 units.
    std::size_t n = 0;
    uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do
    {
        digits[n++] = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    std::size_t length = 0;
    if (value < 0)
        out[length++] = u'-';
    while (n > 0)
        out[length++] = digits[--n];
    // The view points into `out` and no terminator is written, so it is valid only as long as that
    // buffer.
    return {out, length};
}

// Returns the entry index of the key, or -1. The hashes are compared before the keys, which avoids
// most calls to a costly equality or comparer.
int32_t HashCore::FindRaw(const void* key)
{
    const ValueOps* ops = KeyOps();
    CheckNullKey(ops, key);
    if (!_buckets)
        return -1;
    const int32_t hash = KeyHash(this, ops, key);
    int32_t* entries = _entries->Data();
    for (int32_t i = (*_buckets)[BucketOf(hash, _buckets->Length())]; i >= 0; i = entries[2 * i + 1])
        if (entries[2 * i] == hash && KeyEquals(this, ops, KeyAt(i), key))
            return i;
    return -1;
}

// Adds the key, or finds it already there. With `overwrite` the value is replaced and the stored
// key kept; without it a duplicate raises ArgumentException. For a set, `value` is not read and
// may be null. `added`, when given, tells whether the entry is new, and the entry's index is
// returned in both cases.
int32_t HashCore::InsertRaw(const void* key, const void* value, bool overwrite, bool* added)
{
    const ValueOps* kops = KeyOps();
    const ValueOps* vops = ValueOpsOrNull();
    CheckNullKey(kops, key);
    if (added)
        *added = false;
    const int32_t hash = KeyHash(this, kops, key);
    if (_buckets)
    {
        int32_t* entries = _entries->Data();
        for (int32_t i = (*_buckets)[BucketOf(hash, _buckets->Length())]; i >= 0; i = entries[2 * i + 1])
            if (entries[2 * i] == hash && KeyEquals(this, kops, KeyAt(i), key))
            {
                if (!overwrite)
                    ThrowArgument("An element with the same key already exists in the dictionary.");
                if (vops)
                    std::memcpy(ValueAt(i), value, static_cast<std::size_t>(vops->size));
                // Writing to an existing key also counts as a change, even when the value is the
                // same, and ends running enumerations.
                ++_version;
                return i;
            }
    }
    int32_t index;
    if (_freeCount > 0)
    {
        // The entry freed last is used first. After entries 2 and then 5 were removed, the next
        // key takes 5 and the one after it 2. A new key can thus appear in the middle of the
        // enumeration order.
        index = _freeList;
        _freeList = (*_entries)[2 * index + 1];
        --_freeCount;
    }
    else
    {
        // _count includes freed entries, so it only says where the untouched part of the tables
        // begins. They grow when that part is used up: 4, 8, 16 and so on.
        const int32_t capacity = _keys ? _keys->Length() : 0;
        if (_count == capacity)
            Grow(this, capacity == 0 ? 4 : capacity * 2);
        index = _count++;
    }
    // These are taken only now because Grow replaces both arrays; anything read before it would
    // belong to the old tables.
    int32_t* e = _entries->Data();
    int32_t& head = (*_buckets)[BucketOf(hash, _buckets->Length())];
    e[2 * index] = hash;
    // The new entry goes in front of its chain, so its link takes the old head before the head is
    // overwritten.
    e[2 * index + 1] = head;
    head = index;
    std::memcpy(KeyAt(index), key, static_cast<std::size_t>(kops->size));
    if (vops)
        std::memcpy(ValueAt(index), value, static_cast<std::size_t>(vops->size));
    ++_version;
    if (added)
        *added = true;
    return index;
}

bool HashCore::RemoveRaw(const void* key)
{
    const ValueOps* kops = KeyOps();
    CheckNullKey(kops, key);
    if (!_buckets)
        return false;
    const int32_t hash = KeyHash(this, kops, key);
    int32_t* e = _entries->Data();
    // `link` is the place that points at the current entry: the bucket itself, or the link of the
    // entry before it. Unlinking is then a single write, with no special case for the first entry
    // of a chain.
    int32_t* link = &(*_buckets)[BucketOf(hash, _buckets->Length())];
    for (int32_t i = *link; i >= 0; link = &e[2 * i + 1], i = *link)
    {
        if (e[2 * i] != hash || !KeyEquals(this, kops, KeyAt(i), key))
            continue;
        *link = e[2 * i + 1];
        // -1 marks the entry as unused, and its link now serves the free list. This must come
        // after the unlinking above, which still needs the old link.
        e[2 * i] = -1;
        e[2 * i + 1] = _freeList;
        _freeList = i;
        ++_freeCount;
        // Zeroing the slots lets go of the key and value objects, which the arrays would otherwise
        // keep alive until the entry is used again.
        std::memset(KeyAt(i), 0, static_cast<std::size_t>(kops->size));
        if (const ValueOps* vops = ValueOpsOrNull())
            std::memset(ValueAt(i), 0, static_cast<std::size_t>(vops->size));
        ++_version;
        return true;
    }
    return false;
}

// A walk over all used entries, so the cost grows with the table. A set has no values and gives
// false.
bool HashCore::ContainsValueRaw(const void* value)
{
    const ValueOps* vops = ValueOpsOrNull();
    if (vops == nullptr)
        return false;
    for (int32_t i = NextUsed(0); i >= 0; i = NextUsed(i + 1))
        if (vops->equals(ValueAt(i), value))
            return true;
    return false;
}

void HashCore::Clear()
{
    // The storage is kept for the refill (a set emptied every frame would otherwise
    // regrow from nothing each time). The buckets are emptied; of the key and value
    // slots only those that may hold references are cleared, so that the collector lets
    // go of what they pointed at. Entries at or past the count are never read.
    if (_count > 0)
    {
        // Bytes of 0xff make every int -1, the mark of an empty chain.
        if (_buckets)
            std::memset(_buckets->Data(), 0xff, static_cast<std::size_t>(_buckets->Length()) * sizeof(int32_t));
        const auto holdsReferences = [](ClassInfo* k) { return !(k->isValueType && k->pointerFree); };
        ClassInfo* key = KeyClass();
        if (_keys && holdsReferences(key))
            ClearElements(_keys.Get(), 0, _count, OpsOf(key)->size);
        ClassInfo* value = ValueClass();
        if (value && _values && holdsReferences(value))
            ClearElements(_values.Get(), 0, _count, OpsOf(value)->size);
        _count = 0;
        _freeList = -1;
        _freeCount = 0;
    }
    ++_version;
}

Ref<System::Collections::IEnumerator> HashCore::NewEnumerator()
{
    return detail::NewCollectionEnumerator(this, detail::CollectionEnumerator::kHash, _version);
}

// What an enumerator returns for an entry: the boxed key for a set, a boxed KeyValuePair for a
// dictionary. It is a copy, so later writes to the table do not show in it.
System::Object* HashCore::NewKeyValuePair(int32_t entry)
{
    const ValueOps* kops = KeyOps();
    if (IsSet())
        return BoxValue(kops, KeyAt(entry));
    const ValueOps* vops = ValueOpsOrNull();
    ClassInfo* pairClass = detail::KeyValuePairClass(TypeRecordOf(KeyClass()), TypeRecordOf(ValueClass()));
    auto* box = static_cast<BoxedObject*>(pairClass->NewRaw());
    auto* payload = static_cast<char*>(box->Payload());
    std::memcpy(payload, KeyAt(entry), static_cast<std::size_t>(kops->size));
    // Field offsets count from the start of the object, while the payload begins after the header,
    // so the header size is taken off.
    const int32_t valueOffset = pairClass->fields[1]->offset - static_cast<int32_t>(kObjectHeaderSize);
    std::memcpy(payload + valueOffset, ValueAt(entry), static_cast<std::size_t>(vops->size));
    return box;
}

// Keys in entry order. ValuesToArray walks the entries in the same way, so without a change in
// between, position n in both arrays belongs to the same entry.
ArrayObject* HashCore::KeysToArray()
{
    ArrayObject* out = NewStorage(KeyClass(), get_Count());
    int32_t k = 0;
    const int32_t es = KeyOps()->size;
    for (int32_t i = NextUsed(0); i >= 0; i = NextUsed(i + 1))
        std::memcpy(static_cast<char*>(out->Data()) + static_cast<std::size_t>(k++) * es, KeyAt(i), static_cast<std::size_t>(es));
    return out;
}

ArrayObject* HashCore::ValuesToArray()
{
    ArrayObject* out = NewStorage(ValueClass(), get_Count());
    int32_t k = 0;
    // Reads the value operations without a null test, so this is for dictionaries only; a set has
    // none.
    const int32_t es = ValueOpsOrNull()->size;
    for (int32_t i = NextUsed(0); i >= 0; i = NextUsed(i + 1))
        std::memcpy(static_cast<char*>(out->Data()) + static_cast<std::size_t>(k++) * es, ValueAt(i), static_cast<std::size_t>(es));
    return out;
}

// ---- DictionaryImpl (IDictionary) ----------------------------------------------------

namespace
{
// Room on the stack for one unboxed key or value, aligned for values of up to 16-byte alignment.
// UnboxInto refuses types above 256 bytes before it writes.
struct KeyBuffer
{
    alignas(16) unsigned char bytes[256];
};
void UnboxInto(const ValueOps* ops, System::Object* obj, KeyBuffer& buffer, const char* name)
{
    if (ops->size > static_cast<int32_t>(sizeof buffer.bytes))
        ThrowNotSupported("element type too large");
    UnboxValue(ops, obj, buffer.bytes, name);
}

// A list of the array's elements as objects, with values boxed one by one. It is a snapshot and
// does not follow later changes of the table.
Ref<System::Collections::ICollection> ArrayToArrayList(ArrayObject* a)
{
    Ref<System::Collections::ArrayList> list = objrt::New<System::Collections::ArrayList>(a->Length());
    const ValueOps* ops = OpsOf(a->ElementClass());
    for (int32_t i = 0; i < a->Length(); ++i)
        list->AddBoxed(BoxValue(ops, static_cast<char*>(a->Data()) + static_cast<std::size_t>(i) * ops->size));
    return list;
}
}

Ref<System::Object> DictionaryImpl::IDictionary_get_Item(Ref<System::Object> key)
{
    const ValueOps* kops = KeyOps();
    if (!key)
        ThrowArgumentNull("key");
    // A boxed key of another class cannot be in a table with value-type keys, so it counts as
    // missing and is not an error.
    if (!kops->isRef && key->klass() != kops->klass)
        return nullptr;
    KeyBuffer k;
    UnboxInto(kops, key.Raw(), k, "key");
    int32_t i = FindRaw(k.bytes);
    // Null stands for a missing key, but a stored null reference gives the same answer;
    // IDictionary_Contains tells the two apart.
    return i < 0 ? nullptr : BoxValue(ValueOpsOrNull(), ValueAt(i));
}

void DictionaryImpl::IDictionary_set_Item(Ref<System::Object> key, Ref<System::Object> value)
{
    KeyBuffer k, v;
    UnboxInto(KeyOps(), key.Raw(), k, "key");
    UnboxInto(ValueOpsOrNull(), value.Raw(), v, "value");
    // Both objects are unpacked before this point, so a value of the wrong class raises without
    // changing the table. The `true` replaces the value of an existing key, where IDictionary_Add
    // passes `false` and raises.
    InsertRaw(k.bytes, v.bytes, true, nullptr);
}

void DictionaryImpl::IDictionary_Add(Ref<System::Object> key, Ref<System::Object> value)
{
    KeyBuffer k, v;
    UnboxInto(KeyOps(), key.Raw(), k, "key");
    UnboxInto(ValueOpsOrNull(), value.Raw(), v, "value");
    InsertRaw(k.bytes, v.bytes, false, nullptr);
}

bool DictionaryImpl::IDictionary_Contains(Ref<System::Object> key)
{
    const ValueOps* kops = KeyOps();
    if (!key)
        ThrowArgumentNull("key");
    if (!kops->isRef && key->klass() != kops->klass)
        return false;
    if (kops->isRef && !key->klass()->IsSubclassOf(kops->klass))
        return false;
    KeyBuffer k;
    UnboxInto(kops, key.Raw(), k, "key");
    return FindRaw(k.bytes) >= 0;
}

void DictionaryImpl::IDictionary_Remove(Ref<System::Object> key)
{
    // The test comes first so that a key of an unsuitable class is ignored, where unboxing it
    // would raise.
    if (!IDictionary_Contains(key))
        return;
    KeyBuffer k;
    UnboxInto(KeyOps(), key.Raw(), k, "key");
    RemoveRaw(k.bytes);
}

Ref<System::Collections::ICollection> DictionaryImpl::IDictionary_get_Keys()
{
    return ArrayToArrayList(KeysToArray());
}

Ref<System::Collections::ICollection> DictionaryImpl::IDictionary_get_Values()
{
    return ArrayToArrayList(ValuesToArray());
}

// ---- KeyValuePair`2 layout ------------------------------------------------------------

namespace detail
{
namespace
{
int32_t AlignOf(ClassInfo* k)
{
    // References align as pointers. A value class without a recorded alignment counts as 1, which
    // also keeps the divisions below from dividing by zero.
    return k->isValueType ? (k->align > 0 ? k->align : 1) : static_cast<int32_t>(sizeof(void*));
}

}

// Lays out one closed pair type as a C++ struct of a key and a value would be, so that
// NewKeyValuePair can copy both into the box by offset.
void LayOutKeyValuePairHook(ClassInfo* instance)
{
    ClassInfo* key = instance->genericArgs[0].klass;
    ClassInfo* value = instance->genericArgs[1].klass;
    const int32_t ks = ValueSizeOf(key), vs = ValueSizeOf(value);
    const int32_t ka = AlignOf(key), va = AlignOf(value);
    // Rounds the key's size up to the value's alignment. A 4-byte key with an 8-byte value puts
    // the value at (4 + 7) / 8 * 8 = 8.
    const int32_t valueOffset = (ks + va - 1) / va * va;
    const int32_t align = ka > va ? ka : va;
    // The total is rounded up to the larger alignment, so that pairs in an array stay aligned: an
    // 8-byte key and a 4-byte value take 16 bytes, not 12.
    const int32_t size = (valueOffset + vs + align - 1) / align * align;
    instance->valueSize = size;
    instance->align = align;
    instance->instanceSize = static_cast<int32_t>(kObjectHeaderSize) + size;
    // One part that may hold a reference is enough to make the whole pair count as holding
    // references.
    instance->pointerFree = key->isValueType && key->pointerFree && value->isValueType && value->pointerFree;
    instance->fields[0]->offset = static_cast<int32_t>(kObjectHeaderSize);
    instance->fields[1]->offset = static_cast<int32_t>(kObjectHeaderSize) + valueOffset;
}

ClassInfo* KeyValuePairClass(const TypeRecord& key, const TypeRecord& value)
{
    return MakeGenericInstance(ClassOf<KeyValuePairDefinition>(), {key, value});
}
}

// ---- StackCore and QueueCore -------------------------------------------------------------

void StackCore::ctor()
{
    System::Object::ctor();
    _array = NewStorage(ElementClass(), 0);
}

void StackCore::ctor(int32_t capacity)
{
    System::Object::ctor();
    if (capacity < 0)
        ThrowArgumentOutOfRange("capacity");
    _array = NewStorage(ElementClass(), capacity);
}

ClassInfo* StackCore::ElementClass()
{
    return ElementOf(this, 0);
}

const ValueOps* StackCore::Ops()
{
    return OpsOf(ElementClass());
}

void StackCore::ThrowEmpty()
{
    ThrowInvalidOperation("Stack empty.");
}

// Doubles the storage, starting with 4. It does not touch _size or _version, which are left to
// PushRaw.
void StackCore::Grow()
{
    const int32_t cap = _array ? _array->Length() : 0;
    ArrayObject* next = NewStorage(ElementClass(), cap == 0 ? 4 : cap * 2);
    if (_array)
        CopyElements(next, 0, _array.Get(), 0, _size, Ops()->size);
    _array = next;
}

void StackCore::PushRaw(const void* value)
{
    const int32_t es = Ops()->size;
    if (!_array || _size == _array->Length())
        Grow();
    std::memcpy(static_cast<char*>(_array->Data()) + static_cast<std::size_t>(_size) * es, value, static_cast<std::size_t>(es));
    ++_size;
    ++_version;
}

// The address of the top element inside the storage. Use it before the next push or pop: a push
// may replace the storage, and a pop zeroes the slot.
void* StackCore::PeekRaw()
{
    if (_size == 0)
        ThrowEmpty();
    return static_cast<char*>(_array->Data()) + static_cast<std::size_t>(_size - 1) * Ops()->size;
}

// Copies the top element to `out`, which must have room for one element, and zeroes its slot so
// that the stack no longer holds a popped object. An empty stack raises in PeekRaw before `out` is
// written.
void StackCore::PopRaw(void* out)
{
    void* top = PeekRaw();
    const int32_t es = Ops()->size;
    std::memcpy(out, top, static_cast<std::size_t>(es));
    std::memset(top, 0, static_cast<std::size_t>(es));
    --_size;
    ++_version;
}

bool StackCore::ContainsRaw(const void* value)
{
    const ValueOps* ops = Ops();
    for (int32_t i = 0; i < _size; ++i)
        if (ops->equals(static_cast<char*>(_array->Data()) + static_cast<std::size_t>(i) * ops->size, value))
            return true;
    return false;
}

void StackCore::Clear()
{
    if (_array && _size)
        ClearElements(_array.Get(), 0, _size, Ops()->size);
    _size = 0;
    ++_version;
}

// Top first, the order in which the elements would be popped: pushing 1, 2, 3 gives 3, 2, 1.
ArrayObject* StackCore::ToArrayRaw()
{
    const int32_t es = Ops()->size;
    ArrayObject* out = NewStorage(ElementClass(), _size);
    for (int32_t i = 0; i < _size; ++i)
        std::memcpy(static_cast<char*>(out->Data()) + static_cast<std::size_t>(i) * es,
                    static_cast<char*>(_array->Data()) + static_cast<std::size_t>(_size - 1 - i) * es, static_cast<std::size_t>(es));
    return out;
}

Ref<System::Collections::IEnumerator> StackCore::NewEnumerator()
{
    return detail::NewCollectionEnumerator(this, detail::CollectionEnumerator::kStack, _version);
}

void QueueCore::ctor()
{
    System::Object::ctor();
    _array = NewStorage(ElementClass(), 0);
}

void QueueCore::ctor(int32_t capacity)
{
    System::Object::ctor();
    if (capacity < 0)
        ThrowArgumentOutOfRange("capacity");
    _array = NewStorage(ElementClass(), capacity);
}

ClassInfo* QueueCore::ElementClass()
{
    return ElementOf(this, 0);
}

const ValueOps* QueueCore::Ops()
{
    return OpsOf(ElementClass());
}

// The address of the element `i` places after the head in the circular storage. With 4 slots and
// the head at 3, element 2 is in slot (3 + 2) % 4 = 1. The array must not have length 0, which
// holds while i is below _size.
void* QueueCore::At(int32_t i)
{
    const int32_t cap = _array->Length();
    return static_cast<char*>(_array->Data()) + static_cast<std::size_t>((_head + i) % cap) * Ops()->size;
}

void QueueCore::EnqueueRaw(const void* value)
{
    const int32_t es = Ops()->size;
    const int32_t cap = _array ? _array->Length() : 0;
    // When full, head and tail are the same slot, as they are when empty, so _size and not the two
    // positions decides.
    if (_size == cap)
    {
        ArrayObject* next = NewStorage(ElementClass(), cap == 0 ? 4 : cap * 2);
        // Growing also straightens the ring. With 4 slots and the head at 2, slots 2, 3, 0, 1 are
        // copied to 0, 1, 2, 3; the head becomes 0 and the tail 4. At() still reads the old array,
        // so _array is replaced only after the loop.
        for (int32_t i = 0; i < _size; ++i)
            std::memcpy(static_cast<char*>(next->Data()) + static_cast<std::size_t>(i) * es, At(i), static_cast<std::size_t>(es));
        _array = next;
        _head = 0;
        _tail = _size;
    }
    std::memcpy(static_cast<char*>(_array->Data()) + static_cast<std::size_t>(_tail) * es, value, static_cast<std::size_t>(es));
    _tail = (_tail + 1) % _array->Length();
    ++_size;
    ++_version;
}

void* QueueCore::PeekRaw()
{
    if (_size == 0)
        ThrowInvalidOperation("Queue empty.");
    return At(0);
}

// Copies the oldest element to `out`, zeroes its slot and moves the head on, wrapping at the end.
// Nothing else moves, so the cost does not depend on the length.
void QueueCore::DequeueRaw(void* out)
{
    void* head = PeekRaw();
    const int32_t es = Ops()->size;
    std::memcpy(out, head, static_cast<std::size_t>(es));
    std::memset(head, 0, static_cast<std::size_t>(es));
    _head = (_head + 1) % _array->Length();
    --_size;
    ++_version;
}

bool QueueCore::ContainsRaw(const void* value)
{
    const ValueOps* ops = Ops();
    for (int32_t i = 0; i < _size; ++i)
        if (ops->equals(At(i), value))
            return true;
    return false;
}

void QueueCore::Clear()
{
    // The elements may wrap around the end, so the whole array is cleared and not just the first
    // _size slots. An empty queue needs none of this, as each dequeue has cleared its slot.
    if (_array && _size)
        ClearElements(_array.Get(), 0, _array->Length(), Ops()->size);
    _head = _tail = _size = 0;
    ++_version;
}

// Oldest first, read through At(), so a wrapped queue comes out as one straight run.
ArrayObject* QueueCore::ToArrayRaw()
{
    const int32_t es = Ops()->size;
    ArrayObject* out = NewStorage(ElementClass(), _size);
    for (int32_t i = 0; i < _size; ++i)
        std::memcpy(static_cast<char*>(out->Data()) + static_cast<std::size_t>(i) * es, At(i), static_cast<std::size_t>(es));
    return out;
}

Ref<System::Collections::IEnumerator> QueueCore::NewEnumerator()
{
    return detail::NewCollectionEnumerator(this, detail::CollectionEnumerator::kQueue, _version);
}
}

// ---- Hashtable ------------------------------------------------------------------------

namespace System::Collections
{
using objrt::Ref;

namespace
{
constexpr int32_t kPrimes[] = {11, 17, 37, 79, 163, 331, 673, 1361, 2729, 5471, 10949, 21911, 43853, 87719, 175447,
                               350899, 701819, 1403641, 2807303, 5614657, 11229331, 22458671, 44917381, 89834777,
                               179669557, 359339171, 718678369, 1437356741, 2147483647};
// Marks in _hashes for slots without a key. Stored hashes are never negative, so one test for a
// negative number finds both. A search stops at kEmpty but must go on past kDeleted, since the key
// may have been placed beyond a slot that was still taken then.
constexpr int32_t kEmpty = -1;
constexpr int32_t kDeleted = -2;

// The first listed size that is large enough; more than the last one raises OverflowException.
int32_t PrimeAtLeast(int32_t n)
{
    for (int32_t p : kPrimes)
        if (p >= n)
            return p;
    objrt::ThrowOverflow("Hashtable too large");
}
}

void Hashtable::ctor()
{
    Object::ctor();
}

void Hashtable::ctor(int32_t capacity)
{
    Object::ctor();
    if (capacity < 0)
        objrt::ThrowArgumentOutOfRange("capacity");
    if (capacity > 0)
        Rehash(capacity);
}

void Hashtable::ctor(Ref<IEqualityComparer> comparer)
{
    Object::ctor();
    _comparer = comparer;
}

// Clears the sign bit so that a hash can never equal one of the two marks. The key must not be
// null; FindSlot has checked that for Insert.
int32_t Hashtable::Hash(Object* key)
{
    if (_comparer)
        return _comparer.Cast<IEqualityComparer>()->KeyHashCode(key) & 0x7fffffff;
    return key->GetHashCode() & 0x7fffffff;
}

// The same object counts as equal without asking the comparer or Equals.
bool Hashtable::KeyEquals(Object* a, Object* b)
{
    if (a == b)
        return true;
    if (_comparer)
        return _comparer.Cast<IEqualityComparer>()->KeyEquals(a, b);
    return a->Equals(b);
}

// Returns the key's slot or -1, and raises on a null key, which gives all the public lookups their
// null check.
int32_t Hashtable::FindSlot(Object* key)
{
    if (key == nullptr)
        objrt::ThrowArgumentNull("key");
    if (!_hashes)
        return -1;
    const int32_t size = _hashes->Length();
    const int32_t hash = Hash(key);
    int32_t* hashes = _hashes->Data();
    // Double hashing over a prime size; the step (a division) is only worked out when
    // the first slot is not the key's, and each step wraps without one.
    int32_t step = 0;
    // With 17 slots and hash 40 the search starts at 40 % 17 = 6 with a step of 1 + 40 % 16 = 9,
    // and tries 6, 15, then 24 - 17 = 7. Trying at most `size` slots ends the search even when no
    // empty slot is left.
    for (int32_t n = 0, slot = hash % size; n < size; ++n)
    {
        if (hashes[slot] == kEmpty)
            return -1;
        if (hashes[slot] == hash && KeyEquals(_keys->Data()[slot].Raw(), key))
            return slot;
        if (step == 0)
            step = 1 + hash % (size - 1);
        slot += step;
        if (slot >= size)
            slot -= size;
    }
    return -1;
}

// Moves the entries to new arrays with room for `minimumSize` keys at no more than 70% full: 10
// keys ask for 10 * 10 / 7 + 1 = 15 slots and get 17.
void Hashtable::Rehash(int32_t minimumSize)
{
    const int32_t size = PrimeAtLeast(minimumSize * 10 / 7 + 1);
    auto keys = objrt::Array<Ref<Object>>::New(size);
    auto values = objrt::Array<Ref<Object>>::New(size);
    auto hashes = objrt::Array<int32_t>::New(size);
    for (int32_t i = 0; i < size; ++i)
        hashes->Data()[i] = kEmpty;
    if (_hashes)
    {
        for (int32_t i = 0; i < _hashes->Length(); ++i)
        {
            // Reusing the stored hash avoids calls to the keys or the comparer. Both marks are
            // skipped, so the new table has no deleted slots.
            const int32_t h = _hashes->Data()[i];
            if (h < 0)
                continue;
            // Must be the same start and step as in FindSlot and Insert, or the entries could not
            // be found again.
            const int32_t step = 1 + h % (size - 1);
            int32_t slot = h % size;
            while (hashes->Data()[slot] != kEmpty)
                slot = (slot + step) % size;
            hashes->Data()[slot] = h;
            keys->Data()[slot] = _keys->Data()[i];
            values->Data()[slot] = _values->Data()[i];
        }
    }
    _keys = keys;
    _values = values;
    _hashes = hashes;
    // Counts slots that are not empty, deleted ones included. After the move only live entries are
    // left, so the two counts agree.
    _occupied = _count;
}

// Sets the value of a key. For a key that is already present, `add` decides between raising
// ArgumentException and replacing the value.
void Hashtable::Insert(Object* key, Object* value, bool add)
{
    int32_t slot = FindSlot(key);
    if (slot >= 0)
    {
        if (add)
        {
            std::string m = "Item has already been added. Key in dictionary: '" + key->ToString()->ToUtf8() +
                            "'  Key being added: '" + key->ToString()->ToUtf8() + "'";
            objrt::ThrowArgument(m.c_str());
        }
        _values->Data()[slot] = value;
        ++_version;
        return;
    }
    // Deleted slots count here because they make searches longer too. With 17 slots the 12th
    // occupied one triggers the move, as 120 > 119. The new size follows the live keys: 11 give
    // 24, so 35 wanted and 37 taken, while 2 live keys among many deleted ones shrink the table to
    // 11 slots.
    if (!_hashes || (_occupied + 1) * 10 > _hashes->Length() * 7)
        Rehash((_count + 1) * 2);
    const int32_t size = _hashes->Length();
    const int32_t hash = Hash(key);
    const int32_t step = 1 + hash % (size - 1);
    int32_t* hashes = _hashes->Data();
    slot = hash % size;
    // Stops at an empty or a deleted slot. Taking a deleted one is correct because FindSlot has
    // already shown that the key is not further along.
    while (hashes[slot] >= 0)
        slot = (slot + step) % size;
    // A reused deleted slot is already in _occupied, so only an empty one adds to it.
    if (hashes[slot] == kEmpty)
        ++_occupied;
    hashes[slot] = hash;
    _keys->Data()[slot] = key;
    _values->Data()[slot] = value;
    ++_count;
    ++_version;
}

Ref<Object> Hashtable::get_Item(Ref<Object> key)
{
    int32_t slot = FindSlot(key.Raw());
    // A missing key gives null, just as a stored null does; ContainsKey tells them apart.
    return slot < 0 ? nullptr : _values->Data()[slot];
}

void Hashtable::set_Item(Ref<Object> key, Ref<Object> value)
{
    Insert(key.Raw(), value.Raw(), false);
}

void Hashtable::Add(Ref<Object> key, Ref<Object> value)
{
    Insert(key.Raw(), value.Raw(), true);
}

bool Hashtable::ContainsKey(Ref<Object> key)
{
    return FindSlot(key.Raw()) >= 0;
}

bool Hashtable::ContainsValue(Ref<Object> value)
{
    for (int32_t i = NextUsed(0); i >= 0; i = NextUsed(i + 1))
    {
        Object* v = _values->Data()[i].Raw();
        // Null is a valid value to look for: it matches a stored null by identity, and Equals is
        // called only when both sides are objects.
        if (v == value.Raw() || (v && value && v->Equals(value)))
            return true;
    }
    return false;
}

void Hashtable::Remove(Ref<Object> key)
{
    int32_t slot = FindSlot(key.Raw());
    if (slot < 0)
        return;
    // Marked deleted and not empty, so that searches for keys placed beyond this slot still reach
    // them. For the same reason _occupied stays as it is and only _count goes down.
    _hashes->Data()[slot] = kDeleted;
    _keys->Data()[slot] = nullptr;
    _values->Data()[slot] = nullptr;
    --_count;
    ++_version;
}

void Hashtable::Clear()
{
    // Drops the arrays altogether, unlike HashCore::Clear, which keeps its storage; the next
    // insert starts again from a small table.
    _keys = nullptr;
    _values = nullptr;
    _hashes = nullptr;
    _count = 0;
    _occupied = 0;
    ++_version;
}

// The first slot at or after `slot` that holds an entry, or -1. Calling it with the last result
// plus 1 walks the table in slot order, which a Rehash may change.
int32_t Hashtable::NextUsed(int32_t slot)
{
    if (!_hashes)
        return -1;
    for (int32_t i = slot < 0 ? 0 : slot; i < _hashes->Length(); ++i)
        if (_hashes->Data()[i] >= 0)
            return i;
    return -1;
}

Ref<ArrayList> Hashtable::get_Keys()
{
    Ref<ArrayList> out = objrt::New<ArrayList>(_count);
    for (int32_t i = NextUsed(0); i >= 0; i = NextUsed(i + 1))
        out->Add(_keys->Data()[i]);
    return out;
}

// Walks the slots as get_Keys does, so the two lists match position by position as long as the
// table is not changed in between.
Ref<ArrayList> Hashtable::get_Values()
{
    Ref<ArrayList> out = objrt::New<ArrayList>(_count);
    for (int32_t i = NextUsed(0); i >= 0; i = NextUsed(i + 1))
        out->Add(_values->Data()[i]);
    return out;
}

Ref<IEnumerator> Hashtable::GetEnumerator()
{
    return objrt::detail::NewCollectionEnumerator(this, objrt::detail::CollectionEnumerator::kHashtable, _version);
}

DictionaryEntry Hashtable::Iterator::operator*() const
{
    // Reads the table's current arrays, so it is valid only after operator!= has confirmed the
    // version and a slot of 0 or more.
    return DictionaryEntry{m_Table->_keys->Data()[m_Slot], m_Table->_values->Data()[m_Slot]};
}

Hashtable::Iterator& Hashtable::Iterator::operator++()
{
    m_Slot = m_Table->NextUsed(m_Slot + 1);
    return *this;
}

// The other iterator is ignored: the end is reached when NextUsed has given -1. A range-for loop
// evaluates this before each pass, so a change made in the loop body raises before the next entry
// is read.
bool Hashtable::Iterator::operator!=(const Iterator&) const
{
    if (m_Table->_version != m_Version)
        objrt::ThrowInvalidOperation(objrt::kModified);
    return m_Slot >= 0;
}

Hashtable::Iterator Hashtable::begin()
{
    return Iterator(this, NextUsed(0));
}
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, objrt::detail::CollectionEnumerator, "System.Collections", "<CollectionEnumerator>")
{
    using T = objrt::detail::CollectionEnumerator;
    // Describes the enumerator to the runtime with its interfaces, fields and methods; Current has
    // no setter, hence the nullptr.
    c.Sealed();
    c.Implements<System::Collections::IEnumerator>();
    c.Implements<System::IDisposable>();
    c.Field("m_Collection", &T::m_Collection, objrt::attrs::Private);
    c.Field("m_Index", &T::m_Index, objrt::attrs::Private);
    c.Field("m_Version", &T::m_Version, objrt::attrs::Private);
    c.Field("m_Kind", &T::m_Kind, objrt::attrs::Private);
    c.Field("m_Current", &T::m_Current, objrt::attrs::Private);
    c.Method("MoveNext", &T::MoveNext, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Property("Current", &T::get_Current, nullptr, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("Reset", &T::Reset, objrt::attrs::Public | objrt::attrs::Virtual);
    c.Method("Dispose", &T::Dispose, objrt::attrs::Public | objrt::attrs::Virtual);
}
