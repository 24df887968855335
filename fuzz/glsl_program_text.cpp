// The GLSL program text of a shader asset ("!!GLES" programs): section extraction and
// the default precision line. Checks: sections are substrings of the text, the rest
// never grows, and the precision statement is inserted exactly once with the text
// around it unchanged.
#include "runtime/gfx/gles/GlslProgram.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string rest, common;
    const std::string vertex = ExtractProgramSection("VERTEX", text, &rest);
    if (vertex.size() > text.size() || text.find(vertex) == std::string::npos || rest.size() > text.size())
        __builtin_trap();
    const std::string fragment = ExtractProgramSection("FRAGMENT", rest, &common);
    if (fragment.size() > rest.size() || rest.find(fragment) == std::string::npos || common.size() > rest.size())
        __builtin_trap();

    static const std::string kPrecision = "precision mediump float;\n";
    const std::string prepared = InsertDefaultPrecision(common + fragment, false);
    const std::string source = common + fragment;
    if (prepared.size() != source.size() + kPrecision.size())
        __builtin_trap();
    // The insertion point lies at most the statement's length before the end of the
    // common prefix of both texts (the text itself may hold the same statement).
    size_t same = 0;
    while (same < source.size() && prepared[same] == source[same])
        ++same;
    bool found = false;
    for (size_t at = same + 1; at-- > 0 && !found && same - at <= kPrecision.size();)
        found = prepared.compare(at, kPrecision.size(), kPrecision) == 0 &&
                prepared.compare(0, at, source, 0, at) == 0 &&
                prepared.compare(at + kPrecision.size(), std::string::npos, source, at) == 0;
    if (!found)
        __builtin_trap();
    return 0;
}
