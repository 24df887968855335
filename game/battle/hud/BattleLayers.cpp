/*
 * Fills two battle layers from the last stage result and takes the player out of the battle when a
 * quit is confirmed. Each layer's Init localizes its labels, reads the result through
 * PVEAssetLoadingService, turns its id lists into a dictionary of reward lines and hands that to a
 * grid, whose items pick their line by position. Both quit paths end in LeaveBattle, which chooses
 * the next scene from the result and then clears it in the battle data. The result is kept in
 * m_stageResult at Init, so the quit uses the one that was on display.
 */
#include "game/battle/hud/BattleLayers.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/battle/BattleMainMenuLayerHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
using Args = Ref<objrt::Array<Ref<System::Object>>>;

// The text is passed on as a C string, so it ends at the first zero byte.
Ref<String> Text(const std::string& text)
{
    return String::NewUtf8(text.c_str());
}


// The label gets the text stored for the key. A label that is not assigned is skipped, so a layer
// may go without some of them.
void Localize(const Ref<UILabel>& label, const char* key)
{
    if (label)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, Text(key), false, nullptr);
}

// Adds one to the line of the key, or a new line of one.
void Count(const Ref<BattleRewards>& rewards, const std::string& prefix, int32_t id, ItemType type)
{
    // The prefix keeps the id ranges apart: unit 12 is counted under "u_12" and material 12 under
    // "i_12", so equal ids of different kinds do not merge.
    Ref<String> key = Text(prefix + std::to_string(id));
    Ref<BattleReward> line = nullptr;
    // The ids 12, 12, 7 with prefix "u_" give "u_12" with quantity 2 and "u_7" with quantity 1. A
    // key that holds a null line is treated as missing and gets a new line.
    if (rewards->TryGetValue(key, line) && line)
        line->set_ItemQuantity(line->get_ItemQuantity() + 1);
    else
        rewards->set_Item(key, objrt::New<BattleReward>(id, type, 1));
}

// Counts one piece for each id in the three lists; a null list is skipped. The result and the
// rewards themselves are not tested here, so the callers check both for null first.
void AddCounted(const Ref<StageResult>& result, const Ref<BattleRewards>& rewards)
{
    if (result->units)
        for (int32_t id : *result->units)
            Count(rewards, "u_", id, ItemType::SHARD);
    if (result->material_ids)
        for (int32_t id : *result->material_ids)
            Count(rewards, "i_", id, ItemType::ITEM);
    if (result->equipments)
        for (int32_t id : *result->equipments)
            Count(rewards, "w_", id, ItemType::EQUIPMENT);
}

// Gives null when the loading service is missing, which the callers treat the same as having no
// battle.
Ref<BattleData> CurrentBattle()
{
    Ref<PVEAssetLoadingService> assets = UlviBase::Service::Get<PVEAssetLoadingService>();
    return assets ? assets->get_battleSetupData() : nullptr;
}

Ref<StageResult> LastStageResult()
{
    Ref<BattleData> battle = CurrentBattle();
    return battle ? battle->GetLastStageResult() : nullptr;
}

// The scene after a quit: the vortex after an event, the area selection after a
// completed zone, else the dungeon selection; then the result is forgotten. A
// quit without a result goes to the main screen.
void LeaveBattle(const Ref<StageResult>& result)
{
    Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (!result)
    {
        // Without a result there is no event, zone or dungeon to choose by, and nothing is cleared
        // afterwards.
        if (scenes)
            scenes->EnterMainScreen(true);
        return;
    }
    if (scenes)
    {
        // The event test comes first, so an event stage that also completed a zone still leads to
        // the vortex.
        if (result->IsEvent())
            scenes->EnterVortexScene(true);
        else if (result->m_zoneCompleted)
            scenes->EnterAreaSelect(false, result->m_dungeonData);
        else
            scenes->EnterDungeonSelect(true, true);
    }
    // Clearing comes last because the scene calls above still read the result. It also happens
    // when no scene service was there to change the scene.
    if (Ref<BattleData> battle = CurrentBattle())
        battle->ClearLastStageResult();
}

