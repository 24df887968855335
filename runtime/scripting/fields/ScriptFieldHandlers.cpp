// The handlers of the script-field command lists, one set per visitor: scalar fields,
// engine value types, strings, object references, curves, gradients and rect offsets,
// nested serializable classes, the serialization-callback hooks, and arrays and lists
// with their element codecs.
#include "runtime/scripting/fields/ScriptFieldHandlers.h"

#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/math/Gradient.h"
#include "runtime/core/math/Vector.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr int kHeaderSize = objrt::kObjectHeaderSize;
constexpr uint32_t kTypeString = 14;
constexpr uint32_t kTypeValueType = 17;
constexpr uint32_t kTypeClass = 18;
constexpr uint32_t kTypeGenericInst = 21;
constexpr uint32_t kTypeObject = 28;
constexpr uint32_t kTypeSzArray = 29;
constexpr uint32_t kMetaHideInEditorFlag = 1;
constexpr uint32_t kMetaVectorFlag = 0x200000;

// The native value of a script RectOffset (left, right, top, bottom).
struct RectOffsetValue
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
};

// The fewest stream bytes one value of each special type takes.
template <class Native>
constexpr uint32_t kMinimumStreamSize = 0;
template <>
constexpr uint32_t kMinimumStreamSize<AnimationCurve> = 12;
template <>
constexpr uint32_t kMinimumStreamSize<GradientNEW> = 68;
template <>
constexpr uint32_t kMinimumStreamSize<RectOffsetValue> = 16;
template <>
constexpr uint32_t kMinimumStreamSize<::GUIStyle> = 4 + 8 * 24 + 4 * 16 + 8 + 12 + 4 + 8 + 8 + 8 + 4;

template <class T>
T& VisitorOf(CommandRunContext& context)
{
    return *static_cast<T*>(context.visitor);
}

// Array elements, worked out here where the handlers run them (the layout is the
// runtime's: elements at kArrayDataOffset).
void* ElementAddress(ScriptingArray* array, int index, int elementSize)
{
    return reinterpret_cast<uint8_t*>(array) + objrt::kArrayDataOffset +
           static_cast<ptrdiff_t>(index) * static_cast<ptrdiff_t>(elementSize);
}
ScriptingObject* ElementAt(ScriptingArray* array, int index)
{
    ScriptingObject* element;
    std::memcpy(&element, ElementAddress(array, index, sizeof(void*)), sizeof element);
    return element;
}
void SetElementAt(ScriptingArray* array, int index, ScriptingObject* element)
{
    std::memcpy(ElementAddress(array, index, sizeof(void*)), &element, sizeof element);
}

// Where handlers of a description without an instance point the visitor (type trees
// of classes with no instance, array elements): never read or written.
uint8_t* Scratch()
{
    alignas(16) static thread_local uint8_t buffer[128];
    return buffer;
}

uint8_t* FieldAddress(const ScriptFieldCommandData& data, const InstanceRef& instance)
{
    if (!instance.instance)
        return Scratch();
    return static_cast<uint8_t*>(instance.instance) + data.offset - (instance.isObject ? 0 : kHeaderSize);
}

// The same for a visitor's handler: only a description runs without an instance (reads,
// writes and remaps always have the object, the struct or the element they work on).
template <class T>
[[gnu::always_inline]] inline uint8_t* FieldAddressFor(const ScriptFieldCommandData& data, const InstanceRef& instance)
{
    if constexpr (T::IsTypeTreeTransfer())
        return FieldAddress(data, instance);
    else
        return static_cast<uint8_t*>(instance.instance) + data.offset - (instance.isObject ? 0 : kHeaderSize);
}

template <class T>
T LoadAt(const uint8_t* address)
{
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}
template <class T>
void StoreAt(uint8_t* address, T value)
{
    std::memcpy(address, &value, sizeof(T));
}

ScriptingObject* NewConstructedObject(ScriptingClass* klass)
{
    ScriptingObject* object = ScriptingObjectNew(klass);
    ScriptingObjectConstruct(object);
    return object;
}

// A new script string for a text read; every empty text gets the runtime's one empty
// string (strings never change, so one serves every field, and no empty string is
// made and later visited per field).
ScriptingString* NewReadString(const char* text, size_t length)
{
    if (length == 0)
        return System::String::Empty().Get();
    return ScriptingStringNewWithLength(text, length);
}

// The script string a read stores for `text` (up to its first NUL): the string the
// slot holds already when that reads the same (strings never change, so keeping it
// is the same as making an equal one, and saves the collector the garbage), else a
// new one.
ScriptingString* StringForReadText(ScriptingString* current, const std::string& text)
{
    const size_t length = std::strlen(text.c_str());
    if (current && static_cast<size_t>(current->Length()) == length)
    {
        const char16_t* units = current->Chars();
        size_t i = 0;
        while (i < length && static_cast<unsigned char>(text[i]) < 0x80 && units[i] == static_cast<unsigned char>(text[i]))
            ++i;
        if (i == length)
            return current;
    }
    return NewReadString(text.data(), length);
}

// Whether the script string holds exactly the text's `length` bytes, all of them ASCII.
bool StringHoldsText(ScriptingString* current, const char* text, size_t length)
{
    if (!current || static_cast<size_t>(current->Length()) != length)
        return false;
    const char16_t* units = current->Chars();
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80 || units[i] != static_cast<unsigned char>(text[i]))
            return false;
    return true;
}

#if defined(__SSE2__)
// Whether the 8 (4) bytes at `bytes` are ASCII other than NUL (as signed bytes, greater
// than zero) and equal to the 8 (4) units at `units`.
[[gnu::always_inline]] inline bool EightHoldText(const char16_t* units, const uint8_t* bytes)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i narrow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    const __m128i ascii = _mm_cmpgt_epi8(narrow, zero);
    const __m128i same =
        _mm_cmpeq_epi16(_mm_unpacklo_epi8(narrow, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(units)));
    return (_mm_movemask_epi8(ascii) & 0xFF) == 0xFF && _mm_movemask_epi8(same) == 0xFFFF;
}
[[gnu::always_inline]] inline bool FourHoldText(const char16_t* units, const uint8_t* bytes)
{
    const __m128i zero = _mm_setzero_si128();
    int32_t word;
    std::memcpy(&word, bytes, sizeof word);
    const __m128i narrow = _mm_cvtsi32_si128(word);
    const __m128i ascii = _mm_cmpgt_epi8(narrow, zero);
    const __m128i same =
        _mm_cmpeq_epi16(_mm_unpacklo_epi8(narrow, zero), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(units)));
    return (_mm_movemask_epi8(ascii) & 0xF) == 0xF && (_mm_movemask_epi8(same) & 0xFF) == 0xFF;
}
#endif

// Whether all `length` bytes are ASCII other than NUL and the string's units are those
// bytes: then the text needs neither its NUL search nor a new string.
[[gnu::always_inline]] inline bool StringHoldsWholeText(ScriptingString* current, const uint8_t* bytes, size_t length)
{
    if (!current || static_cast<size_t>(current->Length()) != length)
        return false;
    const char16_t* units = current->Chars();
#if defined(__SSE2__)
    if (length >= 8)
    {
        // Eight at a time, the last eight overlapping those before when the length is
        // not a multiple of eight.
        size_t i = 0;
        for (; i + 8 <= length; i += 8)
            if (!EightHoldText(units + i, bytes + i))
                return false;
        return i == length || EightHoldText(units + length - 8, bytes + length - 8);
    }
    if (length >= 4)
        return FourHoldText(units, bytes) && FourHoldText(units + length - 4, bytes + length - 4);
#endif
    // ASCII other than NUL: 1 to 0x7F.
    for (size_t i = 0; i < length; ++i)
        if (static_cast<uint8_t>(bytes[i] - 1) >= 0x7F || units[i] != bytes[i])
            return false;
    return true;
}

// Copies the bytes of a value read (numbers only; the two never overlap). Most are a
// few words: those are copied as two overlapping loads and stores of one width rather
// than through a call.
[[gnu::always_inline]] inline void CopyReadBytes(void* destination, const uint8_t* source, size_t size)
{
    auto* out = static_cast<uint8_t*>(destination);
    if (size <= 16)
    {
        if (size >= 8)
        {
            uint64_t head, tail;
            std::memcpy(&head, source, 8);
            std::memcpy(&tail, source + size - 8, 8);
            std::memcpy(out, &head, 8);
            std::memcpy(out + size - 8, &tail, 8);
        }
        else if (size >= 4)
        {
            uint32_t head, tail;
            std::memcpy(&head, source, 4);
            std::memcpy(&tail, source + size - 4, 4);
            std::memcpy(out, &head, 4);
            std::memcpy(out + size - 4, &tail, 4);
        }
        else
            for (size_t i = 0; i < size; ++i)
                out[i] = source[i];
        return;
    }
    if (size <= 32)
    {
        uint8_t head[16], tail[16];
        std::memcpy(head, source, 16);
        std::memcpy(tail, source + size - 16, 16);
        std::memcpy(out, head, 16);
        std::memcpy(out + size - 16, tail, 16);
        return;
    }
    std::memcpy(out, source, size);
}

