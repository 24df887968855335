/*
 * Runs the platform-neutral social layer: it keeps one active platform, forwards the static facade
 * to it, fills and prints the record classes, and registers the types with the object runtime. A
 * facade call asks ActivePlatform::get_Instance, which creates a platform when the shared slot is
 * empty, and passes its arguments on unchanged. Records are filled by ctor methods, which run the
 * base ctor before setting fields, and are printed through the local Text builder. The
 * registration blocks at the end repeat names, enum numbers and signatures from the header, so a
 * change there has to be carried over here.
 */
#include "api/social/Social.h"

#include "api/social/GameCenter.h"
#include "objrt/text.h"

#include <objrt/fmt.h>

#include <string>

namespace VantaEngine::SocialPlatforms
{
using objrt::Ref;
using System::String;

namespace
{
// Concatenates the parts' text forms; a null part gives nothing.
class Text
{
public:
    Text& operator<<(const Ref<String>& s)
    {
        // The null test lets a record with an unset string still print. The length is passed with
        // the characters, so a zero unit inside the string does not cut it short.
        if (s)
            m_Units.append(s->Chars(), static_cast<size_t>(s->Length()));
        return *this;
    }
    // A pointer converts implicitly to bool, so without this overload a literal would land in the
    // bool overload, which streams literals itself and would recurse without end. The literal must
    // not be null, since append reads up to its terminating zero.
    Text& operator<<(const char16_t* literal)
    {
        m_Units.append(literal);
        return *this;
    }
    Text& operator<<(bool value) { return *this << (value ? u"True" : u"False"); }
    Text& operator<<(int32_t value) { return *this << objrt::fmt::ToString(value); }
    Text& operator<<(uint32_t value) { return *this << objrt::fmt::ToString(value); }
    Text& operator<<(int64_t value) { return *this << objrt::fmt::ToString(value); }
    Text& operator<<(double value) { return *this << objrt::fmt::ToString(value); }
    Text& operator<<(System::DateTime value) { return *this << value.ToString(); }
    Text& operator<<(UserState value)
    {
        // Indexed by the enum's number, so the order must follow UserState: 0 is Online, 4 is
        // Playing. A new state needs an entry here and a higher bound in the check below.
        static const char16_t* const names[] = {u"Online", u"OnlineAndAway", u"OnlineAndBusy", u"Offline", u"Playing"};
        const auto n = static_cast<int32_t>(value);
        // A number outside the table prints as digits and never indexes past the array: 3 gives
        // Offline, 7 gives 7.
        return n >= 0 && n < 5 ? *this << names[n] : *this << n;
    }
    Text& operator<<(UserScope value)
    {
        const auto n = static_cast<int32_t>(value);
        // Two comparisons take the place of a table; other numbers fall through to digits, so 1
        // gives FriendsOnly and 2 gives 2.
        return n == 0 ? *this << u"Global" : n == 1 ? *this << u"FriendsOnly" : *this << n;
    }
    Text& operator<<(TimeScope value)
    {
        static const char16_t* const names[] = {u"Today", u"Week", u"AllTime"};
        const auto n = static_cast<int32_t>(value);
        return n >= 0 && n < 3 ? *this << names[n] : *this << n;
    }
    Ref<String> Done() const { return objrt::text::FromUtf16(m_Units); }

private:
    std::u16string m_Units;
};

constexpr const char16_t* kSeparator = u" - ";
} // namespace

// The slot is tested on each call, so a platform stored earlier is kept and the default is built
// only when nothing is there. After null was stored, the next call builds a new platform object
// and does not bring back the former one.
Ref<ISocialPlatform> ActivePlatform::get_Instance()
{
    Statics& s = S();
    if (!s._active)
        s._active = SelectSocialPlatform();
    return s._active;
}

// Builds a new platform on each call and stores nothing. Keeping a single one is the job of
// get_Instance; a direct call would yield a second object beside the active one.
Ref<ISocialPlatform> ActivePlatform::SelectSocialPlatform()
{
    return objrt::New<GameCenter::GameCenterPlatform>();
}
} // namespace VantaEngine::SocialPlatforms

