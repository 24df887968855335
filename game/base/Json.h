#pragma once
// JSON text to the dictionaries the records read, and back. Objects become
// dictionaries from string to object in document order; integers become 32-bit
// integers where they fit, else 64-bit (unsigned 64-bit above that), other numbers
// doubles; an array whose items are all 32-bit integers becomes an int[], one
// whose items are all such arrays an int[][], any other array an object[].
#include "objrt/prelude.h"

#include <string>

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

    // Reads a JSON object into a managed object, member by member: a member sets the
    // field of exactly its name (the most derived class's first, then inherited ones,
    // any access), or else the property of that name that can be read and written;
    // members without either are ignored. Numbers go into integer fields when whole
    // and in range, into floating-point fields always; true and false into bool
    // fields; strings into text fields; objects into fields of a registered class (an
    // instance made with its parameterless constructor when the field is null), into
    // dictionaries keyed by text (a new one, each member's value read by these rules
    // into the value type, in document order) or into object fields as Deserialize
    // builds them; arrays into lists (a new one, each item read into the element
    // type); null into reference fields and list or dictionary entries. False, with
    // the target partly filled, when the text is not one JSON object or any member
    // cannot be converted to its field's type.
    static bool ReadInto(objrt::Ref<System::Object> target, std::string_view utf8);
    // A new instance of the class read from the text; null when the read fails.
    static objrt::Ref<System::Object> Read(objrt::ClassInfo* klass, std::string_view utf8);
    template <class T> static objrt::Ref<T> Read(std::string_view utf8)
    {
        return Read(objrt::ClassOf<T>(), utf8).template As<T>();
    }
    // Why the last ReadInto or Read on this thread failed: the path of the member that
    // did not convert and a short form of its value ("\"its[2].co\" (3000000000)"), or
    // what was wrong with the text as a whole.
    static std::string LastReadFailure();
};
}
