/*
 * Drives the timed event lists of the vortex scene: cards, rows and fixed entries hold an event,
 * ask it in Update for its lock and time, and rewrite a label or the look only on a change. The
 * carousel is tied together by the static OnVortexMenuSelected event: ScrollByOne picks an entry,
 * finds or refills a pooled card for it and raises the event; the list handler stores the
 * announced index, and the panel turns the card's position into the constraint that
 * RestrictWithinBounds settles on. Bounty rows read their events from their handler's list, which
 * RefreshListContent sets. The closing blocks register the members with the object runtime.
 */
#include "game/screens/home/VortexMenus.h"

#include "api/CommonClasses.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/services/Debug.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/records/EventRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/base/Service.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/SpringPanel.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/fmt.h"

#include <cstdlib>
#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Skips a missing object, so a card whose prefab leaves out one of its panels can still switch the
// others.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
// A part of a span with the sign of the span ("-01", "05") at `out`; its length.
int Part(char* out, int64_t value)
{
    // Negating in unsigned arithmetic keeps the magnitude right even for INT64_MIN, whose signed
    // negation would overflow.
    int n = 0;
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0)
        out[n++] = '-';
    char digits[24];
    int count = 0;
    // The digits come out lowest first and are copied back in reverse. The do-while lets 0 yield
    // one digit, which the padding below turns into "00".
    do
    {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // One extra zero is enough, since the loop has produced at least one digit: -1 gives '1', then
    // '0', and reads back as "-01".
    if (count < 2)
        digits[count++] = '0';
    while (count > 0)
        out[n++] = digits[--count];
    // No terminator is written; the caller must use the returned length.
    return n;
}
}

