/*
 * Carries social requests from scripts to the shell's Game Center back end and brings its answers
 * back. A request stores its callback in the shared statics and then makes an internal call; the
 * shell later calls a static method here, which converts the records and invokes the stored
 * callback. Lists of friends, users and achievement descriptions arrive in steps: a Clear call
 * sizes the cache, Set calls fill it by index, image calls add pictures to filled entries, and a
 * Trigger call delivers it. Board loads differ: their results go straight into the script's
 * leaderboard through a GcLeaderboard, and the callback only reports success. The registrations at
 * the end publish the names by which the runtime and the shell find these members.
 */
#include "api/social/GameCenter.h"

#include "api/services/Debug.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace VantaEngine::SocialPlatforms::GameCenter
{
using objrt::Ref;
using System::String;
using Impl::AchievementDescription;
using Impl::LocalUser;
using Impl::UserProfile;

namespace
{
// Debug::Log is given an object, so the UTF-8 text is first made into a runtime string.
void Log(const char* message)
{
    Debug::Log(Ref<System::Object>(String::NewUtf8(message)));
}

// Turns the shell's second counts into a DateTime: 0 gives 1970-01-01 and 86400 gives 1970-01-02.
// An int32_t count reaches no further than January 2038. The conversion to double is exact for
// every int32_t.
System::DateTime SecondsSince1970(int32_t seconds)
{
    return System::DateTime::Make(1970, 1, 1).AddSeconds(static_cast<double>(seconds));
}

// An array of references seen as an array of an interface its class implements.
template <class I, class C> Ref<objrt::Array<Ref<I>>> AsArrayOf(const Ref<objrt::Array<Ref<C>>>& array)
{
    // The result is the same array object under another element type, not a copy. A callback given
    // a cache this way therefore holds the cache itself, and later writes to the cache show
    // through it.
    return Ref<objrt::Array<Ref<I>>>::FromRaw(array.Raw());
}

// The size of a new array from the shell: a negative one raises, as the runtime does.
int32_t CheckedSize(int32_t size)
{
    // Zero passes, so an empty answer makes an empty array rather than an error.
    if (size < 0)
        objrt::ThrowOverflow("Arithmetic operation resulted in an overflow.");
    return size;
}
} // namespace

// The three caches start as empty arrays, so a Trigger call that comes before any Clear call still
// has an array to deliver. The callbacks and m_LocalUser are not set here: requests store the
// callbacks, and get_localUser makes the user on first use.
void GameCenterPlatform::Statics::Init(Statics& s)
{
    s.s_adCache = Descriptions::New(0);
    s.s_friends = UserProfiles::New(0);
    s.s_users = UserProfiles::New(0);
    s.m_GcBoards = objrt::New<Boards>();
}

// ---------------------------------------------------------------------------
// Requests

Ref<ILocalUser> GameCenterPlatform::get_localUser()
{
    Statics& s = S();
    // One LocalUser object is made and then reused, so scripts that keep the reference see later
    // updates to it.
    if (!s.m_LocalUser)
        s.m_LocalUser = objrt::New<LocalUser>();
    // An id of "0" is taken to mean that the player's details have not been fetched yet. Once the
    // id is something else, later calls return the held user without fetching name, id and image
    // again.
    if (Internal_Authenticated() && s.m_LocalUser->get_id() == Ref<String>(OBJRT_STR("0")))
        PopulateLocalUser();
    return s.m_LocalUser;
}

// Guards the requests that need a signed-in player. A false result means the request must not
// reach the shell, and the caller then answers its own callback with false or an empty array.
bool GameCenterPlatform::VerifyAuthentication()
{
    // Going through get_localUser matters: it fills in the user if the player has signed in since
    // the last look, so the flag tested next is up to date in that case.
    Ref<ILocalUser> user = get_localUser();
    if (user->get_authenticated())
        return true;
    Log("Must authenticate first");
    return false;
}

// Copies the shell's current player into the existing LocalUser, one property at a time. It needs
// m_LocalUser to be set, which get_localUser sees to before calling here.
void GameCenterPlatform::PopulateLocalUser()
{
    Ref<LocalUser>& user = S().m_LocalUser;
    const bool authenticated = Internal_Authenticated();
    user->SetAuthenticated(authenticated);
    Ref<String> name = Internal_UserName();
    user->SetUserName(name);
    Ref<String> id = Internal_UserID();
    user->SetUserID(id);
    const bool underage = Internal_Underage();
    user->SetUnderage(underage);
    // The image comes back typed as a plain object, so it is narrowed to Texture2D before it is
    // stored.
    Ref<System::Object> image = Internal_UserImage();
    user->SetImage(image.As<VantaEngine::Texture2D>());
}

// The user argument is ignored, since there is one local player. No sign-in check is made, as this
// is the call that signs in. The answer arrives in AuthenticateCallbackWrapper.
void GameCenterPlatform::Authenticate(Ref<ILocalUser>, Ref<BoolCallback> callback)
{
    // The callback is stored before the internal call, so an answer given during that call would
    // already find it. The other requests keep the same order.
    S().s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

// Goes to the shell without the sign-in check. The answer comes as ClearFriends, SetFriends and
// SetFriendImage calls, ended by TriggerFriendsCallbackWrapper.
void GameCenterPlatform::LoadFriends(Ref<ILocalUser>, Ref<BoolCallback> callback)
{
    S().s_FriendsCallback = callback;
    Internal_LoadFriends();
}

void GameCenterPlatform::ReportProgress(Ref<String> id, double progress, Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    // The callback is stored only after the check has passed, so a refused call leaves the
    // callback of an earlier report, still waiting for its answer, in place.
    S().s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

// Works as ReportProgress does but has its own callback slot, so a score report and a progress
// report can be waiting at the same time without replacing each other's callback.
void GameCenterPlatform::ReportScore(int64_t score, Ref<String> board, Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    S().s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

void GameCenterPlatform::LoadAchievementDescriptions(Ref<Callback<Ref<AchievementDescriptionArray>>> callback)
{
    if (!VerifyAuthentication())
    {
        // A refused load hands over an empty array rather than null, so the callback can read the
        // length without a test. LoadAchievements, LoadScores and LoadUsers do likewise.
        callback->Invoke(NewArrayOf<AchievementDescription, IAchievementDescription>(0));
        return;
    }
    S().s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::LoadAchievements(Ref<Callback<Ref<AchievementArray>>> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(NewArrayOf<Impl::Achievement, IAchievement>(0));
        return;
    }
    S().s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

// The scores come back through ScoreLoaderCallbackWrapper as a new array. The overload that takes
// a board writes them into the board instead and uses another callback slot.
void GameCenterPlatform::LoadScores(Ref<String> category, Ref<Callback<Ref<ScoreArray>>> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(NewArrayOf<Impl::Score, IScore>(0));
        return;
    }
    S().s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

// Starts a load whose results are written into the given board. The shell calls the setters of the
// GcLeaderboard made here, and LeaderboardCallbackWrapper then tells the callback whether the load
// succeeded.
void GameCenterPlatform::LoadScores(Ref<ILeaderboard> board, Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    Statics& s = S();
    s.s_LeaderboardCallback = callback;
    Ref<Impl::Leaderboard> leaderboard = board.Cast<Impl::Leaderboard>();
    // Each load gets its own GcLeaderboard, even when the same board is loaded again, because the
    // native request is tied to that object.
    Ref<GcLeaderboard> load = objrt::New<GcLeaderboard>(leaderboard);
    // The list lets GetLoading find the load later. It also holds a reference to it, so the load
    // is not finalised, and its native request not disposed of, while it is in the list.
    s.m_GcBoards->Add(load);
    Ref<StringArray> filter = leaderboard->GetUserFilter();
    Ref<String> id = board->get_id();
    // A board with a user filter is loaded for just those users. The time scope is passed along,
    // but the board's range and user scope play no part in this branch.
    if (filter->Length() > 0)
    {
        load->Internal_LoadScoresWithUsers(id, static_cast<int32_t>(board->get_timeScope()), filter);
        return;
    }
    const int32_t from = board->get_range().from;
    const int32_t count = board->get_range().count;
    load->Internal_LoadScores(id, from, count, static_cast<int32_t>(board->get_userScope()),
                              static_cast<int32_t>(board->get_timeScope()));
}

// Looks through the loads in the order they were started and asks the shell about the first one
// that holds this board. A board that was never loaded gives false, as does a player who is not
// signed in.
bool GameCenterPlatform::GetLoading(Ref<ILeaderboard> board)
{
    if (!VerifyAuthentication())
        return false;
    Ref<Boards> boards = S().m_GcBoards;
    for (int32_t i = 0; i < boards->get_Count(); ++i)
    {
        Ref<GcLeaderboard> load = boards->get_Item(i);
        // The match is by object identity, not by id: two boards made with the same id count as
        // different boards.
        if (load->Contains(board.Cast<Impl::Leaderboard>()))
            return load->Loading();
    }
    return false;
}

// The profiles are collected in s_users by ClearUsers, SetUser and SetUserImage, then delivered by
// TriggerUsersCallbackWrapper. That cache is separate from s_friends, so loading users leaves the
// friends alone.
void GameCenterPlatform::LoadUsers(Ref<StringArray> userIds, Ref<Callback<Ref<UserProfileArray>>> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(NewArrayOf<UserProfile, IUserProfile>(0));
        return;
    }
    S().s_UsersCallback = callback;
    Internal_LoadUsers(userIds);
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

// Makes an empty board for the script to fill in. Nothing is sent to the shell until the board is
// passed to LoadScores.
Ref<ILeaderboard> GameCenterPlatform::CreateLeaderboard()
{
    return objrt::New<Impl::Leaderboard>();
}

Ref<IAchievement> GameCenterPlatform::CreateAchievement()
{
    return objrt::New<Impl::Achievement>();
}

// Goes straight to the shell without the sign-in check. The result comes back through
// TriggerResetAchievementCallback.
void GameCenterPlatform::ResetAllAchievements(Ref<BoolCallback> callback)
{
    S().s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

// The enum crosses to the shell as its int32_t value, so the numbering of TimeScope is part of the
// contract with the shell.
void GameCenterPlatform::ShowLeaderboardUI(Ref<String> leaderboardID, TimeScope timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
}

// ---------------------------------------------------------------------------
// Answers

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // The local reference keeps this callback in hand even if it starts another sign-in and so
    // replaces the stored one while it runs. The slot is not cleared, so a further answer would
    // invoke the same callback again.
    Ref<BoolCallback> callback = S().s_AuthenticateCallback;
    if (!callback)
        return;
    // The user is refreshed before the callback runs, so a script that reads localUser inside the
    // callback sees the new sign-in state and name. This happens on failure too.
    PopulateLocalUser();
    // Only 1 counts as success; 0, 2 or a negative code reaches the script as false.
    callback->Invoke(result == 1);
}

// Gets a cache ready for a given number of profiles. The array is passed by reference, so a
// replacement lands in the static field itself.
void GameCenterPlatform::SafeClearArray(Ref<UserProfiles>& array, int32_t size)
{
    // An array that already has the right length is kept with its old entries, and the Set calls
    // that follow overwrite them. With 5 entries held, a size of 5 keeps the array and a size of 3
    // makes a new one. A negative size never equals a length, so it reaches CheckedSize and
    // raises, leaving the old array in place.
    if (!array || array->Length() != size)
        array = UserProfiles::New(CheckedSize(size));
}

// Converts one record and stores it at its index. A missing array raises, while a bad index is
// only logged and the record dropped, so one stray index does not end the load.
void GameCenterPlatform::AddToArray(const Ref<GcUserProfileData>& data, Ref<UserProfiles>& array, int32_t number)
{
    if (!array)
        objrt::ThrowNullReference();
    // For an array of length 3 the indexes 0 to 2 are stored; -1 and 3 are logged.
    if (number >= 0 && number < array->Length())
        (*array)[number] = ToUserProfile(data);
    else
        Log("Index number out of bounds when setting user data");
}

// Gives a picture to a profile that is already in the array. The entry at that index must have
// been filled by AddToArray first, because the picture is set on the profile and not on the slot.
void GameCenterPlatform::SafeSetUserImage(Ref<UserProfiles>& array, Ref<VantaEngine::Texture2D> texture,
                                          int32_t number)
{
    // A missing picture is logged and replaced by a new 76 by 76 texture, so the profile still
    // ends up with a texture object.
    if (!texture)
    {
        Log("Invalid texture when setting user image");
        texture = objrt::New<VantaEngine::Texture2D>(76, 76);
    }
    // Here a missing array is treated like a bad index and logged, where AddToArray raises.
    if (array && number >= 0 && number < array->Length())
        (*array)[number]->SetImage(texture);
    else
        Log("User number out of bounds when setting image");
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    SafeClearArray(S().s_friends, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    SafeClearArray(S().s_users, size);
}

void GameCenterPlatform::SetFriends(Ref<GcUserProfileData> data, int32_t number)
{
    AddToArray(data, S().s_friends, number);
}

void GameCenterPlatform::SetUser(Ref<GcUserProfileData> data, int32_t number)
{
    AddToArray(data, S().s_users, number);
}

void GameCenterPlatform::SetFriendImage(Ref<VantaEngine::Texture2D> texture, int32_t number)
{
    SafeSetUserImage(S().s_friends, texture, number);
}

void GameCenterPlatform::SetUserImage(Ref<VantaEngine::Texture2D> texture, int32_t number)
{
    SafeSetUserImage(S().s_users, texture, number);
}

// Ends a friends load. The list is attached to the local user before the callback runs, so the
// callback can already read the friends from it. The list is attached whatever the result is, and
// only a result of 1 is reported as success.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    Statics& s = S();
    if (s.s_friends)
        s.m_LocalUser->SetFriends(AsArrayOf<IUserProfile>(s.s_friends));
    if (Ref<BoolCallback> callback = s.s_FriendsCallback)
        callback->Invoke(result == 1);
}

// No success flag comes with this answer: the callback gets whatever s_users holds, which may be
// an empty array.
void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    Statics& s = S();
    if (Ref<Callback<Ref<UserProfileArray>>> callback = s.s_UsersCallback)
        callback->Invoke(AsArrayOf<IUserProfile>(s.s_users));
}

// Follows the rule of SafeClearArray for the descriptions: an array of the right length is reused
// with its old entries, and another length gives a new array.
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    Statics& s = S();
    if (!s.s_adCache || s.s_adCache->Length() != size)
        s.s_adCache = Descriptions::New(CheckedSize(size));
}

// Fills one slot of the array sized by ClearAchievementDescriptions, which must therefore come
// first. Unlike AddToArray, it has no range test of its own that logs and skips.
void GameCenterPlatform::SetAchievementDescription(Ref<GcAchievementDescriptionData> data, int32_t number)
{
    Ref<Descriptions> cache = S().s_adCache;
    Ref<AchievementDescription> description = ToAchievementDescription(data);
    (*cache)[number] = description;
}

// The description at this index must already be set. A bad index is logged and ignored, and the
// texture is passed on as it came, without the replacement that user images get.
void GameCenterPlatform::SetAchievementDescriptionImage(Ref<VantaEngine::Texture2D> texture, int32_t number)
{
    Ref<Descriptions> cache = S().s_adCache;
    if (!cache || number < 0 || number >= cache->Length())
    {
        Log("Achievement description number out of bounds when setting image");
        return;
    }
    (*cache)[number]->SetImage(texture);
}

// Delivers the cached descriptions. An empty list is logged but still delivered, so the script
// always hears back once a callback and a cache exist.
void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    Statics& s = S();
    Ref<Callback<Ref<AchievementDescriptionArray>>> callback = s.s_AchievementDescriptionLoaderCallback;
    if (!callback || !s.s_adCache)
        return;
    if (s.s_adCache->Length() == 0)
        Log("No achivevement descriptions returned");
    callback->Invoke(AsArrayOf<IAchievementDescription>(s.s_adCache));
}

// The achievements arrive in a single call, so they are converted into a new array and no static
// cache is used. With no callback stored, the records are not read at all.
void GameCenterPlatform::AchievementCallbackWrapper(Ref<objrt::Array<Ref<GcAchievementData>>> result)
{
    Ref<Callback<Ref<AchievementArray>>> callback = S().s_AchievementLoaderCallback;
    if (!callback)
        return;
    const int32_t count = result->Length();
    if (count == 0)
        Log("No achivevements returned");
    // The new array has one slot per record and keeps the shell's order, so index i means the same
    // achievement in both.
    auto achievements = objrt::Array<Ref<Impl::Achievement>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*achievements)[i] = ToAchievement((*result)[i]);
    callback->Invoke(AsArrayOf<IAchievement>(achievements));
}

// Works like AchievementCallbackWrapper, except that an empty list is delivered without a log
// line.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(Ref<objrt::Array<Ref<GcScoreData>>> result)
{
    Ref<Callback<Ref<ScoreArray>>> callback = S().s_ScoreLoaderCallback;
    if (!callback)
        return;
    const int32_t count = result->Length();
    auto scores = objrt::Array<Ref<Impl::Score>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*scores)[i] = ToScore((*result)[i]);
    callback->Invoke(AsArrayOf<IScore>(scores));
}

