/*
 * Offers the player's social-network friends for invitation and remembers who was invited.
 * InitPopupWithData prunes the saved invitations, then fetches friends at once or goes through SDK
 * start and login first; both routes end in GetFacebookFriendsData, which parses the answer and
 * passes on to FilterAndDisplayFriends. The list handler and its rows share one friend list
 * through slot 0 of a data array. A row's button reaches the layer through a static event, so the
 * layer must be enabled to hear it. A posted invitation is saved and the rows are built again
 * without that friend.
 */
#include "game/screens/social/InviteFriendLayerHandler.h"
#include "game/base/ServerText.h"

#include "api/Textures.h"
#include "api/services/Debug.h"
#include "api/services/WWW.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Wire.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/FacebookHelper.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "plat/social.h"

#include <rapidjson/document.h>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> K(const char* text) { return String::NewUtf8(text); }
// Switches the shared overlay on or off without destroying it. With no popup service, or an
// overlay object that is gone, the call does nothing.
void SetBlocking(bool shown)
{
    if (Ref<PopupService> popups = Popups())
        if (Ref<VE::GameObject> blocking = popups->get_Blocking(); Alive(blocking))
            blocking->SetActive(shown);
}
// Null for a missing key and also for a value that is no object, because RapidJSON's FindMember
// may only be called on an object. This lets callers step down through nested members with one
// null check per level. The pointer refers into the document and is valid only as long as the
// document lives.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
// The text form of an id or name: a text, or a whole number as its digits.
bool TextOf(const rapidjson::Value* v, std::string* out)
{
    // Accepting null lets callers pass the result of Member straight in, so a missing member and
    // one of the wrong type fail alike.
    if (!v)
        return false;
    // Signed is tried before unsigned, so only numbers above the signed 64-bit maximum reach the
    // third branch. A fraction, a boolean or an object gives false and leaves the output as it
    // was.
    if (v->IsString())
        out->assign(v->GetString(), v->GetStringLength());
    else if (v->IsInt64())
        *out = std::to_string(v->GetInt64());
    else if (v->IsUint64())
        *out = std::to_string(v->GetUint64());
    else
        return false;
    return true;
}
// A score: a whole number that fits 32 bits, given as a number or as its decimal text
// ("120", "-3"); anything else is no score.
bool ScoreOf(const rapidjson::Value* v, int32_t* out)
{
    if (!v)
        return false;
    // IsInt holds only for numbers that fit 32 bits: 3000000000 fails here, is no string either,
    // and so is refused rather than cut down.
    if (v->IsInt())
    {
        *out = v->GetInt();
        return true;
    }
    if (!v->IsString())
        return false;
    const std::string_view text(v->GetString(), v->GetStringLength());
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end position has to be compared
    // too: "120" is read to its end and gives 120, while "12a" stops after two characters and is
    // refused. A text too large for 32 bits sets the error. The output is written only after these
    // checks pass.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return false;
    *out = value;
    return true;
}
// A saved time: a boxed whole number that fits 64 bits.
bool TimeOf(const Ref<System::Object>& value, int64_t* out)
{
    if (!value)
        return false;
    // The class of the box decides which type is unboxed, and the 32-bit kinds widen to 64 bits
    // without loss. A boxed text or floating-point number gives false, which makes
    // CurrentInvitations drop the entry.
    objrt::ClassInfo* k = value->klass();
    if (k == objrt::ClassOf<int64_t>())
        *out = objrt::Unbox<int64_t>(value);
    else if (k == objrt::ClassOf<int32_t>())
        *out = objrt::Unbox<int32_t>(value);
    else if (k == objrt::ClassOf<uint32_t>())
        *out = objrt::Unbox<uint32_t>(value);
    else
        return false;
    return true;
}
}

// ---- the layer

void InviteFriendLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Both places that start a fetch pass this field, so it has to be set before InitPopupWithData
    // or LoginCallback runs.
    m_currUrl = K(kFriendsQuery);
}

