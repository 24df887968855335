/*
 * Declares layers that meet in one static slot: Social's calls read ActivePlatform, which holds an
 * ISocialPlatform, and the platform hands data back through callbacks, typed as interfaces. Record
 * objects are made in two steps: the object exists first, then a ctor method, which is an ordinary
 * member function, fills its fields; that is why the fields have no initialisers. Interface
 * getters are overrides on the records, while setters, apart from Score's, exist on the classes
 * alone. The records do not contact a platform, except LocalUser, which authenticates through the
 * active one.
 */
#pragma once
// The platform-neutral social API: the facade VantaEngine.Social, the holder of the
// active platform, the interfaces a platform and its records implement, and the plain
// records of VantaEngine.SocialPlatforms.Impl that hold what a platform reported and
// print themselves for logs.
#include "api/Textures.h"
#include "objrt/array.h"
#include "objrt/delegate.h"
#include "objrt/register.h"
#include "objrt/string.h"

#include <System/DateTime.h>

#include <cstdint>

namespace VantaEngine::SocialPlatforms
{
// The numbers are explicit because Social.cpp repeats them in the registration and uses them as
// indexes into a table of names. Inserting or renumbering a state means changing both places.
enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
// Social.cpp prints this by comparing with 0 and 1, so a third scope would show as a number until
// a name is added there.
enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
// Must stay consecutive from 0, as the printing code uses the value to index a table of three
// names.
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// Has no C++ constructor, which is what allows Range{1, 10}. Nothing checks the numbers, so zero
// and negative counts are stored as well.
struct Range
{
    int32_t from;
    int32_t count;

    static Range Make(int32_t fromValue, int32_t valueCount) { return Range{fromValue, valueCount}; }
    // The script constructor (fromValue, valueCount).
    void ctor(int32_t fromValue, int32_t valueCount)
    {
        from = fromValue;
        count = valueCount;
    }
};

// The picture is not part of the interface; code that needs it must hold a UserProfile.
class IUserProfile : public objrt::Interface
{
    OBJRT_INTERFACE(IUserProfile)

public:
    virtual objrt::Ref<System::String> get_userName() = 0;
    virtual objrt::Ref<System::String> get_id() = 0;
    virtual bool get_isFriend() = 0;
    virtual UserState get_state() = 0;
};

// Stands beside IUserProfile and does not extend it, so a reference of this type alone does not
// give the name or the id.
class ILocalUser : public objrt::Interface
{
    OBJRT_INTERFACE(ILocalUser)

public:
    virtual void Authenticate(objrt::Ref<System::Action<bool>> callback) = 0;
    virtual bool get_authenticated() = 0;
};

class IAchievement : public objrt::Interface
{
    OBJRT_INTERFACE(IAchievement)

public:
    virtual objrt::Ref<System::String> get_id() = 0;
    virtual double get_percentCompleted() = 0;
    virtual bool get_completed() = 0;
};

// Offers both texts and no completion flag, so choosing between them takes the completed state
// from an IAchievement.
class IAchievementDescription : public objrt::Interface
{
    OBJRT_INTERFACE(IAchievementDescription)

public:
    virtual objrt::Ref<System::String> get_id() = 0;
    virtual objrt::Ref<System::String> get_title() = 0;
    virtual objrt::Ref<System::String> get_achievedDescription() = 0;
    virtual objrt::Ref<System::String> get_unachievedDescription() = 0;
    virtual bool get_hidden() = 0;
    virtual int32_t get_points() = 0;
};

class IScore : public objrt::Interface
{
    OBJRT_INTERFACE(IScore)

public:
    virtual objrt::Ref<System::String> get_leaderboardID() = 0;
    virtual void set_leaderboardID(objrt::Ref<System::String> value) = 0;
    virtual int64_t get_value() = 0;
    virtual void set_value(int64_t value) = 0;
};

// Covers the settings of a board but not its scores or title, which are kept in the Leaderboard
// class.
class ILeaderboard : public objrt::Interface
{
    OBJRT_INTERFACE(ILeaderboard)

public:
    virtual objrt::Ref<System::String> get_id() = 0;
    virtual UserScope get_userScope() = 0;
    virtual Range get_range() = 0;
    virtual TimeScope get_timeScope() = 0;
};

using BoolCallback = System::Action<bool>;
using AchievementArray = objrt::Array<objrt::Ref<IAchievement>>;
using AchievementDescriptionArray = objrt::Array<objrt::Ref<IAchievementDescription>>;
using ScoreArray = objrt::Array<objrt::Ref<IScore>>;
using UserProfileArray = objrt::Array<objrt::Ref<IUserProfile>>;
using StringArray = objrt::Array<objrt::Ref<System::String>>;

// A new array of class C seen through an interface it implements (arrays of
// references are covariant, as in the managed runtime).
template <class C, class I> objrt::Ref<objrt::Array<objrt::Ref<I>>> NewArrayOf(int32_t length)
{
    // Allocates an array whose element class is C and presents the same object as an array of I,
    // without copying elements. Nothing here checks that C implements I, so the caller must see to
    // it, as in NewArrayOf<Score, IScore>(0).
    return objrt::Ref<objrt::Array<objrt::Ref<I>>>::FromRaw(objrt::Array<objrt::Ref<C>>::New(length)->Object());
}

class ISocialPlatform : public objrt::Interface
{
    OBJRT_INTERFACE(ISocialPlatform)

public:
    virtual objrt::Ref<ILocalUser> get_localUser() = 0;
    virtual void ReportProgress(objrt::Ref<System::String> achievementID, double progress,
                                objrt::Ref<BoolCallback> callback) = 0;
    virtual void LoadAchievements(objrt::Ref<System::Action<objrt::Ref<AchievementArray>>> callback) = 0;
    virtual void ReportScore(int64_t score, objrt::Ref<System::String> board, objrt::Ref<BoolCallback> callback) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    // LocalUser::Authenticate passes itself as the user, so the platform learns which object the
    // request is for.
    virtual void Authenticate(objrt::Ref<ILocalUser> user, objrt::Ref<BoolCallback> callback) = 0;
    // Neither Social nor LocalUser forwards to this, so a caller goes through the platform
    // reference.
    virtual void LoadFriends(objrt::Ref<ILocalUser> user, objrt::Ref<BoolCallback> callback) = 0;
};

// Holds the platform the facade forwards to, created on first use.
class ActivePlatform : public System::Object
{
    OBJRT_CLASS(ActivePlatform, System::Object)

public:
    struct Statics
    {
        // Null until the first get_Instance or an assignment, and null again once null is
        // assigned. Reading it through get_Instance fills the gap; reading it directly does not.
        objrt::Ref<ISocialPlatform> _active;
    };
    static Statics& S() { return objrt::StaticsOf<ActivePlatform>(); }

