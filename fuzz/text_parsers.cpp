// Version numbers, GUID texts and the shader lexer's number reader take text
// from files and the command line.
#include "runtime/core/files/StringUtility.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ParseVersionNumber(text.c_str());
    VantaGUID guid;
    if (StringToGUID(text, guid) && GUIDToString(guid) != text)
    {
        // Round trip must hold for every accepted text, in lowercase.
        std::string lower = text;
        for (char& c : lower)
            if (c >= 'A' && c <= 'F')
                c = static_cast<char>(c - 'A' + 'a');
        if (GUIDToString(guid) != lower)
            __builtin_trap();
    }
    int consumed = 0;
    ParseSimpleFloat(text.c_str(), &consumed);
    if (consumed < 0 || static_cast<size_t>(consumed) > text.size())
        __builtin_trap();
    return 0;
}
