/*
 * Holds the widgets, data and button handlers of a screen built around one MDungeonData at a time.
 * Several entry points funnel into one worker: the one-ticket and ten-ticket presses both end in
 * OnDungeonPassTicketButtonClicked and differ only in the run count, and the battle event goes
 * straight to EnterBattleConfirmation. Methods that take Args have the shape of an UlviAction,
 * whose delegates are kept in fields next to the state they act on.
 */
#pragma once
// The dungeon confirmation layer: one dungeon of a chapter with its monsters, drops,
// energy cost and stars; the normal and elite tabs, the steps to the chapter's
// neighbouring big nodes, sweeps with pass tickets, the elite tries and their
// refresh, and the hand-over to unit selection.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
// Forward declarations are enough here because these types are held only through Ref; code that
// calls into them has to include their own headers.
class MDungeonData;
class MItemLoot;
class UILabel;
class UISprite;
class BossUnitAppearListHandler;
class MayDropListHandler;
class MLevelStats;
class BattleData;

class DungeonConfirmLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DungeonConfirmLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Dungeons = System::Collections::Generic::List<objrt::Ref<MDungeonData>>;
    using Sprites = System::Collections::Generic::List<objrt::Ref<UISprite>>;
    using MonsterIds = System::Collections::Generic::List<uint32_t>;
    using Loot = System::Collections::Generic::List<objrt::Ref<MItemLoot>>;

    objrt::Ref<UILabel> m_labelDungeonTitle;
    objrt::Ref<UILabel> m_headerTitle;
    objrt::Ref<UILabel> m_labelDugeonDesc;
    objrt::Ref<UILabel> m_labelWavesTitle;
    objrt::Ref<UILabel> m_labelWaveValue;
    objrt::Ref<UILabel> m_labelEnergyTitle;
    objrt::Ref<UILabel> m_labelEnergyValue;
    GO m_closeBtnObj;
    GO m_enterBtn;
    GO m_passTicketBtn;
    GO m_passTenTicketBtn;
    GO m_normalBtn;
    GO m_eliteBtn;
    GO m_raidBtn;
    GO m_rightArrowBtn;
    GO m_leftArrowBtn;
    GO m_refreshBtn;
    GO m_dungeonConfirmNextButton;
    GO m_nonVortex;
    objrt::Ref<System::String> buttonGreyOutSpriteNormal;
    objrt::Ref<System::String> buttonGreyOutSpriteElite;
    objrt::Ref<System::String> buttonGreyOutSpriteRaid;
    objrt::Ref<System::String> buttonGreyOutArrow;
    GO m_starPanel;
    objrt::Ref<Sprites> m_starSprites;
    objrt::Ref<UILabel> m_enemiesLabel;
    objrt::Ref<UILabel> m_mayDropLabel;
    objrt::Ref<UILabel> m_labelPassTicketLeft;
    objrt::Ref<UILabel> m_labelRetries;
    objrt::Ref<UILabel> m_nextLabel;
    objrt::Ref<BossUnitAppearListHandler> m_bossUnitAppearListHandler;
    objrt::Ref<MayDropListHandler> m_mayDropListHandler;
    objrt::Ref<MLevelStats> m_levelStats;
    objrt::Ref<BattleData> m_battleData;
    objrt::Ref<MDungeonData> m_dungeonData;
    objrt::Ref<Dungeons> m_dungeonDataList;
    objrt::Ref<MDungeonData> m_nextDungeon;
    objrt::Ref<MDungeonData> m_prevDungeon;
    int32_t m_totalBossCount;
    int32_t m_tempMorvaPassCount;
    int32_t m_tempMorvaPassUseCount;
    objrt::Ref<MonsterIds> m_totalMonsterIds;
    objrt::Ref<Loot> m_itemList;
    objrt::Bool isEliteTab;
    // The subscriptions held while enabled.
    objrt::Ref<System::Action<>> m_backKey;
    // Event delegates are kept as members because removing a handler needs the same delegate that
    // was added; one built anew at removal time would be a different object.
    objrt::Ref<UlviAction> m_energyRestored;
    objrt::Ref<UlviAction> m_triesRefreshed;
    objrt::Ref<UlviAction> m_showTooltip;
    objrt::Ref<UlviAction> m_hideTooltip;
    objrt::Ref<UlviAction> m_resetConfirm;

    void ctor();
    void Awake() {}
    void OnEnable();
    void OnDisable();
    void initWithData(objrt::Ref<MDungeonData> dungeonData);
    // This overload does nothing. Overload resolution uses the static type, so data held as a
    // plain System::Object lands here and the layer is not filled; pass a Ref<MDungeonData> to
    // reach the working overload.
    void initWithData(objrt::Ref<System::Object>) {}
    GO get_GetDungeonNextButton() { return m_dungeonConfirmNextButton; }
    GO get_GetEliteDungeonButton() { return m_eliteBtn; }
    GO get_getEnterBtn() { return m_enterBtn; }
    // Gems for the next elite refresh after `usedRefreshes`; 0 without a cost record.
    static int32_t GetRefreshCost(int32_t usedRefreshes);

    void OnDungeonEnterButtonClicked();
    void OnCloseBtnClicked();
    void OnNormalClicked();
    void OnEliteClicked();
    void OnRaidClicked() {}
    void OnArrowRightClicked();
    void OnArrowLeftClicked();
    // The run count is fixed per button: this one asks for 1 run and the next for 10, and both
    // share the same checks and spending path.
    void OnMorvaPassOnePressed() { OnDungeonPassTicketButtonClicked(1); }
    void OnMorvaPassTenPressed() { OnDungeonPassTicketButtonClicked(10); }
    void OnRefreshPressed();

    // The event arguments are ignored, so the dungeon to enter comes from this object's own state
    // and not from whoever raised the event.
    void OnEnterBattleConfirmation(Args) { EnterBattleConfirmation(); }
    void RefreshEliteDungeon(Args);
    void OnShowTooltip(Args args);
    void OnHideTooltip(Args);
    void OnResetDungeonConfirm(Args);

    void CheckArrowsDisabled();
    void InitUI(objrt::Ref<MDungeonData> dungeonData);
    void InitLocalizedText();
    void setStarRating(int32_t count);
    void InitMonsterList();
    bool IsSufficientEnergy(uint32_t runs);
    void EnterBattleConfirmation();
    void OnDungeonPassTicketButtonClicked(uint32_t runs);
    void UseMorvaPassTicket(uint32_t runs);
};
}
