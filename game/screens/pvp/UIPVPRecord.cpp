/*
 * Fetches the player's arena battle log and shows it as two recycled lists, attacks and defences,
 * behind a pair of tabs. Control starts in UIPVPRecord::Init, which blocks input and sends the
 * request; FetchLogsRequestCompleted lifts the block, parses and trims the answer through ReadLogs
 * and keeps it in m_data. PopulateData then wraps each log in a one-element array for its list
 * handler, which passes entries on by index. A row keeps its entry in m_logData and redraws from
 * it when it is created or moved to another index. An answer that gives no log ends in a popup
 * whose button closes the window.
 */
#include "game/screens/pvp/UIPVPRecord.h"
#include "game/base/ServerText.h"

#include "api/services/Debug.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/online/GameServerService.h"
#include "game/plugins/PXUtilServiceManager.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/exceptions.h"
#include "game/ui/AnswerFailure.h"

#include <cmath>
#include <limits>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using shopui::Text;
using shopui::Utf8;

namespace
{
// A free function rather than a method, so the delegate kept in s_closeOnError is tied to no
// particular window and can serve later ones too. The arguments are ignored.
void CloseTop(Ref<objrt::Array<Ref<System::Object>>>)
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

// The tab button's face: the sliced sprite among its children.
void TabFace(const Ref<VE::GameObject>& button, const char* sprite)
{
    if (!Alive(button))
        return;
    // The face is searched for below the button, so the layout may nest it freely. A button
    // without a sliced sprite keeps its look.
    if (Ref<UISlicedSprite> face = button->GetComponentInChildren<UISlicedSprite>())
        VantaExtensions::GeneralExtensions::SetSprite(face, Text(sprite), false, 0);
}

// Element 0 of a list's data as a list of T; null otherwise.
}

// ---------------------------------------------------------------- the lists

void UIPVPRecordListHandler::ctor()
{
    UIObjectList::ctor();
    // A row 40 high with a gap of 4 puts the rows 44 apart, the distance InitList passes on.
    m_itemHeight = 40;
    m_itemGap = 4;
    m_displayItemCnt = 6;
}

// The base takes one distance per row, so height and gap are summed here: 40 + 4 = 44. The count
// is the number of log entries and may be zero or less than m_displayItemCnt.
void UIPVPRecordListHandler::InitList(int32_t count, ListType listType, bool isLoop)
{
    InitRows(m_displayItemCnt, count, m_itemHeight + m_itemGap, listType, isLoop);
}

// The typed list is taken out of m_data again on each refresh, so a newly set log replaces the old
// one. If m_data holds no such list, the one found earlier stays in use.
void UIPVPRecordListHandler::RefreshListContent(int32_t index)
{
    if (Ref<Logs> logs = ListRecycling::FirstAs<Logs>(m_data))
        m_pvpBattleLogsList = logs;
    // An index outside the log is ignored, which also covers an empty log, where even index 0 is
    // out of range.
    if (m_pvpBattleLogsList && index >= 0 && index < m_pvpBattleLogsList->get_Count())
        ShowEntryAt(index, m_pvpBattleLogsList->get_Item(index));
}

// The base class gets its setup first, then the row draws itself. Entry data set before this call
// shows at once; without it only the background stripe is set.
void UIPVPRecordItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                      int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

// Element 0 is expected to be one log entry, not the whole log. Null or empty data leaves the
// previous entry in place, and the texts are not redrawn until InitItem, UpdateItem or
// PopulateData runs.
void UIPVPRecordItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_logData = ListRecycling::FirstAs<PVPBattleLogItem>(data);
}

// A recycled row comes through here with its new index. PopulateData must follow the base call,
// because both the texts and the stripe belong to the entry now shown.
void UIPVPRecordItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Picks the largest unit that fits and drops the rest: 7199 seconds give 1 and HOURS_TEXT, 90000
// give 1 and DAYS_TEXT. Exactly 365 days still read as 365 days; 366 become 1 and YEARS_TEXT.
UIPVPRecordItemHandler::Age UIPVPRecordItemHandler::AgeOf(double elapsed)
{
    // Whole seconds toward zero; a time far out of range counts as the farthest.
    constexpr double kLimit = 9.0e15;
    // Converting a non-finite or too large double to int64_t is undefined in C++, so the value is
    // made finite and clamped before the cast. NaN fails the comparison with 0 and so becomes the
    // positive limit. The limit lies below 2^53, so a double holds it exactly.
    if (!std::isfinite(elapsed))
        elapsed = elapsed < 0 ? -kLimit : kLimit;
    const int64_t seconds = static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, elapsed)));
    const int64_t days = seconds / 86400;
    // The years test comes first because such an age would also pass the days test below.
    if (days > 365)
        return {days / 365, "YEARS_TEXT"};
    if (days >= 1)
        return {days, "DAYS_TEXT"};
    if (seconds / 3600 >= 1)
        return {seconds / 3600, "HOURS_TEXT"};
    if (seconds / 60 >= 1)
        return {seconds / 60, "MINUTES_TEXT"};
    return {seconds, "SECONDS_TEXT"};
}

