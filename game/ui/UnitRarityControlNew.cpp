/*
 * Builds a row of star objects by cloning a template, in two layouts that share a cap on the count
 * but no other state. In both, SetRarity is the entry point: it destroys the clones of the
 * previous call, empties the list that tracks them, then clones and positions the new ones. The
 * template stays inactive and a clone is switched on after it is made. The newer control parents
 * its stars to a separate root that it can shift to centre the row, while the older one parents
 * them to itself and places them in pairs around a centre.
 */
#include "game/ui/UnitRarityControlNew.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/widgets/UISprite.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;

namespace
{
// A rarity comes from master data: no rarity of the game has more stars than this, and a
// larger count stops there rather than cloning without bound.
constexpr int32_t kMaxStars = 10;
}

void UnitRarityControlNew::ctor()
{
    // The list must exist before the first SetRarity, which reads its count without a null check.
    VE::RiziBehaviour::ctor();
    m_stars = objrt::New<Stars>();
}

// m_rarity keeps the requested number with negatives raised to 0, while the cap applies only to
// the stars built: 15 stores 15 and builds 10, -2 stores 0 and builds none.
void UnitRarityControlNew::SetRarity(int32_t rarity, bool center)
{
    for (int32_t i = 0; i < m_stars->get_Count(); ++i)
        if (GO star = m_stars->get_Item(i); Alive(star))
            VE::Object::Destroy(star);
    // The list is emptied even of stars that were no longer alive, so it holds only the clones of
    // the current row.
    m_stars->Clear();
    m_center = center;
    m_rarity = rarity < 0 ? 0 : rarity;
    if (rarity >= 1)
        CreateStarts(rarity > kMaxStars ? kMaxStars : rarity);
    else if (Alive(m_starobj))
        m_starobj->SetActive(false);
}

// Expects m_center to be set already and the old stars to be gone, as SetRarity arranges. Without
// a live root nothing is built.
void UnitRarityControlNew::CreateStarts(int32_t count)
{
    if (!Alive(m_starListRoot))
        return;
    Ref<VE::Transform> root = m_starListRoot->get_transform();
    // The centring below adds to the root's position, so starting again from the origin keeps the
    // row from drifting further with each call. It also makes the root's offset zero while the
    // stars are placed.
    root->set_localPosition(VE::Vector3(0, 0, 0));
    const int32_t pitch = m_gap + m_starW;
    // A star that could not be made is skipped and its slot stays empty, since the position
    // follows the index and not the number of clones.
    for (int32_t i = 0; i < count; ++i)
        if (GO created = CreateStar())
            created->get_transform()->set_localPosition(
                root->get_localPosition() + VE::Vector3(static_cast<float>(pitch * i), 0, 0));
    if (m_center)
    {
        // The root moves left by half the row, then right by half a star, because a star's
        // position marks its middle. With a gap of 0, a width of 20 and 3 stars, the stars sit at
        // 0, 20 and 40, the root goes to -30 + 10 = -20, and the row spans -20, 0 and 20.
        const int32_t width = pitch * count;
        root->set_localPosition(root->get_localPosition() + VE::Vector3(-static_cast<float>(width) * 0.5f, 0, 0));
        root->set_localPosition(root->get_localPosition() + VE::Vector3(static_cast<float>(m_starW / 2), 0, 0));
    }
}

// Returns a live, active clone already recorded in m_stars, or null when the template is missing
// or cloning fails. The caller sets the position.
UnitRarityControlNew::GO UnitRarityControlNew::CreateStar()
{
    if (!Alive(m_starobj))
        return nullptr;
    // Keeps the template itself from showing as an extra star; the clone therefore has to be
    // activated separately.
    m_starobj->SetActive(false);
    GO clone = VE::Object::Instantiate(m_starobj).As<VE::GameObject>();
    if (!Alive(clone))
    {
        D::Warn(System::String::NewUtf8("Unable to create star object"), false);
        return nullptr;
    }
    clone->SetActive(true);
    clone->get_transform()->set_parent(Alive(m_starListRoot) ? m_starListRoot->get_transform() : nullptr);
    // Set after the parent, so that the scale of 1 is relative to the star root.
    clone->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
    if (Ref<UISprite> sprite = clone->GetComponentInChildren<UISprite>(); Alive(sprite))
        sprite->set_alpha(1.0f);
    m_stars->Add(clone);
    return clone;
}

// Works on the sprites found under the control rather than on m_stars, so other sprites there are
// tinted too. Stars built by a later SetRarity are not covered until this is called again.
void UnitRarityControlNew::DarkenStars(bool darken)
{
    const VE::Color color = darken ? VE::Color(0.5f, 0.5f, 0.5f, 1.0f) : VE::Color(1, 1, 1, 1);
    auto sprites = get_gameObject()->GetComponentsInChildren<UISprite>();
    for (int32_t i = 0; sprites && i < sprites->Length(); ++i)
        if (Ref<UISprite> sprite = (*sprites)[i]; Alive(sprite))
            sprite->set_color(color);
}

