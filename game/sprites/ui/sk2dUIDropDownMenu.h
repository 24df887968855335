/*
 * Pairs a row control with the menu that pools such rows. A row knows its index and raises an
 * event carrying itself; the menu holds the strings, the selection and the fold state, and listens
 * to its rows through that event and their hover buttons. Changed entries reach the rows only
 * through UpdateList.
 */
#pragma once
// A drop-down list: a text mesh shows the selected entry; the button unfolds one
// row per entry below the menu (clones of a template row, made on demand and
// reused); choosing a row folds the list and selects its entry. Only one row at
// a time shows its hover state.
#include "game/sprites/sk2dTextMesh.h"
#include "game/sprites/ui/sk2dUIButtons.h"
#include "game/sprites/ui/sk2dUILayout.h"

namespace game
{
// Passes its item's click on as OnItemSelected. It listens only while enabled, so OnEnable and
// OnDisable must stay a pair.
class sk2dUIDropDownItem : public sk2dUIBaseItemControl
{
    OBJRT_CLASS(sk2dUIDropDownItem, sk2dUIBaseItemControl)

public:
    using SelectedHandler = System::Action<objrt::Ref<sk2dUIDropDownItem>>;

    objrt::Ref<sk2dTextMesh> label;
    // Row spacing, used by the menu only when it lacks one of its two layout items.
    float height;
    objrt::Ref<sk2dUIUpDownHoverButton> upDownHoverBtn;
    // Position in the menu's list, rewritten by each UpdateList because rows are reused.
    int32_t index;
    objrt::Ref<SelectedHandler> OnItemSelected;

    void ctor() { sk2dUIBaseItemControl::ctor(); }
    int32_t get_Index() { return index; }
    void set_Index(int32_t value) { index = value; }
    // Needs a label; UpdateList tests for one before it writes the text.
    objrt::Ref<System::String> get_LabelText() { return label->get_text(); }
    void set_LabelText(objrt::Ref<System::String> value);
    void add_OnItemSelected(objrt::Ref<SelectedHandler> h) { objrt::AddHandler(OnItemSelected, h); }
    void remove_OnItemSelected(objrt::Ref<SelectedHandler> h) { objrt::RemoveHandler(OnItemSelected, h); }
    void OnEnable() { Subscribe(true); }
    void OnDisable() { Subscribe(false); }
    void ItemSelected();

private:
    void Subscribe(bool add);
};

class sk2dUIDropDownMenu : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIDropDownMenu, VantaEngine::RiziBehaviour)

public:
    using Strings = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using StringArray = objrt::Array<objrt::Ref<System::String>>;
    using Rows = System::Collections::Generic::List<objrt::Ref<sk2dUIDropDownItem>>;

    objrt::Ref<sk2dUIItem> dropDownButton;
    objrt::Ref<sk2dTextMesh> selectedTextMesh;
    // Distance from the menu's origin down to row 0 when the layout items are not both set.
    float height;
    objrt::Ref<sk2dUIDropDownItem> dropDownItemTemplate;
    // Read once, in Awake; later changes to it do not reach itemList.
    objrt::Ref<StringArray> startingItemList;
    int32_t startingIndex;
    objrt::Ref<Strings> itemList;
    objrt::Ref<System::String> SendMessageOnSelectedItemChangeMethodName;
    // May lie outside the list until SetSelectedItem runs, so readers check it against Count.
    int32_t index;
    // Holds at least one row per entry after UpdateList, and may hold more; rows past the last
    // entry are kept hidden.
    objrt::Ref<Rows> dropDownItems;
    objrt::Bool isExpanded;
    objrt::Ref<sk2dUILayout> menuLayoutItem;
    objrt::Ref<sk2dUILayout> templateLayoutItem;
    objrt::Ref<System::Action<>> OnSelectedItemChange;

    void ctor();
    objrt::Ref<Strings> get_ItemList() { return itemList; }
    // Swaps the list without touching rows, text or index; call UpdateList afterwards to bring
    // them in line.
    void set_ItemList(objrt::Ref<Strings> value) { itemList = value; }
    int32_t get_Index() { return index; }
    void set_Index(int32_t value);
    objrt::Ref<System::String> get_SelectedItem();
    objrt::Ref<VantaEngine::GameObject> get_SendMessageTarget();
    void set_SendMessageTarget(objrt::Ref<VantaEngine::GameObject> target);
    objrt::Ref<sk2dUILayout> get_MenuLayoutItem() { return menuLayoutItem; }
    void set_MenuLayoutItem(objrt::Ref<sk2dUILayout> v) { menuLayoutItem = v; }
    objrt::Ref<sk2dUILayout> get_TemplateLayoutItem() { return templateLayoutItem; }
    void set_TemplateLayoutItem(objrt::Ref<sk2dUILayout> v) { templateLayoutItem = v; }
    void add_OnSelectedItemChange(objrt::Ref<System::Action<>> h) { objrt::AddHandler(OnSelectedItemChange, h); }
    void remove_OnSelectedItemChange(objrt::Ref<System::Action<>> h) { objrt::RemoveHandler(OnSelectedItemChange, h); }
    void UpdateList();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void ExpandButtonPressed();
    void ItemSelected(objrt::Ref<sk2dUIDropDownItem> row);
    void DropDownItemHoverBtnToggle(objrt::Ref<sk2dUIUpDownHoverButton> button);

private:
    // A null list counts as empty, so set_ItemList(nullptr) followed by UpdateList hides all rows.
    int32_t Count() { return itemList ? itemList->get_Count() : 0; }
    void SetSelectedItem();
    objrt::Ref<sk2dUIDropDownItem> CreateAnotherDropDownItem();
    void ExpandList();
    void CollapseList();
};
} // namespace game
