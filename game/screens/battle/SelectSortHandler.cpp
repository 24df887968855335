/*
 * Runs a panel for choosing a sort key and element filters, which it writes directly to the sort
 * object while the panel is open. OnEnable first takes a snapshot of the settings, then marks the
 * current key. From there the panel closes in one of two ways: OnBackButtonClick keeps the changes
 * and sorts, OnBackClick puts the snapshot back without sorting. Choosing a key leads to the first
 * way after a short delay, while element taps leave the panel open.
 */
#include "game/screens/battle/SelectSortHandler.h"

#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/screens/party/SortHandler.h"
#include "game/screens/party/UnitSelectPopupHandler.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITweener.h"
#include "objrt/box.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const char* text) { return String::NewUtf8(text); }
VE::Color Rgb(float r, float g, float b) { return VE::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }
// The position is the label slot. Slots 2 to 8 hold the sort captions and must stay in step with
// GetSortLabelIndex, for example HP_TEXT at slot 4.
constexpr const char* kCaptions[SelectSortHandler::kLabels] = {
    "ELEM_LABEL", "SORT_LABEL", "UNIT_LEVEL_TEXT", "UNIT_RARITY_TEXT", "HP_TEXT",        "ATK_TEXT",
    "DEF_TEXT",   "REC_TEXT",   "NEWEST_TEXT",     "SORT_TITLE_TEXT",  "CONFIRM_TEXT"};
// EARTH, WATER, FIRE, LIGHT, DARK, AIR.
constexpr int32_t kDefaultElements[] = {3, 6, 5, 8, 7, 4};
// Makes a new list with the same entries; null gives an empty one. The snapshot needs its own list
// because OnElementClick adds and removes entries in place.
Ref<System::Collections::ArrayList> Copy(const Ref<System::Collections::ArrayList>& list)
{
    Ref<System::Collections::ArrayList> copy = objrt::New<System::Collections::ArrayList>();
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        copy->Add(list->get_Item(i));
    return copy;
}
// Compares the unboxed numbers, since two boxes with the same value are separate objects. Null
// entries are skipped, and -1 means not found.
int32_t IndexOfValue(const Ref<System::Collections::ArrayList>& list, int32_t value)
{
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        if (Ref<System::Object> entry = list->get_Item(i); entry &&
                                                          objrt::Unbox<int32_t>(entry) == value)
            return i;
    return -1;
}
}

void SelectSortHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    buttonDelay = 0.1f;
    tempElemSettings = objrt::New<List>();
    tempEnabledElement = objrt::New<List>();
}

void SelectSortHandler::Awake()
{
    tempElemSettings = objrt::New<List>();
    tempEnabledElement = objrt::New<List>();
}

// Gives null for a missing array, a slot out of range or a destroyed label, so callers can loop
// over fixed slots and test only the result.
Ref<UILabel> SelectSortHandler::Label(int32_t slot)
{
    return labelElements && slot >= 0 && slot < labelElements->Length() && Alive((*labelElements)[slot])
               ? (*labelElements)[slot]
               : nullptr;
}

void SelectSortHandler::Start()
{
    defaultElements = objrt::New<List>();
    for (int32_t element : kDefaultElements)
        defaultElements->Add(objrt::Box(element));
    for (int32_t i = 0; i < kLabels; ++i)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(Label(i), Text(kCaptions[i]), true, nullptr);
}

void SelectSortHandler::OnEnable()
{
    // Lifts labels 2 to 8 to one common depth each time the panel opens.
    UpdateLabelOrdering(-100.0f);
    if (Alive(sortObject))
    {
        // The snapshot must be taken before SortBy runs below, because SortBy writes the current
        // sort key.
        tempSort = sortObject->get_CurrentSort();
        tempElemSettings = Copy(sortObject->get_ElementArrayList());
        tempEnabledElement = Copy(sortObject->get_EnabledElementList());
    }
    // Saved before SortBy replaces currentSlicedSprite, so that cancelling can bring back the
    // earlier mark.
    tempCurrentSlicedSprite = currentSlicedSprite;
    ClearSortSelections();
    const int32_t key = Alive(sortObject) ? sortObject->get_CurrentSort() : 0;
    if (Ref<UILabel> label = Label(GetSortLabelIndex(key)); label && fonts && fonts->Length() > 0)
        ChosenLook(label);
    const int32_t button = GetSortButtonIndex(key);
    // The array holds sprites, but SortBy expects the button object, whose name gives the key and
    // whose children hold sprite and label. That object is the sprite's parent.
    if (Alive(sortObject) && sortObjects && button < sortObjects->Length() && Alive((*sortObjects)[button]))
        if (Ref<VE::Transform> parent = (*sortObjects)[button]->get_transform()->get_parent())
            SortBy(parent->get_gameObject());
}

