/*
 * Shows one dungeon's details before a battle and lets the player switch between normal and elite,
 * step to neighbouring dungeons, start the battle or finish it with pass tickets. initWithData is
 * the way in: it stores the dungeon, sets the tab, finds the neighbours and then has InitUI fill
 * the labels, lists and buttons. The tabs and arrows come back through it with another dungeon, so
 * the view is rebuilt rather than patched. The button handlers read m_dungeonData without a null
 * test, so it has to be set first. The tooltips look up m_totalMonsterIds and m_itemList by card
 * index, so these lists must stay the ones the strips were built from.
 */
#include "game/screens/world/DungeonConfirmLayerHandler.h"

#include "api/Camera.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/battle/hud/BossUnitAppearListHandler.h"
#include "game/battle/hud/MayDropListHandler.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/MobGroupRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/data/records/VipRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/battle/MorvaPassBattleResultHandler.h"
#include "game/screens/home/StatusLayerHandler.h"
#include "game/screens/popups/ShopPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/MorvaPopupTooltip.h"
#include "game/ui/PopupService.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::MorvaExtensions;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }
Ref<GamePlayer> Player() { return GameUtility::GetGamePlayer(); }

void Enable(const Ref<VE::GameObject>& button) { GeneralExtensions::SetButtonEnable(button, true, String::Empty(), false); }
void Disable(const Ref<VE::GameObject>& button) { GeneralExtensions::SetButtonEnable(button, false, String::Empty(), false); }
// Unlike Disable, this hands over a grey sprite. It marks what the player cannot reach, such as a
// locked elite tab or a missing neighbour, while plain Disable is used for the tab that is already
// open.
void GreyOut(const Ref<VE::GameObject>& button, const Ref<String>& sprite)
{
    GeneralExtensions::SetButtonEnable(button, false, sprite, true);
}
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
void ShowLabel(const Ref<UILabel>& label, bool shown)
{
    if (Alive(label))
        label->get_gameObject()->SetActive(shown);
}
void SetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(Text(text));
}
void SetKey(const Ref<UILabel>& label, const std::string& key, bool fit)
{
    MorvaExtensions::SetLocalizedSqlText(label, Text(key), fit, nullptr);
}
// Falls back to the key itself when there is no text, so titles joined from several parts still
// show something for the missing one.
std::string Localized(const std::string& key, const Ref<VE::GameObject>& holder)
{
    Ref<String> text = LocalizationService::GetLocalizedText(Text(key), holder);
    return text ? objrt::ToUtf8(text) : key;
}

// The "stars" of the dungeon's history record; 0 without a record or entry.
int32_t StarsOf(uint32_t dungeonId)
{
    // The player is used without a null test, so this relies on initWithData, which throws when
    // there is no player state, having run before.
    Ref<UlviBase::Dict> history = Player()->GetPlayerHistory(Text("level_stats"), dungeonId);
    Ref<System::Object> stars = nullptr;
    if (!history || !history->TryGetValue(Text(GameConstant::KEY_LEVEL_STARS_GAINED), stars))
        return 0;
    return UlviBase::form::ToInt32(stars);
}

// A new list of the loot rows: gold only for gold dungeons, sorted by id, one per id.
Ref<DungeonConfirmLayerHandler::Loot> DropsOf(const Ref<MDungeonData>& dungeon)
{
    Ref<DungeonConfirmLayerHandler::Loot> rows = dungeon->GetLootList();
    auto kept = objrt::New<DungeonConfirmLayerHandler::Loot>();
    if (!rows || rows->get_Count() == 0)
        return kept;
    std::vector<objrt::Handle<MItemLoot>> sorted;
    const bool gold = dungeon->get_DungeonType() == DUNGEON_TYPE::Gold;
    for (Ref<MItemLoot> row : *rows)
        if (row && (gold || static_cast<int32_t>(row->get_ItemType()) != 2))
            sorted.emplace_back(row);
    // Sorting puts equal ids next to each other, which the loop below needs to drop repeats. As
    // the sort is stable, the row that came first in the loot list is the one kept: ids 7, 3, 7
    // become 3 and the first 7.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.Target()->get_ItemId() < b.Target()->get_ItemId();
    });
    // Starts at the largest 32-bit value so that a first row with id 0 is not taken for a repeat.
    // A row whose id converts to that value would be skipped if it came first.
    uint32_t previous = 4294967295u;
    for (const auto& handle : sorted)
    {
        Ref<MItemLoot> row = handle.Target();
        const uint32_t id = static_cast<uint32_t>(row->get_ItemId());
        if (id == previous)
            continue;
        previous = id;
        kept->Add(row);
    }
    return kept;
}
}

void DungeonConfirmLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    buttonGreyOutSpriteNormal = Text("btn_tab_normal_greyout");
    buttonGreyOutSpriteElite = Text("btn_tab_elite_greyout");
    buttonGreyOutSpriteRaid = Text("btn_tab_raid_greyout");
    buttonGreyOutArrow = Text("btn_next_grey");
    m_tempMorvaPassCount = 3;
    m_tempMorvaPassUseCount = 2;
    // The lists are made here because InitUI clears them, and setStarRating counts the sprites,
    // without testing for null.
    m_totalMonsterIds = objrt::New<MonsterIds>();
    m_itemList = objrt::New<Loot>();
    m_starSprites = objrt::New<Sprites>();
}