// Reads `size` bytes: copied from the locked block when they lie in it; otherwise a
// read that crosses into the next block is made in the reader's one crossing step,
// and a larger one by the reader's block-wise read.
[[gnu::always_inline]] inline void ReadBytes(BufferedCacheReader& cache, void* destination, size_t size)
{
    if (const uint8_t* bytes = cache.Peek(size))
    {
        CopyReadBytes(destination, bytes, size);
        cache.Skip(size);
    }
    else if (size <= 256)
        cache.ReadSlow(destination, size);
    else
        cache.Read(destination, size);
}

// Whether `size` more bytes can be read, as BufferedCacheReader::CanRead answers. Bytes
// that lie in the locked block (so inside the stream) and before the end of the range
// are answered here without the reader's call; anything else, an earlier error
// included, is left to CanRead, which reports what it refuses.
[[gnu::always_inline]] inline bool CanReadInRange(BufferedCacheReader& cache, uint64_t size)
{
    const size_t position = cache.GetPosition();
    const size_t end = cache.GetRangeEnd();
    if (position <= end && size <= end - position && cache.Peek(static_cast<size_t>(size)) && !cache.HasError() &&
        position >= cache.GetRangeStart())
        return true;
    return cache.CanRead(size);
}

// Reads a stored string (a u32 length, the bytes, alignment) into the script string
// slot of a field or an element, as StringForReadText makes it from the text the read
// gives; a string kept as it was is not stored again (the slot stays clean). Bytes that
// lie in the reader's block are compared where they are, without copying them out.
[[gnu::noinline]] void ReadStringIntoSlowly(ReadTransfer& transfer, uint8_t* slot)
{
    BufferedCacheReader& cache = transfer.GetCache();
    ScriptingString* const current = LoadAt<ScriptingString*>(slot);
    uint32_t length = 0;
    cache.Read(length);
    if (!CanReadInRange(cache, length))
        length = 0;
    const uint8_t* bytes = cache.Peek(length);
    ScriptingString* result = current;
    if (!bytes)
    {
        std::string text(length, '\0');
        if (length)
            ReadBytes(cache, text.data(), length);
        cache.Align();
        result = StringForReadText(current, text);
    }
    else
    {
        if (!StringHoldsWholeText(current, bytes, length))
        {
            const char* text = reinterpret_cast<const char*>(bytes);
            const void* nul = length ? std::memchr(text, 0, length) : nullptr;
            const size_t used = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length;
            if (!StringHoldsText(current, text, used))
                result = NewReadString(text, used);
        }
        cache.Skip(length);
        cache.Align();
    }
    if (result != current)
        StoreAt(slot, result);
}

// The same, with the case most reads meet inline: the length and the bytes lie in the
// reader's block and the range, and the slot holds that text already. Anything else
// goes through the whole read, from the length on.
[[gnu::always_inline]] inline void ReadStringInto(ReadTransfer& transfer, uint8_t* slot)
{
    BufferedCacheReader& cache = transfer.GetCache();
    if (const uint8_t* stored = cache.Peek(sizeof(uint32_t)))
    {
        uint32_t length;
        std::memcpy(&length, stored, sizeof length);
        const size_t whole = static_cast<size_t>(length) + sizeof length;
        const size_t position = cache.GetPosition();
        const size_t end = cache.GetRangeEnd();
        if (position <= end && whole <= end - position && cache.Peek(whole) && !cache.HasError() &&
            position >= cache.GetRangeStart() &&
            StringHoldsWholeText(LoadAt<ScriptingString*>(slot), stored + sizeof length, length))
        {
            cache.Skip(whole);
            cache.Align();
            return;
        }
    }
    ReadStringIntoSlowly(transfer, slot);
}

// A script string as UTF-8 up to its first U+0000; null gives the empty text.
std::string CopyStringFromScript(ScriptingString* string)
{
    std::string text = ScriptingStringToUTF8(string);
    size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

void RemapObjectReferenceID(RemapPPtrsTransfer& transfer, InstanceID& instanceID, uint32_t metaFlags)
{
    GenerateIDFunctor* functor = transfer.GetGenerateIDFunctor();
    if (!functor)
        return;
    if (metaFlags)
        transfer.PushFieldFlags(metaFlags);
    InstanceID mapped = functor->MapInstanceID(instanceID, transfer.GetCurrentFieldFlags());
    if (transfer.IsWriteBack())
        instanceID = mapped;
    if (metaFlags)
        transfer.PopFieldFlags();
}

// ---------------------------------------------------------------------------
// Engine value types

void DescribeValue(TypeTreeTransfer& transfer, const ScriptValueCodec& codec, const char* name, uint8_t* address,
                   uint32_t metaFlags)
{
    transfer.OpenField(name, codec.typeName, address, metaFlags | codec.nodeMetaFlags);
    if (codec.version)
        transfer.SetVersion(codec.version);
    if (codec.form == ScriptValueCodec::kBounds)
    {
        static const char* const kHalves[2] = {"m_Center", "m_Extent"};
        static const char* const kAxes[3] = {"x", "y", "z"};
        for (int half = 0; half < 2; ++half)
        {
            uint8_t* vector = address ? address + 12 * half : nullptr;
            transfer.OpenField(kHalves[half], "Vector3f", vector, kMetaVectorFlag);
            for (int axis = 0; axis < 3; ++axis)
            {
                transfer.OpenField(kAxes[axis], "float", vector ? vector + 4 * axis : nullptr, 0);
                transfer.GetCurrent()->m_ByteSize = 4;
                transfer.CloseField();
            }
            transfer.CloseField();
        }
    }
    else
    {
        for (int i = 0; i < codec.childCount; ++i)
        {
            // The matrix's children are in row order over column-major storage.
            int slot = codec.form == ScriptValueCodec::kMatrix ? (i % 4) * 4 + i / 4 : i;
            uint8_t* child = address ? address + codec.childSize * static_cast<uint32_t>(slot) : nullptr;
            transfer.OpenField(codec.childNames[i], codec.childType, child, codec.childMetaFlags);
            transfer.GetCurrent()->m_ByteSize = static_cast<int32_t>(codec.childSize);
            transfer.CloseField();
        }
    }
    transfer.CloseField();
}

[[gnu::always_inline]] inline void ReadValue(ReadTransfer& transfer, const ScriptValueCodec& codec, uint8_t* address)
{
    if (codec.form != ScriptValueCodec::kMatrix)
    {
        ReadBytes(transfer.GetCache(), address, codec.size);
        return;
    }
    float rows[16];
    BufferedCacheReader& cache = transfer.GetCache();
    // Rows that lie in the reader's block are taken from there.
    const uint8_t* stored = cache.Peek(sizeof rows);
    if (stored)
        std::memcpy(rows, stored, sizeof rows);
    else
        cache.ReadSlow(rows, sizeof rows);
    float columns[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            columns[column * 4 + row] = rows[row * 4 + column];
    std::memcpy(address, columns, sizeof columns);
    if (stored)
        cache.Skip(sizeof rows);
}

void WriteValue(WriteTransfer& transfer, const ScriptValueCodec& codec, const uint8_t* address)
{
    if (codec.form != ScriptValueCodec::kMatrix)
    {
        transfer.GetCache().Write(address, codec.size);
        return;
    }
    float columns[16];
    std::memcpy(columns, address, sizeof columns);
    float rows[16];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            rows[row * 4 + column] = columns[column * 4 + row];
    transfer.GetCache().Write(rows, sizeof rows);
}

// ---------------------------------------------------------------------------
// Curves, gradients and rect offsets: script objects owning a native value through
// their field `m_Ptr`.

template <class Native>
Native* NativeValueOf(ScriptingObject* object, int32_t nativeOffset)
{
    // A negative offset: the class has no `m_Ptr`, so no native value.
    if (!object || nativeOffset < 0)
        return nullptr;
    return LoadAt<Native*>(reinterpret_cast<uint8_t*>(object) + nativeOffset);
}

// Reads a value into the slot's object (a null slot first receives a new object, and so
// does one holding a shared curve: its other holders keep theirs as it is).
template <class Native>
void ReadIntoScript(ReadTransfer& transfer, const ScriptFieldCommandData& data, ScriptingObject*& slot,
                    const char* name, uint32_t metaFlags)
{
    if constexpr (std::is_same_v<Native, AnimationCurve>)
    {
        if (slot && ScriptingCurveIsShared(NativeValueOf<Native>(slot, data.nativeOffset)))
            slot = nullptr;
    }
    if (!slot)
        slot = NewConstructedObject(data.klass);
    if (Native* value = NativeValueOf<Native>(slot, data.nativeOffset))
        transfer.Transfer(*value, name, metaFlags);
    else
    {
        Native dropped;
        transfer.Transfer(dropped, name, metaFlags);
    }
}

// Writes the object's value; a null object is written with the values of a newly
// constructed one (made only for this), `orDefault` with the native default.
template <class Native>
void WriteFromScript(WriteTransfer& transfer, const ScriptFieldCommandData& data, ScriptingObject* object,
                     const char* name, uint32_t metaFlags, bool orDefault)
{
    if (!object && !orDefault)
        object = NewConstructedObject(data.klass);
    if (Native* value = NativeValueOf<Native>(object, data.nativeOffset))
        transfer.Transfer(*value, name, metaFlags);
    else
    {
        Native fallback;
        transfer.Transfer(fallback, name, metaFlags);
    }
}

// The object a curve, gradient, rect offset or style field is written from: a null
// field first receives a newly constructed object, which it keeps.
inline ScriptingObject* FieldObjectForWrite(const ScriptFieldCommandData& data, uint8_t* address)
{
    ScriptingObject* object = LoadAt<ScriptingObject*>(address);
    if (!object)
    {
        object = NewConstructedObject(data.klass);
        StoreAt(address, object);
    }
    return object;
}

template <class Native>
void DescribeSpecial(TypeTreeTransfer& transfer, const char* name, void* address, uint32_t metaFlags)
{
    if constexpr (std::is_same_v<Native, AnimationCurve>)
    {
        transfer.OpenField(name, "AnimationCurve", address, metaFlags);
        transfer.SetVersion(2);
        DynamicArray<Keyframe> keys(kMemTempAlloc);
        int32_t infinity = 2;
        transfer.Transfer(keys, "m_Curve", kMetaHideInEditorFlag);
        transfer.Transfer(infinity, "m_PreInfinity", kMetaHideInEditorFlag);
        transfer.Transfer(infinity, "m_PostInfinity", kMetaHideInEditorFlag);
        transfer.CloseField();
    }
    else
    {
        Native fallback;
        transfer.Transfer(fallback, name, metaFlags);
    }
}

// ---------------------------------------------------------------------------
// Scalar field handlers

template <class T, class V>
void TransferPrimitiveField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    V& value = *reinterpret_cast<V*>(FieldAddressFor<T>(data, context.instance));
    transfer.Transfer(value, data.name, data.metaFlags);
    if constexpr (sizeof(V) < 4)
        transfer.Align();
}

template <class T>
void TransferStringField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    uint8_t* address = FieldAddressFor<T>(data, context.instance);
    if constexpr (T::IsReading())
    {
        ReadStringInto(transfer, address);
    }
    else if constexpr (T::IsWriting())
    {
        std::string text = CopyStringFromScript(LoadAt<ScriptingString*>(address));
        transfer.Transfer(text, data.name, data.metaFlags);
    }
    else if constexpr (T::IsTypeTreeTransfer())
    {
        std::string text;
        transfer.Transfer(text, data.name, data.metaFlags);
    }
}

