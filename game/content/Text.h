#pragma once
// The basic text table. Until the table is loaded, a key stands for its own text.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class Text : public System::Object
{
    OBJRT_CLASS(Text, System::Object)

public:
    static objrt::Ref<System::String> Get(objrt::Ref<System::String> key) { return key; }
};
}
