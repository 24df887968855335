/*
 * Drives what a battle unit shows: the icon bits on its HP bar and avatar button, the facing of
 * its sprite and its cross-hair. The sprite object and the size come from the AnimationPlayer on
 * the same game object, while the HP bar is a separate object whose HpBarHandler is looked up on
 * each call, so a unit lacking either skips that work. BullsEyeView sits above this and holds the
 * one selected target, switching the cross-hair and pulse off on the old target before it stores a
 * new one. The facing component copies the camera's orientation on each Update. The registrations
 * at the end expose fields and methods to the runtime by name.
 */
#include "game/battle/presentation/BattleUnitView.h"

#include "api/CommonClasses.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/BattleUnitData.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitAttributes.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/hud/HpBarHandler.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"

#include <cmath>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
// Gives null both for a missing HP bar and for one without a handler, so callers need just one
// test.
Ref<HpBarHandler> Bar(const Ref<GameObject>& hpBar)
{
    return hpBar ? hpBar->GetComponent<HpBarHandler>() : nullptr;
}

// A debuff of 0 means the attribute has no icon for its lowered state. Buff and debuff are tested
// apart, so an attribute with both sets both bits: ATK then gives 0x2 | 0x80 = 0x82.
int32_t BuffBits(const Ref<UnitAttribute>& attribute, int32_t buff, int32_t debuff)
{
    if (!attribute)
        return 0;
    int32_t mask = attribute->get_hasBuff() ? buff : 0;
    if (debuff && attribute->get_hasDebuff())
        mask |= debuff;
    return mask;
}
}

void BattleUnitView::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    // These are defaults. The three fields are registered with SerializeField below, so values
    // stored with a prefab can take their place.
    m_startScale = Vector3(2.0f, 2.0f, 1.0f);
    m_endScale = Vector3(1.0f, 1.0f, 1.0f);
    m_scaleDuration = 0.3f;
}

void BattleUnitView::Start()
{
    // The dictionary does not exist before Start has run.
    m_loopingSkillEffectDic = objrt::New<Looping>();
}

void BattleUnitView::updateIconsAvatarStatus()
{
    Ref<BattleUnitData> data = get_gameObject()->GetComponent<BattleUnitData>();
    if (!data)
        return;
    int32_t mask = 0;
    // Each literal is 1 shifted by an Icon_Type value: ATK_UP is 1, giving 0x2, and ATK_DOWN is 7,
    // giving 0x80. Renumbering the enum means changing these literals too.
    mask |= BuffBits(data->ATK, 0x2, 0x80);
    mask |= BuffBits(data->DEF, 0x4, 0x100);
    mask |= BuffBits(data->DEX, 0x10, 0x400);
    mask |= BuffBits(data->REC, 0x8, 0x200);
    mask |= BuffBits(data->HitAccuracy, 0x40, 0x1000);
    mask |= BuffBits(data->Dodge, 0x20, 0x800);
    // The two critical attributes have icons for a raise only, hence the 0 for the debuff bit.
    mask |= BuffBits(data->CriticalDmg, 0x4000, 0);
    mask |= BuffBits(data->CriticalChance, 0x2000, 0);
    // The avatar buttons belong to the player's side, so the mask of other units goes nowhere.
    if (data->get_unitSide() != UNIT_SIDE::PLAYER)
        return;
    Ref<BattleMenuHandler> hud = UlviBase::Service::Get<BattleService>()->get_battleUI();
    if (hud)
        StartCoroutine(hud->startAvatarBuff(mask, get_gameObject()));
}

void BattleUnitView::updateIcons(Icon_Type statusType)
{
    // The mask is passed without the bits already shown, so earlier icons are replaced. DEF_UP (2)
    // gives 0x4. The & 31 keeps the shift within the 32-bit width, so a value of 32 would wrap to
    // bit 0.
    if (Ref<HpBarHandler> bar = Bar(m_hpBar))
        bar->updateBuffIcons(static_cast<int32_t>(1u << (static_cast<uint32_t>(statusType) & 31u)));
}

