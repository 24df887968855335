/*
 * Connects the platform's game service to static methods of one script class: it signs the local
 * player in, loads friends and users with their photos, and turns pictures into engine textures. A
 * request goes to the service with a completion, which answers by invoking a script method at once
 * or by adding an entry to a queue that is drained one entry per call. Work that makes textures
 * passes through RunOnMainThread, and the trigger that ends a load is queued after the records and
 * photos it concludes. The service flags, the version record and the callback queue are
 * process-wide, with a lock for each.
 */
#include "Classes/Vanta/GameCenter.h"

#include "api/CommonClasses.h"
#include "plat/gamekit.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "plat/version.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/threads/Mutex.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/Object.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptThreadAttachment.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace records = VantaEngine::SocialPlatforms::GameCenter;

namespace
{
constexpr const char* kGameCenterNamespace = "VantaEngine.SocialPlatforms.GameCenter";

// Loading the service: once per process, whatever the outcome.
std::mutex g_LoadMutex;
// Kept apart from g_GameKitPresent so that "looked for and absent" differs from "not looked for
// yet": loaded true with present false stops any further lookup.
bool g_GameKitLoaded = false;
bool g_GameKitPresent = false;

std::mutex g_VersionMutex;
// Created under g_VersionMutex, but callers use the returned reference after that lock is
// released. ResetGameCenterForTests deletes the record, so a reference must not be kept across it.
SystemVersionCheck* g_VersionCheck = nullptr;

ScriptingClass* (*g_PlatformClassLookup)() = nullptr;

ScriptingClass* PlatformClass()
{
    // An installed lookup replaces the search by name entirely: if it returns null, the name is
    // not tried and Invoke does nothing.
    if (g_PlatformClassLookup)
        return g_PlatformClassLookup();
    return ScriptingFindClass("VantaEngine.dll", kGameCenterNamespace, "GameCenterPlatform");
}

// The queue of callbacks delivered one per frame. Its mutex is recursive: a callback
// run by the drain may queue another on the main thread.
struct SocialCallback
{
    // Only the pointer is stored, so the name must outlive the entry. The callers here pass string
    // literals.
    const char* name;
    int32_t argument;
};
struct SocialCallbackQueue
{
    Mutex mutex;
    std::deque<SocialCallback> entries;
};
SocialCallbackQueue g_SocialCallbacks;

// Runs fill(arguments) then the invocation, on a thread attached for the call.
template <class Fill>
void Invoke(ScriptingObject* target, const char* name, Fill fill, bool onlyWhenArgumentsMatch = false)
{
    // Declared first so that it is destroyed last: the thread stays attached from the class lookup
    // until the invocation object is gone.
    ScriptThreadAttachScope attach;
    // A null target means a static method of the platform class. With a target, the method is
    // looked up on the object's own class.
    ScriptingClass* klass = target ? ScriptingObjectGetClass(target) : PlatformClass();
    if (!klass)
        return;
    ScriptingMethodHandle method = ScriptingFindMethod(klass, name);
    if (!method)
        return;
    ScriptingInvocation invocation(method);
    invocation.target = target;
    // Runs before this function returns, which is why the callers' lambdas may capture their
    // arguments by reference.
    fill(invocation.arguments);
    if (onlyWhenArgumentsMatch && !invocation.Check())
        return;
    // An exception thrown by the script method ends up in this local and goes no further; the
    // native caller carries on.
    ScriptingObject* exception = nullptr;
    invocation.Invoke(&exception);
}

// The load of one players list: photos arrive on any thread, each counted here.
struct PhotoLoad
{
    // Raised once per photo, failed ones included, and compared with expected, which is set before
    // the first photo is requested.
    std::atomic<int> arrived{0};
    int expected = 0;
    bool friends = false;
};

// Checks the form of the sequences: a lead byte followed by the number of continuation bytes it
// announces. Empty text passes, because the loop never runs.
bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Continuation bytes announced by the lead byte: 0x41 gives 0, 0xC3 (>> 5 is 6) gives 1,
        // 0xE2 (>> 4 is 14) gives 2, 0xF0 (>> 3 is 30) gives 3. Anything else, such as a stray
        // 0x80, gives 4 and is refused below.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        // The remaining length includes the lead byte, so it must exceed extra. A lone 0xC3 at the
        // end leaves 1 byte with extra 1 and fails here, before the loop could read past the text.
        if (extra > 3 || text.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// The service and the system version

void LoadGameKitClasses()
{
    std::lock_guard<std::mutex> lock(g_LoadMutex);
    if (g_GameKitLoaded)
        return;
    // Set whatever the lookup finds, so an absent service is also remembered.
    g_GameKitLoaded = true;
    g_GameKitPresent = plat::GameServiceFake::Loaded() != nullptr;
}

plat::GameServiceFake* GetGameKit()
{
    // This call takes and releases g_LoadMutex itself. The mutex is not recursive, so neither
    // function may be called with it held.
    LoadGameKitClasses();
    std::lock_guard<std::mutex> lock(g_LoadMutex);
    return g_GameKitPresent ? plat::GameServiceFake::Loaded() : nullptr;
}

// The locks nest here: g_VersionMutex first, then g_LoadMutex. Code holding g_LoadMutex must
// therefore not call this function, or two threads could wait for each other.
SystemVersionCheck& GetSystemVersionCheck()
{
    std::lock_guard<std::mutex> lock(g_VersionMutex);
    if (!g_VersionCheck)
    {
        g_VersionCheck = new SystemVersionCheck();
        // GetGameKit takes its own lock; the version lock only orders the creation.
        bool present = false;
        {
            LoadGameKitClasses();
            std::lock_guard<std::mutex> loadLock(g_LoadMutex);
            present = g_GameKitPresent;
        }
        // Worked out once and then kept. A system at exactly "4.1" compares as 0 and counts as
        // available; an older one compares below 0 and does not.
        g_VersionCheck->gameKitAvailable =
            present && plat::CompareVersions(plat::CurrentProfile().systemVersion, "4.1") >= 0;
    }
    return *g_VersionCheck;
}

bool SystemVersionAtLeast5()
{
    // Read from the current profile at each call, unlike gameKitAvailable, so a load that needs
    // one consistent answer has to keep it in a local.
    return plat::CompareVersions(plat::CurrentProfile().systemVersion, "5.0") >= 0;
}

// ---------------------------------------------------------------------------
// Delivery

void RunOnMainThread(std::function<void()> task)
{
    // On the main thread the task has finished when this returns; elsewhere it has usually not
    // even started. Tasks therefore capture by value, since they can outlive the caller's frame.
    if (Thread::IsMainThread())
        task();
    else
        plat::MainQueue::Get().Post(std::move(task));
}

ScriptThreadAttachScope::ScriptThreadAttachScope()
{
    if (!Thread::IsMainThread())
        m_Attached = AttachThreadToScriptRuntime() != 0;
}

ScriptThreadAttachScope::~ScriptThreadAttachScope()
{
    // Undoes only an attach made by this very scope: m_Attached stays false on the main thread and
    // when the attach returned 0.
    if (m_Attached)
        DetachThreadFromScriptRuntime();
}

void InvokeSocialCallback(const char* name)
{
    Invoke(nullptr, name, [](InvocationArguments&) {});
}

void InvokeSocialCallback(const char* name, int32_t argument)
{
    Invoke(nullptr, name, [&](InvocationArguments& a) { a.PushInt(argument); });
}

void InvokeSocialCallback(const char* name, ScriptingArray* array)
{
    Invoke(nullptr, name, [&](InvocationArguments& a) { a.PushArray(array); });
}

void InvokeSocialCallback(const char* name, ScriptingObject* object, int32_t index)
{
    // The push order is the parameter order of the script method: the object first, then its
    // index.
    Invoke(nullptr, name, [&](InvocationArguments& a) {
        a.PushObject(object);
        a.PushInt(index);
    });
}

void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, ScriptingArray* array, bool onlyWithOneParameter)
{
    // The null check belongs here and not in Invoke, where a null target would select a static
    // method of the platform class instead. The other overloads check for the same reason.
    if (target)
        Invoke(target, name, [&](InvocationArguments& a) { a.PushArray(array); }, onlyWithOneParameter);
}

void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, ScriptingObject* object)
{
    if (target)
        Invoke(target, name, [&](InvocationArguments& a) { a.PushObject(object); });
}

