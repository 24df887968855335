#pragma once
// VantaEngine.SocialPlatforms.GameCenter: GameCenterPlatform, the social platform over
// the shell's Game Center back end, and GcLeaderboard, one leaderboard load tied to
// the shell's native request through m_InternalLeaderboard.
//
// Requests go out through internal calls; the shell answers by calling the static
// methods of GameCenterPlatform, and SetScores, SetLocalScore, SetMaxRange and SetTitle
// of the board, by name. Those turn the shell's records into the social records,
// collect them in the static caches and hand them to the callback stored for that
// kind of request (only the newest callback of each kind is kept).
#include "api/CommonClasses.h"
#include "api/social/Social.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <System/Collections/Generic/List.h>

#include <cstdint>

namespace VantaEngine::SocialPlatforms::GameCenter
{
class GcLeaderboard;

class GameCenterPlatform : public System::Object, public ISocialPlatform
{
    OBJRT_CLASS(GameCenterPlatform, System::Object)

public:
    template <class T> using Callback = System::Action<T>;
    using UserProfiles = objrt::Array<objrt::Ref<Impl::UserProfile>>;
    using Descriptions = objrt::Array<objrt::Ref<Impl::AchievementDescription>>;
    using Boards = System::Collections::Generic::List<objrt::Ref<GcLeaderboard>>;
    struct Statics
    {
        objrt::Ref<BoolCallback> s_AuthenticateCallback;
        objrt::Ref<BoolCallback> s_FriendsCallback;
        objrt::Ref<Callback<objrt::Ref<AchievementDescriptionArray>>> s_AchievementDescriptionLoaderCallback;
        objrt::Ref<Callback<objrt::Ref<AchievementArray>>> s_AchievementLoaderCallback;
        objrt::Ref<BoolCallback> s_ProgressCallback;
        objrt::Ref<BoolCallback> s_ScoreCallback;
        objrt::Ref<Callback<objrt::Ref<ScoreArray>>> s_ScoreLoaderCallback;
        objrt::Ref<BoolCallback> s_LeaderboardCallback;
        objrt::Ref<Callback<objrt::Ref<UserProfileArray>>> s_UsersCallback;
        objrt::Ref<Descriptions> s_adCache;
        objrt::Ref<UserProfiles> s_friends;
        objrt::Ref<UserProfiles> s_users;
        objrt::Ref<BoolCallback> s_ResetAchievements;
        objrt::Ref<Impl::LocalUser> m_LocalUser;
        objrt::Ref<Boards> m_GcBoards;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<GameCenterPlatform>(); }

    void ctor() { System::Object::ctor(); }

    // Requests. The verified ones answer at once with false or an empty array, after
    // logging "Must authenticate first", while the local player is not signed in.
    objrt::Ref<ILocalUser> get_localUser() override;
    void ReportProgress(objrt::Ref<System::String> id, double progress, objrt::Ref<BoolCallback> callback) override;
    void LoadAchievements(objrt::Ref<Callback<objrt::Ref<AchievementArray>>> callback) override;
    void ReportScore(int64_t score, objrt::Ref<System::String> board, objrt::Ref<BoolCallback> callback) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void Authenticate(objrt::Ref<ILocalUser> user, objrt::Ref<BoolCallback> callback) override;
    void LoadFriends(objrt::Ref<ILocalUser> user, objrt::Ref<BoolCallback> callback) override;
    virtual void LoadAchievementDescriptions(objrt::Ref<Callback<objrt::Ref<AchievementDescriptionArray>>> callback);
    // The single all-time top score of the leaderboard.
    virtual void LoadScores(objrt::Ref<System::String> category, objrt::Ref<Callback<objrt::Ref<ScoreArray>>> callback);
    // Loads into the board (a Leaderboard; another class raises InvalidCastException).
    virtual void LoadScores(objrt::Ref<ILeaderboard> board, objrt::Ref<BoolCallback> callback);
    // Whether the oldest load of the board is still running.
    virtual bool GetLoading(objrt::Ref<ILeaderboard> board);
    virtual void LoadUsers(objrt::Ref<StringArray> userIds, objrt::Ref<Callback<objrt::Ref<UserProfileArray>>> callback);
    virtual objrt::Ref<ILeaderboard> CreateLeaderboard();
    virtual objrt::Ref<IAchievement> CreateAchievement();