// This and the three answers after it pass the shell's flag on unchanged, and do nothing when no
// callback is stored for their kind of request.
void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (Ref<BoolCallback> callback = S().s_ProgressCallback)
        callback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (Ref<BoolCallback> callback = S().s_ScoreCallback)
        callback->Invoke(success);
}

// By itself this carries no scores. They reach the script's board through the setters of
// GcLeaderboard, and the callback only learns whether the load succeeded.
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    if (Ref<BoolCallback> callback = S().s_LeaderboardCallback)
        callback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (Ref<BoolCallback> callback = S().s_ResetAchievements)
        callback->Invoke(result);
}

// ---------------------------------------------------------------------------
// Records

Ref<UserProfile> GameCenterPlatform::ToUserProfile(const Ref<GcUserProfileData>& data)
{
    // isFriend must be exactly 1 to count as a friend, whereas the flags of the achievement
    // records below count any non-zero value. Every profile made here starts as Offline.
    return objrt::New<UserProfile>(data->userName, data->userID, data->isFriend == 1, UserState::Offline,
                                   data->image.As<VantaEngine::Texture2D>());
}

// Builds a new description from the record's fields, passed in the order the constructor expects.
// The title and both description texts sit side by side in that call, so a swap would be easy to
// miss.
Ref<AchievementDescription> GameCenterPlatform::ToAchievementDescription(const Ref<GcAchievementDescriptionData>& data)
{
    return objrt::New<AchievementDescription>(data->m_Identifier, data->m_Title,
                                              data->m_Image.As<VantaEngine::Texture2D>(), data->m_AchievedDescription,
                                              data->m_UnachievedDescription, data->m_Hidden != 0, data->m_Points);
}

