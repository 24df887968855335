/*
 * Turns a rarity number into a row of cloned star objects. SetRarity removes the clones listed by
 * the previous call, works out where the row starts and places the new clones beside the template,
 * which ends up hidden whenever it exists.
 */
#include "game/screens/party/UnitRarityControlNew.h"

#include "api/Transform.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

void UnitRarityControlNew::ctor()
{
    VE::RiziBehaviour::ctor();
    m_starSpacing = 20.0f;
    m_center = false;
    m_rarity = 0;
}

void UnitRarityControlNew::SetRarity(int32_t rarity, bool center)
{
    // The old stars go first, even if the template is gone or the new rarity is 0. Entries that
    // are null or already destroyed are skipped.
    if (m_stars)
        for (int32_t i = 0; i < m_stars->get_Count(); ++i)
            if (Ref<VE::GameObject> star = m_stars->get_Item(i); star && VE::Object::op_Implicit(star))
                VE::Object::Destroy(star);
    m_stars = objrt::New<System::Collections::Generic::List<Ref<VE::GameObject>>>();
    m_center = center;
    // Holds the requested rarity, raised to 0 if negative, and not the number of stars drawn: 12
    // is stored as 12 although the row stops at 10.
    m_rarity = rarity < 0 ? 0 : rarity;
    const bool haveTemplate = m_starTemplate && VE::Object::op_Implicit(m_starTemplate);
    if (!haveTemplate)
        return;
    if (rarity < 1)
    {
        m_starTemplate->SetActive(false);
        return;
    }
    // Stars past a handful are no rarity the game has; the row stops there.
    const int32_t count = rarity > 10 ? 10 : rarity;
    Ref<VE::Transform> parent = m_starTemplate->get_transform()->get_parent();
    const VE::Vector3 origin = m_starTemplate->get_transform()->get_localPosition();
    // Centring is around the parent's zero and ignores the template's x. Five stars with a spacing
    // of 20 start at -0.5 * 20 * 4 = -40 and stand at -40, -20, 0, 20 and 40.
    const float start = center ? -0.5f * m_starSpacing * static_cast<float>(count - 1) : origin.x;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::GameObject> star = VE::Object::Instantiate(m_starTemplate).As<VE::GameObject>();
        star->get_transform()->set_parent(parent);
        // Local scale and position are relative to the parent, so they are written after the clone
        // has been attached to it.
        star->get_transform()->set_localScale(m_starTemplate->get_transform()->get_localScale());
        star->get_transform()->set_localPosition(
            VE::Vector3(start + m_starSpacing * static_cast<float>(i), origin.y, origin.z));
        // An earlier call leaves the template switched off, so each clone has to be switched on
        // itself.
        star->SetActive(true);
        m_stars->Add(star);
    }
    m_starTemplate->SetActive(false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitRarityControlNew, "", "UnitRarityControlNew")
{
    using T = game::UnitRarityControlNew;
    c.Field("m_starTemplate", &T::m_starTemplate, Public);
    c.Field("m_starSpacing", &T::m_starSpacing, Public);
    // SetRarity rewrites these three on every call, so there is nothing in them to serialize.
    c.Field("m_center", &T::m_center, Private | NotSerialized);
    c.Field("m_rarity", &T::m_rarity, Private | NotSerialized);
    c.Field("m_stars", &T::m_stars, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetRarity", &T::SetRarity, Public);
}