void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, uint32_t value)
{
    // The 32 bits go over unchanged in a signed integer: 3000000000 arrives as -1294967296.
    if (target)
        Invoke(target, name, [&](InvocationArguments& a) { a.PushInt(static_cast<int32_t>(value)); });
}

void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, const std::string& text)
{
    if (target)
        Invoke(target, name, [&](InvocationArguments& a) { a.PushString(text.c_str()); });
}

void QueueSocialCallback(const char* name, int32_t argument)
{
    MutexLock lock(g_SocialCallbacks.mutex);
    g_SocialCallbacks.entries.push_back({name, argument});
}

void QueueSocialCallbackNoArg(const char* name)
{
    // The sentinel shares the field with real arguments, so -1000 cannot be queued as an argument
    // value.
    QueueSocialCallback(name, kSocialCallbackNoArgument);
}

void DrainSocialCallbackQueue()
{
    // Held while the callback runs, so other threads that queue wait for the script method to
    // return. A callback must not drain the queue itself: its own entry is still at the front and
    // would be delivered again.
    MutexLock lock(g_SocialCallbacks.mutex);
    if (g_SocialCallbacks.entries.empty())
        return;
    // Copied, so the calls below read nothing from the deque while the callback may be changing
    // it. Until the pop, PendingSocialCallbackCount still counts this entry.
    SocialCallback entry = g_SocialCallbacks.entries.front();
    // An entry with a null name invokes nothing, but is still removed and uses up its turn.
    if (entry.name)
    {
        if (entry.argument == kSocialCallbackNoArgument)
            InvokeSocialCallback(entry.name);
        else
            InvokeSocialCallback(entry.name, entry.argument);
    }
    // The callback may have queued more behind it; the front is still this entry.
    g_SocialCallbacks.entries.pop_front();
}

