#pragma once
// System.Collections.Generic.Dictionary`2, HashSet`1 and KeyValuePair`2.
// Dictionary<K,V> and HashSet<T> are typed views of one erased hash table
// (buckets, an entries array and a free list): enumeration follows insertion
// order while nothing was removed; freed entries are reused most recently
// freed first.
#include "System/Collections/Generic/List.h"
#include "objrt/texthash.h"

#include <cstring>
#include <string_view>

namespace objrt
{
// The erased hash table shared by Dictionary`2 and HashSet`1.
class HashCore : public System::Object
{
public:
    using Base = System::Object;
    static ClassInfo* StaticClass() { return System::Object::StaticClass(); }

    Ref<Array<int32_t>> _buckets;    // entry index per bucket, -1 for none
    Ref<Array<int32_t>> _entries;    // two per entry: hash (-1 when free), next entry
    Ref<ArrayObject> _keys;
    Ref<ArrayObject> _values;        // null for sets
    int32_t _count;                  // entries used so far, free ones included
    int32_t _freeList;
    int32_t _freeCount;
    int32_t _version;
    Ref<System::Object> _comparer;   // an IEqualityComparer, or null for the default

    void ctor();
    void ctor(int32_t capacity);
    void ctor(Ref<System::Collections::IEqualityComparer> comparer);

    bool IsSet();
    ClassInfo* KeyClass();
    ClassInfo* ValueClass();
    const ValueOps* KeyOps();
    const ValueOps* ValueOpsOrNull();
    int32_t get_Count() { return _count - _freeCount; }

    int32_t FindRaw(const void* key);
    // Adds (duplicate: ArgumentException unless `overwrite`) and returns the entry index.
    int32_t InsertRaw(const void* key, const void* value, bool overwrite, bool* added);
    bool RemoveRaw(const void* key);
    bool ContainsValueRaw(const void* value);
    void Clear();
    void* KeyAt(int32_t entry) { return static_cast<char*>(_keys->Data()) + static_cast<std::size_t>(entry) * KeyOps()->size; }
    void* ValueAt(int32_t entry)
    {
        return static_cast<char*>(_values->Data()) + static_cast<std::size_t>(entry) * ValueOpsOrNull()->size;
    }
    // Used entry at or after `entry` (-1 when none): the enumeration order.
    // Inline: every step of a foreach over a dictionary or set calls it.
    int32_t NextUsed(int32_t entry)
    {
        if (!_entries)
            return -1;
        const int32_t* e = _entries->Data();
        for (int32_t i = entry < 0 ? 0 : entry; i < _count; ++i)
            if (e[2 * i] >= 0)
                return i;
        return -1;
    }
    void CheckVersion(int32_t version)
    {
        if (version != _version)
            ListCore::ThrowModified();
    }
    [[noreturn]] static void ThrowKeyNotFound();
    // The bucket of a (non-negative) hash in a table of `bucketCount`, a power of two.
    static int32_t BucketOf(int32_t hash, int32_t bucketCount)
    {
        // Fibonacci hashing over a power-of-two table.
        const uint32_t h = static_cast<uint32_t>(hash) * 2654435769u;
        return static_cast<int32_t>(h >> (32 - __builtin_ctz(static_cast<uint32_t>(bucketCount))));
    }

