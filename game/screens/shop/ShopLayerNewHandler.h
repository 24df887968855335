#pragma once
// The gem shop: the game server's gem packs that the store knows, shown as cards by
// priority; a tap runs the purchase rules of the device's locale, the confirmation,
// a network check and the store purchase, and every success reloads the list. The
// VIP panel shows the rank reached and the gems still needed for the next one; the
// refill buttons open the gem-priced confirmations.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class AppstoreItem;
class MShopBundleData;
class MShopGemsData;
class MShopPackInfo;
class ShopIAPListHandler;
class UILabel;
class UISlider;
enum class ShopPopupType : int32_t;
enum class ShopState : int32_t;

class ShopLayerNewHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopLayerNewHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Packs = System::Collections::Generic::List<objrt::Ref<MShopPackInfo>>;
    using Products = System::Collections::Generic::List<objrt::Ref<AppstoreItem>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnYesButtonClicked;
        objrt::Ref<UlviAction> OnInAppPurchaseSuccess;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ShopLayerNewHandler>(); }

    // The most packs one listing shows: a longer answer is cut there.
    static constexpr int32_t kMaxPacks = 64;

    objrt::Ref<ShopIAPListHandler> m_bundleListHandler;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_titleSubLabel;
    objrt::Ref<UILabel> m_vipBenefitBtnLabel;
    objrt::Ref<UILabel> m_currentVipLabel;
    objrt::Ref<UILabel> m_nextVipLabel;
    objrt::Ref<UILabel> m_vipProgressLabel;
    objrt::Ref<UILabel> m_gemRequiredValue;
    objrt::Ref<UISlider> m_progressBar;
    objrt::Ref<VantaEngine::GameObject> m_progressBarThumb;
    objrt::Ref<VantaEngine::GameObject> m_bottomVipContent;
    objrt::Ref<VantaEngine::GameObject> m_infoButton;
    objrt::Ref<UILabel> m_energyLabel;
    objrt::Ref<UILabel> m_arenaEnergyLabel;
    objrt::Ref<UILabel> m_unitStorageLabel;
    objrt::Ref<UILabel> m_itemStorageLabel;
    objrt::Ref<UILabel> m_friendCapacityLabel;
    objrt::Ref<UILabel> m_purchaseLabel;
    objrt::Ref<UILabel> m_toGetLabel;
    objrt::Ref<Products> m_appStoreItemList;
    objrt::Ref<Packs> m_bundleItemList;
    objrt::Ref<MShopBundleData> m_currentBundleData;
    objrt::Ref<MShopGemsData> m_currentGemData;
    ShopPopupType m_currentPopupType;
    ShopState m_currentShopState;
    objrt::Ref<MShopPackInfo> m_selectedItem;
    int32_t m_gemPurchaseCheat;

    void ctor();
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();

    void OnCloseClicked();
    void OnCloseBtnClicked() {}
    void OnBenefitClicked();
    void OnInfoButtonClicked();
    void onRestoreEnergyClicked();
    void onRestoreArenaStorageClicked();
    void onIncreaseUnitStorageClicked();
    void onIncreaseItemStorageClicked();
    void onIncreaseFriendsListClicked();

    void OnAppstoreItemClicked(Args args);
    void OnYesButton(Args args);
    void IAPPurchaseDone(Args args);
    void IAPPurchaseCancelled(Args args);
    // A paid purchase kept for a later report: "Purchase pending", to be credited.
    void IAPPurchasePending(Args args);
    void OnProductListLoadFailed(Args args);
    void OnUpdateShopData(Args args);
    void OnGetFreeDiamondsCompleted(Args args);

    objrt::Coro PopulateShopBundleItem();
    objrt::Coro GetGemDataFromServer();
    objrt::Coro GetBundleDataFromServer();
    objrt::Coro CheckIsDownloadingIAPData();

    void CheatCodeRefillDiamond(int32_t diamondAmount);
    void InitLocalizedText();
    void UpdateVIPinfo();
    void InitBundleList();
    void SetupIAPPanel(bool loaded);
    void LoadGemListWithData(objrt::Ref<MShopGemsData> data);
    void LoadBundleListWithData(objrt::Ref<MShopBundleData> data);

    // The gem listing in a server answer, read (null when the answer is not one).
    static objrt::Ref<MShopGemsData> ReadGemListing(objrt::Ref<System::String> answer);
    // The listing read and kept on the player, where the panel and the purchase rule read it.
    static objrt::Ref<MShopGemsData> KeepGemListing(objrt::Ref<System::String> answer);
    // The bundle listing answer read, the bundles' names and descriptions cut to what
    // a card shows; null when the text is not such an answer.
    static objrt::Ref<MShopBundleData> ReadBundleListing(objrt::Ref<System::String> answer);

    // Whether the device's locale, upper-cased, is Japanese ("JA" or "JP").
    static bool IsJapaneseLocale();
    // The age and spending rule for a pack: false when it opened the date-of-birth
    // popup or refused the purchase with its popup, true when the purchase goes on.
    static bool AgeAndSpendingAllow(objrt::Ref<MShopPackInfo> pack);

private:
    void Subscribe(bool add);
    void GemPriced(ShopPopupType type, const char* message, const char* price, int32_t quantity, bool formatted);
};
}
