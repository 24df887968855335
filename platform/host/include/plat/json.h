#pragma once
// Member lookup in JSON objects that answers a pointer. Under C++20, comparing two of
// rapidjson 1.1's mutable member iterators is ambiguous (each comparison takes the
// const iterator, so both argument orders match); looking members up through here keeps
// `FindMember(...) != MemberEnd()` out of the code.
#include <rapidjson/document.h>

#include <utility>

namespace plat
{
// The member `name` (a string or a string value) of `object`, or null when it has none
// or is not an object.
template <class Name> const rapidjson::Value* Member(const rapidjson::Value& object, const Name& name)
{
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

template <class Name> rapidjson::Value* Member(rapidjson::Value& object, const Name& name)
{
    return const_cast<rapidjson::Value*>(Member(std::as_const(object), name));
}
} // namespace plat
