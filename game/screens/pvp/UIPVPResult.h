#pragma once
// The arena standing's summary: the leader's icon, the league, the attack record, the
// arena points against the league's maximum (figures and bar), the points still needed
// for the next league and the matches to the next reward chest; its continue button
// returns to the arena. It reads the stored arena state and sends nothing.
#include "api/Behaviours.h"

#include <cstdint>
#include <string>

namespace game
{
class UILabel;
class UISlider;
class UITexture;

class UIPVPResult : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPResult, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UITexture> m_imgPlayerIcon;
    objrt::Ref<UILabel> m_labelRank;
    objrt::Ref<UISlider> m_sliderABP;
    objrt::Ref<UILabel> m_labelPlayerABPProgress;
    objrt::Ref<UILabel> m_labelRecord;
    objrt::Ref<UILabel> m_labelPoint;
    objrt::Ref<UILabel> m_labelChestReward;
    objrt::Ref<UILabel> m_labelRemainPoint;
    objrt::Ref<UILabel> m_labelArenaResultTitle;
    objrt::Ref<UILabel> m_labelArenaPointsAccumulatedTitle;
    objrt::Ref<UILabel> m_labelCurrentRankTitle;
    objrt::Ref<UILabel> m_labelArenaRecordTitle;
    objrt::Ref<UILabel> m_labelArenaPointsAwardedTitle;
    objrt::Ref<UILabel> m_labelPointsNextRankTitle;
    objrt::Ref<UILabel> m_labelContinue;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { Init(); }
    void Init();
    void InitLocalizedText();
    void OnContinueButtonClicked();

    // The matches still to play before the next chest of the thresholds at `bonus`
    // points; 0 once every threshold is reached.
    static int64_t MatchesToChest(int64_t bonus);
    // The bar's fill and the points left in the league: a league without a maximum, or
    // points past it, count as full with none left.
    static float BarFill(uint32_t points, uint32_t max);
    static uint32_t PointsLeft(uint32_t points, uint32_t max);
};
}
