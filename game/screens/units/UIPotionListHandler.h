#pragma once
// The potion column of the level-up page: the four experience potions (held or not)
// and any other potion the player holds, in ascending id order. A tap uses one potion;
// a press held for a second uses one every frame until released. A use is checked
// here (the unit's own maximum level, the player-level cap), the potion is taken from
// the inventory, and the page is told how much experience to add.
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class Item;
class UILabel;
class UILevelUpPageHandler;
class UITexture;

class UIPotionListHandler : public UIObjectList
{
    OBJRT_CLASS(UIPotionListHandler, UIObjectList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Items = System::Collections::Generic::List<objrt::Ref<Item>>;

    struct Statics
    {
        // [the experience to add to the page's selected unit].
        objrt::Ref<UlviAction> OnPotionItemClickedEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIPotionListHandler>(); }

    objrt::Ref<UILevelUpPageHandler> m_levelupPageHandler;
    int32_t m_displaySizeHeight;
    int32_t m_gapSizeHeight;
    objrt::Ref<Items> m_itemListData;
    objrt::Ref<VantaEngine::GameObject> m_popupRef;

    void ctor() { UIObjectList::ctor(); }
    void OnEnable();
    void OnDisable();
    void Init() override {}
    void RefreshListContent(int32_t index) override;
    void OnPotionLevelUp(Args values);
    void EnableScrolling();
    objrt::Ref<class UIPotionItemHandler> GetPotionItemByIndex(int32_t index);
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);

private:
    void Refuse(objrt::Ref<System::String> title, objrt::Ref<System::String> message);
};

class UIPotionItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(UIPotionItemHandler, UIObjectListItem)

public:
    using Args = UIPotionListHandler::Args;

    struct Statics
    {
        // [the potion item's game object]: one use of its potion.
        objrt::Ref<UlviAction> OnPotionItemPressEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIPotionItemHandler>(); }

    objrt::Ref<UITexture> m_potionTexture;
    objrt::Ref<UILabel> m_potionQuantityTexture;
    float m_buttonPressDelayTime;
    float m_numberOfSecondsPressed;
    objrt::Ref<Item> m_itemData;
    int32_t m_refillExpValue;
    objrt::Bool m_isButtonPressed;

    void ctor()
    {
        UIObjectListItem::ctor();
        m_buttonPressDelayTime = 1.0f;
    }
    void OnEnable() override {}
    void OnDisable() override {}
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t) override {}
    void PopulateData();
    void SetItemQuantity(int32_t quantity);
    bool IsPotionObtained(objrt::Ref<Item> item);
    objrt::Ref<UIPotionListHandler::Items> GetObtainedPotion();
    void OnPress(bool pressed);
    void Update();
    void OnPotionClicked();
    void ResetTime() { m_numberOfSecondsPressed = 0.0f; }
    objrt::Ref<Item> get_GetPotionData() { return m_itemData; }
    int32_t get_GetCurrentIndex() { return m_dataIndex; }
    int32_t get_GetRefillXPAmount() { return m_refillExpValue; }

private:
    void Fire();
};
}