void InviteFriendLayerHandler::OnEnable()
{
    // Built once and kept, so that OnDisable can hand RemoveHandler the very delegate that was
    // added here, also after the layer has been switched off and on several times.
    if (!m_onInvitePressed)
        m_onInvitePressed = objrt::NewDelegate<UlviAction>(this, &InviteFriendLayerHandler::InviteFriendButtonPressed);
    objrt::AddHandler(InviteFriendItemHandler::S().OnInviteFriendButtonPressed, m_onInvitePressed);
}

// Pairs with OnEnable. The event is static and outlives the layer: if the handler stayed, a closed
// layer would still be called, and one that was enabled again would open the feed dialog twice for
// one press.
void InviteFriendLayerHandler::OnDisable()
{
    objrt::RemoveHandler(InviteFriendItemHandler::S().OnInviteFriendButtonPressed, m_onInvitePressed);
}

void InviteFriendLayerHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

// Each value is the time at which the waiting period ends, not the time of the invitation. With
// now = 1000, an entry of 999 is dropped and one of 1000 is still kept. The result is a new
// dictionary, so the saved one isn't changed while it is walked, and it is empty rather than null
// when nothing was saved.
Ref<UlviBase::Dict> InviteFriendLayerHandler::CurrentInvitations(Ref<UlviBase::Dict> saved, int64_t now)
{
    Ref<UlviBase::Dict> kept = objrt::New<UlviBase::Dict>();
    if (!saved)
        return kept;
    for (auto entry : *saved)
    {
        int64_t until = 0;
        // The order matters: TimeOf fills the time that the comparison after it reads. Kept values
        // are boxed again as 64-bit numbers, whichever whole-number type they were saved as.
        if (entry.key && TimeOf(entry.value, &until) && until >= now)
            kept->set_Item(entry.key, objrt::Box(until));
    }
    return kept;
}

void InviteFriendLayerHandler::InitPopupWithData()
{
    // The record is pruned before friends are requested because FilterAndDisplayFriends tests
    // against it once the answer is in. The pruning happens in memory; the player data is written
    // only by SaveInviteTime. Without a player the record starts empty.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    m_previousInvitedData = CurrentInvitations(player ? player->GetExtraInfo(K("Social"), K("FbFriends")) : nullptr,
                                               UlviBase::UlviBaseUtilities::CurrentTimeStamp());
    if (FacebookHelper::IsLoggedIn())
    {
        // Raised before the request goes out; GetFacebookFriendsData takes it down as its first
        // step, whether the request succeeded or not.
        SetBlocking(true);
        GetData(m_currUrl);
    }
    else
        CallFBInit();
}

// Doesn't touch the overlay itself: callers raise it first, since the answer arrives later in
// GetFacebookFriendsData.
void InviteFriendLayerHandler::GetData(Ref<String> query)
{
    FacebookHelper::GetDataFromAPI(
        query, objrt::NewDelegate<FacebookDelegate>(this, &InviteFriendLayerHandler::GetFacebookFriendsData));
}