size_t PendingSocialCallbackCount()
{
    MutexLock lock(g_SocialCallbacks.mutex);
    return g_SocialCallbacks.entries.size();
}

// ---------------------------------------------------------------------------
// Strings

std::vector<std::string> ScriptStringArrayToVector(ScriptingArray* ids)
{
    std::vector<std::string> out;
    int length = ScriptingArrayGetLength(ids);
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        // A null element keeps its place as empty text, so the result has the same length and
        // indices as the script array.
        auto* element = reinterpret_cast<ScriptingString*>(ScriptingArrayGetPtrElement(ids, i));
        out.push_back(element ? ScriptingStringToUTF8(element) : std::string());
    }
    return out;
}

ScriptingString* NewScriptStringOrNull(const std::string& text)
{
    if (!IsValidUtf8(text))
        return nullptr;
    return ScriptingStringNewWithLength(text.data(), text.size());
}

// ---------------------------------------------------------------------------
// The local player

void GameCenter_Authenticate()
{
    // Answers known immediately are invoked directly, here and for a player already signed in.
    // Those that wait for the service go through the queue.
    if (!GetSystemVersionCheck().gameKitAvailable)
    {
        InvokeSocialCallback("AuthenticateCallbackWrapper", 0);
        return;
    }
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    if (kit->IsAuthenticated())
    {
        InvokeSocialCallback("AuthenticateCallbackWrapper", 1);
        return;
    }
    // The completion's own flag is ignored; the answer depends on asking the service again whether
    // the player is authenticated.
    kit->Authenticate([](bool) {
        plat::GameServiceFake* service = GetGameKit();
        if (!service || !service->IsAuthenticated())
        {
            QueueSocialCallback("AuthenticateCallbackWrapper", 0);
            return;
        }
        if (!SystemVersionAtLeast5())
        {
            // No photo to load on these systems: the local player's picture is a
            // placeholder, a texture made on the main thread, kept before the answer.
            RunOnMainThread([] {
                ScriptingObject* image = CreatePlaceholderUserImage();
                // Stored before the answer is queued, so a script that asks for the user image
                // from its callback already finds it.
                GetSystemVersionCheck().localUserImage = objrt::Handle<System::Object>(objrt::Ref<System::Object>(image));
                QueueSocialCallback("AuthenticateCallbackWrapper", 1);
            });
            return;
        }
        // The answer follows the local player's photo, made a texture on the main thread.
        service->LoadPhoto(service->LocalPlayerID(), [](std::optional<plat::GameImage> photo, bool error) {
            RunOnMainThread([photo = std::move(photo), error] {
                ScriptingObject* image = TextureFromPlayerPhoto(photo, error);
                GetSystemVersionCheck().localUserImage = objrt::Handle<System::Object>(objrt::Ref<System::Object>(image));
                // Still 1 when the photo failed: the sign-in has succeeded, and the stored image
                // is then whatever TextureFromPlayerPhoto made of the failure.
                QueueSocialCallback("AuthenticateCallbackWrapper", 1);
            });
        });
    });
}

