#pragma once
// The single-unit viewer of the unit screens: one owned unit's animated model on the
// background of its element, its portrait, name, level, promotion rank, total power,
// rarity stars, equipped items and the progress of its shards and experience. The
// unit last shown by any viewer is kept for the screens that work on "the current
// unit". At most one model load and one portrait load run per viewer; the model idles
// and plays its special animation after a random pause of 5 to 10 seconds, and a tap
// on it plays an attack, run or special animation that differs from the last tap's.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/battle/data/MorvaUtility.h"
#include "objrt/coro.h"

namespace UlviBase
{
class Task;
}

namespace game
{
class Unit;
class UILabel;
class UISlider;
class UISprite;
class UITexture;
class UnitRarityControlNew;
class MUnitData;

class UnitSoloDisplay : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSoloDisplay, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t MAX_STAR = 6;
    static constexpr float STAR_WIDTH = 14.0f;
    using Objects = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;
    using Ints = objrt::Array<int32_t>;
    using Anims = objrt::Array<UnitAnimName>;

    struct Statics
    {
        // The unit last passed to any viewer.
        objrt::Ref<Unit> m_unitData;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSoloDisplay>(); }

    objrt::Bool m_showElementFx;
    objrt::Bool m_showBonusPercent;
    objrt::Ref<UITexture> m_equipSlot1;
    objrt::Ref<UITexture> m_equipSlot2;
    objrt::Ref<UITexture> m_equipSlot3;
    objrt::Ref<UITexture> m_portrait;
    objrt::Ref<UILabel> m_labelClassType;
    objrt::Ref<UILabel> m_labelStatLevel;
    objrt::Ref<UILabel> m_labelRank;
    objrt::Ref<UILabel> m_labelTotalPower;
    objrt::Ref<Objects> m_objStar;
    objrt::Ref<UILabel> m_labelUnitName;
    objrt::Ref<UISprite> m_imgElement;
    objrt::Ref<UITexture> m_imgBackgroundElement;
    objrt::Ref<UITexture> m_imgUnitAvatar;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;
    objrt::Ref<VantaEngine::GameObject> m_btnLevelUp;
    objrt::Ref<VantaEngine::GameObject> m_backButton;
    objrt::Ref<VantaEngine::GameObject> m_blackOverlay;
    objrt::Ref<UILabel> m_levelLabel;
    objrt::Ref<UILabel> m_hpLabel;
    objrt::Ref<UILabel> m_attackLabel;
    objrt::Ref<UILabel> m_defLabel;
    objrt::Ref<UILabel> m_recLabel;
    objrt::Ref<UILabel> m_rankLabel;
    objrt::Ref<UILabel> m_promoteLabel;
    float m_minAnimationTime;
    float m_maxAnimationTime;
    objrt::Ref<UILabel> m_shardValueLabel;
    objrt::Ref<UILabel> m_xpValueLabel;
    objrt::Ref<UISlider> m_progressBarShard;
    objrt::Ref<UISlider> m_progressBarXp;
    objrt::Ref<VantaEngine::GameObject> m_objLoading;
    objrt::Ref<VantaEngine::GameObject> m_shardAnimation;
    objrt::Ref<UILabel> m_unitPortraitNameLabel;
    objrt::Ref<UnitRarityControlNew> m_unitPortraitStar;
    objrt::Ref<Ints> m_baseStats;
    objrt::Ref<Ints> m_bonusStats;
    objrt::Ref<Ints> m_bonusPercent;
    objrt::Bool m_isPlayingAnim;
    objrt::Ref<Anims> m_anim;
    int32_t m_curranim;
    objrt::Ref<UlviBase::Task> m_unitPrefabLoadingTask;
    objrt::Ref<UlviBase::Task> m_unitPortraitTask;
    objrt::Ref<UlviBase::Task> m_assetLoadingTask;
    objrt::Ref<VantaEngine::GameObject> m_fxElement;
    objrt::Bool m_fullscreen;
    // The running idle loop and tap sequence, kept to stop them.
    objrt::Ref<UlviBase::Task> m_idleTask;
    objrt::Ref<UlviBase::Task> m_tapTask;

    void ctor();
    void InitUnitPreview(objrt::Ref<Unit> unit, bool reload, bool showStars);
    void Refresh();
    static objrt::Ref<Unit> get_GetCurrentUnitDisplay() { return S().m_unitData; }
    objrt::Ref<VantaEngine::GameObject> get_GetRankLABEL();
    void SetStatColor(VantaEngine::Color color);
    void ShowEvolveStar(int32_t first, int32_t last);
    objrt::Ref<System::String> GetPassiveSkillText();
    void SetElementImage(objrt::Ref<Unit> unit);
    void SetUnitStar(int32_t count);
    void UpdateUserStat();
    void UpdateUserEquip();
    void UpdateUnitShardExpValue();
    void CreateElementFx(objrt::Ref<Unit> unit);
    void OnCharPortraitClick(objrt::Ref<VantaEngine::GameObject> portrait);
    void OnEnable() {}
    void OnDisable();
    void DisplayData() {}
    void UpdateStatUI(objrt::Ref<Unit>) {}

    void StopUnitSpecialAnimation();
    void OnUnitImageClick();
    objrt::Ref<VantaEngine::GameObject> GetUnitPrefab() { return m_unitObj; }
    objrt::Coro LoadUnitCoroutine(uint32_t id);
    // The model to show for a unit's prefab: a downloaded model without an animation
    // player is a stand-in with nothing to draw, and the game's own prefab of the same
    // name ("units/<name>") takes its place when the resources hold one.
    static objrt::Ref<VantaEngine::Object> PlayableModel(objrt::Ref<VantaEngine::Object> prefab);
    objrt::Coro LoadPortraitCoroutine(objrt::Ref<MUnitData> unit);
    objrt::Coro PlayRandomUnitSpecialAnimation();
    objrt::Coro PlaySpecialAnimation();
    objrt::Coro PlayAttackAnimation();

private:
    void InitLocalizedText();
    void CalculateFinalStat();
};
}
