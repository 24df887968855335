/*
 * Builds the pass result popup by cloning a template row for each stage result and letting the row
 * fill itself. Init on the handler sets the header, places the rows and adds up the level gains;
 * each row writes its labels and then passes its merged rewards to a BattleRewardListHandler.
 * After the rows are built, a positive gain opens the level-up popup. Both buttons close the
 * topmost popup, but only OK tells the listeners of OnOKClicked.
 */
#include "game/screens/battle/MorvaPassBattleResultHandler.h"

#include "game/screens/battle/BattleRewardListHandler.h"
#include "api/Physics.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"
#include "objrt/fmt.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
void Fit(const Ref<UILabel>& label)
{
    if (Alive(label))
        VantaExtensions::GeneralExtensions::ConstraintSize(label, 0, 0);
}

// The key's text used as a format with the number as {0}.
void Counted(const Ref<UILabel>& label, const char* key, int32_t n, const Ref<VE::GameObject>& holder)
{
    if (!Alive(label))
        return;
    // The holder is passed along with the key; the number goes in as a boxed object because the
    // format call takes an object array.
    Ref<String> text = LocalizationService::GetLocalizedText(String::NewUtf8(key), holder);
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(n);
    Ref<String> filled;
    // If the format fails, the unformatted text is shown; a null text is handed on without being
    // formatted.
    label->set_text(text && LocalizationService::TryFormat(text, filled, args) ? filled : text);
    Fit(label);
}

// Takes plain numbers as well as text keys: the gold and experience amounts go through here as
// strings.
void Keyed(const Ref<UILabel>& label, Ref<String> key)
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, key, true, nullptr);
    Fit(label);
}
}

void MorvaPassBattleResultListItem::Init(int32_t battleNumber, Ref<StageResult> result)
{
    get_gameObject()->set_name(objrt::fmt::ToString(battleNumber));
    Counted(battleNumberLabel, "BATTLERESULT_BATTLE_NUMBER_TEXT", battleNumber, get_gameObject());
    Keyed(goldObtainedLabel, String::NewUtf8("BATTLERESULT_GOLDOBTAINED_TEXT"));
    Keyed(xpObtainedLabel, String::NewUtf8("BATTLERESULT_XPOBTAINED_TEXT"));
    // A null result still gives a complete row, with 0 gold and 0 experience.
    Keyed(goldLabel, objrt::fmt::ToString(result ? result->gold : 0));
    Keyed(xpLabel, objrt::fmt::ToString(result ? result->exp : 0));
    if (Alive(noRewardsLabel))
    {
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(noRewardsLabel, String::NewUtf8("BATTLERESULT_NOREWARD_TEXT"),
                                                              true, nullptr);
        VantaExtensions::GeneralExtensions::ConstraintSize(noRewardsLabel, 0);
    }
    // Must be set before CreateRewardList, which reads the result from this field.
    m_lastStageResult = result;
    CreateRewardList();
}

// Forwards to the reward list's own merge, so the rows here and that list share one set of rules.
// CreateRewardList calls it only with a non-null result.
void MorvaPassBattleResultListItem::AddStandardRewardToDictionary(Ref<StageResult> result,
                                                                  Ref<BattleRewardTable> dictionary)
{
    BattleRewardListHandler::AddStandardRewardToDictionary(result, dictionary);
}

void MorvaPassBattleResultListItem::CreateRewardList()
{
    // Shards, items and equipment of the battle, merged by key.
    Ref<BattleRewardTable> rewards = objrt::New<BattleRewardTable>();
    if (m_lastStageResult)
        AddStandardRewardToDictionary(m_lastStageResult, rewards);
    // Decided by the merged table, so gold and experience shown in the labels do not count unless
    // the merge adds an entry for them. A null result leaves the table empty.
    m_hasRewardItems = rewards->get_Count() > 0;
    Ref<BattleRewardListHandler> list =
        Alive(rewardsListObject) ? rewardsListObject->GetComponent<BattleRewardListHandler>() : nullptr;
    // The two objects are switched in opposition: the no-reward text shows for an empty table, the
    // list for a filled one.
    if (Alive(noRewardsLabel))
        noRewardsLabel->SetActive(!m_hasRewardItems);
    if (Alive(rewardsListObject))
        rewardsListObject->SetActive(m_hasRewardItems);
    if (!m_hasRewardItems)
        return;
    if (!Alive(list))
        return;
    // Cleared first, so that filling the same row again does not add to the items of an earlier
    // result.
    list->ClearAllItems();
    // The list takes its data as an array with the reward table at index 0, and gets it before
    // CreateList is asked to build the items.
    Ref<BattleRewardListHandler::Data> data = BattleRewardListHandler::Data::New(1);
    (*data)[0] = rewards;
    list->SetData(data);
    list->CreateList(rewards->get_Count(), rewards->get_Count(), 0, 0);
}

void MorvaPassBattleResultHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Holds only until Init replaces it with the number of results, or with 0 for a null list.
    m_passTicketUsed = 999;
    m_morvaPassBattleResultListItemsList = objrt::New<Rows>();
}

void MorvaPassBattleResultHandler::InitLocalizedText()
{
    Keyed(m_okBtnLabel, String::NewUtf8("OK_TEXT"));
    // Only the size is fitted here; the header's text comes from Init, because it contains the
    // battle count.
    Fit(m_headerTitle);
}