// The two flags are integers in the record, and any non-zero value becomes true. The report date
// is a count of seconds.
Ref<Impl::Achievement> GameCenterPlatform::ToAchievement(const Ref<GcAchievementData>& data)
{
    return objrt::New<Impl::Achievement>(data->m_Identifier, data->m_PercentCompleted, data->m_Completed != 0,
                                         data->m_Hidden != 0, SecondsSince1970(data->m_LastReportedDate));
}

Ref<Impl::Score> GameCenterPlatform::ToScore(const Ref<GcScoreData>& data)
{
    // Joins two 32-bit halves into one 64-bit score. The low half goes through uint32_t first,
    // because widening a negative int32_t would fill the upper half with ones. With high 1 and low
    // -1 the result is 0x1FFFFFFFF, or 8589934591; without that step it would be -1.
    const uint64_t bits = (static_cast<uint64_t>(static_cast<uint32_t>(data->m_ValueHigh)) << 32) |
                          static_cast<uint64_t>(static_cast<uint32_t>(data->m_ValueLow));
    // The sign comes from the high half: high -1 and low -2 give 0xFFFFFFFFFFFFFFFE, which reads
    // as -2.
    return objrt::New<Impl::Score>(data->m_Category, static_cast<int64_t>(bits), data->m_PlayerID,
                                   SecondsSince1970(data->m_Date), data->m_FormattedValue, data->m_Rank);
}

