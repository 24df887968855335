#include "game/base/ServerText.h"

#include "api/services/Debug.h"
#include "game/base/Json.h"
#include "objrt/string.h"

#include <cstring>
#include <string>

namespace UlviBase
{
using objrt::Ref;
using System::String;

Ref<String> ServerText::Cut(const Ref<String>& text, int32_t limit)
{
    if (!text || limit < 0 || text->Length() <= limit)
        return text;
    int32_t keep = limit;
    // A high surrogate at the cut would leave half a character.
    if (keep > 0)
    {
        const char16_t last = text->Chars()[keep - 1];
        if (last >= 0xD800 && last <= 0xDBFF)
            --keep;
    }
    return String::NewUtf16(text->Chars(), keep);
}

bool ServerText::Reading::Bound(Ref<String>& text, int32_t limit, const char* field)
{
    if (!text)
        return false;
    // A text a read under a TextLimit cut already: the length it had in the answer.
    const int64_t original = Json::OriginalLength(text.Get());
    const int64_t length = original >= 0 ? original : text->Length();
    if (length <= limit)
        return false;
    text = Cut(text, limit);
    for (int i = 0; i < m_WarnedCount; ++i)
        if (std::strcmp(m_Warned[i], field) == 0)
            return true;
    if (m_WarnedCount < kMaxFields)
        m_Warned[m_WarnedCount++] = field;
    std::string line = std::string(m_Answer) + ": the field \"" + field + "\" holds " + std::to_string(length) +
                       " characters; the first " + std::to_string(text->Length()) + " are shown";
    // A screen that reads one answer twice in a row (to count, then to show) warns once.
    static std::string s_Last;
    if (line == s_Last)
        return true;
    s_Last = line;
    VantaEngine::Debug::LogWarning(String::NewUtf8(line));
    return true;
}

std::string ServerText::ForLog(const Ref<String>& text)
{
    return text ? ForLog(objrt::ToUtf8(text)) : std::string();
}
}