    Ref<System::Collections::IEnumerator> NewEnumerator();
    System::Object* NewKeyValuePair(int32_t entry);   // boxed KeyValuePair (sets: the boxed key)
    ArrayObject* KeysToArray();
    ArrayObject* ValuesToArray();
};

class DictionaryImpl : public HashCore, public System::Collections::IDictionary
{
    OBJRT_CLASS(DictionaryImpl, HashCore)

public:
    int32_t get_Count() override { return HashCore::get_Count(); }
    void Clear() override { HashCore::Clear(); }
    Ref<System::Collections::IEnumerator> GetEnumerator() override { return NewEnumerator(); }
    Ref<System::Object> IDictionary_get_Item(Ref<System::Object> key) override;
    void IDictionary_set_Item(Ref<System::Object> key, Ref<System::Object> value) override;
    void IDictionary_Add(Ref<System::Object> key, Ref<System::Object> value) override;
    bool IDictionary_Contains(Ref<System::Object> key) override;
    void IDictionary_Remove(Ref<System::Object> key) override;
    Ref<System::Collections::ICollection> IDictionary_get_Keys() override;
    Ref<System::Collections::ICollection> IDictionary_get_Values() override;
};

class HashSetImpl : public HashCore, public System::Collections::ICollection
{
    OBJRT_CLASS(HashSetImpl, HashCore)

public:
    int32_t get_Count() override { return HashCore::get_Count(); }
    Ref<System::Collections::IEnumerator> GetEnumerator() override { return NewEnumerator(); }
};

namespace detail
{
ClassInfo* KeyValuePairClass(const TypeRecord& key, const TypeRecord& value);

// Keys whose default hashing and equality are known at compile time: the
// same values the erased table computes through the key class's operations
// (integers by value, 64-bit ones folded; strings by their cached ordinal hash;
// types by identity, System.Object's hash of the address: System.Type overrides
// neither and has no subclasses, and there is one Type object per class).
template <class K>
inline constexpr bool kTypedKey = std::is_same_v<K, int8_t> || std::is_same_v<K, uint8_t> ||
                                  std::is_same_v<K, int16_t> || std::is_same_v<K, uint16_t> ||
                                  std::is_same_v<K, char16_t> || std::is_same_v<K, int32_t> ||
                                  std::is_same_v<K, uint32_t> || std::is_same_v<K, int64_t> ||
                                  std::is_same_v<K, uint64_t> || std::is_same_v<K, Ref<System::String>> ||
                                  std::is_same_v<K, Ref<System::Type>>;

template <class K> inline int32_t TypedKeyHash(const K& key)
{
    if constexpr (std::is_same_v<K, Ref<System::String>>)
        return key.Get()->Hash();
    else if constexpr (std::is_same_v<K, Ref<System::Type>>)
        return objrt::AddressHash(key.Raw());   // as System::Object::GetHashCode
    else if constexpr (sizeof(K) <= 4)
        return static_cast<int32_t>(key);
    else
    {
        const uint64_t u = static_cast<uint64_t>(key);
        return static_cast<int32_t>(u ^ (u >> 32));
    }
}

// Ordinal equality of two texts: their UTF-16 units compared as bytes in one step (the
// view's comparison walks them one unit at a time).
inline bool SameUnits(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

template <class K> inline bool TypedKeyEquals(const K& a, const K& b)
{
    if constexpr (std::is_same_v<K, Ref<System::String>>)
    {
        const System::String* x = a.Get();
        const System::String* y = b.Get();
        return x == y || (x != nullptr && y != nullptr && SameUnits(x->View(), y->View()));
    }
    else if constexpr (std::is_same_v<K, Ref<System::Type>>)
        return a.Raw() == b.Raw();
    else
        return a == b;
}
}
}

namespace System::Collections::Generic
{
template <class K, class V> struct KeyValuePair
{
    K key;
    V value;

    K get_Key() const { return key; }
    V get_Value() const { return value; }
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::detail::KeyValuePairClass(objrt::detail::TypeRecordFor<K>(), objrt::detail::TypeRecordFor<V>());
        return k;
    }
};

// Typed views of Dictionary`2 and HashSet`1 objects (see List<T>).
template <class K, class V> class Dictionary
{
public:
    using ObjrtViewOf = objrt::DictionaryImpl;
    using Pair = KeyValuePair<K, V>;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k = objrt::MakeGenericInstance(
            objrt::DictionaryImpl::StaticClass(), {objrt::detail::TypeRecordFor<K>(), objrt::detail::TypeRecordFor<V>()});
        return k;
    }

    Dictionary() = delete;
    Dictionary(const Dictionary&) = delete;
    objrt::DictionaryImpl* Object() { return std::launder(reinterpret_cast<objrt::DictionaryImpl*>(this)); }

    void ctor() { Object()->HashCore::ctor(); }
    void ctor(int32_t capacity) { Object()->HashCore::ctor(capacity); }
    void ctor(objrt::Ref<System::Collections::IEqualityComparer> comparer) { Object()->HashCore::ctor(comparer); }