namespace vortex
{
// The remainders bound each part to two digits and a sign, so the text needs at most 11
// characters. For example 90061 seconds is 25 hours, 1 minute and 1 second; 25 % 24 leaves 1 and
// the result is "01:01:01". For -61 the hours are 0 and the result is "00:-01:-01".
std::string SpanText(int64_t seconds)
{
    char text[80];
    int n = Part(text, (seconds / 3600) % 24);
    text[n++] = ':';
    n += Part(text + n, (seconds / 60) % 60);
    text[n++] = ':';
    n += Part(text + n, seconds % 60);
    return std::string(text, static_cast<size_t>(n));
}

// The check compares string references, not characters. If other code writes to the label, or the
// caller passes a different label with the same record, the references differ and the text is
// written again even for an unchanged span.
void ShowSpan(const Ref<UILabel>& label, int64_t seconds, Ref<String>& shownText, int64_t& shownSeconds)
{
    if (!Alive(label))
        return;
    // Strings never change: while the label still holds the text written for this
    // span, it shows it.
    if (shownText && shownSeconds == seconds && label->get_text().Get() == shownText.Get())
        return;
    label->set_text(String::NewUtf8(SpanText(seconds)));
    // Read back from the label rather than kept from the call above, so the next comparison is
    // against the very object the label returns.
    shownText = label->get_text();
    shownSeconds = seconds;
}

// Shares the caller's record with ShowSpan. The marker kEndedSpan is INT64_MIN, which no 32-bit
// time can equal, so going from a countdown to the ended text, or back, fails the comparison and
// rewrites the label.
void ShowEnded(const Ref<UILabel>& label, Ref<String>& shownText, int64_t& shownSeconds)
{
    if (!Alive(label))
        return;
    if (shownText && shownSeconds == kEndedSpan && label->get_text().Get() == shownText.Get())
        return;
    Ref<String> ended = LocalizationService::GetLocalizedText(String::NewUtf8(kEndedTextKey), label->get_gameObject());
    // Without a translation the key itself is shown, so the label does not keep a stale time.
    label->set_text(ended ? ended : String::NewUtf8(kEndedTextKey));
    shownText = label->get_text();
    shownSeconds = kEndedSpan;
}

// The match is case-sensitive and takes out just the five letters, so surrounding spaces stay:
// "Fire Event" becomes "Fire " with its trailing space. A null name gives null.
Ref<String> StripEvent(Ref<String> name)
{
    if (!name)
        return nullptr;
    std::string text = objrt::ToUtf8(name);
    // The search resumes at the cut, where the following text has moved up, so in "EventEvent" the
    // second word is found at position 0 too.
    for (size_t at = text.find("Event"); at != std::string::npos; at = text.find("Event", at))
        text.erase(at, 5);
    return String::NewUtf8(text);
}

void Tint(const Ref<UIWidget>& widget, bool grey)
{
    if (Alive(widget))
        widget->set_color(grey ? VE::Color(0.5f, 0.5f, 0.5f, 1.0f) : VE::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// The number is built into the resource path, so an imageID of 3 loads
// "Textures/Vortex/dungeon_3". The lookup is skipped when there is no widget to show it on.
void SetCreatureTexture(const Ref<UITexture>& texture, int32_t imageID)
{
    if (!Alive(texture))
        return;
    Ref<VE::Texture> picture =
        VE::Resources::Load(String::NewUtf8("Textures/Vortex/dungeon_" + std::to_string(imageID)),
                            objrt::TypeOf<VE::Texture>())
            .As<VE::Texture>();
    VantaExtensions::GeneralExtensions::SetTexture(texture, picture, true);
}

// Looks for the collider on the object itself; an object without one is left as it is.
void SetCollider(const Ref<VE::GameObject>& object, bool enabled)
{
    if (!Alive(object))
        return;
    if (Ref<VE::Collider> collider = object->GetComponent<VE::Collider>(); Alive(collider))
        collider->set_enabled(enabled);
}
}

// ---- the carousel ----

void VortexMenuListHandler::ctor()
{
    // The base constructor runs first, then the defaults: a card of 382 and a gap of 20 give a
    // distance of 402 from one card to the next. Both sizes are marked SerializeField in the
    // registration below.
    UIObjectList::ctor();
    m_displayW = 382;
    m_gapW = 20;
    m_selectedIdx = 0;
}

// Hands the base list the card width plus the gap as the item size. ScrollByOne computes the panel
// position from the same sum, so the two must change together.
void VortexMenuListHandler::CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(displayCount, realCount, m_displayW + m_gapW, listType, loop);
}

// Moves the panel first, then settles which card stands for the entry, then announces it. The
// panel is therefore sent to the entry even when no card can be found and nothing is announced.
void VortexMenuListHandler::ScrollByOne(int32_t step)
{
    // The remainder wraps a forward step: with 10 entries, a step of 1 from index 9 gives 10 % 10
    // = 0. The count check also prevents a division by zero on an empty list.
    if (m_selectedIdx >= 0 && m_dataCount > 0)
        m_selectedIdx = (m_selectedIdx + step) % m_dataCount;
    if (m_selectedIdx >= m_dataCount || m_selectedIdx < 0)
        return;
    Ref<VortexMenuDraggablePanel> panel = WidgetTools::FindInParents<VortexMenuDraggablePanel>(get_gameObject());
    // The panel moves opposite to the cards: with the default sizes entry 3 lies at 402 * 3 =
    // 1206, so the constraint becomes -1206.
    const float x = static_cast<float>(m_displayW + m_gapW) * static_cast<float>(m_selectedIdx);
    if (Alive(panel))
    {
        // Must be set before RestrictWithinBounds, which takes its target from this field.
        panel->m_constraint = Vector3(-x, 0.0f, 0.0f);
        panel->RestrictWithinBounds(false);
    }
    if (m_createdItemCnt < 1 || !m_createdItems)
        return;
    // The card that shows the entry now (the cards are recycled as the list moves).
    Ref<VE::GameObject> card = nullptr;
    Ref<VortexMenuItem> item = nullptr;
    // Cards are matched by the entry they show, not by their place in the pool, because recycling
    // changes which entry a card holds. The loop ends at the first match.
    for (int32_t i = 0; i < m_createdItems->get_Count() && !item; ++i)
        if (Ref<VE::GameObject> candidate = ListRecycling::At(m_createdItems, i); Alive(candidate))
            if (Ref<VortexMenuItem> shown = candidate->GetComponent<VortexMenuItem>();
                Alive(shown) && shown->m_curIdx == m_selectedIdx)
            {
                card = candidate;
                item = shown;
            }
    if (!Alive(item))
    {
        // No card shows the entry yet (a step from the last entry to the first jumps past
        // the pooled cards): the card of its turn in the pool moves to the entry's place
        // and shows it, so that the panel's constraint, taken from the announced card,
        // is the selected entry's place. The pool's other cards follow the panel there.
        card = ListRecycling::At(m_createdItems, m_selectedIdx % m_createdItemCnt);
        // With a pool of 5, entry 7 takes card 7 % 5 = 2. A missing card gives a null item, and
        // the method then ends without an announcement.
        item = Alive(card) ? card->GetComponent<VortexMenuItem>() : Ref<VortexMenuItem>(nullptr);
        if (Alive(item))
        {
            Ref<VE::Transform> t = card->get_transform();
            const Vector3 at = t->get_localPosition();
            const Vector3 place = ListRecycling::LineOffset(m_listType, m_selectedIdx, m_size);
            // Only the coordinate along the scrolling direction is replaced; the card keeps its
            // offset across the list and its depth.
            t->set_localPosition(m_listType == ListType::Horizontal ? Vector3(place.x, at.y, at.z)
                                                                    : Vector3(at.x, place.y, at.z));
            // Refills the card before the announcement, so the lock flag sent below belongs to the
            // selected entry and not to the one the card showed before.
            item->UpdateItem(m_selectedIdx);
        }
    }
    if (!Alive(item))
        return;
    // The slot order is a contract with the listeners:
    // VortexMenuDraggablePanel::CalculateConstrain reads the card from slot 0 and OnVortexSelected
    // reads the index from slot 3. Changing the order means changing both.
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[0] = card;
    (*args)[1] = objrt::Box(static_cast<bool>(item->m_isUnlocked));
    (*args)[2] = item->m_eventID;
    (*args)[3] = objrt::Box(m_selectedIdx);
    VantaExtensions::DelegateExtensions::InvokeEvent(VortexMenuItem::S().OnVortexMenuSelected, args);
}

// Follows selections announced from elsewhere as well, so the next ScrollByOne starts from the
// entry last announced. Shorter argument arrays are ignored and leave the selection unchanged.
void VortexMenuListHandler::OnVortexSelected(Args param)
{
    if (param && param->Length() > 3)
        m_selectedIdx = objrt::Unbox<int32_t>((*param)[3]);
}

// The delegate is created once and kept in a field, so OnDisable can hand RemoveHandler the same
// object that was added, and disabling and enabling again reuses it.
void VortexMenuListHandler::OnEnable()
{
    if (!m_onSelected)
        m_onSelected = objrt::NewDelegate<UlviAction>(this, &VortexMenuListHandler::OnVortexSelected);
    objrt::AddHandler(VortexMenuItem::S().OnVortexMenuSelected, m_onSelected);
}

// The event is static and outlives this handler, so the subscription has to end here, or a
// disabled list would go on reacting to selections.
void VortexMenuListHandler::OnDisable()
{
    objrt::RemoveHandler(VortexMenuItem::S().OnVortexMenuSelected, m_onSelected);
}

void VortexMenuItem::ctor()
{
    UIObjectListItem::ctor();
    // An empty list to begin with, so PopulateData finds no entry until SetData supplies the real
    // one.
    m_eventDataList = objrt::New<vortex::Events>();
    m_selectedIdx = -1;
}

// A card receives the whole event list in slot 0 and picks its entry by index, so this has to
// happen before InitItem or UpdateItem can fill it. Missing or empty data keeps the current list.
void VortexMenuItem::SetData(Ref<ListRecycling::Data> data)
{
    if (!data || data->Length() < 1)
        return;
    m_eventDataList = (*data)[0].As<vortex::Events>();
}

// Sets m_curIdx, which PopulateData uses to find the entry, so it runs before it in both InitItem
// and UpdateItem. The picture follows the position in the list, not the event.
void VortexMenuItem::ChoosePicture(int32_t index)
{
    m_curIdx = index;
    m_dataIndex = index;
    // Cycles through pictures 1 to 4. Adding 4 before the second remainder keeps negative indices
    // in range: 5 gives 2, and -1 gives (-1 + 4) % 4 + 1 = 4.
    m_imageID = (index % 4 + 4) % 4 + 1;
    vortex::SetCreatureTexture(m_creatureSprite, m_imageID);
    get_gameObject()->set_name(objrt::fmt::ToString(index));
}

// The first filling of a card. The lock of an event that is neither daily nor expired is not set
// here; it follows with the first Update.
void VortexMenuItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                              int32_t itemSize, ListType listType, bool loop)
{
    ChoosePicture(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

void VortexMenuItem::UpdateItem(int32_t index)
{
    ChoosePicture(index);
    UIObjectListItem::UpdateItem(index);
    // The list keeps a few cards and moves them on as it is dragged: a card that now
    // shows another event forgets the one before and is filled from its new entry
    // (its name, lock and timers).
    m_eventData = nullptr;
    m_eventName = nullptr;
    m_isDailyEvent = false;
    m_isExpired = false;
    m_timeRemaining = 0;
    // Forgetting the written text forces the next ShowSpan to write, even if the new event happens
    // to have the same span left.
    m_shownSpanText = nullptr;
    m_shownSpan = 0;
    if (Alive(m_eventNameLabel))
        m_eventNameLabel->set_text(String::Empty());
    PopulateData();
    // Sets the lock at once instead of waiting for Update, because ScrollByOne reads m_isUnlocked
    // right after this call. Daily and expired events were already settled in PopulateData.
    if (m_eventData && !m_isDailyEvent && !m_isExpired)
        SetEventLock(m_eventData->IsEventLocked());
}

// Loads the entry at m_curIdx into the card. An index outside the list or a null entry ends it
// early, and Update then does nothing as long as m_eventData is null.
void VortexMenuItem::PopulateData()
{
    if (!m_eventDataList || m_curIdx < 0 || m_curIdx >= m_eventDataList->get_Count())
        return;
    m_eventData = m_eventDataList->get_Item(m_curIdx);
    if (!m_eventData)
        return;
    m_eventName = m_eventData->_nm;
    if (Alive(m_eventNameLabel))
        m_eventNameLabel->set_text(vortex::StripEvent(m_eventData->_nm));
    // A type of 1 marks a daily event, which is open without asking for its lock; Update leaves
    // such a card alone from then on.
    if (m_eventData->t == 1)
    {
        m_isDailyEvent = true;
        m_isUnlocked = true;
        SetEventLock(false);
    }
    // Checked after the daily case on purpose: a daily event that has expired is opened above and
    // then locked here, so expiry wins.
    if (m_eventData->IsEventExpired())
    {
        m_isExpired = true;
        m_isUnlocked = false;
        SetEventLock(true);
    }
}

// The lock panel's active flag serves as the record of the look now shown, so the repeated calls
// from Update cost little. Without a lock panel the look is not changed.
void VortexMenuItem::SetEventLock(bool locked)
{
    // Stored ahead of the early return, so the flag is right even when the look needs no change or
    // cannot be changed.
    m_isUnlocked = !locked;
    if (!Alive(m_lockItemsPanel) || m_lockItemsPanel->get_activeSelf() == locked)
        return;
    Show(m_lockItemsPanel, locked);
    Show(m_unlockItemsPanel, !locked);
    Show(m_huntButtonObject, !locked);
    vortex::Tint(m_creatureSprite, locked);
    vortex::Tint(m_eventNameLabel, locked);
    vortex::Tint(m_eventSubNameLabel, locked);
}

// Daily and expired cards keep the lock PopulateData gave them and have no running timer. For the
// others the label and the lock are refreshed from the event each frame.
void VortexMenuItem::Update()
{
    UIObjectListItem::Update();
    if (!m_eventData || m_isDailyEvent || m_isExpired)
        return;
    const bool locked = m_eventData->IsEventLocked();
    m_timeRemaining = locked ? m_eventData->GetTimeToUnlock() : m_eventData->GetTimeRemaining();
    // The card shows the size of the span without a sign, so -5 reads "00:00:05". Widening to 64
    // bits before negating avoids an overflow at the lowest 32-bit value.
    const int64_t shown = m_timeRemaining < 0 ? -static_cast<int64_t>(m_timeRemaining) : m_timeRemaining;
    // Both labels share one record. When the lock changes, the other label does not hold the
    // recorded text, so ShowSpan writes to it at once.
    vortex::ShowSpan(locked ? m_lockTimeLeftLabel : m_timeLeftLabel, shown, m_shownSpanText, m_shownSpan);
    SetEventLock(locked);
}

// Passes on just the card's object; the event is not among the arguments.
void VortexMenuItem::OnHuntVortexClicked()
{
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = get_gameObject();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnVortexHuntClicked, args);
}

void VortexMenuDraggablePanel::OnEnable()
{
    if (!m_onSelected)
        m_onSelected = objrt::NewDelegate<UlviAction>(
            this, static_cast<void (VortexMenuDraggablePanel::*)(Args)>(&VortexMenuDraggablePanel::CalculateConstrain));
    objrt::AddHandler(VortexMenuItem::S().OnVortexMenuSelected, m_onSelected);
}

// Ends the subscription to the static event, using the delegate kept by OnEnable.
void VortexMenuDraggablePanel::OnDisable()
{
    objrt::RemoveHandler(VortexMenuItem::S().OnVortexMenuSelected, m_onSelected);
}

// Turns the announced card's place into the panel's target: a card at local x 804 gives a
// constraint of -804. Without a card the previous constraint stays in force.
void VortexMenuDraggablePanel::CalculateConstrain(Args args)
{
    Ref<VE::GameObject> card = args && args->Length() > 0 ? (*args)[0].As<VE::GameObject>() : nullptr;
    if (Alive(card))
        m_constraint = Vector3(-card->get_transform()->get_localPosition().x, 0.0f, 0.0f);
}

// Replaces the usual bounds check with a move to m_constraint, and returns whether a move was
// made.
bool VortexMenuDraggablePanel::RestrictWithinBounds(bool instant)
{
    const Vector3 c = m_constraint;
    const float length = c.get_magnitude();
    // Lengths above zero and up to 0.001 count as no move. Exactly zero is let through, because it
    // is the position of the first card, and the panel must be able to settle there.
    if (length > 0.0f && length <= 0.001f)
        return false;
    // The spring is used just for an animated call on a panel with the momentum-and-spring effect;
    // an instant call or another drag effect moves it directly.
    if (!instant && dragEffect == DragEffect::MomentumAndSpring)
        SpringPanel::Begin(get_gameObject(), c, 13.0f);
    else
    {
        MoveRelative(c);
        // Clears what a drag left behind, which could otherwise carry the panel on from its new
        // position.
        m_Momentum = Vector3(0.0f, 0.0f, 0.0f);
        m_Scroll = 0.0f;
    }
    return true;
}

// ---- the bounty list ----

void BountyListHandler::InitList(int32_t count, ListType listType, bool loop)
{
    InitRows(m_displayItemCnt, count, m_itemHeight + m_itemGap, listType, loop);
}

// Takes the event list from slot 0 of the list's data the first time and keeps it. The rows read
// this same field, so until it is set their PopulateData finds nothing to show.
void BountyListHandler::RefreshListContent(int32_t index)
{
    if (m_data && m_data->Length() > 0 && !m_eventDataList)
        m_eventDataList = (*m_data)[0].As<vortex::Events>();
    if (m_eventDataList && index >= 0 && index < m_eventDataList->get_Count())
        ShowEntryAt(index, m_eventDataList->get_Item(index));
}

// Unlike a carousel card, a row receives a single event in slot 0. PopulateData replaces it with
// the handler's entry when the row's index lies within that list.
void BountyMenuItem::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_eventData = (*data)[0].As<MEventData>();
}

void BountyMenuItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                              int32_t itemSize, ListType listType, bool loop)
{
    m_dataIndex = index;
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void BountyMenuItem::UpdateItem(int32_t index)
{
    m_dataIndex = index;
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Finds the entry through the handler, so a moved row shows the event of its new index. If the
// handler, its list or the index is missing or out of range, the row keeps the event it had.
void BountyMenuItem::PopulateData(int32_t index)
{
    Ref<vortex::Events> events = Alive(m_bountyListHandler) ? m_bountyListHandler->m_eventDataList : nullptr;
    if (!events || index < 0 || index >= events->get_Count())
        return;
    m_eventData = events->get_Item(index);
    if (!m_eventData)
        return;
    if (Alive(m_labelTitle))
        m_labelTitle->set_text(m_eventData->_nm);
    // Applied with the filling so that a reused row does not show the old event's lock until the
    // next Update.
    SetLock(m_eventData->IsEventLocked());
}

// The caption beside the time never changes afterwards, so it is set once here; Update writes only
// the value.
void BountyMenuItem::Start()
{
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelTimeLabel, String::NewUtf8("TIME_LEFT_TEXT"), true,
                                                          nullptr);
}

// The span is passed with its sign, so a time of -5 appears as "00:00:-05", where a carousel card
// would show it unsigned.
void BountyMenuItem::Update()
{
    UIObjectListItem::Update();
    if (!m_eventData)
        return;
    const bool locked = m_eventData->IsEventLocked();
    m_timeRemaining = locked ? m_eventData->GetTimeToUnlock() : m_eventData->GetTimeRemaining();
    vortex::ShowSpan(m_labelTimeValue, m_timeRemaining, m_shownSpanText, m_shownSpan);
    SetLock(locked);
}

// Greys the icon and switches off the row's collider while locked, so the row gets no taps. The
// starting value -1 in m_lockShown matches neither state, which makes the first call apply the
// look.
void BountyMenuItem::SetLock(bool locked)
{
    // Every frame asks again; the look changes only with the lock.
    if (m_lockShown == (locked ? 1 : 0))
        return;
    m_lockShown = locked ? 1 : 0;
    vortex::Tint(m_textureIcon, locked);
    vortex::SetCollider(get_gameObject(), !locked);
}

// ---- the fixed entries ----

void VortexEventItem::Awake()
{
    static const char* const kTitles[] = {"GOLD_TEXT",  "XP_OBTAINED_TEXT", "FIRE_TEXT",  "EARTH_TEXT",
                                          "WATER_TEXT", "AIR_TEXT",         "LIGHT_TEXT", "SHADOW_TEXT"};
    const int32_t type = static_cast<int32_t>(m_eventType);
    if (type < 0 || type > 7)
        return;
    VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_titleLabel, String::NewUtf8(kTitles[type]), true, nullptr);
}

