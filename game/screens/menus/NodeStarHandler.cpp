/*
 * Switches a map node between two looks: setStar drops the lock and lights the stars by count, and
 * setLock puts the slots away and brings the lock up.
 */
#include "game/screens/menus/NodeStarHandler.h"

#include "game/screens/units/StarHandler.h"

namespace game
{
void NodeStarHandler::setStar(int32_t normal, int32_t elite)
{
    if (m_lock)
        m_lock->SetActive(false);
    // A missing list ends the loop at once, and a null slot still uses up its index. With three
    // slots, normal = 2 and elite = 1, slots 0 and 1 show the normal star and slot 0 the elite
    // one.
    for (int32_t i = 0; m_starList && i < m_starList->get_Count(); ++i)
        if (objrt::Ref<StarHandler> star = m_starList->get_Item(i))
        {
            star->enableNormalStar(i < normal);
            star->enableEliteStar(i < elite);
        }
}

void NodeStarHandler::setLock()
{
    for (int32_t i = 0; m_starList && i < m_starList->get_Count(); ++i)
        if (objrt::Ref<StarHandler> star = m_starList->get_Item(i))
            star->get_gameObject()->SetActive(false);
    if (m_lock)
        m_lock->SetActive(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NodeStarHandler, "", "NodeStarHandler")
{
    using T = game::NodeStarHandler;
    c.Field("m_starList", &T::m_starList, Public);
    c.Field("m_lock", &T::m_lock, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("setStar", &T::setStar, Public);
    c.Method("setLock", &T::setLock, Public);
}
