#pragma once
// VantaEngine.TextAsset: a text resource shipped with the application, read as text
// or as its raw bytes.
#include "api/VantaObject.h"
#include "objrt/array.h"

namespace VantaEngine
{
class TextAsset : public Object
{
    OBJRT_CLASS(TextAsset, Object)

public:
    objrt::Ref<System::String> get_text();
    objrt::Ref<objrt::Array<uint8_t>> get_bytes();
    // The text (the same internal call as `text`).
    objrt::Ref<System::String> ToString() override;
};
}
