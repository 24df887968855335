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

Ref<String> LoadOrPlaceholder(Ref<String> key)
{
    Ref<String> text = key ? SqlText::LoadSqlText(key, nullptr) : nullptr;
    if (!text || text->Length() == 0)
        return String::NewUtf8("Enum has no text");
    return text;
}

Ref<Pages> Fill(Ref<Pages> list, const std::vector<std::u16string>& pages)
{
    if (!list)
        list = objrt::New<Pages>();
    list->Clear();
    for (const std::u16string& page : pages)
        list->Add(String::NewUtf16(page.data(), static_cast<int32_t>(page.size())));
    return list;
}

std::u16string_view View(const Ref<String>& text)
{
    return text ? text->View() : std::u16string_view();
}
}

Ref<String> StoryTellingHandler::ContentText(Ref<String> contentKey)
{
    return LoadOrPlaceholder(contentKey);
}

void StoryTellingHandler::ProcessText(Ref<String> text)
{
    m_animatedContentLists = Fill(m_animatedContentLists, story_paging::MarkedPages(View(text), c_textCharsLimit));
}

Ref<String> GuideTellingHandler::ContentText(Ref<String> contentKey)
{
    return LoadOrPlaceholder(contentKey);
}

void GuideTellingHandler::ProcessText(Ref<String> text)
{
    auto logCut = [](std::u16string_view page) {
        std::u16string line = u" ========== TEXT SELECTD = ";
        line += page;
        D::Warn(String::NewUtf16(line.data(), static_cast<int32_t>(line.size())), false);
    };
    m_animatedContentLists = Fill(m_animatedContentLists, story_paging::GuidePages(View(text), c_textCharsLimit, logCut));
}
}