void SelectSortHandler::UpdateLabelOrdering(float z)
{
    for (int32_t i = 2; i <= 8; ++i)
        if (Ref<UILabel> label = Label(i))
        {
            // Keeps x and y and replaces only z, so the layout on screen is not moved.
            VE::Vector3 at = label->get_transform()->get_localPosition();
            label->get_transform()->set_localPosition(VE::Vector3(at.x, at.y, z));
        }
}

// Returns a slot in labelElements. These slots begin at 2, after two captions that belong to no
// sort key, and New takes the default.
int32_t SelectSortHandler::GetSortLabelIndex(int32_t sortKey)
{
    switch (static_cast<SortType>(sortKey))
    {
    case SortType::Level: return 2;
    case SortType::Rare: return 3;
    case SortType::HP: return 4;
    case SortType::Attack: return 5;
    case SortType::Def: return 6;
    case SortType::Recovery: return 7;
    default: return 8;
    }
}

// Returns a position in sortObjects, which is the label slot minus 2 for the named keys: HP has
// label 4 and button 2. Level takes 0 through the default.
int32_t SelectSortHandler::GetSortButtonIndex(int32_t sortKey)
{
    switch (static_cast<SortType>(sortKey))
    {
    case SortType::New: return 6;
    case SortType::Rare: return 1;
    case SortType::HP: return 2;
    case SortType::Attack: return 3;
    case SortType::Def: return 4;
    case SortType::Recovery: return 5;
    default: return 0;
    }
}

void SelectSortHandler::NormalLook(const Ref<UILabel>& label)
{
    // Without the localization service the label keeps its present font, and the colours are still
    // applied.
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>(); texts)
        label->set_font(texts->m_generic_berlin_demibold);
    label->set_color(Rgb(0, 94, 94));
    label->set_effectStyle(UILabel::Effect::Shadow);
    label->set_effectColor(Rgb(141, 246, 246));
    label->set_effectDistance(VE::Vector2(0, 4));
}

void SelectSortHandler::ChosenLook(const Ref<UILabel>& label)
{
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>(); texts)
        label->set_font(texts->m_generic_berlin_demibold);
    label->set_color(VE::Color(1, 1, 1, 1));
    label->set_effectStyle(UILabel::Effect::Shadow);
    label->set_effectColor(Rgb(0, 76, 76));
    label->set_effectDistance(VE::Vector2(0, 4));
}

// Resets buttons and labels together. It runs before a new choice is marked, so two keys never
// look chosen at once.
void SelectSortHandler::ClearSortSelections()
{
    for (int32_t i = 0; sortObjects && i < sortObjects->Length(); ++i)
        if (Ref<UISlicedSprite> sprite = (*sortObjects)[i]; Alive(sprite))
            sprite->set_spriteName(Text("btn_common_green_3Parts"));
    for (int32_t i = 2; i <= 8; ++i)
        if (Ref<UILabel> label = Label(i))
            NormalLook(label);
}

// The match is exact and case-sensitive, so button object names are part of the behaviour. A name
// not listed here means New.
int32_t SelectSortHandler::SortKeyOfName(const std::string& name)
{
    if (name == "Level")
        return static_cast<int32_t>(SortType::Level);
    if (name == "HP")
        return static_cast<int32_t>(SortType::HP);
    if (name == "Rec")
        return static_cast<int32_t>(SortType::Recovery);
    if (name == "Atk")
        return static_cast<int32_t>(SortType::Attack);
    if (name == "Rarity")
        return static_cast<int32_t>(SortType::Rare);
    if (name == "Def")
        return static_cast<int32_t>(SortType::Def);
    return static_cast<int32_t>(SortType::New);
}

// Maps a toggle's object name to the same numbers as kDefaultElements; an unlisted name gives 0.
int32_t SelectSortHandler::ElementOfName(const std::string& name)
{
    struct Pair
    {
        const char* name;
        int32_t element;
    };
    for (const Pair& p : {Pair{"Fire", 5}, Pair{"Earth", 3}, Pair{"Air", 4}, Pair{"Water", 6}, Pair{"Dark", 7},
                          Pair{"Light", 8}})
        if (name == p.name)
            return p.element;
    return 0;
}

// Marks the button and records its key, but does not sort; sorting waits for OnBackButtonClick. A
// destroyed button changes nothing.
void SelectSortHandler::SortBy(GO button)
{
    if (!Alive(button))
        return;
    // The previous sprite goes back to normal before the new one is marked, which also works when
    // the same button is chosen again.
    if (Alive(currentSlicedSprite))
        currentSlicedSprite->set_spriteName(Text("btn_common_green_3Parts"));
    if (Ref<UISlicedSprite> sprite = button->GetComponentInChildren<UISlicedSprite>(); Alive(sprite))
    {
        sprite->set_spriteName(Text("btn_common_green_press_3Parts"));
        sprite->MakePixelPerfect();
        currentSlicedSprite = sprite;
    }
    if (Ref<UILabel> label = button->GetComponentInChildren<UILabel>(); Alive(label) && fonts && fonts->Length() > 0)
        ChosenLook(label);
    if (Alive(sortObject))
        sortObject->set_CurrentSort(SortKeyOfName(objrt::ToUtf8(button->get_name())));
}