Coro BattleUnitView::showIconFlow(int32_t iconType)
{
    if (Ref<HpBarHandler> bar = Bar(m_hpBar))
    {
        // OR-ing with the current mask keeps the icons already shown: mask 0x2 plus icon type 3
        // becomes 0x2 | 0x8 = 0xA.
        bar->updateBuffIcons(bar->getCurrentMask() | static_cast<int32_t>(1u << (static_cast<uint32_t>(iconType) & 31u)));
        bar->playBuffIconEffect(iconType);
    }
    co_yield nullptr;
}

void BattleUnitView::showIcon(int32_t iconType, bool doShow)
{
    // Types count from 1 and list elements from 0, so NONE (0) and types past the end of the list
    // are ignored here.
    if (!m_skillEffectIcons || iconType < 1 || iconType > m_skillEffectIcons->get_Count())
        return;
    if (Ref<GameObject> icon = m_skillEffectIcons->get_Item(iconType - 1))
        icon->SetActive(doShow);
}

void BattleUnitView::enableHPBar(bool enable)
{
    if (Ref<HpBarHandler> bar = Bar(m_hpBar))
        bar->enableHPBar(enable);
}

void BattleUnitView::enableSilenceIcon(bool enable)
{
    if (Ref<HpBarHandler> bar = Bar(m_hpBar))
        bar->showSilenceIcon(enable);
}

void BattleUnitView::enableTauntIcon(bool enable)
{
    if (Ref<HpBarHandler> bar = Bar(m_hpBar))
        bar->showTauntIcon(enable);
}

Ref<GameObject> BattleUnitView::SpriteObject()
{
    Ref<AnimationPlayer> player = get_gameObject()->GetComponent<AnimationPlayer>();
    return player ? player->m_animatorObject : nullptr;
}

// Relative turn: calling it twice brings the unit back to where it faced. The methods below that
// aim for a given side check the sign of x first.
void BattleUnitView::turnUnit()
{
    if (Ref<GameObject> sprite = SpriteObject())
        MorvaUtility::flipXScale(sprite);
}

void BattleUnitView::turnToDirection(int32_t direction)
{
    Ref<GameObject> sprite = SpriteObject();
    if (!sprite)
        return;
    Vector3 scale = sprite->get_transform()->get_localScale();
    // The old sign is dropped and the magnitude kept, so repeating a call changes nothing: -1 on x
    // = 1.5 gives -1.5, and again -1.5. Pass 1 or -1, since the number also scales the width and 0
    // would flatten the sprite.
    scale.x = static_cast<float>(direction) * std::fabs(scale.x);
    sprite->get_transform()->set_localScale(scale);
}

void BattleUnitView::turnToOppositeDirection()
{
    Ref<GameObject> sprite = SpriteObject();
    Ref<BattleUnitData> data = get_gameObject()->GetComponent<BattleUnitData>();
    if (!sprite)
        return;
    const float x = sprite->get_transform()->get_localScale().x;
    const bool opponent = data && data->get_unitSide() == UNIT_SIDE::OPPONENT;
    // An opponent's own facing is negative x and that of other units, including one without
    // BattleUnitData, is positive x. The flip happens only while the unit still has its own
    // facing, so a second call leaves it turned.
    if (opponent ? x < 0.0f : x > 0.0f)
        turnUnit();
}

void BattleUnitView::turnToOriginDirection()
{
    Ref<GameObject> sprite = SpriteObject();
    Ref<BattleUnitData> data = get_gameObject()->GetComponent<BattleUnitData>();
    if (!sprite)
        return;
    const float x = sprite->get_transform()->get_localScale().x;
    const bool opponent = data && data->get_unitSide() == UNIT_SIDE::OPPONENT;
    // Mirror test of turnToOppositeDirection: an opponent with x = 1 is flipped, one with x = -1
    // is already home.
    if (opponent ? x > 0.0f : x < 0.0f)
        turnUnit();
}

Coro BattleUnitView::turnUnitFlow()
{
    turnUnit();
    co_yield nullptr;
}

Coro BattleUnitView::turnToDirectionFlow(int32_t direction)
{
    turnToDirection(direction);
    co_yield nullptr;
}

