/*
 * Finds markup tags in UTF-16 text and turns them into a list of format changes, each with its
 * position and the number of characters to skip. ParseRichText walks the text, lets
 * ParseRichTextTag recognise a tag, and then reads the tag's value or, for a quad, its attributes.
 * The functions share a position that each moves forward: a tag name leaves it on the character
 * after the name, and a value leaves it on the character that ended it. At the end the nesting of
 * the new records is checked, and one mistake discards them all.
 */
#include "runtime/text/RichText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Names, flags and the enum below share one index, so all three must keep the same order. Names
// must be lower case, since only the text is lowered when comparing.
const char* const kTagNames[10] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
const int kTagFlags[10] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatQuad,
                           0,           0,             0,            0};
enum
{
    kTagB,
    kTagI,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    // From here on the entries are quad attributes and not tags; ParseRichText tests for them with
    // tag >= kTagX.
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight
};

struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};
// Names must be lower case here too, as only the value is lowered. Alpha is not stored, and a
// named colour comes out opaque.
const NamedColor kColors[22] = {
    {"red", 255, 0, 0},         {"cyan", 0, 255, 255},      {"blue", 0, 0, 255},      {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230}, {"purple", 128, 0, 128},  {"yellow", 255, 255, 0},  {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},   {"white", 255, 255, 255},   {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},         {"orange", 255, 165, 0},    {"brown", 165, 42, 42},   {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},       {"olive", 128, 128, 0},     {"navy", 0, 0, 128},      {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},      {"magenta", 255, 0, 255},
};