    static objrt::Ref<ISocialPlatform> get_Instance();
    static void set_Instance(objrt::Ref<ISocialPlatform> value) { S()._active = value; }

private:
    static objrt::Ref<ISocialPlatform> SelectSocialPlatform();
};
} // namespace VantaEngine::SocialPlatforms

namespace VantaEngine::SocialPlatforms::Impl
{
class UserProfile : public System::Object, public IUserProfile
{
    OBJRT_CLASS(UserProfile, System::Object)

public:
    objrt::Ref<System::String> m_UserName;
    objrt::Ref<System::String> m_ID;
    objrt::Bool m_IsFriend;
    UserState m_State;
    objrt::Ref<VantaEngine::Texture2D> m_Image;

    // "Uninitialized", id "0", no friend, offline, a new 32 x 32 texture.
    void ctor();
    // Keeps a reference to the given texture, so two profiles built with the same one share it.
    void ctor(objrt::Ref<System::String> name, objrt::Ref<System::String> id, bool isFriend, UserState state,
              objrt::Ref<VantaEngine::Texture2D> image);

    // id - user name - is-friend - state.
    objrt::Ref<System::String> ToString() override;
    objrt::Ref<System::String> get_userName() override { return m_UserName; }
    objrt::Ref<System::String> get_id() override { return m_ID; }
    bool get_isFriend() override { return m_IsFriend; }
    UserState get_state() override { return m_State; }
    objrt::Ref<VantaEngine::Texture2D> get_image() { return m_Image; }

    // This and the next two setters just replace a reference: no null test, and no other field
    // changes.
    void SetUserName(objrt::Ref<System::String> name) { m_UserName = name; }
    void SetUserID(objrt::Ref<System::String> id) { m_ID = id; }
    void SetImage(objrt::Ref<VantaEngine::Texture2D> image) { m_Image = image; }
};

// Takes the profile getters and ToString from UserProfile, so its printed text says nothing about
// authentication, friends or age.
class LocalUser : public UserProfile, public ILocalUser
{
    OBJRT_CLASS(LocalUser, UserProfile)

public:
    // Elements are typed as the interface, so code that needs the image or a setter has to get
    // from there to UserProfile first.
    objrt::Ref<UserProfileArray> m_Friends;
    // This and the underage flag start as false in ctor, so false can also mean that nothing was
    // set yet.
    objrt::Bool m_Authenticated;
    objrt::Bool m_Underage;