void InviteFriendLayerHandler::CallFBInit()
{
    // Without a network the chain of start, login and fetch isn't begun. No overlay has been
    // raised on this route yet, so there is none to take down.
    if (UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        return;
    // The SDK's own initialisation, run again for this layer (the start scene ran it first):
    // it calls the login back and tells the layer whether the game shows under its dialogs.
    FacebookHelper::InitSdk(objrt::NewDelegate<InitDelegate>(this, &InviteFriendLayerHandler::OnInitCompleteLogin),
                            objrt::NewDelegate<HideVantaDelegate>(this, &InviteFriendLayerHandler::OnHideVanta));
}

void InviteFriendLayerHandler::OnHideVanta(bool isGameShown)
{
    VE::Debug::Log(String::NewUtf8(std::string("Is game showing? ") + (isGameShown ? "True" : "False")));
}

void InviteFriendLayerHandler::OnInitCompleteLogin()
{
    CallFBLogin();
}

void InviteFriendLayerHandler::CallFBLogin()
{
    VE::Debug::Log(K("CallFBLogin() called"));
    // The SDK keeps the callback in native memory: the layer is held through a handle,
    // and an answer after it was closed goes nowhere.
    objrt::Handle<InviteFriendLayerHandler> held(Ref<InviteFriendLayerHandler>(this));
    plat::SocialNetworkFake::Get().Login(FacebookHelper::kScope, [held](const plat::SocialResult& r) {
        Ref<InviteFriendLayerHandler> layer = held.Target();
        // Covers both a layer that has been collected, where the handle gives null, and one whose
        // engine object was destroyed while the login dialog was open.
        if (!Alive(layer))
            return;
        // The SDK calls this lambda from its own native code, so a managed exception is caught and
        // reported here instead of travelling up into the SDK.
        try
        {
            // An empty error text is turned into null, so that "no error" is told apart from an
            // error message when the result is examined.
            layer->LoginCallback(objrt::New<FBResult>(String::NewUtf8(r.text),
                                                      r.error.empty() ? Ref<String>(nullptr) : String::NewUtf8(r.error)));
        }
        catch (const objrt::ManagedException& error)
        {
            D::Exception(Ref<System::Exception>(error.Object()), false);
        }
    });
}

// Separates three outcomes: an error in the result, an answer without error but with nobody logged
// in, which counts as cancelled, and a real login. A null result is no error here; the login state
// then decides.
void InviteFriendLayerHandler::LoginCallback(Ref<FBResult> result)
{
    VE::Debug::Log(K("LoginCallback() called"));
    if (result && result->HasError())
    {
        VE::Debug::LogWarning(String::NewUtf8("LoginCallback request failed with error = " +
                                              objrt::ToUtf8(result->get_Error())));
        return;
    }
    if (!FacebookHelper::IsLoggedIn())
    {
        VE::Debug::LogWarning(K("LoginCallback Cancelled by Player"));
        return;
    }
    VE::Debug::Log(K("Going to fetch friends data"));
    // The same two steps as the logged-in branch of InitPopupWithData, so from here on both routes
    // behave alike.
    SetBlocking(true);
    GetData(m_currUrl);
}

// Works on its arguments alone and doesn't touch the layer. When it gives false, the lists and
// both link texts are as they were passed in. An object without a "data" array is still a valid
// answer and gives true with no friends added.
bool InviteFriendLayerHandler::ReadFriends(std::string_view answer, std::string_view appId,
                                           Ref<FacebookFriends> invitable, Ref<FacebookFriends> playing,
                                           std::string* next, std::string* previous)
{
    // Checked before parsing, so that an oversized answer is never built up as a document in
    // memory.
    if (answer.size() > plat::kMaxSocialGraphAnswerBytes)
        return false;
    rapidjson::Document doc;
    // The iterative parser keeps its state on the heap instead of recursing, so a deeply nested
    // answer can't exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(answer.data(), answer.size());
    if (doc.HasParseError() || !doc.IsObject())
        return false;
    if (const rapidjson::Value* data = Member(doc, "data"); data && data->IsArray())
        for (const rapidjson::Value& element : data->GetArray())
        {
            std::string id, name;
            // Id and name are both required, and an entry lacking either is skipped without ending
            // the loop. A numeric id such as 42 is taken as "42".
            if (!element.IsObject() || !TextOf(Member(element, "id"), &id) || !TextOf(Member(element, "name"), &name))
                continue;
            Ref<FacebookFriend> f = objrt::New<FacebookFriend>(String::NewUtf8(id), String::NewUtf8(name));
            const rapidjson::Value* picture = Member(element, "picture");
            const rapidjson::Value* pictureData = picture ? Member(*picture, "data") : nullptr;
            const rapidjson::Value* silhouette = pictureData ? Member(*pictureData, "is_silhouette") : nullptr;
            const rapidjson::Value* url = pictureData ? Member(*pictureData, "url") : nullptr;
            // The picture counts only when the flag is literally false and the address is text. A
            // missing flag is treated like a silhouette: pictureURL stays unset and the row starts
            // no download.
            if (silhouette && silhouette->IsFalse() && url && url->IsString())
                f->pictureURL = String::NewUtf8(std::string_view(url->GetString(), url->GetStringLength()));
            bool plays = false;
            const rapidjson::Value* scores = Member(element, "scores");
            const rapidjson::Value* entries = scores ? Member(*scores, "data") : nullptr;
            // Scores decide which list the friend goes into. With appId "77", the entries {77,
            // "120"} and {88, 5} give score 120 and the playing list; {88, 5} alone leaves the
            // friend invitable. A score of 0 for this game still counts as playing, and if several
            // entries match, the last one sets the score.
            if (entries && entries->IsArray())
                for (const rapidjson::Value& entry : entries->GetArray())
                {
                    const rapidjson::Value* application = Member(entry, "application");
                    const rapidjson::Value* applicationId = application ? Member(*application, "id") : nullptr;
                    const rapidjson::Value* score = Member(entry, "score");
                    std::string owner;
                    int32_t value = 0;
                    // An entry for this game whose score can't be read is passed over as well, so
                    // on its own it doesn't make the friend a player.
                    if (!TextOf(applicationId, &owner) || owner != appId || !ScoreOf(score, &value))
                        continue;
                    f->score = value;
                    plays = true;
                }
            (plays ? playing : invitable)->Add(f);
        }
    // Each link is written only if it is present as text; otherwise the caller's string keeps its
    // value, which is empty in GetFacebookFriendsData.
    if (const rapidjson::Value* paging = Member(doc, "paging"))
    {
        if (const rapidjson::Value* n = Member(*paging, "next"); n && n->IsString())
            next->assign(n->GetString(), n->GetStringLength());
        if (const rapidjson::Value* p = Member(*paging, "previous"); p && p->IsString())
            previous->assign(p->GetString(), p->GetStringLength());
    }
    return true;
}

void InviteFriendLayerHandler::GetFacebookFriendsData(Ref<FBResult> result)
{
    // Comes ahead of every return below, so a failed request can't leave the screen covered.
    SetBlocking(false);
    if (!result || result->HasError())
    {
        VE::Debug::LogWarning(String::NewUtf8("Fetch Facebook Friend request failed with error = " +
                                              (result ? objrt::ToUtf8(result->get_Error()) : std::string())));
        return;
    }
    // Replaced only after the error check, so a failed request leaves the friends of an earlier
    // answer in place.
    m_invitableFriends = objrt::New<FacebookFriends>();
    // Lives for this call only: friends who already play are written to the log and are not shown
    // in the rows.
    Ref<FacebookFriends> playing = objrt::New<FacebookFriends>();
    const std::string text = result->get_Text() ? objrt::ToUtf8(result->get_Text()) : std::string();
    VE::Debug::Log(String::NewUtf8("Facebook Friend Request success " + UlviBase::ServerText::ForLog(text)));
    std::string next, previous;
    // A false result doesn't end the method: both lists are still empty, so only the headings are
    // logged and FilterAndDisplayFriends stops at its count check.
    if (!ReadFriends(text, plat::SocialNetworkFake::Get().AppId(), m_invitableFriends, playing, &next, &previous))
        VE::Debug::LogWarning(K("Fetch Facebook Friend request failed with error = the answer is no JSON object"));
    if (!next.empty())
        m_nextUrl = String::NewUtf8(next);
    if (!previous.empty())
        m_previousUrl = String::NewUtf8(previous);
    // Each list under its heading, a line per friend; past the first few hundred of a list
    // one line tells how many there are (an answer of a hundred thousand friends would
    // otherwise write a hundred thousand lines).
    auto names = [](const char* heading, const Ref<FacebookFriends>& list) {
        // A list of 250 gives 200 names and then one line with the total of 250; a list of exactly
        // 200 gives its names and no total.
        constexpr int32_t kLoggedNames = 200;
        VE::Debug::Log(String::NewUtf8(heading));
        const int32_t count = list->get_Count();
        for (int32_t i = 0; i < count && i < kLoggedNames; ++i)
            VE::Debug::Log(String::NewUtf8("----- " + objrt::ToUtf8(list->get_Item(i)->FbName)));
        if (count > kLoggedNames)
            VE::Debug::Log(String::NewUtf8("----- ... (" + std::to_string(count) + " friends)"));
    };
    names(" ============================================ INVITEABLE FRIEND ======================================",
          m_invitableFriends);
    names(" ============================================ ALREADY PLAYING FRIENDS ======================================",
          playing);
    FilterAndDisplayFriends();
}

// Can be run repeatedly on its own result, as FeedFriendResponse does: friends already removed
// stay out, and the one just invited goes too.
void InviteFriendLayerHandler::FilterAndDisplayFriends()
{
    if (!m_invitableFriends)
        return;
    if (m_previousInvitedData && m_previousInvitedData->get_Count() > 0)
    {
        // Survivors go into a new list instead of being removed in place, because the data array
        // handed out earlier still refers to the old list and its indices must not shift under the
        // rows.
        Ref<FacebookFriends> kept = objrt::New<FacebookFriends>();
        // A friend without an id can't be matched and is kept. The id is tested before
        // ContainsKey, so no null key is looked up.
        for (int32_t i = 0; i < m_invitableFriends->get_Count(); ++i)
            if (Ref<FacebookFriend> f = m_invitableFriends->get_Item(i); f && !(f->FbID && m_previousInvitedData->ContainsKey(f->FbID)))
                kept->Add(f);
        m_invitableFriends = kept;
    }
    if (m_invitableFriends->get_Count() < 1 || !Alive(m_listHandler))
        return;
    // One slot holding the whole list. The list handler and the rows both read slot 0 and expect
    // this type there.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_invitableFriends;
    // The data goes in before the rows are made, because InitItem fills a row at once from the
    // friend list.
    m_listHandler->SetData(data);
    // The number of rows is fixed and independent of the number of friends: for 40 friends it asks
    // for 5 rows over 40 entries, and UpdateItem gives a row its new entry.
    m_listHandler->CreateList(kRows, m_invitableFriends->get_Count(), ListType::Horizontal, false);
}

void InviteFriendLayerHandler::InviteFriendButtonPressed(Args param)
{
    if (!param || param->Length() < 2)
        return;
    // Kept in a field because the feed answer doesn't say which friend it was for;
    // FeedFriendResponse reads it from here. Slot 1 is the friend, and an object of another type
    // becomes null and ends the call.
    m_currFriendToInvite = (*param)[1].As<FacebookFriend>();
    if (!m_currFriendToInvite)
        return;
    FacebookHelper::FeedFriend(m_currFriendToInvite->FbID,
                               objrt::NewDelegate<FacebookDelegate>(this, &InviteFriendLayerHandler::FeedFriendResponse));
}

void InviteFriendLayerHandler::FeedFriendResponse(Ref<FBResult> result)
{
    if (!result || result->HasError())
    {
        VE::Debug::Log(String::NewUtf8("Fetch Facebook Friend request failed with error = " +
                                       (result ? objrt::ToUtf8(result->get_Error()) : std::string())));
        return;
    }
    const std::string text = result->get_Text() ? objrt::ToUtf8(result->get_Text()) : std::string();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    // Only an answer with a "post_id" counts as posted. Anything else, such as an empty object,
    // returns here and the friend can still be invited.
    if (doc.HasParseError() || !doc.IsObject() || !Member(doc, "post_id"))
        return;
    if (Ref<PopupService> popups = Popups())
        popups->ShowGeneralInfoPopup(K("Testing Json"), String::NewUtf8(text), String::Empty(), false, nullptr, false);
    // Saving has to come before filtering: the filter reads the record changed here, and in the
    // other order the invited friend would stay in the rows.
    SaveInviteTime(m_currFriendToInvite);
    FilterAndDisplayFriends();
}

// Stores when the friend may be invited again. At time 1000 with a waiting time of 500 it writes
// 1500; CurrentInvitations then keeps the entry up to 1500 and drops it at 1501. The sum is made
// in 64 bits, and a second invitation overwrites the first.
void InviteFriendLayerHandler::SaveInviteTime(Ref<FacebookFriend> friendToInvite)
{
    if (!friendToInvite || !friendToInvite->FbID)
        return;
    // InitPopupWithData always leaves a dictionary here, so this matters only if a friend is saved
    // before it has run.
    if (!m_previousInvitedData)
        m_previousInvitedData = objrt::New<UlviBase::Dict>();
    m_previousInvitedData->set_Item(friendToInvite->FbID,
                                    objrt::Box(UlviBase::UlviBaseUtilities::CurrentTimeStamp() +
                                               static_cast<int64_t>(GameConstant::FB_FRIEND_RE_INVITE_TIME)));
    // The whole record is written, so entries pruned by InitPopupWithData vanish from the player
    // data as well. Without a player the invitation is remembered only in this layer.
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->SaveExtraInfo(K("Social"), K("FbFriends"), m_previousInvitedData);
}

// ---- the list and its rows

void InviteFriendListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    // Adds the fixed item size, so the layer passes only the counts and the direction.
    UIObjectList::CreateList(createCount, dataCount, InviteFriendLayerHandler::kItemSize, listType, loop);
}

