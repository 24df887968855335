/*
 * Places each dial entry on its path, detects which one has reached the selection point and opens
 * the screen behind it. InitItem records the item's share of a turn and the parent's starting
 * position; from then on LateUpdate derives the current turn from how far the parent has moved. An
 * item entering the selection zone raises OnMenuItemisSelected, from which DialDraggablePanel
 * computes its snap target, and the spring's end switches the effects. A click on the selected
 * entry opens its screen, while a click on another one turns the dial a step. The gears listen to
 * the panel's move event and rotate in proportion.
 */
#include "game/ui/lists/DialMenuItem.h"

#include "api/ParticleSystem.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/values/Color.h"
#include "api/values/Mathf.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/battle/hud/MorvaSpriteAnimationHandler.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/AchievementRecords.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/lists/AchievementListItem.h"
#include "game/tween/HashTween.h"
#include "game/tween/HashTweenPath.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/ui/lists/DialDraggablePanel.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/fmt.h"

#include <cmath>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Mathf;

namespace
{

// An index outside the list, or no list, gives null, so the scene may hold fewer names than there
// are entries.
Ref<String> Name(const Ref<DialMenuItem::Names>& names, int32_t index)
{
    return names && index >= 0 && index < names->get_Count() ? names->get_Item(index) : nullptr;
}

Ref<VE::GameObject> Fx(const Ref<DialMenuItem::Objects>& fx, int32_t index)
{
    return fx && index >= 0 && index < fx->Length() ? (*fx)[index] : nullptr;
}

Ref<GamePlayer> Player()
{
    return GameUtility::GetGamePlayer();
}

// Without a player the level is 0, so entries with a positive unlock level stay locked.
int32_t PlayerLevel()
{
    Ref<GamePlayer> player = Player();
    return player ? player->GetCurrentLevel() : 0;
}


Ref<SceneService> Scenes()
{
    return UlviBase::Service::Get<SceneService>();
}

Ref<String> Text(const char* utf8)
{
    return String::NewUtf8(utf8);
}

// The general information popup with texts shown as given.
void Inform(const char* title, const char* message, const char* button, bool aboveEverything)
{
    Popups()->ShowGeneralInfoPopup(Text(title), Text(message), Text(button), aboveEverything, nullptr, false);
}

// The connection-error popup, its button running `action` when given.
void ConnectionError(Ref<VE::GameObject> owner, Ref<UlviAction> action)
{
    Popups()->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text(LocalizationConstant::POPUP_CONNECTION_ERROR_TEXT), owner),
                                   SqlText::LoadSqlText(
                                       Text(LocalizationConstant::POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT), owner),
                                   String::Empty(), true, action, false);
}

void FeatureLocked(FEATURE_TYPE feature, Ref<VE::GameObject> owner)
{
    Popups()->ShowGeneralInfoPopup(LocalizationService::GetLocalizedFeatureLockTitle(owner),
                                   LocalizationService::GetLocalizedFeatureLockDescription(feature, owner),
                                   String::Empty(), true, nullptr, false);
}

bool Offline()
{
    return UlviBase::UlviBaseUtilities::IsNetworkNotAvailable();
}
}

void DialMenuItem::ctor()
{
    MXListItem::ctor();
    // A share of a full turn on either side of the selection point, so the zone covers 0.3 of a
    // turn. Three items sit a third of a turn apart, which leaves room for one of them in the zone
    // at a time. The field is serialized, so the scene can set another value.
    m_scrollToleranceTuning = 0.15f;
}

void DialMenuItem::add_OnMenuItemisSelected(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnMenuItemisSelected, handler);
}
void DialMenuItem::remove_OnMenuItemisSelected(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnMenuItemisSelected, handler);
}
void DialMenuItem::add_OnShowVillageScreen(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnShowVillageScreen, handler);
}
void DialMenuItem::remove_OnShowVillageScreen(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnShowVillageScreen, handler);
}

