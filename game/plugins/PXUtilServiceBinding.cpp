/*
 * Carries utility calls from the game to the native plugin and makes the class and its two enums
 * known to the object runtime. The public wrappers in the header call the underscored functions
 * here, and each of those looks up its native entry point by a text signature and calls it with
 * plain values or raw string pointers. The looked-up pointer sits in a function-local static, so
 * the lookup runs on the first call and later calls reuse it. No other state is kept, and no call
 * here depends on an earlier one.
 */
#include "game/plugins/PXUtilServiceBinding.h"

#include "objrt/icalls.h"

namespace game
{
using StrP = System::String*;

void PXUtilServiceBinding::_createMIOptimizer()
{
    // The C++ type in the first argument and the parameter list in the text describe the same
    // function twice. The compiler can't compare the two, so a changed parameter must be changed
    // in both.
    static auto call = OBJRT_ICALL(void(), "PXUtilServiceBinding::_createMIOptimizer()");
    call();
}

objrt::Ref<System::String> PXUtilServiceBinding::_getCurrentLocale()
{
    static auto call = OBJRT_ICALL(StrP(), "PXUtilServiceBinding::_getCurrentLocale()");
    // The entry point returns a raw string pointer, which the return type wraps in a Ref. A null
    // answer isn't replaced here, so callers must be ready for one.
    return call();
}

objrt::Ref<System::String> PXUtilServiceBinding::_getCurrenDeviceLocale()
{
    static auto call = OBJRT_ICALL(StrP(), "PXUtilServiceBinding::_getCurrenDeviceLocale()");
    return call();
}

objrt::Ref<System::String> PXUtilServiceBinding::_getCurrentLanguage()
{
    static auto call = OBJRT_ICALL(StrP(), "PXUtilServiceBinding::_getCurrentLanguage()");
    return call();
}

// The header's truncation toward zero matters for part-hour zones: an offset of -3:30 gives -3,
// not -4, and +5:30 gives 5.
int32_t PXUtilServiceBinding::_getCurrentTimeZone()
{
    static auto call = OBJRT_ICALL(int32_t(), "PXUtilServiceBinding::_getCurrentTimeZone()");
    return call();
}

// The mask arrives as a plain integer because the wrapper has already cast the enum. Badge, Sound
// and Alert together are 1 + 2 + 4 = 7.
void PXUtilServiceBinding::_registerForRemoteNotifications(int32_t types)
{
    static auto call = OBJRT_ICALL(void(int32_t), "PXUtilServiceBinding::_registerForRemoteNotifications(System.Int32)");
    call(types);
}

void PXUtilServiceBinding::_unregisterForRemoteNotifications()
{
    static auto call = OBJRT_ICALL(void(), "PXUtilServiceBinding::_unregisterForRemoteNotifications()");
    call();
}

void PXUtilServiceBinding::_registerForLocalNotifications(Str content, int32_t afterSeconds)
{
    static auto call = OBJRT_ICALL(void(StrP, int32_t),
                                   "PXUtilServiceBinding::_registerForLocalNotifications(System.String,System.Int32)");
    // Get() takes the raw pointer out of the Ref, as the entry point is typed on System::String*
    // and not on the handle.
    call(content.Get(), afterSeconds);
}

void PXUtilServiceBinding::_unregisterForLocalNotifications()
{
    static auto call = OBJRT_ICALL(void(), "PXUtilServiceBinding::_unregisterForLocalNotifications()");
    call();
}

// The wrapper casts this integer back to the enum without a check, so a combination such as 3
// (Badge and Sound) is a valid result that has no enumerator of its own.
int32_t PXUtilServiceBinding::_getEnabledRemoteNotificationTypes()
{
    static auto call = OBJRT_ICALL(int32_t(), "PXUtilServiceBinding::_getEnabledRemoteNotificationTypes()");
    return call();
}

int32_t PXUtilServiceBinding::_getBadgeCount()
{
    static auto call = OBJRT_ICALL(int32_t(), "PXUtilServiceBinding::_getBadgeCount()");
    return call();
}

void PXUtilServiceBinding::_setBadgeCount(int32_t badgeCount)
{
    static auto call = OBJRT_ICALL(void(int32_t), "PXUtilServiceBinding::_setBadgeCount(System.Int32)");
    call(badgeCount);
}

// The wrapper casts the number straight to PXUIInterfaceOrientation, so it has to follow that
// enum's numbering, where 3 is LandscapeRight and 4 is LandscapeLeft.
int32_t PXUtilServiceBinding::_getStatusBarOrientation()
{
    static auto call = OBJRT_ICALL(int32_t(), "PXUtilServiceBinding::_getStatusBarOrientation()");
    return call();
}

bool PXUtilServiceBinding::_needToShowReview()
{
    static auto call = OBJRT_ICALL(bool(), "PXUtilServiceBinding::_needToShowReview()");
    return call();
}

// All six parameters have one type, so the compiler accepts them in any order. The sequence of
// link, title, body and three buttons has to be kept by hand at each step from the manager down.
void PXUtilServiceBinding::_askForReview(Str url, Str title, Str body, Str button1, Str button2, Str button3)
{
    // The compiler joins the two adjacent literals into one signature. The comma that ends the
    // first piece is part of it; without it the third and fourth parameter types would run
    // together.
    static auto call = OBJRT_ICALL(void(StrP, StrP, StrP, StrP, StrP, StrP),
                                   "PXUtilServiceBinding::_askForReview(System.String,System.String,System.String,"
                                   "System.String,System.String,System.String)");
    call(url.Get(), title.Get(), body.Get(), button1.Get(), button2.Get(), button3.Get());
}

void PXUtilServiceBinding::_zipLogFile()
{
    static auto call = OBJRT_ICALL(void(), "PXUtilServiceBinding::_zipLogFile()");
    call();
}

// level and friendCount are both int32_t, so swapping them would compile without complaint.
void PXUtilServiceBinding::_setUserData(Str userId, int32_t level, int32_t friendCount)
{
    static auto call = OBJRT_ICALL(void(StrP, int32_t, int32_t),
                                   "PXUtilServiceBinding::_setUserData(System.String,System.Int32,System.Int32)");
    call(userId.Get(), level, friendCount);
}

void PXUtilServiceBinding::_trackPurchase(Str productId, Str currency, double price)
{
    static auto call = OBJRT_ICALL(void(StrP, StrP, double),
                                   "PXUtilServiceBinding::_trackPurchase(System.String,System.String,System.Double)");
    call(productId.Get(), currency.Get(), price);
}
}

