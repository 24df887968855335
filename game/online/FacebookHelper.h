#pragma once
// The game's way to the social network: the SDK is initialised once, a login
// asks for the fixed permission scope and links the player's profile to the game
// account through the game loader, the friends come with their pictures and their
// scores in this application into one process-wide map, and the linked user id is
// kept in the player preference "FB_ID". Graph requests go to the deployment
// setting "SocialGraphUrl".
#include "objrt/delegate.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "plat/social.h"
#include "System/Collections/Generic/Dictionary.h"

#include <string_view>

namespace UlviBase
{
class DictionaryExtended;
class SerializationInfo;
class SerializationInfoExtended;
}

namespace game
{
// What the SDK hands to a callback: the answer's text and its error (null or
// empty without one).
class FBResult : public System::Object
{
    OBJRT_CLASS(FBResult, System::Object)

public:
    objrt::Ref<System::String> m_text;
    objrt::Ref<System::String> m_error;

    void ctor(objrt::Ref<System::String> text, objrt::Ref<System::String> error)
    {
        System::Object::ctor();
        m_text = text;
        m_error = error;
    }
    objrt::Ref<System::String> get_Text() { return m_text; }
    objrt::Ref<System::String> get_Error() { return m_error; }
    bool HasError() { return m_error && m_error->Length() > 0; }
    objrt::Ref<System::String> ToString() override;
};

class FacebookDelegate : public objrt::DelegateOf<void(objrt::Ref<FBResult>)>
{
    OBJRT_CLASS(FacebookDelegate, objrt::DelegateOf<void(objrt::Ref<FBResult>)>)
};

class InitDelegate : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(InitDelegate, objrt::DelegateOf<void()>)
};

// Told whether the game is shown while the SDK's dialogs cover it.
class HideVantaDelegate : public objrt::DelegateOf<void(bool)>
{
    OBJRT_CLASS(HideVantaDelegate, objrt::DelegateOf<void(bool)>)
};

class FacebookFriend : public System::Object
{
    OBJRT_CLASS(FacebookFriend, System::Object)

public:
    objrt::Ref<System::String> FbID;
    objrt::Ref<System::String> FbName;
    objrt::Ref<System::String> pictureURL;
    int32_t score;

    void ctor(objrt::Ref<System::String> fb_id, objrt::Ref<System::String> name);
    // The four keys; a missing one reads as null (texts) or 0.
    void ctor(objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>>
                  dictionary);
    void ctor(objrt::Ref<UlviBase::DictionaryExtended> info);
    // The same four keys from a serialisation record.
    void ctor(objrt::Ref<UlviBase::SerializationInfo> info);
    void ctor(objrt::Ref<UlviBase::SerializationInfoExtended> info);
    objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>> ToDict();
    // Writes the four keys into the record ("score" as an integer).
    void GetObjectData(objrt::Ref<UlviBase::SerializationInfo> info);
};

class FacebookHelper : public System::Object
{
    OBJRT_CLASS(FacebookHelper, System::Object)

public:
    using Friends = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<FacebookFriend>>;
    static constexpr const char* kScope = "public_profile,email,user_friends,publish_actions";
    static constexpr const char* kProfilePath = "/me?fields=id,name,picture.width(320).height(320).type(square)";
    static constexpr const char* kFriendsPath =
        "/me/friends?fields=id,name,picture.width(320).height(320).type(square),scores&limit=100";

    struct Statics
    {
        objrt::Ref<Friends> fbFriends;
        objrt::Ref<FacebookDelegate> loginCallback;
        objrt::Bool isInitCalled;
        // The SDK reported its initialisation done.
        objrt::Bool isInitialized;
        objrt::Ref<InitDelegate> defaultInit;
        static void Init(Statics& s) { s.fbFriends = objrt::New<Friends>(); }
    };
    static Statics& S() { return objrt::StaticsOf<FacebookHelper>(); }

    static objrt::Ref<Friends> get_fbFriends() { return S().fbFriends; }
    static bool get_isInitCalled() { return S().isInitCalled; }
    static void set_isInitCalled(bool value) { S().isInitCalled = value; }

    static void CallFBInit(objrt::Ref<InitDelegate> onInitComplete);
    // The SDK's own initialisation (FB.Init), which a screen may run again with its callbacks:
    // the graph endpoint is set, the SDK calls onInitComplete back, and onHideVanta hears
    // whether the game shows while the SDK's dialogs cover it.
    static void InitSdk(objrt::Ref<InitDelegate> onInitComplete, objrt::Ref<HideVantaDelegate> onHideVanta);
    static void CallFBLogin(objrt::Ref<FacebookDelegate> onLoginFinished);
    static void GetBasicFBData(objrt::Ref<FacebookDelegate> callback);
    static void GetFBFriendsData(objrt::Ref<FacebookDelegate> callback);
    static void PostScoreToFB(int32_t score, objrt::Ref<FacebookDelegate> callback);
    static void GetDataFromAPI(objrt::Ref<System::String> url, objrt::Ref<FacebookDelegate> callback);
    static void FeedFriend(objrt::Ref<System::String> friend_fbid, objrt::Ref<FacebookDelegate> callback);
    // The feed story for a friend: the store page, the fixed link texts and the
    // story's image, both from the deployment's settings.
    static plat::SocialFeedStory FeedStoryFor(objrt::Ref<System::String> friend_fbid);
    static void clearFriendsData() { S().fbFriends->Clear(); }
    static bool IsFacebookAccountBound();
    // The social network reports a logged-in user.
    static bool IsLoggedIn();
    // The social network finished its initialisation.
    static bool IsInitialized() { return S().isInitialized; }
    static void SaveSocialDetails();
    static void ClearSocialDetails();
    static void CallFBLogout();

    // The replies' readers (the SDK's callbacks run them); a reply that is not of
    // the expected form raises, leaving what was stored before.
    static void LoginCallback(objrt::Ref<FBResult> result);
    static void BasicFacebookData(objrt::Ref<FBResult> result);
    static void GetFacebookFriendsData(objrt::Ref<FBResult> result);
};
}