    static void ResetAllAchievements(objrt::Ref<BoolCallback> callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ShowLeaderboardUI(objrt::Ref<System::String> leaderboardID, TimeScope timeScope);

    // The answers, called by the shell by name.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(objrt::Ref<GcUserProfileData> data, int32_t number);
    static void SetUser(objrt::Ref<GcUserProfileData> data, int32_t number);
    static void SetFriendImage(objrt::Ref<VantaEngine::Texture2D> texture, int32_t number);
    static void SetUserImage(objrt::Ref<VantaEngine::Texture2D> texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    // An index outside the cache raises IndexOutOfRangeException.
    static void SetAchievementDescription(objrt::Ref<GcAchievementDescriptionData> data, int32_t number);
    static void SetAchievementDescriptionImage(objrt::Ref<VantaEngine::Texture2D> texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(objrt::Ref<objrt::Array<objrt::Ref<GcAchievementData>>> result);
    static void ScoreLoaderCallbackWrapper(objrt::Ref<objrt::Array<objrt::Ref<GcScoreData>>> result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    // The record conversions.
    static objrt::Ref<Impl::UserProfile> ToUserProfile(const objrt::Ref<GcUserProfileData>& data);
    static objrt::Ref<Impl::AchievementDescription> ToAchievementDescription(
        const objrt::Ref<GcAchievementDescriptionData>& data);
    static objrt::Ref<Impl::Achievement> ToAchievement(const objrt::Ref<GcAchievementData>& data);
    // The value's low word is taken as unsigned; dates count seconds from 1970-01-01.
    static objrt::Ref<Impl::Score> ToScore(const objrt::Ref<GcScoreData>& data);

    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static objrt::Ref<System::String> Internal_UserName();
    static objrt::Ref<System::String> Internal_UserID();
    static bool Internal_Underage();
    // A Texture2D (the stored photo, or the placeholder).
    static objrt::Ref<System::Object> Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(objrt::Ref<System::String> id, double progress);
    static void Internal_ReportScore(int64_t score, objrt::Ref<System::String> category);
    static void Internal_LoadScores(objrt::Ref<System::String> category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(objrt::Ref<objrt::Array<objrt::Ref<System::String>>> userIds);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(objrt::Ref<System::String> leaderboardID, int32_t timeScope);

private:
    bool VerifyAuthentication();
    static void PopulateLocalUser();
    static void SafeClearArray(objrt::Ref<UserProfiles>& array, int32_t size);
    static void SafeSetUserImage(objrt::Ref<UserProfiles>& array, objrt::Ref<VantaEngine::Texture2D> texture,
                                 int32_t number);
    static void AddToArray(const objrt::Ref<GcUserProfileData>& data, objrt::Ref<UserProfiles>& array, int32_t number);
};

class GcLeaderboard : public System::Object
{
    OBJRT_CLASS(GcLeaderboard, System::Object)

public:
    void ctor(objrt::Ref<Impl::Leaderboard> board)
    {
        System::Object::ctor();
        m_GenericLeaderboard = board;
    }
    // True when board is the very leaderboard held.
    bool Contains(objrt::Ref<Impl::Leaderboard> board) { return board.Raw() == m_GenericLeaderboard.Raw(); }

    // The results of the load, from the shell; nothing without a leaderboard.
    void SetScores(objrt::Ref<objrt::Array<objrt::Ref<GcScoreData>>> scoreDatas);
    void SetLocalScore(objrt::Ref<GcScoreData> scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(objrt::Ref<System::String> title);

    void Internal_LoadScores(objrt::Ref<System::String> category, int32_t from, int32_t count, int32_t playerScope,
                             int32_t timeScope);
    void Internal_LoadScoresWithUsers(objrt::Ref<System::String> category, int32_t timeScope,
                                      objrt::Ref<objrt::Array<objrt::Ref<System::String>>> userIDs);
    bool Loading();
    void Dispose();
    // Releases the native request when the board is collected without Dispose.
    void Finalize() override;

    // The native request's holder: zero until a load starts and after Dispose.
    intptr_t m_InternalLeaderboard;
    // The script's leaderboard that receives the results.
    objrt::Ref<Impl::Leaderboard> m_GenericLeaderboard;
};
} // namespace VantaEngine::SocialPlatforms::GameCenter
