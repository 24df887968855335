#pragma once
// The summon confirm layer: a title naming the kind of summon, a description with its
// price, and the confirm and cancel buttons, each raising its event and closing the
// layer.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Gacha;
class UILabel;

class GachaConfirmLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaConfirmLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // [the gacha].
        objrt::Ref<UlviAction> OnSummonClicked;
        // No arguments.
        objrt::Ref<UlviAction> OnNoClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaConfirmLayerHandler>(); }

    objrt::Ref<VantaEngine::GameObject> m_yesBtn;
    objrt::Ref<VantaEngine::GameObject> m_noBtn;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<UILabel> m_yesBtnLabel;
    objrt::Ref<UILabel> m_noBtnLabel;
    objrt::Ref<Gacha> m_gacha;

    void Start() {}
    void init(objrt::Ref<Gacha> gacha);
    void InitLocalizedText();
    objrt::Ref<VantaEngine::GameObject> get_getYesBtn() { return m_yesBtn; }
    void OnYesBtnClicked();
    void OnNoBtnClicked();
};
}