// ---------------------------------------------------------------------------
// A leaderboard load's answers

void GcLeaderboard::SetScores(Ref<objrt::Array<Ref<GcScoreData>>> scoreDatas)
{
    if (!m_GenericLeaderboard)
        return;
    const int32_t count = scoreDatas->Length();
    auto scores = objrt::Array<Ref<Impl::Score>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*scores)[i] = GameCenterPlatform::ToScore((*scoreDatas)[i]);
    m_GenericLeaderboard->SetScores(AsArrayOf<IScore>(scores));
}

// The local player's own score is kept apart from the list that SetScores stores, and goes through
// the same conversion.
void GcLeaderboard::SetLocalScore(Ref<GcScoreData> scoreData)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetLocalUserScore(GameCenterPlatform::ToScore(scoreData));
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(Ref<String> title)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetTitle(title);
}
} // namespace VantaEngine::SocialPlatforms::GameCenter

namespace VantaEngine::SocialPlatforms::GameCenter
{
using objrt::Ref;
using System::String;
using Strings = objrt::Array<Ref<String>>;

// Adjacent string literals are joined by the compiler, so the argument must be a literal. It holds
// the method name with its full parameter types, which is how the overloads of a name are told
// apart.
#define VANTA_GC_NAME(member) "VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" member

void GameCenterPlatform::Internal_Authenticate()
{
    // The static local is set up on the first call and reused afterwards, so the lookup by name is
    // written once and not repeated per call. The wrappers below all follow this pattern.
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_Authenticate()"));
    call();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    static auto call = OBJRT_ICALL(bool(), VANTA_GC_NAME("Internal_Authenticated()"));
    return call();
}

Ref<String> GameCenterPlatform::Internal_UserName()
{
    // The call deals in raw object pointers. The result is wrapped in a Ref before it leaves this
    // method, so callers never handle the bare pointer.
    static auto call = OBJRT_ICALL(String*(), VANTA_GC_NAME("Internal_UserName()"));
    return Ref<String>(call());
}

Ref<String> GameCenterPlatform::Internal_UserID()
{
    static auto call = OBJRT_ICALL(String*(), VANTA_GC_NAME("Internal_UserID()"));
    return Ref<String>(call());
}

bool GameCenterPlatform::Internal_Underage()
{
    static auto call = OBJRT_ICALL(bool(), VANTA_GC_NAME("Internal_Underage()"));
    return call();
}

Ref<System::Object> GameCenterPlatform::Internal_UserImage()
{
    static auto call = OBJRT_ICALL(System::Object*(), VANTA_GC_NAME("Internal_UserImage()"));
    return Ref<System::Object>(call());
}

void GameCenterPlatform::Internal_LoadFriends()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_LoadFriends()"));
    call();
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_LoadAchievementDescriptions()"));
    call();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_LoadAchievements()"));
    call();
}