void DescribeObjectReference(TypeTreeTransfer& transfer, const char* name, ScriptingClass* klass, void* address,
                             uint32_t metaFlags)
{
    transfer.OpenField(name, MakeScriptPPtrTypeName(klass), address, metaFlags);
    int32_t fileID = 0;
    int32_t pathID = 0;
    transfer.Transfer(fileID, "m_FileID", kMetaHideInEditorFlag);
    transfer.Transfer(pathID, "m_PathID", kMetaHideInEditorFlag);
    transfer.CloseField();
}

template <class T>
void TransferObjectReferenceField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    uint8_t* address = FieldAddressFor<T>(data, context.instance);
    if constexpr (T::IsReading())
    {
        InstanceID instanceID = transfer.ReadInstanceID();
        StoreAt(address, instanceID ? InstanceIDToScriptingObject(instanceID, transfer.GetFlags(), data.klass)
                                    : nullptr);
    }
    else if constexpr (T::IsWriting())
        transfer.WriteInstanceID(
            ScriptingObjectGetInstanceID(ToEngineScriptingObject(LoadAt<ScriptingObject*>(address))));
    else if constexpr (T::IsTypeTreeTransfer())
        DescribeObjectReference(transfer, data.name, data.typeClass, address, data.metaFlags);
    else
    {
        InstanceID instanceID =
            ScriptingObjectGetInstanceID(ToEngineScriptingObject(LoadAt<ScriptingObject*>(address)));
        RemapObjectReferenceID(transfer, instanceID, data.metaFlags);
        StoreAt(address, InstanceIDToScriptingObject(instanceID, transfer.GetFlags(), data.klass));
    }
}

template <class T>
void TransferValueField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    uint8_t* address = FieldAddressFor<T>(data, context.instance);
    if constexpr (T::IsReading())
        ReadValue(transfer, *data.codec, address);
    else if constexpr (T::IsWriting())
        WriteValue(transfer, *data.codec, address);
    else if constexpr (T::IsTypeTreeTransfer())
        DescribeValue(transfer, *data.codec, data.name, address, data.metaFlags);
}

template <class T, class Native>
void TransferSpecialField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    uint8_t* address = FieldAddressFor<T>(data, context.instance);
    if constexpr (T::IsReading())
    {
        ScriptingObject* object = LoadAt<ScriptingObject*>(address);
        ReadIntoScript<Native>(transfer, data, object, data.name, data.metaFlags);
        StoreAt(address, object);
    }
    else if constexpr (T::IsWriting())
        WriteFromScript<Native>(transfer, data, FieldObjectForWrite(data, address), data.name, data.metaFlags, false);
    else if constexpr (T::IsTypeTreeTransfer())
        DescribeSpecial<Native>(transfer, data.name, address, data.metaFlags);
}

// The script GUIStyle's after-deserialize call: "InternalOnAfterDeserialize", looked up
// by name (in the class, then its bases) each time; nothing when the class has none.
void InvokeInternalOnAfterDeserialize(ScriptingObject* style)
{
    if (!style)
        return;
    ScriptingMethodHandle method =
        ScriptingFindMethod(ScriptingObjectGetClass(style), "InternalOnAfterDeserialize", 0, 0);
    if (!method)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.target = style;
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}

// A GUI style field: its native value behind `m_Ptr` is read, written and remapped in
// the style's form (a class without that field keeps no value: the form is read past
// and written with the default style).
template <class T>
void TransferGUIStyleField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    uint8_t* address = FieldAddressFor<T>(data, context.instance);
    if constexpr (T::IsReading())
    {
        ScriptingObject* object = LoadAt<ScriptingObject*>(address);
        ReadIntoScript<::GUIStyle>(transfer, data, object, data.name, data.metaFlags);
        StoreAt(address, object);
        InvokeInternalOnAfterDeserialize(object);
    }
    else if constexpr (T::IsWriting())
        WriteFromScript<::GUIStyle>(transfer, data, FieldObjectForWrite(data, address), data.name, data.metaFlags,
                                      false);
    else if constexpr (T::IsTypeTreeTransfer())
        DescribeSpecial<::GUIStyle>(transfer, data.name, address, data.metaFlags);
    else
    {
        // The eight backgrounds and the font are mapped in place; a null field gets a new style.
        ScriptingObject* object = LoadAt<ScriptingObject*>(address);
        if (!object)
        {
            object = NewConstructedObject(data.klass);
            StoreAt(address, object);
        }
        if (::GUIStyle* value = NativeValueOf<::GUIStyle>(object, data.nativeOffset))
            transfer.Transfer(*value, data.name, data.metaFlags);
        InvokeInternalOnAfterDeserialize(object);
    }
}

// ---------------------------------------------------------------------------
// Nested classes and hooks

[[gnu::always_inline]] inline InstanceRef ResolveNestedInstance(const ScriptFieldCommandData& data, const CommandRunContext& context)
{
    if (!context.instance.instance)
    {
        // Nothing to store into: a class gets a scratch object for the description.
        ScriptingObject* object = data.typeCode == kTypeClass ? ScriptingObjectNew(data.typeClass) : nullptr;
        return InstanceRef{1, object, data.typeClass};
    }
    uint8_t* address = FieldAddress(data, context.instance);
    if (data.typeCode == kTypeValueType)
        return InstanceRef{0, address, data.typeClass};
    ScriptingObject* object = LoadAt<ScriptingObject*>(address);
    if (!object)
    {
        object = NewConstructedObject(data.typeClass);
        StoreAt(address, object);
    }
    return InstanceRef{1, object, data.typeClass};
}

