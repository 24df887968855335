/*
 * Holds the state of a popup that picks how many of one item to act on: the item, the quantity,
 * the slider limits and the widgets that show them. The result leaves through delegates shared by
 * the whole class, so a listener needs no reference to the popup that raised it. The constructor
 * sets the limits alone; the item and the widgets have to be supplied afterwards.
 */
#pragma once
// The quantity choice of an item stack: a slider and step buttons over the range
// 1 to the owned amount, reporting the choice through static events.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Item;
class UILabel;
class UISlider;
class UITexture;

class ItemQtyPopupLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ItemQtyPopupLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    // One set exists for the class, not one for each popup. A handler added here stays until it is
    // removed, even when the popup that was open at the time is gone.
    struct Statics
    {
        // [the Item, the chosen quantity (int)].
        objrt::Ref<UlviAction> onConfirmButtonClicked;
        // [the Item].
        objrt::Ref<UlviAction> onRemoveButtonClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ItemQtyPopupLayerHandler>(); }

    objrt::Ref<System::String> m_stringTitle;
    objrt::Ref<UILabel> m_popupTitle;
    objrt::Ref<UILabel> m_labelName;
    objrt::Ref<UILabel> m_labelDesc;
    objrt::Ref<UILabel> m_valueTotalCount;
    objrt::Ref<UILabel> m_valueCount;
    objrt::Ref<VantaEngine::GameObject> m_confirmButtonObj;
    objrt::Ref<UILabel> m_confirmButtonLabel;
    objrt::Ref<UILabel> m_cancelButtonLabel;
    // The quantity is held as a whole number here and as a float beside it; the confirm event
    // carries the whole number.
    int32_t m_value;
    float m_floatValue;
    objrt::Ref<UISlider> m_qtySlider;
    objrt::Ref<UITexture> m_textureIcon;
    objrt::Ref<Item> m_item;
    float m_maxSliderCount;
    float m_minSliderCount;
    objrt::Ref<UlviAction> m_onMaxCount;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        // The starting range is 1 to 10, a span of 9, and stands until other limits are set.
        m_maxSliderCount = 10;
        m_minSliderCount = 1;
    }
    objrt::Ref<UILabel> get_labelName() { return m_labelName; }
    void set_labelName(objrt::Ref<UILabel> value) { m_labelName = value; }
    objrt::Ref<UILabel> get_labelDesc() { return m_labelDesc; }
    void set_labelDesc(objrt::Ref<UILabel> value) { m_labelDesc = value; }
    objrt::Ref<UILabel> get_valueTotalCount() { return m_valueTotalCount; }
    void set_valueTotalCount(objrt::Ref<UILabel> value) { m_valueTotalCount = value; }
    objrt::Ref<UILabel> get_valueCount() { return m_valueCount; }
    void set_valueCount(objrt::Ref<UILabel> value) { m_valueCount = value; }
    objrt::Ref<VantaEngine::GameObject> get_getConfirmBtnObj() { return m_confirmButtonObj; }
    objrt::Ref<UISlider> get_qtySlider() { return m_qtySlider; }
    void set_qtySlider(objrt::Ref<UISlider> value) { m_qtySlider = value; }
    objrt::Ref<UITexture> get_iconTexture() { return m_textureIcon; }
    void setItemMetaData(objrt::Ref<Item> item, bool isFill);
    void Init(bool isFill);
    void SetTitleText(objrt::Ref<System::String> enumKey);
    virtual void Update();
    // Takes an argument array instead of a number, which is the shape of a UlviAction handler.
    void UpdateMaxSliderCount(Args param);
    void OnConfirmClicked();
    void OnRemoveClicked();
    void OnCancelClicked();
    void OnSliderDecrease();
    void OnSliderIncrease();
    void OnEnable();
    void OnDisable();

protected:
    // The slider's steps for an owned amount: a continuous slider for two.
    void SetSteps(int32_t amount);
    void ShowChosen(bool withColon);
    // The owned line: "<owned text>: [FFFFFF]<amount>".
    void ShowOwned(int32_t amount);
};
}