Ref<UlviAction> DialMenuItem::MaxLevelHandler()
{
    return objrt::NewDelegate<UlviAction>(Ref<DialMenuItem>(this), &DialMenuItem::onPlayerMaxLevel);
}

Ref<UlviAction> DialMenuItem::AchievementHandler()
{
    return objrt::NewDelegate<UlviAction>(Ref<DialMenuItem>(this), &DialMenuItem::onOngoingAchievementScreen);
}

void DialMenuItem::OnEnable()
{
    // Both events are static, and every enabled item is called, so the handlers decide by m_curIdx
    // what concerns them.
    AchievementListItem::add_onOngoingClicked(AchievementHandler());
    MorvaCheatLayerHandler::add_OnplayerMaxLevelEvent(MaxLevelHandler());
}

void DialMenuItem::OnDisable()
{
    AchievementListItem::remove_onOngoingClicked(AchievementHandler());
    MorvaCheatLayerHandler::remove_OnplayerMaxLevelEvent(MaxLevelHandler());
}

void DialMenuItem::ShowNames(int32_t index)
{
    VantaExtensions::GeneralExtensions::SetSprite(m_label, Name(m_labelNameList, index), true, 0);
    VantaExtensions::GeneralExtensions::SetSprite(m_buttonIcon, Name(m_iconNameList, index), true, 0);
}

// Converts a distance along the flat row into turns of the dial: with a width of 1002, an x of 334
// is a third of a turn. Without a list handler, or before its Init has set the width, the result
// is 0 instead of a division by zero.
float DialMenuItem::TurnOf(float x)
{
    const float width = Alive(m_dialMenuListHandler)
                            ? static_cast<float>(m_dialMenuListHandler->m_totalDialMenuWidth)
                            : 0.0f;
    return width > 0.0f ? x / width : 0.0f;
}

void DialMenuItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreated, int32_t totalReal,
                            int32_t itemSize, ListType type, bool loop)
{
    m_followPath = Alive(m_dialMenuListHandler) && m_dialMenuListHandler->m_bFollowPath;
    m_curIdx = index;
    // With no selection recorded, an item that starts inside the zone announces itself at its
    // first LateUpdate.
    m_selectedIdx = -1;
    // The name carries the index to other code: TransformMenuItem and
    // DialDraggablePanel::CalculateConstrain both parse it back into a number.
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    ShowNames(index);
    if (Alive(m_buttonIcon))
        m_buttonIcon->get_gameObject()->SetActive(true);
    // Has to come before EnableFx below, which refuses to show anything while a lock keeps
    // m_fxDisplayObject inactive.
    LockCheck();
    Ref<VE::Transform> parent = get_transform()->get_parent();
    m_OriParentPos = Alive(parent) ? parent->get_localPosition() : Vector3::get_zero();
    // Taken from the item's place in the flat row, and therefore before putOnDialPath moves it
    // onto the curve.
    m_originalPercentageLocation = TurnOf(get_transform()->get_localPosition().x);
    if (m_followPath)
        putOnDialPath(m_originalPercentageLocation);
    // Effects left on in the scene are cleared first; entry 0 then starts as the highlighted one,
    // without waiting for a spring to finish.
    DisableAllFx();
    if (index == 0)
        EnableFx(0);
    MXListItem::InitItem(parentStartPos, index, totalCreated, totalReal, itemSize, type, loop);
}

// The pool reuses the object for another entry: the name has to change together with m_curIdx, or
// a selection would report the old index.
void DialMenuItem::UpdateItem(int32_t index)
{
    m_curIdx = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    ShowNames(index);
}

