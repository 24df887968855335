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
    // As ReadInto and Read, parsing the text where it stands instead of in a copy of
    // its own: a long answer costs its text once. The text is left unspecified.
    static bool ReadIntoInPlace(objrt::Ref<System::Object> target, std::string&& utf8);
    static objrt::Ref<System::Object> ReadInPlace(objrt::ClassInfo* klass, std::string&& utf8);
    template <class T> static objrt::Ref<T> ReadInPlace(std::string&& utf8)
    {
        return ReadInPlace(objrt::ClassOf<T>(), std::move(utf8)).template As<T>();
    }
    // While one lives, the reads on its thread make a text longer than `units` UTF-16
    // units from its first `units` (never half a surrogate pair): a letter of megabytes
    // whose reader keeps its first lines costs those lines, not a text of its length.
    // OriginalLength gives the length such a text had in the answer.
    class TextLimit
    {
    public:
        explicit TextLimit(int32_t units);
        ~TextLimit();
        TextLimit(const TextLimit&) = delete;
        TextLimit& operator=(const TextLimit&) = delete;

    private:
        int32_t m_Previous;
    };
    // The length in UTF-16 units a text cut under a TextLimit had in its answer (the
    // scope's most recent cuts, up to 64); -1 for any other text.
    static int64_t OriginalLength(const System::String* text);
    // Why the last ReadInto or Read on this thread failed: the path of the member that
    // did not convert and a short form of its value ("\"its[2].co\" (3000000000)"), or
    // what was wrong with the text as a whole.
    static std::string LastReadFailure();
};
}