void InviteFriendListHandler::RefreshListContent(int32_t index)
{
    // Read again on each refresh, so that a list set later through SetData is picked up. If the
    // array is empty, the former list stays.
    if (m_data && m_data->Length() > 0)
        m_friendListData = (*m_data)[0].As<FacebookFriends>();
    UIObjectList::RefreshListContent(index);
}

// The base sets the row up first, then the row is named and filled. SetData must have run before
// this, or PopulateDataToIndex finds no list and only logs an error.
void InviteFriendItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                       int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    NameAfter(index);
    PopulateDataToIndex(index);
}

void InviteFriendItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // A null or empty array, or a slot of another type, clears the list. The row then logs an
    // error when filled and ignores its button.
    m_friendListData = data && data->Length() > 0 ? (*data)[0].As<FacebookFriends>() : Ref<FacebookFriends>(nullptr);
    VE::Debug::LogWarning(String::NewUtf8("Friend list data is : " +
                                          std::to_string(m_friendListData ? m_friendListData->get_Count() : 0)));
}

// Gives an existing row another entry: the same naming and filling as InitItem, without the base's
// set-up.
void InviteFriendItemHandler::UpdateItem(int32_t index)
{
    NameAfter(index);
    PopulateDataToIndex(index);
}

void InviteFriendItemHandler::PopulateDataToIndex(int32_t index)
{
    if (!m_friendListData || index < 0 || index >= m_friendListData->get_Count())
    {
        VE::Debug::LogError(K("Index out of bounds"));
        return;
    }
    Init(m_friendListData->get_Item(index));
}