void DialMenuItem::LateUpdate()
{
    Ref<VE::Transform> t = get_transform();
    // Read before the item is moved, for the distance test that TransformMenuItem makes in a flat
    // row.
    m_worldPos = t->get_position();
    Ref<VE::Transform> parent = t->get_parent();
    // Progress is measured on the parent, since putOnDialPath overwrites the item's own position
    // every frame. With a width of 1002, a parent moved by +334 gives d.x of -334, so an item that
    // began at 0.333 arrives at 0, the selection point.
    const Vector3 d = m_OriParentPos - (Alive(parent) ? parent->get_localPosition() : Vector3::get_zero());
    float turn = m_originalPercentageLocation + TurnOf(d.x);
    // A turn that is no number (a broken drag) leaves the item where it is.
    if (!std::isfinite(turn))
        return;
    // Wraps into 0 to 1 for either direction: -0.333 becomes 0.667 and 1.25 becomes 0.25.
    turn -= std::floor(turn);
    TransformMenuItem(turn);
}

// Selection is edge-triggered: the sound and the event come once when the item enters the zone,
// and leaving it re-arms them.
void DialMenuItem::TransformMenuItem(float t)
{
    if (m_followPath)
        putOnDialPath(t);
    bool inZone = false;
    // The selection point lies where the turn wraps, so the zone has two ends: with 0.15, both 0.1
    // and 0.9 are inside and 0.5 is not.
    if (m_followPath)
        inZone = t < m_scrollToleranceTuning || t > 1.0f - m_scrollToleranceTuning;
    else if (Alive(m_selectorObj))
    {
        const Vector3 selector = m_selectorObj->get_transform()->get_position();
        const Vector3 scale = get_transform()->get_lossyScale();
        // In a flat row the item counts as selected while the marker is within half its scaled
        // width: a size of 334 at scale 0.5 allows 83.5 to each side. Depth is compared too.
        // Without a marker no item of a flat row is selected.
        inZone = std::fabs(selector.x - m_worldPos.x) <= static_cast<float>(m_itemSize) * scale.x * 0.5f &&
                 std::fabs(selector.z - m_worldPos.z) <= scale.z * 100.0f;
    }
    if (!inZone)
    {
        // Resetting here lets the same item be announced again when it returns, and makes a click
        // on it turn the dial rather than open its screen.
        m_selectedIdx = -1;
        return;
    }
    Ref<String> name = get_gameObject()->get_name();
    // Already announced during this stay in the zone.
    if (objrt::ToUtf8(objrt::fmt::ToString(m_selectedIdx)) == objrt::ToUtf8(name))
        return;
    int32_t parsed = 0;
    // A name that is no number cannot be announced, as listeners parse it as well.
    if (!objrt::fmt::TryParseInt32(name, parsed))
        return;
    // Stored before the event goes out, so handlers that read the item already see it as selected.
    m_selectedIdx = parsed;
    D::Log(String::NewUtf8("this menu is selected " + objrt::ToUtf8(name)), false);
    UlviBase::Service::Get<MorvaSoundService>()->playUISound(Sound::S().ButtonSwoosh, SoundOpt::None, true, 1.0f,
                                                             1.0f, 128);
    // The object itself is passed, because the panel needs its position as well as its name.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = get_gameObject();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnMenuItemisSelected, args);
}

void DialMenuItem::putOnDialPath(float t)
{
    Ref<objrt::Array<Vector3>> path = HashTweenPath::GetPath(Text("OutgoingDialPath"));
    // Without the path the item keeps its place, but tint and scale below still follow the turn.
    if (path && path->Length() > 0)
        HashTween::PutOnPath(get_gameObject(), path, t);
    m_currentPercentageLocation = t;
    // Brightness falls from the selection point to the far side: t of 0 gives 1, 0.25 gives 0.5,
    // and 0.5 would give 0 but is held at 0.3 so that the rear items stay visible. Distances are
    // symmetric, so 0.75 equals 0.25.
    const float v = Mathf::Clamp(std::fabs(0.5f - t) * 2.0f, 0.3f, 1.0f);
    SetColorTint(v);
    SetScale(v);
}