void GameCenterPlatform::Internal_ReportProgress(Ref<String> id, double progress)
{
    static auto call =
        OBJRT_ICALL(void(String*, double), VANTA_GC_NAME("Internal_ReportProgress(System.String,System.Double)"));
    call(id.Get(), progress);
}

// The score comes first and the category second, the reverse of Internal_ReportProgress, where the
// id leads.
void GameCenterPlatform::Internal_ReportScore(int64_t score, Ref<String> category)
{
    static auto call =
        OBJRT_ICALL(void(int64_t, String*), VANTA_GC_NAME("Internal_ReportScore(System.Int64,System.String)"));
    call(score, category.Get());
}

void GameCenterPlatform::Internal_LoadScores(Ref<String> category)
{
    static auto call = OBJRT_ICALL(void(String*), VANTA_GC_NAME("Internal_LoadScores(System.String)"));
    call(category.Get());
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_ShowAchievementsUI()"));
    call();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_ShowLeaderboardUI()"));
    call();
}

void GameCenterPlatform::Internal_LoadUsers(Ref<Strings> userIds)
{
    static auto call =
        OBJRT_ICALL(void(objrt::ArrayObject*), VANTA_GC_NAME("Internal_LoadUsers(System.String[])"));
    // Arrays cross as the untyped ArrayObject base; the element type is stated only by
    // System.String[] in the name.
    call(static_cast<objrt::ArrayObject*>(userIds.Raw()));
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    static auto call = OBJRT_ICALL(void(), VANTA_GC_NAME("Internal_ResetAllAchievements()"));
    call();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    static auto call =
        OBJRT_ICALL(void(bool), VANTA_GC_NAME("Internal_ShowDefaultAchievementBanner(System.Boolean)"));
    call(value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(Ref<String> leaderboardID, int32_t timeScope)
{
    static auto call = OBJRT_ICALL(void(String*, int32_t),
                                   VANTA_GC_NAME("Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"));
    call(leaderboardID.Get(), timeScope);
}

#undef VANTA_GC_NAME
// From here on the names belong to GcLeaderboard. Its methods are instance methods, so each call
// passes the object itself as an extra first argument that does not appear in the name.
#define VANTA_BOARD_NAME(member) "VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::" member

void GcLeaderboard::Internal_LoadScores(Ref<String> category, int32_t from, int32_t count, int32_t playerScope,
                                        int32_t timeScope)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, String*, int32_t, int32_t, int32_t, int32_t),
                    VANTA_BOARD_NAME("Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)"));
    // The last four arguments are all int32_t, so the compiler would not notice a swap. The order
    // is from, count, player scope, time scope.
    call(this, category.Get(), from, count, playerScope, timeScope);
}

