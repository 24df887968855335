#pragma once
// How each kind of field is transferred. Every serializable class lists its fields
// once, in order, in a member template
//
//     template <class TransferFunction>
//     void Transfer(TransferFunction& transfer)
//     {
//         Super::Transfer(transfer);             // classes derived from Object: base fields first
//         transfer.Transfer(m_Speed, "m_Speed");
//         transfer.Transfer(m_Flags, "m_Flags", kMetaHideInEditor);
//         transfer.Align();                      // after a run of 1- and 2-byte fields
//     }
//
// that the four visitors (binary write, binary read, reference remapping, type tree)
// drive. A value type used as a nested field has such a member too and a
// `static const char* GetTypeString()` giving its type name ("Vector3f", ...).
//
// The visitors handle primitives, strings, std::vector and DynamicArray ("vector"),
// std::set ("set"), std::map ("map"), std::pair ("pair"), PPtr and LazyObjectRef,
// and nested structures through their Transfer member. Strings and arrays of 1- and
// 2-byte primitives are followed by 4-byte alignment on their own; class routines
// align after runs of small fields themselves.
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Transfer flags: one word carried by every visitor and tested by class routines.
enum TransferFlags : uint32_t
{
    kTransferNone = 0,
    // Object references are {m_FileID, m_PathID} of the serialized file being read or written.
    kTransferFileReferences = 0x1,
    // Type-tree nodes with kMetaNoIndex get index -1.
    kTransferNoIndexForFlaggedNodes = 0x20,
    // The data is in the other byte order (acted on by the constant blob writer only).
    kTransferSwapByteOrder = 0x200,
    // The object is copied through memory; classes may leave parts out.
    kTransferCopyThroughMemory = 0x4000,
};

// Meta flags: one word per field, stored in its type-tree node.
enum TransferMetaFlags : uint32_t
{
    kMetaNone = 0,
    kMetaHideInEditor = 0x1,
    // The reference is followed when collecting the objects reachable from an object.
    kMetaCollectReferences = 0x40,
    // With kTransferNoIndexForFlaggedNodes the node gets no index.
    kMetaNoIndex = 0x1000,
    // The stream is aligned to 4 bytes after this field.
    kMetaAlignBytes = 0x4000,
    // Some child of this node carries kMetaAlignBytes.
    kMetaAnyChildUsesAlignBytes = 0x8000,
};

// A nested structure: its Transfer member lists its fields.
template <class T, class Enable = void>
struct SerializeTraits
{
    static const char* GetTypeString(const T*) { return T::GetTypeString(); }
    static constexpr bool kIsPrimitive = false;
    // Whether a value may hold object references (nested structures are not inspected here).
    static constexpr bool kMayContainPPtr = true;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <class T>
struct SerializeTraitsPrimitive
{
    static constexpr bool kIsPrimitive = true;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define VANTA_SERIALIZE_PRIMITIVE(Type, Name)                                                                   \
    template <>                                                                                                \
    struct SerializeTraits<Type> : SerializeTraitsPrimitive<Type>                                              \
    {                                                                                                          \
        static const char* GetTypeString(const Type*) { return Name; }                                        \
    };

VANTA_SERIALIZE_PRIMITIVE(bool, "bool")
VANTA_SERIALIZE_PRIMITIVE(char, "char")
VANTA_SERIALIZE_PRIMITIVE(signed char, "SInt8")
VANTA_SERIALIZE_PRIMITIVE(unsigned char, "UInt8")
VANTA_SERIALIZE_PRIMITIVE(short, "SInt16")
VANTA_SERIALIZE_PRIMITIVE(unsigned short, "UInt16")
VANTA_SERIALIZE_PRIMITIVE(int, "int")
VANTA_SERIALIZE_PRIMITIVE(unsigned int, "unsigned int")
VANTA_SERIALIZE_PRIMITIVE(long, "SInt64")
VANTA_SERIALIZE_PRIMITIVE(unsigned long, "UInt64")
VANTA_SERIALIZE_PRIMITIVE(long long, "SInt64")
VANTA_SERIALIZE_PRIMITIVE(unsigned long long, "UInt64")
VANTA_SERIALIZE_PRIMITIVE(float, "float")
VANTA_SERIALIZE_PRIMITIVE(double, "double")
#undef VANTA_SERIALIZE_PRIMITIVE

static_assert(sizeof(long) == 8, "SInt64 is long on this platform");

// Strings: u32 length, the characters, padding to 4.
template <class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    using Type = std::basic_string<char, Traits, Allocator>;
    static const char* GetTypeString(const Type*) { return "string"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(Type& data, TransferFunction& transfer)
    {
        transfer.TransferString(data);
    }
};

// Uniform access to the growable arrays the visitors handle.
template <class Container>
struct ArrayAccess;

template <class T, class Allocator>
struct ArrayAccess<std::vector<T, Allocator>>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> cannot be transferred; use a vector of UInt8");
    using Element = T;
    static uint32_t Size(const std::vector<T, Allocator>& c) { return static_cast<uint32_t>(c.size()); }
    static T* Data(std::vector<T, Allocator>& c) { return c.data(); }
    // Returns the size reached.
    static uint32_t Resize(std::vector<T, Allocator>& c, uint32_t size)
    {
        c.resize(size);
        return static_cast<uint32_t>(c.size());
    }
};

template <class T>
struct ArrayAccess<DynamicArray<T>>
{
    using Element = T;
    static uint32_t Size(const DynamicArray<T>& c) { return c.Size(); }
    static T* Data(DynamicArray<T>& c) { return c.Data(); }
    // Grows to exactly the size read (no doubling).
    static uint32_t Resize(DynamicArray<T>& c, uint32_t size)
    {
        c.Reserve(size);
        if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>)
            c.ResizeUninitialized(size); // every element is overwritten by the caller
        else
            c.Resize(size);
        return c.Size();
    }
};

template <class Container>
struct SerializeTraitsArray
{
    using Element = typename ArrayAccess<Container>::Element;
    static const char* GetTypeString(const Container*) { return "vector"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = SerializeTraits<Element>::kMayContainPPtr;
    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeTraitsArray<std::vector<T, Allocator>>
{
};

template <class T>
struct SerializeTraits<DynamicArray<T>> : SerializeTraitsArray<DynamicArray<T>>
{
};

template <class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>>
{
    using Type = std::set<T, Compare, Allocator>;
    using Element = T;
    static const char* GetTypeString(const Type*) { return "set"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = SerializeTraits<T>::kMayContainPPtr;
    template <class TransferFunction>
    static void Transfer(Type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleSet(data);
    }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
    using Type = std::map<Key, Value, Compare, Allocator>;
    using Element = std::pair<Key, Value>;
    static const char* GetTypeString(const Type*) { return "map"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr =
        SerializeTraits<Key>::kMayContainPPtr || SerializeTraits<Value>::kMayContainPPtr;
    template <class TransferFunction>
    static void Transfer(Type& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    using Type = std::pair<First, Second>;
    static const char* GetTypeString(const Type*) { return "pair"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr =
        SerializeTraits<First>::kMayContainPPtr || SerializeTraits<Second>::kMayContainPPtr;
    template <class TransferFunction>
    static void Transfer(Type& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// Arrays of 1- and 2-byte primitives are followed by 4-byte alignment.
template <class Element>
constexpr bool kAlignAfterArrayOf = SerializeTraits<Element>::kIsPrimitive && sizeof(Element) < 4;
