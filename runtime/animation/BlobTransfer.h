#pragma once
// How the records of animation constants are serialized field by field: a link
// ("OffsetPtr") as the record it points to, inline; an array ("vector") as a u32 count
// and its elements; a fixed block ("staticvector") with its full capacity as the count.
// The reading and writing visitors carry a BlobTransferContext as their user data: the
// allocator that records and arrays made on the way come from, and the first reason a
// read was refused. A writer makes a default record for every null link, so stored
// data always holds every record.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/OffsetPtr.h"
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/SerializedLayout.h"
#include "runtime/serialize/TypeTree.h"

#include <string>
#include <type_traits>

namespace kinetra
{
struct BlobTransferContext
{
    memory::Allocator* allocator = nullptr;
    // Empty while every record read was accepted.
    std::string error;

    void Refuse(const std::string& why)
    {
        if (error.empty())
            error = why;
    }
};

// A record a link points to, made before it is read: its default contents. A record type
// whose reader gives it other defaults has an overload of its own (found by its namespace).
template <class T>
T* ConstructBlobRecord(memory::Allocator& allocator, T*)
{
    return allocator.template Construct<T>();
}

template <class TransferFunction>
BlobTransferContext* GetBlobContext(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        return static_cast<BlobTransferContext*>(transfer.GetUserData());
    else
        return nullptr;
}

// Stream bytes of one element of a fixed-size record type.
template <class T>
uint32_t BlobElementStreamSize()
{
    const uint32_t size = GetSerializedLayout<T>().minimumSize;
    return size ? size : 1;
}

template <class T>
constexpr bool kIsRawBlobElement = std::is_arithmetic_v<T> && sizeof(T) == 4;

// Four floats, 16-byte aligned in memory, stored as 16 bytes.
struct alignas(16) float4
{
    float x = 0, y = 0, z = 0, w = 0;

    float4() = default;
    constexpr float4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The four floats lie as they are stored: the binary visitors move them at once.
        if constexpr (TransferFunction::IsReading())
        {
            transfer.ReadRawBytes(&x, 16);
            return;
        }
        else if constexpr (TransferFunction::IsWriting())
        {
            transfer.GetCache().Write(&x, 16);
            return;
        }
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
    friend bool operator==(const float4&, const float4&) = default;
};

// Translation, rotation quaternion (x, y, z, w) and scale.
struct xform
{
    float4 t{0, 0, 0, 0};
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};

    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
    friend bool operator==(const xform&, const xform&) = default;
};
static_assert(sizeof(xform) == 48 && alignof(xform) == 16);
}

template <class T>
struct SerializeTraits<OffsetPtr<T>>
{
    static const char* GetTypeString(const OffsetPtr<T>*) { return "OffsetPtr"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(OffsetPtr<T>& link, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        {
            T* target = link.Get();
            if (!target)
            {
                kinetra::BlobTransferContext* context = kinetra::GetBlobContext(transfer);
                if (context && context->allocator)
                    target = ConstructBlobRecord(*context->allocator, static_cast<T*>(nullptr));
                if (target)
                    link.Set(target);
                else if constexpr (TransferFunction::IsReading())
                {
                    if (context)
                        context->Refuse(std::string("no memory for a ") + T::GetTypeString());
                }
            }
            if (target)
                transfer.Transfer(*target, "data");
            else
            {
                T scratch{};
                transfer.Transfer(scratch, "data");
            }
        }
        else if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            T scratch{};
            transfer.Transfer(scratch, "data");
        }
        // The records hold no references: the remap visit has nothing to do here.
    }
};

template <class T>
struct SerializeTraits<BlobArray<T>>
{
    static const char* GetTypeString(const BlobArray<T>*) { return "vector"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(BlobArray<T>& array, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsWriting())
        {
            T* elements = array.data.Get();
            // A count without storage cannot be written; the engine never holds one.
            uint32_t count = elements ? array.count : 0;
            transfer.GetCache().Write(count);
            if (!count)
                return;
            if constexpr (kinetra::kIsRawBlobElement<T>)
                transfer.GetCache().Write(elements, sizeof(T) * count);
            else
                for (uint32_t i = 0; i < count; ++i)
                    transfer.Transfer(elements[i], "data");
        }
        else if constexpr (TransferFunction::IsReading())
        {
            uint32_t count = 0;
            transfer.GetCache().Read(count);
            kinetra::BlobTransferContext* context = kinetra::GetBlobContext(transfer);
            const uint64_t bytes = static_cast<uint64_t>(count) * kinetra::BlobElementStreamSize<T>();
            if (count && !transfer.GetCache().CanRead(bytes))
            {
                if (context)
                    context->Refuse("an array of " + std::to_string(count) + " elements runs past the data");
                array.count = 0;
                array.data.Set(nullptr);
                return;
            }
            T* elements = nullptr;
            if (count)
            {
                if (context && context->allocator)
                    elements = context->allocator->template ConstructArray<T>(count);
                if (!elements)
                {
                    if (context)
                        context->Refuse("no memory for an array of " + std::to_string(count) + " elements");
                    transfer.GetCache().Skip(bytes);
                    array.count = 0;
                    array.data.Set(nullptr);
                    return;
                }
            }
            array.count = count;
            array.data.Set(elements);
            if constexpr (kinetra::kIsRawBlobElement<T>)
            {
                if (count)
                    transfer.ReadRawBytes(elements, sizeof(T) * count);
            }
            else
                for (uint32_t i = 0; i < count; ++i)
                    transfer.Transfer(elements[i], "data");
        }
        else if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.OpenArrayField("Array", "Array", nullptr, 0);
            T element{};
            transfer.Transfer(element, "data");
            transfer.CloseArrayField();
        }
    }
};

template <class T, uint32_t N>
struct SerializeTraits<StaticArray<T, N>>
{
    static const char* GetTypeString(const StaticArray<T, N>*) { return "staticvector"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(StaticArray<T, N>& array, TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsWriting())
        {
            uint32_t count = N;
            transfer.GetCache().Write(count);
            if constexpr (kinetra::kIsRawBlobElement<T>)
                transfer.GetCache().Write(array.elements, sizeof(T) * N);
            else
                for (uint32_t i = 0; i < N; ++i)
                    transfer.Transfer(array.elements[i], "data");
        }
        else if constexpr (TransferFunction::IsReading())
        {
            uint32_t count = 0;
            transfer.GetCache().Read(count);
            if (count > N)
            {
                // Refused: nothing is written past the block; the elements are passed over
                // so that the fields after them still read from their place.
                if (kinetra::BlobTransferContext* context = kinetra::GetBlobContext(transfer))
                    context->Refuse("a fixed array of capacity " + std::to_string(N) + " stores " +
                                    std::to_string(count) + " elements");
                const uint64_t bytes = static_cast<uint64_t>(count) * kinetra::BlobElementStreamSize<T>();
                if (transfer.GetCache().CanRead(bytes))
                    transfer.GetCache().Skip(bytes);
                return;
            }
            // A smaller count fills the first elements; the others keep their values.
            if constexpr (kinetra::kIsRawBlobElement<T>)
            {
                if (count)
                    transfer.ReadRawBytes(array.elements, sizeof(T) * count);
            }
            else
                for (uint32_t i = 0; i < count; ++i)
                    transfer.Transfer(array.elements[i], "data");
        }
        else if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.OpenArrayField("Array", "Array", nullptr, 0);
            T element{};
            transfer.Transfer(element, "data");
            transfer.CloseArrayField();
        }
    }
};
