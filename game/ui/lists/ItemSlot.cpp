/*
 * Fills, shows and clears one item slot through widgets that are linked from outside, each checked
 * before use. setItemSlot stores the id and count, writes the label and icon, then hands over to
 * SetAllObjectEnable, which either reveals the widgets or clears the slot through SetEmptySlot.
 * The item id alone decides whether the slot counts as empty.
 */
#include "game/ui/lists/ItemSlot.h"

#include "game/base/Service.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

namespace
{
void Show(const Ref<VE::GameObject>& go, bool shown)
{
    if (Alive(go))
        go->SetActive(shown);
}
// Same as Show, but for a widget: the game object that carries it is switched, so the check must
// come before get_gameObject.
template <class W> void ShowObjectOf(const Ref<W>& widget, bool shown)
{
    if (Alive(widget))
        widget->get_gameObject()->SetActive(shown);
}
}

void ItemSlot::ctor()
{
    System::Object::ctor();
    m_itemId = System::String::NewUtf8("");
}

std::optional<uint32_t> ItemSlot::ParseItemId(std::string_view text)
{
    // UINT32_MAX, 4294967295, has ten digits, so longer text is refused outright, even when it is
    // only padded with zeros. Ten digits reach at most 9999999999, which the 64-bit value holds
    // without overflow until the range check.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t value = 0;
    for (char ch : text)
    {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        // Shifts the earlier digits one decimal place and adds the new one: "42" gives 4, then 4 *
        // 10 + 2 = 42.
        value = value * 10 + static_cast<uint64_t>(ch - '0');
    }
    // Zero is refused along with values past 32 bits, so "0" and "4294967296" both give nullopt,
    // while "007" passes as 7.
    if (value == 0 || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

Ref<System::String> ItemSlot::IconUrl(uint32_t id)
{
    // Id 42 gives "/Items/42.png"; the number is written without padding.
    return System::String::NewUtf8("/Items/" + std::to_string(id) + ".png");
}

void ItemSlot::setItemSlot(Ref<System::String> itemId, Ref<System::String>, int32_t count, bool active)
{
    // A null id is stored as an empty string, so the ToUtf8 call below has an object to work on.
    m_itemId = itemId ? itemId : System::String::NewUtf8("");
    m_equipCount = count;
    if (Alive(m_valueCount))
    {
        m_valueCount->set_text(System::String::NewUtf8(std::to_string(count)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_valueCount, 0, 0);
    }
    m_isItemSlotActive = active;
    if (!IsEmpty() && Alive(m_imgTexture))
    {
        // An id that is no master-data id shows no icon; a valid one shows the item's icon
        // as every item picture is found (the downloaded copy, else the streamed one).
        if (std::optional<uint32_t> id = ParseItemId(m_itemId->ToUtf8()))
            MorvaCommon::SetItemIconTexture(m_imgTexture, *id, false);
    }
    // Has to come last: with active false it ends in SetEmptySlot, which wipes the id and label
    // text written above.
    SetAllObjectEnable(active);
}

// The two directions are not symmetrical. False also discards the item id, so a later true shows
// the widgets again without restoring the item. True leaves the arrow as it was, since only the
// arrow methods turn it on.
void ItemSlot::SetAllObjectEnable(bool active)
{
    if (!active)
    {
        SetEmptySlot();
        return;
    }
    ShowObjectOf(m_valueCount, true);
    ShowObjectOf(m_imgTexture, true);
    Show(m_closeButtonIcon, true);
}

void ItemSlot::SetEmptySlot()
{
    // Clearing the id is what makes IsEmpty answer true from here on; hiding the widgets alone
    // would not.
    m_itemId = System::String::NewUtf8("");
    if (Alive(m_valueCount))
        m_valueCount->set_text(System::String::NewUtf8("0"));
    m_isItemSlotActive = false;
    Show(m_arrowIndicator, false);
    ShowObjectOf(m_valueCount, false);
    ShowObjectOf(m_imgTexture, false);
    Show(m_closeButtonIcon, false);
}

bool ItemSlot::IsEmpty()
{
    // The id setter stores whatever it is given, null included, hence the test before Length.
    // Neither the count nor the active flag matters: a slot with id "42" and count 0 is not empty.
    return !m_itemId || m_itemId->Length() == 0;
}

void ItemSlot::ShowArrowIndicator()
{
    Show(m_arrowIndicator, true);
}

void ItemSlot::HideArrowIndicator()
{
    Show(m_arrowIndicator, false);
}
}

using namespace objrt::attrs;

// Makes the class and its members available under string names, so renaming a C++ member and
// changing its registered name are separate steps. The fields are registered as private although
// they are public in C++; the registered properties reach several of them through the accessors.
OBJRT_REGISTER(game::ItemSlot, "", "ItemSlot")
{
    using T = game::ItemSlot;
    c.Field("m_itemId", &T::m_itemId, Private);
    c.Field("m_valueCount", &T::m_valueCount, Private);
    c.Field("m_topupCount", &T::m_topupCount, Private);
    c.Field("m_imgTexture", &T::m_imgTexture, Private);
    c.Field("m_arrowIndicator", &T::m_arrowIndicator, Private);
    c.Field("m_closeButtonIcon", &T::m_closeButtonIcon, Private);
    c.Field("m_isItemSlotActive", &T::m_isItemSlotActive, Private);
    c.Field("m_equipCount", &T::m_equipCount, Private);
    c.Ctor(&T::ctor);
    c.Property("getItemID", &T::get_getItemID, &T::set_getItemID, Public);
    c.Property("getItemSlotCount", &T::get_getItemSlotCount, &T::set_getItemSlotCount, Public);
    c.Property("getValueCount", &T::get_getValueCount, &T::set_getValueCount, Public);
    c.Property("getIconImgTexture", &T::get_getIconImgTexture, &T::set_getIconImgTexture, Public);
    c.Property("getTopupLabelObj", &T::get_getTopupLabelObj, &T::set_getTopupLabelObj, Public);
    c.Method("setItemSlot", &T::setItemSlot, Public);
    c.Method("SetAllObjectEnable", &T::SetAllObjectEnable, Public);
    c.Method("SetEmptySlot", &T::SetEmptySlot, Public);
    c.Method("IsEmpty", &T::IsEmpty, Public);
    c.Method("ShowArrowIndicator", &T::ShowArrowIndicator, Public);
    c.Method("HideArrowIndicator", &T::HideArrowIndicator, Public);
    c.Method("SetSelectedSlot", &T::SetSelectedSlot, Public);
}
