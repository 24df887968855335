/*
 * Pairs a tab, which knows its own index and its two widths, with the list that decides which tab
 * is open. They meet in the tab's static event: tabs raise it, and a list listens only between
 * OnEnable and OnDisable.
 */
#pragma once
// The row of squad tabs: the current squad's tab expanded with "SQUAD_TEXT" and its
// number, the others narrow with the number alone. Touching a tab expands it, closes
// the others and reports the squad's index.
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIExpandList.h"

namespace game
{
class UILabel;
class UISprite;

class SquadTabListItem : public UIExpandListItem
{
    OBJRT_CLASS(SquadTabListItem, UIExpandListItem)

public:
    // Both widths are x scales of the background sprite, not sizes of the tab's object.
    static constexpr float m_expandSize = 143.0f;
    static constexpr float m_closeSize = 68.0f;
    // In seconds; the tween and the coroutines' wait share it, so the follow-up steps come as the
    // tween ends.
    static constexpr float m_expandDuration = 0.05f;

    struct Statics
    {
        // [the tab's index]
        objrt::Ref<UlviAction> OnItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SquadTabListItem>(); }

    objrt::Bool m_isExpanded;
    int32_t m_selectIdx;
    objrt::Ref<UISprite> m_bgSprite;
    objrt::Ref<UILabel> m_labelSquadTab;

    void ctor();
    void InitItem(int32_t index) override;
    void UpdateItem() override {}
    void ExpandItem();
    void CloseItem();
    void OnThisItemSelected();
    objrt::Coro ExpandItemCoroutine() override;
    objrt::Coro CloseItemCoroutine() override;
    void PostExpand();
    bool get_isExpanded() { return m_isExpanded; }
    int32_t get_selectIdx() { return m_selectIdx; }

private:
    void ScaleTo(float width);
    void RefitCollider();
};

class SquadTabListHandler : public UIExpandList
{
    OBJRT_CLASS(SquadTabListHandler, UIExpandList)

public:
    // Both ways of building the list pass this gap, so their rows are spaced alike.
    static constexpr int32_t kGapSize = 78;

    // Set before ExpandOnly runs, so it holds the requested index even when no tab matches it.
    int32_t m_selectedItemIndex;
    objrt::Ref<UlviAction> m_onItemSelected;

    void ctor();
    void OnEnable() { Wire(true); }
    void OnDisable() { Wire(false); }
    void Init() override {}
    void CreateListWithSquadIndex(int32_t squadIndex, int32_t displayCount, int32_t realCount, ListType listType,
                                  bool isLoop);
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isLoop);
    void RefreshListContent(int32_t index) override { UIExpandList::RefreshListContent(index); }
    void OnItemSelected(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }

private:
    void Wire(bool add);
    void ExpandOnly(int32_t index);
};
}
