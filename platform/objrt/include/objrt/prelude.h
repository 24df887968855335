#pragma once
// What managed C++ code (api/, game/) uses everywhere.
#include "objrt/array.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/string.h"
#include "objrt/type.h"

namespace objrt::prelude
{
using objrt::Array;
using objrt::Bool;
using objrt::Ref;
using objrt::TypeOf;
using String = System::String;
}
