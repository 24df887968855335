/*
 * Declares a thin static layer over the native entry points and a component that adds credentials
 * and events to it. Calls go down from PXTwitterServiceManager through PXTwitterBinding to the
 * underscored methods; replies come back to the component's instance methods and leave through
 * callbacks held in its Statics. Because those callbacks are static, subscribers need no reference
 * to the component.
 */
#pragma once
// The script side of the social-posting client: the binding over its entry points,
// and the manager on the object "PXTwitterServiceManager" that holds the consumer
// credentials (settings; they ship as placeholders), offers login, logout, status
// updates and the home timeline, and turns the native replies into static events.
#include "api/Behaviours.h"
#include "objrt/delegate.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
// The callback types of the manager's events, each a multicast callback of its own.
#define PX_TWITTER_CALLBACK(Name, Signature)                                                                          \
    class Name : public objrt::DelegateOf<Signature>                                                                   \
    {                                                                                                                  \
        OBJRT_CLASS(Name, objrt::DelegateOf<Signature>)                                                                \
    };
// Each line makes a separate class, even where the signatures agree: the Error, String and
// ArrayList handlers all take one string, yet an event accepts only the type it was declared with.
PX_TWITTER_CALLBACK(PXTwitterServiceEventHandler, void())
PX_TWITTER_CALLBACK(PXTwitterServiceErrorEventHandler, void(objrt::Ref<System::String>))
PX_TWITTER_CALLBACK(PXTwitterServiceStringEventHandler, void(objrt::Ref<System::String>))
PX_TWITTER_CALLBACK(PXTwitterServiceArrayListEventHandler, void(objrt::Ref<System::String>))
PX_TWITTER_CALLBACK(PXTwitterServiceObjectEventHandler, void(objrt::Ref<System::Object>))
#undef PX_TWITTER_CALLBACK

class PXTwitterBinding : public System::Object
{
    OBJRT_CLASS(PXTwitterBinding, System::Object)

public:
    using Str = objrt::Ref<System::String>;
    // The public methods forward to the underscored ones without checks or state of their own.
    // LoggedInUsername is the exception, as it also replaces a null result.
    static void Init(Str consumerKey, Str consumerSecret) { _twitterInit(consumerKey, consumerSecret); }
    static bool IsLoggedIn() { return _twitterIsLoggedIn(); }
    // "" when nobody is logged in.
    static Str LoggedInUsername();
    static void Login(Str username, Str password) { _twitterLogin(username, password); }
    static void Logout() { _twitterLogout(); }
    static void PostStatusUpdate(Str status) { _twitterPostStatusUpdate(status); }
    static void GetHomeTimeline() { _twitterGetHomeTimeline(); }

    // One method per native entry point. Each definition names its entry point in a string that
    // includes the parameter types, so a changed signature here must be carried over there.
    static void _twitterInit(Str consumerKey, Str consumerSecret);
    static bool _twitterIsLoggedIn();
    static Str _twitterLoggedInUsername();
    static void _twitterLogin(Str username, Str password);
    static void _twitterLogout();
    static void _twitterPostStatusUpdate(Str status);
    static void _twitterGetHomeTimeline();
};

// Requests are static and can be made without an instance, but replies are handled by instance
// methods, so the component must exist for the events to be raised.
class PXTwitterServiceManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PXTwitterServiceManager, VantaEngine::RiziBehaviour)

public:
    using Str = objrt::Ref<System::String>;
    // One set for the whole process, shared by all instances. Handlers stay subscribed until they
    // are removed, even when the object that added them belonged to an earlier scene.
    struct Statics
    {
        // Public and read again at every Login, so the game can set both values before the first
        // login.
        objrt::Ref<System::String> TWITTER_CONSUMER_KEY;
        objrt::Ref<System::String> TWITTER_CONSUMER_SECRET;
        // Each slot holds the combined handlers of one event and is null while there are none.
        // Successes and failures have separate slots, so a caller that wants either outcome
        // subscribes to both.
        objrt::Ref<PXTwitterServiceEventHandler> twitterLogin;
        objrt::Ref<PXTwitterServiceErrorEventHandler> twitterLoginFailed;
        objrt::Ref<PXTwitterServiceEventHandler> twitterPost;
        objrt::Ref<PXTwitterServiceErrorEventHandler> twitterPostFailed;
        objrt::Ref<PXTwitterServiceArrayListEventHandler> twitterHomeTimelineReceived;
        objrt::Ref<PXTwitterServiceErrorEventHandler> twitterHomeTimelineFailed;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<PXTwitterServiceManager>(); }

    void Awake();
    // Passes the given credentials straight to the binding and leaves the stored ones unchanged.
    static void Init(Str consumerKey, Str consumerSecret) { PXTwitterBinding::Init(consumerKey, consumerSecret); }
    static bool IsLoggedIn() { return PXTwitterBinding::IsLoggedIn(); }
    // Hands the current consumer credentials over first.
    static void Login(Str username, Str password);
    static void Logout() { PXTwitterBinding::Logout(); }
    static Str GetLoggedinUsersName() { return PXTwitterBinding::LoggedInUsername(); }
    static void PostStatusUpdate(Str status) { PXTwitterBinding::PostStatusUpdate(status); }
    static void GetHomeTimeline() { PXTwitterBinding::GetHomeTimeline(); }

    // The replies from the native side. The success replies for login and post take a string only
    // to fit the reply's form and do not use it; the others pass theirs to the event.
    void twitterLoginSucceeded(Str empty);
    void twitterLoginDidFail(Str error);
    void twitterPostSucceeded(Str empty);
    void twitterPostDidFail(Str error);
    void twitterHomeTimelineDidFail(Str error);
    void twitterHomeTimelineDidFinish(Str results);

// Makes the subscribe and unsubscribe pair for one slot of Statics. PX_TWITTER_EVENT(twitterPost,
// PXTwitterServiceEventHandler) gives add_twitterPost and remove_twitterPost, both working on
// S().twitterPost. Name must therefore match the field exactly, and Type must be the field's
// callback type.
#define PX_TWITTER_EVENT(Name, Type)                                                                                   \
    static void add_##Name(objrt::Ref<Type> h) { objrt::AddHandler(S().Name, h); }                                     \
    static void remove_##Name(objrt::Ref<Type> h) { objrt::RemoveHandler(S().Name, h); }
    PX_TWITTER_EVENT(twitterLogin, PXTwitterServiceEventHandler)
    PX_TWITTER_EVENT(twitterLoginFailed, PXTwitterServiceErrorEventHandler)
    PX_TWITTER_EVENT(twitterPost, PXTwitterServiceEventHandler)
    PX_TWITTER_EVENT(twitterPostFailed, PXTwitterServiceErrorEventHandler)
    PX_TWITTER_EVENT(twitterHomeTimelineReceived, PXTwitterServiceArrayListEventHandler)
    PX_TWITTER_EVENT(twitterHomeTimelineFailed, PXTwitterServiceErrorEventHandler)
#undef PX_TWITTER_EVENT
};
}