// Draws the whole row from m_logData. The index serves only for the stripe, so the entry must have
// been set through SetData beforehand.
void UIPVPRecordItemHandler::PopulateData(int32_t index)
{
    if (m_logData)
    {
        shopui::Put(m_labelName, Utf8(m_logData->name));
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        // The age is the player's server time minus the record's time, in seconds. A record 7200
        // seconds back gives 2 and HOURS_TEXT.
        const Age age = AgeOf((player ? player->get_server_time() : 0.0) - m_logData->time);
        if (Alive(m_labelTimeAgo))
        {
            const std::string unit = Utf8(SqlText::LoadSqlText(Text(age.unitKey), m_labelTimeAgo->get_gameObject()));
            const std::string ago =
                Utf8(VantaExtensions::MorvaExtensions::LoadSqlText(Text("ARENA_AGO"), get_gameObject()));
            // The order is fixed as number, unit, closing word; the unit and the closing word are
            // looked up separately.
            m_labelTimeAgo->set_text(Text(std::to_string(age.count) + " " + unit + " " + ago));
            // Fitting comes after set_text, since it has to work on the text now in the label.
            VantaExtensions::GeneralExtensions::ConstraintSize(m_labelTimeAgo, 0, m_labelTimeAgo->get_maxLineCount());
        }
        const int32_t points = m_logData->arena_point;
        // The outcome is read from the sign of the points. Zero counts as a loss and shows as "0
        // AP" in red.
        const bool won = points >= 1;
        shopui::Key(m_labelBattleResult, won ? "ARENA_WIN" : "ARENA_LOSE");
        if (Alive(m_labelAPPoint))
        {
            // Only a win needs a sign added, as std::to_string writes the minus itself: 12 becomes
            // "+12 AP" and -8 becomes "-8 AP".
            m_labelAPPoint->set_text(Text((won ? "+" : "") + std::to_string(points) + " AP"));
            m_labelAPPoint->set_color(won ? MorvaConstant::S().TEXT_COLOR_GREEN : MorvaConstant::S().TEXT_COLOR_RED);
        }
        // The icon is set by a coroutine started on this row, so the texts do not wait for it.
        if (Alive(m_textureUnit))
            VantaExtensions::CoroutineExtensions::StartTask(
                this, MorvaCommon::SetUnitIconTextureCoroutine(m_textureUnit, m_logData->leader_id));
    }
    // Even indices show the background and odd ones hide it, which stripes the list. It stands
    // outside the entry check, so a row without an entry is striped as well, and a recycled row
    // takes the stripe of its new index.
    if (Alive(m_imgBackground))
        m_imgBackground->set_enabled(index % 2 == 0);
}

// ---------------------------------------------------------------- the window

void UIPVPRecord::Init()
{
    // Runs on Awake. Input is blocked before the request goes out, and FetchLogsRequestCompleted
    // lifts the block; both ends must stay paired or the screen remains unusable.
    InitLocalizedText();
    shopui::Blocking(true);
    Ref<GameServerService> server = UlviBase::Service::Get<GameServerService>();
    Ref<UlviBase::HttpTask> task =
        server ? server->GetArenaBattleLogs(0, 0, objrt::NewDelegate<UlviAction>(Ref<UIPVPRecord>(this),
                                                                                 &UIPVPRecord::FetchLogsRequestCompleted))
               : nullptr;
    // Without a request (no network) no answer comes: the window waits unblocked.
    if (!task)
        shopui::Blocking(false);
    // Both panels stay hidden while the answer is awaited, so no empty list shows.
    // FetchLogsRequestCompleted turns them on.
    shopui::SetActive(m_panelAttackRecord, false);
    shopui::SetActive(m_panelDefenseRecord, false);
}

void UIPVPRecord::InitLocalizedText()
{
    // Each tab has two labels with the same text, one per state. The tab handlers switch only the
    // active one on and off.
    shopui::Key(m_labelAttackInactive, "ARENA_RECORD_ATTACK_TEXT");
    shopui::Key(m_labelAttackActive, "ARENA_RECORD_ATTACK_TEXT");
    shopui::Key(m_labelDefendInactive, "ARENA_RECORD_DEFEND_TEXT");
    shopui::Key(m_labelDefendActive, "ARENA_RECORD_DEFEND_TEXT");
    shopui::Key(m_labelAttackNoHistory, "ARENA_RECORD_NOHISTORY_TEXT");
    shopui::Key(m_labelDefenseNoHistory, "ARENA_RECORD_NOHISTORY_TEXT");
}