// The time scope comes before the user ids here, and no range or player scope is sent.
void GcLeaderboard::Internal_LoadScoresWithUsers(Ref<String> category, int32_t timeScope, Ref<Strings> userIDs)
{
    static auto call = OBJRT_ICALL(void(System::Object*, String*, int32_t, objrt::ArrayObject*),
                                   VANTA_BOARD_NAME("Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])"));
    call(this, category.Get(), timeScope, static_cast<objrt::ArrayObject*>(userIDs.Raw()));
}

// Asks the shell each time instead of keeping a flag, so the answer is current at the moment of
// the call.
bool GcLeaderboard::Loading()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), VANTA_BOARD_NAME("Loading()"));
    return call(this);
}

void GcLeaderboard::Dispose()
{
    static auto call = OBJRT_ICALL(void(System::Object*), VANTA_BOARD_NAME("Dispose()"));
    call(this);
}

// Runs Dispose first and the base finaliser second. The guard object is declared before the
// Dispose call, but its destructor runs when the method ends, by return or by exception, much like
// a finally block.
void GcLeaderboard::Finalize()
{
    // The base finaliser runs whatever Dispose does.
    struct BaseFinalize
    {
        GcLeaderboard* self;
        // The qualified name calls the base version directly. A plain Finalize() would go through
        // the virtual table back to this method and never end.
        ~BaseFinalize() { self->System::Object::Finalize(); }
    } base{this};
    // This may follow a Dispose already made by a script, in which case m_InternalLeaderboard is
    // already zero.
    Dispose();
}
#undef VANTA_BOARD_NAME
} // namespace VantaEngine::SocialPlatforms::GameCenter