Coro BattleUnitView::turnToOppositeDirectionFlow()
{
    turnToOppositeDirection();
    co_yield nullptr;
}

Coro BattleUnitView::turnToOriginDirectionFlow()
{
    turnToOriginDirection();
    co_yield nullptr;
}

Vector3 BattleUnitView::getSize()
{
    // A unit without its animation player has nothing to measure: size zero.
    Ref<AnimationPlayer> player = get_gameObject()->GetComponent<AnimationPlayer>();
    const Vector3 size = player ? player->getSize() : Vector3::get_zero();
    return Vector3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
}

void BattleUnitView::enableCrossHair(bool enable)
{
    if (!m_crossHair)
        return;
    if (enable)
    {
        Ref<VantaEngine::Transform> t = m_crossHair->get_transform();
        t->set_localScale(m_startScale);
        // Half the height puts the cross-hair at the middle of the body, and 0.05 along local z
        // sets it off the sprite's plane. A unit 3 high gives (0, 1.5, 0.05).
        t->set_localPosition(Vector3(0.0f, getSize().y / 2.0f, 0.0f) + Vector3(0.0f, 0.0f, 1.0f) * 0.05f);
        // A tween left from an earlier call must end before the new one starts, or both would
        // drive the scale.
        HashTween::Stop(m_crossHair);
        m_crossHair->SetActive(true);
        HashTween::ScaleTo(m_crossHair, HashTween::HashOf("scale", m_endScale, "time", m_scaleDuration, "easetype",
                                                          HashTween::EaseType::easeInQuad));
    }
    else
    {
        HashTween::Stop(m_crossHair);
        m_crossHair->SetActive(false);
    }
}

void BullsEyeView::enableCrossHair(bool enable)
{
    if (!m_target)
        return;
    // The cross-hair and the pulse sit on separate components, and a target may have one without
    // the other.
    if (Ref<BattleUnitView> view = m_target->GetComponent<BattleUnitView>())
        view->enableCrossHair(enable);
    Ref<AnimationPlayer> player = m_target->GetComponent<AnimationPlayer>();
    if (!player)
        return;
    if (enable)
        player->selected();
    else
        VantaExtensions::CoroutineExtensions::StartTask(player, player->unSelectedFlow());
}

// With A selected, a call with B switches A off, stores B and switches B on; a further call with B
// leaves nothing selected. A null target while A is selected keeps A and shows its cross-hair
// afresh.
void BullsEyeView::enableBullsEye(Ref<GameObject> target)
{
    // Must come before m_target changes, because enableCrossHair works on the stored target.
    enableCrossHair(false);
    if (!target && !m_target)
        return;
    if (target && target.Raw() == m_target.Raw())
    {
        m_target = nullptr;
        return;
    }
    if (target)
        m_target = target;
    enableCrossHair(true);
}

void BullsEyeView::disableBullsEye(Ref<GameObject> target)
{
    // Only the selected unit can be deselected here, so a call for A after B was chosen leaves B
    // alone.
    if (!target || target.Raw() != m_target.Raw())
        return;
    enableCrossHair(false);
    m_target = nullptr;
}

void BullsEyeView::clearTarget()
{
    enableCrossHair(false);
    m_target = nullptr;
}

void alwaysFacingCamera::Update()
{
    if (!m_Camera)
        return;
    const VantaEngine::Quaternion rotation = m_Camera->get_transform()->get_rotation();
    Ref<VantaEngine::Transform> t = get_transform();
    // Aims along the camera's backward axis instead of at its position, so objects using the same
    // camera end up parallel to each other wherever they stand.
    t->LookAt(t->get_position() + rotation * Vector3(0.0f, 0.0f, -1.0f), rotation * Vector3(0.0f, 1.0f, 0.0f));
    if (rotateHorizontal)
    {
        const Vector3 e = t->get_eulerAngles();
        // Reverses the forward axis so that it runs along the camera's view: angles (10, 200, 0)
        // become (350, 20, 0).
        t->set_eulerAngles(Vector3(360.0f - e.x, e.y - 180.0f, e.z));
    }
}