void DungeonConfirmLayerHandler::OnEnable()
{
    using Self = DungeonConfirmLayerHandler;
    // Testing one delegate is enough, since the six are made together. They are kept for the
    // object's lifetime so that OnDisable can take off the same ones.
    if (!m_backKey)
    {
        m_backKey = objrt::NewDelegate<System::Action<>>(this, &Self::OnCloseBtnClicked);
        m_energyRestored = objrt::NewDelegate<UlviAction>(this, &Self::OnEnterBattleConfirmation);
        m_triesRefreshed = objrt::NewDelegate<UlviAction>(this, &Self::RefreshEliteDungeon);
        m_showTooltip = objrt::NewDelegate<UlviAction>(this, &Self::OnShowTooltip);
        m_hideTooltip = objrt::NewDelegate<UlviAction>(this, &Self::OnHideTooltip);
        m_resetConfirm = objrt::NewDelegate<UlviAction>(this, &Self::OnResetDungeonConfirm);
    }
    objrt::AddHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
    objrt::AddHandler(ShopPopupHandler::S().OnEnergyRestored, m_energyRestored);
    objrt::AddHandler(ShopPopupHandler::S().OnEliteTriesRefreshDone, m_triesRefreshed);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_showTooltip);
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_hideTooltip);
    // Dragging ends a tooltip just as releasing does, so the two events share one handler.
    objrt::AddHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_hideTooltip);
    objrt::AddHandler(MorvaPassBattleResultHandler::S().OnOKClicked, m_resetConfirm);
}

// Mirrors the seven subscriptions of OnEnable. An event added there but not removed here would go
// on calling a layer that is switched off, and would be added a second time on the next enable.
void DungeonConfirmLayerHandler::OnDisable()
{
    objrt::RemoveHandler(PXUtilServiceManager::S().onAndroidBackClicked, m_backKey);
    objrt::RemoveHandler(ShopPopupHandler::S().OnEnergyRestored, m_energyRestored);
    objrt::RemoveHandler(ShopPopupHandler::S().OnEliteTriesRefreshDone, m_triesRefreshed);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipPressEvent, m_showTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipReleaseEvent, m_hideTooltip);
    objrt::RemoveHandler(MorvaPopupTooltip::S().OnTooltipDragEvent, m_hideTooltip);
    objrt::RemoveHandler(MorvaPassBattleResultHandler::S().OnOKClicked, m_resetConfirm);
}

// Can be called again on an open layer, so each branch sets both tab buttons, the refresh button
// and the retries label instead of relying on their earlier state. A null dungeon or a missing
// player throws before anything is drawn.
void DungeonConfirmLayerHandler::initWithData(Ref<MDungeonData> dungeonData)
{
    if (!dungeonData)
        objrt::ThrowArgumentNull("dungeonData");
    m_dungeonData = dungeonData;
    Ref<GamePlayer> player = Player();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    // A battle is prepared for this dungeon unless the current one carries event data; that one is
    // left in place so that opening this layer does not replace an event battle.
    if (!player->battleData || !player->battleData->get_GetEventData())
        player->GetBattleForQuest(dungeonData->get_ID(), false);
    if (dungeonData->IsElite())
    {
        // Set before InitUI, which chooses between the tries display and the plain buttons by this
        // flag and not by the dungeon itself.
        isEliteTab = true;
        Enable(m_normalBtn);
        Disable(m_eliteBtn);
        Show(m_refreshBtn, true);
        ShowLabel(m_labelRetries, true);
    }
    else
    {
        isEliteTab = false;
        Disable(m_normalBtn);
        Show(m_refreshBtn, false);
        ShowLabel(m_labelRetries, false);
        if (GameUtility::IsEliteDungeonUnlocked(dungeonData))
            Enable(m_eliteBtn);
        else
            GreyOut(m_eliteBtn, buttonGreyOutSpriteElite);
    }
    GreyOut(m_raidBtn, buttonGreyOutSpriteRaid);
    // The list has to be fetched before the arrows are checked, because the neighbours are picked
    // from it.
    m_dungeonDataList = GameUtility::GetDungeonNodeListNormalAndElite(dungeonData->get_Chapter());
    CheckArrowsDisabled();
    InitUI(dungeonData);
}

