// The Game Center shell's answers from hostile bytes, into the real platform: each
// step picks one of the methods the shell calls by name (on the platform or on a
// leaderboard load) and invokes it through its invoker thunk as the shell's invocation
// does, with counts, indexes, records with null or odd fields, dates and score halves
// read from the input. The script's callbacks of every kind are waiting and read what
// they get. A bad answer raises into the invocation or is logged; nothing crashes, and
// the caches stay arrays the callbacks can walk.
#include <cstdint>
#include <cstring>
#include <string>

#include "System/DateTime.h"
#include "api/CommonClasses.h"
#include "api/social/GameCenter.h"
#include "api/social/Social.h"
#include "fuzz/support/Check.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "objrt/reflection.h"

namespace
{
using namespace VantaEngine::SocialPlatforms;
using namespace VantaEngine::SocialPlatforms::GameCenter;
using objrt::Ref;
using System::String;

// The engine and the shell are not here: their calls answer as a signed-in platform.
void DropLogLine(int32_t, String*, System::Object*) {}
void CreateTexture(System::Object*, int32_t, int32_t, int32_t, bool, bool, void*) {}
void Nothing() {}
// Stands in for both the signed-in query and the underage query, so the local user is reported as
// authenticated and underage in every run.
bool Yes() { return true; }
String* Name() { return String::NewUtf8("Fuzzer").Get(); }
String* Id() { return String::NewUtf8("G:9").Get(); }
System::Object* NoImage() { return nullptr; }
void NothingWith(String*, double) {}
void NothingWithScore(int64_t, String*) {}
void NothingWithString(String*) {}
void NothingWithArray(objrt::ArrayObject*) {}
void NothingWithBool(bool) {}
void NothingWithBoard(String*, int32_t) {}
void BoardLoad(System::Object*, String*, int32_t, int32_t, int32_t, int32_t) {}
void BoardLoadWithUsers(System::Object*, String*, int32_t, objrt::ArrayObject*) {}
// Always answers that no load is in progress, whatever board is asked about.
bool BoardLoading(System::Object*) { return false; }
void BoardDispose(System::Object*) {}

// Adjacent string literals are joined by the preprocessor's output, so the argument must be a
// literal holding the member name and its parameter list.
#define GC_NAME(member) "VantaEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" member
#define BOARD_NAME(member) "VantaEngine.SocialPlatforms.GameCenter.GcLeaderboard::" member

// Binds each engine and shell call to a stub above, keyed by its full signature text. The stub's
// C++ parameters have to match that signature, since only a function pointer is handed over.
// Needed once, before any platform code runs.
void InstallCalls()
{
    using objrt::icalls::Add;
    Add("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)", &DropLogLine);
    Add("VantaEngine.Texture2D::Internal_Create(VantaEngine.Texture2D,System.Int32,System.Int32,"
        "VantaEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)",
        &CreateTexture);
    Add(GC_NAME("Internal_Authenticate()"), &Nothing);
    Add(GC_NAME("Internal_Authenticated()"), &Yes);
    Add(GC_NAME("Internal_UserName()"), &Name);
    Add(GC_NAME("Internal_UserID()"), &Id);
    Add(GC_NAME("Internal_Underage()"), &Yes);
    Add(GC_NAME("Internal_UserImage()"), &NoImage);
    Add(GC_NAME("Internal_LoadFriends()"), &Nothing);
    Add(GC_NAME("Internal_LoadAchievementDescriptions()"), &Nothing);
    Add(GC_NAME("Internal_LoadAchievements()"), &Nothing);
    Add(GC_NAME("Internal_ReportProgress(System.String,System.Double)"), &NothingWith);
    Add(GC_NAME("Internal_ReportScore(System.Int64,System.String)"), &NothingWithScore);
    Add(GC_NAME("Internal_LoadScores(System.String)"), &NothingWithString);
    Add(GC_NAME("Internal_LoadUsers(System.String[])"), &NothingWithArray);
    Add(GC_NAME("Internal_ResetAllAchievements()"), &Nothing);
    Add(GC_NAME("Internal_ShowDefaultAchievementBanner(System.Boolean)"), &NothingWithBool);
    Add(GC_NAME("Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"), &NothingWithBoard);
    Add(BOARD_NAME("Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)"),
        &BoardLoad);
    Add(BOARD_NAME("Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])"), &BoardLoadWithUsers);
    Add(BOARD_NAME("Loading()"), &BoardLoading);
    Add(BOARD_NAME("Dispose()"), &BoardDispose);
}

// Cursor over the input bytes, which it does not own. Reads past the end give zero instead of
// failing, so a record cut short still gets built, with zeros, nulls and empty texts in its
// remaining fields.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool More() const { return m_At < m_Size; }
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    int32_t Word()
    {
        // Assembled least significant byte first, in an unsigned value so that shifting a byte
        // into the top bit is well defined. Bytes 01 02 00 00 give 513.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return static_cast<int32_t>(value);
    }
    // Mostly small counts and indexes, sometimes any 32-bit value.
    int32_t Number()
    {
        const uint8_t b = Byte();
        // The byte 0x80 is an escape that makes the next four bytes the value; any other byte is
        // taken as signed. So 0x05 gives 5, 0xFF gives -1, and -128 can only come through the long
        // form.
        return b == 0x80 ? Word() : static_cast<int8_t>(b);
    }
    // A count the shell announces: negative ones and any index do reach the platform,
    // but positive counts stay within what an answer's players or descriptions hold
    // (a real answer of a hundred million players is not what this target looks for:
    // the collector would keep the heap those arrays needed).
    int32_t Count()
    {
        const int32_t n = Number();
        // 4096 itself passes, 5000 becomes 904 and 8192 becomes 0. Negative values are returned
        // untouched.
        return n > 4096 ? n % 4096 : n;
    }
    // Reads a length byte, then the characters. 0xFF means a null string; otherwise only the low
    // four bits count, so 0x13 asks for 3 bytes and 0x10 gives an empty string. At the end of
    // input the text is cut short rather than padded with zeros. The bytes are not checked for
    // being valid UTF-8.
    Ref<String> Text()
    {
        const uint8_t length = Byte();
        if (length == 0xFF)
            return nullptr;
        std::string text;
        for (uint8_t i = 0; i < (length & 15) && More(); ++i)
            text.push_back(static_cast<char>(Byte()));
        return String::NewUtf8(text);
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

Ref<VantaEngine::Texture2D> Texture(Input& in)
{
    // An odd byte makes a new 4 by 4 texture; an even byte, or exhausted input, gives null.
    return in.Byte() & 1 ? objrt::New<VantaEngine::Texture2D>(4, 4) : nullptr;
}

// A leading zero byte stands for a null record, which is also what exhausted input gives. The
// order of the reads below is the input format: changing it changes what stored inputs mean. The
// other record readers work the same way.
Ref<GcUserProfileData> UserRecord(Input& in)
{
    if (in.Byte() == 0)
        return nullptr;
    auto record = objrt::New<GcUserProfileData>();
    record->userName = in.Text();
    record->userID = in.Text();
    // Takes any number, not just 0 or 1, so the platform also meets flag values that are neither.
    record->isFriend = in.Number();
    record->image = Texture(in);
    return record;
}

Ref<GcAchievementDescriptionData> DescriptionRecord(Input& in)
{
    if (in.Byte() == 0)
        return nullptr;
    auto record = objrt::New<GcAchievementDescriptionData>();
    record->m_Identifier = in.Text();
    record->m_Title = in.Text();
    record->m_Image = Texture(in);
    record->m_AchievedDescription = in.Text();
    record->m_UnachievedDescription = in.Text();
    record->m_Hidden = in.Number();
    record->m_Points = in.Number();
    return record;
}

Ref<GcAchievementData> AchievementRecord(Input& in)
{
    if (in.Byte() == 0)
        return nullptr;
    auto record = objrt::New<GcAchievementData>();
    record->m_Identifier = in.Text();
    // Two words, low half first, become the raw bits of the percentage, so NaN, infinities and
    // negative values can occur. Both go through uint32_t because a negative low half would
    // otherwise sign-extend and overwrite the high half. Words 0 and 0x3FF00000 give 1.0.
    int64_t bits = static_cast<uint32_t>(in.Word());
    bits |= static_cast<int64_t>(static_cast<uint32_t>(in.Word())) << 32;
    std::memcpy(&record->m_PercentCompleted, &bits, sizeof bits);
    record->m_Completed = in.Number();
    record->m_Hidden = in.Number();
    record->m_LastReportedDate = in.Word();
    return record;
}

Ref<GcScoreData> ScoreRecord(Input& in)
{
    if (in.Byte() == 0)
        return nullptr;
    auto record = objrt::New<GcScoreData>();
    record->m_Category = in.Text();
    // The two halves of the score are read independently over the full 32-bit range, so joined
    // values of either sign and any size can arise.
    record->m_ValueLow = in.Word();
    record->m_ValueHigh = in.Word();
    record->m_Date = in.Word();
    record->m_FormattedValue = in.Text();
    record->m_PlayerID = in.Text();
    record->m_Rank = in.Number();
    return record;
}

// Builds an answer array of records. A first byte of zero gives a null array; otherwise the low
// three bits of the next byte set the length, 0 to 7. Bytes 01 0A give two elements. Since the
// reader passed in may return null, the array can have holes.
template <class R, class F> Ref<objrt::Array<Ref<R>>> Records(Input& in, F make)
{
    if (in.Byte() == 0)
        return nullptr;
    const int32_t count = in.Byte() & 7;
    auto array = objrt::Array<Ref<R>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*array)[i] = make(in);
    return array;
}

// Calls the named method as the shell's invocation does: exceptions stay in the slot.
void Invoke(System::Object* target, const char* name, void** args)
{
    // A null target means a static method of the platform; otherwise the method is looked up on
    // the target's own class.
    const objrt::ClassInfo* klass = target ? target->klass() : GameCenterPlatform::StaticClass();
    const objrt::MethodInfo* method = objrt::reflection::FindMethod(klass, name);
    // Catches a name that no longer resolves, for instance after a rename, which would otherwise
    // end in a null dereference below.
    vanta::fuzz::Check(method != nullptr);
    // The slot is deliberately not read afterwards: a managed exception counts as an acceptable
    // answer to a bad call.
    System::Object* exception = nullptr;
    method->invoker(method, target, args, &exception);
}

// Callbacks that walk what they get.
template <class I> void Walk(const Ref<objrt::Array<Ref<I>>>& items)
{
    // A callback may get an empty array or one with null elements, but not a null array. Printing
    // each element makes the platform's objects read the fields they took from the records.
    vanta::fuzz::Check(items.Raw() != nullptr);
    for (Ref<I> item : *items)
        if (item)
            (void)item.template Cast<System::Object>()->ToString();
}
template <class I> Ref<System::Action<Ref<objrt::Array<Ref<I>>>>> Walker()
{
    return objrt::NewDelegate<System::Action<Ref<objrt::Array<Ref<I>>>>>(
        [](Ref<objrt::Array<Ref<I>>> items) { Walk(items); });
}
Ref<BoolCallback> Ignore()
{
    return objrt::NewDelegate<BoolCallback>([](bool) {});
}

// First issues each kind of request so that its callback is waiting, then plays the answers. With
// the order reversed, the answers would find no callbacks to run.
void Run(Input& in)
{
    // Clears the active platform so that the two calls below start from the default one, which has
    // to be a GameCenterPlatform for the cast.
    VantaEngine::Social::set_Active(nullptr);
    Ref<ILocalUser> user = VantaEngine::Social::get_localUser();
    Ref<GameCenterPlatform> platform = VantaEngine::Social::get_Active().Cast<GameCenterPlatform>();
    user->Authenticate(Ignore());
    // The callback walks the friends through the platform's stored local user, not through the
    // user captured here, so it sees what the answers left there.
    platform->LoadFriends(user, objrt::NewDelegate<BoolCallback>([](bool) {
        Walk(GameCenterPlatform::S().m_LocalUser->get_friends());
    }));
    platform->LoadUsers(StringArray::New(0), Walker<IUserProfile>());
    platform->LoadAchievementDescriptions(Walker<IAchievementDescription>());
    platform->LoadAchievements(Walker<IAchievement>());
    platform->LoadScores(String::NewUtf8("b"), Walker<IScore>());
    // The delegate below captures the board, and the loop prints it after each step, so it is read
    // both during and between answers.
    auto board = objrt::New<Impl::Leaderboard>();
    platform->LoadScores(Ref<ILeaderboard>(board), objrt::NewDelegate<BoolCallback>([board](bool) {
        (void)board->ToString();
    }));
    platform->ReportScore(1, String::NewUtf8("b"), Ignore());
    platform->ReportProgress(String::NewUtf8("a"), 1.0, Ignore());
    GameCenterPlatform::ResetAllAchievements(Ignore());
    // Has to come after the board's LoadScores above, which registers the load. The statics are
    // reset before each run, so index 0 is this run's load.
    Ref<GcLeaderboard> load = GameCenterPlatform::S().m_GcBoards->get_Item(0);

    // Methods that take a single integer. The modulus in case 0 must equal the number of names
    // here.
    static const char* const kNumberAnswers[] = {"AuthenticateCallbackWrapper", "ClearFriends", "ClearUsers",
                                                 "TriggerFriendsCallbackWrapper", "ClearAchievementDescriptions",
                                                 "ProgressCallbackWrapper", "ScoreCallbackWrapper",
                                                 "LeaderboardCallbackWrapper", "TriggerResetAchievementCallback"};
    // The step limit bounds the time one input can take; running out of bytes ends the loop
    // earlier.
    for (int step = 0; step < 64 && in.More(); ++step)
    {
        // Values 0 to 12 have their own cases and 13 falls to the default. A new case needs a
        // larger modulus, and changing it remaps existing inputs.
        const uint8_t op = in.Byte() % 14;
        int32_t number = 0;
        // The invoker takes an integer by the address of its value and an object by its pointer.
        // The second entry already points at number, which suits methods taking an object and an
        // index; methods with a lone integer put that address in the first entry instead.
        void* args[2] = {nullptr, &number};
        switch (op)
        {
        case 0:
        {
            const char* name = kNumberAnswers[in.Byte() % 9];
            number = in.Count();
            args[0] = &number;
            Invoke(nullptr, name, args);
            break;
        }
        case 1:
        case 2:
        {
            // The record stays in a Ref until the call returns, because args holds only a raw
            // pointer to it. The other cases do the same.
            Ref<GcUserProfileData> record = UserRecord(in);
            number = in.Number();
            args[0] = record.Raw();
            Invoke(nullptr, op == 1 ? "SetFriends" : "SetUser", args);
            break;
        }
        case 3:
        case 4:
        case 5:
        {
            Ref<VantaEngine::Texture2D> texture = Texture(in);
            number = in.Number();
            args[0] = texture.Raw();
            Invoke(nullptr, op == 3 ? "SetFriendImage" : op == 4 ? "SetUserImage" : "SetAchievementDescriptionImage",
                   args);
            break;
        }
        case 6:
        {
            Ref<GcAchievementDescriptionData> record = DescriptionRecord(in);
            number = in.Number();
            args[0] = record.Raw();
            Invoke(nullptr, "SetAchievementDescription", args);
            break;
        }
        case 7:
            Invoke(nullptr, in.Byte() & 1 ? "TriggerUsersCallbackWrapper" : "TriggerAchievementDescriptionCallback",
                   args);
            break;
        case 8:
        {
            auto records = Records<GcAchievementData>(in, &AchievementRecord);
            args[0] = records.Raw();
            Invoke(nullptr, "AchievementCallbackWrapper", args);
            break;
        }
        case 9:
        {
            auto records = Records<GcScoreData>(in, &ScoreRecord);
            args[0] = records.Raw();
            Invoke(nullptr, "ScoreLoaderCallbackWrapper", args);
            break;
        }
        case 10:
        {
            auto records = Records<GcScoreData>(in, &ScoreRecord);
            args[0] = records.Raw();
            Invoke(load.Raw(), "SetScores", args);
            break;
        }
        case 11:
        {
            Ref<GcScoreData> record = ScoreRecord(in);
            args[0] = record.Raw();
            Invoke(load.Raw(), "SetLocalScore", args);
            break;
        }
        case 12:
        {
            // Uses the full 32-bit word, without the cap that Count applies, so very large and
            // negative ranges reach the load.
            number = in.Word();
            args[0] = &number;
            Invoke(load.Raw(), "SetMaxRange", args);
            break;
        }
        default:
        {
            Ref<String> title = in.Text();
            args[0] = title.Raw();
            Invoke(load.Raw(), "SetTitle", args);
            break;
        }
        }
        // What the answers left: arrays a later callback can walk, a board that prints.
        GameCenterPlatform::Statics& s = GameCenterPlatform::S();
        // Holds even when the step's invocation raised: a failed answer must not leave a cache
        // null, as later callbacks walk it.
        vanta::fuzz::Check(s.s_friends.Raw() && s.s_users.Raw() && s.s_adCache.Raw());
        (void)board->ToString();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process. The runtime is initialised before the calls are registered with it,
    // and both precede the first use of the platform's statics below.
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        InstallCalls();
        return true;
    }();
    (void)started;
    // A fresh platform each run: its statics as the class initialiser leaves them.
    {
        // Without this reset, callbacks and caches from one input would carry into the next, and a
        // failure could not be reproduced from its input alone.
        GameCenterPlatform::Statics& s = GameCenterPlatform::S();
        s = GameCenterPlatform::Statics{};
        GameCenterPlatform::Statics::Init(s);
        ActivePlatform::S()._active = nullptr;
    }
    Input in(data, size);
    // Objects with finalizers are freed only once those ran, as at the end of a frame.
    objrt::gc::RunPendingFinalizers();
    try
    {
        Run(in);
    }
    catch (const objrt::ManagedException&)
    {
        // Exceptions from the invoked answers end in Invoke's slot, so one arriving here came from
        // Run's own calls, such as the requests or printing the board, and counts as a failure.
        vanta::fuzz::Check(false);
    }
    return 0;
}
