#pragma once
// JSON text to the dictionaries the records read, and back. Objects become
// dictionaries from string to object in document order; integers become 32-bit
// integers where they fit, else 64-bit (unsigned 64-bit above that), other numbers
// doubles; an array whose items are all 32-bit integers becomes an int[], one
// whose items are all such arrays an int[][], any other array an object[].
#include "objrt/prelude.h"

namespace UlviBase
{
class Json
{
public:
    // Nesting deeper than this is refused as malformed.
    static constexpr int kMaxDepth = 512;

    // The value of a JSON text; null for malformed text (or the text "null").
    static objrt::Ref<System::Object> Deserialize(objrt::Ref<System::String> text);
    static objrt::Ref<System::Object> Deserialize(std::string_view utf8);
    // The JSON text of a value: dictionaries keyed by strings, arrays and lists,
    // strings, booleans and numbers; any other object as its text form.
    static objrt::Ref<System::String> Serialize(objrt::Ref<System::Object> value);
};
}
