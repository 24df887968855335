/*
 * Keeps a list of strings, a pool of row objects and one selected index in step. UpdateList grows
 * the pool, places and labels the rows, and ends in SetSelectedItem, which repairs the index,
 * redraws the chosen text and notifies listeners. A click travels from the row's item through
 * OnItemSelected to the menu, which folds and then sets the index. The rows are hidden and shown
 * by activating their objects, not by creating and destroying them.
 */
#include "game/sprites/ui/sk2dUIDropDownMenu.h"

#include "api/Transform.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// --- row ---

void sk2dUIDropDownItem::set_LabelText(Ref<String> value)
{
    label->set_text(value);
    label->Commit();
}

void sk2dUIDropDownItem::Subscribe(bool add)
{
    // A row without an item is accepted; it just never reports a click.
    if (uiItem)
        objrt::SetHandler(add, uiItem->OnClick,
                          objrt::NewDelegate<sk2dUIItem::Plain>(this, &sk2dUIDropDownItem::ItemSelected));
}

void sk2dUIDropDownItem::ItemSelected()
{
    if (Ref<SelectedHandler> h = OnItemSelected)
        h->Invoke(this);
}

// --- menu ---

void sk2dUIDropDownMenu::ctor()
{
    VE::RiziBehaviour::ctor();
    itemList = objrt::New<Strings>();
    dropDownItems = objrt::New<Rows>();
    SendMessageOnSelectedItemChangeMethodName = String::Empty();
}

void sk2dUIDropDownMenu::set_Index(int32_t value)
{
    // With 3 entries, 7 becomes 2 and -4 becomes 0. With no entries last is -1, and
    // SetSelectedItem turns a resulting -1 into 0. Listeners are notified even when the index
    // stays the same.
    const int32_t last = Count() - 1;
    index = value < 0 ? 0 : (value > last ? last : value);
    SetSelectedItem();
}

Ref<String> sk2dUIDropDownMenu::get_SelectedItem()
{
    // The index can be stale after the list was replaced or shortened, hence the range test; the
    // result is then the empty string rather than null.
    return index >= 0 && index < Count() ? itemList->get_Item(index) : String::Empty();
}

Ref<VE::GameObject> sk2dUIDropDownMenu::get_SendMessageTarget()
{
    // The menu stores no target of its own but borrows the button's, so without a button there is
    // no target and the setter has no effect.
    return dropDownButton ? dropDownButton->sendMessageTarget : nullptr;
}

void sk2dUIDropDownMenu::set_SendMessageTarget(Ref<VE::GameObject> target)
{
    if (dropDownButton && dropDownButton->sendMessageTarget != target)
        dropDownButton->sendMessageTarget = target;
}

void sk2dUIDropDownMenu::Awake()
{
    // The starting entries are appended, so strings already in itemList before Awake keep their
    // places in front.
    if (startingItemList)
        for (int32_t i = 0; i < startingItemList->Length(); ++i)
            itemList->Add((*startingItemList)[i]);
    // Taken over unclamped: SetSelectedItem, reached through UpdateList, resets an index outside
    // the list to 0. With 3 entries a starting index of 9 selects 0, whereas set_Index(9) selects
    // 2.
    index = startingIndex;
    // The template is hidden before UpdateList clones it, because CreateAnotherDropDownItem does
    // not set the active state of a clone itself.
    dropDownItemTemplate->get_gameObject()->SetActive(false);
    UpdateList();
}

void sk2dUIDropDownMenu::UpdateList()
{
    const int32_t entries = Count();
    // Surplus rows are hidden but stay in the pool for reuse: with 5 rows and 3 entries, rows 3
    // and 4 are switched off.
    for (int32_t i = entries; i < dropDownItems->get_Count(); ++i)
        dropDownItems->get_Item(i)->get_gameObject()->SetActive(false);
    while (dropDownItems->get_Count() < entries)
        dropDownItems->Add(CreateAnotherDropDownItem());
    // Both layout items are needed to derive positions from bounds; if either is missing, the
    // plain height fields are used.
    const bool layouts = menuLayoutItem && templateLayoutItem;
    for (int32_t i = 0; i < entries; ++i)
    {
        Ref<sk2dUIDropDownItem> row = dropDownItems->get_Item(i);
        Ref<VE::Transform> t = row->get_transform();
        VE::Vector3 p = t->get_localPosition();
        const float fi = static_cast<float>(i);
        // Only y is changed, so x and z stay as copied from the template. With bMin.y at -0.5 and
        // a template 0.4 high, row 2 lands at -1.3. In the fallback, a menu height of 0.4 and a
        // row height of 0.3 put row 2 at -1.0; each row multiplies its own height, so even spacing
        // needs equal heights.
        p.y = layouts ? menuLayoutItem->bMin.y - fi * (templateLayoutItem->bMax.y - templateLayoutItem->bMin.y)
                      : -height - fi * row->height;
        t->set_localPosition(p);
        if (row->label)
            row->set_LabelText(itemList->get_Item(i));
        // ItemSelected reads this index back when the row is chosen, so it must match the entry
        // just written to the label.
        row->set_Index(i);
    }
    // Also repairs the index if the list got shorter. As a result each UpdateList, including the
    // one in Awake, notifies listeners.
    SetSelectedItem();
}

