#pragma once
// The shop's confirmation of a purchase with gems outside the store: quest and arena
// energy, elite-dungeon tries, unit and item storage and friend capacity. Its Yes
// button checks what can be checked here, sends the purchase behind the blocking
// overlay and reports the answer in the information popup; the caller's action runs
// after every Yes.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;

// The kinds of purchase the shop confirmation offers.
enum class ShopPopupType : int32_t
{
    Bundle = 0,
    Gem = 1,
    Energy = 2,
    UnitStorage = 3,
    ItemStorage = 4,
    ArenaEnergy = 5,
    IncreaseFriendList = 6,
    PeddlerGem = 7,
    PeddlerCoin = 8,
    PeddleRefresh = 9,
    ComingSoon = 10,
    EliteTries = 11,
};

class ShopPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnInsufficientGemPurchase;
        objrt::Ref<UlviAction> OnEnergyRestored;
        objrt::Ref<UlviAction> OnPVPEnergyRestored;
        objrt::Ref<UlviAction> OnEliteTriesRefreshDone;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ShopPopupHandler>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelAmount;
    objrt::Ref<VantaEngine::GameObject> m_panelAmount;
    objrt::Ref<UILabel> m_costLabel;
    objrt::Ref<UlviAction> m_action1;
    objrt::Ref<UlviAction> m_action2;
    objrt::Ref<System::String> m_generalPopupTitle;
    ShopPopupType m_popupType;
    int32_t m_purchaseQuantity;
    int32_t m_purchaseQuantity2;
    int32_t m_tries;
    objrt::Ref<System::String> m_currencyAmountText;
    objrt::Ref<UlviAction> m_navigateToGem;

    void Awake() {}
    void InitLocalizedText() {}
    void Init(ShopPopupType popupType, objrt::Ref<System::String> title, objrt::Ref<System::String> message,
              objrt::Ref<System::String> currencyAmount, objrt::Ref<System::String> action1Name,
              objrt::Ref<UlviAction> buttonAction1, objrt::Ref<System::String> action2Name,
              objrt::Ref<UlviAction> buttonAction2, int32_t purchaseQuantity, int32_t purchaseQuantity2,
              bool useLabelAsKey);
    void OnEnable();
    void OnDisable();
    void NavigateToGem(Args param);
    void OnYesClicked();
    void OnNoClicked();
    void OnCloseClicked();
    // The completions of the purchases; element 0 of the argument is the answer.
    // They belong to the request, not to the popup: the item-storage one still runs
    // the stored action.
    void RefillQuestEnergyRequestCompleted(Args param);
    void RefillArenaEnergyRequestCompleted(Args param);
    void RefillEliteTriesRequestCompleted(Args param);
    void UnitStorageRequestCompleted(Args param);
    void ItemStorageRequestCompleted(Args param);
    void FriendStorageRequestCompleted(Args param);
    // The cost as a number; 0 for a text that is not one.
    int32_t Cost();
};
}
