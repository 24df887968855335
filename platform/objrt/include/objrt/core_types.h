#pragma once
// Core classes of the class library that the runtime itself needs.
#include "objrt/object.h"

namespace System
{
// Base of value types and of enums (never instantiated).
class ValueType : public Object
{
    OBJRT_CLASS(ValueType, Object)
};
class Enum : public ValueType
{
    OBJRT_CLASS(Enum, ValueType)
};
// Base of custom attributes.
class Attribute : public Object
{
    OBJRT_CLASS(Attribute, Object)
};
// The return type of methods without a result.
struct Void
{
};
}