Ref<sk2dUIDropDownItem> sk2dUIDropDownMenu::CreateAnotherDropDownItem()
{
    Ref<VE::GameObject> templateObject = dropDownItemTemplate->get_gameObject();
    Ref<VE::GameObject> clone = VE::Object::Instantiate(templateObject).Cast<VE::GameObject>();
    clone->set_name(OBJRT_STR("DropDownItem"));
    Ref<VE::Transform> t = clone->get_transform();
    Ref<VE::Transform> from = templateObject->get_transform();
    // The parent is set before the local values, so that these are relative to the menu; the
    // template's local values are copied unchanged.
    t->set_parent(get_transform());
    t->set_localPosition(from->get_localPosition());
    t->set_localRotation(from->get_localRotation());
    t->set_localScale(from->get_localScale());
    Ref<sk2dUIDropDownItem> row = clone->GetComponent<sk2dUIDropDownItem>();
    row->add_OnItemSelected(
        objrt::NewDelegate<sk2dUIDropDownItem::SelectedHandler>(this, &sk2dUIDropDownMenu::ItemSelected));
    // The template's object must carry a hover button as well as the row component, since both are
    // used here without a null test.
    Ref<sk2dUIUpDownHoverButton> hover = clone->GetComponent<sk2dUIUpDownHoverButton>();
    row->upDownHoverBtn = hover;
    hover->add_OnToggleOver(objrt::NewDelegate<sk2dUIUpDownHoverButton::OverHandler>(
        this, &sk2dUIDropDownMenu::DropDownItemHoverBtnToggle));
    return row;
}

void sk2dUIDropDownMenu::SetSelectedItem()
{
    // Falls back to the first entry; for an empty list the index is 0 too, which is why the next
    // line tests it against Count again.
    if (index < 0 || index >= Count())
        index = 0;
    selectedTextMesh->set_text(index < Count() ? itemList->get_Item(index) : String::Empty());
    selectedTextMesh->Commit();
    // Index and text are already up to date here, so a handler can read get_Index and
    // get_SelectedItem. The named message follows the event and passes the menu itself.
    if (Ref<System::Action<>> h = OnSelectedItemChange)
        h->Invoke();
    Ref<VE::GameObject> target = get_SendMessageTarget();
    if (target && !objrt::text::IsNullOrEmpty(SendMessageOnSelectedItemChangeMethodName))
        target->SendMessage(SendMessageOnSelectedItemChangeMethodName, Ref<System::Object>(this),
                            VE::SendMessageOptions::RequireReceiver);
}

void sk2dUIDropDownMenu::ExpandButtonPressed()
{
    // Hooked to the button's OnDown, so the list folds or unfolds on the press, before the pointer
    // is released.
    if (isExpanded)
        CollapseList();
    else
        ExpandList();
}

void sk2dUIDropDownMenu::ExpandList()
{
    isExpanded = true;
    const int32_t rows = dropDownItems->get_Count();
    // Entries and rows can differ in number until UpdateList runs; the smaller number keeps
    // surplus rows hidden and the access within the pool.
    const int32_t shown = Count() < rows ? Count() : rows;
    for (int32_t i = 0; i < shown; ++i)
        dropDownItems->get_Item(i)->get_gameObject()->SetActive(true);
    // Unfolding marks the current selection by giving its row the hover state.
    if (index >= 0 && index < rows)
        if (Ref<sk2dUIUpDownHoverButton> b = dropDownItems->get_Item(index)->upDownHoverBtn)
            b->set_IsOver(true);
}

void sk2dUIDropDownMenu::CollapseList()
{
    isExpanded = false;
    for (int32_t i = 0; i < dropDownItems->get_Count(); ++i)
        dropDownItems->get_Item(i)->get_gameObject()->SetActive(false);
}

void sk2dUIDropDownMenu::ItemSelected(Ref<sk2dUIDropDownItem> row)
{
    // The list folds before the index is set, so listeners to the selection change find the menu
    // already collapsed.
    if (isExpanded)
        CollapseList();
    set_Index(row->get_Index());
}

void sk2dUIDropDownMenu::DropDownItemHoverBtnToggle(Ref<sk2dUIUpDownHoverButton> button)
{
    // Only a button turning on matters. Switching the others off below may come back here through
    // their own toggle events, and this return ends that recursion.
    if (!button->get_IsOver())
        return;
    for (int32_t i = 0; i < dropDownItems->get_Count(); ++i)
    {
        Ref<sk2dUIUpDownHoverButton> other = dropDownItems->get_Item(i)->upDownHoverBtn;
        if (other && other != button)
            other->set_IsOver(false);
    }
}

