/*
 * Carries initialisation, login, graph requests and feed stories from the game to the social SDK,
 * and turns the SDK's native answers into managed results. Every reply passes through Deliver,
 * which runs an internal reader, a caller's callback or both. Initialisation has to be requested
 * before a login; a successful login then sends the profile and friends requests, whose readers
 * link the account and fill the friends map. The flags, the pending login callback and the map are
 * process-wide statics, so there is one login slot for the whole game.
 */
#include "game/online/FacebookHelper.h"

#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/DeploymentSettings.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "game/content/SqlText.h"
#include "game/content/Text.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "plat/social.h"
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::DictionaryExtended;

namespace
{
Ref<String> Str(const char* text)
{
    return String::NewUtf8(text);
}
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}

plat::SocialNetworkFake& Sdk()
{
    return plat::SocialNetworkFake::Get();
}

// An SDK callback that hands its result to a managed callback. The callback is
// held through a handle, since the SDK keeps it in native memory; a managed error
// of the reader ends at the log.
plat::SocialCallback Deliver(void (*reader)(Ref<FBResult>), Ref<FacebookDelegate> callback)
{
    objrt::Handle<FacebookDelegate> held(callback);
    return [reader, held](const plat::SocialResult& r) {
        // An empty SDK error becomes null; HasError is false for either form.
        Ref<FBResult> result =
            objrt::New<FBResult>(Str(r.text), r.error.empty() ? Ref<String>(nullptr) : Str(r.error));
        try
        {
            // The reader comes first, so the callback sees what it stored. Both share one try
            // block: if the reader raises, the callback is not invoked.
            if (reader)
                reader(result);
            if (Ref<FacebookDelegate> target = held.Target())
                target->Invoke(result);
        }
        catch (const objrt::ManagedException& error)
        {
            D::Exception(Ref<System::Exception>(error.Object()), false);
        }
    };
}

// Casts a parsed value to a map or raises, naming the place in the message: "top level" gives "The
// reply's top level is not a map."
Ref<Dict> AsMap(const Ref<System::Object>& value, const char* what)
{
    Ref<Dict> map = value.As<Dict>();
    if (!map)
        objrt::ThrowOf<System::InvalidCastException>((std::string("The reply's ") + what + " is not a map.").c_str());
    return map;
}

// Only an absent key raises here. A key that is present with a null value returns null, and the
// caller's AsMap, AsList or TextOf then rejects it.
Ref<System::Object> Member(const Ref<Dict>& map, const char* key)
{
    Ref<System::Object> value = nullptr;
    if (!map->TryGetValue(Str(key), value))
        objrt::ThrowOf<System::Collections::Generic::KeyNotFoundException>(
            (std::string("The reply has no \"") + key + "\".").c_str());
    return value;
}

// The value's text form; a null value raises.
Ref<String> TextOf(const Ref<System::Object>& value, const char* key)
{
    if (!value)
        objrt::ThrowNullReference((std::string("The reply's \"") + key + "\" is null.").c_str());
    // Text is returned as it is and other values are converted, so an id sent as the number 42 and
    // one sent as "42" give the same map key.
    if (Ref<String> text = value.As<String>())
        return text;
    return value->ToString();
}

Ref<objrt::Array<Ref<System::Object>>> AsList(const Ref<System::Object>& value, const char* what)
{
    Ref<objrt::Array<Ref<System::Object>>> list = value.As<objrt::Array<Ref<System::Object>>>();
    if (!list)
        objrt::ThrowOf<System::InvalidCastException>((std::string("The reply's ") + what + " is not a list.").c_str());
    return list;
}

// Stands in for a caller's callback in CallFBInit, so that the SDK has a target to call.
void InitComplete() {}
}

Ref<String> FBResult::ToString()
{
    // A null text prints as empty, and the error part appears only if there is one: text "{}" with
    // error "timeout" gives "text: {}, error: timeout".
    std::string text = "text: " + (m_text ? objrt::ToUtf8(m_text) : std::string());
    if (HasError())
        text += ", error: " + objrt::ToUtf8(m_error);
    return Str(text);
}