void DialMenuItem::SetColorTint(float v)
{
    // Equal parts of red, green and blue darken the sprites without shifting their hue, and the
    // full alpha keeps them opaque.
    const VE::Color c(v, v, v, 1.0f);
    VantaExtensions::GeneralExtensions::SetButtonColor(m_lockIcon, c);
    if (Alive(m_buttonIcon))
        m_buttonIcon->set_color(c);
    if (Alive(m_label))
        m_label->set_color(c);
    if (Alive(m_bgSprite))
        if (Ref<UISprite> bg = m_bgSprite->GetComponent<UISprite>(); Alive(bg))
            bg->set_color(c);
    // Set by EnableFx for the sprite effects of the first two entries, so it is absent until one
    // of those has been shown.
    if (Alive(m_fxSprite))
        m_fxSprite->set_color(c);
}

void DialMenuItem::SetScale(float v)
{
    // Two slopes that meet at scale 1: v of 0.3 gives 0.6, 0.5 gives 1 and 1 gives 1.3. Items
    // behind shrink quickly, while the front one grows more gently.
    const float s = v <= 0.5f ? 2.0f * v : 1.0f + (v - 0.5f) * 2.0f * 0.3f;
    get_transform()->set_localScale(Vector3(s, s, s));
}

void DialMenuItem::DisableAllFx()
{
    for (int32_t i = 0; m_fx && i < m_fx->Length(); ++i)
        if (Alive((*m_fx)[i]))
            (*m_fx)[i]->SetActive(false);
}

void DialMenuItem::EnableFx(int32_t index)
{
    // The entry's own effect object has to exist even for entry 0, which then shows another one.
    // An inactive display object means a locked entry, which shows no effect.
    if (!Alive(Fx(m_fx, index)) || !Alive(m_fxDisplayObject) || !m_fxDisplayObject->get_activeSelf())
        return;
    // The first two entries show a sprite animation named after their icon (entry
    // 0's is the fifth effect object); the others play a particle effect.
    Ref<VE::GameObject> fx = Fx(m_fx, index == 0 ? 4 : index);
    // An active effect is left running; UpdateAllFx calls this after every finished spring and
    // would otherwise restart it.
    if (!Alive(fx) || fx->get_activeSelf())
        return;
    // The object is activated before its components are used, since a particle system or animation
    // does not play on an inactive object.
    fx->SetActive(true);
    if (index > 1)
    {
        if (Ref<VE::ParticleSystem> particles = fx->GetComponent<VE::ParticleSystem>(); Alive(particles))
            particles->Play();
        return;
    }
    Ref<String> icon = Name(m_iconNameList, index);
    // An icon called "name" gives the prefix "name_"; without an icon the prefix is a lone
    // underscore.
    if (Ref<UISpriteAnimation> animation = fx->GetComponent<UISpriteAnimation>(); Alive(animation))
        animation->set_namePrefix(String::NewUtf8(objrt::ToUtf8(icon ? icon : String::Empty()) + "_"));
    // Kept so that SetColorTint can dim the effect together with the rest of the item.
    m_fxSprite = fx->GetComponent<UISprite>();
    if (Alive(m_fxSprite))
        m_fxSprite->set_spriteName(icon);
    if (Ref<MorvaSpriteAnimationHandler> player = fx->GetComponent<MorvaSpriteAnimationHandler>(); Alive(player))
        player->PlayAnimation(false);
}

// Entries 2 to 4 share one unlock level, entry 1 has its own, and entry 0 is open at any level. It
// runs at initialisation and on the maximum-level event, so a level gained in another way shows
// once the item is initialised again.
void DialMenuItem::LockCheck()
{
    const int32_t level = PlayerLevel();
    bool locked = false;
    if (m_curIdx >= 2 && m_curIdx <= 4)
        locked = level < GameConstant::VORTEX_UNLOCK_LEVEL;
    else if (m_curIdx == 1)
        locked = level < GameConstant::ARENA_UNLOCK_LEVEL;
    // An unlocked entry gets its unlocked look back, so that raising the level
    // (the debug menu's maximum level) opens a locked one.
    LockButton(locked);
}

