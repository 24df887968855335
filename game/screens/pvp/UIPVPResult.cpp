/*
 * Fills the arena summary once from the stored PVPData when the object awakes, and leads back to
 * the arena from its continue button. Init does the reading and drawing; MatchesToChest, BarFill
 * and PointsLeft are static calculations without state that handle the edge cases of the figures.
 * Without a player or arena data Init stops before it touches a widget.
 */
#include "game/screens/pvp/UIPVPResult.h"

#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/ui/SceneService.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"

namespace game
{
using objrt::Ref;
using shopui::Text;
using shopui::Utf8;

namespace
{
// The finished text through the basic text table, shrunk to fit.
void Show(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        VantaExtensions::GeneralExtensions::SetLocalizedText(label, Text(text), true, nullptr);
}
}

// Takes the first threshold in array order that is not below the bonus, so the table has to ascend
// for this to be the nearest chest. With thresholds 10 and 25, a bonus of 12 skips 10 and gives 25
// - 12 = 13. A bonus of exactly 10 gives 0.
int64_t UIPVPResult::MatchesToChest(int64_t bonus)
{
    Ref<objrt::Array<int32_t>> thresholds = GameConstant::S().PVP_REWARD_POINT;
    if (!thresholds)
        return 0;
    for (int32_t i = 0; i < thresholds->Length(); ++i)
        if ((*thresholds)[i] >= bonus)
            return (*thresholds)[i] - bonus;
    return 0;
}

// The result stays between 0 and 1: 150 of 600 gives 0.25. Testing for a zero maximum first avoids
// a division by zero.
float UIPVPResult::BarFill(uint32_t points, uint32_t max)
{
    if (max == 0 || points >= max)
        return 1.0f;
    // Both sides are cast to float, as an integer division would give 0 for a league not yet
    // filled.
    return static_cast<float>(points) / static_cast<float>(max);
}

// The comparison guards the unsigned subtraction. With 700 points of 600, max - points would wrap
// round to 4294967196 instead of giving 0.
uint32_t UIPVPResult::PointsLeft(uint32_t points, uint32_t max)
{
    return max > points ? max - points : 0;
}

void UIPVPResult::Init()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<PVPData> data =
        player ? player->GetPVPData(Text(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>() : Ref<PVPData>(nullptr);
    // The data is read only through the player, so past this check the player is known to exist
    // too, and the icon call below relies on that.
    if (!data)
        return;
    if (Alive(m_imgPlayerIcon))
        MorvaCommon::SetUnitIconTexture(m_imgPlayerIcon, player->GetCurrentLeaderUnitID(), false);
    // The bracketed codes are colour markup inside the label text: [00FF00] starts green and [-]
    // ends it.
    Show(m_labelRecord, "Win: [00FF00]" + std::to_string(data->attack_win) + "[-]   Loss: [00FF00]" +
                            std::to_string(data->attack_lose) + "[-]");
    Show(m_labelRank, Utf8(data->arena_ranking_name));
    Show(m_labelPlayerABPProgress, std::to_string(data->arena_point) + "/" + std::to_string(data->arena_point_max));
    // No field of the arena state says what the last match awarded.
    Show(m_labelPoint, "926 pts");
    Show(m_labelRemainPoint, std::to_string(PointsLeft(data->arena_point, data->arena_point_max)) + " pts");
    const int64_t matches = MatchesToChest(data->bonus_point);
    // Zero means a threshold is met exactly, no threshold lies ahead or no table is loaded. In
    // these cases the text invites a tap on the chest instead of counting matches.
    Show(m_labelChestReward, matches != 0 ? "[00FF00]" + std::to_string(matches) + "[-] More Arena Match to "
                                          : std::string("Tap the chest for reward"));
    if (Alive(m_labelChestReward))
        if (Ref<TweenAlpha> tween = m_labelChestReward->GetComponent<TweenAlpha>())
            tween->set_enabled(false);
    if (Alive(m_sliderABP))
        m_sliderABP->set_sliderValue(BarFill(data->arena_point, data->arena_point_max));
    InitLocalizedText();
}

// These are the fixed captions. The figures are written by Init, so this can run again without
// disturbing them.
void UIPVPResult::InitLocalizedText()
{
    shopui::Key(m_labelArenaResultTitle, "ARENA_MATCHRESULTITLE_TEXT");
    shopui::Key(m_labelArenaPointsAccumulatedTitle, "ARENA_MATCHRESULT_POINTSACCUMULATED_TEXT");
    shopui::Key(m_labelCurrentRankTitle, "ARENA_CURRENTRANKTITLE_TEXT");
    shopui::Key(m_labelArenaRecordTitle, "ARENA_RECORDTITLE_TEXT");
    shopui::Key(m_labelArenaPointsAwardedTitle, "ARENA_MATCHRESULT_POINTSAWARDED_TEXT");
    shopui::Key(m_labelPointsNextRankTitle, "ARENA_MATCHRESULT_POINTSNEXTRANK_TEXT");
    shopui::Key(m_labelContinue, "ARENA_CONTINUE_TEXT");
}

// Without a scene service the button does nothing.
void UIPVPResult::OnContinueButtonClicked()
{
    if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
        scenes->EnterPVPArenaScene(true);
}
}

using namespace objrt::attrs;

// Binds the widgets and methods to their names. The continue handler is listed here so that it can
// be found by name, as no code in this class calls it.
OBJRT_REGISTER(game::UIPVPResult, "", "UIPVPResult")
{
    using T = game::UIPVPResult;
    c.Field("m_imgPlayerIcon", &T::m_imgPlayerIcon, Public);
    c.Field("m_labelRank", &T::m_labelRank, Public);
    c.Field("m_sliderABP", &T::m_sliderABP, Public);
    c.Field("m_labelPlayerABPProgress", &T::m_labelPlayerABPProgress, Public);
    c.Field("m_labelRecord", &T::m_labelRecord, Public);
    c.Field("m_labelPoint", &T::m_labelPoint, Public);
    c.Field("m_labelChestReward", &T::m_labelChestReward, Public);
    c.Field("m_labelRemainPoint", &T::m_labelRemainPoint, Public);
    c.Field("m_labelArenaResultTitle", &T::m_labelArenaResultTitle, Public);
    c.Field("m_labelArenaPointsAccumulatedTitle", &T::m_labelArenaPointsAccumulatedTitle, Public);
    c.Field("m_labelCurrentRankTitle", &T::m_labelCurrentRankTitle, Public);
    c.Field("m_labelArenaRecordTitle", &T::m_labelArenaRecordTitle, Public);
    c.Field("m_labelArenaPointsAwardedTitle", &T::m_labelArenaPointsAwardedTitle, Public);
    c.Field("m_labelPointsNextRankTitle", &T::m_labelPointsNextRankTitle, Public);
    c.Field("m_labelContinue", &T::m_labelContinue, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnContinueButtonClicked", &T::OnContinueButtonClicked, Public);
}
