#pragma once
// The native side of the Game Center social platform: the platform's game service
// loaded once, the local player, friends and users loads, and the two ways results
// reach the script class GameCenterPlatform: at once on the answering thread (which
// is attached to the script runtime for the call), or through a queue the player loop
// drains on the main thread, one entry per frame.
#include "objrt/gc.h"
#include "runtime/scripting/ScriptingTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Texture2D;
namespace plat
{
class GameServiceFake;
struct GameImage;
struct GamePlayer;
}

// Loads the game service once per process; a failed load is not retried.
void LoadGameKitClasses();
// The loaded game service, or null when the platform has none.
plat::GameServiceFake* GetGameKit();

struct SystemVersionCheck
{
    // The service is there and the system is 4.1 or newer.
    bool gameKitAvailable = false;
    // The local player's photo (a texture wrapper), null until set.
    objrt::Handle<System::Object> localUserImage;
};
// Created on first use, lives until the process ends.
SystemVersionCheck& GetSystemVersionCheck();
// The system's version compared with 5.0 now (the photo and placeholder paths).
bool SystemVersionAtLeast5();

// An argument of -1000 means a callback without argument.
constexpr int32_t kSocialCallbackNoArgument = -1000;

// Invokes the named static method of GameCenterPlatform now, on the calling thread;
// nothing when the class or the method is missing.
void InvokeSocialCallback(const char* name);
void InvokeSocialCallback(const char* name, int32_t argument);
void InvokeSocialCallback(const char* name, ScriptingArray* array);
void InvokeSocialCallback(const char* name, ScriptingObject* object, int32_t index);
// The same on a script object (a leaderboard) of any class: its method found by name.
void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, ScriptingArray* array,
                            bool onlyWithOneParameter = false);
void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, ScriptingObject* object);
void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, uint32_t value);
void InvokeSocialCallbackOn(ScriptingObject* target, const char* name, const std::string& text);

// Queued delivery, drained one entry per frame. Any thread.
void QueueSocialCallback(const char* name, int32_t argument);
void QueueSocialCallbackNoArg(const char* name);
// Delivers the oldest queued callback, under the queue's lock. The player loop's
// Game Center slot; main thread.
void DrainSocialCallbackQueue();
size_t PendingSocialCallbackCount();

// Engine objects (the pictures' textures) are made on the main thread only, whose
// look-ups of objects take no lock: the task runs now on the main thread, and from any
// other thread when the host loop next drains the main queue, in the order posted.
void RunOnMainThread(std::function<void()> task);

// Attaches the current thread to the script runtime for the scope when it is not the
// main thread.
class ScriptThreadAttachScope
{
public:
    ScriptThreadAttachScope();
    ~ScriptThreadAttachScope();
    ScriptThreadAttachScope(const ScriptThreadAttachScope&) = delete;
    ScriptThreadAttachScope& operator=(const ScriptThreadAttachScope&) = delete;

private:
    bool m_Attached = false;
};

// Pictures as engine textures, handed over as their script wrappers (main thread). A picture
// becomes a readable ARGB32 texture of its pixel size (a picture that cannot be read
// leaves the texture at its point size, pixels unset); the placeholder is 76 x 76
// ARGB32 with its pixels unset; a photo that failed without a picture gives the
// placeholder. Null when the texture has no script wrapper.
ScriptingObject* TextureFromUIImage(const plat::GameImage* image);
ScriptingObject* CreatePlaceholderUserImage();
ScriptingObject* TextureFromPlayerPhoto(const std::optional<plat::GameImage>& photo, bool error);
// The engine texture a picture wrapper stands for (tests), or null.
Texture2D* TextureOfPicture(ScriptingObject* wrapper);

// Script strings to text; a null element gives the empty text.
std::vector<std::string> ScriptStringArrayToVector(ScriptingArray* ids);
// A new script string, null for text that is not valid UTF-8.
ScriptingString* NewScriptStringOrNull(const std::string& text);

// The internal calls of GameCenterPlatform (registered by the script API's bindings).
void GameCenter_Authenticate();
bool GameCenter_Authenticated();
ScriptingString* GameCenter_UserName();
ScriptingString* GameCenter_UserID();
bool GameCenter_Underage();
ScriptingObject* GameCenter_UserImage();
void GameCenter_LoadFriends();
void GameCenter_LoadUsers(ScriptingArray* ids);

// The players' conversations; friends selects the friends or the users flavour of
// every callback.
struct PlayerWrapper
{
    static void loadFriends();
    static void loadUsers(const std::vector<std::string>& ids, bool friends);
    static void processUsers(const std::vector<plat::GamePlayer>& players, bool friends);
    static void triggerCallback(bool friends);
};

// The class the callbacks are invoked on: GameCenterPlatform by name unless a lookup
// is installed (tests install a recording class). Null restores the default.
void SetGameCenterPlatformClassLookup(ScriptingClass* (*lookup)());
// Back to the state at process start: the service not loaded, the version record
// gone, the queue empty (tests).
void ResetGameCenterForTests();
