/*
 * Fills the tooltip's captions with localized text and its two value labels with the counts handed
 * in as ready strings. Init does all the work in one pass through small helpers for lookup,
 * joining and assignment.
 */
#include "game/ui/GemTooltipHandler.h"

#include "game/content/LocalizationService.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const char* key, const Ref<VE::GameObject>& holder)
{
    return LocalizationService::GetLocalizedText(String::NewUtf8(key), holder);
}

// Joins in UTF-16. A null a or c counts as empty; b is widened one char at a time, so it must be
// plain ASCII.
Ref<String> Concat(const Ref<String>& a, const char* b, const Ref<String>& c = nullptr)
{
    std::u16string s(a ? a->View() : std::u16string_view());
    for (const char* p = b; *p; ++p)
        s.push_back(static_cast<char16_t>(*p));
    if (c)
        s.append(c->View());
    return String::NewUtf16(s.data(), static_cast<int32_t>(s.size()));
}

void Put(const Ref<UILabel>& label, const Ref<String>& text)
{
    // Skips a label that is unset or that the engine's object test reports as gone, so a layout
    // may omit labels.
    if (label && VE::Object::op_Implicit(Ref<VE::Object>(label)))
        label->set_text(text);
}
}

void GemTooltipHandler::Init(Ref<String> paidGems, Ref<String> freeGems)
{
    Ref<VE::GameObject> self = get_gameObject();
    Put(m_titleLabel, Text("GEM_TOOTLTIP_TITLE_TEXT", self));
    Put(m_paidGemsLabel, Concat(Text("GEM_TOOLTIP_PAID_GEM_TEXT", self), ":"));
    Put(m_freeGemsLabel, Concat(Text("GEM_TOOLTIP_FREE_GEM_TEXT", self), ":"));
    Put(m_noteLabel, Text("GEM_TOOLTIP_NOTES_TEXT", self));
    // The count comes first, then a space and the gem word: "12" gives "12 " followed by the text
    // of SHOP_GEM_TEXT.
    Put(m_paidGemsValue, Concat(paidGems, " ", Text("SHOP_GEM_TEXT", self)));
    Put(m_freeGemsValue, Concat(freeGems, " ", Text("SHOP_GEM_TEXT", self)));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GemTooltipHandler, "", "GemTooltipHandler")
{
    using T = game::GemTooltipHandler;
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_paidGemsLabel", &T::m_paidGemsLabel, Public);
    c.Field("m_freeGemsLabel", &T::m_freeGemsLabel, Public);
    c.Field("m_paidGemsValue", &T::m_paidGemsValue, Public);
    c.Field("m_freeGemsValue", &T::m_freeGemsValue, Public);
    c.Field("m_noteLabel", &T::m_noteLabel, Public);
    c.Method("Init", &T::Init, Public);
}