    int32_t get_Count() { return Object()->HashCore::get_Count(); }
    // Adds; an existing key raises ArgumentException, a null key ArgumentNullException.
    void Add(K key, V value) { Insert(key, value, false); }
    // A missing key raises KeyNotFoundException.
    V get_Item(K key)
    {
        int32_t i = Find(key);
        if (i < 0)
            objrt::HashCore::ThrowKeyNotFound();
        return Values()[i];
    }
    void set_Item(K key, V value) { Insert(key, value, true); }
    bool TryGetValue(K key, V& value)
    {
        int32_t i = Find(key);
        if (i < 0)
        {
            value = V{};
            return false;
        }
        value = Values()[i];
        return true;
    }
    bool ContainsKey(K key) { return Find(key) >= 0; }
    bool ContainsValue(V value) { return Object()->ContainsValueRaw(&value); }
    bool Remove(K key) { return Object()->RemoveRaw(&key); }
    void Clear() { Object()->HashCore::Clear(); }
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() { return Object()->NewEnumerator(); }
    // Snapshots in enumeration order.
    objrt::Ref<List<K>> get_Keys()
    {
        objrt::Ref<List<K>> out = objrt::New<List<K>>(get_Count());
        for (int32_t i = Object()->NextUsed(0); i >= 0; i = Object()->NextUsed(i + 1))
            out->Add(Keys()[i]);
        return out;
    }
    objrt::Ref<List<V>> get_Values()
    {
        objrt::Ref<List<V>> out = objrt::New<List<V>>(get_Count());
        for (int32_t i = Object()->NextUsed(0); i >= 0; i = Object()->NextUsed(i + 1))
            out->Add(Values()[i]);
        return out;
    }

    class Iterator
    {
    public:
        Iterator(Dictionary* d, int32_t entry) : m_Dict(d), m_Entry(entry), m_Version(d->Object()->_version) {}
        Pair operator*() const { return Pair{m_Dict->Keys()[m_Entry], m_Dict->Values()[m_Entry]}; }
        Iterator& operator++()
        {
            m_Entry = m_Dict->Object()->NextUsed(m_Entry + 1);
            return *this;
        }
        bool operator!=(const Iterator&) const
        {
            m_Dict->Object()->CheckVersion(m_Version);
            return m_Entry >= 0;
        }

    private:
        Dictionary* m_Dict;   // lives on the stack of the loop
        int32_t m_Entry;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, Object()->NextUsed(0)); }
    Iterator end() { return Iterator(this, -1); }

    K* Keys() { return static_cast<K*>(Object()->_keys->Data()); }
    V* Values() { return static_cast<V*>(Object()->_values->Data()); }