void MorvaPassBattleResultHandler::Init(Ref<Results> stageResults)
{
    m_stageResults = stageResults;
    m_passTicketUsed = stageResults ? stageResults->get_Count() : 0;
    Counted(m_headerTitle, "BATTLERESULT_PASS_RESULT_TEXT", m_passTicketUsed, get_gameObject());
    m_levelGainFromStage = 0;
    m_morvaPassBattleResultListItemsList = objrt::New<Rows>();
    // The header is already written at this point, so a null list shows a count of 0 and builds no
    // rows.
    if (!Alive(m_battleResultItemObject) || !stageResults)
        return;
    // The row spacing is the height of the template's collider. Without a collider it is 0 and the
    // rows share one position.
    Ref<VE::BoxCollider> box = m_battleResultItemObject->GetComponent<VE::BoxCollider>();
    const float pitch = box ? box->get_size().y : 0.0f;
    const VE::Vector3 first = m_battleResultItemObject->get_transform()->get_localPosition();
    // Counts from 1 because i is also the battle number shown in the row; the list index is i - 1.
    for (int32_t i = 1; i <= stageResults->get_Count(); ++i)
    {
        Ref<StageResult> result = stageResults->get_Item(i - 1);
        Ref<VE::GameObject> row = VE::Object::Instantiate(m_battleResultItemObject).As<VE::GameObject>();
        // The template is hidden at the end of Init, so a clone made by a later call would
        // otherwise start inactive.
        row->SetActive(true);
        // The parent is set before the position and scale, since both of those are local to the
        // parent.
        if (Alive(m_battleResultListObject))
            row->get_transform()->set_parent(m_battleResultListObject->get_transform());
        // With the template at y = 100 and a pitch of 80, battles 1, 2 and 3 sit at y = 100, 20
        // and -60.
        row->get_transform()->set_localPosition(
            VE::Vector3(first.x, first.y - pitch * static_cast<float>(i - 1), first.z));
        row->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
        if (Ref<MorvaPassBattleResultListItem> item = row->GetComponent<MorvaPassBattleResultListItem>())
        {
            m_morvaPassBattleResultListItemsList->Add(item);
            item->Init(i, result);
        }
        // Summed outside the component check, so a battle counts even if its row has no item
        // component. Null results and gains of zero or less are skipped: 1, 0 and 2 add up to 3.
        if (result && result->m_totalLevelGain > 0)
            m_levelGainFromStage += result->m_totalLevelGain;
    }
    // Hidden only after the loop has finished cloning it; an empty list hides it too.
    m_battleResultItemObject->SetActive(false);
    if (m_levelGainFromStage > 0)
        ShowLevelUpStat();
}

// Works back from the current level, which is taken to include the gains already: at level 12 with
// 3 gained, the popup runs from 9 to 12. Without a player nothing is shown.
void MorvaPassBattleResultHandler::ShowLevelUpStat()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    const int32_t level = player->GetCurrentLevel();
    UlviBase::Service::Get<PopupService>()->ShowMorvaPassLevelupPopup(level - m_levelGainFromStage, level);
}

void MorvaPassBattleResultHandler::OnOkClicked()
{
    // The close call comes before the event, so listeners run after it. With no listener
    // registered the event is skipped.
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
    if (S().OnOKClicked)
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnOKClicked, objrt::Array<Ref<System::Object>>::New(0));
}

// Closes without raising OnOKClicked, so whatever listens for OK does not run.
void MorvaPassBattleResultHandler::OnCloseClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

// The label and object references are registered as public fields, while the last result and the
// reward flag are marked NotSerialized because Init works them out anew.
OBJRT_REGISTER(game::MorvaPassBattleResultListItem, "", "MorvaPassBattleResultListItem")
{
    using T = game::MorvaPassBattleResultListItem;
    c.Field("battleNumberLabel", &T::battleNumberLabel, Public);
    c.Field("goldObtainedLabel", &T::goldObtainedLabel, Public);
    c.Field("xpObtainedLabel", &T::xpObtainedLabel, Public);
    c.Field("goldLabel", &T::goldLabel, Public);
    c.Field("xpLabel", &T::xpLabel, Public);
    c.Field("rewardsListObject", &T::rewardsListObject, Public);
    c.Field("rewardsListItemObject", &T::rewardsListItemObject, Public);
    c.Field("noRewardsLabel", &T::noRewardsLabel, Public);
    c.Field("m_lastStageResult", &T::m_lastStageResult, Private | NotSerialized);
    c.Field("m_hasRewardItems", &T::m_hasRewardItems, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("CreateRewardList", &T::CreateRewardList, Public);
    c.Method("AddStandardRewardToDictionary", &T::AddStandardRewardToDictionary, Public | Static);
}

// OnOKClicked is registered as a static field: one event is shared by all instances of the
// handler, not held by each popup.
OBJRT_REGISTER(game::MorvaPassBattleResultHandler, "", "MorvaPassBattleResultHandler")
{
    using T = game::MorvaPassBattleResultHandler;
    c.StaticField("OnOKClicked", &T::Statics::OnOKClicked, Public);
    c.Field("m_headerTitle", &T::m_headerTitle, Public);
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_battleResultListObject", &T::m_battleResultListObject, Public);
    c.Field("m_battleResultItemObject", &T::m_battleResultItemObject, Public);
    c.Field("m_passTicketUsed", &T::m_passTicketUsed, Private | NotSerialized);
    c.Field("m_morvaPassBattleResultListItemsList", &T::m_morvaPassBattleResultListItemsList, Private | NotSerialized);
    c.Field("m_levelGainFromStage", &T::m_levelGainFromStage, Private | NotSerialized);
    c.Field("m_stageResults", &T::m_stageResults, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("ShowLevelUpStat", &T::ShowLevelUpStat, Private);
    c.Method("OnOkClicked", &T::OnOkClicked, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Private);
}
