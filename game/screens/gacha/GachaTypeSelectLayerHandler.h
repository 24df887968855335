#pragma once
// The gacha type select layer ("GachaUILayer"): the summoning scene's first screen. It
// shows the gacha type menu, passes the chosen type on to the scene, relays the rows'
// requests for fresh gacha data and leads back to the main screen.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Gacha;
class GachaTypeMenuListHandler;
class UILabel;
class UIPanel;

class GachaTypeSelectLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaTypeSelectLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GachaList = System::Collections::Generic::List<objrt::Ref<Gacha>>;

    static constexpr float kFadeIn = 0.3f;

    struct Statics
    {
        // Declared for the tutorial; raised by nothing here.
        objrt::Ref<UlviAction> OnSummonButtonClicked;
        // [row index (int), GachaToken, countdown (TimeSpan)], as the row raised them.
        objrt::Ref<UlviAction> OnGachaSelected;
        // A menu row asked for fresh gacha data; no arguments.
        objrt::Ref<UlviAction> OnRefreshGachaTimerEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaTypeSelectLayerHandler>(); }

    objrt::Ref<UIPanel> m_panel;
    objrt::Ref<GachaTypeMenuListHandler> m_gachaTypeMenuListHandler;
    objrt::Bool m_isGachaTypeSelected;
    objrt::Ref<VantaEngine::GameObject> m_gachaMenuPanel;
    objrt::Ref<UILabel> m_premiumBtnLabel;
    objrt::Ref<UILabel> m_singleSummonBtnLabel;
    objrt::Ref<UILabel> m_multiSummonBtnLabel;
    objrt::Ref<objrt::Array<objrt::Ref<UlviAction>>> m_subscriptions;
    objrt::Ref<System::Action<>> m_backKeyAction;

    void Awake();
    void OnEnable();
    void OnDisable();
    void initLayerWithGachaList(objrt::Ref<GachaList> gachaList);
    objrt::Ref<VantaEngine::GameObject> get_GetGachaMenuPanel() { return m_gachaMenuPanel; }
    void OnSelectBtn(Args args);
    void OnRefreshGachaTimer(Args args);
    void onBackButtonClicked(Args args);
    void OnCloseBtnClicked();
    void ShowStatusLayerPopup();
    void InitLocalizedText();

private:
    static void Leave();
};
}