// The grid of the rewards, when there are any.
void FillGrid(const Ref<BattleRetryListHandler>& list, const Ref<BattleRewards>& rewards, bool scrolling)
{
    // With no rewards the grid is not created at all, so no item is asked to show an index that
    // has no line.
    if (!list || rewards->get_Count() < 1)
        return;
    // An array with the dictionary as element 0 is the form that BattleRetryItemHandler::SetData
    // unpacks.
    Args data = objrt::Array<Ref<System::Object>>::New(1);
    (*data)[0] = rewards;
    // The data goes in before the items are made: an item fills itself at the end of its InitItem
    // and shows nothing while its dictionary is null.
    list->SetData(data);
    // Both counts are the number of reward lines, so the grid asks for as many items as there are
    // entries.
    list->CreateList(rewards->get_Count(), rewards->get_Count());
    // EnableScrolling decides by the number of created items, so it has to follow CreateList.
    if (scrolling)
        list->EnableScrolling();
}

// An event raised with this carries an array of length 0 instead of null, so a handler can read
// its length.
Args EmptyArgs()
{
    return objrt::Array<Ref<System::Object>>::New(0);
}
}

// ---- BattleReward

void BattleReward::ctor(int32_t id, ItemType type, int32_t quantity)
{
    System::Object::ctor();
    m_ID = id;
    m_rewardType = type;
    m_itemQty = quantity;
}

// ---- The reward grid

void BattleRetryListHandler::ctor()
{
    MultiDimensionList::ctor();
    // CenterList uses this gap for its width sum; CreateList passes its own fixed spacing and does
    // not read it.
    m_displayWidthGap = 10;
}

void BattleRetryListHandler::CreateList(int32_t createCount, int32_t dataCount)
{
    MultiDimensionList::CreateList(createCount, dataCount, 5, 100, 100, ListType::Vertical, false);
}

// Sets the panel both ways, on above three items and off otherwise, from the count at the time of
// the call. Without a MXDraggablePanel on the object nothing changes.
void BattleRetryListHandler::EnableScrolling()
{
    if (Ref<MXDraggablePanel> panel = GetComponent<MXDraggablePanel>())
        panel->set_enabled(m_createdItemCnt > 3);
}

// Centres a single row inside the clip area. With a slot size of 90, a gap of 10 and a clip 400
// wide, three items take 100 * 3 - 10 = 290, so each moves right by (400 - 290) / 2 = 55. Five
// items take 490, the offset is -45, and the row stays where it is and can still be dragged.
void BattleRetryListHandler::CenterList()
{
    Ref<MXDraggablePanel> panel = GetComponent<MXDraggablePanel>();
    // The panel goes back to its start position first, so that the shift is not added on top of a
    // dragged position.
    if (panel)
        panel->ResetPosition();
    const float slot = static_cast<float>(m_displayWidthSize + m_displayWidthGap);
    // The last item has no gap after it, hence one gap is taken off.
    const float total = slot * m_createdItemCnt - m_displayWidthGap;
    Ref<UIPanel> clip = GetComponent<UIPanel>();
    // The z of the clip range is its width. Without a clip the width counts as 0, so a row that
    // takes up any width gets a negative offset and is not moved.
    const float width = clip ? clip->get_clipRange().z : 0.0f;
    const float offset = (width - total) * 0.5f;
    if (offset <= 0.0f)
        return;
    // A row that fits needs no dragging, and a drag would undo the centring.
    if (panel)
        panel->set_enabled(false);
    if (m_createdItems)
        for (Ref<GameObject> item : *m_createdItems)
        {
            // The shift is added to the current position, so another call on the same items moves
            // them again; call this once after the items are laid out.
            Ref<VantaEngine::Transform> transform = item->get_transform();
            transform->set_localPosition(transform->get_localPosition() + Vector3(offset, 0.0f, 0.0f));
        }
}

// Null data, an empty array or a first element of another type leaves the dictionary null, and
// PopulateDataToIndex then does nothing.
void BattleRetryItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    m_itemsDict = data && data->Length() > 0 ? (*data)[0].As<BattleRewards>() : nullptr;
}

void BattleRetryItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                      int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                      bool loop)
{
    m_dataIndex = index;
    // The index is a first name; a shard, item or equipment line replaces it with the id when the
    // data is filled in.
    get_gameObject()->set_name(Text(std::to_string(index)));
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap,
                                     listType, loop);
    // Comes after the base has placed the item, and relies on SetData having run before.
    PopulateDataToIndex(index);
}

// Finds the line by walking the dictionary, as it is keyed by text and not by position: index 2
// takes the third entry met. An index outside the entries leaves the item as it was.
void BattleRetryItemHandler::PopulateDataToIndex(int32_t index)
{
    if (!m_itemsDict || index < 0 || index >= m_itemsDict->get_Count())
        return;
    Ref<BattleReward> line = nullptr;
    int32_t i = 0;
    for (auto entry : *m_itemsDict)
    {
        // The comparison uses the count before it is raised, so the first entry is number 0.
        if (i++ == index)
        {
            line = entry.value;
            break;
        }
    }
    if (!line)
        return;
    const std::string quantity = Utf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(line->m_itemQty)));
    switch (line->m_rewardType)
    {
    case ItemType::SHARD:
        get_gameObject()->set_name(Text("Unit ID: " + std::to_string(line->m_ID)));
        if (m_texture)
            MorvaCommon::SetUnitIconTexture(m_texture, line->m_ID, false);
        if (m_qtyLabel)
        {
            m_qtyLabel->set_text(Text(quantity + Utf8(MorvaConstant::S().SHARD_ICON_TEXT)));
            // With the pivot at the bottom middle, x 0 centres the number together with its shard
            // icon; y and z keep the values the label had.
            m_qtyLabel->set_pivot(UIWidget::Pivot::Bottom);
            Ref<VantaEngine::Transform> transform = m_qtyLabel->get_transform();
            const Vector3 at = transform->get_localPosition();
            transform->set_localPosition(Vector3(0.0f, at.y, at.z));
        }
        break;
    // Both kinds take their picture from the same icon call and differ here in the object's name
    // alone.
    case ItemType::ITEM:
    case ItemType::EQUIPMENT:
        get_gameObject()->set_name(Text((line->m_rewardType == ItemType::ITEM ? "ItemOrEvo ID: " : "Equipment ID: ") +
                                        std::to_string(line->m_ID)));
        if (m_texture)
            MorvaCommon::SetItemIconTexture(m_texture, line->m_ID, false);
        if (m_qtyLabel)
        {
            m_qtyLabel->set_text(Text(quantity));
            VantaExtensions::GeneralExtensions::ConstraintSize(m_qtyLabel, 0, 1);
        }
        break;
    // A diamond line has no use for the id: the picture depends on the reward type, and the object
    // keeps its index as its name.
    case ItemType::DIAMOND:
        if (m_texture)
            MorvaCommon::SetRewardIconTexture(m_texture, REWARD_TYPE::DIAMOND, false);
        if (m_qtyLabel)
        {
            m_qtyLabel->get_gameObject()->SetActive(true);
            m_qtyLabel->set_text(Text(quantity));
            VantaExtensions::GeneralExtensions::ConstraintSize(m_qtyLabel, 0, 1);
        }
        break;
    // Other kinds leave the texture and the label untouched.
    default:
        break;
    }
}

// ---- The pause layer

void BattlePauseMenuLayerHandler::add_OnBattleMainMenuLayerClose(Ref<UlviAction> handler)
{
    // The event is static, so it is shared by all instances, and a handler stays on it until it is
    // removed. BattleMenuHandler adds its OffMenuButton here while it is enabled.
    objrt::AddHandler(S().OnBattleMainMenuLayerClose, handler);
}

void BattlePauseMenuLayerHandler::remove_OnBattleMainMenuLayerClose(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnBattleMainMenuLayerClose, handler);
}

void BattlePauseMenuLayerHandler::Init()
{
    InitLocalizedText();
    InitUI();
}

