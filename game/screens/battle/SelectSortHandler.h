#pragma once
// The small sort panel over the unit choice before a battle: a column of sort buttons,
// a row of element toggles, confirm and back. It edits the sort key and element filter
// the squad-editing popup keeps (sortObject) and asks it to sort on confirm; opening it
// takes a snapshot that the back button restores.
#include "System/Collections/NonGeneric.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class UIFont;
class UILabel;
class UISlicedSprite;
class UnitSelectPopupHandler;

class SelectSortHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SelectSortHandler, VantaEngine::RiziBehaviour)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using List = System::Collections::ArrayList;
    static constexpr int32_t kLabels = 11;
    static constexpr int32_t kSortButtons = 7;

    objrt::Ref<UnitSelectPopupHandler> sortObject;
    objrt::Ref<List> defaultElements;
    objrt::Ref<objrt::Array<objrt::Ref<UILabel>>> labelElements;
    objrt::Ref<objrt::Array<objrt::Ref<UISlicedSprite>>> sortObjects;
    objrt::Ref<objrt::Array<objrt::Ref<UIFont>>> fonts;
    objrt::Ref<UISlicedSprite> currentSlicedSprite;
    objrt::Ref<List> tempElemSettings;
    int32_t tempSort;
    objrt::Ref<List> tempEnabledElement;
    objrt::Ref<UISlicedSprite> tempCurrentSlicedSprite;
    float buttonDelay;

    void ctor();
    void Awake();
    void Start();
    void OnEnable();
    void OnSortClick(GO button);
    void OnElementClick(GO toggle);
    // Confirm: close and sort (an empty filter sorts by all six elements).
    void OnBackButtonClick();
    // Cancel: the snapshot back, then close.
    void OnBackClick();
    void UpdateLabelOrdering(float z);
    static int32_t GetSortLabelIndex(int32_t sortKey);
    static int32_t GetSortButtonIndex(int32_t sortKey);
    void ClearSortSelections();
    void SortBy(GO button);
    // The sort key a button's object name stands for; any other name is New.
    static int32_t SortKeyOfName(const std::string& name);
    // The element a toggle's object name stands for; any other name is 0.
    static int32_t ElementOfName(const std::string& name);

private:
    void ChosenLook(const objrt::Ref<UILabel>& label);
    void NormalLook(const objrt::Ref<UILabel>& label);
    objrt::Ref<UILabel> Label(int32_t slot);
};
}
