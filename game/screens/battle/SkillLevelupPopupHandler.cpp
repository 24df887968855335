/*
 * Shows a popup whose window stays hidden for a short delay and then appears with its tweens
 * running, and fills list rows with combo names and levels. The popup's Awake hides the window and
 * starts the coroutine that brings it back. The list passes its base a row pitch made of height
 * and gap. A row gets its dictionary through SetData and looks up its own entry when InitItem
 * runs, so SetData has to come first.
 */
#include "game/screens/battle/SkillLevelupPopupHandler.h"

#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITweener.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Sets the text and then has the label constrained to its size, in that order because the fit
// depends on the new text. A missing label is skipped.
void Fitted(const Ref<UILabel>& label, const std::string& text)
{
    if (!Alive(label))
        return;
    label->set_text(String::NewUtf8(text));
    VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// Switches the position and alpha tweens together; a window that has only one of them, or neither,
// is accepted.
void Tweens(const Ref<VE::GameObject>& window, bool enabled)
{
    if (Ref<TweenPosition> move = window->GetComponent<TweenPosition>())
        move->set_enabled(enabled);
    if (Ref<TweenAlpha> fade = window->GetComponent<TweenAlpha>())
        fade->set_enabled(enabled);
}
}

void SkillLevelupPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Default delay in seconds; the field is registered as public.
    m_delayToSlidePanel = 1.0f;
    m_colorCode = String::NewUtf8("");
}

void SkillLevelupPopupHandler::Awake()
{
    if (Alive(m_animatedWindow))
    {
        // Hidden with its tweens off, so that neither the window nor its movement shows before
        // DoSlidePanelAnimation turns both on.
        m_animatedWindow->SetActive(false);
        Tweens(m_animatedWindow, false);
    }
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_okBtnLabel, String::NewUtf8("OK_TEXT"), true, nullptr);
    // Started after the window is hidden, since the coroutine's job is to undo that state.
    VantaExtensions::CoroutineExtensions::StartTask(this, DoSlidePanelAnimation());
}

void SkillLevelupPopupHandler::InitPopupwithData(Ref<StageResult>, int32_t, int32_t)
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->GetCurrentLeaderUnit();
}

void SkillLevelupPopupHandler::OnOkClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestPopup(true);
}

objrt::Coro SkillLevelupPopupHandler::DoSlidePanelAnimation()
{
    // The delay is read when the coroutine reaches this line, so changing the field later does not
    // alter a wait already begun.
    co_yield objrt::New<VE::WaitForSeconds>(m_delayToSlidePanel);
    // The window can be destroyed during the wait, so it is checked again here even though Awake
    // checked it.
    if (!Alive(m_animatedWindow))
        co_return;
    m_animatedWindow->SetActive(true);
    Tweens(m_animatedWindow, true);
}

// Hides the window after a tenth of a second and leaves its tweens as they are.
objrt::Coro SkillLevelupPopupHandler::AnimateSkillLevelupWindow()
{
    co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    if (Alive(m_animatedWindow))
        m_animatedWindow->SetActive(false);
}

void SkillLevelupListHandler::ctor()
{
    UIObjectList::ctor();
    // Row height and gap: 130 + 10 gives a pitch of 140 in CreateList.
    m_displayVerticalSize = 130;
    m_verticalGapSize = 10;
}

void SkillLevelupListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    // The base takes a single item size, so the gap is folded into it; the argument is the
    // distance between rows, not the visible height.
    UIObjectList::CreateList(createCount, dataCount, m_displayVerticalSize + m_verticalGapSize, listType, loop);
}

void SkillLevelupMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // Null or empty data clears the dictionary instead of keeping the old one, and
    // PopulateDataToIndex then reports an error for whatever index it is given.
    m_comboDataDict = data && data->Length() > 0 ? (*data)[0].As<Combos>() : nullptr;
}

void SkillLevelupMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                           int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // Index and object name are set before the row is filled, so the object carries its row number
    // even when no combo is found for it.
    m_currentIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
    PopulateDataToIndex(index);
}

void SkillLevelupMenuItemHandler::UpdateItem(int32_t index)
{
    m_currentIndex = index;
    get_gameObject()->set_name(objrt::fmt::ToString(index));
}

void SkillLevelupMenuItemHandler::PopulateDataToIndex(int32_t index)
{
    // Index must lie in 0 to Count - 1; outside that the labels keep their former text.
    if (!m_comboDataDict || index < 0 || index >= m_comboDataDict->get_Count())
    {
        D::Error(String::NewUtf8("No combo data or data dictionary out of bounds!"), false);
        return;
    }
    Ref<ComboData> combo;
    int32_t at = 0;
    // The dictionary is keyed by string, so a row's entry is found by counting through the
    // enumeration: index 2 takes the third entry. Rows therefore follow the dictionary's own
    // order, and each lookup costs up to index + 1 steps.
    for (auto entry : *m_comboDataDict)
        if (at++ == index)
        {
            combo = entry.value;
            break;
        }
    // An entry may hold a null combo; the row is then left unchanged.
    if (!combo)
        return;
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>(); texts && Alive(m_comboSkillName))
        texts->SetLocalizedUnitComboSkillName(m_comboSkillName, combo->combo_id, true);
    // The old level is derived, not stored: a combo now at level 5 shows 5 here, with the colour
    // prefix, and 4 in the old-level label.
    Fitted(m_comboSkillNewLevel, "[2AFF00]" + std::to_string(combo->level));
    Fitted(m_comboSkillOldLevel, std::to_string(combo->level - 1));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SkillLevelupPopupHandler, "", "SkillLevelupPopupHandler")
{
    using T = game::SkillLevelupPopupHandler;
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_animatedWindow", &T::m_animatedWindow, Public);
    c.Field("m_delayToSlidePanel", &T::m_delayToSlidePanel, Public);
    c.Field("m_colorCode", &T::m_colorCode, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitPopupwithData", &T::InitPopupwithData, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Private);
    c.Method("DoSlidePanelAnimation", &T::DoSlidePanelAnimation, Private);
    c.Method("AnimateSkillLevelupWindow", &T::AnimateSkillLevelupWindow, Private);
}

// The pitch parts are private but carry SerializeField, while the selected index is marked as not
// serialized.
OBJRT_REGISTER(game::SkillLevelupListHandler, "", "SkillLevelupListHandler")
{
    using T = game::SkillLevelupListHandler;
    c.Field("m_displayVerticalSize", &T::m_displayVerticalSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_verticalGapSize", &T::m_verticalGapSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CreateList", static_cast<void (T::*)(int32_t, int32_t, game::ListType, bool)>(&T::CreateList), Public);
}

OBJRT_REGISTER(game::SkillLevelupMenuItemHandler, "", "SkillLevelupMenuItemHandler")
{
    using T = game::SkillLevelupMenuItemHandler;
    c.Field("m_comboSkillName", &T::m_comboSkillName, Public);
    c.Field("m_comboSkillOldLevel", &T::m_comboSkillOldLevel, Public);
    c.Field("m_comboSkillNewLevel", &T::m_comboSkillNewLevel, Public);
    c.Field("m_comboDataDict", &T::m_comboDataDict, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("InitItem", &T::InitItem, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("PopulateDataToIndex", &T::PopulateDataToIndex, Private);
}