// Call it after SetData, since it takes the lock and flags from the event stored there.
void VortexEventItem::Init()
{
    if (Alive(m_titleLabel))
        VantaExtensions::GeneralExtensions::ConstraintSize(m_titleLabel, m_titleLabel->get_lineWidth(), 1);
    // An entry without an event is shown locked and stays so, because Update returns early until
    // an event has been set.
    if (!m_eventData)
    {
        SetLock(true);
        return;
    }
    m_isDailyEvent = m_eventData->t == 1;
    m_isExpired = m_eventData->IsEventExpired();
    SetLock(m_eventData->IsEventLocked());
}

void VortexEventItem::Update()
{
    if (!m_eventData)
        return;
    const bool locked = m_eventData->IsEventLocked();
    m_timeRemaining = locked ? m_eventData->GetTimeToUnlock() : m_eventData->GetTimeRemaining();
    // Zero still counts as running and shows "00:00:00"; the ended text starts at -1. A locked
    // entry goes to ShowSpan whatever its time.
    if (!locked && m_timeRemaining < 0)
        // Past its end the entry says it has ended rather than counting a negative time.
        vortex::ShowEnded(m_timeValueLabel, m_shownSpanText, m_shownSpan);
    else
        vortex::ShowSpan(m_timeValueLabel, m_timeRemaining, m_shownSpanText, m_shownSpan);
    SetLock(locked);
}

