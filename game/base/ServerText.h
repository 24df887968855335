#pragma once
// Texts of server answers that labels draw, bounded where an answer is read: a text
// longer than its screen can show is cut to its limit (never inside a surrogate pair),
// with one warning per answer naming the field.
#include "objrt/prelude.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace UlviBase
{
class ServerText
{
public:
    // The limits, in UTF-16 units: a name on a row or a card, a title, a body.
    static constexpr int32_t kNameLength = 64;
    static constexpr int32_t kTitleLength = 128;
    static constexpr int32_t kBodyLength = 2000;

    // One answer's reading: each field's first cut warns, later ones of the same
    // field in the same answer do not.
    class Reading
    {
    public:
        explicit Reading(const char* answer) : m_Answer(answer) {}
        // Cuts the text to the limit; true when it was cut.
        bool Bound(objrt::Ref<System::String>& text, int32_t limit, const char* field);

    private:
        const char* m_Answer;
        static constexpr int kMaxFields = 8;
        const char* m_Warned[kMaxFields] = {};
        int m_WarnedCount = 0;
    };

    // The text cut to at most `limit` units; the text itself when it is short enough.
    static objrt::Ref<System::String> Cut(const objrt::Ref<System::String>& text, int32_t limit);

    // An answer as a log line shows it: its first few kilobytes (never inside a UTF-8
    // sequence) followed by its length, the whole text when it is short.
    static constexpr size_t kLoggedBytes = 4096;
    static std::string ForLog(std::string_view text)
    {
        if (text.size() <= kLoggedBytes)
            return std::string(text);
        size_t cut = kLoggedBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
    }
    static std::string ForLog(const objrt::Ref<System::String>& text);
};
}
