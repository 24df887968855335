#pragma once
// The serialized form of an object's name (game objects and named objects): a
// "string" field, u32 length, the characters without a terminator, padding to 4.
// The name lives in a SharedNameString; the field pairs it with the label its heap
// copy is made under, which is the owning object's memory label.
#include "runtime/core/memory/MemoryLabels.h"
#include "runtime/objects/SharedNameString.h"
#include "runtime/serialize/SerializeTraits.h"

#include <string>

struct SharedNameField
{
    SharedNameString& name;
    MemoryLabel label;
};

template <>
struct SerializeTraits<SharedNameField>
{
    static const char* GetTypeString(const SharedNameField*) { return "string"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = false;
    template <class TransferFunction>
    static void Transfer(SharedNameField& data, TransferFunction& transfer)
    {
        // Reading, a name found in the common-name table becomes a reference to it again.
        std::string text;
        if constexpr (!TransferFunction::IsReading())
            text = data.name.c_str();
        transfer.TransferString(text);
        if constexpr (TransferFunction::IsReading())
            data.name.Set(text.c_str(), data.label);
    }
};
