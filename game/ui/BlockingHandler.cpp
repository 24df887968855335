/*
 * Writes the overlay's message and sets the opacity of its label and two spinner sprites. The
 * default message from InitText and the messages of other callers both pass through SetText, which
 * fits the label after each change. Each widget is checked before use, so an overlay lacking one
 * of them still updates the rest.
 */
#include "game/ui/BlockingHandler.h"

#include "game/base/Alive.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/SqlText.h"
#include "game/plugins/GeneralExtensions.h"

namespace game
{
using objrt::Ref;
using System::String;

void BlockingHandler::InitText()
{
    Ref<String> key = String::NewUtf8(LocalizationConstant::RETRIEVING_DATA_TEXT);
    // The text lookup is made only once a database name is set. A missing or empty result falls
    // back to the key, so the label never shows just the dots.
    Ref<String> text = SqlText::get_getDbName() ? SqlText::LoadSqlText(key, nullptr) : Ref<String>(nullptr);
    if (!text || text->Length() == 0)
        text = key;
    SetText(String::NewUtf8(objrt::ToUtf8(text) + " ..."));
}

void BlockingHandler::SetText(Ref<String> text)
{
    if (!Alive(m_blockingLabel))
        return;
    m_blockingLabel->set_text(text);
    VantaExtensions::GeneralExtensions::ConstraintSize(m_blockingLabel, 0, 0);
}

void BlockingHandler::SetAlpha(float alpha)
{
    if (Alive(m_blockingLabel))
        m_blockingLabel->set_alpha(alpha);
    if (Alive(m_loadingSpriteLeft))
        m_loadingSpriteLeft->set_alpha(alpha);
    if (Alive(m_loadingSpriteRight))
        m_loadingSpriteRight->set_alpha(alpha);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BlockingHandler, "", "BlockingHandler")
{
    using T = game::BlockingHandler;
    c.Field("m_blockingLabel", &T::m_blockingLabel, Public);
    c.Field("m_loadingSpriteLeft", &T::m_loadingSpriteLeft, Public);
    c.Field("m_loadingSpriteRight", &T::m_loadingSpriteRight, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("InitText", &T::InitText, Public);
    c.Method("SetText", &T::SetText, Public);
    c.Method("disableGUI", &T::disableGUI, Public);
    c.Method("enableGUI", &T::enableGUI, Public);
}