// Sets the id and name only; the friends reader adds the picture and the score afterwards, when
// the reply has them.
void FacebookFriend::ctor(Ref<String> fb_id, Ref<String> name)
{
    System::Object::ctor();
    FbID = fb_id;
    FbName = name;
}

// Wraps the plain map so that the reading of the keys stays in the DictionaryExtended constructor
// alone.
void FacebookFriend::ctor(Ref<Dict> dictionary)
{
    ctor(objrt::New<DictionaryExtended>(dictionary));
}

void FacebookFriend::ctor(Ref<DictionaryExtended> info)
{
    System::Object::ctor();
    FbID = info->Get<Ref<String>>("FbID");
    FbName = info->Get<Ref<String>>("FbName");
    pictureURL = info->Get<Ref<String>>("pictureURL");
    score = info->Get<int32_t>("score");
}

// Wraps the record in the same way, leaving the reading to the extended form's constructor.
void FacebookFriend::ctor(Ref<UlviBase::SerializationInfo> info)
{
    ctor(objrt::New<UlviBase::SerializationInfoExtended>(info));
}

void FacebookFriend::ctor(Ref<UlviBase::SerializationInfoExtended> info)
{
    System::Object::ctor();
    FbID = info->Get<Ref<String>>(Str("FbID"));
    FbName = info->Get<Ref<String>>(Str("FbName"));
    pictureURL = info->Get<Ref<String>>(Str("pictureURL"));
    score = info->Get<int32_t>(Str("score"));
}

// The key names must match those the serialisation constructor reads; a key renamed on one side
// only would no longer be found by the other.
void FacebookFriend::GetObjectData(Ref<UlviBase::SerializationInfo> info)
{
    info->AddValue(Str("FbID"), FbID);
    info->AddValue(Str("FbName"), FbName);
    info->AddValue(Str("pictureURL"), pictureURL);
    info->AddValue(Str("score"), objrt::Box(score));
}

// The inverse of the map constructor, under the same four keys. The score is boxed because the
// map's values are objects.
Ref<Dict> FacebookFriend::ToDict()
{
    Ref<Dict> d = objrt::New<Dict>();
    d->Add(Str("FbID"), FbID);
    d->Add(Str("FbName"), FbName);
    d->Add(Str("pictureURL"), pictureURL);
    d->Add(Str("score"), objrt::Box(score));
    return d;
}

// The guarded way in: a second call only warns, and its callback is not invoked. The flag it tests
// is set by InitSdk, so an initialisation made directly through InitSdk also counts.
void FacebookHelper::CallFBInit(Ref<InitDelegate> onInitComplete)
{
    if (S().isInitCalled)
    {
        D::Warn(Str("Facebook plugin was already initialzed."), false);
        return;
    }
    if (!onInitComplete)
    {
        // The default delegate is made on first need and kept in the statics for reuse.
        if (!S().defaultInit)
            S().defaultInit = objrt::NewDelegate<InitDelegate>(&InitComplete);
        onInitComplete = S().defaultInit;
    }
    InitSdk(onInitComplete, nullptr);
}