// Keeps m_locked for IsLock, which callers can ask before accepting a tap. The collider is
// switched on when the entry opens and is not touched when it locks.
void VortexEventItem::SetLock(bool locked)
{
    // Every frame asks again; the look changes only with the lock.
    if (m_lockShown == (locked ? 1 : 0))
        return;
    m_lockShown = locked ? 1 : 0;
    m_locked = locked;
    vortex::Tint(m_titleLabel, locked);
    vortex::Tint(m_icon, locked);
    if (!locked)
        vortex::SetCollider(get_gameObject(), true);
}

// ---- the vortex menu ----

namespace
{
// A vortex kind's button: its log line, then the difficulty choice without an event record.
void LogLine(const char* line)
{
    // The line is logged first, so it appears even when no popup service is registered and the
    // popup is skipped.
    VE::Debug::Log(String::NewUtf8(line));
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowVortexDifficultyPopup(Ref<MEventData>(nullptr));
}
}
// The handlers differ only in their log line: the kind that was pressed is not passed on to the
// popup, which receives a null event from each of them.
void VortexMenu::OnGoldVortexClicked() { LogLine("---OnGoldVortexClicked"); }
void VortexMenu::OnShardVortexClicked() { LogLine("---OnShardVortexClicked"); }
void VortexMenu::OnFireMaterialClicked() { LogLine("---OnFireMaterialClicked"); }
void VortexMenu::OnEarthMaterialClicked() { LogLine("---OnEarthMaterialClicked"); }
void VortexMenu::OnDarkMaterialClicked() { LogLine("---OnDarkMaterialClicked"); }
void VortexMenu::OnWaterMaterialClicked() { LogLine("---OnWaterMaterialClicked"); }
void VortexMenu::OnAirMaterialClicked() { LogLine("---OnAirMaterialClicked"); }
void VortexMenu::OnLightMaterialClicked() { LogLine("---OnLightMaterialClicked"); }
}