bool GameCenter_Authenticated()
{
    plat::GameServiceFake* kit = GetGameKit();
    return GetSystemVersionCheck().gameKitAvailable && kit && kit->IsAuthenticated();
}

ScriptingString* GameCenter_UserName()
{
    plat::GameServiceFake* kit = GetGameKit();
    if (!GetSystemVersionCheck().gameKitAvailable || !kit)
        return ScriptingStringNew("");
    // An alias that is not valid UTF-8 comes back null and is replaced by an empty string, the
    // same result as having no usable service.
    ScriptingString* name = NewScriptStringOrNull(kit->LocalAlias());
    return name ? name : ScriptingStringNew("");
}

ScriptingString* GameCenter_UserID()
{
    plat::GameServiceFake* kit = GetGameKit();
    if (!GetSystemVersionCheck().gameKitAvailable || !kit)
        return ScriptingStringNew("");
    ScriptingString* id = NewScriptStringOrNull(kit->LocalPlayerID());
    return id ? id : ScriptingStringNew("");
}

bool GameCenter_Underage()
{
    plat::GameServiceFake* kit = GetGameKit();
    return GetSystemVersionCheck().gameKitAvailable && kit && kit->IsUnderage();
}

// The stored image is returned only while the player is authenticated. Otherwise each call makes a
// new placeholder and overwrites the stored image with it. It makes textures, so it belongs on the
// main thread.
ScriptingObject* GameCenter_UserImage()
{
    SystemVersionCheck& check = GetSystemVersionCheck();
    if (GameCenter_Authenticated())
        if (ScriptingObject* image = check.localUserImage.Target().Raw())
            return image;
    ScriptingObject* placeholder = CreatePlaceholderUserImage();
    check.localUserImage = objrt::Handle<System::Object>(objrt::Ref<System::Object>(placeholder));
    return placeholder;
}

// ---------------------------------------------------------------------------
// Pictures

namespace
{
constexpr int kPlaceholderSize = 76;
constexpr int kFormatARGB32 = 5;

// A new engine texture at that size, ARGB32, no mip chain; null when it cannot be made.
Texture2D* NewPictureTexture(int width, int height)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // A size the texture refuses leaves it empty (0 x 0).
    if (texture && width > 0 && height > 0)
        texture->InitTexture(width, height, kFormatARGB32, 0, 1);
    return texture;
}
} // namespace