using namespace objrt::attrs;

// Ties each text name to a C++ member. The compiler checks the member but not the text, so a
// renamed method needs its string changed too.
OBJRT_REGISTER(game::PXUtilServiceBinding, "", "PXUtilServiceBinding")
{
    using T = game::PXUtilServiceBinding;
    c.Method("CreateMIOptimizer", &T::CreateMIOptimizer, Public);
    c.Method("getCurrentLocale", &T::getCurrentLocale, Public);
    c.Method("getCurrentLanguage", &T::getCurrentLanguage, Public);
    c.Method("getCurrentDeviceLocale", &T::getCurrentDeviceLocale, Public);
    c.Method("getCurrentTimeZone", &T::getCurrentTimeZone, Public);
    c.Method("registerForRemoteNotifcations", &T::registerForRemoteNotifcations, Public);
    c.Method("unregisterForRemoteNotifcations", &T::unregisterForRemoteNotifcations, Public);
    c.Method("registerForLocalNotifications", &T::registerForLocalNotifications, Public);
    c.Method("unregisterForLocalNotifications", &T::unregisterForLocalNotifications, Public);
    c.Method("getEnabledRemoteNotificationTypes", &T::getEnabledRemoteNotificationTypes, Public);
    c.Method("getBadgeCount", &T::getBadgeCount, Public);
    c.Method("setBadgeCount", &T::setBadgeCount, Public);
    c.Method("getStatusBarOrientation", &T::getStatusBarOrientation, Public);
    c.Method("askForReview", &T::askForReview, Public);
    c.Method("needToShowReview", &T::needToShowReview, Public);
    c.Method("zipLogFile", &T::zipLogFile, Public);
    c.Method("setUserData", &T::setUserData, Public);
    c.Method("trackPurchase", &T::trackPurchase, Public);
    // MinimizeApp has an empty body and no underscored partner, but stays registered so that
    // callers that look it up by name still find it.
    c.Method("MinimizeApp", &T::MinimizeApp, Public);
    // The underscored entry points are marked Private for the runtime, although the C++ class
    // declares them in its public section.
    c.Method("_createMIOptimizer", &T::_createMIOptimizer, Private);
    c.Method("_getCurrentLocale", &T::_getCurrentLocale, Private);
    c.Method("_getCurrenDeviceLocale", &T::_getCurrenDeviceLocale, Private);
    c.Method("_getCurrentLanguage", &T::_getCurrentLanguage, Private);
    c.Method("_getCurrentTimeZone", &T::_getCurrentTimeZone, Private);
    c.Method("_registerForRemoteNotifications", &T::_registerForRemoteNotifications, Private);
    c.Method("_unregisterForRemoteNotifications", &T::_unregisterForRemoteNotifications, Private);
    c.Method("_registerForLocalNotifications", &T::_registerForLocalNotifications, Private);
    c.Method("_unregisterForLocalNotifications", &T::_unregisterForLocalNotifications, Private);
    c.Method("_getEnabledRemoteNotificationTypes", &T::_getEnabledRemoteNotificationTypes, Private);
    c.Method("_getBadgeCount", &T::_getBadgeCount, Private);
    c.Method("_setBadgeCount", &T::_setBadgeCount, Private);
    c.Method("_getStatusBarOrientation", &T::_getStatusBarOrientation, Private);
    c.Method("_needToShowReview", &T::_needToShowReview, Private);
    c.Method("_askForReview", &T::_askForReview, Private);
    c.Method("_zipLogFile", &T::_zipLogFile, Private);
    c.Method("_setUserData", &T::_setUserData, Private);
    c.Method("_trackPurchase", &T::_trackPurchase, Private);
}

OBJRT_REGISTER(game::PXRemoteNotificationType, "", "PXRemoteNotificationType")
{
    // The values repeat those in the header and must change with them. Each is a separate bit, so
    // kinds can be combined.
    c.Enum({{"None", 0}, {"Badge", 1}, {"Sound", 2}, {"Alert", 4}});
}

OBJRT_REGISTER(game::PXUIInterfaceOrientation, "", "PXUIInterfaceOrientation")
{
    // These are plain numbers, not bits: 3 means LandscapeRight, not Portrait with
    // PortraitUpsideDown. Numbering starts at 1, so 0 has no name.
    c.Enum({{"Portrait", 1}, {"PortraitUpsideDown", 2}, {"LandscapeRight", 3}, {"LandscapeLeft", 4}});
}