// The name is set at once, while the picture follows later from a coroutine, so filling a row
// doesn't wait for the network.
void InviteFriendItemHandler::Init(Ref<FacebookFriend> friendData)
{
    if (!friendData)
        return;
    if (Alive(m_nameLabel))
        m_nameLabel->set_text(friendData->FbName ? friendData->FbName : String::Empty());
    // No picture (a silhouette): no request; the row keeps its picture.
    if (friendData->pictureURL && friendData->pictureURL->Length() > 0)
        StartCoroutine(Ref<System::Collections::IEnumerator>(GetImage(friendData->pictureURL)));
}

objrt::Coro InviteFriendItemHandler::GetImage(Ref<String> url)
{
    Ref<VE::WWW> request = objrt::New<VE::WWW>(url);
    // Hands control back to the engine between checks. Without the yield this loop would hold up
    // the game until the download ended.
    while (!request->get_isDone())
        co_yield nullptr;
    Ref<String> error = request->get_error();
    if (error && error->Length() > 0)
        co_return;
    // Tested after the wait, not before it, because the widget may have been destroyed while the
    // picture was loading.
    if (Alive(m_displayPic))
        if (Ref<VE::Texture2D> texture = request->get_texture(); Alive(texture))
            m_displayPic->set_mainTexture(texture);
}