    // Declaring this hides both UserProfile overloads, so the five-argument form cannot be called
    // by its plain name on a LocalUser. Name and id are set afterwards through the inherited
    // setters.
    void ctor();
    // Authenticates through the active platform.
    void Authenticate(objrt::Ref<BoolCallback> callback) override;
    bool get_authenticated() override { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    objrt::Ref<UserProfileArray> get_friends() { return m_Friends; }

    // Replaces the whole array instead of adding to it, and keeps a null if given one.
    void SetFriends(objrt::Ref<UserProfileArray> friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }
};

class Achievement : public System::Object, public IAchievement
{
    OBJRT_CLASS(Achievement, System::Object)

public:
    objrt::Bool m_Completed;
    objrt::Bool m_Hidden;
    System::DateTime m_LastReportedDate;
    objrt::Ref<System::String> m_Id;
    // No range is enforced, and m_Completed is not derived from it.
    double m_PercentCompleted;

    void ctor(objrt::Ref<System::String> id, double percentCompleted, bool completed, bool hidden,
              System::DateTime lastReportedDate);
    // Not completed, not hidden, reported at the minimum date.
    void ctor(objrt::Ref<System::String> id, double percent);
    // Id "unknown", 0 percent.
    void ctor();

    // id - percent - completed - hidden - last reported date.
    objrt::Ref<System::String> ToString() override;
    objrt::Ref<System::String> get_id() override { return m_Id; }
    double get_percentCompleted() override { return m_PercentCompleted; }
    bool get_completed() override { return m_Completed; }
    // A new virtual and not an override, since IAchievement has getters only. A subclass can
    // replace it, and the ctors then call the replacement.
    virtual void set_id(objrt::Ref<System::String> value) { m_Id = value; }
    virtual void set_percentCompleted(double value) { m_PercentCompleted = value; }
    virtual bool get_hidden() { return m_Hidden; }
    virtual System::DateTime get_lastReportedDate() { return m_LastReportedDate; }
};

// Describes the achievement itself and not a player's progress: there is neither a percentage nor
// a completed flag.
class AchievementDescription : public System::Object, public IAchievementDescription
{
    OBJRT_CLASS(AchievementDescription, System::Object)

public:
    objrt::Ref<System::String> m_Title;
    objrt::Ref<VantaEngine::Texture2D> m_Image;
    objrt::Ref<System::String> m_AchievedDescription;
    objrt::Ref<System::String> m_UnachievedDescription;
    objrt::Bool m_Hidden;
    int32_t m_Points;
    objrt::Ref<System::String> m_Id;

    void ctor(objrt::Ref<System::String> id, objrt::Ref<System::String> title, objrt::Ref<VantaEngine::Texture2D> image,
              objrt::Ref<System::String> achievedDescription, objrt::Ref<System::String> unachievedDescription,
              bool hidden, int32_t points);

    // id - title - achieved - unachieved - points - hidden.
    objrt::Ref<System::String> ToString() override;
    // Lets the picture arrive after construction; a null image passed to ctor is not final.
    void SetImage(objrt::Ref<VantaEngine::Texture2D> image) { m_Image = image; }
    objrt::Ref<System::String> get_id() override { return m_Id; }
    virtual void set_id(objrt::Ref<System::String> value) { m_Id = value; }
    objrt::Ref<System::String> get_title() override { return m_Title; }
    objrt::Ref<System::String> get_achievedDescription() override { return m_AchievedDescription; }
    objrt::Ref<System::String> get_unachievedDescription() override { return m_UnachievedDescription; }
    bool get_hidden() override { return m_Hidden; }
    int32_t get_points() override { return m_Points; }
    objrt::Ref<VantaEngine::Texture2D> get_image() { return m_Image; }
};

class Score : public System::Object, public IScore
{
    OBJRT_CLASS(Score, System::Object)

public:
    System::DateTime m_Date;
    objrt::Ref<System::String> m_FormattedValue;
    objrt::Ref<System::String> m_UserID;
    int32_t m_Rank;
    objrt::Ref<System::String> m_LeaderboardID;
    // 64 bits wide, so scores above the 32-bit limit of 2147483647 are kept.
    int64_t m_Value;

