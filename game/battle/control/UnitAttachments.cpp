// The decorations a unit handler puts on a unit built from its prefab.
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CharactorSilhouette.h"
#include "game/battle/presentation/EffectCollections.h"
#include "game/data/player/BattleData.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Quaternion;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// The resource of that name as a game object, or none.
Ref<GameObject> LoadPrefab(const char* name)
{
    // The type is passed along with the name, so the lookup is for a game object and not for
    // another kind of resource with the same name.
    return VE::Resources::Load(String::NewUtf8(name), objrt::TypeOf<GameObject>()).As<GameObject>();
}

// An instance of the resource at the unit's place, a child of `parent`; none
// when the resource is missing.
Ref<GameObject> Attach(const char* resource, const Ref<GameObject>& unit, const Ref<VE::Transform>& parent)
{
    Ref<GameObject> prefab = LoadPrefab(resource);
    // A missing parent is treated like a missing resource: nothing is instantiated, so no stray
    // object is left in the scene.
    if (!prefab || !parent)
        return nullptr;
    Ref<GameObject> made =
        VE::Object::Instantiate(prefab, unit->get_transform()->get_position(), Quaternion::get_identity())
            .As<GameObject>();
    if (made)
        made->get_transform()->set_parent(parent);
    return made;
}

// Gives none both when the unit has no player and when the player has no parts object, so callers
// need only one check.
Ref<VE::Transform> PartsOf(const Ref<AnimationPlayer>& player)
{
    return player && player->m_2dParts ? player->m_2dParts->get_transform() : nullptr;
}
}

// The result is a hidden copy, not a projectile in flight: it stays inactive until something
// activates it. A missing prefab is logged and answered with none.
Ref<GameObject> BattleUnitHandler::generateProjectile(Ref<GameObject> prefab, Ref<GameObject> owner)
{
    if (!VE::Object::op_Implicit(prefab))
    {
        D::Error(String::NewUtf8("[ERROR]BattleUnitHandler->generateProjectile: prefab can't be null"), false);
        return nullptr;
    }
    Ref<GameObject> projectile = VE::Object::Instantiate(prefab).As<GameObject>();
    if (!projectile)
        return nullptr;
    // A layer belongs to a single game object, so the children have to be given the owner's layer
    // too. Without an owner the copy keeps the layers of its prefab.
    if (owner)
        MorvaUtility::SetLayerRecursively(projectile, owner->get_layer());
    projectile->SetActive(false);
    return projectile;
}

// Reads components that have to be on the unit already. The silhouettes and the vanish effect are
// added in any case, the projectiles only when there is a BattleUnitData to hold them.
void BattleUnitHandler::addAttackMoveControl(Ref<GameObject> unit, Ref<UnitData>)
{
    Ref<UnitEffectCollection> effects = unit->GetComponent<UnitEffectCollection>();
    Ref<UnitEffectRightSideCollection> right = unit->GetComponent<UnitEffectRightSideCollection>();
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    unit->AddComponent<CharactorSilhouette>()->initSilhouettes(0.5f);
    addVanishEffect(unit);
    Ref<GameObject> heroic = nullptr;
    // An opponent takes the heroic projectile of its right-side collection first, and the ordinary
    // collection fills in when that gives none. With both prefabs present, an opponent gets the
    // right-side one and a player's unit the ordinary one.
    if (data && data->get_unitSide() == UNIT_SIDE::OPPONENT && right)
        heroic = right->get_heroicProjectilePrefab();
    Ref<GameObject> normal = nullptr;
    if (effects)
    {
        normal = effects->get_normalProjectilePrefab();
        if (!heroic)
            heroic = effects->get_heroicProjectilePrefab();
    }
    if (!data)
        return;
    if (normal)
        data->set_normalProjectile(generateProjectile(normal, unit));
    if (heroic)
        data->set_heroicProjectile(generateProjectile(heroic, unit));
}

void BattleUnitHandler::addVanishEffect(Ref<GameObject> unit)
{
    // Hangs on the unit itself, not on its 2D parts as the HP bar and the shadow do.
    Ref<GameObject> effect = Attach("fx_RougeTeleport_In", unit, unit->get_transform());
    if (Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>(); player && effect)
        player->set_vanishEffect(effect);
}

void BattleUnitHandler::addDeathEffect(Ref<GameObject> unit)
{
    Ref<GameObject> effect = Attach("FXw_Character_death", unit, unit->get_transform());
    if (Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>(); player && effect)
        player->set_deathEffect(effect);
}

// The child named hpbar carries two facts: its place is where the bar hangs, and its local scale
// is the size a boss grows to. addHPBar reads the first and updateMob the second, so this has to
// run before both. Without the child, neither value is touched.
void BattleUnitHandler::updateHPBarInfo(Ref<GameObject> unit)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    if (!player || !player->m_animatorObject)
        return;
    Ref<VE::Transform> anchor = player->m_animatorObject->get_transform()->FindChild(String::NewUtf8("hpbar"));
    if (!anchor)
        return;
    player->set_hpBarTransform(anchor);
    player->set_bossScale(anchor->get_localScale());
}