void DialMenuItem::LockButton(bool lock)
{
    // Hiding this object does double duty: it removes the effects from view and makes EnableFx
    // return early for a locked entry.
    if (Alive(m_fxDisplayObject))
        m_fxDisplayObject->SetActive(!lock);
    if (Alive(m_lockIcon))
        m_lockIcon->SetActive(lock);
    // A locked entry clicks silently.
    auto sounds = get_gameObject()->GetComponentsInChildren<UIButtonSound>(true);
    // The search includes inactive children, so sounds on hidden parts are switched as well.
    for (int32_t i = 0; sounds && i < sounds->Length(); ++i)
        (*sounds)[i]->set_enabled(!lock);
}

void DialMenuItem::onPlayerMaxLevel(Args)
{
    LockCheck();
}

// Counts the slots in use, not the entries, because one entry can be divided over several slots.
// The comparison is strict: with a limit of 50, 50 used slots still pass and 51 do not. Without a
// player nothing is held back.
bool DialMenuItem::IsItemCapacityFull()
{
    Ref<GamePlayer> player = Player();
    if (!player)
        return false;
    int32_t slots = 0;
    if (player->item_inventory)
        for (auto entry : *player->item_inventory)
            if (entry.value)
                if (auto divided = entry.value->DivideInSlots())
                    slots += divided->get_Count();
    return player->GetCurrentItemInventoryLimit() < slots;
}

void DialMenuItem::OnDialMenuButtonClicked(Ref<System::Object>)
{
    // Checked ahead of everything else, so while the inventory is over its limit a click neither
    // opens a screen nor turns the dial.
    if (IsItemCapacityFull())
    {
        Ref<UlviAction> toVillage = objrt::NewDelegate<UlviAction>([](Args) {
            // Popups are closed before the village is requested, so the information popup does not
            // stay over the new screen.
            Popups()->CloseAllPopups();
            VantaExtensions::DelegateExtensions::InvokeEvent(S().OnShowVillageScreen,
                                                             objrt::Array<Ref<System::Object>>::New(0));
        });
        Popups()->ShowGeneralInfoPopup(Text("Item Limit Exceeded"),
                                       Text("Go to village to sell away your items or increase item capacity"),
                                       Text("Go Village"), false, toVillage, false);
        return;
    }
    // Equal only while the item is inside the selection zone, as m_selectedIdx is -1 elsewhere.
    if (m_selectedIdx == m_curIdx)
    {
        switch (m_curIdx)
        {
        case 0: Scenes()->EnterAreaSelect(false, nullptr); break;
        case 1:
            // The network is tested here first, so an offline player gets the connection popup,
            // whose button returns to the main screen, even when the arena is still locked.
            // GoToArenaScreen tests level and network again for its other caller.
            if (!Offline())
                GoToArenaScreen();
            else
                ConnectionError(get_gameObject(), objrt::NewDelegate<UlviAction>([](Args) {
                                    Scenes()->EnterMainScreen(true);
                                }));
            break;
        case 2: GoToVortexScreen(); break;
        case 3:
        case 4: Inform("Bounty", "Coming Soon!", "OK", false); break;
        default: break;
        }
        return;
    }
    if (!Alive(m_dialDragPanel))
        return;
    // Without a selection marker the selection point is taken at the world's origin.
    const float selectorX = Alive(m_selectorObj) ? m_selectorObj->get_transform()->get_position().x : 0.0f;
    // An item to the right of the marker is reached by moving the row left: with the marker at 0,
    // an item at x 1.2 calls ScrollLeftByOne. Equal positions count as right.
    if (get_transform()->get_position().x >= selectorX)
        m_dialDragPanel->ScrollLeftByOne();
    else
        m_dialDragPanel->ScrollRightByOne();
}

// Reached from a click and from the achievement screen, so it checks the level itself instead of
// relying on the lock shown on the button.
void DialMenuItem::GoToArenaScreen()
{
    if (PlayerLevel() < GameConstant::ARENA_UNLOCK_LEVEL)
    {
        FeatureLocked(FEATURE_TYPE::ARENA, get_gameObject());
        return;
    }
    D::Log(Text("arena button is clicked "), false);
    if (!Offline())
        Scenes()->EnterPVPArenaScene(true);
    else
        ConnectionError(get_gameObject(), nullptr);
}

