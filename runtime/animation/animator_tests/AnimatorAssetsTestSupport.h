#pragma once
// Set-up shared by the Animator asset tests, the benchmark and the fuzz target: the
// object model with the animation classes, assets made and read through the binary
// visitors, and their streams written as the content tool writes them.
#include "runtime/animation/AnimationTestSupport.h"
#include "runtime/animation/AnimatorController.h"
#include "runtime/animation/Avatar.h"
#include "tools/serialized/AnimatorRows.h"
#include "tools/serialized/SerializedFileWriter.h"

#include <string>
#include <vector>

namespace animator_test
{
template <class T>
T* Produce()
{
    animation_test::Start();
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

template <class T>
std::vector<uint8_t> Write(T& object)
{
    DynamicArray<uint8_t> buffer;
    WriteObjectToMemory(object, buffer, 0);
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

template <class T>
void Read(T& object, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromMemory(object, buffer, 0);
}

// A stream: the name, then the rows the content tool writes.
inline std::vector<uint8_t> NamedStream(const std::string& name, const serialized::FieldWriter& rows)
{
    serialized::FieldWriter fields;
    fields.String(name);
    fields.Raw(rows.Bytes().data(), rows.Bytes().size());
    return fields.Bytes();
}

inline std::vector<uint8_t> ControllerStream(const std::string& name, const std::string& text)
{
    serialized::FieldWriter rows;
    std::string why;
    if (!serialized::WriteAnimatorController(text, rows, why))
        return {};
    return NamedStream(name, rows);
}

inline std::vector<uint8_t> HumanoidAvatarStream(const std::string& name)
{
    serialized::FieldWriter rows;
    serialized::WriteHumanoidAvatar(name, rows);
    return NamedStream(name, rows);
}
}
