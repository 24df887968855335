#pragma once
// The early-bird offer layer: the event bundle 1 of the shop's bundle list, its price
// and countdown to the bundle's end, the purchase through the store and the inbox.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/List.h"

#include <string>

namespace game
{
class UILabel;
class MShopPackInfo;
class MShopBundleData;
class MShopEventBundleInfo;
class UIEarlyBirdPromoListHandler;

enum class Item_Type : int32_t
{
    Gold = 0,
    SoulShard = 1,
    Item = 2,
    Equipment = 3,
    Unit = 4,
};

class EarlyBirdItemObject : public System::Object
{
    OBJRT_CLASS(EarlyBirdItemObject, System::Object)

public:
    Item_Type m_itemType;
    uint32_t m_id;
    int32_t m_quantity;

    void ctor() { System::Object::ctor(); }
    Item_Type get_ItemType() { return m_itemType; }
    void set_ItemType(Item_Type value) { m_itemType = value; }
    uint32_t get_Id() { return m_id; }
    void set_Id(uint32_t value) { m_id = value; }
    int32_t get_Quantity() { return m_quantity; }
    void set_Quantity(int32_t value) { m_quantity = value; }
};

class EarlyBirdLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EarlyBirdLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnInAppPurchaseSuccess;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<EarlyBirdLayerHandler>(); }

    objrt::Ref<VantaEngine::GameObject> m_root;
    objrt::Ref<VantaEngine::GameObject> m_panel;
    objrt::Ref<UILabel> m_popupTitleLbl;
    objrt::Ref<UILabel> m_expireInLbl;
    objrt::Ref<UILabel> m_earlybirdPromo;
    objrt::Ref<UILabel> m_buyButtonLbl;
    objrt::Ref<UILabel> m_priceLbl;
    objrt::Ref<UILabel> m_timeLbl;
    objrt::Ref<UIEarlyBirdPromoListHandler> m_earlyBirdPromoListHandler;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<EarlyBirdItemObject>>> m_promoItems;
    int32_t m_endDuration;
    objrt::Ref<MShopPackInfo> m_selectedItem;
    objrt::Ref<System::Collections::Generic::List<objrt::Ref<System::String>>> m_debugMessage;

    void ctor();
    void Awake() { LoadBundle(); }
    void Start() { LocalizeComponents(); }
    void Update() { StartTimerCountdown(); }
    void OnEnable();
    void OnDisable();

    bool IsValidate();
    // Hides the panel and asks the game server for the bundle list.
    void LoadBundle();
    objrt::Coro GetBundleData();
    // Reads the answer's bundle list: the price and end of event bundle 1.
    void BundleLoadCompleted(objrt::Ref<System::String> json);
    // The bundle's contents, gold first, into m_promoItems and the promotion list.
    void ListBundle(objrt::Ref<MShopEventBundleInfo> bundle);
    // The bundle list of the answer text (null when it does not read), its event
    // bundle 1 and that bundle's pack.
    static objrt::Ref<MShopBundleData> ReadOffer(objrt::Ref<System::String> json,
                                                 objrt::Ref<MShopEventBundleInfo>& bundle,
                                                 objrt::Ref<MShopPackInfo>& pack);
    static std::string PriceText(float price);
    void LocalizeComponents();
    // "[FFFF00]hh:mm:ss" to the end (hours of the day only); at the end the offer
    // expires and the layer closes.
    void StartTimerCountdown();
    static objrt::Ref<System::String> CountdownText(int64_t secondsLeft);
    void OnBuyClicked();
    void ShowPurchasePopup();
    void HandleOnPurchaseDone(Args args);
    void HandleOnPurchaseCancelled(Args args);
    void HandleOnPurchasePending(Args args);
    void MoveToInbox(Args args);
    void OnCloseClicked();
    void OnInboxClicked();
    objrt::Coro FetchDataAndShowInbox();
};
}
