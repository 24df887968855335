/*
 * Both functions share one function-local static string, so a reference obtained earlier shows
 * text set later.
 */
#include "runtime/imgui/SystemCopyBuffer.h"

#include <utility>

namespace
{
std::u16string& Buffer()
{
    static std::u16string s_Buffer;
    return s_Buffer;
}
} // namespace

const std::u16string& GetSystemCopyBuffer()
{
    return Buffer();
}

void SetSystemCopyBuffer(std::u16string text)
{
    Buffer() = std::move(text);
}
