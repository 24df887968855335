#pragma once
// System.Runtime.Serialization: the member store an object is written to and restored
// from (SerializationInfo: named values in the order added, each name once) and the
// context of that transfer (StreamingContext: where the data goes or comes from, and
// an optional object of the caller's). Exceptions write their state into one with
// GetObjectData and restore it through their constructor taking both.
#include <cstdint>

#include "objrt/array.h"
#include "objrt/exceptions.h"
#include "objrt/string.h"

namespace System::Runtime::Serialization
{
enum class StreamingContextStates : int32_t
{
    CrossProcess = 0x01,
    CrossMachine = 0x02,
    File = 0x04,
    Persistence = 0x08,
    Remoting = 0x10,
    Other = 0x20,
    Clone = 0x40,
    CrossAppDomain = 0x80,
    All = 0xFF,
};

struct StreamingContext
{
    objrt::Ref<Object> m_additionalContext;
    StreamingContextStates m_state;

    StreamingContextStates get_State() const { return m_state; }
    objrt::Ref<Object> get_Context() const { return m_additionalContext; }
    static StreamingContext Make(StreamingContextStates state, objrt::Ref<Object> additional = nullptr)
    {
        return StreamingContext{additional, state};
    }
};

OBJRT_DECLARE_EXCEPTION(SerializationException, SystemException)

class SerializationInfo : public Object
{
    OBJRT_CLASS(SerializationInfo, Object)

public:
    // Messages of the refusals.
    static constexpr const char* kDuplicateMemberMessage =
        "Cannot add the same member twice to a SerializationInfo object.";

    // The type name the data describes; null raises ArgumentNullException.
    void ctor(objrt::Ref<String> fullTypeName);

    objrt::Ref<String> get_FullTypeName() { return m_fullTypeName; }
    void set_FullTypeName(objrt::Ref<String> name);
    int32_t get_MemberCount() { return m_count; }

    // A new member; a null name raises ArgumentNullException, a name already present
    // SerializationException.
    void AddValue(objrt::Ref<String> name, objrt::Ref<Object> value);
    void AddValue(objrt::Ref<String> name, int32_t value);
    void AddValue(objrt::Ref<String> name, objrt::Bool value);

    // The member's value; a missing member raises SerializationException
    // ("Member '<name>' was not found.").
    objrt::Ref<Object> GetValue(objrt::Ref<String> name);
    // The member as a string (null stays null); another kind of value raises InvalidCastException.
    objrt::Ref<String> GetString(objrt::Ref<String> name);
    // The member as a boxed 32-bit integer; another kind raises InvalidCastException.
    int32_t GetInt32(objrt::Ref<String> name);
    objrt::Bool GetBoolean(objrt::Ref<String> name);
    // The member's value, or null when it is missing (no exception).
    objrt::Ref<Object> GetValueNoThrow(objrt::Ref<String> name);
    // The member names in the order added.
    objrt::Ref<String> GetMemberName(int32_t index);

    objrt::Ref<String> m_fullTypeName;
    objrt::Ref<objrt::Array<objrt::Ref<String>>> m_members;
    objrt::Ref<objrt::Array<objrt::Ref<Object>>> m_data;
    int32_t m_count;

private:
    int32_t Find(const objrt::Ref<String>& name);
};
}