// The device's back key does the same as the close button while the window is enabled. The
// delegate is made once and kept, because OnDisable must hand back the one that was added.
void UIPVPRecord::OnEnable()
{
    if (!m_onBack)
        m_onBack = objrt::NewDelegate<System::Action<>>(Ref<UIPVPRecord>(this), &UIPVPRecord::OnCloseButtonClicked);
    PXUtilServiceManager::add_onAndroidBackClicked(m_onBack);
}

void UIPVPRecord::OnDisable()
{
    if (m_onBack)
        PXUtilServiceManager::remove_onAndroidBackClicked(m_onBack);
}

// The first argument is expected to be the HTTP response. A missing, empty or differently typed
// argument leaves response null and is handled like a request that got no answer.
void UIPVPRecord::FetchLogsRequestCompleted(Ref<objrt::Array<Ref<System::Object>>> args)
{
    // Unblocked before anything is examined, so success and failure both leave the screen usable,
    // and the error popup can be answered.
    shopui::Blocking(false);
    Ref<UlviBase::HttpResponse> response =
        args && args->Length() > 0 ? (*args)[0].As<UlviBase::HttpResponse>() : Ref<UlviBase::HttpResponse>(nullptr);
    Ref<PVPBattleLogs> logs;
    if (response && response->IsSuccess())
    {
        Ref<String> decoded = response->GetDecodedResponse();
        VE::Debug::Log(Text("Battle log json is " + UlviBase::ServerText::ForLog(decoded)));
        logs = ReadLogs(decoded);
    }
    if (!logs)
    {
        // A failed request, or an answer that is no battle log: the window closes with the
        // popup's button. An answer that came (unreadable, or no battle log) is refused;
        // only one that never came is a lost connection.
        const bool refused = response && (response->refused || response->IsSuccess());
        if (!response || !response->IsSuccess())
            VE::Debug::LogWarning(Text(AnswerFailure::LogLine("the battle log", response)));
        else
            VE::Debug::LogWarning(Text("The battle log answer came and is refused: it is no battle log"));
        // Shared through the class statics: the first failure creates the delegate and later ones
        // reuse it.
        if (!S().s_closeOnError)
            S().s_closeOnError = objrt::NewDelegate<UlviAction>(&CloseTop);
        shopui::Info(AnswerFailure::TitleKey(refused), AnswerFailure::DescriptionKey(refused), false, true,
                     S().s_closeOnError);
        return;
    }
    // Both panels are on while the lists are filled. OnAttackButtonClicked at the end hides the
    // defence panel again and makes attacks the opening tab.
    shopui::SetActive(m_panelAttackRecord, true);
    shopui::SetActive(m_panelDefenseRecord, true);
    // PopulateData reads m_data, so it has to be stored first.
    m_data = logs;
    PopulateData();
    OnAttackButtonClicked();
}

