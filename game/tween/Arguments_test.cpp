// Argument tables: building, cleaning, launching and waking.
#include "game/tween/TweenTestSupport.h"

#include "objrt/exceptions.h"

namespace tween_test
{
namespace
{
using System::Collections::Hashtable;
using Ease = HashTween::EaseType;

// An empty subclass, so that gtest lists these tests under a suite of their own.
class ArgumentsTest : public TweenFixture
{
};

TEST_F(ArgumentsTest, HashPairsItsArguments)
{
    // Three arguments leave "delay" without a value: the result is null and one logged error, not
    // an exception.
    EXPECT_EQ(HashTween::HashOf("time", 1, "delay"), nullptr);
    EXPECT_EQ(Logged("Tween Error: Hash requires an even number of arguments!"), 1);

    Ref<Hashtable> table = HashTween::HashOf("time", 1, "easetype", "linear");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->get_Count(), 2);
    EXPECT_EQ(objrt::Unbox<int32_t>(table->get_Item(Str("time"))), 1);
    // A repeated key is refused with an exception; the second value does not replace the first.
    EXPECT_THROW(HashTween::HashOf("time", 1, "time", 2), objrt::ManagedException);
}

TEST_F(ArgumentsTest, CleaningTurnsNumbersIntoFloatsAndLowersKeys)
{
    // Covers an int, a double, a 64-bit integer and an enum, under keys with and without capitals.
    // The first two come back as floats, in the caller's table as well as in the clean one.
    Ref<Hashtable> caller = HashTween::HashOf("Time", 1, "Delay", 0.25, "count", int64_t{3}, "ease", Ease::linear);
    Ref<Hashtable> clean = HashTween::CleanArgs(caller);
    EXPECT_EQ(objrt::Unbox<float>(clean->get_Item(Str("time"))), 1.0f);
    EXPECT_EQ(objrt::Unbox<float>(clean->get_Item(Str("delay"))), 0.25f);
    // The caller's table keeps its keys but holds the floats too.
    EXPECT_EQ(objrt::Unbox<float>(caller->get_Item(Str("Time"))), 1.0f);
    EXPECT_FALSE(caller->ContainsKey(Str("time")));
    // 64-bit integers and enum values are left alone.
    EXPECT_EQ(objrt::Unbox<int64_t>(clean->get_Item(Str("count"))), 3);
    EXPECT_EQ(objrt::Unbox<Ease>(clean->get_Item(Str("ease"))), Ease::linear);

    // "Time" and "time" are different keys for the caller but collide once lowered, so cleaning
    // throws.
    EXPECT_THROW(HashTween::CleanArgs(HashTween::HashOf("Time", 1, "time", 2)), objrt::ManagedException);
    // A null value also throws, even under a valid key.
    EXPECT_THROW(HashTween::CleanArgs(HashTween::HashOf("time", nullptr)), objrt::ManagedException);
}

TEST_F(ArgumentsTest, LaunchTagsRegistersAndWakes)
{
    Ref<VE::GameObject> go = Make("mover");
    HashTween::MoveTo(go, HashTween::HashOf("x", 1, "id", "mine", "name", "slide", "time", 2));
    ASSERT_EQ(Registry()->get_Count(), 1);
    Ref<Hashtable> entry = Entry(0);
    EXPECT_TRUE(SameText(entry->get_Item(Str("id")).Cast<System::String>(), u"mine"));
    EXPECT_TRUE(VE::Object::op_Equality(entry->get_Item(Str("target")).Cast<VE::GameObject>(), go));
    Ref<HashTween> tween = FirstTween(go);
    ASSERT_TRUE(tween);
    // Compares pointers: the component and the registry must share one table, not hold equal
    // copies.
    EXPECT_EQ(tween->tweenArguments.Get(), entry.Get());
    EXPECT_TRUE(SameText(tween->id, u"mine"));
    EXPECT_TRUE(SameText(tween->type, u"move"));
    EXPECT_TRUE(SameText(tween->method, u"to"));
    EXPECT_TRUE(SameText(tween->_name, u"slide"));
    // Given as the int 2, so this also shows that a launch cleans its arguments. The values
    // checked below were not passed, apart from none of them being an error: they are the
    // defaults.
    EXPECT_EQ(tween->time, 2.0f);
    EXPECT_EQ(tween->delay, 0.0f);
    EXPECT_EQ(tween->easeType, Ease::easeOutExpo);
    EXPECT_EQ(tween->loopType, HashTween::LoopType::none);
    EXPECT_EQ(tween->space, VE::Space::Self);
    EXPECT_FALSE(tween->physics);

    // A fresh id has 15 characters of the alphabet.
    HashTween::MoveTo(Make("other"), HashTween::HashOf("x", 1));
    // The newest launch sits at index 0. Were entries appended, this would read "mine" from the
    // first tween and fail on its length of 4.
    Ref<System::String> id = Entry(0)->get_Item(Str("id")).Cast<System::String>();
    EXPECT_EQ(id->View().size(), 15u);
    // The digits end at 8, so a 9 in an id fails here.
    for (char16_t c : id->View())
        EXPECT_TRUE((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'8'));
}

// Works in two passes: the table checks what each name logs, then the wake calls check which value
// the tween ends up with.
TEST_F(ArgumentsTest, EnumerationNamesIgnoreCaseAndFallBack)
{
    struct Case
    {
        const char* key;
        const char* value;
        const char* warning;   // null: parsed
    };
    const Case cases[] = {
        {"easetype", "EASEINQUAD", nullptr},
        {"easetype", "wobble", "HashTween: Unsupported easeType supplied! Default will be used."},
        {"looptype", "pingpong", nullptr},
        {"looptype", "forever", "HashTween: Unsupported loopType supplied! Default will be used."},
        {"space", "world", nullptr},
        {"space", "galaxy", "HashTween: Unsupported space supplied! Default will be used."},
        {"namedcolorvalue", "_emission", nullptr},
        {"namedcolorvalue", "glow", "HashTween: Unsupported namedcolorvalue supplied! Default will be used."},
    };
    for (const Case& c : cases)
    {
        // The old capture is destroyed before the new one is built; assigning alone would
        // construct the second while the first still exists. A fresh one per case keeps an earlier
        // warning out of the later counts.
        m_Log.reset();
        m_Log = std::make_unique<vanta::test::LogCapture>();
        Ref<VE::GameObject> go = Make(c.value);
        HashTween::MoveTo(go, HashTween::HashOf("x", 1, c.key, c.value));
        Ref<HashTween> t = FirstTween(go);
        ASSERT_TRUE(t) << c.value;
        // A name that parses must log nothing at all, not merely lack its own warning.
        if (c.warning)
            EXPECT_EQ(Logged(c.warning), 1) << c.value;
        else
            EXPECT_TRUE(m_Log->Messages().empty()) << c.value;
    }
    // Takes a ready object instead of a C string, so boxed enums and floats can be passed as well
    // as names.
    auto wake = [&](const char* key, Ref<System::Object> value) {
        Ref<VE::GameObject> go = Make("enum");
        Ref<Hashtable> args = HashTween::HashOf("x", 1);
        args->set_Item(Str(key), value);
        HashTween::MoveTo(go, args);
        return FirstTween(go);
    };
    EXPECT_EQ(wake("easetype", Str("EASEINQUAD"))->easeType, Ease::easeInQuad);
    EXPECT_EQ(wake("easetype", Str("EaseOutBounce"))->easeType, Ease::easeOutBounce);
    EXPECT_EQ(wake("easetype", Str("wobble"))->easeType, Ease::easeOutExpo);
    // A boxed enum value is taken as it is, with no name to parse.
    EXPECT_EQ(wake("easetype", objrt::Box(Ease::spring))->easeType, Ease::spring);
    // A boxed float is neither a name nor an enum value. It gives the default and is not converted
    // to the curve numbered 3.
    EXPECT_EQ(wake("easetype", objrt::Box(3.0f))->easeType, Ease::easeOutExpo);
    EXPECT_EQ(wake("looptype", Str("pingpong"))->loopType, HashTween::LoopType::pingPong);
    EXPECT_EQ(wake("looptype", Str("forever"))->loopType, HashTween::LoopType::none);
    EXPECT_EQ(wake("space", Str("WORLD"))->space, VE::Space::World);
    EXPECT_EQ(wake("namedcolorvalue", Str("_SPECCOLOR"))->namedcolorvalue, HashTween::NamedValueColor::_SpecColor);
}

TEST_F(ArgumentsTest, AWrongNumberTypeFailsWhenRead)
{
    Ref<VE::GameObject> go = Make("long");
    // Waking raises the cast error (the engine reports it); the tween never runs.
    bool threw = false;
    try
    {
        // Cleaning leaves 64-bit integers alone, so the value is still an int64_t when the tween
        // reads its time as a float, and the unboxing fails.
        HashTween::MoveTo(go, HashTween::HashOf("x", 1, "time", int64_t{2}));
    }
    catch (const objrt::ManagedException&)
    {
        threw = true;
    }
    bool reported = false;
    // The exception may reach the caller or end up in the log, depending on who catches it during
    // waking; either one satisfies the test.
    for (const auto& m : m_Log->Messages())
        reported |= m.text.find("InvalidCastException") != std::string::npos;
    EXPECT_TRUE(threw || reported);
    // Gives a tween that had started after all some frames in which to move the object away from
    // the origin.
    Frames(5);
    EXPECT_TRUE(Pos(go) == Vector3(0, 0, 0));
}

TEST_F(ArgumentsTest, LaunchDropsTablesOfDestroyedObjects)
{
    Ref<VE::GameObject> gone = Make("gone");
    HashTween::MoveTo(gone, HashTween::HashOf("x", 1));
    VE::Object::DestroyImmediate(gone);
    // Destroying the object does not touch the registry: its entry stays until another launch.
    EXPECT_EQ(Registry()->get_Count(), 1);
    HashTween::MoveTo(Make("next"), HashTween::HashOf("x", 1));
    // The launch drops the dead entry and adds its own, so the count goes 1, 0, 1; without the
    // clean-up it would be 2.
    EXPECT_EQ(Registry()->get_Count(), 1);
}
}
}