// The next `count` commands of the running list, which the caller runs itself.
[[gnu::always_inline]] inline CommandIterator TakeSubCommands(CommandRunContext& context, uint32_t count)
{
    CommandIterator& outer = *context.iterator;
    uint32_t available = static_cast<uint32_t>(outer.end - outer.current);
    count = std::min(count, available);
    CommandIterator sub = CommandIterator::Over(outer.current, outer.current + count);
    outer.current += count;
    outer.left -= count;
    return sub;
}

template <class T>
void TransferNestedField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    InstanceRef nested = ResolveNestedInstance(data, context);
    CommandIterator sub = TakeSubCommands(context, data.subCommandCount);
    if constexpr (T::IsTypeTreeTransfer())
    {
        transfer.OpenField(data.name, data.typeName, FieldAddress(data, context.instance), data.metaFlags);
        ExecuteSubCommands(sub, &transfer, nested);
        transfer.CloseField();
    }
    else if constexpr (T::IsRemapPPtrTransfer())
    {
        if (data.metaFlags)
            transfer.PushFieldFlags(data.metaFlags);
        ExecuteSubCommands(sub, &transfer, nested);
        if (data.metaFlags)
            transfer.PopFieldFlags();
    }
    else
    {
        if constexpr (T::IsReading())
        {
            // A plain struct whose bytes lie in the reader's block: read as they are,
            // as its commands would read them one by one.
            if (data.plainSize && nested.instance && !nested.isObject)
                if (const uint8_t* bytes = transfer.GetCache().Peek(data.plainSize))
                {
                    CopyReadBytes(nested.instance, bytes, data.plainSize);
                    transfer.GetCache().Skip(data.plainSize);
                    return;
                }
        }
        ExecuteSubCommands(sub, &transfer, nested);
    }
}

template <class T>
void RunSerializationHook(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    bool call = false;
    if constexpr (T::IsWriting())
        call = data.isBefore != 0;
    else if constexpr (T::IsReading())
        call = data.isAfter != 0;
    else if constexpr (T::IsRemapPPtrTransfer())
        call = data.isBefore != 0 || (data.isAfter != 0 && transfer.IsWriteBack());
    (void)transfer;
    if (!call || !context.instance.instance)
        return;
    ScriptingInvocationNoArgs invocation(data.method);
    ScriptingObject* exception = nullptr;
    if (context.instance.isObject)
    {
        invocation.target = static_cast<ScriptingObject*>(context.instance.instance);
        invocation.Invoke(&exception);
        return;
    }
    // A struct worked on in place: the method runs on a box of its bytes, which are
    // copied back, so that what the method changed lands in the field (also when it
    // throws, as it would on the field itself).
    ScriptingClass* valueClass = context.instance.klass;
    const int size = valueClass ? ScriptingClassGetValueSize(valueClass) : 0;
    if (size <= 0)
        return;
    ScriptingObject* box = ScriptingValueBox(valueClass, context.instance.instance);
    invocation.target = box;
    invocation.Invoke(&exception);
    std::memcpy(context.instance.instance, ScriptingValueBoxData(box), static_cast<size_t>(size));
}

// ---------------------------------------------------------------------------
// Arrays and lists

// Where a List<T> keeps its elements and count.
struct ListLayout
{
    int itemsOffset = -1;
    int sizeOffset = -1;
};

ListLayout ListLayoutOf(ScriptingClass* listClass)
{
    ListLayout layout;
    const ScriptingField* items = ScriptingGetListItemsField(listClass);
    if (items && listClass->fields.size() > 2)
    {
        layout.itemsOffset = ScriptingFieldGetOffset(items);
        layout.sizeOffset = ScriptingFieldGetOffset(listClass->fields[2]);
    }
    return layout;
}

// The layout the command was built with, else the class's.
ListLayout ListLayoutOf(const ScriptFieldCommandData& data)
{
    if (data.listItemsOffset >= 0 && data.listSizeOffset >= 0)
        return ListLayout{data.listItemsOffset, data.listSizeOffset};
    return ListLayoutOf(data.typeClass);
}

// The field's array and count; `storedCount` receives the count the field keeps (a
// list's `_size` before clamping).
[[gnu::always_inline]] inline ScriptingArrayRef ReadArrayField(const ScriptFieldCommandData& data, const InstanceRef& instance,
                                 int32_t& storedCount)
{
    ScriptingArrayRef ref;
    storedCount = -1;
    if (!instance.instance)
        return ref;
    ScriptingObject* value = LoadAt<ScriptingObject*>(FieldAddress(data, instance));
    if (!value)
        return ref;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(value);
    if (data.typeCode == kTypeSzArray)
    {
        ref.array = reinterpret_cast<ScriptingArray*>(value);
        ref.count = ref.array->Length();
        storedCount = ref.count;
        return ref;
    }
    ListLayout layout = ListLayoutOf(data);
    if (layout.itemsOffset < 0)
        return ref;
    ref.array = LoadAt<ScriptingArray*>(bytes + layout.itemsOffset);
    // A count beyond the storage is taken as the storage's length.
    int32_t size = LoadAt<int32_t>(bytes + layout.sizeOffset);
    ref.count = std::clamp(size, 0, ref.array ? ref.array->Length() : 0);
    storedCount = size;
    return ref;
}

void WriteArrayField(const ScriptFieldCommandData& data, const InstanceRef& instance, const ScriptingArrayRef& ref)
{
    if (!instance.instance)
        return;
    uint8_t* address = FieldAddress(data, instance);
    if (data.typeCode == kTypeSzArray)
    {
        StoreAt(address, ref.array);
        return;
    }
    ListLayout layout = ListLayoutOf(data);
    if (layout.itemsOffset < 0)
        return;
    ScriptingObject* list = LoadAt<ScriptingObject*>(address);
    if (!list)
        list = NewConstructedObject(data.typeClass);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(list);
    StoreAt(bytes + layout.itemsOffset, ref.array);
    StoreAt(bytes + layout.sizeOffset, ref.count);
    StoreAt(address, list);
}

// Whether the field holds that array and count already (then writing it back would
// store the same values again).
bool ArrayFieldHolds(const ScriptFieldCommandData& data, const InstanceRef& instance, const ScriptingArrayRef& ref)
{
    if (!instance.instance)
        return false;
    ScriptingObject* value = LoadAt<ScriptingObject*>(FieldAddress(data, instance));
    if (data.typeCode == kTypeSzArray)
        return value == reinterpret_cast<ScriptingObject*>(ref.array);
    ListLayout layout = ListLayoutOf(data);
    if (!value || layout.itemsOffset < 0)
        return false;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(value);
    return LoadAt<ScriptingArray*>(bytes + layout.itemsOffset) == ref.array &&
           LoadAt<int32_t>(bytes + layout.sizeOffset) == ref.count;
}

template <class T>
void TransferArrayField(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    T& transfer = VisitorOf<T>(context);
    int32_t storedCount = -1;
    ScriptingArrayRef ref = ReadArrayField(data, context.instance, storedCount);
    if constexpr (T::IsRemapPPtrTransfer())
    {
        if (ref.count == -1)
            ref = ScriptingArrayRef{ScriptingArrayNew(data.klass, 0, 0), 0};
    }
    if constexpr (T::IsWriting())
    {
        // A null List field is read through a new List object, which is not stored; a
        // null array (or a List without storage) is written as a new empty array.
        if (ref.count == -1 && data.typeCode != kTypeSzArray && context.instance.instance &&
            !LoadAt<ScriptingObject*>(FieldAddress(data, context.instance)))
        {
            ListLayout layout = ListLayoutOf(data);
            if (ScriptingObject* list = layout.itemsOffset >= 0 ? NewConstructedObject(data.typeClass) : nullptr)
            {
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(list);
                if (ScriptingArray* items = LoadAt<ScriptingArray*>(bytes + layout.itemsOffset))
                    ref = ScriptingArrayRef{items, std::clamp(LoadAt<int32_t>(bytes + layout.sizeOffset), 0,
                                                              items->Length())};
            }
        }
        if (ref.count == -1)
            ref = ScriptingArrayRef{ScriptingArrayNew(data.klass, 0, 0), 0};
    }
    const ScriptingArrayRef held = ref;
    data.elementHandler(data, context, ref);
    if constexpr (T::IsReading())
    {
        // The field is stored again only when it does not hold the array and count read.
        // Unless the elements ran script code (constructors, hooks), the field still
        // holds what it held before, so that is compared instead of loading it again.
        const bool holds = data.elementsRunCode ? ArrayFieldHolds(data, context.instance, ref)
                                   : held.count != -1 && ref.array == held.array &&
                                         (data.typeCode == kTypeSzArray || ref.count == storedCount);
        if (ref.count != -1 && !holds)
            WriteArrayField(data, context.instance, ref);
    }
    else if constexpr (T::IsRemapPPtrTransfer())
    {
        if (transfer.IsWriteBack() && ref.count != -1)
            WriteArrayField(data, context.instance, ref);
    }
    (void)transfer;
}

