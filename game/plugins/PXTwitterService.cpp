/*
 * Carries calls from the game to the native posting client and its replies back to subscribers.
 * PXTwitterBinding passes each request through an internal call named by class, method and
 * parameter types. Replies reach the twitter... methods of PXTwitterServiceManager, which raise
 * the matching static event. Requests return no outcome, so callers subscribe to the events before
 * they ask. The registrations at the end make the classes, their methods and the callback types
 * known to the object runtime.
 */
#include "game/plugins/PXTwitterService.h"

#include "api/GameObject.h"
#include "objrt/icalls.h"

namespace game
{
using objrt::Ref;
using System::String;

// Replaces a null name from the native side with the empty string, so callers can use the result
// without a null check.
Ref<String> PXTwitterBinding::LoggedInUsername()
{
    Ref<String> name = _twitterLoggedInUsername();
    return name ? name : String::Empty();
}

void PXTwitterBinding::_twitterInit(Str consumerKey, Str consumerSecret)
{
    // The function-local static is set up on the first call and reused afterwards. The C++
    // signature and the parameter list in the name string describe the same entry point, so a
    // change to one needs the same change in the other. The other entry points below follow this
    // pattern.
    static auto call = OBJRT_ICALL(void(String*, String*), "PXTwitterBinding::_twitterInit(System.String,System.String)");
    // The entry point takes raw string pointers; the Ref parameters stay in scope until the call
    // has returned.
    call(consumerKey.Get(), consumerSecret.Get());
}

bool PXTwitterBinding::_twitterIsLoggedIn()
{
    static auto call = OBJRT_ICALL(bool(), "PXTwitterBinding::_twitterIsLoggedIn()");
    return call();
}

Ref<String> PXTwitterBinding::_twitterLoggedInUsername()
{
    static auto call = OBJRT_ICALL(String*(), "PXTwitterBinding::_twitterLoggedInUsername()");
    // The raw pointer returned is wrapped in a Ref and may be null. LoggedInUsername deals with
    // that case, so callers should use it and not this method.
    return call();
}

// Returns nothing about the outcome: success or failure is reported later through
// twitterLoginSucceeded or twitterLoginDidFail.
void PXTwitterBinding::_twitterLogin(Str username, Str password)
{
    static auto call = OBJRT_ICALL(void(String*, String*), "PXTwitterBinding::_twitterLogin(System.String,System.String)");
    call(username.Get(), password.Get());
}

void PXTwitterBinding::_twitterLogout()
{
    static auto call = OBJRT_ICALL(void(), "PXTwitterBinding::_twitterLogout()");
    call();
}

// The outcome arrives as twitterPostSucceeded or twitterPostDidFail, not as a return value.
void PXTwitterBinding::_twitterPostStatusUpdate(Str status)
{
    static auto call = OBJRT_ICALL(void(String*), "PXTwitterBinding::_twitterPostStatusUpdate(System.String)");
    call(status.Get());
}

// Only starts the request. The timeline text is delivered to twitterHomeTimelineDidFinish, an
// error text to twitterHomeTimelineDidFail.
void PXTwitterBinding::_twitterGetHomeTimeline()
{
    static auto call = OBJRT_ICALL(void(), "PXTwitterBinding::_twitterGetHomeTimeline()");
    call();
}

// Sets only the two credentials. The event slots are left alone; they are filled by the add_
// methods, and Raise copes with one that has no handler.
void PXTwitterServiceManager::Statics::Init(Statics& s)
{
    // Settings: the application's real credentials replace these placeholders.
    s.TWITTER_CONSUMER_KEY = String::NewUtf8("<YOUR_TWITTER_CONSUMER_KEY>");
    s.TWITTER_CONSUMER_SECRET = String::NewUtf8("<YOUR_TWITTER_CONSUMER_SECRET>");
}

// The name is set in code, so it holds whatever the object was called when it was created. Keeping
// the object across scene loads means that a reply to a request made in one scene still finds its
// receiver in the next.
void PXTwitterServiceManager::Awake()
{
    get_gameObject()->set_name(String::NewUtf8("PXTwitterServiceManager"));
    VantaEngine::Object::DontDestroyOnLoad(Ref<VantaEngine::Object>(this));
}

void PXTwitterServiceManager::Login(Str username, Str password)
{
    // Read from the statics at each login, so a changed credential takes effect at the next one.
    // Init on this class passes its arguments on without storing them; a Login after it therefore
    // hands over the values held in S() again.
    PXTwitterBinding::Init(S().TWITTER_CONSUMER_KEY, S().TWITTER_CONSUMER_SECRET);
    PXTwitterBinding::Login(username, password);
}

namespace
{
// Invokes an event with whatever arguments its signature takes, and does nothing when the slot is
// null because nobody has subscribed. With twitterPostFailed, for instance, D is
// PXTwitterServiceErrorEventHandler and A is the one error string.
template <class D, class... A> void Raise(const Ref<D>& event, A... args)
{
    if (event)
        event->Invoke(args...);
}
}

// The reply brings a string, but the event has no parameters, so the text is ignored.
// twitterPostSucceeded does the same.
void PXTwitterServiceManager::twitterLoginSucceeded(Str)
{
    Raise(S().twitterLogin);
}

// The error text goes to the subscribers unchanged, as in the other two failure replies.
void PXTwitterServiceManager::twitterLoginDidFail(Str error)
{
    Raise(S().twitterLoginFailed, error);
}

void PXTwitterServiceManager::twitterPostSucceeded(Str)
{
    Raise(S().twitterPost);
}

void PXTwitterServiceManager::twitterPostDidFail(Str error)
{
    Raise(S().twitterPostFailed, error);
}

void PXTwitterServiceManager::twitterHomeTimelineDidFail(Str error)
{
    Raise(S().twitterHomeTimelineFailed, error);
}

// The timeline is passed on as the string received, without parsing. Despite the name of its
// callback type, the event carries a string and not a list, so subscribers have to interpret the
// text themselves.
void PXTwitterServiceManager::twitterHomeTimelineDidFinish(Str results)
{
    Raise(S().twitterHomeTimelineReceived, results);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PXTwitterBinding, "", "PXTwitterBinding")
{
    using T = game::PXTwitterBinding;
    c.Method("Init", &T::Init, Public);
    c.Method("IsLoggedIn", &T::IsLoggedIn, Public);
    c.Method("LoggedInUsername", &T::LoggedInUsername, Public);
    c.Method("Login", &T::Login, Public);
    c.Method("Logout", &T::Logout, Public);
    c.Method("PostStatusUpdate", &T::PostStatusUpdate, Public);
    c.Method("GetHomeTimeline", &T::GetHomeTimeline, Public);
    // The underscored entry points are registered as Private although C++ declares them public;
    // the wrappers above are the registered public way in.
    c.Method("_twitterInit", &T::_twitterInit, Private);
    c.Method("_twitterIsLoggedIn", &T::_twitterIsLoggedIn, Private);
    c.Method("_twitterLoggedInUsername", &T::_twitterLoggedInUsername, Private);
    c.Method("_twitterLogin", &T::_twitterLogin, Private);
    c.Method("_twitterLogout", &T::_twitterLogout, Private);
    c.Method("_twitterPostStatusUpdate", &T::_twitterPostStatusUpdate, Private);
    c.Method("_twitterGetHomeTimeline", &T::_twitterGetHomeTimeline, Private);
}

OBJRT_REGISTER(game::PXTwitterServiceManager, "", "PXTwitterServiceManager")
{
    using T = game::PXTwitterServiceManager;
    c.StaticField("TWITTER_CONSUMER_KEY", &T::Statics::TWITTER_CONSUMER_KEY, Public);
    c.StaticField("TWITTER_CONSUMER_SECRET", &T::Statics::TWITTER_CONSUMER_SECRET, Public);
    // The event slots are registered as Private, while their add_ and remove_ methods further down
    // are Public, so registered access to an event goes through subscribing and unsubscribing.
    c.StaticField("twitterLogin", &T::Statics::twitterLogin, Private);
    c.StaticField("twitterLoginFailed", &T::Statics::twitterLoginFailed, Private);
    c.StaticField("twitterPost", &T::Statics::twitterPost, Private);
    c.StaticField("twitterPostFailed", &T::Statics::twitterPostFailed, Private);
    c.StaticField("twitterHomeTimelineReceived", &T::Statics::twitterHomeTimelineReceived, Private);
    c.StaticField("twitterHomeTimelineFailed", &T::Statics::twitterHomeTimelineFailed, Private);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Init", &T::Init, Public | Static);
    c.Method("IsLoggedIn", &T::IsLoggedIn, Public | Static);
    c.Method("Login", &T::Login, Public);
    c.Method("Logout", &T::Logout, Public | Static);
    c.Method("GetLoggedinUsersName", &T::GetLoggedinUsersName, Public | Static);
    c.Method("PostStatusUpdate", &T::PostStatusUpdate, Public | Static);
    c.Method("GetHomeTimeline", &T::GetHomeTimeline, Public | Static);
    c.Method("add_twitterLogin", &T::add_twitterLogin, Public | Static);
    c.Method("remove_twitterLogin", &T::remove_twitterLogin, Public | Static);
    c.Method("add_twitterLoginFailed", &T::add_twitterLoginFailed, Public | Static);
    c.Method("remove_twitterLoginFailed", &T::remove_twitterLoginFailed, Public | Static);
    c.Method("add_twitterPost", &T::add_twitterPost, Public | Static);
    c.Method("remove_twitterPost", &T::remove_twitterPost, Public | Static);
    c.Method("add_twitterPostFailed", &T::add_twitterPostFailed, Public | Static);
    c.Method("remove_twitterPostFailed", &T::remove_twitterPostFailed, Public | Static);
    c.Method("add_twitterHomeTimelineReceived", &T::add_twitterHomeTimelineReceived, Public | Static);
    c.Method("remove_twitterHomeTimelineReceived", &T::remove_twitterHomeTimelineReceived, Public | Static);
    c.Method("add_twitterHomeTimelineFailed", &T::add_twitterHomeTimelineFailed, Public | Static);
    c.Method("remove_twitterHomeTimelineFailed", &T::remove_twitterHomeTimelineFailed, Public | Static);
    // These are instance methods, so a reply needs a living manager object, although the events
    // they raise are static. Code that looks them up by name depends on these strings.
    c.Method("twitterLoginSucceeded", &T::twitterLoginSucceeded, Public);
    c.Method("twitterLoginDidFail", &T::twitterLoginDidFail, Public);
    c.Method("twitterPostSucceeded", &T::twitterPostSucceeded, Public);
    c.Method("twitterPostDidFail", &T::twitterPostDidFail, Public);
    c.Method("twitterHomeTimelineDidFail", &T::twitterHomeTimelineDidFail, Public);
    c.Method("twitterHomeTimelineDidFinish", &T::twitterHomeTimelineDidFinish, Public);
}


// The callback classes add no members of their own, so the shared helper registers each of them.
// Every class made by the callback macro has its own entry here, and a new one needs the same.
OBJRT_REGISTER(game::PXTwitterServiceEventHandler, "", "PXTwitterServiceEventHandler")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::PXTwitterServiceErrorEventHandler, "", "PXTwitterServiceErrorEventHandler")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::PXTwitterServiceStringEventHandler, "", "PXTwitterServiceStringEventHandler")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::PXTwitterServiceArrayListEventHandler, "", "PXTwitterServiceArrayListEventHandler")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(game::PXTwitterServiceObjectEventHandler, "", "PXTwitterServiceObjectEventHandler")
{
    objrt::RegisterDelegateClass(c);
}
