#pragma once
// The confirmation of an arena battle against one opponent: its name, rank, the
// points a victory gains and a defeat costs, its squad with the squad's attack; the
// battle button starts the battle on the server and, once it is accepted, loads the
// arena's battle scene. A refused start leaves the popup open with the error shown.
#include "api/Behaviours.h"
#include "objrt/coro.h"

namespace game
{
class PVPData;
class PlayerSquadData;
class SquadListHandler;
class UILabel;
class UnitListHandler;
class UIPVPPlayerInfo;

class UIPVPConfirmation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPConfirmation, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_battleBtnObj;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelPlayerName;
    objrt::Ref<UILabel> m_labelPlayerRank;
    objrt::Ref<UILabel> m_labelSquadAttack;
    objrt::Ref<UILabel> m_labelPlayerLose;
    objrt::Ref<UILabel> m_labelPlayerWin;
    objrt::Ref<PlayerSquadData> m_squadData;
    // The squad widget (one squad cell) and the unit row inside its cell, found at run time.
    objrt::Ref<SquadListHandler> m_squadListHandelr;
    objrt::Ref<UnitListHandler> m_unitListHandler;
    objrt::Ref<PVPData> m_pvpData;
    objrt::Ref<UIPVPPlayerInfo> m_pvpPlayerInfo;
    // The start request is running: the battle button ignores taps.
    objrt::Bool m_isStarting;

    void Awake() {}
    void Start() {}
    void Init(objrt::Ref<PVPData> pvpData, objrt::Ref<UIPVPPlayerInfo> playerInfo);
    void InitializeText();
    void OnBattleClicked();
    void OnCloseBtnClicked();
    objrt::Coro StartPVPBattleCoroutine(objrt::Ref<UIPVPPlayerInfo> info);
};
}