void BattlePauseMenuLayerHandler::InitLocalizedText()
{
    Localize(m_labelDefeat, "CONTINUE_TEXT_TITLE");
    Localize(m_labelContinueBtn, "CONTINUE_TEXT");
    Localize(m_labelQuitBtn, "QUIT_MSG_TEXT");
    Localize(m_labelSettingBtn, "SETTINGS_TEXT");
}

void BattlePauseMenuLayerHandler::AddStandardRewardToDictionary(Ref<StageResult> result, Ref<BattleRewards> rewards)
{
    if (!result || !rewards)
        return;
    AddCounted(result, rewards);
    if (result->unit_shards)
        for (auto entry : *result->unit_shards)
        {
            // Unit shards get keys of their own, so a unit found twice with 5 shards of the same
            // id shows as two lines, "u_12" with 2 and "s_12" with 5, both of the SHARD kind.
            Ref<String> key = Text("s_" + std::to_string(entry.key));
            if (!rewards->ContainsKey(key))
                rewards->set_Item(key, objrt::New<BattleReward>(static_cast<int32_t>(entry.key), ItemType::SHARD,
                                                                entry.value));
        }
}

void BattlePauseMenuLayerHandler::InitUI()
{
    m_stageResult = LastStageResult();
    // Without a result the labels keep their localized text, the grid stays empty, and a later
    // quit goes to the main screen because m_stageResult is null.
    if (!m_stageResult)
    {
        D::Error(Text("Last stage result is null at BattleRetryLayer"), false);
        return;
    }
    if (m_valueGold)
    {
        // The title, the amount and the gold icon share one label here, so 1500 gold reads as the
        // title, then 1500, then the icon.
        const std::string title = Utf8(VantaExtensions::MorvaExtensions::LoadSqlText(Text("GOLD_OBTAINED_TEXT"),
                                                                                      m_valueGold->get_gameObject()));
        m_valueGold->set_text(Text(title + " " + std::to_string(m_stageResult->gold) + " " +
                                   Utf8(MorvaConstant::S().GOLD_ICON_TEXT)));
    }
    Ref<BattleRewards> rewards = objrt::New<BattleRewards>();
    AddStandardRewardToDictionary(m_stageResult, rewards);
    FillGrid(m_itemList, rewards, true);
}

void BattlePauseMenuLayerHandler::OnContinueButtonClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (popups)
        popups->HideHeaderLayer();
    // Raises the event that BattleMenuHandler answers by removing the layer and resuming the
    // battle. It goes out even without a popup service, so the battle does not stay paused for
    // lack of one.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnBattleMainMenuLayerClose, EmptyArgs());
    if (popups)
        popups->CloseTopestAnimatedPopup(false, true);
}

void BattlePauseMenuLayerHandler::OnSettingButtonClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowSettingsMenuPopup();
}

void BattlePauseMenuLayerHandler::OnQuitButtonClicked()
{
    // Nothing is left until the player confirms: the delegate is the path to OnQuitConfirmed, and
    // without a popup service the tap has no effect.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralConfirmPopup(Text("CONFIM_TEXT"), Text("QUIT_CONFIRM_MESSAGE"), nullptr, nullptr,
                                        objrt::NewDelegate<UlviAction>(this, &BattlePauseMenuLayerHandler::OnQuitConfirmed),
                                        nullptr, true, true);
}

void BattlePauseMenuLayerHandler::OnQuitConfirmed(Args)
{
    // The service hears of the quit before the scene changes and before LeaveBattle clears the
    // last stage result.
    if (Ref<PVEAssetLoadingService> loading = UlviBase::Service::Get<PVEAssetLoadingService>())
        loading->onPlayerQuitBattle(false);
    ReturnToPreviousScene();
}

void BattlePauseMenuLayerHandler::ReturnToPreviousScene()
{
    LeaveBattle(m_stageResult);
}

// ---- The give-up layer

void BattleQuitLayerHandler::Init()
{
    InitLocalizedText();
    InitUI();
}