// Finds the nearest dungeons before and after this one among those of the same kind, comparing
// node numbers instead of list positions. At node 4 with big nodes 2, 6 and 8, the previous is 2
// and the next is 6, even if 8 comes first in the list.
void DungeonConfirmLayerHandler::CheckArrowsDisabled()
{
    m_prevDungeon = nullptr;
    m_nextDungeon = nullptr;
    const bool elite = m_dungeonData->IsElite(), normal = m_dungeonData->IsNormal();
    const int32_t node = m_dungeonData->get_Node();
    // Despite its name, this value is compared with dungeon ids below, not with node numbers.
    const int64_t furthest = Player()->m_curNormalNode;
    if (m_dungeonDataList)
        for (Ref<MDungeonData> candidate : *m_dungeonDataList)
        {
            if (!candidate || candidate->IsElite() != elite || candidate->IsNormal() != normal)
                continue;
            if (candidate->get_Node() > node)
            {
                if (!m_nextDungeon)
                {
                    if (candidate->get_BigNode() != 0)
                        m_nextDungeon = candidate;
                }
                else if (candidate->get_Node() < m_nextDungeon->get_Node() &&
                         (candidate->get_BigNode() != 0 || static_cast<int64_t>(candidate->get_ID()) == furthest))
                    m_nextDungeon = candidate;
            }
            // Going back, just big nodes count, and the highest one below the current node wins.
            if (candidate->get_Node() < node && candidate->get_BigNode() != 0 &&
                (!m_prevDungeon || candidate->get_Node() > m_prevDungeon->get_Node()))
                m_prevDungeon = candidate;
        }
    // Both arrows are switched on first because the dungeon shown before may have left them grey.
    Enable(m_leftArrowBtn);
    Enable(m_rightArrowBtn);
    if (!m_prevDungeon)
        GreyOut(m_leftArrowBtn, buttonGreyOutArrow);
    // The next arrow is greyed in three cases: no neighbour, a locked elite dungeon, or a normal
    // one beyond the player's progress. If the furthest id is 105, a next dungeon with id 106 is
    // grey and one with id 105 is open. m_nextDungeon stays set in the last two cases, so a value
    // there does not mean that it can be entered.
    if (!m_nextDungeon)
        GreyOut(m_rightArrowBtn, buttonGreyOutArrow);
    else if (m_nextDungeon->IsElite() && !GameUtility::IsEliteDungeonUnlocked(m_nextDungeon))
        GreyOut(m_rightArrowBtn, buttonGreyOutArrow);
    else if (m_nextDungeon->IsNormal() && static_cast<int64_t>(m_nextDungeon->get_ID()) > furthest)
        GreyOut(m_rightArrowBtn, buttonGreyOutArrow);
}