namespace gc_api = VantaEngine::SocialPlatforms::GameCenter;
// Describes the class to the runtime. The strings are what lookups by name see, so renaming a C++
// member does no harm, while changing a string breaks callers that use it. The record conversions
// and the private helpers are not listed and can be reached from C++ only.
OBJRT_REGISTER(gc_api::GameCenterPlatform, "VantaEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
{
    using T = gc_api::GameCenterPlatform;
    using S = T::Statics;
    using namespace objrt::attrs;
    using VantaEngine::SocialPlatforms::BoolCallback;
    c.Implements<VantaEngine::SocialPlatforms::ISocialPlatform>();
    c.StaticField("s_AuthenticateCallback", &S::s_AuthenticateCallback, Private);
    c.StaticField("s_FriendsCallback", &S::s_FriendsCallback, Private);
    c.StaticField("s_AchievementDescriptionLoaderCallback", &S::s_AchievementDescriptionLoaderCallback, Private);
    c.StaticField("s_AchievementLoaderCallback", &S::s_AchievementLoaderCallback, Private);
    c.StaticField("s_ProgressCallback", &S::s_ProgressCallback, Private);
    c.StaticField("s_ScoreCallback", &S::s_ScoreCallback, Private);
    c.StaticField("s_ScoreLoaderCallback", &S::s_ScoreLoaderCallback, Private);
    c.StaticField("s_LeaderboardCallback", &S::s_LeaderboardCallback, Private);
    c.StaticField("s_UsersCallback", &S::s_UsersCallback, Private);
    c.StaticField("s_adCache", &S::s_adCache, Private);
    c.StaticField("s_friends", &S::s_friends, Private);
    c.StaticField("s_users", &S::s_users, Private);
    c.StaticField("s_ResetAchievements", &S::s_ResetAchievements, Private);
    // These two are static fields like the ones above, despite the m_ prefix.
    c.StaticField("m_LocalUser", &S::m_LocalUser, Private);
    c.StaticField("m_GcBoards", &S::m_GcBoards, Private);
    c.Ctor<void()>(&T::ctor);
    // The null second accessor leaves the property without a setter.
    c.Property("localUser", &T::get_localUser, nullptr, Public | Virtual);
    c.Method("ReportProgress", &T::ReportProgress, Public | Virtual);
    c.Method("LoadAchievements", &T::LoadAchievements, Public | Virtual);
    c.Method("ReportScore", &T::ReportScore, Public | Virtual);
    // The explicit signature picks the overload without parameters; ShowLeaderboardUI below has a
    // second one.
    c.Method<void()>("ShowAchievementsUI", &T::ShowAchievementsUI, Public | Virtual);
    c.Method<void()>("ShowLeaderboardUI", &T::ShowLeaderboardUI, Public | Virtual);
    // Authenticate and LoadFriends are private yet virtual: they fill their slots in
    // ISocialPlatform, so scripts reach them through the interface and not on the class itself.
    c.Method("Authenticate", &T::Authenticate, Private | Virtual);
    c.Method("LoadFriends", &T::LoadFriends, Private | Virtual);
    c.Method("LoadAchievementDescriptions", &T::LoadAchievementDescriptions, Public | Virtual);
    // Both LoadScores overloads are registered under one name, so each spells out its signature to
    // tell the compiler which one is meant.
    c.Method<void(objrt::Ref<System::String>, objrt::Ref<T::Callback<objrt::Ref<VantaEngine::SocialPlatforms::ScoreArray>>>)>(
        "LoadScores", &T::LoadScores, Public | Virtual);
    c.Method<void(objrt::Ref<VantaEngine::SocialPlatforms::ILeaderboard>, objrt::Ref<BoolCallback>)>(
        "LoadScores", &T::LoadScores, Public | Virtual);
    c.Method("GetLoading", &T::GetLoading, Public | Virtual);
    c.Method("LoadUsers", &T::LoadUsers, Public | Virtual);
    c.Method("CreateLeaderboard", &T::CreateLeaderboard, Public | Virtual);
    c.Method("CreateAchievement", &T::CreateAchievement, Public | Virtual);
    c.Method("ResetAllAchievements", &T::ResetAllAchievements, Public | Static);
    c.Method("ShowDefaultAchievementCompletionBanner", &T::ShowDefaultAchievementCompletionBanner, Public | Static);
    // The cast selects the static overload with a board id and a time scope. Its type is a plain
    // function pointer, because a static method has no object argument.
    c.Method("ShowLeaderboardUI",
             static_cast<void (*)(objrt::Ref<System::String>, VantaEngine::SocialPlatforms::TimeScope)>(
                 &T::ShowLeaderboardUI),
             Public | Static);
    // The answers are private to scripts, but the shell calls them by these names, so the strings
    // must stay as the shell spells them.
    c.Method("AuthenticateCallbackWrapper", &T::AuthenticateCallbackWrapper, Private | Static);
    c.Method("ClearFriends", &T::ClearFriends, Private | Static);
    c.Method("ClearUsers", &T::ClearUsers, Private | Static);
    c.Method("SetFriends", &T::SetFriends, Private | Static);
    c.Method("SetUser", &T::SetUser, Private | Static);
    c.Method("SetFriendImage", &T::SetFriendImage, Private | Static);
    c.Method("SetUserImage", &T::SetUserImage, Private | Static);
    c.Method("TriggerFriendsCallbackWrapper", &T::TriggerFriendsCallbackWrapper, Private | Static);
    c.Method("TriggerUsersCallbackWrapper", &T::TriggerUsersCallbackWrapper, Private | Static);
    c.Method("ClearAchievementDescriptions", &T::ClearAchievementDescriptions, Private | Static);
    c.Method("SetAchievementDescription", &T::SetAchievementDescription, Private | Static);
    c.Method("SetAchievementDescriptionImage", &T::SetAchievementDescriptionImage, Private | Static);
    c.Method("TriggerAchievementDescriptionCallback", &T::TriggerAchievementDescriptionCallback, Private | Static);
    c.Method("AchievementCallbackWrapper", &T::AchievementCallbackWrapper, Private | Static);
    c.Method("ScoreLoaderCallbackWrapper", &T::ScoreLoaderCallbackWrapper, Private | Static);
    c.Method("ProgressCallbackWrapper", &T::ProgressCallbackWrapper, Private | Static);
    c.Method("ScoreCallbackWrapper", &T::ScoreCallbackWrapper, Private | Static);
    c.Method("LeaderboardCallbackWrapper", &T::LeaderboardCallbackWrapper, Private | Static);
    c.Method("TriggerResetAchievementCallback", &T::TriggerResetAchievementCallback, Private | Static);
    c.Method("Internal_Authenticate", &T::Internal_Authenticate, Private | Static);
    c.Method("Internal_Authenticated", &T::Internal_Authenticated, Private | Static);
    c.Method("Internal_UserName", &T::Internal_UserName, Private | Static);
    c.Method("Internal_UserID", &T::Internal_UserID, Private | Static);
    c.Method("Internal_Underage", &T::Internal_Underage, Private | Static);
    c.Method("Internal_UserImage", &T::Internal_UserImage, Private | Static);
    c.Method("Internal_LoadFriends", &T::Internal_LoadFriends, Private | Static);
    c.Method("Internal_LoadAchievementDescriptions", &T::Internal_LoadAchievementDescriptions, Private | Static);
    c.Method("Internal_LoadAchievements", &T::Internal_LoadAchievements, Private | Static);
    c.Method("Internal_ReportProgress", &T::Internal_ReportProgress, Private | Static);
    c.Method("Internal_ReportScore", &T::Internal_ReportScore, Private | Static);
    c.Method("Internal_LoadScores", &T::Internal_LoadScores, Private | Static);
    c.Method("Internal_ShowAchievementsUI", &T::Internal_ShowAchievementsUI, Private | Static);
    c.Method("Internal_ShowLeaderboardUI", &T::Internal_ShowLeaderboardUI, Private | Static);
    c.Method("Internal_LoadUsers", &T::Internal_LoadUsers, Private | Static);
    c.Method("Internal_ResetAllAchievements", &T::Internal_ResetAllAchievements, Private | Static);
    c.Method("Internal_ShowDefaultAchievementBanner", &T::Internal_ShowDefaultAchievementBanner, Private | Static);
    c.Method("Internal_ShowSpecificLeaderboardUI", &T::Internal_ShowSpecificLeaderboardUI, Private | Static);
}
OBJRT_REGISTER(gc_api::GcLeaderboard, "VantaEngine.SocialPlatforms.GameCenter", "GcLeaderboard")
{
    using T = gc_api::GcLeaderboard;
    using namespace objrt::attrs;
    // Both fields are private to scripts. The first holds the native request and the second the
    // board that receives its results.
    c.Field("m_InternalLeaderboard", &T::m_InternalLeaderboard, Private);
    c.Field("m_GenericLeaderboard", &T::m_GenericLeaderboard, Private);
    c.Ctor<void(objrt::Ref<VantaEngine::SocialPlatforms::Impl::Leaderboard>)>(&T::ctor);
    // Registers the class as having a finaliser, which lets Finalize release the native request of
    // a load that was never disposed of.
    c.Finalizer();
    c.Method("Contains", &T::Contains, Public);
    c.Method("SetScores", &T::SetScores, Public);
    c.Method("SetLocalScore", &T::SetLocalScore, Public);
    c.Method("SetMaxRange", &T::SetMaxRange, Public);
    c.Method("SetTitle", &T::SetTitle, Public);
    // Starting a load and asking about its progress are limited to the assembly, since
    // GameCenterPlatform does both on the script's behalf. Dispose is public, so a holder can
    // release the request early.
    c.Method("Internal_LoadScores", &T::Internal_LoadScores, Assembly);
    c.Method("Internal_LoadScoresWithUsers", &T::Internal_LoadScoresWithUsers, Assembly);
    c.Method("Loading", &T::Loading, Assembly);
    c.Method("Dispose", &T::Dispose, Public);
}
