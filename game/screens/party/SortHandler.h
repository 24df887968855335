#pragma once
// The sort popup of the unit lists ("SortPopup"): seven sort-kind buttons that act
// as radio buttons and six element toggles. Its OK button broadcasts the chosen
// element filter and sort kind through SortByPameterAction and closes the popup;
// the lists that subscribe re-sort themselves.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "System/Collections/Generic/List.h"
#include "System/Collections/NonGeneric.h"

namespace game
{
class UILabel;
class UISprite;

// The sort kinds of the unit lists, largest key first.
enum class SortType : int32_t
{
    New = 0,
    Level = 1,
    HP = 2,
    Rare = 3,
    Attack = 4,
    Def = 5,
    Recovery = 6,
    Element = 7,
    TotalSort = 8,
};

class SortButtonHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SortButtonHandler, VantaEngine::RiziBehaviour)

public:
    bool m_isTypeButton;
    objrt::Ref<UISprite> m_MainButtonBG;
    objrt::Ref<UILabel> m_Label;
    objrt::Ref<UISprite> m_Highlight;
    bool m_isActive;
    int32_t m_type;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    int32_t get_buttonType() { return m_type; }
    void set_buttonType(int32_t value) { m_type = value; }
    bool get_isActivated() { return m_isActive; }
    void setLocalizedText(objrt::Ref<System::String> key);
    void SetEnabled();
    void SetDisabled();
};

class SortHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SortHandler, VantaEngine::RiziBehaviour)

public:
    using Buttons = System::Collections::Generic::List<objrt::Ref<SortButtonHandler>>;
    using Elements = System::Collections::ArrayList;
    struct Statics
    {
        // [element filter (list of element values), sort kind]
        objrt::Ref<UlviAction> SortByPameterAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SortHandler>(); }

    objrt::Ref<Elements> elemArrayList;
    objrt::Ref<Elements> defaultElements;
    int32_t currentSort;
    objrt::Ref<Buttons> m_SortTypeButtons;
    objrt::Ref<Buttons> m_SortElemButtons;
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_okButtonLabel;

    void ctor();
    void Awake();
    // The caller's filter and sort kind; the popup edits the list object it is given
    // (callers pass a copy of their own). A filter of more than five elements (all
    // six) shows every toggle off and edits a list of its own.
    void Initialize(objrt::Ref<Elements> elements, int32_t sortType);
    void OnSortClick(objrt::Ref<VantaEngine::GameObject> button);
    void OnElementClick(objrt::Ref<VantaEngine::GameObject> button);
    // The OK button: an empty filter stands for all six elements.
    void OnBackButtonClick();

private:
    objrt::Ref<SortButtonHandler> TypeButton(int32_t index);
    objrt::Ref<SortButtonHandler> ElementButton(int32_t index);
};
}