// Has no guard of its own, so it can run repeatedly. The callbacks are held through handles
// because the SDK keeps them in native memory, as in Deliver. A missing graph setting is passed on
// as an empty address.
void FacebookHelper::InitSdk(Ref<InitDelegate> onInitComplete, Ref<HideVantaDelegate> onHideVanta)
{
    Ref<String> graph = UlviBase::DeploymentSettings::Get("SocialGraphUrl");
    Sdk().SetGraphUrl(graph ? objrt::ToUtf8(graph) : std::string());
    objrt::Handle<InitDelegate> held(onInitComplete);
    std::function<void(bool)> hide;
    // Without a callback the function object stays empty, which is what the SDK then receives.
    if (onHideVanta)
        hide = [heldHide = objrt::Handle<HideVantaDelegate>(onHideVanta)](bool isGameShown) {
            if (Ref<HideVantaDelegate> target = heldHide.Target())
                target->Invoke(isGameShown);
        };
    Sdk().Init(
        [held] {
            // Set before the callback is invoked, so that code in the callback already sees
            // IsInitialized as true.
            S().isInitialized = true;
            if (Ref<InitDelegate> target = held.Target())
                target->Invoke();
        },
        std::move(hide));
    // Records that initialisation was requested, whereas isInitialized records that it finished.
    // CallFBLogin tests this flag, so a login may be attempted between the two.
    S().isInitCalled = true;
}

// Starts a login and reports its outcome through the callback, including a call made before
// initialisation, which gets an error result instead of an exception. The polling popup shown here
// is hidden by LoginCallback, or by the handler below if the SDK throws.
void FacebookHelper::CallFBLogin(Ref<FacebookDelegate> onLoginFinished)
{
    if (!S().isInitCalled)
    {
        if (onLoginFinished)
            onLoginFinished->Invoke(objrt::New<FBResult>(String::Empty(), Str("Facebook plugin has not yet initialized")));
        return;
    }
    D::Log(Str("CallFBLogin() called"), false);
    // The callback is parked in the static slot and Deliver gets none, because LoginCallback may
    // replace the result before handing it on. The slot holds one callback, that of the latest
    // call.
    S().loginCallback = onLoginFinished;
    if (Ref<PopupService> popups = UlviBase::Service::Find<PopupService>())
        popups->ShowPolling();
    try
    {
        Sdk().Login(kScope, Deliver(&FacebookHelper::LoginCallback, nullptr));
    }
    catch (const std::exception& error)
    {
        D::Error(Str(error.what()), false);
        if (Ref<PopupService> popups = UlviBase::Service::Find<PopupService>())
            popups->HidePolling();
        // The slot is emptied before the call, so a callback that starts another login can store
        // its own without losing it. If LoginCallback has already taken the callback, the slot is
        // null and it is not invoked twice.
        if (Ref<FacebookDelegate> callback = S().loginCallback)
        {
            S().loginCallback = nullptr;
            callback->Invoke(objrt::New<FBResult>(String::Empty(), Str(error.what())));
        }
    }
}

// Sorts the SDK's answer into three outcomes: logged in, cancelled (no error, yet no logged-in
// user) and failed. In each one the polling popup is hidden before the parked callback gets the
// result.
void FacebookHelper::LoginCallback(Ref<FBResult> result)
{
    D::Log(Str("LoginCallback() called"), false);
    if (!result->HasError())
    {
        if (Sdk().IsLoggedIn())
        {
            D::Log(Str("Going to fetch user Basic data"), false);
            // The two requests are only sent here. The login callback below does not wait for
            // their replies, so the friends map may still be unfilled when it runs.
            Sdk().Graph(kProfilePath, "GET", {}, Deliver(&FacebookHelper::BasicFacebookData, nullptr));
            Sdk().Graph(kFriendsPath, "GET", {}, Deliver(&FacebookHelper::GetFacebookFriendsData, nullptr));
        }
        else
            result = objrt::New<FBResult>(result->m_text, Str("Login cancelled by Player"));
    }
    else if (Ref<PopupService> popups = UlviBase::Service::Find<PopupService>();
             popups && UlviBase::Service::Find<SqlText>())
    {
        // Only an SDK error brings up this popup. A cancelled login gets its error text in the
        // branch above and reaches the caller without a popup.
        popups->ShowErrorPopup(Text::Get(Str("POPUP_CONNECTION_ERROR_TEXT")),
                               Text::Get(Str("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT")), GameErrorType::OtherErrors,
                               Text::Get(Str("OK_TEXT")), nullptr, true);
    }
    if (Ref<PopupService> popups = UlviBase::Service::Find<PopupService>())
        popups->HidePolling();
    if (Ref<FacebookDelegate> callback = S().loginCallback)
    {
        // Emptied before the call for the same reason as in CallFBLogin's error path.
        S().loginCallback = nullptr;
        callback->Invoke(result);
    }
    D::Log(Str(std::string("LoginCallback response: ") + Utf8(result->m_text)), false);
    if (result->HasError())
        D::Warn(Str(std::string("LoginCallback error: ") + Utf8(result->m_error)), false);
}