// ---- the older layout

void UnitRarityControl::ctor()
{
    VE::RiziBehaviour::ctor();
    starlist = objrt::New<Stars>();
}

// Also run by OnDisable, so a disabled control loses its stars and needs a new SetRarity to show
// them again.
void UnitRarityControl::Clear()
{
    for (int32_t i = 0; i < starlist->get_Count(); ++i)
        if (GO star = starlist->get_Item(i); Alive(star))
            VE::Object::Destroy(star);
    starlist->Clear();
}

void UnitRarityControl::SetRarity(int32_t count)
{
    Clear();
    if (count > kMaxStars)
        count = kMaxStars;
    if (count % 2 != 0)
        CreateOddStars(count);
    else
        CreateEvenStars(count);
}

// x is relative to the control itself, because CreateStar parents the clone there. Nothing is
// placed when no clone is made.
void UnitRarityControl::Place(float x)
{
    if (GO star = CreateStar())
        star->get_transform()->set_localPosition(VE::Vector3(x, 0, 0));
}

// One star in the middle, then count / 2 mirrored pairs: 5 gives the middle star and the pairs for
// k = 1 and 2.
void UnitRarityControl::CreateOddStars(int32_t count)
{
    D::Log(System::String::NewUtf8("Creating Odd Stars"), false);
    Place(0.0f);
    for (int32_t k = 1; k <= count / 2; ++k)
    {
        const float x = 0.5f * static_cast<float>(starW) + static_cast<float>(k * (gap + starW));
        Place(x);
        Place(-x);
    }
    D::Log(System::String::NewUtf8("Completed Odd Stars"), false);
}

// The inner pair is placed at fixed offsets, and the remaining count - 2 stars follow as mirrored
// pairs: 6 gives the inner pair and two more.
void UnitRarityControl::CreateEvenStars(int32_t count)
{
    D::Log(System::String::NewUtf8("Creating Even Stars"), false);
    Place(15.0f);
    Place(-15.0f);
    if (count - 2 >= 2)
        for (int32_t k = 1; k <= (count - 2) / 2; ++k)
        {
            const float x = 0.5f * static_cast<float>(starW) + static_cast<float>(k * (starW + 15));
            Place(x);
            Place(-x);
        }
    D::Log(System::String::NewUtf8("Completed Even Stars"), false);
}

UnitRarityControl::GO UnitRarityControl::CreateStar()
{
    if (!Alive(starobj))
        return nullptr;
    starobj->SetActive(false);
    GO clone = VE::Object::Instantiate(starobj).As<VE::GameObject>();
    if (!Alive(clone))
    {
        D::Warn(System::String::NewUtf8("Unable to create star object"), false);
        return nullptr;
    }
    clone->SetActive(true);
    clone->get_transform()->set_parent(get_transform());
    clone->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
    starlist->Add(clone);
    return clone;
}
}

using namespace objrt::attrs;

// Two members are registered under names that differ from the C++ ones: m_center as "m_iscenter"
// and m_stars as "m_starlist".
OBJRT_REGISTER(game::UnitRarityControlNew, "", "UnitRarityControlNew")
{
    using T = game::UnitRarityControlNew;
    c.Field("m_starListRoot", &T::m_starListRoot, Public);
    c.Field("m_starobj", &T::m_starobj, Public);
    c.Field("m_gap", &T::m_gap, Public);
    c.Field("m_starW", &T::m_starW, Public);
    c.Field("m_iscenter", &T::m_center, Private | NotSerialized);
    c.Field("m_rarity", &T::m_rarity, Private | NotSerialized);
    c.Field("m_starlist", &T::m_stars, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetRarity", &T::SetRarity, Public);
    c.Method("DarkenStars", &T::DarkenStars, Public);
    c.Method("CreateStarts", &T::CreateStarts, Private);
    c.Method("CreateStar", &T::CreateStar, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

OBJRT_REGISTER(game::UnitRarityControl, "", "UnitRarityControl")
{
    using T = game::UnitRarityControl;
    c.Field("starobj", &T::starobj, Public);
    c.Field("gap", &T::gap, Public);
    c.Field("starW", &T::starW, Public);
    c.Field("starlist", &T::starlist, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetRarity", &T::SetRarity, Public);
    c.Method("CreateOddStars", &T::CreateOddStars, Private);
    c.Method("CreateEvenStars", &T::CreateEvenStars, Private);
    c.Method("CreateStar", &T::CreateStar, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}
