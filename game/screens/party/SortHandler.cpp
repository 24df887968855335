/*
 * Drives the sort popup's buttons and sends out the result when it closes. Awake numbers the
 * buttons from their list positions and turns them off, Initialize lights the ones that match the
 * caller's state, and the click handlers then keep lights and state in step. The state is one sort
 * number, currentSort, and one list of boxed element numbers, elemArrayList. Awake has to run
 * before Initialize, since it replaces the element list and switches off each button it finds.
 */
#include "game/screens/party/SortHandler.h"

#include "api/GameObject.h"
#include "game/base/Service.h"
#include "game/content/MorvaExtensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const char* text) { return String::NewUtf8(text); }
// Turns 0-255 channel values into the 0-1 range of the engine's colour, fully opaque; 115 becomes
// about 0.45.
VE::Color Rgb(int r, int g, int b) { return VE::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }
// The list holds boxed integers, so each entry is unboxed and compared by value; two boxes of the
// same number are different objects. Null entries are skipped, and a null list gives -1 just as a
// missing value does.
int32_t IndexOfValue(const Ref<System::Collections::ArrayList>& list, int32_t value)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<System::Object> entry = list->get_Item(i); entry && objrt::Unbox<int32_t>(entry) == value)
            return i;
    return -1;
}
// Caption keys of sort-kind buttons 1 to 6; button 0 keeps its layout's caption.
constexpr const char* kSortCaptions[] = {nullptr,     "UNIT_LEVEL_TEXT", "HP_TEXT", "UNIT_RARITY_TEXT",
                                         "ATK_TEXT", "DEF_TEXT",        "REC_TEXT"};
// EARTH, WATER, FIRE, LIGHT, DARK, AIR.
constexpr int32_t kDefaultElements[] = {3, 6, 5, 8, 7, 4};
}

void SortButtonHandler::setLocalizedText(Ref<String> key)
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_Label, key, false, nullptr);
}

// The button has two looks. With m_isTypeButton set, the background sprite and the label colours
// change; otherwise just the highlight object is switched and the method returns before it touches
// the sprite. SetDisabled mirrors this branch for branch, so a change to one look belongs in both
// methods.
void SortButtonHandler::SetEnabled()
{
    m_isActive = true;
    if (!m_isTypeButton)
    {
        if (Alive(m_Highlight))
            m_Highlight->get_gameObject()->SetActive(true);
        return;
    }
    VantaExtensions::GeneralExtensions::SetSprite(m_MainButtonBG, Text("btn_common_green_small_active_3Parts"), true, 0);
    if (Alive(m_Label))
    {
        m_Label->set_color(Rgb(115, 77, 0));
        m_Label->set_effectColor(Rgb(255, 255, 153));
    }
}

void SortButtonHandler::SetDisabled()
{
    m_isActive = false;
    if (!m_isTypeButton)
    {
        if (Alive(m_Highlight))
            m_Highlight->get_gameObject()->SetActive(false);
        return;
    }
    VantaExtensions::GeneralExtensions::SetSprite(m_MainButtonBG, Text("btn_common_green_small_3Parts"), true, 0);
    if (Alive(m_Label))
    {
        m_Label->set_color(Rgb(0, 93, 93));
        m_Label->set_effectColor(Rgb(132, 238, 232));
    }
}

// The lists start as empty objects, so an index lookup before they are filled yields no button.
// The Level preset changes the number alone; its button lights up when Initialize is called.
void SortHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    currentSort = static_cast<int32_t>(SortType::Level);
    m_SortTypeButtons = objrt::New<Buttons>();
    m_SortElemButtons = objrt::New<Buttons>();
}

// Returns null for a missing list, an index out of range or a destroyed button, so callers can
// pass a raw sort kind and test the result. With seven buttons, kinds 7 and 8 find none and light
// nothing.
Ref<SortButtonHandler> SortHandler::TypeButton(int32_t index)
{
    if (!m_SortTypeButtons || index < 0 || index >= m_SortTypeButtons->get_Count())
        return nullptr;
    Ref<SortButtonHandler> button = m_SortTypeButtons->get_Item(index);
    return Alive(button) ? button : nullptr;
}

// Takes a list position, not an element number; callers holding an element number subtract 3
// first.
Ref<SortButtonHandler> SortHandler::ElementButton(int32_t index)
{
    if (!m_SortElemButtons || index < 0 || index >= m_SortElemButtons->get_Count())
        return nullptr;
    Ref<SortButtonHandler> button = m_SortElemButtons->get_Item(index);
    return Alive(button) ? button : nullptr;
}

void SortHandler::Awake()
{
    defaultElements = objrt::New<Elements>();
    // The values are boxed because the list stores objects; IndexOfValue and Initialize unbox them
    // as int32_t, so entries need to be boxed with that same type.
    for (int32_t element : kDefaultElements)
        defaultElements->Add(objrt::Box(element));
    elemArrayList = objrt::New<Elements>();
    // Starts at 1 because entry 0 of kSortCaptions is null and must not reach Text.
    for (int32_t i = 1; i <= 6; ++i)
        if (Ref<SortButtonHandler> button = TypeButton(i))
            button->setLocalizedText(Text(kSortCaptions[i]));
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_titleLabel, Text("SORT_TITLE_TEXT"), false, nullptr);
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_okButtonLabel, Text("OK_TEXT"), false, nullptr);
    for (int32_t i = 0; m_SortTypeButtons && i < m_SortTypeButtons->get_Count(); ++i)
        if (Ref<SortButtonHandler> button = TypeButton(i))
        {
            // The position in the list becomes the sort kind that OnSortClick later stores, so the
            // button order has to follow the SortType values.
            button->m_type = i;
            button->SetDisabled();
        }
    for (int32_t j = 0; m_SortElemButtons && j < m_SortElemButtons->get_Count(); ++j)
        if (Ref<SortButtonHandler> button = ElementButton(j))
        {
            // Element numbers start at 3: button 0 stands for 3 and button 5 for 8. Initialize
            // undoes the same shift, so both places must change together.
            button->m_type = j + 3;
            button->SetDisabled();
        }
}