// Fills the whole layer from one dungeon. It can run repeatedly on the same layer, so lists are
// emptied and panels are shown or hidden in both directions. The button states come last, as they
// depend on the stars and tries read on the way.
void DungeonConfirmLayerHandler::InitUI(Ref<MDungeonData> dungeonData)
{
    // The id is part of the text keys: dungeon 10203 looks up STAGE_DESCRIPTION_10203 and
    // STAGE_NAME_10203.
    const std::string id = objrt::ToUtf8(objrt::fmt::ToString(dungeonData->get_ID()));
    SetKey(m_enemiesLabel, LocalizationConstant::ENEMIES_TEXT, true);
    SetKey(m_mayDropLabel, LocalizationConstant::MAYDROP_TEXT, true);
    MorvaExtensions::SetLocalizedSqlText(m_closeBtnObj, Text(LocalizationConstant::CLOSE_TEXT), true, nullptr);
    SetKey(m_nextLabel, LocalizationConstant::DUNGEON_BATTLE_TEXT, true);

    SetKey(m_labelDugeonDesc, "STAGE_DESCRIPTION_" + id, false);
    SetText(m_labelWaveValue, std::to_string(dungeonData->get_TotalWave()));
    SetText(m_labelEnergyValue, std::to_string(dungeonData->get_Stamina()));
    if (Alive(m_labelEnergyValue))
        GeneralExtensions::ConstraintSize(m_labelEnergyValue->get_gameObject(), 0);
    SetText(m_labelPassTicketLeft, std::to_string(Player()->GetPass()));

    // Read even when the star panel stays hidden, since the same number decides at the end whether
    // pass tickets may be used.
    const int32_t stars = StarsOf(dungeonData->get_ID());
    if (dungeonData->get_BigNode() != 0)
    {
        Show(m_starPanel, true);
        setStarRating(stars);
    }
    else
        Show(m_starPanel, false);

    m_totalMonsterIds->Clear();
    m_totalBossCount = 0;
    const int32_t lastWave = dungeonData->get_TotalWave();
    // The strip shows the enemies of the last wave, so groups of earlier waves are skipped. Within
    // a group, type 3 goes first, then the other types in rising order, and type 0 is left out:
    // types 1, 3, 0, 2 give the order 3, 1, 2.
    for (Ref<MDungeonBattleGroup> group : *dungeonData->GetBattleGroupList())
    {
        if (!group || group->get_MobWave() != lastWave)
            continue;
        std::vector<objrt::Handle<MDungeonMobGroup>> slots;
        for (Ref<MDungeonMobGroup> slot : *group->GetMobGroupList())
            if (slot)
                slots.emplace_back(slot);
        std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) {
            return a.Target()->get_MobType() < b.Target()->get_MobType();
        });
        for (const auto& slot : slots)
            if (slot.Target()->get_MobType() == 3)
                m_totalMonsterIds->Add(static_cast<uint32_t>(slot.Target()->get_MobId()));
        // Taken between the two passes, while the ids of the remaining types are not yet added.
        // For a single group this is the number of type 3 entries at the front of the list, and
        // InitMonsterList passes it on to the strip.
        m_totalBossCount = m_totalMonsterIds->get_Count();
        for (const auto& slot : slots)
            if (slot.Target()->get_MobType() != 0 && slot.Target()->get_MobType() != 3)
                m_totalMonsterIds->Add(static_cast<uint32_t>(slot.Target()->get_MobId()));
    }
    InitMonsterList();

    m_itemList->Clear();
    // The strip is emptied before the new loot is known. A dungeon without drops skips the block
    // below, and would otherwise go on showing the cards of the dungeon before it.
    if (Alive(m_mayDropListHandler))
        m_mayDropListHandler->CreateList(0, 0, ListType::Horizontal, false);
    m_itemList = DropsOf(dungeonData);
    if (m_itemList->get_Count() > 0 && Alive(m_mayDropListHandler))
    {
        // The strip gets the same list object that m_itemList holds, so a card's index also finds
        // its row when OnShowTooltip looks it up.
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = m_itemList;
        m_mayDropListHandler->SetData(data);
        const int32_t count = m_itemList->get_Count();
        m_mayDropListHandler->CreateList(count, count, ListType::Horizontal, false);
    }

    const std::string name = "STAGE_NAME_" + id;
    const DUNGEON_TYPE type = dungeonData->get_DungeonType();
    // These three types share one fixed header and hide the m_nonVortex object. The others are
    // titled with their area and place: chapter 2, node 5 shows the text of AREA_2 followed by
    // "2-5".
    if (type == DUNGEON_TYPE::Evolve || type == DUNGEON_TYPE::Exp || type == DUNGEON_TYPE::Gold)
    {
        Show(m_nonVortex, false);
        SetKey(m_headerTitle, "CRYPT_TEXT", true);
        ShowLabel(m_labelDungeonTitle, true);
        SetKey(m_labelDungeonTitle, name, true);
    }
    else
    {
        Show(m_nonVortex, true);
        const std::string chapter = std::to_string(dungeonData->get_Chapter());
        // The text lookup wants an object to work with, so this layer stands in when the title
        // label is missing.
        const Ref<VE::GameObject> holder = Alive(m_headerTitle) ? m_headerTitle->get_gameObject() : get_gameObject();
        SetText(m_headerTitle, Localized("AREA_" + chapter, holder) + " " + chapter + "-" +
                                   std::to_string(dungeonData->get_Node()));
        if (Alive(m_headerTitle))
            GeneralExtensions::ConstraintSize(m_headerTitle->get_gameObject(), 0);
        ShowLabel(m_labelDungeonTitle, true);
        SetKey(m_labelDungeonTitle, name, true);
        // Adds to the text already in the label, so it must come after SetKey has put the
        // dungeon's name there; the other way round, the suffix would be overwritten.
        if (dungeonData->IsElite() && Alive(m_labelDungeonTitle))
            SetText(m_labelDungeonTitle, objrt::ToUtf8(m_labelDungeonTitle->get_text()) + " - [FF9500]" +
                                             Localized("STAGE_DESCRIPTION_30103", m_labelDungeonTitle->get_gameObject()));
    }

    if (isEliteTab)
    {
        Ref<TimeBasedResource> record = Player()->GetEliteDungeonTriesTBR(dungeonData->get_ID());
        // No record means that no try has been used, so it counts as the full three. A record with
        // value 1 shows "1/3".
        const int32_t tries = record ? record->value : 3;
        // The battle and refresh buttons exclude each other: with tries left the dungeon can be
        // entered, and at zero refreshing is what remains.
        if (tries != 0)
        {
            Enable(m_passTicketBtn);
            Disable(m_refreshBtn);
            Enable(m_dungeonConfirmNextButton);
        }
        else
        {
            Disable(m_passTicketBtn);
            Disable(m_dungeonConfirmNextButton);
            Enable(m_refreshBtn);
            MorvaExtensions::SetLocalizedSqlText(m_refreshBtn, Text(LocalizationConstant::REFRESH_TEXT), true, nullptr);
        }
        const Ref<VE::GameObject> holder = Alive(m_labelRetries) ? m_labelRetries->get_gameObject() : get_gameObject();
        SetText(m_labelRetries, Localized(LocalizationConstant::ELITE_DUNGEON_RETRY_TEXT, holder) + "\n" +
                                    std::to_string(tries) + "/3");
        // Elite dungeons allow three tries at most in this display, so the button for ten passes
        // is off whatever the count.
        Disable(m_passTenTicketBtn);
    }
    else
    {
        Enable(m_dungeonConfirmNextButton);
        Enable(m_passTenTicketBtn);
        Enable(m_passTicketBtn);
    }
    // Kept last because it overrides the states set above: with two stars or fewer, passes stay
    // off on both tabs, even with tries left. Entering the battle is not affected.
    if (stars <= 2)
    {
        Disable(m_passTicketBtn);
        Disable(m_passTenTicketBtn);
    }
}

// Runs the full InitUI and then replaces the header with the chapter form, so the area name
// written a moment earlier does not stay. Swapping the two steps would bring the area name back.
void DungeonConfirmLayerHandler::InitLocalizedText()
{
    InitUI(m_dungeonData);
    const Ref<VE::GameObject> holder = Alive(m_headerTitle) ? m_headerTitle->get_gameObject() : get_gameObject();
    SetText(m_headerTitle, Localized(LocalizationConstant::CHAPTER_TEXT, holder) + " " +
                               std::to_string(m_dungeonData->get_Chapter()) + "-" +
                               std::to_string(m_dungeonData->get_Node()));
}

