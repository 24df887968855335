#pragma once
// The terms and conditions in full: a popup with its title, the text as pages of a
// scrolling list (each page as tall as its text) and a back button.
#include "api/Behaviours.h"
#include "game/ui/lists/UIObjectList.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UILabel;

class TermsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TermsPopupHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_termsAndConditionTitleLabel;
    objrt::Ref<UILabel> m_termsAndConditionLabel;
    objrt::Ref<UILabel> m_backBtnLabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The captions of the three labels.
    void Awake();
    // The terms' pages (the texts of "TERMS_PAGE_1", "TERMS_PAGE_2", ... up to the first
    // key the text database lacks, at most kMaxPages) handed to the page list among the
    // popup's children, which lays them out.
    void Start();
    static constexpr int32_t kMaxPages = 20;
    void OnCloseButtonClicked();
};

class TermsConditionListHandler : public UIObjectList
{
    OBJRT_CLASS(TermsConditionListHandler, UIObjectList)

public:
    using Pages = System::Collections::Generic::List<objrt::Ref<System::String>>;

    int32_t m_displayHeight;
    int32_t m_gapHeight;
    int32_t m_currentScrollingPage;
    objrt::Ref<Pages> m_termsPageData;

    void ctor();
    // The list base's list, items `m_displayHeight` + `m_gapHeight` apart.
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void RefreshListContent(int32_t index) override;
    // Each item but the last pushes the ones after it by how much taller than the
    // display height its collider is; then the panel goes back to its start.
    void RepositionList();
    // Raises the local y of every created item from `index` on by `offset`.
    void UpdateOffset(int32_t index, float offset);
    // The created item at that index; null (and a logged error) outside the items.
    objrt::Ref<VantaEngine::GameObject> GetItemAtIndex(int32_t index);
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    int32_t get_GetDisplaySizeHeight() { return m_displayHeight; }
    int32_t get_CurrentScrollingPage() { return m_currentScrollingPage; }
};

class TermsConditionListItem : public UIObjectListItem
{
    OBJRT_CLASS(TermsConditionListItem, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_labelDescription;
    objrt::Ref<TermsConditionListHandler> m_termsListHandler;
    objrt::Ref<TermsConditionListHandler::Pages> m_termsPageData;
    float m_dynamicItemSize;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    // Element 0 as the page texts; without data the item keeps what it had.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    // Page `index` on the label, fitted, the item named after it, with a collider as big
    // as its text; the fourth page moved up by 250.
    void PopulateData(int32_t index);
    float get_GetSize() { return m_dynamicItemSize; }
};
}
