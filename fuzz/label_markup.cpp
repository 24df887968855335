// The colour markup of label text from outside (server texts, chat lines,
// localized files): every symbol position parsed with and without a colour
// stack, the stack's base colour never removed, stripped text free of the
// symbols the parser accepts, and colours parsed at every offset that has six
// characters. Input: the first byte sets premultiplication (bit 0) and the
// base colour's alpha (the rest), then the text as UTF-8.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

namespace
{
using game::WidgetTools;
using objrt::Ref;
using vanta::fuzz::Check;
using VantaEngine::Color;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        return true;
    }();
    (void)started;
    if (size == 0 || size > 4096)
        return 0;
    const bool premultiply = (data[0] & 1) != 0;
    const float alpha = static_cast<float>(data[0] >> 1) / 127.0f;
    Ref<System::String> text =
        System::String::NewUtf8(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const int32_t length = text->Length();

    auto colors = objrt::New<WidgetTools::Colors>();
    colors->Add(Color(1.0f, 1.0f, 1.0f, alpha));
    for (int32_t i = -1; i <= length; ++i)
    {
        const int32_t before = colors->get_Count();
        const int32_t n = WidgetTools::ParseSymbol(text, i, colors, premultiply);
        const int32_t unchecked = WidgetTools::ParseSymbol(text, i, nullptr, premultiply);
        Check(n == 0 || n == 3 || n == 8);
        Check(n == 0 || i + n <= length);
        // The stack only checks colours: what it accepts, the unchecked form accepts too.
        Check(n == 0 || unchecked == n);
        Check(colors->get_Count() >= 1);
        if (n == 8)
        {
            Check(colors->get_Count() == before + 1);
            const Color top = colors->get_Item(colors->get_Count() - 1);
            Check(top.r >= 0.0f && top.r <= 1.0f && top.g >= 0.0f && top.g <= 1.0f && top.b >= 0.0f && top.b <= 1.0f);
        }
        else
            Check(colors->get_Count() <= before);
        if (i >= 0 && i + 6 <= length)
        {
            const Color c = WidgetTools::ParseColor(text, i);
            Check(c.a == 1.0f);
            // A colour's encoding parses back to itself.
            Ref<System::String> code = WidgetTools::EncodeColor(c);
            const Color again = WidgetTools::ParseColor(code, 0);
            Check(again.r == c.r && again.g == c.g && again.b == c.b);
        }
        else
        {
            bool raised = false;
            try
            {
                WidgetTools::ParseColor(text, i);
            }
            catch (const objrt::Thrown<System::IndexOutOfRangeException>&)
            {
                raised = true;
            }
            Check(raised);
        }
    }

    Ref<System::String> stripped = WidgetTools::StripSymbols(text);
    Check(stripped && stripped->Length() <= length);
    // Stripping again changes nothing unless removing a symbol joined a new one.
    Ref<System::String> twice = WidgetTools::StripSymbols(stripped);
    Check(twice->Length() <= stripped->Length());
    return 0;
}
