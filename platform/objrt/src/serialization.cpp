/*
 * Keeps named values in two parallel arrays, where a name and its value share an index and m_count
 * tells how many entries are in use. The AddValue overloads for int32_t and Bool box their value
 * and go through the object overload, which alone checks for duplicates and grows the arrays. The
 * typed getters go through GetValue, so a missing name fails the same way for each of them. The
 * registrations at the end describe the types to the runtime's reflection.
 */
#include "objrt/serialization.h"

#include "objrt/box.h"
#include "objrt/register.h"

#include <string>

namespace System::Runtime::Serialization
{
namespace
{
constexpr int32_t kFirstCapacity = 4;
}

// Leaves the arrays alone; the first AddValue allocates them, so an instance without members costs
// no array.
void SerializationInfo::ctor(objrt::Ref<String> fullTypeName)
{
    Object::ctor();
    if (!fullTypeName)
        objrt::ThrowArgumentNull("type");
    m_fullTypeName = fullTypeName;
    m_count = 0;
}

void SerializationInfo::set_FullTypeName(objrt::Ref<String> name)
{
    if (!name)
        objrt::ThrowArgumentNull("value");
    m_fullTypeName = name;
}

// Linear search that returns the index or -1. With m_count at 0 the loop body does not run, so the
// arrays may still be null.
int32_t SerializationInfo::Find(const objrt::Ref<String>& name)
{
    for (int32_t i = 0; i < m_count; ++i)
        if ((*m_members)[i]->Equals(objrt::Ref<Object>(name)))
            return i;
    return -1;
}

// A null name is refused, but a null value is stored like any other.
void SerializationInfo::AddValue(objrt::Ref<String> name, objrt::Ref<Object> value)
{
    if (!name)
        objrt::ThrowArgumentNull("name");
    // Checked before anything changes, so a refused duplicate leaves the contents as they were.
    if (Find(name) >= 0)
        objrt::ThrowOf<SerializationException>(kDuplicateMemberMessage);
    if (!m_members || m_count == m_members->Length())
    {
        // Capacity goes 4, 8, 16: the fifth member finds 4 of 4 slots used and moves everything to
        // arrays of 8. Both new arrays are filled before either field is replaced, so the pair
        // keeps equal lengths.
        const int32_t capacity = m_members ? m_members->Length() * 2 : kFirstCapacity;
        auto members = objrt::Array<objrt::Ref<String>>::New(capacity);
        auto data = objrt::Array<objrt::Ref<Object>>::New(capacity);
        for (int32_t i = 0; i < m_count; ++i)
        {
            (*members)[i] = (*m_members)[i];
            (*data)[i] = (*m_data)[i];
        }
        m_members = members;
        m_data = data;
    }
    (*m_members)[m_count] = name;
    (*m_data)[m_count] = value;
    ++m_count;
}

void SerializationInfo::AddValue(objrt::Ref<String> name, int32_t value)
{
    AddValue(name, objrt::Box(value));
}

void SerializationInfo::AddValue(objrt::Ref<String> name, objrt::Bool value)
{
    AddValue(name, objrt::Box(value));
}

// Null means either that the name is missing or that null was stored under it; use GetValue where
// the difference matters.
objrt::Ref<Object> SerializationInfo::GetValueNoThrow(objrt::Ref<String> name)
{
    if (!name)
        objrt::ThrowArgumentNull("name");
    const int32_t at = Find(name);
    return at >= 0 ? (*m_data)[at] : objrt::Ref<Object>(nullptr);
}

// Throws SerializationException for an unknown name, so a null result here means that null was
// stored.
objrt::Ref<Object> SerializationInfo::GetValue(objrt::Ref<String> name)
{
    if (!name)
        objrt::ThrowArgumentNull("name");
    const int32_t at = Find(name);
    if (at < 0)
        objrt::ThrowOf<SerializationException>(("Member '" + objrt::ToUtf8(name) + "' was not found.").c_str());
    return (*m_data)[at];
}

// Does not convert: a stored number is an invalid cast, not its text. A stored null passes the
// type check.
objrt::Ref<String> SerializationInfo::GetString(objrt::Ref<String> name)
{
    objrt::Ref<Object> value = GetValue(name);
    if (value && !value.Is<String>())
        objrt::ThrowInvalidCast();
    return value.As<String>();
}

int32_t SerializationInfo::GetInt32(objrt::Ref<String> name)
{
    return objrt::Unbox<int32_t>(GetValue(name));
}

objrt::Bool SerializationInfo::GetBoolean(objrt::Ref<String> name)
{
    return objrt::Unbox<objrt::Bool>(GetValue(name));
}

// Index follows the order of the AddValue calls. The bound is m_count, not the array length, so
// unused slots cannot be read.
objrt::Ref<String> SerializationInfo::GetMemberName(int32_t index)
{
    if (index < 0 || index >= m_count)
        objrt::ThrowArgumentOutOfRange("index");
    return (*m_members)[index];
}
}

using namespace objrt::attrs;

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Runtime::Serialization::StreamingContextStates,
                  "System.Runtime.Serialization", "StreamingContextStates")
{
    // All is the union of the eight single-bit flags: 0x01 through 0x80 add up to 0xFF.
    c.Enum({{"CrossProcess", 0x01},
            {"CrossMachine", 0x02},
            {"File", 0x04},
            {"Persistence", 0x08},
            {"Remoting", 0x10},
            {"Other", 0x20},
            {"Clone", 0x40},
            {"CrossAppDomain", 0x80},
            {"All", 0xFF}});
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Runtime::Serialization::StreamingContext,
                  "System.Runtime.Serialization", "StreamingContext")
{
    using T = System::Runtime::Serialization::StreamingContext;
    c.Field("m_additionalContext", &T::m_additionalContext, Private);
    c.Field("m_state", &T::m_state, Private);
}

OBJRT_REGISTER_IN(objrt::kCorlibImage, System::Runtime::Serialization::SerializationInfo,
                  "System.Runtime.Serialization", "SerializationInfo")
{
    using T = System::Runtime::Serialization::SerializationInfo;
    // Fields must be listed in the order of the C++ members, since linking rejects instance
    // offsets that do not increase.
    c.Field("m_fullTypeName", &T::m_fullTypeName, Private);
    c.Field("m_members", &T::m_members, Private);
    c.Field("m_data", &T::m_data, Private);
    c.Field("m_count", &T::m_count, Private);
    c.Ctor<void(objrt::Ref<System::String>)>(&T::ctor);
    c.Property("FullTypeName", &T::get_FullTypeName, &T::set_FullTypeName, Public);
    // Null for the setter makes the property read-only.
    c.Property("MemberCount", &T::get_MemberCount, nullptr, Public);
    // AddValue is overloaded, so the signature is spelled out to select which one each line
    // registers.
    c.Method<void(objrt::Ref<System::String>, objrt::Ref<System::Object>)>("AddValue", &T::AddValue, Public);
    c.Method<void(objrt::Ref<System::String>, int32_t)>("AddValue", &T::AddValue, Public);
    c.Method<void(objrt::Ref<System::String>, objrt::Bool)>("AddValue", &T::AddValue, Public);
    c.Method("GetValue", &T::GetValue, Public);
    c.Method("GetString", &T::GetString, Public);
    c.Method("GetInt32", &T::GetInt32, Public);
    c.Method("GetBoolean", &T::GetBoolean, Public);
}