void BattleQuitLayerHandler::InitLocalizedText()
{
    Localize(m_labelTitle, "GIVE_UP_TEXT");
    Localize(m_labelGold, "GOLD_OBTAINED_TEXT");
    Localize(m_labelMsg, "QUIT_CONFIRM_MESSAGE");
    Localize(m_labelUnit, "UNITS_ACQUIRED_TEXT");
    Localize(m_labelMaterial, "MATERIALS_ACQUIRED_TEXT_TITLE");
    Localize(m_labelQuitBtn, "QUIT_MSG_TEXT");
    Localize(m_labelCancelBtn, "VILLAGE_CANCEL_TEXT");
}

void BattleQuitLayerHandler::AddStandardRewardToDictionary(Ref<StageResult> result, Ref<BattleRewards> rewards)
{
    if (result && rewards)
        AddCounted(result, rewards);
}

void BattleQuitLayerHandler::InitUI()
{
    m_stageResult = LastStageResult();
    if (!m_stageResult)
    {
        D::Error(Text("Last stage result is null at BattleRetryLayer"), false);
        return;
    }
    if (m_valueGold)
    {
        // The number stands alone here, since this layer has a separate label for the gold title.
        m_valueGold->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(m_stageResult->gold)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_valueGold, 0, 1);
    }
    Ref<BattleRewards> rewards = objrt::New<BattleRewards>();
    AddStandardRewardToDictionary(m_stageResult, rewards);
    // Passing false leaves the panel's dragging as it was set up, whatever the number of rewards.
    FillGrid(m_itemList, rewards, false);
}

void BattleQuitLayerHandler::OnQuitClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralConfirmPopup(Text("CONFIRM_TEXT"), Text("QUIT_CONFIRM_MESSAGE"), Text("YES"), Text("NO"),
                                        objrt::NewDelegate<UlviAction>(this, &BattleQuitLayerHandler::OnQuitConfirmed),
                                        nullptr, true, true);
}

void BattleQuitLayerHandler::OnQuitConfirmed(Args)
{
    ReturnToPreviousScene();
}

void BattleQuitLayerHandler::ReturnToPreviousScene()
{
    LeaveBattle(m_stageResult);
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        // The stored current level is dropped after the scene has been chosen, and the player is
        // marked dirty after that change. Both are skipped when there is no player.
        player->ClearExtraInfo(Text(GameConstant::KEY_CURRENT_SELECTED_LEVEL), nullptr);
        MarkPlayerDirty();
    }
}

void BattleQuitLayerHandler::OnCancelClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (popups)
        popups->HideHeaderLayer();
    // The arena's give-up layer closes as the in-battle main menu does, through that menu's
    // event (the arena's pause never stopped the battle, so there is nothing to resume).
    VantaExtensions::DelegateExtensions::InvokeEvent(BattleMainMenuLayerHandler::S().OnBattleMainMenuLayerClose,
                                                     EmptyArgs());
    if (popups)
        popups->CloseTopestAnimatedPopup(false, true);
}
}

using namespace objrt::attrs;

// The strings are the names the members are registered under; the member pointers tie them to the
// C++ members, whose names may differ.
OBJRT_REGISTER(game::BattleReward, "", "BattleReward")
{
    using T = game::BattleReward;
    c.Field("m_ID", &T::m_ID, Public);
    c.Field("m_rewardType", &T::m_rewardType, Public);
    c.Field("m_itemQty", &T::m_itemQty, Public);
    c.Ctor(&T::ctor);
    c.Property("ID", &T::get_ID, &T::set_ID, Public);
    c.Property("RewardType", &T::get_RewardType, &T::set_RewardType, Public);
    c.Property("ItemQuantity", &T::get_ItemQuantity, &T::set_ItemQuantity, Public);
}

OBJRT_REGISTER(game::BattleRetryListHandler, "", "BattleRetryListHandler")
{
    using T = game::BattleRetryListHandler;
    c.Field("m_displayWidthSize", &T::m_displayWidthSize, Public);
    c.Field("m_displayWidthGap", &T::m_displayWidthGap, Public);
    c.Ctor(&T::ctor);
    // The signature is spelled out because the class also brings in the base list's CreateList,
    // and the bare name would be ambiguous between the overloads.
    c.Method<void(int32_t, int32_t)>("CreateList", &T::CreateList, Public);
    c.Method("EnableScrolling", &T::EnableScrolling, Public);
    c.Method("CenterList", &T::CenterList, Public);
}