// The most elements read for an array whose elements take no stream bytes.
constexpr uint32_t kMaxEmptyElements = 1u << 20;

// A stored element count, refused (as 0, reported once by the reader) when that many
// elements of at least `minimumSize` bytes cannot fit in what is left of the stream.
[[gnu::always_inline]] inline uint32_t ReadElementCount(ReadTransfer& transfer, uint32_t minimumSize)
{
    uint32_t count = 0;
    transfer.GetCache().Read(count);
    if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
        !CanReadInRange(transfer.GetCache(), static_cast<uint64_t>(count) * std::max<uint32_t>(minimumSize, 1)))
        count = 0;
    return count;
}

// The array holding `count` elements: the one there when the count is the same, else new.
[[gnu::always_inline]] inline void PrepareArray(ScriptingArrayRef& ref, ScriptingClass* elementClass, uint32_t count)
{
    if (ref.array && ref.count == static_cast<int32_t>(count))
        return;
    ref.array = ScriptingArrayNew(elementClass, 0, static_cast<int>(count));
    ref.count = static_cast<int32_t>(count);
}

// The case most reads of an array of numbers or flat values meet, run inline: the
// count and the elements lie in the reader's block and the range, and the array holds
// that many already; the elements are copied into it and the cursor moved past them.
// False (the cursor unmoved) for anything else, which the whole read then handles.
[[gnu::always_inline]] inline bool ReadElementRunInPlace(BufferedCacheReader& cache, const ScriptingArrayRef& ref,
                                                         uint32_t elementSize)
{
    const uint8_t* stored = cache.Peek(sizeof(uint32_t));
    if (!stored || !ref.array)
        return false;
    uint32_t count;
    std::memcpy(&count, stored, sizeof count);
    if (count == 0 || static_cast<int64_t>(count) != ref.count)
        return false;
    const size_t whole = static_cast<size_t>(count) * elementSize + sizeof count;
    const size_t position = cache.GetPosition();
    const size_t end = cache.GetRangeEnd();
    if (position > end || whole > end - position || !cache.Peek(whole) || cache.HasError() ||
        position < cache.GetRangeStart())
        return false;
    CopyReadBytes(ElementAddress(ref.array, 0, static_cast<int>(elementSize)), stored + sizeof count,
                  whole - sizeof count);
    cache.Skip(whole);
    return true;
}