Ref<GameObject> alwaysFacingCamera::getCamera()
{
    return m_Camera ? m_Camera->get_gameObject() : nullptr;
}
}

using namespace objrt::attrs;

// Attr applies to the field registered just before it, so keep each SerializeField directly under
// its field.
OBJRT_REGISTER(game::BattleUnitView, "", "BattleUnitView")
{
    using T = game::BattleUnitView;
    c.Field("m_skillEffectIcons", &T::m_skillEffectIcons, Public);
    c.Field("m_loopingSkillEffectDic", &T::m_loopingSkillEffectDic, Private);
    c.Field("m_hpBar", &T::m_hpBar, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_2dPart", &T::m_2dPart, Public);
    c.Field("m_trail", &T::m_trail, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_crossHair", &T::m_crossHair, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_startScale", &T::m_startScale, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_endScale", &T::m_endScale, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_scaleDuration", &T::m_scaleDuration, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Property("hpBar", &T::get_hpBar, &T::set_hpBar, Public);
    c.Property("trailEffect", &T::get_trailEffect, &T::set_trailEffect, Public);
    c.Property("crossHair", &T::get_crossHair, &T::set_crossHair, Public);
    c.Method("updateIconsAvatarStatus", &T::updateIconsAvatarStatus, Public | Virtual);
    c.Method("showIconFlow", &T::showIconFlow, Public);
    c.Method("showIcon", &T::showIcon, Public);
    c.Method("enableHPBar", &T::enableHPBar, Public);
    c.Method("enableSilenceIcon", &T::enableSilenceIcon, Public);
    c.Method("enableTauntIcon", &T::enableTauntIcon, Public);
    c.Method("turnUnit", &T::turnUnit, Public);
    c.Method("turnUnitFlow", &T::turnUnitFlow, Public);
    c.Method("turnToDirection", &T::turnToDirection, Public);
    c.Method("turnToDirectionFlow", &T::turnToDirectionFlow, Public);
    c.Method("turnToOppositeDirection", &T::turnToOppositeDirection, Public);
    c.Method("turnToOppositeDirectionFlow", &T::turnToOppositeDirectionFlow, Public);
    c.Method("turnToOriginDirection", &T::turnToOriginDirection, Public);
    c.Method("turnToOriginDirectionFlow", &T::turnToOriginDirectionFlow, Public);
    c.Method("getSize", &T::getSize, Public);
    c.Method("enableCrossHair", &T::enableCrossHair, Public);
}

OBJRT_REGISTER(game::BullsEyeView, "", "BullsEyeView")
{
    using T = game::BullsEyeView;
    c.Field("m_target", &T::m_target, Private);
    c.Ctor(&T::ctor);
    c.Property("target", &T::get_target, &T::set_target, Public);
    c.Method("enableBullsEye", &T::enableBullsEye, Public);
    c.Method("disableBullsEye", &T::disableBullsEye, Public);
    c.Method("clearTarget", &T::clearTarget, Public);
    c.Method("enableCrossHair", &T::enableCrossHair, Public);
}

OBJRT_REGISTER(game::Icon_Type, "", "Icon_Type")
{
    // These numbers must match the C++ enum, as they also serve as bit positions in the icon
    // masks.
    c.Enum({{"NONE", 0},         {"ATK_UP", 1},       {"DEF_UP", 2},        {"REC_UP", 3},      {"DEX_UP", 4},
            {"DODGE_UP", 5},     {"ACC_UP", 6},       {"ATK_DOWN", 7},      {"DEF_DOWN", 8},    {"REC_DOWN", 9},
            {"DEX_DOWN", 10},    {"DODGE_DOWN", 11},  {"ACC_DOWN", 12},     {"CRIT_CHC_UP", 13}, {"CRIT_DMG_UP", 14},
            {"SILENCE_UP", 15},  {"TAUNT_UP", 16},    {"BURN_UP", 17},      {"HEAL_UP", 18},    {"SHIELD_UP", 19},
            {"POISON_UP", 20},   {"REFLECT_UP", 21},  {"STUN_UP", 22},      {"CONFUSION_UP", 23}, {"IGNORE_DEF", 24},
            {"WEAKNESS", 25}});
}