namespace VantaEngine::SocialPlatforms::Impl
{
using objrt::Ref;
using System::String;

// LocalUser::ctor runs this too, so a new local user starts with the same placeholders. They are
// real objects, not nulls, which lets readers use them before the profile is filled in.
void UserProfile::ctor()
{
    System::Object::ctor();
    m_UserName = OBJRT_STR("Uninitialized");
    m_ID = OBJRT_STR("0");
    m_IsFriend = false;
    m_State = UserState::Offline;
    // Each profile built this way allocates its own texture, so changing the pixels of one does
    // not affect another.
    m_Image = objrt::New<VantaEngine::Texture2D>(32, 32);
}

void UserProfile::ctor(Ref<String> name, Ref<String> id, bool isFriend, UserState state,
                       Ref<VantaEngine::Texture2D> image)
{
    System::Object::ctor();
    m_UserName = name;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

// Reads through the virtual getters, so an override in a subclass changes the text as well. A
// friend Ann with id 7 who is playing gives 7 - Ann - True - Playing; a default profile gives 0 -
// Uninitialized - False - Offline. The image is left out.
Ref<String> UserProfile::ToString()
{
    // The builder is a temporary that lives until the whole expression ends, so the references
    // returned along the chain stay valid up to Done.
    return (Text() << get_id() << kSeparator << get_userName() << kSeparator << get_isFriend() << kSeparator
                   << get_state())
        .Done();
}

// The base ctor goes first because it sets the name, id, state and image, which this one does not
// touch. It needs the qualified name: a plain ctor() would call this same method again.
void LocalUser::ctor()
{
    UserProfile::ctor();
    // An empty array instead of null lets callers read the friend count before any friends were
    // set. Its element class is UserProfile, although the field sees an array of the interface.
    m_Friends = NewArrayOf<UserProfile, IUserProfile>(0);
    m_Authenticated = false;
    m_Underage = false;
}

// Hands itself and the callback to the active platform, creating that platform if need be. This
// method does not set m_Authenticated itself, so its return says nothing about the outcome.
void LocalUser::Authenticate(Ref<BoolCallback> callback)
{
    ActivePlatform::get_Instance()->Authenticate(Ref<LocalUser>(this), callback);
}

// The completed flag and the percentage are stored separately and not checked against each other,
// so 100 percent with completed false is kept as given.
void Achievement::ctor(Ref<String> id, double percentCompleted, bool completed, bool hidden,
                       System::DateTime lastReportedDate)
{
    System::Object::ctor();
    // The setters are virtual and ctor is an ordinary method, so a subclass's override already
    // runs here, before a subclass that chains to this ctor first has set its own fields.
    set_id(id);
    set_percentCompleted(percentCompleted);
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

// The percentage does not influence the flag: 100.0 still leaves m_Completed false. A caller that
// knows the flags or the date uses the five-argument form.
void Achievement::ctor(Ref<String> id, double percent)
{
    System::Object::ctor();
    set_id(id);
    set_percentCompleted(percent);
    m_Completed = false;
    m_Hidden = false;
    m_LastReportedDate = System::DateTime::MinValue();
}

// Leaves the base ctor to the two-argument form, so that it runs once.
void Achievement::ctor()
{
    ctor(OBJRT_STR("unknown"), 0.0);
}

Ref<String> Achievement::ToString()
{
    return (Text() << get_id() << kSeparator << get_percentCompleted() << kSeparator << get_completed() << kSeparator
                   << get_hidden() << kSeparator << get_lastReportedDate())
        .Done();
}

// The two descriptions are neighbouring parameters of one type, achieved first, so the compiler
// cannot catch a swap.
void AchievementDescription::ctor(Ref<String> id, Ref<String> title, Ref<VantaEngine::Texture2D> image,
                                  Ref<String> achievedDescription, Ref<String> unachievedDescription, bool hidden,
                                  int32_t points)
{
    System::Object::ctor();
    set_id(id);
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

// Points come before the hidden flag, the reverse of the ctor's order. A null part keeps its
// separators: id a, title First, no achieved text, unachieved text Try, 10 points, not hidden
// gives a - First -  - Try - 10 - False.
Ref<String> AchievementDescription::ToString()
{
    return (Text() << get_id() << kSeparator << get_title() << kSeparator << get_achievedDescription() << kSeparator
                   << get_unachievedDescription() << kSeparator << get_points() << kSeparator << get_hidden())
        .Done();
}

// The formatted text is stored independently of the number, so a later set_value leaves it as it
// was and the two can differ.
void Score::ctor(Ref<String> leaderboardID, int64_t value, Ref<String> userID, System::DateTime date,
                 Ref<String> formattedValue, int32_t rank)
{
    System::Object::ctor();
    set_leaderboardID(leaderboardID);
    set_value(value);
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_UserID = userID;
    m_Rank = rank;
}

void Score::ctor(Ref<String> leaderboardID, int64_t value)
{
    ctor(leaderboardID, value, OBJRT_STR("0"), System::DateTime::get_Now(), OBJRT_STR(""), -1);
}

// Rank, user and date are read from the fields, while value and board go through virtual getters
// and follow an override. A score of 1200 on board b1 made with the short ctor starts Rank: '-1'
// Value: '1200' Category: 'b1' PlayerID: '0'. The formatted value is not printed.
Ref<String> Score::ToString()
{
    return (Text() << u"Rank: '" << m_Rank << u"' Value: '" << get_value() << u"' Category: '" << get_leaderboardID()
                   << u"' PlayerID: '" << m_UserID << u"' Date: '" << m_Date)
        .Done();
}

// Gives all ten fields a start value, so a new board can be printed at once. Id, range and both
// scopes go through their virtual setters.
void Leaderboard::ctor()
{
    System::Object::ctor();
    set_id(OBJRT_STR("Invalid"));
    set_range(Range{1, 10});
    set_userScope(UserScope::Global);
    set_timeScope(TimeScope::AllTime);
    m_Loading = false;
    // The explicit 64-bit zero has the type of the value parameter in Score's two-argument ctor.
    // The placeholder is dated at the moment the board is made and has rank -1.
    m_LocalUserScore = objrt::New<Score>(OBJRT_STR("Invalid"), int64_t{0});
    m_MaxRange = 0;
    // Scores and user ids start as empty arrays and not as null, because ToString reads both
    // lengths.
    m_Scores = NewArrayOf<Score, IScore>(0);
    m_Title = OBJRT_STR("Invalid");
    m_UserIDs = StringArray::New(0);
}

// Prints how many scores and filter entries there are, not their contents, and leaves out the
// local user's score. For a new board the text ends with Scores: '0' UserScope: 'Global'
// TimeScope: 'AllTime' UserFilter: '0.
Ref<String> Leaderboard::ToString()
{
    // Read once through the virtual getter, so both printed numbers belong to the same range. The
    // second is the count and not an end: from 11 with count 10 prints as [11,10].
    const Range range = get_range();
    return (Text() << u"ID: '" << get_id() << u"' Title: '" << m_Title << u"' Loading: '" << bool(m_Loading)
                   << u"' Range: [" << range.from << u"," << range.count << u"] MaxRange: '" << m_MaxRange
                   << u"' Scores: '" << m_Scores->Length() << u"' UserScope: '" << get_userScope()
                   << u"' TimeScope: '" << get_timeScope() << u"' UserFilter: '" << m_UserIDs->Length())
        .Done();
}
} // namespace VantaEngine::SocialPlatforms::Impl

namespace VantaEngine
{
using objrt::Ref;
using SocialPlatforms::ActivePlatform;

Ref<SocialPlatforms::ILocalUser> Social::get_localUser()
{
    return ActivePlatform::get_Instance()->get_localUser();
}

// The progress is not clamped and nothing is tested for null at this level, so handling such input
// is up to the platform.
void Social::ReportProgress(Ref<System::String> achievementID, double progress,
                            Ref<SocialPlatforms::BoolCallback> callback)
{
    ActivePlatform::get_Instance()->ReportProgress(achievementID, progress, callback);
}

// The method returns nothing; the achievements come as an array passed to the callback.
void Social::LoadAchievements(Ref<System::Action<Ref<SocialPlatforms::AchievementArray>>> callback)
{
    ActivePlatform::get_Instance()->LoadAchievements(callback);
}

// The score comes before the board, as in the platform interface but in reverse of Score's ctor.
void Social::ReportScore(int64_t score, Ref<System::String> board, Ref<SocialPlatforms::BoolCallback> callback)
{
    ActivePlatform::get_Instance()->ReportScore(score, board, callback);
}

void Social::ShowAchievementsUI()
{
    ActivePlatform::get_Instance()->ShowAchievementsUI();
}

// Takes no board id, so the choice of what to show is left to the platform.
void Social::ShowLeaderboardUI()
{
    ActivePlatform::get_Instance()->ShowLeaderboardUI();
}
} // namespace VantaEngine

namespace sp = VantaEngine::SocialPlatforms;
using namespace objrt::attrs;

// These names and numbers are typed by hand, not taken from the C++ enum. A value changed in the
// header still compiles here, and the runtime would then see the old number. Text holds a third
// copy of the names.
OBJRT_REGISTER(sp::UserState, "VantaEngine.SocialPlatforms", "UserState")
{
    c.Enum({{"Online", 0}, {"OnlineAndAway", 1}, {"OnlineAndBusy", 2}, {"Offline", 3}, {"Playing", 4}});
}
OBJRT_REGISTER(sp::UserScope, "VantaEngine.SocialPlatforms", "UserScope")
{
    c.Enum({{"Global", 0}, {"FriendsOnly", 1}});
}
OBJRT_REGISTER(sp::TimeScope, "VantaEngine.SocialPlatforms", "TimeScope")
{
    c.Enum({{"Today", 0}, {"Week", 1}, {"AllTime", 2}});
}
OBJRT_REGISTER(sp::Range, "VantaEngine.SocialPlatforms", "Range")
{
    c.Field("from", &sp::Range::from);
    c.Field("count", &sp::Range::count);
    // Range has a single ctor, so its address is enough; a second overload would make this line
    // ambiguous.
    c.Ctor(&sp::Range::ctor);
}

OBJRT_REGISTER(sp::IUserProfile, "VantaEngine.SocialPlatforms", "IUserProfile")
{
    using T = sp::IUserProfile;
    c.Method("get_userName", &T::get_userName, Public | Virtual | Abstract);
    c.Method("get_id", &T::get_id, Public | Virtual | Abstract);
    c.Method("get_isFriend", &T::get_isFriend, Public | Virtual | Abstract);
    c.Method("get_state", &T::get_state, Public | Virtual | Abstract);
}
// Name, id and state are absent because ILocalUser does not extend IUserProfile; LocalUser gets
// those from its base class.
OBJRT_REGISTER(sp::ILocalUser, "VantaEngine.SocialPlatforms", "ILocalUser")
{
    using T = sp::ILocalUser;
    c.Method("Authenticate", &T::Authenticate, Public | Virtual | Abstract);
    c.Method("get_authenticated", &T::get_authenticated, Public | Virtual | Abstract);
}
OBJRT_REGISTER(sp::IAchievement, "VantaEngine.SocialPlatforms", "IAchievement")
{
    using T = sp::IAchievement;
    c.Method("get_id", &T::get_id, Public | Virtual | Abstract);
    c.Method("get_percentCompleted", &T::get_percentCompleted, Public | Virtual | Abstract);
    c.Method("get_completed", &T::get_completed, Public | Virtual | Abstract);
}
OBJRT_REGISTER(sp::IAchievementDescription, "VantaEngine.SocialPlatforms", "IAchievementDescription")
{
    using T = sp::IAchievementDescription;
    c.Method("get_id", &T::get_id, Public | Virtual | Abstract);
    c.Method("get_title", &T::get_title, Public | Virtual | Abstract);
    c.Method("get_achievedDescription", &T::get_achievedDescription, Public | Virtual | Abstract);
    c.Method("get_unachievedDescription", &T::get_unachievedDescription, Public | Virtual | Abstract);
    c.Method("get_hidden", &T::get_hidden, Public | Virtual | Abstract);
    c.Method("get_points", &T::get_points, Public | Virtual | Abstract);
}
// The one record interface with setters, so the board and the value can be changed without knowing
// the class.
OBJRT_REGISTER(sp::IScore, "VantaEngine.SocialPlatforms", "IScore")
{
    using T = sp::IScore;
    c.Method("get_leaderboardID", &T::get_leaderboardID, Public | Virtual | Abstract);
    c.Method("set_leaderboardID", &T::set_leaderboardID, Public | Virtual | Abstract);
    c.Method("get_value", &T::get_value, Public | Virtual | Abstract);
    c.Method("set_value", &T::set_value, Public | Virtual | Abstract);
}
OBJRT_REGISTER(sp::ILeaderboard, "VantaEngine.SocialPlatforms", "ILeaderboard")
{
    using T = sp::ILeaderboard;
    c.Method("get_id", &T::get_id, Public | Virtual | Abstract);
    c.Method("get_userScope", &T::get_userScope, Public | Virtual | Abstract);
    c.Method("get_range", &T::get_range, Public | Virtual | Abstract);
    c.Method("get_timeScope", &T::get_timeScope, Public | Virtual | Abstract);
}
OBJRT_REGISTER(sp::ISocialPlatform, "VantaEngine.SocialPlatforms", "ISocialPlatform")
{
    using T = sp::ISocialPlatform;
    c.Method("get_localUser", &T::get_localUser, Public | Virtual | Abstract);
    c.Method("ReportProgress", &T::ReportProgress, Public | Virtual | Abstract);
    c.Method("LoadAchievements", &T::LoadAchievements, Public | Virtual | Abstract);
    c.Method("ReportScore", &T::ReportScore, Public | Virtual | Abstract);
    c.Method("ShowAchievementsUI", &T::ShowAchievementsUI, Public | Virtual | Abstract);
    c.Method("ShowLeaderboardUI", &T::ShowLeaderboardUI, Public | Virtual | Abstract);
    c.Method("Authenticate", &T::Authenticate, Public | Virtual | Abstract);
    c.Method("LoadFriends", &T::LoadFriends, Public | Virtual | Abstract);
}
OBJRT_REGISTER(sp::ActivePlatform, "VantaEngine.SocialPlatforms", "ActivePlatform")
{
    using T = sp::ActivePlatform;
    // The slot is a member of the nested Statics struct, so the member pointer names that struct
    // and not the class itself.
    c.StaticField("_active", &T::Statics::_active, Private);
    // Registered with assembly visibility; Social.Active is the public property over the same
    // slot.
    c.Property("Instance", &T::get_Instance, &T::set_Instance, Assembly | Static);
}

namespace impl = VantaEngine::SocialPlatforms::Impl;
OBJRT_REGISTER(impl::UserProfile, "VantaEngine.SocialPlatforms.Impl", "UserProfile")
{
    using T = impl::UserProfile;
    c.Implements<sp::IUserProfile>();
    c.Field("m_UserName", &T::m_UserName, Private);
    c.Field("m_ID", &T::m_ID, Private);
    c.Field("m_IsFriend", &T::m_IsFriend, Private);
    c.Field("m_State", &T::m_State, Private);
    c.Field("m_Image", &T::m_Image, Private);
    // ctor is overloaded, so its bare address would be ambiguous. The signature in the template
    // argument picks the overload and has to match a declaration in the header.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::String>, bool, sp::UserState,
                objrt::Ref<VantaEngine::Texture2D>)>(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("SetUserName", &T::SetUserName);
    c.Method("SetUserID", &T::SetUserID);
    c.Method("SetImage", &T::SetImage);
    // A null setter makes the property read-only. Name, id and image change through the Set
    // methods above; the friend flag and the state have no such method.
    c.Property("userName", &T::get_userName, nullptr, Public | Virtual);
    c.Property("id", &T::get_id, nullptr, Public | Virtual);
    c.Property("isFriend", &T::get_isFriend, nullptr, Public | Virtual);
    c.Property("state", &T::get_state, nullptr, Public | Virtual);
    c.Property("image", &T::get_image, nullptr);
}
OBJRT_REGISTER(impl::LocalUser, "VantaEngine.SocialPlatforms.Impl", "LocalUser")
{
    using T = impl::LocalUser;
    c.Implements<sp::ILocalUser>();
    c.Field("m_Friends", &T::m_Friends, Private);
    c.Field("m_Authenticated", &T::m_Authenticated, Private);
    c.Field("m_Underage", &T::m_Underage, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("Authenticate", &T::Authenticate, Public | Virtual);
    c.Method("SetFriends", &T::SetFriends);
    c.Method("SetAuthenticated", &T::SetAuthenticated);
    c.Method("SetUnderage", &T::SetUnderage);
    c.Property("authenticated", &T::get_authenticated, nullptr, Public | Virtual);
    c.Property("underage", &T::get_underage, nullptr);
    c.Property("friends", &T::get_friends, nullptr);
}
OBJRT_REGISTER(impl::Achievement, "VantaEngine.SocialPlatforms.Impl", "Achievement")
{
    using T = impl::Achievement;
    c.Implements<sp::IAchievement>();
    c.Field("m_Completed", &T::m_Completed, Private);
    c.Field("m_Hidden", &T::m_Hidden, Private);
    c.Field("m_LastReportedDate", &T::m_LastReportedDate, Private);
    // The registered name differs from the C++ member, so a lookup by field name needs this string
    // and not m_Id. The same holds for the percentage below.
    c.Field("<id>k__BackingField", &T::m_Id, Private);
    c.Field("<percentCompleted>k__BackingField", &T::m_PercentCompleted, Private);
    c.Ctor<void(objrt::Ref<System::String>, double, bool, bool, System::DateTime)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, double)>(&T::ctor);
    c.Ctor<void()>(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Property("id", &T::get_id, &T::set_id, Public | Virtual);
    c.Property("percentCompleted", &T::get_percentCompleted, &T::set_percentCompleted, Public | Virtual);
    // There is no setter, and set_percentCompleted does not update the flag, so raising the
    // percentage through the property leaves completed unchanged.
    c.Property("completed", &T::get_completed, nullptr, Public | Virtual);
    c.Property("hidden", &T::get_hidden, nullptr, Public | Virtual);
    c.Property("lastReportedDate", &T::get_lastReportedDate, nullptr, Public | Virtual);
}
OBJRT_REGISTER(impl::AchievementDescription, "VantaEngine.SocialPlatforms.Impl", "AchievementDescription")
{
    using T = impl::AchievementDescription;
    c.Implements<sp::IAchievementDescription>();
    c.Field("m_Title", &T::m_Title, Private);
    c.Field("m_Image", &T::m_Image, Private);
    c.Field("m_AchievedDescription", &T::m_AchievedDescription, Private);
    c.Field("m_UnachievedDescription", &T::m_UnachievedDescription, Private);
    c.Field("m_Hidden", &T::m_Hidden, Private);
    c.Field("m_Points", &T::m_Points, Private);
    c.Field("<id>k__BackingField", &T::m_Id, Private);
    c.Ctor(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("SetImage", &T::SetImage);
    c.Property("id", &T::get_id, &T::set_id, Public | Virtual);
    c.Property("title", &T::get_title, nullptr, Public | Virtual);
    c.Property("achievedDescription", &T::get_achievedDescription, nullptr, Public | Virtual);
    c.Property("unachievedDescription", &T::get_unachievedDescription, nullptr, Public | Virtual);
    c.Property("hidden", &T::get_hidden, nullptr, Public | Virtual);
    c.Property("points", &T::get_points, nullptr, Public | Virtual);
    c.Property("image", &T::get_image, nullptr);
}
OBJRT_REGISTER(impl::Score, "VantaEngine.SocialPlatforms.Impl", "Score")
{
    using T = impl::Score;
    c.Implements<sp::IScore>();
    c.Field("m_Date", &T::m_Date, Private);
    c.Field("m_FormattedValue", &T::m_FormattedValue, Private);
    c.Field("m_UserID", &T::m_UserID, Private);
    c.Field("m_Rank", &T::m_Rank, Private);
    c.Field("<leaderboardID>k__BackingField", &T::m_LeaderboardID, Private);
    c.Field("<value>k__BackingField", &T::m_Value, Private);
    c.Ctor<void(objrt::Ref<System::String>, int64_t, objrt::Ref<System::String>, System::DateTime,
                objrt::Ref<System::String>, int32_t)>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, int64_t)>(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Property("leaderboardID", &T::get_leaderboardID, &T::set_leaderboardID, Public | Virtual);
    c.Property("value", &T::get_value, &T::set_value, Public | Virtual);
    // This and the three properties below are read-only and not virtual, since IScore does not ask
    // for them; a reader needs the Score class.
    c.Property("date", &T::get_date, nullptr);
    c.Property("formattedValue", &T::get_formattedValue, nullptr);
    c.Property("userID", &T::get_userID, nullptr);
    c.Property("rank", &T::get_rank, nullptr);
}
OBJRT_REGISTER(impl::Leaderboard, "VantaEngine.SocialPlatforms.Impl", "Leaderboard")
{
    using T = impl::Leaderboard;
    c.Implements<sp::ILeaderboard>();
    c.Field("m_Loading", &T::m_Loading, Private);
    c.Field("m_LocalUserScore", &T::m_LocalUserScore, Private);
    c.Field("m_MaxRange", &T::m_MaxRange, Private);
    c.Field("m_Scores", &T::m_Scores, Private);
    c.Field("m_Title", &T::m_Title, Private);
    c.Field("m_UserIDs", &T::m_UserIDs, Private);
    c.Field("<id>k__BackingField", &T::m_Id, Private);
    c.Field("<userScope>k__BackingField", &T::m_UserScope, Private);
    c.Field("<range>k__BackingField", &T::m_Range, Private);
    c.Field("<timeScope>k__BackingField", &T::m_TimeScope, Private);
    c.Ctor<void()>(&T::ctor);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("SetLocalUserScore", &T::SetLocalUserScore);
    c.Method("SetMaxRange", &T::SetMaxRange);
    c.Method("SetScores", &T::SetScores);
    c.Method("SetTitle", &T::SetTitle);
    c.Method("GetUserFilter", &T::GetUserFilter);
    // These four properties have setters that ILeaderboard lacks, so changing what a board asks
    // for takes the class and not the interface.
    c.Property("id", &T::get_id, &T::set_id, Public | Virtual);
    c.Property("userScope", &T::get_userScope, &T::set_userScope, Public | Virtual);
    c.Property("range", &T::get_range, &T::set_range, Public | Virtual);
    c.Property("timeScope", &T::get_timeScope, &T::set_timeScope, Public | Virtual);
}

OBJRT_REGISTER(VantaEngine::Social, "VantaEngine", "Social")
{
    using T = VantaEngine::Social;
    // Both accessors work on ActivePlatform's slot, so a platform assigned here receives the calls
    // of the methods registered below.
    c.Property("Active", &T::get_Active, &T::set_Active, Public | Static);
    c.Property("localUser", &T::get_localUser, nullptr, Public | Static);
    c.Method("ReportProgress", &T::ReportProgress, Public | Static);
    c.Method("LoadAchievements", &T::LoadAchievements, Public | Static);
    c.Method("ReportScore", &T::ReportScore, Public | Static);
    c.Method("ShowAchievementsUI", &T::ShowAchievementsUI, Public | Static);
    c.Method("ShowLeaderboardUI", &T::ShowLeaderboardUI, Public | Static);
}