ScriptingObject* TextureFromUIImage(const plat::GameImage* image)
{
    // A null image gives 0 x 0. The texture object is still created and wrapped, but InitTexture
    // is skipped and no pixels are decoded.
    const int pointWidth = image ? static_cast<int>(image->pointWidth) : 0;
    const int pointHeight = image ? static_cast<int>(image->pointHeight) : 0;
    Texture2D* texture = NewPictureTexture(pointWidth, pointHeight);
    if (!texture)
        return nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The order matters: DecodeGamePicture fills width and height before they are compared. The
    // texture is set up again only when pixel and point sizes differ: 38 x 38 points decoding to
    // 76 x 76 pixels reinitialises it at 76 x 76.
    if (image && texture->GetDataWidth() > 0 && plat::DecodeGamePicture(image->png, width, height, rgba) &&
        ((width == texture->GetDataWidth() && height == texture->GetDataHeight()) ||
         texture->InitTexture(width, height, kFormatARGB32, 0, 1)))
    {
        // The picture's top row is the texture's last.
        std::vector<ColorRGBAf> colors(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                // Rows are flipped and bytes scaled to 0..1: with height 76, source row 0 lands in
                // row 75 and row 75 in row 0, and a byte of 51 becomes 0.2.
                colors[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
            }
        texture->SetPixels(0, 0, width, height, static_cast<int>(colors.size()), colors.data(), 0, 0);
    }
    return GetScriptingWrapper(texture);
}

ScriptingObject* CreatePlaceholderUserImage()
{
    Texture2D* texture = NewPictureTexture(kPlaceholderSize, kPlaceholderSize);
    return texture ? GetScriptingWrapper(texture) : nullptr;
}

ScriptingObject* TextureFromPlayerPhoto(const std::optional<plat::GameImage>& photo, bool error)
{
    // An error that still brought a picture uses the picture. No picture and no error goes on as a
    // null image and gives the empty texture, not the placeholder.
    if (error && !photo)
        return CreatePlaceholderUserImage();
    return TextureFromUIImage(photo ? &*photo : nullptr);
}

Texture2D* TextureOfPicture(ScriptingObject* wrapper)
{
    return wrapper ? static_cast<Texture2D*>(ScriptingObjectToEngineObject(wrapper, Texture2D::kClassID)) : nullptr;
}

// ---------------------------------------------------------------------------
// Friends and users

void GameCenter_LoadFriends()
{
    if (!GameCenter_Authenticated())
    {
        InvokeSocialCallback("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    PlayerWrapper::loadFriends();
}

void GameCenter_LoadUsers(ScriptingArray* ids)
{
    PlayerWrapper::loadUsers(ScriptStringArrayToVector(ids), false);
}

void PlayerWrapper::loadFriends()
{
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    kit->LoadFriends([](std::optional<std::vector<std::string>> ids) {
        // A missing list is treated as an empty one, so the friends trigger is still queued.
        loadUsers(ids ? *ids : std::vector<std::string>(), true);
    });
}

void PlayerWrapper::loadUsers(const std::vector<std::string>& ids, bool friends)
{
    // With nothing to ask for, the trigger goes out alone: no service request and no Clear call.
    if (ids.empty())
    {
        triggerCallback(friends);
        return;
    }
    plat::GameServiceFake* kit = GetGameKit();
    if (!kit)
        return;
    kit->LoadPlayers(ids, [friends](std::optional<std::vector<plat::GamePlayer>> players) {
        if (!players)
            triggerCallback(friends);
        else
            processUsers(*players, friends);
    });
}

// Answers one load in a fixed order: the Clear call with the record count, the records by index,
// the photos where the system has them, and last the trigger.
void PlayerWrapper::processUsers(const std::vector<plat::GamePlayer>& players, bool friends)
{
    const int count = static_cast<int>(players.size());
    InvokeSocialCallback(friends ? "ClearFriends" : "ClearUsers", count);
    // Read once, so all players of this load take the same path and the trigger choice at the end
    // agrees with it.
    const bool photos = SystemVersionAtLeast5();
    plat::GameServiceFake* kit = GetGameKit();
    // Counted per load: two loads in flight do not share a count.
    auto load = std::make_shared<PhotoLoad>();
    load->expected = count;
    load->friends = friends;
    auto deliver = [friends](const plat::GamePlayer& player, int i, bool placeholder) {
        // Needed although InvokeSocialCallback attaches too: the record and its strings are script
        // objects made before that call.
        ScriptThreadAttachScope attach;
        auto record = objrt::New<records::GcUserProfileData>();
        record->userName = objrt::Ref<System::String>(NewScriptStringOrNull(player.alias));
        record->userID = objrt::Ref<System::String>(NewScriptStringOrNull(player.playerID));
        record->isFriend = player.isFriend ? 1 : 0;
        if (placeholder)
            record->image = objrt::Ref<System::Object>(CreatePlaceholderUserImage());
        InvokeSocialCallback(friends ? "SetFriends" : "SetUser", record.Raw(), i);
    };
    for (int i = 0; i < count; ++i)
    {
        const plat::GamePlayer& player = players[static_cast<size_t>(i)];
        // Below 5.0 no photos follow: the record carries a placeholder, a texture made
        // on the main thread, so the record goes from there.
        if (!photos)
            RunOnMainThread([deliver, player, i] { deliver(player, i, true); });
        else
            deliver(player, i, false);
        if (photos && kit)
        {
            kit->LoadPhoto(player.playerID, [load, i](std::optional<plat::GameImage> photo, bool error) {
                RunOnMainThread([load, i, photo = std::move(photo), error] {
                    InvokeSocialCallback(load->friends ? "SetFriendImage" : "SetUserImage",
                                         TextureFromPlayerPhoto(photo, error), i);
                    // Counted after the image is handed over, so the trigger cannot overtake it.
                    // fetch_add returns the old value: with 3 players the photos see 0, 1 and 2,
                    // and only the last satisfies 2 + 1 == 3.
                    if (load->arrived.fetch_add(1) + 1 == load->expected)
                        triggerCallback(load->friends);
                });
            });
        }
    }
    // No photo will arrive to complete the count in these two cases, so the trigger is queued
    // here. With photos under way, the last one does it.
    if (count == 0 || (photos && !kit))
        triggerCallback(friends);
    else if (!photos)
        RunOnMainThread([friends] { triggerCallback(friends); }); // behind the records
}

void PlayerWrapper::triggerCallback(bool friends)
{
    // The friends callback carries 1, matching the 0 sent when the player is not signed in. The
    // users callback takes no argument.
    if (friends)
        QueueSocialCallback("TriggerFriendsCallbackWrapper", 1);
    else
        QueueSocialCallbackNoArg("TriggerUsersCallbackWrapper");
}

// ---------------------------------------------------------------------------
// Tests

void SetGameCenterPlatformClassLookup(ScriptingClass* (*lookup)())
{
    // A plain pointer read without a lock, so it has to be set while no other thread is delivering
    // callbacks.
    g_PlatformClassLookup = lookup;
}

// The locks are taken one after another, never nested, so the order used in GetSystemVersionCheck
// is not disturbed. An installed class lookup stays in place.
void ResetGameCenterForTests()
{
    {
        std::lock_guard<std::mutex> lock(g_LoadMutex);
        g_GameKitLoaded = false;
        g_GameKitPresent = false;
    }
    {
        std::lock_guard<std::mutex> lock(g_VersionMutex);
        delete g_VersionCheck;
        g_VersionCheck = nullptr;
    }
    MutexLock lock(g_SocialCallbacks.mutex);
    g_SocialCallbacks.entries.clear();
}