void sk2dUIDropDownMenu::OnEnable()
{
    // Only the button is unhooked while the menu is disabled; the links to the rows last until
    // OnDestroy.
    if (dropDownButton)
        dropDownButton->add_OnDown(
            objrt::NewDelegate<sk2dUIItem::Plain>(this, &sk2dUIDropDownMenu::ExpandButtonPressed));
}

void sk2dUIDropDownMenu::OnDisable()
{
    if (dropDownButton)
        dropDownButton->remove_OnDown(
            objrt::NewDelegate<sk2dUIItem::Plain>(this, &sk2dUIDropDownMenu::ExpandButtonPressed));
}

void sk2dUIDropDownMenu::OnDestroy()
{
    // One delegate of each kind serves every row, as removal depends on the target and method,
    // which are the same for all.
    auto selected = objrt::NewDelegate<sk2dUIDropDownItem::SelectedHandler>(this, &sk2dUIDropDownMenu::ItemSelected);
    auto toggled = objrt::NewDelegate<sk2dUIUpDownHoverButton::OverHandler>(
        this, &sk2dUIDropDownMenu::DropDownItemHoverBtnToggle);
    for (int32_t i = 0; i < dropDownItems->get_Count(); ++i)
    {
        Ref<sk2dUIDropDownItem> row = dropDownItems->get_Item(i);
        // Rows are parented to the menu and may already be destroyed at this point, so the engine
        // object's own conversion decides whether the row can still be used.
        if (!VE::Object::op_Implicit(row))
            continue;
        row->remove_OnItemSelected(selected);
        if (row->upDownHoverBtn)
            row->upDownHoverBtn->remove_OnToggleOver(toggled);
    }
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIDropDownItem, "", "sk2dUIDropDownItem")
{
    using T = game::sk2dUIDropDownItem;
    c.Field("label", &T::label, Public);
    c.Field("height", &T::height, Public);
    c.Field("upDownHoverBtn", &T::upDownHoverBtn, Public);
    c.Field("index", &T::index, Private | NotSerialized);
    c.Field("OnItemSelected", &T::OnItemSelected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_Index", &T::get_Index);
    c.Method("set_Index", &T::set_Index);
    c.Method("get_LabelText", &T::get_LabelText);
    c.Method("set_LabelText", &T::set_LabelText);
    c.Method("add_OnItemSelected", &T::add_OnItemSelected);
    c.Method("remove_OnItemSelected", &T::remove_OnItemSelected);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ItemSelected", &T::ItemSelected, Private);
}

OBJRT_REGISTER(game::sk2dUIDropDownMenu, "", "sk2dUIDropDownMenu")
{
    using T = game::sk2dUIDropDownMenu;
    c.Field("dropDownButton", &T::dropDownButton, Public);
    c.Field("selectedTextMesh", &T::selectedTextMesh, Public);
    c.Field("height", &T::height, Public);
    c.Field("dropDownItemTemplate", &T::dropDownItemTemplate, Public);
    c.Field("startingItemList", &T::startingItemList, Private);
    // The attribute belongs to the field registered just before it, so the two lines must stay
    // together.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("startingIndex", &T::startingIndex, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("itemList", &T::itemList, Private | NotSerialized);
    c.Field("SendMessageOnSelectedItemChangeMethodName", &T::SendMessageOnSelectedItemChangeMethodName, Public);
    c.Field("index", &T::index, Private | NotSerialized);
    c.Field("dropDownItems", &T::dropDownItems, Private | NotSerialized);
    c.Field("isExpanded", &T::isExpanded, Private | NotSerialized);
    c.Field("menuLayoutItem", &T::menuLayoutItem, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("templateLayoutItem", &T::templateLayoutItem, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("OnSelectedItemChange", &T::OnSelectedItemChange, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_ItemList", &T::get_ItemList);
    c.Method("set_ItemList", &T::set_ItemList);
    c.Method("get_Index", &T::get_Index);
    c.Method("set_Index", &T::set_Index);
    c.Method("get_SelectedItem", &T::get_SelectedItem);
    c.Method("get_SendMessageTarget", &T::get_SendMessageTarget);
    c.Method("set_SendMessageTarget", &T::set_SendMessageTarget);
    c.Method("get_MenuLayoutItem", &T::get_MenuLayoutItem);
    c.Method("set_MenuLayoutItem", &T::set_MenuLayoutItem);
    c.Method("get_TemplateLayoutItem", &T::get_TemplateLayoutItem);
    c.Method("set_TemplateLayoutItem", &T::set_TemplateLayoutItem);
    c.Method("add_OnSelectedItemChange", &T::add_OnSelectedItemChange);
    c.Method("remove_OnSelectedItemChange", &T::remove_OnSelectedItemChange);
    c.Method("UpdateList", &T::UpdateList);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("ExpandButtonPressed", &T::ExpandButtonPressed, Private);
    c.Method("ItemSelected", &T::ItemSelected, Private);
    c.Method("DropDownItemHoverBtnToggle", &T::DropDownItemHoverBtnToggle, Private);
}