void DungeonConfirmLayerHandler::setStarRating(int32_t count)
{
    // Sets each star both ways, so a lower rating also turns off stars left from the dungeon
    // before: a count of 2 lights the first two, and 0 lights none. Empty slots are skipped.
    for (int32_t i = 0; i < m_starSprites->get_Count(); ++i)
        if (Ref<UISprite> star = m_starSprites->get_Item(i); Alive(star))
            star->get_gameObject()->SetActive(i < count);
}

void DungeonConfirmLayerHandler::InitMonsterList()
{
    if (!Alive(m_bossUnitAppearListHandler))
        return;
    // Slot 0 holds the boss count and slot 1 the ids, with the bosses in front. InitUI has to fill
    // both before calling this, and the data is set before the cards are created.
    auto data = ListRecycling::Data::New(2);
    (*data)[0] = objrt::Box(m_totalBossCount);
    (*data)[1] = m_totalMonsterIds;
    m_bossUnitAppearListHandler->SetData(data);
    const int32_t n = m_totalMonsterIds->get_Count();
    m_bossUnitAppearListHandler->CreateList(n, n, ListType::Horizontal, false);
    m_bossUnitAppearListHandler->CompactList();
}

// More than a test: when the energy falls short it also opens the refill popup, so callers simply
// stop on false and need no message of their own.
bool DungeonConfirmLayerHandler::IsSufficientEnergy(uint32_t runs)
{
    Ref<String> title = SqlText::LoadSqlText(Text(LocalizationConstant::REFILL_STAMINA_TEXT), get_gameObject());
    Ref<String> message = SqlText::LoadSqlText(Text(LocalizationConstant::REFILL_STAMINA_BATTLE_TEXT), get_gameObject());
    // Multiplied in 64 bits so that a large number of runs cannot wrap round and look cheap. Ten
    // runs at 12 stamina need 120; having exactly 120 is enough.
    const int64_t need = static_cast<int64_t>(m_dungeonData->get_Stamina()) * static_cast<int64_t>(runs);
    if (static_cast<int64_t>(Player()->GetCurrentEnergy()) >= need)
        return true;
    Popups()->ShowShopConfirmPopup(ShopPopupType::Energy, title, message, Text("50"), Text("OnYesClicked"), nullptr,
                                   Text("OnNoClicked"), nullptr, 0, 0);
    return false;
}

void DungeonConfirmLayerHandler::OnDungeonEnterButtonClicked()
{
    if (IsSufficientEnergy(1))
        EnterBattleConfirmation();
}

// Swaps this layer for unit selection. Energy has been checked by then, but nothing is deducted
// here.
void DungeonConfirmLayerHandler::EnterBattleConfirmation()
{
    if (Ref<VE::Camera> camera = WidgetTools::FindInParents<VE::Camera>(get_gameObject()); Alive(camera))
        camera->set_enabled(false);
    Ref<PopupService> popups = Popups();
    // Taken into a local before the popups are closed, so that the calls after the close do not
    // depend on this layer's own fields.
    Ref<MDungeonData> dungeon = m_dungeonData;
    popups->CloseTopestPopup(true);
    popups->ShowUnitSelectPopup(false, dungeon);
    popups->CloseLayer(Text("DungeonSelectLayer"));
}

void DungeonConfirmLayerHandler::OnCloseBtnClicked()
{
    Ref<PopupService> popups = Popups();
    // The closing coroutine is started on the popup service and not on this layer, so it does not
    // depend on the object that it is closing.
    VantaExtensions::CoroutineExtensions::StartTask(popups, popups->CloseTopestPopupCoroutine(true, false));
    if (Ref<GamePlayer> player = Player())
        player->set_isCurrentDungeonVortex(false);
}

// The tab buttons change first, even if no normal counterpart is found; in that case the layer
// keeps showing the current dungeon. When there is one, initWithData sets the same buttons again
// and fills in the rest.
void DungeonConfirmLayerHandler::OnNormalClicked()
{
    isEliteTab = false;
    Disable(m_normalBtn);
    Enable(m_eliteBtn);
    Show(m_refreshBtn, false);
    ShowLabel(m_labelRetries, false);
    Ref<MDungeonData> twin = GameUtility::GetNormalDungeonData(m_dungeonData);
    if (!twin)
        return;
    // Asked for without looking at event data, unlike in initWithData, so choosing the normal tab
    // prepares this dungeon's battle in either case.
    Player()->GetBattleForQuest(twin->get_ID(), false);
    initWithData(twin);
}

// Also serves as the redraw of the elite tab: the refresh and pass result handlers call it after
// the tries may have changed, and initWithData then reads the new numbers.
void DungeonConfirmLayerHandler::OnEliteClicked()
{
    isEliteTab = true;
    Disable(m_eliteBtn);
    Enable(m_normalBtn);
    Show(m_refreshBtn, true);
    MorvaExtensions::SetLocalizedSqlText(m_refreshBtn, Text(LocalizationConstant::REFRESH_TEXT), true, nullptr);
    ShowLabel(m_labelRetries, true);
    Ref<MDungeonData> twin = GameUtility::GetEliteDungeonData(m_dungeonData);
    if (twin)
        initWithData(twin);
}

// initWithData works out both neighbours again, so repeated taps walk on from dungeon to dungeon.
void DungeonConfirmLayerHandler::OnArrowRightClicked()
{
    if (m_nextDungeon)
        initWithData(m_nextDungeon);
}

