// The overlays' texts and their pages.
#include "game/base/D.h"
#include "game/content/SqlText.h"
#include "game/tutorial/GuideTellingHandler.h"
#include "game/tutorial/StoryPaging.h"
#include "game/tutorial/StoryTellingHandler.h"

#include <string>

namespace game
{
namespace
{
using objrt::Ref;
using System::String;
using Pages = System::Collections::Generic::List<Ref<String>>;

// A null key, a missing text and an empty text all end in the same placeholder, so the result is
// never empty.
Ref<String> LoadOrPlaceholder(Ref<String> key)
{
    Ref<String> text = key ? SqlText::LoadSqlText(key, nullptr) : nullptr;
    if (!text || text->Length() == 0)
        return String::NewUtf8("Enum has no text");
    return text;
}

// Refills the given list in place and makes a new one only for null, so the caller has to store
// the returned reference.
Ref<Pages> Fill(Ref<Pages> list, const std::vector<std::u16string>& pages)
{
    if (!list)
        list = objrt::New<Pages>();
    list->Clear();
    for (const std::u16string& page : pages)
        list->Add(String::NewUtf16(page.data(), static_cast<int32_t>(page.size())));
    return list;
}

// The view points into the string's own characters, so the string must outlive it. Null reads as
// empty text.
std::u16string_view View(const Ref<String>& text)
{
    return text ? text->View() : std::u16string_view();
}
}

Ref<String> StoryTellingHandler::ContentText(Ref<String> contentKey)
{
    return LoadOrPlaceholder(contentKey);
}

// An empty text leaves no pages at all. "Hello there^ friend" gives "Hello there" and " friend":
// the break falls before the marker, the marker is erased, and the second page keeps its leading
// blank.
void StoryTellingHandler::ProcessText(Ref<String> text)
{
    m_animatedContentLists = Fill(m_animatedContentLists, story_paging::MarkedPages(View(text), c_textCharsLimit));
}

Ref<String> GuideTellingHandler::ContentText(Ref<String> contentKey)
{
    // A guide without a text shows an empty page (only the story and the instruction box
    // say that the key has none).
    Ref<String> text = contentKey ? SqlText::LoadSqlText(contentKey, nullptr) : nullptr;
    return text ? text : String::Empty();
}

// Unlike the story's version, an empty text still gives one page, an empty one, because the
// lengths always end with the remainder.
void GuideTellingHandler::ProcessText(Ref<String> text)
{
    // The warning line is only built when warnings are written.
    const int32_t warning = static_cast<int32_t>(LogLevel::Warning);
    const bool logged = D::S().s_enabled && (static_cast<int32_t>(D::S().s_logLevel) & warning) == warning;
    // The buffer is kept between calls to spare an allocation; GuidePageLengths clears it before
    // filling it.
    thread_local std::vector<size_t> lengths;
    std::u16string_view whole = View(text);
    story_paging::GuidePageLengths(whole, c_textCharsLimit, lengths);
    if (!m_animatedContentLists)
        m_animatedContentLists = objrt::New<Pages>();
    m_animatedContentLists->Clear();
    // The lengths add up to the text's size, so no page starts beyond its end. Lengths of 68, 70
    // and 12 give pages starting at 0, 68 and 138.
    size_t at = 0;
    for (size_t i = 0; i < lengths.size(); ++i)
    {
        std::u16string_view page = whole.substr(at, lengths[i]);
        at += lengths[i];
        m_animatedContentLists->Add(String::NewUtf16(page.data(), static_cast<int32_t>(page.size())));
        // Only pages that were cut off are logged, not the remainder, so a text that fits on one
        // page writes nothing.
        if (logged && i + 1 < lengths.size())
        {
            std::u16string line = u" ========== TEXT SELECTD = ";
            line += page;
            D::Warn(String::NewUtf16(line.data(), static_cast<int32_t>(line.size())), false);
        }
    }
}
}
