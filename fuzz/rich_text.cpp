// Rich-text markup over arbitrary UTF-16 text: the records are ordered by position,
// lie inside the text, and either nest properly or are none; applying them to a
// format stack never pops its base.
//
// Input: the text as little-endian UTF-16 code units.
#include "fuzz/support/Check.h"
#include "runtime/text/RichText.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
    // An exactly sized copy, so that a read past the text is caught.
    UTF16String text;
    text.CopyFrom(units.data(), units.size());
    std::vector<TextFormatChange> changes;
    ParseRichText(text, changes);

    const int length = static_cast<int>(units.size());
    int previous = 0;
    for (const TextFormatChange& change : changes)
    {
        vanta::fuzz::Check(change.position >= previous);
        vanta::fuzz::Check(change.position >= 0 && change.position < length);
        vanta::fuzz::Check(change.skipLength >= 0 && change.position + change.skipLength <= length);
        vanta::fuzz::Check(units[size_t(change.position)] == '<');
        previous = change.position;
    }
    vanta::fuzz::Check(ValidateTagNesting(changes));

    TextFormatStack stack(ColorRGBA32(255, 255, 255, 255), 16, 0);
    for (const TextFormatChange& change : changes)
        stack.Apply(change);
    vanta::fuzz::Check(stack.Depth() == 1);
    return 0;
}