// Links the profile in the reply to the game account. The reply must be a map, but its members are
// optional: a name or id that is absent or not text goes to the loader as null.
void FacebookHelper::BasicFacebookData(Ref<FBResult> result)
{
    D::Log(Str(std::string("BasicFacebookData() called. result: ") + Utf8(result->ToString())), false);
    Ref<Dict> profile = AsMap(UlviBase::Json::Deserialize(result->m_text), "top level");
    D::Log(Str("going to call GameLoader.Instance.MapSocial() "), false);
    Ref<System::Object> name = nullptr;
    Ref<System::Object> id = nullptr;
    profile->TryGetValue(Str("name"), name);
    profile->TryGetValue(Str("id"), id);
    UlviBase::GameLoader::get_Instance()->MapSocial(name.As<String>(), id.As<String>(), UlviBase::TYPE_SOCIAL::FACEBOOK);
}

// Reads the friends one by one and stores each as soon as it is complete. If a malformed entry
// raises, the friends read before it stay in the map and those after it are not read.
void FacebookHelper::GetFacebookFriendsData(Ref<FBResult> result)
{
    D::Log(Str(std::string("GetFacebookFriendsData() called. result: ") + Utf8(result->ToString())), false);
    Ref<Dict> reply = AsMap(UlviBase::Json::Deserialize(result->m_text), "top level");
    Ref<objrt::Array<Ref<System::Object>>> list = AsList(Member(reply, "data"), "\"data\"");
    std::string appId = Sdk().AppId();
    for (int32_t i = 0; i < list->Length(); ++i)
    {
        Ref<Dict> entry = AsMap((*list)[i], "friend");
        Ref<System::Object> idValue = nullptr;
        // An entry without an id has no key to be stored under, so it is skipped; a missing name
        // or picture raises instead.
        if (!entry->TryGetValue(Str("id"), idValue))
            continue;
        Ref<String> id = TextOf(idValue, "id");
        Ref<String> name = TextOf(Member(entry, "name"), "name");
        Ref<FacebookFriend> f = objrt::New<FacebookFriend>(id, name);
        // The picture is nested: the address is at "picture", then "data", then "url".
        Ref<Dict> picture = AsMap(Member(AsMap(Member(entry, "picture"), "picture"), "data"), "picture data");
        Ref<System::Object> silhouette = nullptr;
        picture->TryGetValue(Str("is_silhouette"), silhouette);
        // Only a real boolean true counts. An absent flag or one of another type reads as false,
        // and then the address is required. For a silhouette the friend keeps no picture address.
        bool isSilhouette = silhouette && silhouette->klass() == objrt::ClassOf<bool>() && objrt::Unbox<bool>(silhouette);
        if (!isSilhouette)
            f->pictureURL = TextOf(Member(picture, "url"), "url");
        Ref<System::Object> scores = nullptr;
        // Scores are optional: when they are absent or not a map, the friend is stored without
        // one.
        if (entry->TryGetValue(Str("scores"), scores) && scores.As<Dict>())
        {
            Ref<objrt::Array<Ref<System::Object>>> entries = AsList(Member(scores.As<Dict>(), "data"), "scores");
            for (int32_t k = 0; k < entries->Length(); ++k)
            {
                Ref<Dict> score = AsMap((*entries)[k], "score");
                Ref<Dict> application = AsMap(Member(score, "application"), "application");
                Ref<System::Object> appValue = nullptr;
                // The list can hold scores from several applications and only this one's counts.
                // With application id "77" and entries for "12" and "77", the first is passed
                // over, the second supplies the score, and the loop ends.
                if (!application->TryGetValue(Str("id"), appValue) || !appValue ||
                    objrt::ToUtf8(TextOf(appValue, "id")) != appId)
                    continue;
                Ref<System::Object> value = nullptr;
                score->TryGetValue(Str("score"), value);
                // A matching entry whose score is absent or null counts as 0.
                f->score = value ? static_cast<int32_t>(UlviBase::ToInt64(value, "score")) : 0;
                break;
            }
        }
        // Add raises on a key that is already there, so the old entry is removed first; this lets
        // a repeated fetch replace a friend. Friends missing from the new reply stay until the map
        // is cleared.
        S().fbFriends->Remove(id);
        S().fbFriends->Add(id, f);
    }
}