OBJRT_REGISTER(game::BattleRetryItemHandler, "", "BattleRetryItemHandler")
{
    using T = game::BattleRetryItemHandler;
    c.Field("m_texture", &T::m_texture, Public);
    c.Field("m_qtyLabel", &T::m_qtyLabel, Public);
    // NotSerialized marks values that belong to the running battle, such as the dictionary SetData
    // hands over, in contrast to the public texture and label.
    c.Field("m_obtainedList", &T::m_obtainedList, Private | NotSerialized);
    c.Field("itemOrUnitID", &T::itemOrUnitID, Private | NotSerialized);
    c.Field("m_itemsDict", &T::m_itemsDict, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("PopulateDataToIndex", &T::PopulateDataToIndex, Public);
}

OBJRT_REGISTER(game::BattlePauseMenuLayerHandler, "", "BattlePauseMenuLayerHandler")
{
    using T = game::BattlePauseMenuLayerHandler;
    c.StaticField("OnBattleMainMenuLayerClose", &T::Statics::OnBattleMainMenuLayerClose, Private);
    c.Field("m_valueGold", &T::m_valueGold, Public);
    c.Field("m_labelDefeat", &T::m_labelDefeat, Public);
    c.Field("m_labelContinueBtn", &T::m_labelContinueBtn, Public);
    c.Field("m_labelQuitBtn", &T::m_labelQuitBtn, Public);
    c.Field("m_labelSettingBtn", &T::m_labelSettingBtn, Public);
    c.Field("m_itemList", &T::m_itemList, Public);
    // InitUI fills this from the battle data each time the layer is set up, so it is not
    // serialized.
    c.Field("m_stageResult", &T::m_stageResult, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("add_OnBattleMainMenuLayerClose", &T::add_OnBattleMainMenuLayerClose, Public | Static);
    c.Method("remove_OnBattleMainMenuLayerClose", &T::remove_OnBattleMainMenuLayerClose, Public | Static);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnContinueButtonClicked", &T::OnContinueButtonClicked, Public);
    c.Method("OnSettingButtonClicked", &T::OnSettingButtonClicked, Public);
    c.Method("OnQuitButtonClicked", &T::OnQuitButtonClicked, Public);
    c.Method("ReturnToPreviousScene", &T::ReturnToPreviousScene, Public);
    c.Method("AddStandardRewardToDictionary", &T::AddStandardRewardToDictionary, Public | Static);
}

OBJRT_REGISTER(game::BattleQuitLayerHandler, "", "BattleQuitLayerHandler")
{
    using T = game::BattleQuitLayerHandler;
    c.Field("m_valueGold", &T::m_valueGold, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelGold", &T::m_labelGold, Public);
    c.Field("m_labelMsg", &T::m_labelMsg, Public);
    c.Field("m_labelUnit", &T::m_labelUnit, Public);
    c.Field("m_labelMaterial", &T::m_labelMaterial, Public);
    c.Field("m_labelQuitBtn", &T::m_labelQuitBtn, Public);
    c.Field("m_labelCancelBtn", &T::m_labelCancelBtn, Public);
    c.Field("m_unitList", &T::m_unitList, Public);
    c.Field("m_itemList", &T::m_itemList, Public);
    c.Field("m_stageResult", &T::m_stageResult, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnQuitClicked", &T::OnQuitClicked, Public);
    c.Method("OnCancelClicked", &T::OnCancelClicked, Public);
    c.Method("ReturnToPreviousScene", &T::ReturnToPreviousScene, Public);
    // Registered as static, like its pause-layer counterpart: it works on the two arguments alone
    // and touches no layer.
    c.Method("AddStandardRewardToDictionary", &T::AddStandardRewardToDictionary, Public | Static);
}