using namespace objrt::attrs;

// Repeats the names and numbers of the C++ enum by hand; a change there has to be made here and in
// the title table of VortexEventItem::Awake.
OBJRT_REGISTER(game::VORTEX_EVENT_TYPE, "", "VORTEX_EVENT_TYPE")
{
    c.Enum({{"GOLD", 0}, {"EXP", 1}, {"FIRE", 2}, {"EARTH", 3}, {"WATER", 4}, {"AIR", 5}, {"LIGHT", 6}, {"DARK", 7}});
}

// The selection and its delegate are runtime state and marked NotSerialized, while the two sizes
// are private but carry SerializeField. The property name "createditmes" is the registered
// spelling, so lookups by name depend on it.
OBJRT_REGISTER(game::VortexMenuListHandler, "", "VortexMenuListHandler")
{
    using T = game::VortexMenuListHandler;
    c.Field("m_displayW", &T::m_displayW, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_gapW", &T::m_gapW, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_onSelected", &T::m_onSelected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("ScrollByOne", &T::ScrollByOne, Public);
    c.Method("OnVortexSelected", &T::OnVortexSelected, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Property("createdItemCount", &T::get_createdItemCount, nullptr, Public);
    c.Property("createditmes", &T::get_createditmes, nullptr, Public);
}

// The public object and label fields are the card's scene links; the entry, its flags and the
// record of the last time text are NotSerialized, as they are filled again at run time.
OBJRT_REGISTER(game::VortexMenuItem, "", "VortexMenuItem")
{
    using T = game::VortexMenuItem;
    c.StaticField("OnVortexMenuSelected", &T::Statics::OnVortexMenuSelected, Public);
    c.StaticField("OnVortexHuntClicked", &T::Statics::OnVortexHuntClicked, Public);
    c.StaticField("OnVortexMenuUnselected", &T::Statics::OnVortexMenuUnselected, Public);
    c.Field("m_eventDataList", &T::m_eventDataList, Private | NotSerialized);
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Field("m_curIdx", &T::m_curIdx, Private | NotSerialized);
    c.Field("m_selectedIdx", &T::m_selectedIdx, Private | NotSerialized);
    c.Field("m_imageID", &T::m_imageID, Private | NotSerialized);
    c.Field("m_eventName", &T::m_eventName, Private | NotSerialized);
    c.Field("m_eventID", &T::m_eventID, Private | NotSerialized);
    c.Field("m_isUnlocked", &T::m_isUnlocked, Private | NotSerialized);
    c.Field("m_isDailyEvent", &T::m_isDailyEvent, Private | NotSerialized);
    c.Field("m_isExpired", &T::m_isExpired, Private | NotSerialized);
    c.Field("m_timeRemaining", &T::m_timeRemaining, Private | NotSerialized);
    c.Field("m_shownSpanText", &T::m_shownSpanText, Private | NotSerialized);
    c.Field("m_shownSpan", &T::m_shownSpan, Private | NotSerialized);
    c.Field("m_lockItemsPanel", &T::m_lockItemsPanel, Public);
    c.Field("m_unlockItemsPanel", &T::m_unlockItemsPanel, Public);
    c.Field("m_huntButtonObject", &T::m_huntButtonObject, Public);
    c.Field("m_creatureSprite", &T::m_creatureSprite, Public);
    c.Field("m_eventNameLabel", &T::m_eventNameLabel, Public);
    c.Field("m_eventSubNameLabel", &T::m_eventSubNameLabel, Public);
    c.Field("m_timeLeftLabel", &T::m_timeLeftLabel, Public);
    c.Field("m_lockTimeLeftLabel", &T::m_lockTimeLeftLabel, Public);
    c.Field("m_newLabelObj", &T::m_newLabelObj, Public);
    c.Field("m_timeLeftHeaderLabel", &T::m_timeLeftHeaderLabel, Public);
    c.Field("m_bgSprite", &T::m_bgSprite, Public);
    c.Field("m_selectorObj", &T::m_selectorObj, Public);
    c.Field("m_tweenPos", &T::m_tweenPos, Public);
    c.Field("m_tweenScale", &T::m_tweenScale, Public);
    c.Field("m_worldPos", &T::m_worldPos, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
    c.Method("OnHuntVortexClicked", &T::OnHuntVortexClicked, Public);
    c.Method("SetEventLock", &T::SetEventLock, Public);
    c.Method("IsSelected", &T::IsSelected, Public);
    c.Property("isUnlock", &T::get_isUnlock, nullptr, Public);
    c.Property("ImageID", &T::get_ImageID, nullptr, Public);
    c.Property("EventID", &T::get_EventID, nullptr, Public);
    c.Property("EventName", &T::get_EventName, nullptr, Public);
}

// CalculateConstrain is not registered by name; the selection event reaches it through the
// delegate made in OnEnable.
OBJRT_REGISTER(game::VortexMenuDraggablePanel, "", "VortexMenuDraggablePanel")
{
    using T = game::VortexMenuDraggablePanel;
    c.Field("m_constraint", &T::m_constraint, Public);
    c.Field("m_onSelected", &T::m_onSelected, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("RestrictWithinBounds", &T::RestrictWithinBounds, Public);
}

OBJRT_REGISTER(game::BountyListHandler, "", "BountyListHandler")
{
    using T = game::BountyListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_eventDataList", &T::m_eventDataList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitList", &T::InitList, Public);
    c.Property("EventDataList", &T::get_EventDataList, nullptr, Public);
}

// m_lockShown is not listed here: it is only a cache of the look, and the constructor sets it to
// -1.
OBJRT_REGISTER(game::BountyMenuItem, "", "BountyMenuItem")
{
    using T = game::BountyMenuItem;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelTimeLabel", &T::m_labelTimeLabel, Public);
    c.Field("m_labelTimeValue", &T::m_labelTimeValue, Public);
    c.Field("m_textureIcon", &T::m_textureIcon, Public);
    c.Field("m_bountyListHandler", &T::m_bountyListHandler, Public);
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Field("m_timeRemaining", &T::m_timeRemaining, Private | NotSerialized);
    c.Field("m_shownSpanText", &T::m_shownSpanText, Private | NotSerialized);
    c.Field("m_shownSpan", &T::m_shownSpan, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("SetLock", &T::SetLock, Public);
    c.Property("EventData", &T::get_EventData, nullptr, Public);
}

// "IsLock" is registered both as a method and as a property, and both return m_locked. The entry's
// kind is a public field, which Awake reads to choose the title.
OBJRT_REGISTER(game::VortexEventItem, "", "VortexEventItem")
{
    using T = game::VortexEventItem;
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_timeLabel", &T::m_timeLabel, Public);
    c.Field("m_timeValueLabel", &T::m_timeValueLabel, Public);
    c.Field("m_icon", &T::m_icon, Public);
    c.Field("m_eventData", &T::m_eventData, Private | NotSerialized);
    c.Field("m_timeRemaining", &T::m_timeRemaining, Private | NotSerialized);
    c.Field("m_shownSpanText", &T::m_shownSpanText, Private | NotSerialized);
    c.Field("m_shownSpan", &T::m_shownSpan, Private | NotSerialized);
    c.Field("m_isDailyEvent", &T::m_isDailyEvent, Private | NotSerialized);
    c.Field("m_isExpired", &T::m_isExpired, Private | NotSerialized);
    c.Field("m_locked", &T::m_locked, Private | NotSerialized);
    c.Field("m_eventType", &T::m_eventType, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("SetLock", &T::SetLock, Public);
    c.Method("SetData", &T::SetData, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("IsLock", &T::IsLock, Public);
    c.Property("IsLock", &T::get_IsLock, nullptr, Public);
    c.Property("EventData", &T::get_EventData, nullptr, Public);
    c.Property("geteventtype", &T::get_geteventtype, nullptr, Public);
}

// The click handlers are registered by name, so renaming one means changing its string here and
// whatever refers to that string.
OBJRT_REGISTER(game::VortexMenu, "", "VortexMenu")
{
    using T = game::VortexMenu;
    c.Field("m_title", &T::m_title, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnGoldVortexClicked", &T::OnGoldVortexClicked, Public);
    c.Method("OnShardVortexClicked", &T::OnShardVortexClicked, Public);
    c.Method("OnFireMaterialClicked", &T::OnFireMaterialClicked, Public);
    c.Method("OnEarthMaterialClicked", &T::OnEarthMaterialClicked, Public);
    c.Method("OnDarkMaterialClicked", &T::OnDarkMaterialClicked, Public);
    c.Method("OnWaterMaterialClicked", &T::OnWaterMaterialClicked, Public);
    c.Method("OnAirMaterialClicked", &T::OnAirMaterialClicked, Public);
    c.Method("OnLightMaterialClicked", &T::OnLightMaterialClicked, Public);
}
