/*
 * Switches a slot's normal and elite star objects. Turning one on does not turn the other off, so
 * the caller sets both, and a star that is not assigned is skipped.
 */
#include "game/screens/units/StarHandler.h"

namespace game
{
void StarHandler::enableNormalStar(bool on)
{
    if (m_normalStar)
        m_normalStar->SetActive(on);
}

void StarHandler::enableEliteStar(bool on)
{
    if (m_eliteStar)
        m_eliteStar->SetActive(on);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::StarHandler, "", "StarHandler")
{
    using T = game::StarHandler;
    c.Field("m_normalStar", &T::m_normalStar, Public);
    c.Field("m_eliteStar", &T::m_eliteStar, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("enableNormalStar", &T::enableNormalStar, Public);
    c.Method("enableEliteStar", &T::enableEliteStar, Public);
}