    void ctor(objrt::Ref<System::String> leaderboardID, int64_t value, objrt::Ref<System::String> userID,
              System::DateTime date, objrt::Ref<System::String> formattedValue, int32_t rank);
    // User "0", dated now, no formatted text, rank -1.
    void ctor(objrt::Ref<System::String> leaderboardID, int64_t value);

    // "Rank: '..' Value: '..' Category: '..' PlayerID: '..' Date: '.." (no closing quote).
    objrt::Ref<System::String> ToString() override;
    objrt::Ref<System::String> get_leaderboardID() override { return m_LeaderboardID; }
    // Moves an existing score to another board and leaves its date, rank and user as they were.
    void set_leaderboardID(objrt::Ref<System::String> value) override { m_LeaderboardID = value; }
    int64_t get_value() override { return m_Value; }
    void set_value(int64_t value) override { m_Value = value; }
    System::DateTime get_date() { return m_Date; }
    objrt::Ref<System::String> get_formattedValue() { return m_FormattedValue; }
    objrt::Ref<System::String> get_userID() { return m_UserID; }
    int32_t get_rank() { return m_Rank; }
};

class Leaderboard : public System::Object, public ILeaderboard
{
    OBJRT_CLASS(Leaderboard, System::Object)

public:
    objrt::Bool m_Loading;
    objrt::Ref<IScore> m_LocalUserScore;
    // Unsigned, unlike the numbers in Range. Comparing the two directly converts the signed side,
    // where -1 would become 4294967295.
    uint32_t m_MaxRange;
    objrt::Ref<ScoreArray> m_Scores;
    objrt::Ref<System::String> m_Title;
    objrt::Ref<StringArray> m_UserIDs;
    objrt::Ref<System::String> m_Id;
    UserScope m_UserScope;
    Range m_Range;
    TimeScope m_TimeScope;

    // Id and title "Invalid", range [1,10], global, all time, no scores, no filter.
    void ctor();

    // Raises NullReferenceException when the scores or the filter were set to null.
    objrt::Ref<System::String> ToString() override;
    void SetLocalUserScore(objrt::Ref<IScore> score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    // Changes nothing but the array: m_MaxRange, m_Loading and the local user's score keep their
    // values and need their own updates.
    void SetScores(objrt::Ref<ScoreArray> scores) { m_Scores = scores; }
    void SetTitle(objrt::Ref<System::String> title) { m_Title = title; }
    // Gives out the stored array and not a copy, so writing to an element changes the board's own
    // filter.
    objrt::Ref<StringArray> GetUserFilter() { return m_UserIDs; }

    objrt::Ref<System::String> get_id() override { return m_Id; }
    UserScope get_userScope() override { return m_UserScope; }
    // Returns a copy; changing its from or count does not affect the board until set_range is
    // called.
    Range get_range() override { return m_Range; }
    TimeScope get_timeScope() override { return m_TimeScope; }
    virtual void set_id(objrt::Ref<System::String> value) { m_Id = value; }
    // Setting a scope or the range does not reload or clear anything, so scores already in
    // m_Scores stay there even if they belong to the former setting.
    virtual void set_userScope(UserScope value) { m_UserScope = value; }
    virtual void set_range(Range value) { m_Range = value; }
    virtual void set_timeScope(TimeScope value) { m_TimeScope = value; }
};
} // namespace VantaEngine::SocialPlatforms::Impl

namespace VantaEngine
{
// The static facade over the active social platform.
class Social : public System::Object
{
    OBJRT_CLASS(Social, System::Object)

public:
    using ISocialPlatform = SocialPlatforms::ISocialPlatform;

    // Reading has a side effect: with no platform set, the default one is created. It therefore
    // cannot be used to test whether a platform exists.
    static objrt::Ref<ISocialPlatform> get_Active() { return SocialPlatforms::ActivePlatform::get_Instance(); }
    // Null allowed: the next read creates a new platform.
    static void set_Active(objrt::Ref<ISocialPlatform> value) { SocialPlatforms::ActivePlatform::S()._active = value; }
    // The user is fetched from the active platform on each call and not cached, so it can differ
    // after set_Active.
    static objrt::Ref<SocialPlatforms::ILocalUser> get_localUser();
    static void ReportProgress(objrt::Ref<System::String> achievementID, double progress,
                               objrt::Ref<SocialPlatforms::BoolCallback> callback);
    static void LoadAchievements(
        objrt::Ref<System::Action<objrt::Ref<SocialPlatforms::AchievementArray>>> callback);
    static void ReportScore(int64_t score, objrt::Ref<System::String> board,
                            objrt::Ref<SocialPlatforms::BoolCallback> callback);
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
};
} // namespace VantaEngine