void SelectSortHandler::OnSortClick(GO button)
{
    ClearSortSelections();
    SortBy(button);
    // The method is found by name, so this string must match the registration below. The delay,
    // set to 0.1 in ctor, leaves the pressed look visible before the panel closes.
    Invoke(Text("OnBackButtonClick"), buttonDelay);
}

void SelectSortHandler::OnElementClick(GO toggle)
{
    if (!Alive(toggle) || !Alive(sortObject))
        return;
    Ref<TweenAlpha> tween = toggle->GetComponentInChildren<TweenAlpha>();
    if (Alive(tween))
        tween->Play(tween->get_alpha() != 0.0f);
    const int32_t element = ElementOfName(objrt::ToUtf8(toggle->get_name()));
    // These lists are edited as the sort object returns them, with no setter call afterwards. That
    // is why cancelling needs copies taken earlier.
    Ref<List> elements = sortObject->get_ElementArrayList();
    Ref<List> enabled = sortObject->get_EnabledElementList();
    if (!elements || !enabled)
        return;
    // A second tap undoes the first. With elements 5 and 6, tapping "Fire" finds 5 at index 0 and
    // leaves 6; tapping again appends it, giving 6, 5. The list of tweens follows the same steps.
    if (const int32_t at = IndexOfValue(elements, element); at >= 0)
    {
        elements->RemoveAt(at);
        if (Alive(tween))
            enabled->Remove(tween);
    }
    else
    {
        elements->Add(objrt::Box(element));
        if (Alive(tween))
            enabled->Add(tween);
    }
}

// Accepts the settings, despite its name: it closes the panel and sorts.
void SelectSortHandler::OnBackButtonClick()
{
    ClearSortSelections();
    get_gameObject()->SetActive(false);
    if (!Alive(sortObject))
        return;
    Ref<List> elements = sortObject->get_ElementArrayList();
    // With no element chosen, the full default list is passed, so an empty filter means every
    // element and not an empty result.
    sortObject->SortByParameters(elements && elements->get_Count() > 0 ? elements : defaultElements,
                                 sortObject->get_CurrentSort());
}

// Cancels: key, elements and toggles return to the state OnEnable saved.
void SelectSortHandler::OnBackClick()
{
    ClearSortSelections();
    if (Alive(sortObject))
    {
        sortObject->set_CurrentSort(tempSort);
        // Copied once more on the way back, so the sort object and the snapshot never share a
        // list.
        sortObject->set_ElementArrayList(Copy(tempElemSettings));
        sortObject->set_EnabledElementList(Copy(tempEnabledElement));
    }
    currentSlicedSprite = tempCurrentSlicedSprite;
    if (Alive(currentSlicedSprite))
        currentSlicedSprite->set_spriteName(Text("btn_common_green_press_3Parts"));
    get_gameObject()->SetActive(false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SelectSortHandler, "", "SelectSortHandler")
{
    using T = game::SelectSortHandler;
    c.Ctor(&T::ctor);
    c.Field("sortObject", &T::sortObject, Public);
    c.Field("defaultElements", &T::defaultElements, Private | NotSerialized);
    c.Field("labelElements", &T::labelElements, Public);
    c.Field("sortObjects", &T::sortObjects, Public);
    c.Field("fonts", &T::fonts, Public);
    c.Field("currentSlicedSprite", &T::currentSlicedSprite, Private | NotSerialized);
    c.Field("tempElemSettings", &T::tempElemSettings, Private | NotSerialized);
    c.Field("tempSort", &T::tempSort, Private | NotSerialized);
    c.Field("tempEnabledElement", &T::tempEnabledElement, Private | NotSerialized);
    c.Field("tempCurrentSlicedSprite", &T::tempCurrentSlicedSprite, Private | NotSerialized);
    c.Field("buttonDelay", &T::buttonDelay, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnSortClick", &T::OnSortClick, Public);
    c.Method("OnElementClick", &T::OnElementClick, Public);
    // Needed by the delayed call in OnSortClick, which looks the method up by this string.
    c.Method("OnBackButtonClick", &T::OnBackButtonClick, Public);
    c.Method("OnBackClick", &T::OnBackClick, Public);
    c.Method("UpdateLabelOrdering", &T::UpdateLabelOrdering, Public);
    c.Method("GetSortLabelIndex", &T::GetSortLabelIndex, Public | Static);
    c.Method("GetSortButtonIndex", &T::GetSortButtonIndex, Public | Static);
    c.Method("ClearSortSelections", &T::ClearSortSelections, Public);
    c.Method("SortBy", &T::SortBy, Public);
}