unsigned LowerAscii(unsigned c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Whether the table name stands at `at` (A-Z compared lowered); the index after it.
bool MatchName(const UTF16String& text, int at, const char* name, int& end)
{
    const int length = static_cast<int>(text.length());
    int i = at;
    for (const char* n = name; *n; ++n, ++i)
    {
        if (i >= length || LowerAscii(text[size_t(i)]) != static_cast<unsigned>(*n))
            return false;
    }
    // Written only on a full match; what follows the name is for the caller to check, as "b" also
    // matches the start of "blue".
    end = i;
    return true;
}

// A quad attribute name followed by '=' at `position`; moves to the '='.
int MatchTagAttribute(const UTF16String& text, int& position)
{
    const int length = static_cast<int>(text.length());
    for (int tag = 0; tag < 10; ++tag)
    {
        int end = 0;
        if (MatchName(text, position, kTagNames[tag], end) && end < length && text[size_t(end)] == '=')
        {
            position = end;
            return tag;
        }
    }
    return -1;
}

// Leading digits count and the rest is ignored: "12px" gives 12, while an empty or non-numeric
// value gives 0.
int ReadInteger(const std::string& value)
{
    return static_cast<int>(std::atol(value.c_str()));
}

// A value that is no number leaves the field as it was, unlike ReadInteger, which yields 0.
void ReadFloat(const std::string& value, float& field)
{
    float parsed;
    if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
        field = parsed;
}

// Runs up to the '>' or the end of the text. In " size=20 x=2>" the space matches nothing and is
// stepped over, "size" moves to its '=', and reading "20" stops at the next space. Colour, size
// and material also add their flag to the quad's record.
void ParseQuadAttributes(const UTF16String& text, int& position, TextFormatChange& record)
{
    const int length = static_cast<int>(text.length());
    while (position < length && text[size_t(position)] != '>')
    {
        switch (MatchTagAttribute(text, position))
        {
        case kTagColor:
            record.flags |= kFormatColor;
            record.color = ParseRichTextColor(ReadTagValue(text, position, true));
            break;
        case kTagSize:
            record.flags |= kFormatSize;
            record.size = ReadInteger(ReadTagValue(text, position, true));
            break;
        case kTagMaterial:
            record.flags |= kFormatMaterial;
            record.material = ReadInteger(ReadTagValue(text, position, true));
            break;
        case kTagX:
            ReadFloat(ReadTagValue(text, position, true), record.quadX);
            break;
        case kTagY:
            ReadFloat(ReadTagValue(text, position, true), record.quadY);
            break;
        case kTagWidth:
            ReadFloat(ReadTagValue(text, position, true), record.quadWidth);
            break;
        case kTagHeight:
            ReadFloat(ReadTagValue(text, position, true), record.quadHeight);
            break;
        case -1:
            // Spaces and unknown characters are passed one at a time; without this step the loop
            // would never end.
            ++position;
            break;
        default:
            break; // "b", "i", "quad": nothing to read, the position is on the '='
        }
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0; // not a hexadecimal digit: counts as 0
}
} // namespace

// Returns the tag's index in the table, or -1 with the position unchanged. On success the position
// is on the '=', ' ' or '>' after the name, where ReadTagValue and the quad parser start.
int ParseRichTextTag(const UTF16String& text, int& position, bool& closing)
{
    const int length = static_cast<int>(text.length());
    // At least one character must follow the '<', which makes reading position + 1 valid and also
    // turns away empty text.
    if (position < 0 || position >= length - 1 || text[size_t(position)] != '<')
        return -1;
    closing = text[size_t(position) + 1] == '/';
    const int nameStart = position + (closing ? 2 : 1);
    for (int tag = 0; tag < 10; ++tag)
    {
        int end = 0;
        if (!MatchName(text, nameStart, kTagNames[tag], end) || end >= length)
            continue;
        const uint16_t next = text[size_t(end)];
        // The name must end here, so "<blue>" is not "b". A closing tag takes no value, and a
        // space is accepted only after "quad": "<b >" stays ordinary text.
        if ((next == '=' && !closing) || (next == ' ' && tag == kTagQuad) || next == '>')
        {
            position = end;
            return tag;
        }
    }
    return -1;
}

// Returns an empty string and does not move unless the position is on '='. Otherwise the position
// ends on the '>' or space that stopped it, or at the text's length.
std::string ReadTagValue(const UTF16String& text, int& position, bool stopAtSpace)
{
    const int length = static_cast<int>(text.length());
    std::string value;
    if (position >= length || text[size_t(position)] != '=')
        return value;
    ++position;
    while (position < length)
    {
        const uint16_t c = text[size_t(position)];
        // Quotes do not protect either character: a '>' ends the value even between quotes.
        if (c == '>' || (stopAtSpace && c == ' '))
            break;
        value.push_back(static_cast<char>(c & 0xFF));
        ++position;
    }
    // One pair of matching quotes is removed, so "'red'" gives "red". The minimum of 3 leaves a
    // bare pair of quotes as it is.
    if (value.size() >= 3 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

// Takes "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a name from the table. Any other length or name
// gives opaque white.
ColorRGBA32 ParseRichTextColor(const std::string& value)
{
    ColorRGBA32 color(255, 255, 255, 255);
    if (!value.empty() && value[0] == '#')
    {
        std::string hex = value;
        if (hex.size() == 4 || hex.size() == 5)
        {
            std::string expanded = "#";
            // Doubles each digit: "#f80" becomes "#ff8800", which is then read as (255, 136, 0).
            for (size_t i = 1; i < hex.size(); ++i)
                expanded.append(2, hex[i]);
            hex = expanded;
        }
        if (hex.size() == 7 || hex.size() == 9)
        {
            uint8_t bytes[4] = {255, 255, 255, 255};
            // Seven characters fill three bytes and leave alpha at 255; nine fill the fourth as
            // well.
            for (size_t i = 0; i * 2 + 1 < hex.size(); ++i)
                bytes[i] = static_cast<uint8_t>(HexDigit(hex[1 + i * 2]) * 16 + HexDigit(hex[2 + i * 2]));
            color = ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
        }
        return color;
    }
    for (const NamedColor& named : kColors)
    {
        if (value.size() != std::strlen(named.name))
            continue;
        bool equal = true;
        for (size_t i = 0; i < value.size() && equal; ++i)
            equal = LowerAscii(static_cast<unsigned char>(value[i])) == static_cast<unsigned>(named.name[i]);
        if (equal)
            return ColorRGBA32(named.r, named.g, named.b, 255);
    }
    return color;
}

// Uses a stack of open flags: each closing record must equal the latest open one, and none may
// stay open. "<b><i></b></i>" fails at "</b>", because italic is on top.
bool ValidateTagNesting(const std::vector<TextFormatChange>& changes)
{
    std::vector<int> open;
    for (const TextFormatChange& change : changes)
    {
        if (!(change.flags & kFormatClosing))
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || (change.flags & ~kFormatClosing) != open.back())
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichText(const UTF16String& text, std::vector<TextFormatChange>& changes)
{
    // Records already in the list belong to the caller; only those added after this point are
    // checked or dropped.
    const size_t firstNew = changes.size();
    const int length = static_cast<int>(text.length());
    for (int index = 0; index < length;)
    {
        int position = index;
        bool closing = false;
        const int tag = ParseRichTextTag(text, position, closing);
        if (tag < 0)
        {
            // Only one character is passed, so in "<<b>" the second '<' still gets its chance.
            ++index;
            continue;
        }
        TextFormatChange record;
        record.position = index;
        // The attribute names of a quad are no tags: as tags they close nothing that was
        // opened, which invalidates the markup.
        if (tag >= kTagX)
            record.flags = kFormatClosing;
        else
            record.flags = closing ? (kFormatClosing | kTagFlags[tag]) : kTagFlags[tag];
        if (!closing)
        {
            switch (tag)
            {
            case kTagColor:
                record.color = ParseRichTextColor(ReadTagValue(text, position, false));
                break;
            case kTagSize:
                record.size = ReadInteger(ReadTagValue(text, position, false));
                break;
            case kTagMaterial:
                record.material = ReadInteger(ReadTagValue(text, position, false));
                break;
            case kTagQuad:
                ParseQuadAttributes(text, position, record);
                break;
            default:
                break;
            }
        }
        // This happens when a value runs to the end without a '>'. Of such tags only a quad can
        // pass the nesting check, since the others have no text left to be closed in.
        if (position >= length)
            position = length - 1; // the tag takes every character to the end
        // Counts both ends: "<color=red>" at 0 has its '>' at 10 and skips 11 characters.
        record.skipLength = position - index + 1;
        changes.push_back(record);
        // A quad has no content, so it closes itself with a record that skips nothing. The copy
        // carries the attribute flags too, which the nesting check needs for an exact match. A
        // written "</quad>" therefore finds no open quad and invalidates the markup.
        if (tag == kTagQuad && !closing)
        {
            TextFormatChange implied = record;
            implied.flags |= kFormatClosing;
            implied.skipLength = 0;
            changes.push_back(implied);
        }
        index = position + 1;
    }
    std::vector<TextFormatChange> added(changes.begin() + static_cast<std::ptrdiff_t>(firstNew), changes.end());
    // With bad nesting the call adds nothing, so no tag of this text is reported, not even the
    // well-formed ones.
    if (!ValidateTagNesting(added))
        changes.resize(firstNew);
}