private:
    // The entry of a key, or -1: inline for keys of known hashing without a
    // custom comparer, else the erased table's search (the same answers).
    int32_t Find(const K& key)
    {
        objrt::DictionaryImpl* d = Object();
        if constexpr (objrt::detail::kTypedKey<K>)
        {
            if (!d->_comparer)
            {
                if constexpr (objrt::detail::kIsRef<K>)
                    if (!key)
                        objrt::ThrowArgumentNull("key");
                objrt::Array<int32_t>* buckets = d->_buckets.Get();
                if (buckets == nullptr)
                    return -1;
                const int32_t hash = objrt::detail::TypedKeyHash(key) & 0x7fffffff;
                const int32_t* entries = d->_entries->Data();
                const K* keys = Keys();
                for (int32_t i = buckets->Data()[objrt::HashCore::BucketOf(hash, buckets->Length())]; i >= 0;
                     i = entries[2 * i + 1])
                    if (entries[2 * i] == hash && objrt::detail::TypedKeyEquals(keys[i], key))
                        return i;
                return -1;
            }
        }
        return d->FindRaw(&key);
    }

    // Add (overwrite false) or set: inline while the key is new and a fresh entry
    // is free, or the key is present and is overwritten; the erased table does
    // the rest (duplicates, reused entries, growth) exactly as before.
    void Insert(const K& key, const V& value, bool overwrite)
    {
        objrt::DictionaryImpl* d = Object();
        if constexpr (objrt::detail::kTypedKey<K>)
        {
            if (!d->_comparer && d->_buckets && d->_freeCount == 0)
            {
                if constexpr (objrt::detail::kIsRef<K>)
                    if (!key)
                        objrt::ThrowArgumentNull("key");
                const int32_t hash = objrt::detail::TypedKeyHash(key) & 0x7fffffff;
                int32_t* entries = d->_entries->Data();
                int32_t& head = d->_buckets->Data()[objrt::HashCore::BucketOf(hash, d->_buckets->Length())];
                bool duplicate = false;
                for (int32_t i = head; i >= 0; i = entries[2 * i + 1])
                    if (entries[2 * i] == hash && objrt::detail::TypedKeyEquals(Keys()[i], key))
                    {
                        if (!overwrite)
                        {
                            duplicate = true;   // the erased table raises the error
                            break;
                        }
                        Values()[i] = value;
                        ++d->_version;
                        return;
                    }
                if (!duplicate && d->_count < d->_keys->Length())
                {
                    const int32_t index = d->_count++;
                    entries[2 * index] = hash;
                    entries[2 * index + 1] = head;
                    head = index;
                    Keys()[index] = key;
                    Values()[index] = value;
                    ++d->_version;
                    return;
                }
            }
        }
        d->InsertRaw(&key, &value, overwrite, nullptr);
    }

};

template <class T> class HashSet
{
public:
    using ObjrtViewOf = objrt::HashSetImpl;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k =
            objrt::MakeGenericInstance(objrt::HashSetImpl::StaticClass(), {objrt::detail::TypeRecordFor<T>()});
        return k;
    }

    HashSet() = delete;
    HashSet(const HashSet&) = delete;
    objrt::HashSetImpl* Object() { return std::launder(reinterpret_cast<objrt::HashSetImpl*>(this)); }

    void ctor() { Object()->HashCore::ctor(); }
    void ctor(objrt::Ref<System::Collections::IEqualityComparer> comparer) { Object()->HashCore::ctor(comparer); }
    int32_t get_Count() { return Object()->HashCore::get_Count(); }
    // False when the value is already present.
    bool Add(T value)
    {
        bool added = false;
        Object()->InsertRaw(&value, nullptr, true, &added);
        return added;
    }
    bool Contains(T value) { return Object()->FindRaw(&value) >= 0; }
    bool Remove(T value) { return Object()->RemoveRaw(&value); }
    void Clear() { Object()->HashCore::Clear(); }
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() { return Object()->NewEnumerator(); }
    void UnionWith(const objrt::Ref<HashSet>& other)
    {
        for (T v : *other.Get())
            Add(v);
    }
    objrt::Ref<List<T>> ToList()
    {
        objrt::Ref<List<T>> out = objrt::New<List<T>>(get_Count());
        for (int32_t i = Object()->NextUsed(0); i >= 0; i = Object()->NextUsed(i + 1))
            out->Add(static_cast<T*>(Object()->_keys->Data())[i]);
        return out;
    }

    class Iterator
    {
    public:
        Iterator(HashSet* s, int32_t entry) : m_Set(s), m_Entry(entry), m_Version(s->Object()->_version) {}
        T operator*() const { return static_cast<T*>(m_Set->Object()->_keys->Data())[m_Entry]; }
        Iterator& operator++()
        {
            m_Entry = m_Set->Object()->NextUsed(m_Entry + 1);
            return *this;
        }
        bool operator!=(const Iterator&) const
        {
            m_Set->Object()->CheckVersion(m_Version);
            return m_Entry >= 0;
        }

    private:
        HashSet* m_Set;
        int32_t m_Entry;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, Object()->NextUsed(0)); }
    Iterator end() { return Iterator(this, -1); }
};
}

namespace objrt
{
template <class K, class V> using Dictionary = System::Collections::Generic::Dictionary<K, V>;
template <class K, class V> using KeyValuePair = System::Collections::Generic::KeyValuePair<K, V>;
template <class T> using HashSet = System::Collections::Generic::HashSet<T>;
}