// The whole read of an array of numbers or flat values, from its count on.
template <class V>
[[gnu::noinline]] void ReadPrimitiveElementsSlowly(ReadTransfer& transfer, const ScriptFieldCommandData& data,
                                                   ScriptingArrayRef& ref)
{
    constexpr uint32_t size = sizeof(V);
    uint32_t count = ReadElementCount(transfer, size);
    PrepareArray(ref, data.klass, count);
    if (count)
        ReadBytes(transfer.GetCache(), ElementAddress(ref.array, 0, size), size * count);
}
[[gnu::noinline]] void ReadValueElementsSlowly(ReadTransfer& transfer, const ScriptFieldCommandData& data,
                                               ScriptingArrayRef& ref)
{
    const ScriptValueCodec& codec = *data.codec;
    uint32_t count = ReadElementCount(transfer, codec.size);
    PrepareArray(ref, data.klass, count);
    if (codec.form != ScriptValueCodec::kMatrix)
    {
        if (count)
            ReadBytes(transfer.GetCache(), ElementAddress(ref.array, 0, static_cast<int>(codec.size)),
                      codec.size * count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        ReadValue(transfer, codec,
                  static_cast<uint8_t*>(ElementAddress(ref.array, static_cast<int>(i), static_cast<int>(codec.size))));
}

uint32_t WrittenCount(const ScriptingArrayRef& ref)
{
    return ref.count > 0 && ref.array ? static_cast<uint32_t>(ref.count) : 0;
}

// The "vector" node of an array field around its "data" node.
template <class DescribeData>
void DescribeVector(TypeTreeTransfer& transfer, const ScriptFieldCommandData& data, CommandRunContext& context,
                    bool alignArray, bool alignVector, DescribeData describeData)
{
    transfer.OpenField(data.name, "vector", FieldAddress(data, context.instance), data.metaFlags);
    transfer.OpenArrayField("Array", "Array", nullptr, 0);
    describeData();
    transfer.CloseArrayField();
    if (alignArray)
        transfer.Align();
    transfer.CloseField();
    if (alignVector)
        transfer.Align();
}

template <class T, class V>
void TransferPrimitiveElements(const ScriptFieldCommandData& data, CommandRunContext& context, ScriptingArrayRef& ref)
{
    T& transfer = VisitorOf<T>(context);
    constexpr uint32_t size = sizeof(V);
    if constexpr (T::IsTypeTreeTransfer())
    {
        constexpr bool isUInt8 = std::is_same_v<V, uint8_t>;
        DescribeVector(transfer, data, context, isUInt8, size < 4, [&] {
            V element{};
            transfer.Transfer(element, "data");
        });
    }
    else if constexpr (T::IsReading())
    {
        if (!ReadElementRunInPlace(transfer.GetCache(), ref, size))
            ReadPrimitiveElementsSlowly<V>(transfer, data, ref);
        if constexpr (size < 4)
            transfer.Align();
    }
    else if constexpr (T::IsWriting())
    {
        uint32_t count = WrittenCount(ref);
        transfer.GetCache().Write(count);
        if (count)
            transfer.GetCache().Write(ElementAddress(ref.array, 0, size), size * count);
        if constexpr (size < 4)
            transfer.Align();
    }
}

template <class T>
void TransferStringElements(const ScriptFieldCommandData& data, CommandRunContext& context, ScriptingArrayRef& ref)
{
    T& transfer = VisitorOf<T>(context);
    if constexpr (T::IsTypeTreeTransfer())
        DescribeVector(transfer, data, context, false, false, [&] {
            std::string element;
            transfer.Transfer(element, "data");
        });
    else if constexpr (T::IsReading())
    {
        uint32_t count = ReadElementCount(transfer, 4);
        PrepareArray(ref, data.klass, count);
        for (uint32_t i = 0; i < count; ++i)
            ReadStringInto(transfer, static_cast<uint8_t*>(ElementAddress(ref.array, static_cast<int>(i), sizeof(void*))));
    }
    else if constexpr (T::IsWriting())
    {
        uint32_t count = WrittenCount(ref);
        transfer.GetCache().Write(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            std::string text = CopyStringFromScript(
                static_cast<ScriptingString*>(ElementAt(ref.array, static_cast<int>(i))));
            transfer.TransferString(text);
        }
    }
}

template <class T>
void TransferObjectReferenceElements(const ScriptFieldCommandData& data, CommandRunContext& context,
                                     ScriptingArrayRef& ref)
{
    T& transfer = VisitorOf<T>(context);
    if constexpr (T::IsTypeTreeTransfer())
        DescribeVector(transfer, data, context, false, false,
                       [&] { DescribeObjectReference(transfer, "data", data.klass, nullptr, 0); });
    else if constexpr (T::IsReading())
    {
        uint32_t count = ReadElementCount(transfer, 8);
        PrepareArray(ref, data.klass, count);
        for (uint32_t i = 0; i < count; ++i)
        {
            InstanceID instanceID = transfer.ReadInstanceID();
            SetElementAt(ref.array, static_cast<int>(i),
                                        InstanceIDToScriptingObject(instanceID, transfer.GetFlags(), data.klass));
        }
    }
    else if constexpr (T::IsWriting())
    {
        uint32_t count = WrittenCount(ref);
        transfer.GetCache().Write(count);
        for (uint32_t i = 0; i < count; ++i)
            transfer.WriteInstanceID(ScriptingObjectGetInstanceID(
                ToEngineScriptingObject(ElementAt(ref.array, static_cast<int>(i)))));
    }
    else
    {
        uint32_t count = WrittenCount(ref);
        if (data.metaFlags)
            transfer.PushFieldFlags(data.metaFlags);
        for (uint32_t i = 0; i < count; ++i)
        {
            InstanceID instanceID = ScriptingObjectGetInstanceID(
                ToEngineScriptingObject(ElementAt(ref.array, static_cast<int>(i))));
            RemapObjectReferenceID(transfer, instanceID, 0);
            SetElementAt(ref.array, static_cast<int>(i),
                                        InstanceIDToScriptingObject(instanceID, transfer.GetFlags(), data.klass));
        }
        if (data.metaFlags)
            transfer.PopFieldFlags();
    }
}

template <class T>
void TransferValueElements(const ScriptFieldCommandData& data, CommandRunContext& context, ScriptingArrayRef& ref)
{
    T& transfer = VisitorOf<T>(context);
    const ScriptValueCodec& codec = *data.codec;
    if constexpr (T::IsTypeTreeTransfer())
        DescribeVector(transfer, data, context, false, false,
                       [&] { DescribeValue(transfer, codec, "data", nullptr, 0); });
    else if constexpr (T::IsReading())
    {
        if (codec.form == ScriptValueCodec::kMatrix || !ReadElementRunInPlace(transfer.GetCache(), ref, codec.size))
            ReadValueElementsSlowly(transfer, data, ref);
    }
    else if constexpr (T::IsWriting())
    {
        uint32_t count = WrittenCount(ref);
        transfer.GetCache().Write(count);
        for (uint32_t i = 0; i < count; ++i)
            WriteValue(transfer, codec,
                       static_cast<uint8_t*>(ElementAddress(ref.array, static_cast<int>(i),
                                                                          static_cast<int>(codec.size))));
    }
}

template <class T, class Native>
void TransferSpecialElements(const ScriptFieldCommandData& data, CommandRunContext& context, ScriptingArrayRef& ref)
{
    T& transfer = VisitorOf<T>(context);
    if constexpr (T::IsTypeTreeTransfer())
        DescribeVector(transfer, data, context, false, false,
                       [&] { DescribeSpecial<Native>(transfer, "data", nullptr, 0); });
    else if constexpr (T::IsReading())
    {
        uint32_t count = ReadElementCount(transfer, kMinimumStreamSize<Native>);
        PrepareArray(ref, data.klass, count);
        for (uint32_t i = 0; i < count; ++i)
        {
            ScriptingObject* object = ElementAt(ref.array, static_cast<int>(i));
            ReadIntoScript<Native>(transfer, data, object, "data", 0);
            SetElementAt(ref.array, static_cast<int>(i), object);
        }
    }
    else if constexpr (T::IsWriting())
    {
        uint32_t count = WrittenCount(ref);
        transfer.GetCache().Write(count);
        for (uint32_t i = 0; i < count; ++i)
            WriteFromScript<Native>(transfer, data, ElementAt(ref.array, static_cast<int>(i)),
                                    "data", 0, true);
    }
}

template <class T>
void TransferGUIStyleElements(const ScriptFieldCommandData& data, CommandRunContext& context, ScriptingArrayRef& ref)
{
    T& transfer = VisitorOf<T>(context);
    if constexpr (T::IsTypeTreeTransfer())
        DescribeVector(transfer, data, context, false, false, [&] {
            ::GUIStyle style;
            transfer.Transfer(style, "data");
        });
    else if constexpr (T::IsReading())
    {
        uint32_t count = ReadElementCount(transfer, kMinimumStreamSize<::GUIStyle>);
        PrepareArray(ref, data.klass, count);
        for (uint32_t i = 0; i < count; ++i)
        {
            ScriptingObject* element = ElementAt(ref.array, static_cast<int>(i));
            ReadIntoScript<::GUIStyle>(transfer, data, element, "data", 0);
            SetElementAt(ref.array, static_cast<int>(i), element);
        }
        for (uint32_t i = 0; i < count; ++i)
            InvokeInternalOnAfterDeserialize(ElementAt(ref.array, static_cast<int>(i)));
    }
    else if constexpr (T::IsWriting())
    {
        uint32_t count = WrittenCount(ref);
        transfer.GetCache().Write(count);
        for (uint32_t i = 0; i < count; ++i)
            WriteFromScript<::GUIStyle>(transfer, data, ElementAt(ref.array, static_cast<int>(i)),
                                          "data", 0, true);
    }
    else
    {
        uint32_t count = WrittenCount(ref);
        // The styles' references are mapped under the array field's flags.
        if (data.metaFlags)
            transfer.PushFieldFlags(data.metaFlags);
        for (uint32_t i = 0; i < count; ++i)
        {
            ScriptingObject* element = ElementAt(ref.array, static_cast<int>(i));
            if (!element)
            {
                element = NewConstructedObject(data.klass);
                SetElementAt(ref.array, static_cast<int>(i), element);
            }
            if (::GUIStyle* value = NativeValueOf<::GUIStyle>(element, data.nativeOffset))
                transfer.Transfer(*value, "data");
            InvokeInternalOnAfterDeserialize(element);
        }
        if (data.metaFlags)
            transfer.PopFieldFlags();
    }
}

// Element i of an array of a serializable class or struct: a struct in place, a
// class's object (a null slot first receives a new one).
InstanceRef NestedElement(ScriptingArrayRef& ref, int index, ScriptingClass* elementClass)
{
    if (elementClass->isValueType)
    {
        int size = ScriptingClassGetValueSize(elementClass);
        return InstanceRef{0, ElementAddress(ref.array, index, size), elementClass};
    }
    ScriptingObject* object = ElementAt(ref.array, index);
    if (!object)
    {
        object = NewConstructedObject(elementClass);
        SetElementAt(ref.array, index, object);
    }
    return InstanceRef{1, object, elementClass};
}

void RunOnElements(ScriptingArrayRef& ref, uint32_t count, ScriptingClass* elementClass, const CommandIterator& sub,
                   void* visitor)
{
    if (count == 0)
        return;
    if (elementClass->isValueType)
    {
        // Structs in place: the element size and the first element's address once.
        const int size = ScriptingClassGetValueSize(elementClass);
        auto* first = static_cast<uint8_t*>(ElementAddress(ref.array, 0, size));
        for (uint32_t i = 0; i < count; ++i)
        {
            CommandIterator iterator = sub;
            ExecuteSubCommands(iterator, visitor,
                               InstanceRef{0, first + static_cast<size_t>(i) * static_cast<size_t>(size), elementClass});
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        CommandIterator iterator = sub;
        ExecuteSubCommands(iterator, visitor, NestedElement(ref, static_cast<int>(i), elementClass));
    }
}

template <class T>
void TransferNestedElements(const ScriptFieldCommandData& data, CommandRunContext& context, ScriptingArrayRef& ref)
{
    T& transfer = VisitorOf<T>(context);
    CommandIterator sub = TakeSubCommands(context, data.subCommandCount);
    if constexpr (T::IsTypeTreeTransfer())
    {
        transfer.OpenField(data.name, data.elementTypeName, FieldAddress(data, context.instance), data.metaFlags);
        transfer.OpenArrayField("Array", "Array", nullptr, 0);
        transfer.OpenField("data", "Generic Rizi", nullptr, 0);
        ExecuteSubCommands(sub, &transfer, InstanceRef{1, nullptr, nullptr});
        transfer.CloseField();
        transfer.CloseArrayField();
        transfer.CloseField();
    }
    else if constexpr (T::IsReading())
    {
        // Elements of a class without serialized fields take no bytes: the array was
        // written as its count alone. Their count is bounded by kMaxEmptyElements
        // instead of the bytes left, as each still becomes an element.
        uint32_t count = 0;
        if (data.subCommandCount)
            count = ReadElementCount(transfer, 1);
        else
        {
            transfer.GetCache().Read(count);
            if (count > kMaxEmptyElements || !transfer.GetCache().CanRead(0))
            {
                if (count > kMaxEmptyElements)
                    transfer.GetCache().CanRead(std::numeric_limits<uint64_t>::max());
                count = 0;
            }
        }
        PrepareArray(ref, data.klass, count);
        // Plain structs filling their elements, all in the reader's block: read at once.
        if (data.plainSize && count)
            if (const uint8_t* bytes = transfer.GetCache().Peek(static_cast<size_t>(count) * data.plainSize))
            {
                const size_t size = static_cast<size_t>(count) * data.plainSize;
                CopyReadBytes(ElementAddress(ref.array, 0, static_cast<int>(data.plainSize)), bytes, size);
                transfer.GetCache().Skip(size);
                return;
            }
        RunOnElements(ref, count, data.klass, sub, &transfer);
    }
    else if constexpr (T::IsWriting())
    {
        uint32_t count = WrittenCount(ref);
        transfer.GetCache().Write(count);
        RunOnElements(ref, count, data.klass, sub, &transfer);
    }
    else
    {
        if (data.metaFlags)
            transfer.PushFieldFlags(data.metaFlags);
        RunOnElements(ref, WrittenCount(ref), data.klass, sub, &transfer);
        if (data.metaFlags)
            transfer.PopFieldFlags();
    }
}

// The handlers of one visitor; every member exists for every visitor, those of rows
// that never enter a list of that visitor do nothing.
template <class T>
const ScriptFieldHandlerTable kHandlers = {
    &TransferPrimitiveField<T, uint8_t>,
    &TransferPrimitiveField<T, int8_t>,
    &TransferPrimitiveField<T, int16_t>,
    &TransferPrimitiveField<T, uint16_t>,
    &TransferPrimitiveField<T, int32_t>,
    &TransferPrimitiveField<T, uint32_t>,
    &TransferPrimitiveField<T, int64_t>,
    &TransferPrimitiveField<T, uint64_t>,
    &TransferPrimitiveField<T, float>,
    &TransferPrimitiveField<T, double>,
    &TransferStringField<T>,
    &TransferObjectReferenceField<T>,
    &TransferValueField<T>,
    &TransferSpecialField<T, AnimationCurve>,
    &TransferSpecialField<T, GradientNEW>,
    &TransferSpecialField<T, RectOffsetValue>,
    &TransferGUIStyleField<T>,
    &TransferNestedField<T>,
    &RunSerializationHook<T>,
    &TransferArrayField<T>,
    &TransferPrimitiveElements<T, uint8_t>,
    &TransferPrimitiveElements<T, int8_t>,
    &TransferPrimitiveElements<T, int16_t>,
    &TransferPrimitiveElements<T, uint16_t>,
    &TransferPrimitiveElements<T, int32_t>,
    &TransferPrimitiveElements<T, uint32_t>,
    &TransferPrimitiveElements<T, int64_t>,
    &TransferPrimitiveElements<T, uint64_t>,
    &TransferPrimitiveElements<T, float>,
    &TransferPrimitiveElements<T, double>,
    &TransferStringElements<T>,
    &TransferObjectReferenceElements<T>,
    &TransferValueElements<T>,
    &TransferSpecialElements<T, AnimationCurve>,
    &TransferSpecialElements<T, GradientNEW>,
    &TransferSpecialElements<T, RectOffsetValue>,
    &TransferGUIStyleElements<T>,
    &TransferNestedElements<T>,
};

const char* const kXY[] = {"x", "y"};
const char* const kXYZ[] = {"x", "y", "z"};
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRect[] = {"x", "y", "width", "height"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
const char* const kColor32[] = {"rgba"};
const char* const kBits[] = {"m_Bits"};
const char* const kMatrix[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};

// In the order ScriptFieldClasses::values lists the classes.
const ScriptValueCodec kValueCodecs[ScriptFieldClasses::kValueTypeCount] = {
    {"Vector3f", 12, kMetaVectorFlag, 0, ScriptValueCodec::kFlat, kXYZ, 3, "float", 4, 0},
    {"Vector2f", 8, kMetaVectorFlag, 0, ScriptValueCodec::kFlat, kXY, 2, "float", 4, 0},
    {"Vector4f", 16, kMetaVectorFlag, 0, ScriptValueCodec::kFlat, kXYZW, 4, "float", 4, 0},
    {"Rectf", 16, 0, 2, ScriptValueCodec::kFlat, kRect, 4, "float", 4, 0},
    {"Quaternionf", 16, kMetaVectorFlag, 0, ScriptValueCodec::kFlat, kXYZW, 4, "float", 4, 0},
    {"Matrix4x4f", 64, 0, 0, ScriptValueCodec::kMatrix, kMatrix, 16, "float", 4, 0},
    {"AABB", 24, 0, 0, ScriptValueCodec::kBounds, nullptr, 0, "float", 4, 0},
    {"ColorRGBA", 16, kMetaVectorFlag, 0, ScriptValueCodec::kFlat, kRGBA, 4, "float", 4, kMetaHideInEditorFlag},
    {"ColorRGBA", 4, 0, 2, ScriptValueCodec::kFlat, kColor32, 1, "unsigned int", 4, kMetaHideInEditorFlag},
    {"BitField", 4, 0, 2, ScriptValueCodec::kFlat, kBits, 1, "unsigned int", 4, 0x400001},
};
}

void SetListLayout(ScriptFieldCommandData& data)
{
    if (!data.typeClass)
        return;
    ListLayout layout = ListLayoutOf(data.typeClass);
    data.listItemsOffset = layout.itemsOffset;
    data.listSizeOffset = layout.sizeOffset;
}

const ScriptValueCodec& GetScriptValueCodec(int index)
{
    return kValueCodecs[index];
}

const ScriptFieldHandlerTable& GetScriptFieldHandlers(uint8_t visitorKind)
{
    switch (visitorKind)
    {
    case kScriptFieldRead:
        return kHandlers<ReadTransfer>;
    case kScriptFieldWrite:
        return kHandlers<WriteTransfer>;
    case kScriptFieldTypeTree:
        return kHandlers<TypeTreeTransfer>;
    default:
        return kHandlers<RemapPPtrsTransfer>;
    }
}

namespace
{
constexpr uint32_t kPrefetchStepLimit = 64;
constexpr int32_t kPrefetchElementLimit = 8;
constexpr int kPrefetchNestingLimit = 2;
constexpr uint32_t kCacheLine = 64;

uint8_t LinesFor(size_t bytes)
{
    return static_cast<uint8_t>(std::clamp<size_t>((bytes + kCacheLine - 1) / kCacheLine, 1, 4));
}

struct PrefetchPlanBuilder
{
    const ScriptFieldHandlerTable& h;
    DynamicArray<ScriptFieldPrefetchStep>& steps;
    // A read stores object references without looking at what the field held.
    bool followsReferences = true;

    // The index of the step added, -1 when the plan is full.
    int16_t Add(int16_t from, ScriptFieldPrefetchStep::Kind kind, int32_t offset, uint8_t lines)
    {
        if (steps.Size() >= kPrefetchStepLimit || (from < 0 && kind != ScriptFieldPrefetchStep::kPointer))
            return -1;
        ScriptFieldPrefetchStep step;
        step.from = from;
        step.kind = kind;
        step.offset = offset;
        step.lines = lines;
        steps.PushBack(step);
        return static_cast<int16_t>(steps.Size() - 1);
    }

    bool IsSpecial(SerializationCommandHandler handler) const
    {
        return handler == h.animationCurve || handler == h.gradient || handler == h.rectOffset;
    }
    static size_t NativeSize(const ScriptFieldHandlerTable& h, SerializationCommandHandler handler)
    {
        if (handler == h.animationCurve)
            return sizeof(AnimationCurve);
        if (handler == h.gradient)
            return sizeof(GradientNEW);
        return sizeof(RectOffsetValue);
    }

    // The steps of the fields among [begin, end) (sub-commands skipped) of the object
    // `from` reached (-1: the instance), whose field offsets are moved by `adjust`.
    void AddFields(const SerializationCommand* begin, const SerializationCommand* end, int16_t from, int32_t adjust,
                   int nesting)
    {
        for (const SerializationCommand* command = begin; command < end;)
        {
            const ScriptFieldCommandData& data = command->data;
            const SerializationCommandHandler handler = command->handler;
            const SerializationCommand* sub = command + 1;
            const SerializationCommand* subEnd = sub + std::min<size_t>(data.subCommandCount, end - sub);
            command = subEnd;
            if (!data.name)
                continue;
            const int32_t offset = data.offset + adjust;
            if (handler == h.string || handler == h.guiStyle || (handler == h.objectReference && followsReferences))
                Add(from, ScriptFieldPrefetchStep::kPointer, offset, 1);
            else if (IsSpecial(handler))
            {
                int16_t object = Add(from, ScriptFieldPrefetchStep::kPointer, offset, 1);
                if (object >= 0 && data.nativeOffset >= 0)
                    Add(object, ScriptFieldPrefetchStep::kPointer, data.nativeOffset,
                        LinesFor(NativeSize(h, handler)));
            }
            else if (handler == h.nested && nesting > 0)
            {
                if (data.typeCode == kTypeClass)
                {
                    int16_t object = Add(from, ScriptFieldPrefetchStep::kPointer, offset,
                                         LinesFor(static_cast<size_t>(ScriptingClassGetInstanceSize(data.typeClass))));
                    if (object >= 0)
                        AddFields(sub, subEnd, object, 0, nesting - 1);
                }
                else
                    AddFields(sub, subEnd, from, offset - kHeaderSize, nesting - 1);
            }
            else if (handler == h.array)
                AddArray(data, sub, subEnd, Add(from, ScriptFieldPrefetchStep::kPointer, offset, 1));
        }
    }

    void AddArray(const ScriptFieldCommandData& data, const SerializationCommand* sub,
                  const SerializationCommand* subEnd, int16_t field)
    {
        int16_t array = field;
        if (array >= 0 && data.typeCode != kTypeSzArray)
            array = data.listItemsOffset >= 0 ? Add(field, ScriptFieldPrefetchStep::kPointer, data.listItemsOffset, 1)
                                              : -1;
        if (array < 0)
            return;
        ScriptArrayElementHandler element = data.elementHandler;
        if (element == h.elementObjectReference && !followsReferences)
            return;
        if (element == h.elementString || element == h.elementObjectReference || element == h.elementGUIStyle ||
            element == h.elementAnimationCurve || element == h.elementGradient || element == h.elementRectOffset)
            Add(array, ScriptFieldPrefetchStep::kElements, 0, 1);
        else if (element == h.elementNested && data.klass && !data.klass->isValueType)
        {
            // Elements of a class: the objects, then what their own fields point to.
            if (Add(array, ScriptFieldPrefetchStep::kElements, 0,
                    LinesFor(static_cast<size_t>(ScriptingClassGetInstanceSize(data.klass)))) < 0)
                return;
            for (const SerializationCommand* command = sub; command < subEnd;
                 command += 1 + std::min<size_t>(command->data.subCommandCount, subEnd - command - 1))
            {
                SerializationCommandHandler handler = command->handler;
                if (command->data.name && (handler == h.string || handler == h.array || IsSpecial(handler) ||
                                           (handler == h.nested && command->data.typeCode == kTypeClass)))
                    Add(array, ScriptFieldPrefetchStep::kElementField, command->data.offset, 1);
            }
        }
    }
};

void FetchLines(const uint8_t* target, uint8_t lines)
{
    __builtin_prefetch(target);
    for (uint8_t line = 1; line < lines; ++line)
        __builtin_prefetch(target + line * kCacheLine);
}

void RunPrefetchPlan(const DynamicArray<ScriptFieldPrefetchStep>& steps, const uint8_t* instance)
{
    // Steps only ever refer to earlier ones; those from the instance come first.
    const uint8_t* reached[kPrefetchStepLimit];
    const uint32_t count = std::min<uint32_t>(steps.Size(), kPrefetchStepLimit);
    uint32_t i = 0;
    for (; i < count && steps[i].from < 0; ++i)
    {
        const uint8_t* target = LoadAt<const uint8_t*>(instance + steps[i].offset);
        if (target)
            FetchLines(target, steps[i].lines);
        reached[i] = target;
    }
    for (; i < count; ++i)
    {
        const ScriptFieldPrefetchStep& step = steps[i];
        const uint8_t* base = reached[step.from];
        const uint8_t* target = nullptr;
        if (base)
        {
            if (step.kind == ScriptFieldPrefetchStep::kPointer)
            {
                target = LoadAt<const uint8_t*>(base + step.offset);
                if (target)
                    FetchLines(target, step.lines);
            }
            else
            {
                // The base is an array of references.
                const int32_t length =
                    std::min(LoadAt<int32_t>(base + objrt::kArrayLengthOffset), kPrefetchElementLimit);
                for (int32_t k = 0; k < length; ++k)
                {
                    const uint8_t* element = LoadAt<const uint8_t*>(base + objrt::kArrayDataOffset + k * sizeof(void*));
                    if (!element)
                        continue;
                    if (step.kind == ScriptFieldPrefetchStep::kElements)
                        FetchLines(element, step.lines);
                    else if (const uint8_t* held = LoadAt<const uint8_t*>(element + step.offset))
                        __builtin_prefetch(held);
                }
                target = base;
            }
        }
        reached[i] = target;
    }
}
}

namespace
{
// Objects of one class read one after another often lie one after another in the heap
// (a level's objects are made together), a constant stride apart. While an object is
// read, what the fields of the one a stride further on point to is fetched (their first
// level), and the lines of the one after it: its words are loaded only where they lie
// in the pages this object lies in (so they are mapped) and only when it names the
// same class; what they point to is only prefetched, which never faults, so a wrong
// guess costs a few fetches. Off under the
// thread sanitizer, which would see these reads race with a thread writing the
// neighbour.
#if defined(__SANITIZE_THREAD__)
#define VANTA_FIELDS_FETCH_NEIGHBOUR 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTA_FIELDS_FETCH_NEIGHBOUR 0
#endif
#endif
#ifndef VANTA_FIELDS_FETCH_NEIGHBOUR
#define VANTA_FIELDS_FETCH_NEIGHBOUR 1
#endif

void FetchNeighbour(const SerializationCommandCache::Entry& entry, const uint8_t* object, ScriptingClass* klass)
{
#if VANTA_FIELDS_FETCH_NEIGHBOUR
    // Where the last object read on this thread lay: an address only, never followed.
    thread_local ScriptingClass* lastClass = nullptr;
    thread_local uintptr_t lastAddress = 0;
    const ptrdiff_t stride = static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(object) - lastAddress);
    const bool sameClass = lastClass == klass;
    lastClass = klass;
    lastAddress = reinterpret_cast<uintptr_t>(object);
    const size_t size = static_cast<size_t>(klass->instanceSize);
    // Objects far apart are not a run.
    constexpr ptrdiff_t kStrideLimit = 64 * 1024;
    if (!sameClass || stride == 0 || stride > kStrideLimit || stride < -kStrideLimit || size == 0 ||
        entry.neighbourSteps == 0 || entry.neighbourExtent > size)
        return;
    const uintptr_t address = reinterpret_cast<uintptr_t>(object);
    // The object after the neighbour: only its lines, so that its fields are at hand
    // when it is the neighbour.
    const uintptr_t after = address + 2 * static_cast<uintptr_t>(stride);
    for (size_t line = 0; line < size && line < 8 * kCacheLine; line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(after + line));
    constexpr uintptr_t kPage = 4096;
    const uintptr_t first = address & ~(kPage - 1);
    const uintptr_t last = (address + size - 1) & ~(kPage - 1);
    const uintptr_t guess = address + static_cast<uintptr_t>(stride);
    if (guess < first || guess + size - 1 >= last + kPage)
        return;
    const uint8_t* neighbour = reinterpret_cast<const uint8_t*>(guess);
    // The object header is {vtable, class}.
    if (LoadAt<ScriptingClass*>(neighbour + objrt::kObjectHeaderSize - sizeof(void*)) != klass)
        return;
    const ScriptFieldPrefetchStep* steps = entry.prefetch.begin();
    for (uint32_t i = 0; i < entry.neighbourSteps; ++i)
        if (const uint8_t* target = LoadAt<const uint8_t*>(neighbour + steps[i].offset))
            FetchLines(target, steps[i].lines);
#else
    (void)entry;
    (void)object;
    (void)klass;
#endif
}
}

void CountScriptFieldNeighbourSteps(SerializationCommandCache::Entry& entry, size_t instanceSize)
{
    // The plan lists the steps from the instance first.
    entry.neighbourSteps = 0;
    entry.neighbourExtent = 0;
    for (const ScriptFieldPrefetchStep& step : entry.prefetch)
    {
        if (step.from >= 0 || step.offset < 0 || static_cast<size_t>(step.offset) + sizeof(void*) > instanceSize)
            break;
        ++entry.neighbourSteps;
        entry.neighbourExtent = std::max<uint32_t>(entry.neighbourExtent, static_cast<uint32_t>(step.offset) + sizeof(void*));
    }
}

void BuildScriptFieldPrefetchPlan(const DynamicArray<SerializationCommand>& commands,
                                  const ScriptFieldHandlerTable& handlers,
                                  DynamicArray<ScriptFieldPrefetchStep>& steps)
{
    DynamicArray<ScriptFieldPrefetchStep> built;
    PrefetchPlanBuilder builder{handlers, built};
    builder.followsReferences = &handlers != &GetScriptFieldHandlers(kScriptFieldRead);
    builder.AddFields(commands.begin(), commands.end(), -1, 0, kPrefetchNestingLimit);
    // Shallow steps first: the fetches that need only the instance all start before any
    // step waits for an object an earlier fetch is still bringing in.
    std::vector<int> depth(built.Size());
    int deepest = 0;
    for (uint32_t i = 0; i < built.Size(); ++i)
    {
        depth[i] = built[i].from < 0 ? 0 : depth[static_cast<size_t>(built[i].from)] + 1;
        deepest = std::max(deepest, depth[i]);
    }
    std::vector<int16_t> moved(built.Size(), -1);
    steps.Clear();
    for (int level = 0; level <= deepest; ++level)
        for (uint32_t i = 0; i < built.Size(); ++i)
            if (depth[i] == level)
            {
                ScriptFieldPrefetchStep step = built[i];
                if (step.from >= 0)
                    step.from = moved[static_cast<size_t>(step.from)];
                moved[i] = static_cast<int16_t>(steps.Size());
                steps.PushBack(step);
            }
}

void ExecuteSubCommands(CommandIterator& iterator, void* visitor, const InstanceRef& instance)
{
    CommandRunContext context;
    context.instance = instance;
    context.iterator = &iterator;
    context.visitor = visitor;
    while (iterator.current != iterator.end)
    {
        const SerializationCommand& command = *iterator.current++;
        iterator.left = static_cast<uint32_t>(iterator.end - iterator.current);
        command.handler(command.data, context);
    }
}

void ExecuteSerializationCommands(const SerializationCommandCache::Entry& entry, void* visitor,
                                  const InstanceRef& instance)
{
    if (instance.instance && instance.isObject)
    {
        RunPrefetchPlan(entry.prefetch, static_cast<const uint8_t*>(instance.instance));
        FetchNeighbour(entry, static_cast<const uint8_t*>(instance.instance), instance.klass);
    }
    CommandIterator iterator = CommandIterator::Over(entry.commands.begin(), entry.commands.end());
    ExecuteSubCommands(iterator, visitor, instance);
}