void InviteFriendItemHandler::OnInviteFriendButtonClicked()
{
    // The index is checked against the list as it is now, which may be shorter than when the row
    // was filled.
    if (!m_friendListData || m_currentIndex < 0 || m_currentIndex >= m_friendListData->get_Count())
        return;
    // For row 3 this is [3, friend 3]. InviteFriendButtonPressed wants at least two entries and
    // reads the friend from slot 1, so the order is fixed.
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(m_currentIndex);
    (*args)[1] = m_friendListData->get_Item(m_currentIndex);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInviteFriendButtonPressed, args);
}
}

using namespace objrt::attrs;

// The list handler is the one field without NotSerialized; the others hold state that the layer
// builds while it runs.
OBJRT_REGISTER(game::InviteFriendLayerHandler, "", "InviteFriendLayerHandler")
{
    using T = game::InviteFriendLayerHandler;
    c.Ctor(&T::ctor);
    c.Method("OnHideVanta", &T::OnHideVanta, Public);
    c.Field("m_listHandler", &T::m_listHandler, Public);
    c.Field("m_currUrl", &T::m_currUrl, Private | NotSerialized);
    c.Field("m_nextUrl", &T::m_nextUrl, Private | NotSerialized);
    c.Field("m_previousUrl", &T::m_previousUrl, Private | NotSerialized);
    c.Field("m_currFriendToInvite", &T::m_currFriendToInvite, Private | NotSerialized);
    c.Field("m_previousInvitedData", &T::m_previousInvitedData, Private | NotSerialized);
    c.Field("m_invitableFriends", &T::m_invitableFriends, Private | NotSerialized);
    c.Field("m_onInvitePressed", &T::m_onInvitePressed, Private | NotSerialized);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("InitPopupWithData", &T::InitPopupWithData, Public);
    c.Method("OnInitCompleteLogin", &T::OnInitCompleteLogin, Private);
    c.Method("LoginCallback", &T::LoginCallback, Private);
    c.Method("GetFacebookFriendsData", &T::GetFacebookFriendsData, Private);
    c.Method("InviteFriendButtonPressed", &T::InviteFriendButtonPressed, Private);
    c.Method("FeedFriendResponse", &T::FeedFriendResponse, Private);
}

OBJRT_REGISTER(game::InviteFriendListHandler, "", "InviteFriendListHandler")
{
    using T = game::InviteFriendListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_friendListData", &T::m_friendListData, Private | NotSerialized);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
}

OBJRT_REGISTER(game::InviteFriendItemHandler, "", "InviteFriendItemHandler")
{
    using T = game::InviteFriendItemHandler;
    c.Ctor(&T::ctor);
    // Belongs to the class and not to a row, hence StaticField: all rows raise the same event, and
    // the layer subscribes once instead of to each row.
    c.StaticField("OnInviteFriendButtonPressed", &T::Statics::OnInviteFriendButtonPressed, Public);
    c.Field("m_nameLabel", &T::m_nameLabel, Public);
    c.Field("m_displayPic", &T::m_displayPic, Public);
    c.Field("m_friendListData", &T::m_friendListData, Private | NotSerialized);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("GetImage", &T::GetImage, Private);
    c.Method("OnInviteFriendButtonClicked", &T::OnInviteFriendButtonClicked, Public);
}