void BattleUnitHandler::addHPBar(Ref<GameObject> unit)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>();
    Ref<VE::Transform> parts = PartsOf(player);
    Ref<GameObject> prefab = LoadPrefab("HpBar");
    if (!prefab || !parts || !view)
        return;
    Ref<GameObject> bar = VE::Object::Instantiate(prefab).As<GameObject>();
    Ref<VE::Transform> at = bar->get_transform();
    // Parented before it is placed, because the local position and scale set below are measured
    // against the parts.
    at->set_parent(parts);
    Ref<HpBarHandler> handler = bar->GetComponent<HpBarHandler>();
    if (handler)
        handler->init();
    // The prefab's anchor marks where the bar hangs (the content build puts it over the
    // figure's head); without one, over the unit by its size.
    if (Ref<VE::Transform> anchor = player->get_hpBarTransform())
        at->set_position(anchor->get_position());
    else
        at->set_localPosition(Vector3(0, 1.25f * view->getSize().y, -1));
    // Adding left, (-1, 0, 0), times twice the x scale turns x into x - 2x = -x and leaves y and z
    // alone. A scale of (1, 1, 1) becomes (-1, 1, 1), so the bar is mirrored.
    Vector3 scale = at->get_localScale();
    at->set_localScale(scale + Vector3::get_left() * 2.0f * scale.x);
    // The shift comes on top of either way of placing. For a unit 2 high without an anchor, the
    // bar is put at (0, 2.5, -1) and ends at z -0.7.
    at->set_localPosition(at->get_localPosition() + Vector3::get_forward() * 0.3f);
    // The view gets the bar even when the handler or the unit data is missing; only the element
    // sprite and the hidden gauge depend on those.
    view->set_hpBar(bar);
    Ref<BattleUnitData> data = unit->GetComponent<BattleUnitData>();
    if (!handler || !data)
        return;
    handler->updateSprite(data->get_elementType());
    // The player's bars show no gauge (the HUD's portraits carry the HP), only their status
    // marks. Hiding the whole bar instead would not last: the cut-in of a skill shows it again.
    if (data->get_unitSide() == UNIT_SIDE::PLAYER)
        handler->disableHPOnly();
}

void BattleUnitHandler::addShadow(Ref<GameObject> unit)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>();
    Ref<VE::Transform> parts = PartsOf(player);
    Ref<GameObject> prefab = LoadPrefab("shadow");
    if (!prefab || !parts || !view)
        return;
    Ref<GameObject> shadow = VE::Object::Instantiate(prefab).As<GameObject>();
    shadow->get_transform()->set_parent(parts);
    // A small step along z keeps the shadow out of the exact plane of the parts.
    shadow->get_transform()->set_localPosition(Vector3::get_zero() + Vector3::get_back() * 0.01f);
    const float width = view->getSize().x;
    // Three times as wide as it is high: a unit 3 wide gets the scale (3, 1, 1).
    shadow->get_transform()->set_localScale(Vector3(width, width / 3.0f, 1));
    player->set_shadow(shadow);
}

void BattleUnitHandler::addRunningTrial(Ref<GameObject> unit)
{
    Ref<GameObject> trail = Attach("FXw_SmokeRunTrailControl", unit, unit->get_transform());
    if (Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>(); view && trail)
        view->set_trailEffect(trail);
}

void BattleUnitHandler::addCrossHair(Ref<GameObject> unit)
{
    Ref<VE::Transform> parts = PartsOf(unit->GetComponent<AnimationPlayer>());
    // Attach also answers none when the unit has no parts, so the check of the marker covers that
    // case and the missing resource.
    Ref<GameObject> marker = Attach("CrossHair", unit, parts);
    if (!marker)
        return;
    marker->get_transform()->set_localScale(Vector3::get_one());
    if (Ref<BattleUnitView> view = unit->GetComponent<BattleUnitView>())
        view->set_crossHair(marker);
}

// Works from the scale that updateHPBarInfo stored, so it belongs after that call. Types other
// than ELITE and BOSS leave the unit as it is.
void BattleUnitHandler::updateMob(Ref<GameObject> unit, MobType type)
{
    Ref<AnimationPlayer> player = unit->GetComponent<AnimationPlayer>();
    if (!player)
        return;
    const Vector3 boss = player->get_bossScale();
    if (type == MobType::ELITE)
    {
        // Halfway between normal size and the boss's, on each axis: a boss scale of (2, 2, 1)
        // gives (1.5, 1.5, 1).
        unit->get_transform()->set_localScale(Vector3::get_one() + (boss - Vector3::get_one()) / 2.0f);
    }
    else if (type == MobType::BOSS)
    {
        unit->get_transform()->set_localScale(boss);
        // The aura is found by name among the direct parts. A boss without one is still scaled and
        // just gets no aura effect.
        if (Ref<VE::Transform> parts = PartsOf(player))
            if (Ref<VE::Transform> aura = parts->FindChild(String::NewUtf8("BossAura")))
                player->set_auraEffect(aura->get_gameObject());
    }
}
}