void DialMenuItem::GoToVortexScreen()
{
    // The level comes before the network here, so a locked player is told about the lock even when
    // offline.
    if (PlayerLevel() < GameConstant::VORTEX_UNLOCK_LEVEL)
    {
        FeatureLocked(FEATURE_TYPE::VORTEX, get_gameObject());
        return;
    }
    if (Offline())
    {
        ConnectionError(get_gameObject(), nullptr);
        return;
    }
    if (Ref<GamePlayer> player = Player())
        player->SetOtherData(Text("event-type"), Text("Vortex"));
    Scenes()->EnterVortexScene(false);
}

// Every enabled dial item receives this call, and the index tests let just the matching entry act:
// 1 for player battles, 0 for levels and quests, 2 for the vortex. Entries 3 and 4 do not react.
// Missing data, or data without its meta record, is ignored.
void DialMenuItem::onOngoingAchievementScreen(Args args)
{
    Ref<AchievementData> data = args && args->Length() > 0 ? (*args)[0].As<AchievementData>() : nullptr;
    if (!data)
        return;
    Ref<MAchievementData> meta = data->GetMetaAchievement();
    if (!meta)
        return;
    switch (meta->get_Type())
    {
    case AchievementType::NumberOfPVPWin:
    case AchievementType::ReachedPVPRank:
        if (m_curIdx == 1)
            GoToArenaScreen();
        break;
    case AchievementType::ReachedPlayerLevel:
    case AchievementType::QuestCompleted:
    case AchievementType::LevelCleared:
        if (m_curIdx == 0)
            Scenes()->EnterAreaSelect(false, nullptr);
        break;
    case AchievementType::VortexGoldShardQuestCompleted:
    case AchievementType::VortexMaterialQuestCompleted:
        if (m_curIdx == 2)
            GoToVortexScreen();
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------

Ref<UlviAction> DialGearHandler::Handler()
{
    return objrt::NewDelegate<UlviAction>(Ref<DialGearHandler>(this), &DialGearHandler::DragGear);
}

void DialGearHandler::OnEnable()
{
    // The event is static, so the gears turn with whichever dial moves and need no reference to
    // it.
    DialDraggablePanel::add_OnDragIsSarted(Handler());
}

void DialGearHandler::OnDisable()
{
    DialDraggablePanel::remove_OnDragIsSarted(Handler());
}

// Takes the first argument of the panel's move event and turns the gears about their z axis;
// nothing is stored, so the angles build up move by move.
void DialGearHandler::DragGear(Ref<objrt::Array<Ref<System::Object>>> args)
{
    Ref<System::Object> first = args && args->Length() > 0 ? (*args)[0] : nullptr;
    // The exact class is compared before unboxing, so an empty or differently typed argument is
    // ignored.
    if (!first || first->klass() != objrt::ClassOf<VE::Vector3>())
        return;
    // The dial turns along x, which drives the gears.
    const float d = objrt::Unbox<VE::Vector3>(first).x;
    // A rotation by NaN or infinity would spoil the gear's orientation for all later moves, as
    // each one builds on the last.
    if (!std::isfinite(d))
        return;
    // The ratios imitate meshed wheels, with the larger ones slower and turning against the small
    // one: a move of 30 gives 30, -15 and -10 degrees. A gear missing from the scene is skipped
    // and the others still turn.
    for (auto [gear, ratio] : {std::pair{m_GearSmall.Get(), 1.0f}, std::pair{m_GearMid.Get(), -0.5f},
                               std::pair{m_GearBig.Get(), -1.0f / 3.0f}})
    {
        Ref<VE::GameObject> g(gear);
        if (Alive(g))
            g->get_transform()->Rotate(0.0f, 0.0f, d * ratio);
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DialMenuItem, "", "DialMenuItem")
{
    using T = game::DialMenuItem;
    c.StaticField("OnMenuItemisSelected", &T::Statics::OnMenuItemisSelected, Public);
    c.StaticField("OnShowVillageScreen", &T::Statics::OnShowVillageScreen, Public);
    // State computed in InitItem and LateUpdate is marked NotSerialized, while the references and
    // name lists set up in the scene carry SerializeField on the line after their field.
    c.Field("m_curIdx", &T::m_curIdx, Private | NotSerialized);
    c.Field("m_bgSprite", &T::m_bgSprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_lockIcon", &T::m_lockIcon, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_selectorObj", &T::m_selectorObj, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_label", &T::m_label, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_buttonIcon", &T::m_buttonIcon, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_OriParentPos", &T::m_OriParentPos, Private | NotSerialized);
    c.Field("m_worldPos", &T::m_worldPos, Private | NotSerialized);
    c.Field("m_iconNameList", &T::m_iconNameList, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_labelNameList", &T::m_labelNameList, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_fx", &T::m_fx, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_fxDisplayObject", &T::m_fxDisplayObject, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_scrollToleranceTuning", &T::m_scrollToleranceTuning, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_dialDragPanel", &T::m_dialDragPanel, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_dialMenuListHandler", &T::m_dialMenuListHandler, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_originalPercentageLocation", &T::m_originalPercentageLocation, Private | NotSerialized);
    c.Field("m_currentPercentageLocation", &T::m_currentPercentageLocation, Private | NotSerialized);
    c.Field("m_followPath", &T::m_followPath, Private | NotSerialized);
    // Found by EnableFx at run time, so there is nothing to assign in the scene.
    c.Field("m_fxSprite", &T::m_fxSprite, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("LateUpdate", &T::LateUpdate, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDialMenuButtonClicked", &T::OnDialMenuButtonClicked, Public);
    c.Method("EnableFx", &T::EnableFx, Public);
    c.Method("DisableAllFx", &T::DisableAllFx, Public);
    // Static, as it looks at the player and not at an item, so it can be asked without a dial on
    // screen.
    c.Method("IsItemCapacityFull", &T::IsItemCapacityFull, Public | Static);
    c.Property("GetSelectedId", &T::get_GetSelectedId, nullptr, Public);
    c.Property("GetCurrentId", &T::get_GetCurrentId, nullptr, Public);
    c.Method("SetSelectedItemindex", &T::SetSelectedItemindex, Public);
    c.Method("GetBgSprite", &T::GetBgSprite, Public);
    c.Method("LockCheck", &T::LockCheck, Private);
    c.Method("LockButton", &T::LockButton, Private);
    c.Method("onPlayerMaxLevel", &T::onPlayerMaxLevel, Private);
    c.Method("onOngoingAchievementScreen", &T::onOngoingAchievementScreen, Private);
    c.Method("GoToArenaScreen", &T::GoToArenaScreen, Private);
    c.Method("GoToVortexScreen", &T::GoToVortexScreen, Private);
    c.Method("putOnDialPath", &T::putOnDialPath, Private);
    c.Method("SetColorTint", &T::SetColorTint, Private);
    c.Method("SetScale", &T::SetScale, Private);
    c.Method("add_OnMenuItemisSelected", &T::add_OnMenuItemisSelected, Public | Static);
    c.Method("remove_OnMenuItemisSelected", &T::remove_OnMenuItemisSelected, Public | Static);
    c.Method("add_OnShowVillageScreen", &T::add_OnShowVillageScreen, Public | Static);
    c.Method("remove_OnShowVillageScreen", &T::remove_OnShowVillageScreen, Public | Static);
}

OBJRT_REGISTER(game::DialGearHandler, "", "DialGearHandler")
{
    using T = game::DialGearHandler;
    c.Field("m_GearBig", &T::m_GearBig, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_GearSmall", &T::m_GearSmall, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_GearMid", &T::m_GearMid, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("DragGear", &T::DragGear, Public);
}