void DungeonConfirmLayerHandler::OnArrowLeftClicked()
{
    if (m_prevDungeon)
        initWithData(m_prevDungeon);
}

// Checks the energy for the whole batch, not for one run. UseMorvaPassTicket relies on this and
// does not check the energy again before deducting it.
void DungeonConfirmLayerHandler::OnDungeonPassTicketButtonClicked(uint32_t runs)
{
    if (!IsSufficientEnergy(runs))
    {
        D::Log(Text("Pass Ticket Debug: Insufficient energy."), false);
        return;
    }
    UseMorvaPassTicket(runs);
}

void DungeonConfirmLayerHandler::UseMorvaPassTicket(uint32_t runs)
{
    Ref<GamePlayer> player = Player();
    const uint32_t held = player->GetPass();
    // Refuses the whole batch when there are too few passes: with 4 held and 10 asked for, nothing
    // is spent and no run is made. The test for zero also catches a call for zero runs by a player
    // without passes.
    if (held < runs || held == 0)
    {
        Popups()->ShowGeneralInfoPopup(Text(LocalizationConstant::MORVA_PASS_ERROR),
                                       Text(LocalizationConstant::NOT_ENOUGH_MOVRA_PASS), String::Empty(), true,
                                       objrt::NewDelegate<UlviAction>([](Args) {}), true);
        return;
    }
    // Passes and energy for the full batch are taken once, before the runs are worked out, so the
    // loop below must not deduct them again.
    player->DeductPass(runs);
    player->DeductEnergy(static_cast<int32_t>(static_cast<int64_t>(m_dungeonData->get_Stamina()) * runs));
    SetText(m_labelPassTicketLeft, std::to_string(player->GetPass()));
    ShowLabel(m_labelPassTicketLeft, true);
    auto results = GameUtility::FinishBattleByPass(player->battleData, static_cast<int32_t>(runs));
    const uint32_t id = m_dungeonData->get_ID();
    for (int32_t i = 0; results && i < results->get_Count(); ++i)
    {
        Ref<BattleData> battle = player->battleData;
        // The result is stored before the reward is given, once per run, so that each reward
        // belongs to its own run. The second argument tells whether this is one of several.
        battle->SetLastStageResult(results->get_Item(i), results->get_Count() > 1);
        battle->GiveEndBattleReward(true);
        if (m_dungeonData->IsElite())
        {
            Ref<TimeBasedResource> tries = player->GetEliteDungeonTriesTBR(id);
            // A missing record counts as tries still available, in line with InitUI, which shows
            // three in that case.
            if (!tries || tries->value >= 1)
                player->DeductEliteDungeonTries(id);
            else
                return;
        }
    }
    Popups()->ShowMorvaPassBattleResult(results);
}

// Turns the number of refreshes already used into a row of the cost table, where row 1 is the
// first refresh. 0 used gives row 1, 19 gives row 20, and higher counts stay at row 20. A row that
// is not found gives a cost of 0.
int32_t DungeonConfirmLayerHandler::GetRefreshCost(int32_t usedRefreshes)
{
    const int32_t n = usedRefreshes > 19 ? 20 : usedRefreshes + 1;
    Ref<MRefreshCostData> cost = records::LookUp(n, "elite_refresh_cost").As<MRefreshCostData>();
    return cost ? cost->get_GemNeeded() : 0;
}

// Offers the refresh for sale but does not carry it out; that happens in RefreshEliteDungeon, once
// the shop reports the purchase as done.
void DungeonConfirmLayerHandler::OnRefreshPressed()
{
    Ref<GamePlayer> player = Player();
    Ref<TimeBasedResource> record = player->GetEliteDungeonRefreshTBR();
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    Ref<UlviBase::MetaManager> manager = loader ? loader->get_MetaDataManager() : nullptr;
    Ref<MVIPData> vip =
        manager ? manager->GetMetaObject(player->vip_rank, Text("vip_info")).As<MVIPData>() : Ref<MVIPData>(nullptr);
    // The record counts down, so the used ones are the difference: a maximum of 5 with 3 left
    // means 2 used, priced by row 3. Without a record none has been used.
    const int32_t used = record ? record->max_value - record->value : 0;
    const int32_t cost = GetRefreshCost(used);
    // The benefits layer is shown instead of a price if the player's rank has no table row, if the
    // rank grants no elite resets, or if the refreshes have run out. A missing refresh record does
    // not count as run out.
    if (!vip || vip->get_EliteDungeonReset() < 1 || (record && record->value < 1))
    {
        Popups()->CreateUiLayer(Text("VipBenefitLayer"), true);
        OnEliteClicked();
        return;
    }
    Ref<String> title = SqlText::LoadSqlText(Text(LocalizationConstant::POPUP_PURCHASE_TEXT), get_gameObject());
    Ref<String> message = SqlText::LoadSqlText(Text("POPUP_REFRESH_ELITE_TEXT"), get_gameObject());
    Popups()->ShowShopConfirmPopup(ShopPopupType::EliteTries, title, message, objrt::fmt::ToString(cost),
                                   Text("OnYesClicked"), nullptr, Text("OnNoClicked"), nullptr, used, 0);
    OnEliteClicked();
}