// Passes the raw reply to the caller without a reader, so nothing is linked or stored. When no
// user is logged in, no request is sent and the callback is never invoked; the three requests
// below behave the same way.
void FacebookHelper::GetBasicFBData(Ref<FacebookDelegate> callback)
{
    if (Sdk().IsLoggedIn())
        Sdk().Graph(kProfilePath, "GET", {}, Deliver(nullptr, callback));
}

// Asks for the same friends path as the login does, but the friends map is left as it is; the
// caller reads the reply.
void FacebookHelper::GetFBFriendsData(Ref<FacebookDelegate> callback)
{
    if (Sdk().IsLoggedIn())
        Sdk().Graph(kFriendsPath, "GET", {}, Deliver(nullptr, callback));
}

// The score travels as decimal text in the form field "score", so 250 is sent as "250".
void FacebookHelper::PostScoreToFB(int32_t score, Ref<FacebookDelegate> callback)
{
    if (Sdk().IsLoggedIn())
        Sdk().Graph("/me/scores", "POST", {{"score", std::to_string(score)}}, Deliver(nullptr, callback));
}

// A null url is treated like a missing login: nothing is sent and the callback stays silent.
void FacebookHelper::GetDataFromAPI(Ref<String> url, Ref<FacebookDelegate> callback)
{
    if (Sdk().IsLoggedIn() && url)
        Sdk().Graph(objrt::ToUtf8(url), "GET", {}, Deliver(nullptr, callback));
}

// Builds the story without sending it, so it works without a login. A null friend id or a missing
// setting becomes an empty string.
plat::SocialFeedStory FacebookHelper::FeedStoryFor(Ref<String> friend_fbid)
{
    plat::SocialFeedStory story;
    story.to = friend_fbid ? objrt::ToUtf8(friend_fbid) : std::string();
    Ref<String> link = UlviBase::DeploymentSettings::Get("AppUrl");
    story.link = link ? objrt::ToUtf8(link) : std::string();
    story.linkName = "App Store Link";
    story.linkCaption = "Link Caption";
    story.linkDescription = "Link Description";
    // The story's image: a setting of the deployment, as the store page is.
    Ref<String> picture = UlviBase::DeploymentSettings::Get("SocialFeedPictureUrl");
    story.picture = picture ? objrt::ToUtf8(picture) : std::string();
    return story;
}

// Needs both a logged-in user and a friend id; otherwise it returns without showing the dialog or
// invoking the callback.
void FacebookHelper::FeedFriend(Ref<String> friend_fbid, Ref<FacebookDelegate> callback)
{
    if (!Sdk().IsLoggedIn() || !friend_fbid)
        return;
    Sdk().FeedDialog(FeedStoryFor(friend_fbid), Deliver(nullptr, callback));
}

bool FacebookHelper::IsLoggedIn()
{
    return Sdk().IsLoggedIn();
}

