// Strings, arrays, boxes, references and construction.
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "objrt/box.h"
#include "objrt/reflection.h"

#include <cstring>
#include <new>
#include <type_traits>

using namespace objrt_test;
using objrt::ClassInfo;
using objrt::ClassOf;

// Exercises the runtime's value layer: text conversion, array allocation and copying, boxing,
// references, and raw allocation followed by construction. Several array tests first fill blocks
// with all bits set, drop them and call Collect, so later allocations are likely to reuse that
// memory and a missing clear would read as -1. Small structs registered here supply layouts with
// and without references; the pointerFree flag expected for them depends on which fields their
// registration lists. The construction test works in two steps, NewRaw for a zeroed object and
// then RunDefaultCtor, and looks at the object after each.
TEST(Strings, Utf8ToUtf16AndBack)
{
    struct Row
    {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        // Differs from utf8 only in the malformed rows, because U+FFFD encodes as the three bytes
        // EF BF BD.
        std::string back;   // UTF-8 of the UTF-16 text
    };
    // The malformed rows fix how many U+FFFD come out. The cut-off E2 82 is a valid beginning and
    // collapses into one. C0 AF gives two, since C0 cannot start a sequence, and ED A0 80 gives
    // three, since A0 may not follow ED. The explicit length 3 keeps the NUL row from ending after
    // its first letter.
    const Row rows[] = {
        {"ascii", "Hello", u"Hello", "Hello"},
        {"empty", "", u"", ""},
        {"2-byte", "caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
        {"3-byte", "\xE2\x82\xAC", u"\u20AC", "\xE2\x82\xAC"},
        {"4-byte", "\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"invalid byte", "a\xFFz", u"a\uFFFDz", "a\xEF\xBF\xBDz"},
        {"truncated", "a\xE2\x82", u"a\uFFFD", "a\xEF\xBF\xBD"},
        {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate encoded", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Longer texts are tested for ASCII a word at a time: a byte with its top bit
        // set in a later word, in the first word, and in the tail after the words.
        {"long ascii", "The quick brown fox jumps", u"The quick brown fox jumps", "The quick brown fox jumps"},
        {"2-byte in a later word", "abcdefghij\xC3\xA9klmnopq", u"abcdefghij\u00E9klmnopq",
         "abcdefghij\xC3\xA9klmnopq"},
        {"2-byte in the first word", "a\xC3\xA9" "bcdefghijklmnop", u"a\u00E9bcdefghijklmnop",
         "a\xC3\xA9" "bcdefghijklmnop"},
        {"invalid byte in the tail", "abcdefgh\xFF", u"abcdefgh\uFFFD", "abcdefgh\xEF\xBF\xBD"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // The size is passed along because the embedded NUL row would otherwise stop at one
        // character.
        Ref<String> s = String::NewUtf8(r.utf8.data(), r.utf8.size());
        ASSERT_TRUE(s);
        EXPECT_EQ(std::u16string(s->View()), r.utf16);
        // Length counts UTF-16 units, not characters or bytes: U+1F600 is four bytes of UTF-8 and
        // has length 2.
        EXPECT_EQ(s->Length(), int32_t(r.utf16.size()));
        // A terminating zero follows the last unit and is not part of Length, so the empty string
        // still has one readable unit.
        EXPECT_EQ(s->Chars()[s->Length()], u'\0');
        EXPECT_EQ(s->ToUtf8(), r.back);
    }
    // A null pointer gives a null reference, not an empty string, while converting a null
    // reference back gives empty text.
    EXPECT_FALSE(String::NewUtf8(nullptr));
    EXPECT_EQ(objrt::ToUtf8(Ref<String>(nullptr)), "");
    // A high surrogate without its partner has no UTF-8 form and comes out as U+FFFD between the
    // two intact letters.
    const char16_t lone[] = {u'x', 0xD800, u'y'};
    EXPECT_EQ(String::NewUtf16(lone, 3)->ToUtf8(), "x\xEF\xBF\xBDy");
    // ASCII is told apart and narrowed four units at a time: every length around a
    // group of four, and one unit that is not ASCII (one whose low byte looks like
    // ASCII among them) at each place.
    for (int32_t length = 0; length <= 9; ++length)
    {
        std::u16string units;
        std::string ascii;
        for (int32_t i = 0; i < length; ++i)
        {
            units += static_cast<char16_t>(u'a' + i);
            ascii += static_cast<char>('a' + i);
        }
        SCOPED_TRACE(length);
        EXPECT_EQ(String::NewUtf16(units.data(), length)->ToUtf8(), ascii);
        // At length 9, positions 0 to 3 and 4 to 7 fall into the two full groups and position 8
        // into the remainder. Length 0 skips this loop and checks just the empty text above.
        for (int32_t at = 0; at < length; ++at)
            for (char16_t other : {char16_t(0x00E9), char16_t(0x0141)})
            {
                std::u16string mixed = units;
                mixed[static_cast<std::size_t>(at)] = other;
                // 0x0141 has the low byte 0x41, which is 'A', so a test that looked at low bytes
                // alone would narrow it to the wrong letter instead of writing C5 81. 0x00E9 fits
                // in one byte but is above 0x7F and needs two bytes.
                std::string expected = ascii.substr(0, static_cast<std::size_t>(at)) +
                                       (other == 0x00E9 ? "\xC3\xA9" : "\xC5\x81") +
                                       ascii.substr(static_cast<std::size_t>(at) + 1);
                EXPECT_EQ(String::NewUtf16(mixed.data(), length)->ToUtf8(), expected) << "at " << at;
            }
    }
}

TEST(Strings, EqualityAndInterning)
{
    Ref<String> a = String::NewUtf8("same");
    Ref<String> b = String::NewUtf8("same");
    // The two must be separate objects, or the comparisons below would also pass by identity.
    EXPECT_NE(a.Raw(), b.Raw());
    EXPECT_TRUE(a == b);   // strings compare by value
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a == String::NewUtf8("other"));

    // The lambda makes both calls evaluate the same OBJRT_STR expression. The address is compared
    // after a collection, so a literal that was freed and built again elsewhere would fail.
    auto literal = [] { return OBJRT_STR("literal"); };
    System::String* first = literal().Get();
    objrt::gc::Collect();
    EXPECT_EQ(literal().Get(), first);
    EXPECT_EQ(first->ToUtf8(), "literal");
    // Interning the same seven bytes at run time must return the literal's object, so code may
    // compare interned strings by address.
    EXPECT_EQ(objrt::InternUtf8("literal", 7), first);
}

TEST(Arrays, LayoutBoundsAndElementClasses)
{
    Ref<Array<int32_t>> ints = Array<int32_t>::New(4);
    ASSERT_EQ(ints->Length(), 4);
    for (int32_t v : *ints.Get())
        EXPECT_EQ(v, 0);
    (*ints)[3] = 9;
    // At takes the index and the element size in bytes. Index 3 is the last of four, and index 4
    // is the first one refused.
    EXPECT_EQ(*static_cast<int32_t*>(ints->Object()->At(3, 4)), 9);
    EXPECT_THROW(ints->Object()->At(4, 4), objrt::Thrown<System::IndexOutOfRangeException>);
    // Element 3 lies 12 bytes past kArrayDataOffset from the start of the object. Code that
    // computes addresses from that constant depends on this agreeing with operator[].
    EXPECT_EQ(reinterpret_cast<char*>(ints.Raw()) + objrt::kArrayDataOffset + 3 * sizeof(int32_t),
              reinterpret_cast<char*>(&(*ints)[3]));
    EXPECT_THROW((*ints)[4], objrt::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW((*ints)[-1], objrt::Thrown<System::IndexOutOfRangeException>);
    // A negative length raises OverflowException, unlike a bad subscript, which raises
    // IndexOutOfRangeException.
    EXPECT_THROW(Array<int32_t>::New(-1), objrt::Thrown<System::OverflowException>);
    // Numbers hold no references, so the class of this array is marked as needing no scan; the
    // array of animals below must not be.
    EXPECT_TRUE(ints->klass()->pointerFree);
    EXPECT_EQ(ints->ElementClass(), ClassOf<int32_t>());

    Ref<Array<Ref<Animal>>> animals = Array<Ref<Animal>>::New(2);
    EXPECT_FALSE(animals->klass()->pointerFree);
    EXPECT_EQ(animals->ElementSize(), int32_t(sizeof(void*)));
    EXPECT_FALSE((*animals)[1]);
    (*animals)[1] = objrt::New<Dog>();
    // The element type is Animal, so "woof" shows that the stored object keeps its own class and
    // the call is dispatched on it.
    EXPECT_EQ((*animals)[1]->Speak()->ToUtf8(), "woof");

    // Here the element class is given at run time. The elements are whole Point values stored side
    // by side, not pointers to boxes.
    objrt::ArrayObject* points = objrt::ArrayObject::New(ClassOf<Point>(), 3);
    EXPECT_EQ(points->ElementSize(), int32_t(sizeof(Point)));
    EXPECT_EQ(points->klass()->FullName(), "Zoo.Point[]");
    // The general array class has a null newRaw, so callers must check before calling it; arrays
    // are made through calls that take a length.
    EXPECT_EQ(ClassOf<objrt::ArrayObject>()->newRaw, nullptr);
}

// A grown copy holds the copied elements and zero past them, also where the memory
// it gets was used before (storage of numbers comes from the collector uncleared).
TEST(Arrays, GrownCopiesClearWhatTheyDoNotCopy)
{
    // These arrays have the same element type and length as the grown copies below, which makes
    // reuse of their blocks likely.
    for (int round = 0; round < 64; ++round)
    {
        Ref<Array<int32_t>> dirty = Array<int32_t>::New(8);
        for (int32_t& v : *dirty.Get())
            v = -1;
    }
    objrt::gc::Collect();
    Ref<Array<int32_t>> ints = Array<int32_t>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        (*ints)[i] = 10 + i;
    // One allocation may land on fresh memory and hide a missing clear, so the copy is repeated.
    for (int round = 0; round < 64; ++round)
    {
        // The arguments are element class, new length, source and number of elements to copy.
        // Three of the five are taken, so 13 and 14 must not appear in the tail.
        auto* grown = reinterpret_cast<Array<int32_t>*>(objrt::ArrayObject::NewCopy(ClassOf<int32_t>(), 8, ints->Object(), 3));
        ASSERT_EQ(grown->Length(), 8);
        const int32_t expected[] = {10, 11, 12, 0, 0, 0, 0, 0};
        for (int32_t i = 0; i < 8; ++i)
            ASSERT_EQ((*grown)[i], expected[i]) << "element " << i << " in round " << round;
    }

    Ref<Array<Ref<Animal>>> animals = Array<Ref<Animal>>::New(2);
    (*animals)[0] = objrt::New<Dog>();
    (*animals)[1] = objrt::New<Animal>();
    // Copying an array of references copies the references, so both arrays point to the same
    // animals and the two new slots are null.
    auto* grownAnimals =
        reinterpret_cast<Array<Ref<Animal>>*>(objrt::ArrayObject::NewCopy(ClassOf<Animal>(), 4, animals->Object(), 2));
    EXPECT_EQ((*grownAnimals)[0].Raw(), (*animals)[0].Raw());
    EXPECT_EQ((*grownAnimals)[1].Raw(), (*animals)[1].Raw());
    EXPECT_FALSE((*grownAnimals)[2]);
    EXPECT_FALSE((*grownAnimals)[3]);

    // Nothing to copy gives a zero-filled array; counts past either array or an
    // element of another size are refused before anything is copied.
    objrt::ArrayObject* empty = objrt::ArrayObject::NewCopy(ClassOf<int32_t>(), 3, nullptr, 0);
    EXPECT_EQ(empty->Length(), 3);
    // A null source is accepted with a count of 0; the last of the three elements is read to show
    // that clearing reaches the end.
    EXPECT_EQ(static_cast<int32_t*>(empty->Data())[2], 0);
    using OutOfRange = objrt::Thrown<System::ArgumentOutOfRangeException>;
    // Three elements do not fit into a length of 2. The next call asks for six from a source of
    // five, and the one after it for elements of a different class and size.
    EXPECT_THROW(objrt::ArrayObject::NewCopy(ClassOf<int32_t>(), 2, ints->Object(), 3), OutOfRange);
    EXPECT_THROW(objrt::ArrayObject::NewCopy(ClassOf<int32_t>(), 8, ints->Object(), 6), OutOfRange);
    EXPECT_THROW(objrt::ArrayObject::NewCopy(ClassOf<Point>(), 8, ints->Object(), 2), OutOfRange);
    // On a 64-bit target an int64_t is as wide as a reference, so comparing sizes would not stop
    // this copy. It must be refused, or plain numbers would be treated as object pointers.
    Ref<Array<int64_t>> longs = Array<int64_t>::New(2);
    EXPECT_THROW(objrt::ArrayObject::NewCopy(ClassOf<Animal>(), 4, longs->Object(), 2), OutOfRange);
    // The count 2 also exceeds the length -1, so OverflowException here shows that the negative
    // length is tested before the count.
    EXPECT_THROW(objrt::ArrayObject::NewCopy(ClassOf<int32_t>(), -1, ints->Object(), 2),
                 objrt::Thrown<System::OverflowException>);
}

namespace uncleared_test
{
// A value with a reference, and one whose registration leaves a reference out.
struct Tagged
{
    float weight;
    Ref<Animal> animal;
};
struct Hidden
{
    // Together these take 8 bytes, so on a 64-bit target the reference follows at offset 8 without
    // padding.
    float a, b;
    Ref<Animal> hidden;
};
}
OBJRT_REGISTER(uncleared_test::Tagged, "Zoo", "Tagged")
{
    c.Field("weight", &uncleared_test::Tagged::weight);
    c.Field("animal", &uncleared_test::Tagged::animal);
}
OBJRT_REGISTER(uncleared_test::Hidden, "Zoo", "Hidden")
{
    // Just the two floats are described. The bytes after them stay unaccounted for, and that gap
    // has to keep the type scanned.
    c.Field("a", &uncleared_test::Hidden::a);
    c.Field("b", &uncleared_test::Hidden::b);
}

namespace pointer_free_test
{
// Contains no number directly; whether it is pointer-free has to be worked out through the
// registration of Point.
struct Segment
{
    objrt_test::Point from;
    objrt_test::Point to;
};
// Registered fields of numbers, but a pointer-sized slot left out.
struct Gap
{
    float a;
    float b;
    // On a 64-bit target this covers offsets 8 to 15, a full aligned slot between b and c that no
    // registered field accounts for.
    void* unregistered;
    float c;
};
// Mixes field sizes, so alignment padding before weight must not be mistaken for an uncovered
// pointer slot.
struct Numbers
{
    int64_t id;
    objrt_test::Color color;
    objrt::Bool flag;
    double weight;
};
// One member is pointer-free and the other holds a reference, and a single reference is enough to
// make the whole value scanned.
struct Nested
{
    Segment segment;
    uncleared_test::Tagged tagged;
};
}
OBJRT_REGISTER(pointer_free_test::Segment, "Zoo", "Segment")
{
    c.Field("from", &pointer_free_test::Segment::from);
    c.Field("to", &pointer_free_test::Segment::to);
}
OBJRT_REGISTER(pointer_free_test::Gap, "Zoo", "Gap")
{
    c.Field("a", &pointer_free_test::Gap::a);
    c.Field("b", &pointer_free_test::Gap::b);
    c.Field("c", &pointer_free_test::Gap::c);
}
OBJRT_REGISTER(pointer_free_test::Numbers, "Zoo", "Numbers")
{
    c.Field("id", &pointer_free_test::Numbers::id);
    c.Field("color", &pointer_free_test::Numbers::color);
    c.Field("flag", &pointer_free_test::Numbers::flag);
    c.Field("weight", &pointer_free_test::Numbers::weight);
}
OBJRT_REGISTER(pointer_free_test::Nested, "Zoo", "Nested")
{
    c.Field("segment", &pointer_free_test::Nested::segment);
    c.Field("tagged", &pointer_free_test::Nested::tagged);
}

TEST(Arrays, StructsWithoutReferencesArePointerFree)
{
    // Decided from the registered fields: a reference, a reference left out of the
    // registration or a slot no field covers keeps the value scanned.
    struct Case
    {
        objrt::ClassInfo* klass;
        bool pointerFree;
    };
    const Case cases[] = {
        {ClassOf<objrt_test::Point>(), true},
        {ClassOf<pointer_free_test::Segment>(), true},
        {ClassOf<pointer_free_test::Numbers>(), true},
        {ClassOf<uncleared_test::Tagged>(), false},
        {ClassOf<uncleared_test::Hidden>(), false},
        {ClassOf<pointer_free_test::Gap>(), false},
        {ClassOf<pointer_free_test::Nested>(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass->FullName());
        EXPECT_EQ(c.klass->pointerFree, c.pointerFree);
        // The array class must give the same answer as its element class. If an array of Tagged
        // were marked pointer-free, the animals it refers to could be collected while still in
        // use.
        EXPECT_EQ(objrt::ClassInfo::ArrayClassOf(c.klass)->pointerFree, c.pointerFree);
    }
    // Arrays and boxes of pointer-free structs come zeroed from the unscanned path too.
    for (int round = 0; round < 64; ++round)
    {
        Ref<Array<int64_t>> dirty = Array<int64_t>::New(64);
        for (int64_t& v : *dirty.Get())
            v = -1;
    }
    objrt::gc::Collect();
    for (int round = 0; round < 16; ++round)
    {
        auto segments = Array<pointer_free_test::Segment>::New(32);
        // from.x and to.y sit at the two ends of a segment, so a partly cleared element is likely
        // to show.
        for (const pointer_free_test::Segment& segment : *segments.Get())
            ASSERT_TRUE(segment.from.x == 0 && segment.to.y == 0) << "round " << round;
        Ref<System::Object> boxed = objrt::Box(objrt_test::Point{1.5f, -2.0f});
        EXPECT_EQ(objrt::Unbox<objrt_test::Point>(boxed).y, -2.0f);
    }
}

TEST(Arrays, ArraysFilledByTheCallerClearOnlyScannedStorage)
{
    // Freed blocks with every word set, then arrays that a caller fills: elements that
    // may hold references come null whatever the block held.
    for (int round = 0; round < 64; ++round)
    {
        Ref<Array<int64_t>> dirty = Array<int64_t>::New(8);
        for (int64_t& v : *dirty.Get())
            v = -1;
    }
    objrt::gc::Collect();
    for (int round = 0; round < 64; ++round)
    {
        // A stale -1 in a reference slot would look like an object pointer to a collection that
        // runs before the caller has filled the array. Hence storage that may hold references is
        // cleared even by this call.
        auto* animals = reinterpret_cast<Array<Ref<Animal>>*>(objrt::ArrayObject::NewUncleared(ClassOf<Animal>(), 8));
        ASSERT_EQ(animals->Length(), 8);
        for (int32_t i = 0; i < 8; ++i)
            ASSERT_FALSE((*animals)[i]) << "element " << i << " in round " << round;
        auto* tagged = static_cast<uncleared_test::Tagged*>(
            objrt::ArrayObject::NewUncleared(ClassOf<uncleared_test::Tagged>(), 4)->Data());
        // The hidden reference is not registered, yet it must come back null as well, because the
        // type is not marked pointer-free.
        auto* hidden = static_cast<uncleared_test::Hidden*>(
            objrt::ArrayObject::NewUncleared(ClassOf<uncleared_test::Hidden>(), 4)->Data());
        for (int32_t i = 0; i < 4; ++i)
        {
            ASSERT_FALSE(tagged[i].animal) << "element " << i << " in round " << round;
            ASSERT_FALSE(hidden[i].hidden) << "element " << i << " in round " << round;
        }
    }
    // Only the length is checked: the contents of an uncleared array of numbers are unspecified
    // until the caller writes them.
    auto* ints = reinterpret_cast<Array<int32_t>*>(objrt::ArrayObject::NewUncleared(ClassOf<int32_t>(), 3));
    ASSERT_EQ(ints->Length(), 3);
    EXPECT_THROW(objrt::ArrayObject::NewUncleared(ClassOf<int32_t>(), -1), objrt::Thrown<System::OverflowException>);
}

TEST(Boxes, ExactUnboxing)
{
    Ref<System::Object> boxed = objrt::Box(int32_t(5));
    EXPECT_EQ(boxed->klass(), ClassOf<int32_t>());
    EXPECT_EQ(objrt::Unbox<int32_t>(boxed), 5);
    // Unboxing does not convert. Even int32_t to int64_t, which loses nothing, is refused, so
    // callers must name the boxed type and cast afterwards.
    EXPECT_THROW(objrt::Unbox<int64_t>(boxed), objrt::Thrown<System::InvalidCastException>);
    EXPECT_THROW(objrt::Unbox<float>(boxed), objrt::Thrown<System::InvalidCastException>);
    // Null is reported as a null reference and not as a bad cast; a string, which is an object but
    // no box, is a bad cast.
    EXPECT_THROW(objrt::Unbox<int32_t>(Ref<System::Object>(nullptr)), objrt::Thrown<System::NullReferenceException>);
    EXPECT_THROW(objrt::Unbox<int32_t>(Ref<System::Object>(String::NewUtf8("5"))),
                 objrt::Thrown<System::InvalidCastException>);

    // An enum and its underlying type unbox as each other.
    Ref<System::Object> blue = objrt::Box(Color::Blue);
    // The box keeps the enum's own class although it opens as int32_t, where Blue reads as 2.
    EXPECT_EQ(blue->klass(), ClassOf<Color>());
    EXPECT_EQ(objrt::Unbox<int32_t>(blue), 2);
    // boxed still holds the integer 5, which comes out as Color(5) without a check against the
    // named values.
    EXPECT_EQ(objrt::Unbox<Color>(boxed), Color(5));

    Ref<System::Object> flag = objrt::Box(true);
    EXPECT_EQ(flag->klass(), ClassOf<bool>());
    // The value went in as bool and comes out as objrt::Bool, so the exact test must treat the two
    // as one class.
    EXPECT_TRUE(objrt::Unbox<objrt::Bool>(flag));

    Ref<System::Object> p = objrt::Box(Point{1.5f, -2.0f});
    EXPECT_EQ(objrt::Unbox<Point>(p).y, -2.0f);
    // Two separate boxes are equal when their contents are; changing the sign of y alone makes
    // them differ.
    EXPECT_TRUE(p->Equals(objrt::Box(Point{1.5f, -2.0f})));
    EXPECT_FALSE(p->Equals(objrt::Box(Point{1.5f, 2.0f})));
    // A new value-type object without constructor is a zeroed box.
    EXPECT_EQ(objrt::Unbox<Point>(Ref<System::Object>(ClassOf<Point>()->NewRaw())).x, 0.0f);
}

// Invocation results box primitives from their bytes as a word: the same box, value,
// equality and hash as a box made from the value, for every size of primitive.
template <class V> void ExpectResultBoxLikeBox(V value)
{
    SCOPED_TRACE(ClassOf<V>()->FullName());
    // V(value) hands ToObject a temporary, which leaves value itself untouched for the ordinary
    // box made next.
    Ref<System::Object> result = Ref<System::Object>::FromRaw(objrt::detail::ToObject(V(value)));
    Ref<System::Object> boxed = objrt::Box(value);
    EXPECT_EQ(result->klass(), ClassOf<V>());
    EXPECT_EQ(objrt::Unbox<V>(result), value);
    // Equality is checked in both directions, since Equals runs on the object to the left and each
    // box takes that role once.
    EXPECT_TRUE(result->Equals(boxed));
    EXPECT_TRUE(boxed->Equals(result));
    // Stray bytes above a small value, or a wrong sign extension, could give a box that unboxes
    // correctly but hashes differently.
    EXPECT_EQ(result->GetHashCode(), boxed->GetHashCode());
}

TEST(Boxes, ResultsOfEverySizeBoxLikeValues)
{
    // The values are negative or have high bits set, so errors in widening show: 0xFE read as
    // signed would be -2. The 64-bit pattern has different halves, so cutting it to 32 bits would
    // leave 0x76543210.
    ExpectResultBoxLikeBox<int8_t>(-1);
    ExpectResultBoxLikeBox<uint8_t>(0xFE);
    ExpectResultBoxLikeBox<int16_t>(-2);
    ExpectResultBoxLikeBox<char16_t>(u'\xE9');
    ExpectResultBoxLikeBox<int32_t>(-3);
    ExpectResultBoxLikeBox<uint32_t>(0xFFFFFFF0u);
    ExpectResultBoxLikeBox<int64_t>(-4);
    ExpectResultBoxLikeBox<uint64_t>(0xFEDCBA9876543210ull);
    ExpectResultBoxLikeBox<float>(-1.5f);
    ExpectResultBoxLikeBox<double>(2.25);
    Ref<System::Object> flag = Ref<System::Object>::FromRaw(objrt::detail::ToObject(true));
    EXPECT_EQ(flag->klass(), ClassOf<bool>());
    EXPECT_TRUE(flag->Equals(objrt::Box(true)));
    EXPECT_FALSE(Ref<System::Object>::FromRaw(objrt::detail::ToObject(false))->Equals(objrt::Box(true)));
}

TEST(References, NullChecksAndClassTests)
{
    Ref<Animal> none = nullptr;
    EXPECT_FALSE(none);
    // Written out instead of using EXPECT_THROW because the message of the caught exception is
    // checked too.
    try
    {
        none->AddLegs(1);
        FAIL() << "no exception";
    }
    catch (const objrt::Thrown<System::NullReferenceException>& e)
    {
        EXPECT_EQ(e.Object()->_message->ToUtf8(), objrt::exceptions::kNullReferenceMessage);
    }

    Ref<Animal> dog = objrt::New<Dog>();
    struct Row
    {
        bool isDog, isPuppy, isShape, isUnused, isString;
    };
    // The reference is declared as Animal, so these answers must come from the class of the object
    // it points to.
    Row r{dog.Is<Dog>(), dog.Is<Puppy>(), dog.Is<IShape>(), dog.Is<IUnused>(), dog.Is<String>()};
    EXPECT_TRUE(r.isDog);
    EXPECT_FALSE(r.isPuppy);
    EXPECT_TRUE(r.isShape);
    EXPECT_FALSE(r.isUnused);
    EXPECT_FALSE(r.isString);
    // As answers a failed test with null, whereas Cast throws for the same class below. A
    // successful As returns the same address.
    EXPECT_FALSE(dog.As<Puppy>());
    EXPECT_EQ(dog.As<Dog>().Raw(), dog.Raw());
    EXPECT_EQ(dog.Cast<IShape>()->Area(), 2.5);
    EXPECT_THROW(dog.Cast<Puppy>(), objrt::Thrown<System::InvalidCastException>);
    EXPECT_FALSE(none.Cast<Puppy>());   // null casts to null
    // Converting to a reference to the base class must not change identity.
    EXPECT_TRUE(objrt::ReferenceEquals(dog, Ref<System::Object>(dog)));
}

// A default-constructed reference is null wherever it is made: a local, an element of a
// native array, and one constructed over memory that held something else.
TEST(References, DefaultConstructedReferencesAreNull)
{
    objrt::Ref<System::Object> local;
    EXPECT_EQ(local.Raw(), nullptr);
    EXPECT_FALSE(local);
    objrt::Ref<System::String> several[3];
    for (const objrt::Ref<System::String>& r : several)
        EXPECT_EQ(r.Raw(), nullptr);
    // Placement new needs storage aligned for the reference type, which a plain byte array does
    // not guarantee.
    alignas(objrt::Ref<System::Object>) unsigned char storage[sizeof(objrt::Ref<System::Object>)];
    std::memset(storage, 0xA5, sizeof storage);
    // There are no parentheses after the type on purpose of the check: this is default
    // initialization, so null must come from the constructor of Ref. With the 0xA5 fill, a
    // constructor that did nothing would leave a non-null pointer.
    auto* placed = new (storage) objrt::Ref<System::Object>;
    EXPECT_EQ(placed->Raw(), nullptr);
    static_assert(std::is_trivially_copyable_v<objrt::Ref<System::Object>>);
}

TEST(Construction, NewWithoutConstructorThenDefaultConstructor)
{
    struct Row
    {
        ClassInfo* klass;
        int32_t legs;        // after the default constructor
        const char* breed;   // Dog family only
    };
    const Row rows[] = {
        {ClassOf<Animal>(), 4, nullptr},
        {ClassOf<Dog>(), 4, "mutt"},
        {ClassOf<Puppy>(), 4, "mutt"},   // no constructor of its own: Dog's runs
        {ClassOf<Cat>(), 0, nullptr},    // only a constructor with parameters: nothing runs
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.klass->FullName());
        // The cast is valid because the four classes in the table are Animal or derive from it.
        // Before the constructor runs, the fields must be zero even for classes whose constructor
        // sets them.
        auto* obj = static_cast<Animal*>(r.klass->NewRaw());
        EXPECT_EQ(obj->klass(), r.klass);
        EXPECT_EQ(obj->m_Legs, 0);
        EXPECT_FALSE(obj->m_Name);
        // Starts as a non-null dummy, so the check below proves that a successful run writes null
        // and does not merely leave the variable alone.
        System::Object* exc = reinterpret_cast<System::Object*>(1);
        objrt::reflection::RunDefaultCtor(obj, &exc);
        EXPECT_EQ(exc, nullptr);
        EXPECT_EQ(obj->m_Legs, r.legs);
        // m_Breed exists only from Dog downwards, so the cast below is valid just for the rows
        // that name a breed.
        if (r.breed)
        {
            EXPECT_EQ(static_cast<Dog*>(obj)->m_Breed->ToUtf8(), r.breed);
        }
    }

    // A throwing constructor: the exception comes back, the object is kept.
    Ref<Grumpy> grumpy = Ref<Grumpy>::FromRaw(ClassOf<Grumpy>()->NewRaw());
    // Starts null here, the reverse of the loop above, because this run has to set it.
    System::Object* exc = nullptr;
    objrt::reflection::RunDefaultCtor(grumpy.Raw(), &exc);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->klass(), ClassOf<System::ArgumentException>());
    // The value 1 was stored before the constructor threw, and it is not rolled back.
    EXPECT_EQ(grumpy->m_Mood, 1);
    // A null object is accepted and does nothing, but it still resets exc, which holds the
    // previous exception at this point.
    objrt::reflection::RunDefaultCtor(nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    // A class that cannot be instantiated, whether abstract or an interface, is refused with
    // MissingMethodException before an object exists.
    EXPECT_THROW(ClassOf<AbstractBase>()->NewRaw(), objrt::Thrown<System::MissingMethodException>);
    EXPECT_THROW(ClassOf<IShape>()->NewRaw(), objrt::Thrown<System::MissingMethodException>);
}