// Lights buttons but puts none out, relying on Awake to have cleared them. For the filter {5, 8}
// and sort kind 3 it lights type button 3 and element buttons 2 and 5.
void SortHandler::Initialize(Ref<Elements> elements, int32_t sortType)
{
    currentSort = sortType;
    if (Ref<SortButtonHandler> button = TypeButton(sortType))
        button->SetEnabled();
    // The sort kind is already stored and lit here, so a null or full filter skips the element
    // part alone and elemArrayList stays as it was.
    if (!elements || elements->get_Count() > 5)
        return;
    elemArrayList = elements;
    for (int32_t i = 0; i < elements->get_Count(); ++i)
        if (Ref<System::Object> entry = elements->get_Item(i))
            if (Ref<SortButtonHandler> button = ElementButton(objrt::Unbox<int32_t>(entry) - 3))
                button->SetEnabled();
}

void SortHandler::OnSortClick(Ref<VE::GameObject> touched)
{
    Ref<SortButtonHandler> button = Alive(touched) ? touched->GetComponent<SortButtonHandler>() : nullptr;
    if (!Alive(button))
        return;
    // The old button goes off before the new one goes on, so tapping the button that is already
    // chosen leaves it lit.
    if (Ref<SortButtonHandler> current = TypeButton(currentSort))
        current->SetDisabled();
    button->SetEnabled();
    currentSort = button->m_type;
}

void SortHandler::OnElementClick(Ref<VE::GameObject> touched)
{
    Ref<SortButtonHandler> button = Alive(touched) ? touched->GetComponent<SortButtonHandler>() : nullptr;
    if (!Alive(button))
        return;
    if (!elemArrayList)
        elemArrayList = objrt::New<Elements>();
    // Membership in the list decides the direction of the toggle, not the button's own m_isActive
    // flag. Removing the last element is allowed, and OnBackButtonClick deals with the empty list.
    if (const int32_t at = IndexOfValue(elemArrayList, button->m_type); at >= 0)
    {
        elemArrayList->RemoveAt(at);
        button->SetDisabled();
    }
    else
    {
        elemArrayList->Add(objrt::Box(button->m_type));
        button->SetEnabled();
    }
}

void SortHandler::OnBackButtonClick()
{
    // The payload carries the list object itself, not a copy, so a receiver that keeps it shares
    // it with this popup. Slot 0 is the filter and slot 1 the boxed sort kind, an order that
    // receivers depend on.
    auto payload = objrt::Array<Ref<System::Object>>::New(2);
    (*payload)[0] = elemArrayList && elemArrayList->get_Count() > 0 ? elemArrayList : defaultElements;
    (*payload)[1] = objrt::Box(currentSort);
    // The event goes out before the popup is asked to close, so handlers run while this object is
    // still in use.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().SortByPameterAction, payload);
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(false, true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SortButtonHandler, "", "SortButtonHandler")
{
    using T = game::SortButtonHandler;
    c.Ctor(&T::ctor);
    c.Field("m_isTypeButton", &T::m_isTypeButton, Public);
    c.Field("m_MainButtonBG", &T::m_MainButtonBG, Public);
    c.Field("m_Label", &T::m_Label, Public);
    c.Field("m_Highlight", &T::m_Highlight, Public);
    // The flag and the type are run-time state: Awake sets both for each button it finds, so
    // layout data has no say in them.
    c.Field("m_isActive", &T::m_isActive, Private | NotSerialized);
    c.Field("m_type", &T::m_type, Private | NotSerialized);
    c.Property("buttonType", &T::get_buttonType, &T::set_buttonType, Public);
    c.Property("isActivated", &T::get_isActivated, nullptr, Public);
    c.Method("setLocalizedText", &T::setLocalizedText, Public);
    c.Method("SetEnabled", &T::SetEnabled, Public);
    c.Method("SetDisabled", &T::SetDisabled, Public);
}

OBJRT_REGISTER(game::SortHandler, "", "SortHandler")
{
    using T = game::SortHandler;
    c.Ctor(&T::ctor);
    c.StaticField("SortByPameterAction", &T::Statics::SortByPameterAction, Public);
    c.Field("elemArrayList", &T::elemArrayList, Private | NotSerialized);
    c.Field("defaultElements", &T::defaultElements, Private | NotSerialized);
    c.Field("currentSort", &T::currentSort, Private | NotSerialized);
    c.Field("m_SortTypeButtons", &T::m_SortTypeButtons, Public);
    c.Field("m_SortElemButtons", &T::m_SortElemButtons, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_okButtonLabel", &T::m_okButtonLabel, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Initialize", &T::Initialize, Public);
    c.Method("OnSortClick", &T::OnSortClick, Public);
    c.Method("OnElementClick", &T::OnElementClick, Public);
    c.Method("OnBackButtonClick", &T::OnBackButtonClick, Public);
}