// Judged by the game account's social id, not by the SDK's session: an account linked earlier
// counts as bound even while nobody is logged in. Without a player the answer is false.
bool FacebookHelper::IsFacebookAccountBound()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player && player->social_id && player->social_id->Length() > 0;
}

// Takes the user id from the SDK, so it belongs after a successful login. The id is reported and
// stored even if no player is loaded; only the achievement step needs the player and its
// achievement manager.
void FacebookHelper::SaveSocialDetails()
{
    Ref<String> user = Str(Sdk().UserId());
    AnalyticsManager::trackFacebookLogin(user);
    VantaEngine::PlayerPrefs::SetString(Str(GameConstant::FB_ID), user);
    VantaEngine::PlayerPrefs::Save();
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        if (player->achievementMGR)
            player->achievementMGR->AchievmentActionCompleted(AchievementType::FacebookLogin, 0, 1);
}

// Removes only the stored preference. The player's social id is untouched, so
// IsFacebookAccountBound gives the same answer as before.
void FacebookHelper::ClearSocialDetails()
{
    VantaEngine::PlayerPrefs::DeleteKey(Str(GameConstant::FB_ID));
    VantaEngine::PlayerPrefs::Save();
}

// Clears the local traces, then ends the SDK session. The initialisation flags stay set, so a new
// login needs no second initialisation.
void FacebookHelper::CallFBLogout()
{
    ClearSocialDetails();
    S().fbFriends->Clear();
    Sdk().Logout();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::FBResult, "", "FBResult")
{
    using T = game::FBResult;
    c.Field("m_text", &T::m_text, Private);
    c.Field("m_error", &T::m_error, Private);
    c.Ctor(&T::ctor);
    c.Property("Text", &T::get_Text, nullptr, Public);
    c.Property("Error", &T::get_Error, nullptr, Public);
}

OBJRT_REGISTER(game::FacebookDelegate, "", "FacebookDelegate")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::InitDelegate, "", "InitDelegate")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::HideVantaDelegate, "", "HideVantaDelegate")
{
    objrt::RegisterDelegateClass(c);
}

// The constructor is overloaded, so each registration spells out its signature to select one.
OBJRT_REGISTER(game::FacebookFriend, "", "FacebookFriend")
{
    using T = game::FacebookFriend;
    c.Field("FbID", &T::FbID, Public);
    c.Field("FbName", &T::FbName, Public);
    c.Field("pictureURL", &T::pictureURL, Public);
    c.Field("score", &T::score, Public);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::String>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::Dict>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::DictionaryExtended>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::SerializationInfo>)>(&T::ctor);
    c.Ctor<void(objrt::Ref<UlviBase::SerializationInfoExtended>)>(&T::ctor);
    c.Method("ToDict", &T::ToDict, Public);
    c.Method("GetObjectData", &T::GetObjectData, Public);
}

OBJRT_REGISTER(game::FacebookHelper, "", "FacebookHelper")
{
    using T = game::FacebookHelper;
    // Abstract and sealed together are how .NET marks a static class: it can be neither
    // instantiated nor derived from.
    c.Abstract().Sealed();
    c.StaticField("fbFriends", &T::Statics::fbFriends, Private);
    c.StaticField("loginCallback", &T::Statics::loginCallback, Private);
    c.StaticField("isInitCalled", &T::Statics::isInitCalled, Private);
    c.StaticField("isInitialized", &T::Statics::isInitialized, Private);
    c.Method("CallFBInit", &T::CallFBInit, Public | Static);
    c.Method("InitSdk", &T::InitSdk, Public | Static);
    c.Method("CallFBLogin", &T::CallFBLogin, Public | Static);
    c.Method("CallFBLogout", &T::CallFBLogout, Public | Static);
    c.Method("SaveSocialDetails", &T::SaveSocialDetails, Public | Static);
    c.Method("ClearSocialDetails", &T::ClearSocialDetails, Public | Static);
    c.Method("IsFacebookAccountBound", &T::IsFacebookAccountBound, Public | Static);
}
