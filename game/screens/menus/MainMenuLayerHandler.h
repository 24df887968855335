/*
 * Declares three cooperating types: the layer that answers button taps, the grid list and the
 * grid's item. List and item are tied by the item's static event, which the list joins in OnEnable
 * and leaves in OnDisable. The string lists are shared by reference through the getters.
 */
#pragma once
// The main menu layer: eight fixed buttons (profile, settings, unit gallery, item
// gallery, combo list, help, redemption, credits) over a grid list whose entry lists
// are never filled, so the grid shows nothing.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
// Both widgets are named here just as Ref type arguments, so code that uses their members must
// include the widget headers itself.
class UILabel;
class UISprite;

class MainMenuLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MainMenuLayerHandler, VantaEngine::RiziBehaviour)

public:
    // The layer has no subscriptions of its own, so enabling and disabling it needs no work.
    void OnEnable() {}
    void OnDisable() {}
    void OnPlayerProfileClicked();
    void OnSettingsClicked();
    void OnUnitGalleryClicked();
    void OnItemGalleryClicked();
    void OnComboListClicked();
    void OnHelpFAQClicked();
    void OnRedemptionClicked();
    void OnCreditsClicked();

private:
    // "This page is currently still under construction!" as a layer.
    static void ShowUnderConstruction();
};

class MainMenuListHandler : public MultiDimensionList
{
    OBJRT_CLASS(MainMenuListHandler, MultiDimensionList)

public:
    using Strings = System::Collections::Generic::List<objrt::Ref<System::String>>;

    // InitMainMenuUI reads the list size, panel count, items per row and the two gaps from here,
    // so set them before calling it.
    int32_t m_shopListSize;
    int32_t m_dragPanelCount;
    int32_t m_mainMenuItemPerRow;
    int32_t m_mainMenuVisibleRow;
    int32_t m_mainMenuWidthGap;
    int32_t m_mainMenuHeightGap;
    objrt::Ref<Strings> m_labelList;
    objrt::Ref<Strings> m_iconSpriteList;
    objrt::Ref<Strings> m_bgSpriteList;
    objrt::Ref<Strings> m_buttonActionList;
    // Null until the first OnEnable, then kept for the list's lifetime so that adding and removing
    // use the same delegate.
    objrt::Ref<UlviAction> m_selectedHandler;

    void ctor();
    void Awake() {}
    void OnEnable() override;
    void OnDisable() override;
    void InitMainMenuUI();
    // Reads the selected index from its arguments; shows nothing.
    void highlightSelectedItem(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> args);
    // The getters return the list itself and not a copy, so a caller that adds entries changes
    // this object's data.
    objrt::Ref<Strings> get_GetLabelData() { return m_labelList; }
    objrt::Ref<Strings> get_GetIconData() { return m_iconSpriteList; }
    objrt::Ref<Strings> get_GetBackgroundData() { return m_bgSpriteList; }
    objrt::Ref<Strings> get_GetButtonActionData() { return m_buttonActionList; }
};

class MainMenuItemHandler : public MultiDimensionListItem
{
    OBJRT_CLASS(MainMenuItemHandler, MultiDimensionListItem)

public:
    struct Statics
    {
        // Carries one argument, the boxed m_currentIndex of the selected item.
        objrt::Ref<UlviAction> onItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MainMenuItemHandler>(); }

    objrt::Ref<VantaEngine::GameObject> m_buttonObj;
    objrt::Ref<UISprite> m_iconSprite;
    objrt::Ref<UISprite> m_bgSprite;
    objrt::Ref<UILabel> m_iconLabel;
    objrt::Ref<MainMenuListHandler> m_mainMenuListHandler;
    objrt::Ref<MainMenuListHandler::Strings> m_labelList;
    objrt::Ref<MainMenuListHandler::Strings> m_iconSpriteList;
    objrt::Ref<MainMenuListHandler::Strings> m_bgSpriteList;
    objrt::Ref<MainMenuListHandler::Strings> m_buttonActionList;

    void ctor() { MultiDimensionListItem::ctor(); }
    void InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow, int32_t dataCount,
                  int32_t widthGap, int32_t heightGap, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData() {}
    void SetData(objrt::Ref<ListRecycling::Data>) override {}
    void OnThisItemSelected();

    // Pass the same delegate to both methods: whoever adds a handler has to keep it for removal,
    // because this static event lives longer than a single list.
    static void add_onItemIsSelected(objrt::Ref<UlviAction> handler) { objrt::AddHandler(S().onItemIsSelected, handler); }
    static void remove_onItemIsSelected(objrt::Ref<UlviAction> handler)
    {
        objrt::RemoveHandler(S().onItemIsSelected, handler);
    }

private:
    // Shared by InitItem and UpdateItem, so new and reused objects get their index and name in the
    // same way.
    void NameAfter(int32_t index);
};
}