// Pays with one refresh and restores this dungeon's tries. Both must come before OnEliteClicked,
// which reads the tries again; called earlier, it would draw the old count and leave the battle
// button off.
void DungeonConfirmLayerHandler::RefreshEliteDungeon(Args)
{
    Ref<GamePlayer> player = Player();
    player->DeductEliteDungeonRefresh();
    player->RefreshEliteDungeon(m_dungeonData->get_ID());
    OnEliteClicked();
    // The status bar is a separate layer that this redraw does not reach, so it is told to update
    // if it is on screen.
    if (Ref<VE::GameObject> status = Popups()->GetShowStatusLayerObj(); Alive(status))
        if (Ref<StatusLayerHandler> bar = status->GetComponentInChildren<StatusLayerHandler>(); Alive(bar))
            bar->updateData();
}

// Finds out what was pressed by the component on it, then uses the card's index to look up the
// entry in the list behind the strip. A monster card ends the search even if its index is out of
// range.
void DungeonConfirmLayerHandler::OnShowTooltip(Args args)
{
    if (!args || args->Length() < 1)
        return;
    Ref<VE::GameObject> pressed = (*args)[0].As<VE::GameObject>();
    if (!Alive(pressed))
        return;
    if (Ref<BossUnitAppearItemHandler> monster = pressed->GetComponent<BossUnitAppearItemHandler>(); Alive(monster))
    {
        const int32_t index = monster->m_currentIndex;
        if (index < 0 || !m_totalMonsterIds || index >= m_totalMonsterIds->get_Count())
            return;
        if (Ref<TooltipPopupHandler> tooltip = Popups()->get_TooltipPopup(); Alive(tooltip))
            tooltip->ShowUnitToolTip(m_totalMonsterIds->get_Item(index), 40.0f);
        return;
    }
    if (Ref<MayDropItem> drop = pressed->GetComponent<MayDropItem>(); Alive(drop))
    {
        // The index is checked against the current list because InitUI replaces that list whenever
        // another dungeon is shown.
        const int32_t index = drop->m_currentIndex;
        if (index < 0 || !m_itemList || index >= m_itemList->get_Count())
            return;
        Ref<MItemLoot> entry = m_itemList->get_Item(index);
        if (!entry)
            return;
        // Kind 4 opens the item tooltip and kind 5 the equipment one, each taking the row's item
        // id. Other kinds, such as the gold rows of type 2, show nothing.
        const int32_t kind = static_cast<int32_t>(entry->get_ItemType());
        if (kind == 4)
        {
            if (Ref<TooltipPopupHandler> tooltip = Popups()->get_TooltipPopup(); Alive(tooltip))
                tooltip->ShowItemToolTip(static_cast<uint32_t>(entry->get_ItemId()), 40.0f);
        }
        else if (kind == 5)
        {
            if (Ref<UIEquipTooltipHandler> equip = Popups()->get_UIEquipTooltipPopup(); Alive(equip))
                equip->ShowTooltip(GameUtility::GetEquipmentData(static_cast<int32_t>(entry->get_ItemId())));
        }
    }
}

void DungeonConfirmLayerHandler::OnHideTooltip(Args)
{
    // The popup held now, if any: a release or drag with none shown makes none.
    Ref<PopupService> popups = Popups();
    popups->HideTooltip();
}

// Runs when the pass results are confirmed. Going through the open tab's click handler redraws the
// layer with the stars, tries and passes as they are after those runs.
void DungeonConfirmLayerHandler::OnResetDungeonConfirm(Args)
{
    if (isEliteTab)
        OnEliteClicked();
    else
        OnNormalClicked();
}
}

using namespace objrt::attrs;

