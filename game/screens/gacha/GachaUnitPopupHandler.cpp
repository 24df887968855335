/*
 * Plays in the card of one summoned unit and closes it on a tap. InitPopupwithData starts
 * LoadUnitPortraitCoroutine, which fills in the element symbol, name, rarity and portrait, waits
 * for PlayAnimation and then reveals the name and rarity. m_isNewUnit picks the badge and the
 * swirl variant and must be set before that coroutine runs. m_unitActive is the gate between the
 * two halves: OnTapAnywhereClicked ignores taps until the coroutine sets it.
 */
#include "game/screens/gacha/GachaUnitPopupHandler.h"

#include "api/Animator.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/screens/gacha/GachaStarListHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/exceptions.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text);
}

void SetActive(const Ref<VE::GameObject>& object, bool on)
{
    if (Alive(object))
        object->SetActive(on);
}

// Handlers get a zero-length argument array, not null.
void Raise(const Ref<UlviAction>& event)
{
    VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0));
}

// The symbol sprite and the swirl state of the elements 3 to 8.
struct ElementLook
{
    const char* symbol;
    const char* swirl;
};
// The position is the element value minus 3, so the order of the entries must follow the enum's
// values.
constexpr ElementLook kElements[] = {
    {"icon_symbol_earth", "card_swirl_earth"}, {"icon_symbol_air", "card_swirl_air"},
    {"icon_symbol_fire", "card_swirl_fire"},   {"icon_symbol_water", "card_swirl_water"},
    {"icon_symbol_dark", "card_swirl_dark"},   {"icon_symbol_light", "card_swirl_light"},
};

// Returns null outside 3 to 8, which callers must test. Value 5 gives index 2, the fire entry; 2
// and 9 give null. The pointer leads into the static table and needs no freeing.
const ElementLook* LookOf(ELEMENT_TYPE element)
{
    const int32_t value = static_cast<int32_t>(element);
    return value >= 3 && value <= 8 ? &kElements[value - 3] : nullptr;
}
}

// Puts the card in its starting state: name, rarity and swirl object stay hidden until the
// coroutine and PlayAnimation switch them on.
void GachaUnitPopupHandler::Awake()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowSideMenu(false);
    if (Alive(m_unitName))
        m_unitName->get_gameObject()->SetActive(false);
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->get_gameObject()->SetActive(false);
    StopAnimation(nullptr);
}

