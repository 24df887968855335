#pragma once
// Lookups in string-keyed tables by a key's text, without making the key string: the
// same entry the table's own search finds for a string of that text.
#include "System/Collections/Generic/Dictionary.h"

#include <cstdint>
#include <string_view>

namespace objrt
{
// The entry of the key whose text is `key` in a table keyed by strings, or -1. A table
// with a comparer of its own is searched with a string made of the text.
int32_t FindStringKey(HashCore* table, std::u16string_view key);

// The value under the key of text `key` (false, `value` untouched, when there is none).
template <class V>
bool TryGetValueByText(System::Collections::Generic::Dictionary<Ref<System::String>, V>* table, std::u16string_view key,
                       V& value)
{
    if (table == nullptr)
        return false;
    const int32_t entry = FindStringKey(table->Object(), key);
    if (entry < 0)
        return false;
    value = table->Values()[entry];
    return true;
}

// The decimal text of `value` (as its ToString writes it) in `out`, which holds at least 20
// units; returns the text.
std::u16string_view DecimalText(int64_t value, char16_t* out);
}
