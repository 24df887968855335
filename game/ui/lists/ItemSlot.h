#pragma once
// The view of one battle-item slot: the item's icon, the number carried, a close
// button that empties the slot and an arrow marking the slot being edited; an empty
// slot shows none of them and the number 0. A plain object owned by the screen's slot
// holder, which links the widgets.
#include "api/GameObject.h"
#include "objrt/object.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace game
{
class UILabel;
class UITexture;

class ItemSlot : public System::Object
{
    OBJRT_CLASS(ItemSlot, System::Object)

public:
    objrt::Ref<System::String> m_itemId;
    objrt::Ref<UILabel> m_valueCount;
    objrt::Ref<VantaEngine::GameObject> m_topupCount;
    objrt::Ref<UITexture> m_imgTexture;
    objrt::Ref<VantaEngine::GameObject> m_arrowIndicator;
    objrt::Ref<VantaEngine::GameObject> m_closeButtonIcon;
    objrt::Bool m_isItemSlotActive;
    int32_t m_equipCount;

    void ctor();

    objrt::Ref<System::String> get_getItemID() { return m_itemId; }
    void set_getItemID(objrt::Ref<System::String> v) { m_itemId = v; }
    int32_t get_getItemSlotCount() { return m_equipCount; }
    void set_getItemSlotCount(int32_t v) { m_equipCount = v; }
    objrt::Ref<UILabel> get_getValueCount() { return m_valueCount; }
    void set_getValueCount(objrt::Ref<UILabel> v) { m_valueCount = v; }
    objrt::Ref<UITexture> get_getIconImgTexture() { return m_imgTexture; }
    void set_getIconImgTexture(objrt::Ref<UITexture> v) { m_imgTexture = v; }
    objrt::Ref<VantaEngine::GameObject> get_getTopupLabelObj() { return m_topupCount; }
    void set_getTopupLabelObj(objrt::Ref<VantaEngine::GameObject> v) { m_topupCount = v; }

    // Fills the slot; the second id is what the callers pass twice and is ignored.
    void setItemSlot(objrt::Ref<System::String> itemId, objrt::Ref<System::String> secondId, int32_t count,
                     bool active);
    void SetAllObjectEnable(bool active);
    void SetEmptySlot();
    bool IsEmpty();
    void ShowArrowIndicator();
    void HideArrowIndicator();
    void SetSelectedSlot() { ShowArrowIndicator(); }

    // A master-data id: unsigned decimal digits only, non-zero, within 32 bits.
    static std::optional<uint32_t> ParseItemId(std::string_view text);
    // An item icon's path in the content's "/Items/" folder, as the server names it.
    static objrt::Ref<System::String> IconUrl(uint32_t id);
};
}