void GachaUnitPopupHandler::InitPopupwithData(uint32_t unitID, bool isNewUnit)
{
    // Stored first because GetAnimationNameByElement and PlayAnimation read it from the coroutine
    // started below.
    m_isNewUnit = isNewUnit;
    InitLocalizedText();
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Text("CARD_OPEN"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    VantaExtensions::CoroutineExtensions::StartTask(this, LoadUnitPortraitCoroutine(unitID));
}

void GachaUnitPopupHandler::InitLocalizedText()
{
    if (Alive(m_newUnitLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_newUnitLabel, Text("NEW_GACHA_UNIT_TEXT"), true,
                                                              nullptr);
    if (Alive(m_shardUnitLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_shardUnitLabel, Text("SHARD_GACHA_UNIT_TEXT"), true,
                                                              nullptr);
}

objrt::Coro GachaUnitPopupHandler::LoadUnitPortraitCoroutine(uint32_t unitID)
{
    Ref<Unit> unit;
    // A failed lookup is swallowed here and leaves unit null, so it ends in the same branch as a
    // unit without a record.
    try
    {
        if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
            unit = player->GetUnitByMetaId(unitID);
    }
    catch (const objrt::ManagedException&)
    {
    }
    Ref<MPlayerUnitData> record = unit ? unit->getMetaUnitData() : nullptr;
    if (!record)
    {
        D::Error(Text("[GachaUnitPopupHandler] Meta Unit Is Null for ! : " + std::to_string(unitID)), false);
        co_yield nullptr;
        // Without this the card of an unknown unit could not be tapped away, since
        // OnTapAnywhereClicked returns while the flag is false.
        m_unitActive = true;
        co_return;
    }
    const ELEMENT_TYPE element = static_cast<ELEMENT_TYPE>(record->get_Element());
    SetElementImage(element);
    if (Alive(m_unitName))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_unitName, record->get_ID(), true);
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->SetRarity(unit->GetRarity(), true);
    MorvaCommon::SetUnitCardPortraitTexture(m_gachaNewHeroTexture, Ref<MUnitData>(record), false);
    // Suspends until the nested task is done, one second with kSwirlDuration, so name and rarity
    // appear after the swirl and not with it.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 this, PlayAnimation(m_gachaCardFX, GetAnimationNameByElement(element), kSwirlDuration))
        ->get_UntilDone();
    if (Alive(m_unitName))
        m_unitName->get_gameObject()->SetActive(true);
    if (Alive(m_unitRarityControl))
        m_unitRarityControl->get_gameObject()->SetActive(true);
    // Set last, so a tap during the swirl does nothing.
    m_unitActive = true;
}

objrt::Coro GachaUnitPopupHandler::PlayAnimation(Ref<VE::GameObject> fxObject, Ref<String> animationName,
                                                 float animDuration)
{
    // Undoes the StopAnimation call made in Awake.
    SetActive(m_gachaCardFX, true);
    if (Alive(fxObject))
        if (Ref<VE::Animator> animator = fxObject->GetComponentInChildren<VE::Animator>(); Alive(animator))
        {
            animator->CrossFade(animationName, 0.0f, 0);
            animator->set_enabled(true);
        }
    // The two badges are opposites, so switching one on goes with switching the other off.
    SetActive(m_newUnitObject, m_isNewUnit);
    SetActive(m_shardUnitObject, !m_isNewUnit);
    // The wait is a fixed time and does not look at the animator, so the coroutine also goes on
    // when no animator was found.
    co_yield objrt::New<VE::WaitForSeconds>(animDuration);
}

// An element outside the table is logged and leaves the icon's sprite as it was.
void GachaUnitPopupHandler::SetElementImage(ELEMENT_TYPE element)
{
    if (!Alive(m_unitElementIcon))
        return;
    if (const ElementLook* look = LookOf(element))
        m_unitElementIcon->set_spriteName(Text(look->symbol));
    else
        D::Log(Text("Element Not Exist"), false);
}

// Builds the animator state name from the element and m_isNewUnit. Element 5 gives
// "card_swirl_fire" for a new unit and "card_swirl_fire2" otherwise; an element outside the table
// falls back to "card_swirl" or "card_swirl2".
Ref<String> GachaUnitPopupHandler::GetAnimationNameByElement(ELEMENT_TYPE element)
{
    std::string name = "card_swirl";
    if (const ElementLook* look = LookOf(element))
        name = look->swirl;
    else
        D::Log(Text("Element Not Exist"), false);
    if (!m_isNewUnit)
        name += "2";
    return Text(name);
}

// The argument is ignored and m_gachaCardFX is switched off, which is why Awake can pass null.
void GachaUnitPopupHandler::StopAnimation(Ref<VE::GameObject>)
{
    SetActive(m_gachaCardFX, false);
}

void GachaUnitPopupHandler::OnTapAnywhereClicked()
{
    if (!m_unitActive)
        return;
    // This closes whatever popup is on top, so it comes before the events, whose handlers might
    // open another one.
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
    // With no GachaUnitDetailHandler in the scene there is no reveal to resume, and the event is
    // skipped.
    if (Alive(VE::Object::FindObjectOfType<GachaUnitDetailHandler>()))
        Raise(S().OnGachaOpenChestAnimationResumeEvent);
    // The summon lesson's closing story waits for the summoned unit's card to go.
    if (TutorialService::IsSummonTrigger_TutorialStage())
        Raise(S().OnTutorialGachaUnitPopupClickedEvent);
    // Raised for each accepted tap, after the two conditional events.
    Raise(S().OnGachaUnitClosed);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GachaUnitPopupHandler, "", "GachaUnitPopupHandler")
{
    using T = game::GachaUnitPopupHandler;
    c.StaticField("OnGachaOpenChestAnimationResumeEvent", &T::Statics::OnGachaOpenChestAnimationResumeEvent, Public);
    c.StaticField("OnTutorialGachaUnitPopupClickedEvent", &T::Statics::OnTutorialGachaUnitPopupClickedEvent, Public);
    c.StaticField("OnGachaUnitClosed", &T::Statics::OnGachaUnitClosed, Public);
    c.Field("m_gachaCardFX", &T::m_gachaCardFX, Public);
    c.Field("m_gachaNewHeroTexture", &T::m_gachaNewHeroTexture, Public);
    c.Field("m_gachaStarList", &T::m_gachaStarList, Public);
    c.Field("m_unitElementIcon", &T::m_unitElementIcon, Public);
    c.Field("m_labelUnitName", &T::m_labelUnitName, Public);
    c.Field("m_labelUnitDesc", &T::m_labelUnitDesc, Public);
    c.Field("m_newUnitObject", &T::m_newUnitObject, Public);
    c.Field("m_shardUnitObject", &T::m_shardUnitObject, Public);
    c.Field("m_newUnitLabel", &T::m_newUnitLabel, Public);
    c.Field("m_shardUnitLabel", &T::m_shardUnitLabel, Public);
    c.Field("m_unitName", &T::m_unitName, Public);
    c.Field("m_unitRarityControl", &T::m_unitRarityControl, Public);
    c.Field("m_objUnit", &T::m_objUnit, Public);
    c.Field("m_fxElement", &T::m_fxElement, Public);
    // Runtime state, kept out of serialization: InitPopupwithData and the coroutine set it for the
    // card shown.
    c.Field("m_unitActive", &T::m_unitActive, Private | NotSerialized);
    c.Field("m_isNewUnit", &T::m_isNewUnit, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitPopupwithData", &T::InitPopupwithData, Public);
    c.Method("OnTapAnywhereClicked", &T::OnTapAnywhereClicked, Public);
    c.Method("SetElementImage", &T::SetElementImage, Public);
    c.Method("GetAnimationNameByElement", &T::GetAnimationNameByElement, Public);
    c.Method("StopAnimation", &T::StopAnimation, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
}