// Gives the runtime the names of the members. The layer's working state is marked NotSerialized,
// as initWithData and OnEnable build it anew, while the labels, buttons and strips are public
// fields.
OBJRT_REGISTER(game::DungeonConfirmLayerHandler, "", "DungeonConfirmLayerHandler")
{
    using T = game::DungeonConfirmLayerHandler;
    c.Field("m_labelDungeonTitle", &T::m_labelDungeonTitle, Public);
    c.Field("m_headerTitle", &T::m_headerTitle, Public);
    c.Field("m_labelDugeonDesc", &T::m_labelDugeonDesc, Public);
    c.Field("m_labelWavesTitle", &T::m_labelWavesTitle, Public);
    c.Field("m_labelWaveValue", &T::m_labelWaveValue, Public);
    c.Field("m_labelEnergyTitle", &T::m_labelEnergyTitle, Public);
    c.Field("m_labelEnergyValue", &T::m_labelEnergyValue, Public);
    c.Field("m_closeBtnObj", &T::m_closeBtnObj, Public);
    c.Field("m_enterBtn", &T::m_enterBtn, Public);
    c.Field("m_passTicketBtn", &T::m_passTicketBtn, Public);
    c.Field("m_passTenTicketBtn", &T::m_passTenTicketBtn, Public);
    c.Field("m_normalBtn", &T::m_normalBtn, Public);
    c.Field("m_eliteBtn", &T::m_eliteBtn, Public);
    c.Field("m_raidBtn", &T::m_raidBtn, Public);
    c.Field("m_rightArrowBtn", &T::m_rightArrowBtn, Public);
    c.Field("m_leftArrowBtn", &T::m_leftArrowBtn, Public);
    c.Field("m_refreshBtn", &T::m_refreshBtn, Public);
    c.Field("m_dungeonConfirmNextButton", &T::m_dungeonConfirmNextButton, Public);
    c.Field("m_nonVortex", &T::m_nonVortex, Public);
    c.Field("buttonGreyOutSpriteNormal", &T::buttonGreyOutSpriteNormal, Public);
    c.Field("buttonGreyOutSpriteElite", &T::buttonGreyOutSpriteElite, Public);
    c.Field("buttonGreyOutSpriteRaid", &T::buttonGreyOutSpriteRaid, Public);
    c.Field("buttonGreyOutArrow", &T::buttonGreyOutArrow, Public);
    c.Field("m_starPanel", &T::m_starPanel, Public);
    c.Field("m_starSprites", &T::m_starSprites, Public);
    c.Field("m_enemiesLabel", &T::m_enemiesLabel, Public);
    c.Field("m_mayDropLabel", &T::m_mayDropLabel, Public);
    c.Field("m_labelPassTicketLeft", &T::m_labelPassTicketLeft, Public);
    c.Field("m_labelRetries", &T::m_labelRetries, Public);
    c.Field("m_nextLabel", &T::m_nextLabel, Public);
    c.Field("m_bossUnitAppearListHandler", &T::m_bossUnitAppearListHandler, Public);
    c.Field("m_mayDropListHandler", &T::m_mayDropListHandler, Public);
    c.Field("m_levelStats", &T::m_levelStats, Private | NotSerialized);
    c.Field("m_battleData", &T::m_battleData, Private | NotSerialized);
    c.Field("m_dungeonData", &T::m_dungeonData, Private | NotSerialized);
    c.Field("m_dungeonDataList", &T::m_dungeonDataList, Private | NotSerialized);
    c.Field("m_nextDungeon", &T::m_nextDungeon, Private | NotSerialized);
    c.Field("m_prevDungeon", &T::m_prevDungeon, Private | NotSerialized);
    c.Field("m_totalBossCount", &T::m_totalBossCount, Private | NotSerialized);
    c.Field("m_tempMorvaPassCount", &T::m_tempMorvaPassCount, Private | NotSerialized);
    c.Field("m_tempMorvaPassUseCount", &T::m_tempMorvaPassUseCount, Private | NotSerialized);
    c.Field("m_totalMonsterIds", &T::m_totalMonsterIds, Private | NotSerialized);
    c.Field("m_itemList", &T::m_itemList, Private | NotSerialized);
    c.Field("isEliteTab", &T::isEliteTab, Private | NotSerialized);
    c.Field("m_backKey", &T::m_backKey, Private | NotSerialized);
    c.Field("m_energyRestored", &T::m_energyRestored, Private | NotSerialized);
    c.Field("m_triesRefreshed", &T::m_triesRefreshed, Private | NotSerialized);
    c.Field("m_showTooltip", &T::m_showTooltip, Private | NotSerialized);
    c.Field("m_hideTooltip", &T::m_hideTooltip, Private | NotSerialized);
    c.Field("m_resetConfirm", &T::m_resetConfirm, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // The cast names the exact signature to register, which a plain member pointer could not do if
    // the method has overloads.
    c.Method("initWithData", static_cast<void (T::*)(objrt::Ref<game::MDungeonData>)>(&T::initWithData), Public);
    // The three button properties pass null in place of a setter, so through the runtime they can
    // be read but not assigned.
    c.Property("GetDungeonNextButton", &T::get_GetDungeonNextButton, nullptr, Public);
    c.Property("GetEliteDungeonButton", &T::get_GetEliteDungeonButton, nullptr, Public);
    c.Property("getEnterBtn", &T::get_getEnterBtn, nullptr, Public);
    c.Method("GetRefreshCost", &T::GetRefreshCost, Public | Static);
    c.Method("OnDungeonEnterButtonClicked", &T::OnDungeonEnterButtonClicked, Public);
    c.Method("OnCloseBtnClicked", &T::OnCloseBtnClicked, Public);
    c.Method("OnNormalClicked", &T::OnNormalClicked, Public);
    c.Method("OnEliteClicked", &T::OnEliteClicked, Public);
    c.Method("OnRaidClicked", &T::OnRaidClicked, Public);
    c.Method("OnArrowRightClicked", &T::OnArrowRightClicked, Public);
    c.Method("OnArrowLeftClicked", &T::OnArrowLeftClicked, Public);
    c.Method("OnMorvaPassOnePressed", &T::OnMorvaPassOnePressed, Public);
    c.Method("OnMorvaPassTenPressed", &T::OnMorvaPassTenPressed, Public);
    c.Method("OnRefreshPressed", &T::OnRefreshPressed, Public);
    c.Method("OnEnterBattleConfirmation", &T::OnEnterBattleConfirmation, Public);
    c.Method("RefreshEliteDungeon", &T::RefreshEliteDungeon, Public);
    c.Method("OnShowTooltip", &T::OnShowTooltip, Public);
    c.Method("OnHideTooltip", &T::OnHideTooltip, Public);
    c.Method("OnResetDungeonConfirm", &T::OnResetDungeonConfirm, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
}
