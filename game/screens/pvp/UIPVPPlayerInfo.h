#pragma once
// The arena's opponent card (one per opponent the arena menu draws: name, level,
// leader icon with its level frame and stars, squad attack, the points a victory
// gains and a defeat costs) and the rank info layer (the leagues by name, in league
// order, from the league table the menu stores).
#include "api/Behaviours.h"

namespace game
{
class PVPOpponent;
class UILabel;
class UISprite;
class UITexture;
class UnitRarityControlNew;

class UIPVPPlayerInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPPlayerInfo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UITexture> m_imgPlayerIcon;
    objrt::Ref<UILabel> m_labelPlayerName;
    objrt::Ref<UILabel> m_labelPlayerLevel;
    objrt::Ref<UnitRarityControlNew> m_unitRarityControl;
    objrt::Ref<UILabel> m_labelPlayerStat;
    objrt::Ref<UILabel> m_labelPlayerRank;
    objrt::Ref<UILabel> m_labelPlayerAttackTitle;
    objrt::Ref<UILabel> m_labelPlayerAttackValue;
    objrt::Ref<UILabel> m_labelPlayerWinTitle;
    objrt::Ref<UILabel> m_labelPlayerWinValue;
    objrt::Ref<UILabel> m_labelPlayerLoseTitle;
    objrt::Ref<UILabel> m_labelPlayerLoseValue;
    objrt::Ref<UILabel> m_labelFight;
    objrt::Ref<UISprite> m_spriteLevelThumb;
    objrt::Ref<System::String> playerKey;
    objrt::Ref<PVPOpponent> m_opponentData;

    void Awake();
    void Init(objrt::Ref<PVPOpponent> pvpOpponent);
    objrt::Ref<System::String> GetPlayerKey() { return playerKey; }
    objrt::Ref<PVPOpponent> GetOpponent() { return m_opponentData; }
    objrt::Ref<System::String> get_PlayerName();
    objrt::Ref<System::String> get_PlayerRank();
    void SetUnitIcon();
    void SetUnitStar();
    void SetTotalAttack();
    void InitText();

private:
    // The leader's kind, or the first formation unit's when the leader is 0.
    int32_t ShownUnit();
};

// The battle against `info`'s opponent, as the arena menu and the confirmation start
// it: the server asked (its inner task owned by `owner`), and only when it kept the
// battle detail the battle scene entered (the arena visit tracked when `trackArena`)
// and the popups' background removed. A refused start leaves no battle detail and
// nothing else changed; the caller reads which it was from the detail.
objrt::Coro StartArenaBattle(objrt::Ref<VantaEngine::RiziBehaviour> owner, objrt::Ref<UIPVPPlayerInfo> info,
                             bool trackArena);

class UIPVPRankInfo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPRankInfo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_itemRank;
    objrt::Ref<UILabel> m_labelArenaRankTitle;
    objrt::Ref<UILabel> m_labelRank;
    objrt::Ref<UILabel> m_labelRewards;
    objrt::Ref<UILabel> m_labelPointsRequired;
    objrt::Ref<UILabel> m_labelClose;

    // Builds the list and, since no other step would, sets the static labels.
    void Awake();
    void Init();
    void InitLocalizedText();
    void OnCloseButtonClicked();
    void OnEnable() {}
    void OnDisable() {}
};
}