// Turns the answer's text into logs, or null when the text is missing or the reader throws. The
// caller needs only the null test, and no parse error escapes into the request's callback.
Ref<PVPBattleLogs> UIPVPRecord::ReadLogs(Ref<String> decoded)
{
    Ref<PVPBattleLogs> logs;
    try
    {
        logs = decoded ? UlviBase::Json::Read<PVPBattleLogs>(objrt::ToUtf8(decoded)) : Ref<PVPBattleLogs>(nullptr);
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
    // Each log keeps its first records up to the most a list shows, as the rankings do; past
    // them, one line says so.
    auto bound = [](const Ref<ArenaList<PVPBattleLogItem>>& list, const char* which) {
        if (!list || list->get_Count() <= kMostBattleLogRows)
            return;
        VE::Debug::LogWarning(Text("The battle log answer lists " + std::to_string(list->get_Count()) + " " + which +
                                   "; the first " + std::to_string(kMostBattleLogRows) + " are kept"));
        // Cuts the tail and keeps the front. With a limit of 100, a list of 130 would lose 30
        // entries from index 100 on. The early return above keeps the removal count positive.
        list->RemoveRange(kMostBattleLogRows, list->get_Count() - kMostBattleLogRows);
    };
    if (logs)
    {
        bound(logs->attack_log, "attacks");
        bound(logs->defense_log, "defences");
    }
    return logs;
}

void UIPVPRecord::PopulateData()
{
    if (!m_data)
        return;
    // One routine serves both tabs. A null log counts as empty, so its "no history" label shows
    // and its list is built with zero rows.
    auto fill = [](const Ref<UIPVPRecordListHandler>& list, const Ref<UIPVPRecordListHandler::Logs>& logs,
                   const Ref<UILabel>& none) {
        const int32_t count = logs ? logs->get_Count() : 0;
        shopui::SetActive(none, count == 0);
        if (!Alive(list))
            return;
        // The list takes its data as an array whose element 0 is the log, the form
        // RefreshListContent unpacks. It is set before InitList so that the new log is in place
        // when the rows are built.
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = logs;
        list->SetData(data);
        list->InitList(count, ListType::Vertical, false);
    };
    fill(m_attackListHandler, m_data->attack_log, m_labelAttackNoHistory);
    fill(m_defendListHandler, m_data->defense_log, m_labelDefenseNoHistory);
}

// Sets both tabs completely instead of toggling, so it gives the same result from either state and
// can also choose the first tab. OnDefenseButtonClicked is its mirror image; a change to one
// belongs in the other.
void UIPVPRecord::OnAttackButtonClicked()
{
    TabFace(m_btnAttackRecord, "btn_tab_active_3Parts");
    TabFace(m_btnDefenseRecord, "btn_tab_3Parts");
    shopui::SetActive(m_labelAttackActive, true);
    shopui::SetActive(m_labelDefendActive, false);
    shopui::SetActive(m_panelAttackRecord, true);
    shopui::SetActive(m_panelDefenseRecord, false);
}

void UIPVPRecord::OnDefenseButtonClicked()
{
    TabFace(m_btnDefenseRecord, "btn_tab_active_3Parts");
    TabFace(m_btnAttackRecord, "btn_tab_3Parts");
    shopui::SetActive(m_labelDefendActive, true);
    shopui::SetActive(m_labelAttackActive, false);
    shopui::SetActive(m_panelDefenseRecord, true);
    shopui::SetActive(m_panelAttackRecord, false);
}

void UIPVPRecord::OnCloseButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

// Each entry pairs a name string with a member pointer. The compiler does not check the string
// against the member, so renaming a member means changing both.
OBJRT_REGISTER(game::UIPVPRecordListHandler, "", "UIPVPRecordListHandler")
{
    using T = game::UIPVPRecordListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_pvpBattleLogsList", &T::m_pvpBattleLogsList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    c.Property("PvpBattleLogsList", &T::get_PvpBattleLogsList, nullptr, Public);
}

OBJRT_REGISTER(game::UIPVPRecordItemHandler, "", "UIPVPRecordItemHandler")
{
    using T = game::UIPVPRecordItemHandler;
    c.Field("m_imgBackground", &T::m_imgBackground, Public);
    c.Field("m_textureUnit", &T::m_textureUnit, Public);
    c.Field("m_labelLeagueInfo", &T::m_labelLeagueInfo, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelTimeAgo", &T::m_labelTimeAgo, Public);
    c.Field("m_labelBattleResult", &T::m_labelBattleResult, Public);
    c.Field("m_labelAPPoint", &T::m_labelAPPoint, Public);
    c.Field("m_labelBPUse", &T::m_labelBPUse, Public);
    c.Field("m_pvpRecordListHandler", &T::m_pvpRecordListHandler, Public);
    // Marked NotSerialized because the entry is handed over at run time through SetData; the
    // widget references above are public fields.
    c.Field("m_logData", &T::m_logData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
}

OBJRT_REGISTER(game::UIPVPRecord, "", "UIPVPRecord")
{
    using T = game::UIPVPRecord;
    c.StaticField("s_closeOnError", &T::Statics::s_closeOnError, Private);
    c.Field("m_panelAttackRecord", &T::m_panelAttackRecord, Public);
    c.Field("m_panelDefenseRecord", &T::m_panelDefenseRecord, Public);
    c.Field("m_labelAttackNoHistory", &T::m_labelAttackNoHistory, Public);
    c.Field("m_labelDefenseNoHistory", &T::m_labelDefenseNoHistory, Public);
    c.Field("m_btnAttackRecord", &T::m_btnAttackRecord, Public);
    c.Field("m_btnDefenseRecord", &T::m_btnDefenseRecord, Public);
    c.Field("m_attackListHandler", &T::m_attackListHandler, Public);
    c.Field("m_defendListHandler", &T::m_defendListHandler, Public);
    c.Field("m_labelAttackInactive", &T::m_labelAttackInactive, Public);
    c.Field("m_labelDefendInactive", &T::m_labelDefendInactive, Public);
    c.Field("m_labelAttackActive", &T::m_labelAttackActive, Public);
    c.Field("m_labelDefendActive", &T::m_labelDefendActive, Public);
    // The answer and the back key delegate exist only while the program runs, hence NotSerialized.
    c.Field("m_data", &T::m_data, Private | NotSerialized);
    c.Field("m_onBack", &T::m_onBack, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("FetchLogsRequestCompleted", &T::FetchLogsRequestCompleted, Public);
    c.Method("OnAttackButtonClicked", &T::OnAttackButtonClicked, Public);
    c.Method("OnDefenseButtonClicked", &T::OnDefenseButtonClicked, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}
