// Registration and metadata queries.
#include <gtest/gtest.h>

#include <cstddef>

#include "TestClasses.h"
#include "objrt/reflection.h"
#include "objrt/type.h"

using namespace objrt_test;
using objrt::ClassInfo;
using objrt::ClassOf;
using objrt::ElementType;
namespace attrs = objrt::attrs;
namespace refl = objrt::reflection;

namespace
{
ClassInfo* Find(const char* ns, const char* name)
{
    return objrt::FindClass(ns, name);
}

template <class M> int32_t RealOffset(Animal* a, M* member)
{
    return static_cast<int32_t>(reinterpret_cast<char*>(member) - reinterpret_cast<char*>(a));
}
}

TEST(Layout, ConstantsMatchRealObjects)
{
    EXPECT_EQ(objrt::kObjectHeaderSize, 2 * sizeof(void*));
    EXPECT_EQ(objrt::kArrayLengthOffset, 3 * sizeof(void*));
    EXPECT_EQ(objrt::kArrayDataOffset, 4 * sizeof(void*));

    Ref<String> s = String::NewUtf8("abc");
    auto* base = reinterpret_cast<const char*>(s.Raw());
    int32_t length;
    std::memcpy(&length, base + objrt::kStringLengthOffset, sizeof length);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(reinterpret_cast<const char16_t*>(base + objrt::kStringCharsOffset), s->Chars());
    EXPECT_EQ(s->Chars()[3], u'\0');

    Ref<Array<int32_t>> a = Array<int32_t>::New(5);
    auto* abase = reinterpret_cast<const char*>(a.Raw());
    std::memcpy(&length, abase + objrt::kArrayLengthOffset, sizeof length);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(reinterpret_cast<const char*>(a->Data()), abase + objrt::kArrayDataOffset);
    void* bounds;
    std::memcpy(&bounds, abase + objrt::kArrayBoundsOffset, sizeof bounds);
    EXPECT_EQ(bounds, nullptr);
}

TEST(Layout, ValueSizes)
{
    struct Row
    {
        ClassInfo* klass;
        int32_t size;
    };
    const Row rows[] = {
        {ClassOf<objrt::Bool>(), 1},   {ClassOf<char16_t>(), 2},        {ClassOf<uint8_t>(), 1},
        {ClassOf<int16_t>(), 2},       {ClassOf<int32_t>(), 4},         {ClassOf<float>(), 4},
        {ClassOf<int64_t>(), 8},       {ClassOf<double>(), 8},          {ClassOf<void*>(), int32_t(sizeof(void*))},
        {ClassOf<Point>(), 8},         {ClassOf<Color>(), 4},           {ClassOf<String>(), int32_t(sizeof(void*))},
        {ClassOf<Animal>(), int32_t(sizeof(void*))},                    {ClassOf<IShape>(), int32_t(sizeof(void*))},
        {Array<int32_t>::StaticClass(), int32_t(sizeof(void*))},       {ClassOf<System::Void>(), -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(objrt::ValueSizeOf(r.klass), r.size) << r.klass->FullName();
    EXPECT_EQ(ClassOf<Point>()->instanceSize, int32_t(objrt::kObjectHeaderSize + sizeof(Point)));
    EXPECT_EQ(ClassOf<Animal>()->instanceSize, int32_t(sizeof(Animal)));
}

TEST(Registration, FieldsInDeclarationOrderWithKindsAndOffsets)
{
    ClassInfo* k = Find("Zoo", "Animal");
    ASSERT_NE(k, nullptr);
    Ref<Animal> a = objrt::New<Animal>();
    struct Row
    {
        const char* name;
        int32_t offset;
        ElementType kind;
        ClassInfo* klass;
        uint16_t attrs;
    };
    const Row rows[] = {
        {"m_Name", RealOffset(a.Get(), &a->m_Name), ElementType::String, ClassOf<String>(), attrs::Public},
        {"m_Legs", RealOffset(a.Get(), &a->m_Legs), ElementType::I4, ClassOf<int32_t>(), attrs::Private},
        {"m_Tame", RealOffset(a.Get(), &a->m_Tame), ElementType::Boolean, ClassOf<bool>(),
         attrs::Private | attrs::NotSerialized},
        {"m_Pos", RealOffset(a.Get(), &a->m_Pos), ElementType::ValueType, ClassOf<Point>(), attrs::Public},
        {"m_Color", RealOffset(a.Get(), &a->m_Color), ElementType::ValueType, ClassOf<Color>(), attrs::Public},
        {"m_Scores", RealOffset(a.Get(), &a->m_Scores), ElementType::SzArray, Array<int32_t>::StaticClass(),
         attrs::Public},
        {"m_Friend", RealOffset(a.Get(), &a->m_Friend), ElementType::Class, k, attrs::Public},
        {"m_Any", RealOffset(a.Get(), &a->m_Any), ElementType::Object, ClassOf<System::Object>(), attrs::Public},
        {"m_Ptr", RealOffset(a.Get(), &a->m_Ptr), ElementType::I, ClassOf<void*>(), attrs::Private},
    };
    std::size_t i = 0;
    for (const Row& r : rows)
    {
        ASSERT_LT(i, k->fields.size());
        const objrt::FieldInfo* f = k->fields[i++];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(f->name, r.name);
        EXPECT_EQ(f->offset, r.offset);
        EXPECT_EQ(f->type.kind, r.kind);
        EXPECT_EQ(f->type.klass, r.klass);
        EXPECT_EQ(f->attrs, r.attrs);
        EXPECT_EQ(f->parent, k);
        EXPECT_GE(f->offset, int32_t(objrt::kObjectHeaderSize));
    }
    EXPECT_EQ(k->fields[5]->type.ElementClass(), ClassOf<int32_t>());
    EXPECT_EQ(ClassOf<Color>()->elementClass, ClassOf<int32_t>());
    EXPECT_TRUE(ClassOf<Color>()->isEnum);

    // Static and literal fields follow; a value type's field offsets count the box header.
    const objrt::FieldInfo* sf = k->FindField("s_created");
    ASSERT_NE(sf, nullptr);
    EXPECT_TRUE(sf->IsStatic());
    EXPECT_EQ(*static_cast<int32_t*>(sf->Address(nullptr)), 7);   // runs the class initialiser
    const objrt::FieldInfo* lit = k->FindField("MaxLegs");
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->attrs & attrs::Literal, attrs::Literal);
    EXPECT_EQ(lit->literal, 8);
    EXPECT_EQ(ClassOf<Point>()->FindField("y")->offset, int32_t(objrt::kObjectHeaderSize + offsetof(Point, y)));
    EXPECT_EQ(ClassOf<Zoo>()->FindField("m_Holder")->type.kind, ElementType::GenericInst);
}

TEST(Registration, ClassFlagsNamesAndImages)
{
    ClassInfo* animal = Find("Zoo", "Animal");
    ClassInfo* dog = Find("Zoo", "Dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_STREQ(dog->Name(), "Dog");
    EXPECT_STREQ(dog->Namespace(), "Zoo");
    EXPECT_EQ(dog->parent, animal);
    EXPECT_EQ(animal->parent, ClassOf<System::Object>());
    EXPECT_EQ(ClassOf<System::Object>()->parent, nullptr);
    EXPECT_EQ(dog->depth, 2);
    EXPECT_STREQ(dog->image->FileName(), "objrt-tests.dll");
    EXPECT_FALSE(dog->image->isCorlib);
    EXPECT_TRUE(ClassOf<String>()->image->isCorlib);
    EXPECT_EQ(objrt::Domain::Get()->OpenAssembly("Data/Managed/objrt-tests.dll"), dog->image);
    EXPECT_EQ(objrt::Domain::Get()->OpenAssembly("missing.dll"), nullptr);

    EXPECT_TRUE(animal->typeAttrs & objrt::typeattrs::Serializable);
    EXPECT_FALSE(dog->typeAttrs & objrt::typeattrs::Serializable);
    EXPECT_TRUE(ClassOf<AbstractBase>()->IsAbstract());
    EXPECT_EQ(ClassOf<AbstractBase>()->newRaw, nullptr);
    EXPECT_TRUE(ClassOf<IShape>()->isInterface);
    EXPECT_TRUE(ClassOf<IShape>()->typeAttrs & objrt::typeattrs::Interface);
    EXPECT_TRUE(ClassOf<IShape>()->IsInterfaceOrGenericParam());
    EXPECT_TRUE(ClassOf<Point>()->isValueType);
    EXPECT_TRUE(ClassOf<HolderDefinition>()->isGenericDef);

    ClassInfo* collar = ClassOf<Collar>();
    EXPECT_EQ(collar->declaringClass, animal);
    EXPECT_EQ(collar->FullName(), "Zoo.Animal+Collar");
    EXPECT_EQ(dog->image->FindClass("Zoo", "Animal/Collar"), collar);
    EXPECT_EQ(dog->AssemblyQualifiedName(), "Zoo.Dog, objrt-tests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(Array<Ref<Dog>>::StaticClass()->FullName(), "Zoo.Dog[]");
    EXPECT_EQ(ClassInfo::ArrayClassOf(dog), Array<Ref<Dog>>::StaticClass());   // cached
}

TEST(Registration, ImageLibrariesAreLinkedWhole)
{
    // Nothing in the tests refers to the probe library's symbols; its class
    // is there only if the build linked the library whole.
    objrt::Image* probe = objrt::Domain::Get()->OpenAssembly("objrt-probe.dll");
    ASSERT_NE(probe, nullptr);
    ClassInfo* k = probe->FindClass("ImageProbe", "Unreferenced");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(objrt::FindClassByName("ImageProbe.Unreferenced, objrt-probe"), k);
    ASSERT_EQ(k->fields.size(), 1u);
    EXPECT_EQ(k->fields[0]->name, "m_Value");
    System::Object* obj = k->NewRaw();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->klass(), k);
}

TEST(Registration, SubclassTestsIncludeInterfacesSelfAndRoot)
{
    struct Row
    {
        ClassInfo* klass;
        ClassInfo* other;
        bool expected;
    };
    ClassInfo* object = ClassOf<System::Object>();
    const Row rows[] = {
        {ClassOf<Dog>(), ClassOf<Dog>(), true},       {ClassOf<Dog>(), ClassOf<Animal>(), true},
        {ClassOf<Puppy>(), ClassOf<Animal>(), true},  {ClassOf<Animal>(), ClassOf<Dog>(), false},
        {ClassOf<Dog>(), ClassOf<ILabelled>(), true}, {ClassOf<Dog>(), ClassOf<IShape>(), true},
        {ClassOf<Puppy>(), ClassOf<IShape>(), true},  {ClassOf<Animal>(), ClassOf<IShape>(), false},
        {ClassOf<Dog>(), ClassOf<IUnused>(), false},  {ClassOf<IShape>(), object, true},
        {ClassOf<Point>(), object, true},             {ClassOf<Cat>(), ClassOf<Dog>(), false},
        {Array<Ref<Dog>>::StaticClass(), Array<Ref<Animal>>::StaticClass(), true},
        {Array<int32_t>::StaticClass(), ClassOf<objrt::ArrayObject>(), true},
        {ClassOf<Color>(), ClassOf<System::Enum>(), true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.klass->IsSubclassOf(r.other), r.expected) << r.klass->FullName() << " : " << r.other->FullName();
}

TEST(Registration, InterfaceReferencesReachTheirSubobject)
{
    Ref<Dog> dog = objrt::New<Dog>();
    Ref<ILabelled> labelled = dog;
    Ref<IShape> shape = dog;
    EXPECT_EQ(labelled.Raw(), dog.Raw());   // references hold the object start
    EXPECT_EQ(shape->Area(), 2.5);
    EXPECT_EQ(labelled->Label()->ToUtf8(), "mutt");
    Ref<System::Object> back = shape;
    EXPECT_TRUE(back.Is<Dog>());
    EXPECT_EQ(Ref<IShape>(static_cast<IShape*>(dog.Get())).Raw(), dog.Raw());
}

TEST(Methods, FindMethodFlagsTable)
{
    ClassInfo* animal = ClassOf<Animal>();
    ClassInfo* dog = ClassOf<Dog>();
    struct Row
    {
        ClassInfo* klass;
        const char* name;
        int paramCount;
        int flags;
        ClassInfo* declaring;   // null: not found
        int expectedParams;
    };
    const Row rows[] = {
        {animal, "AddLegs", -1, 0, animal, 1},
        {animal, "AddLegs", 0, 0, nullptr, 0},
        {animal, "Overload", -1, 0, animal, 1},
        {animal, "Overload", -1, refl::kNoParameters, animal, 0},   // the later parameterless overload
        {animal, "Overload", 0, 0, animal, 0},
        {animal, "Twice", -1, refl::kInstanceOnly, nullptr, 0},
        {animal, "Twice", -1, refl::kStaticOnly, animal, 1},
        {animal, "AddLegs", -1, refl::kStaticOnly, nullptr, 0},
        {dog, "AddLegs", -1, 0, animal, 1},                         // inherited
        {dog, "AddLegs", -1, refl::kDeclaredOnly, nullptr, 0},      // flag 8 skips parents
        {dog, "Speak", 0, refl::kDeclaredOnly, dog, 0},
        {dog, "speak", -1, 0, nullptr, 0},                          // case-sensitive
        {animal, ".ctor", 2, 0, animal, 2},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.name) + " flags " + std::to_string(r.flags));
        const objrt::MethodInfo* m = refl::FindMethod(r.klass, r.name, r.paramCount, r.flags);
        if (r.declaring == nullptr)
        {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->klass, r.declaring);
        EXPECT_EQ(m->ParamCount(), r.expectedParams);
    }
    const objrt::MethodInfo* twice = refl::FindMethod(animal, "Twice");
    EXPECT_TRUE(twice->IsStatic());
    EXPECT_EQ(twice->params[0].type.kind, ElementType::I4);
    EXPECT_EQ(twice->ret.klass, ClassOf<int32_t>());
    const objrt::MethodInfo* rename = refl::FindMethod(animal, "Rename");
    EXPECT_TRUE(rename->params[0].type.byRef);
    EXPECT_EQ(rename->params[0].type.kind, ElementType::String);
    EXPECT_EQ(refl::FindMethod(animal, "SetTame")->ret.kind, ElementType::Void);
    const objrt::MethodInfo* getLegs = refl::FindMethod(animal, "get_Legs");
    ASSERT_NE(getLegs, nullptr);
    EXPECT_TRUE(getLegs->attrs & attrs::SpecialName);
    ASSERT_NE(animal->FindProperty("Legs"), nullptr);
    EXPECT_EQ(animal->FindProperty("Legs")->setter->name, "set_Legs");

    std::vector<const objrt::MethodInfo*> declared, all;
    refl::CollectMethods(dog, declared, refl::kDeclaredOnly);
    refl::CollectMethods(dog, all, 0);
    EXPECT_EQ(declared.size(), dog->methods.size());
    EXPECT_EQ(all.size(), dog->methods.size() + animal->methods.size() + ClassOf<System::Object>()->methods.size());
    std::vector<const objrt::MethodInfo*> statics;
    refl::CollectMethods(animal, statics, refl::kStaticOnly | refl::kDeclaredOnly);
    ASSERT_EQ(statics.size(), 1u);
    EXPECT_EQ(statics[0]->name, "Twice");
}

TEST(Methods, VirtualImplementationForAnObject)
{
    Ref<Puppy> puppy = objrt::New<Puppy>();
    Ref<Animal> animal = objrt::New<Animal>();
    const objrt::MethodInfo* speak = refl::FindMethod(ClassOf<Animal>(), "Speak");
    const objrt::MethodInfo* dogSpeak = refl::FindMethod(ClassOf<Dog>(), "Speak", -1, refl::kDeclaredOnly);
    const objrt::MethodInfo* area = refl::FindMethod(ClassOf<IShape>(), "Area");
    const objrt::MethodInfo* addLegs = refl::FindMethod(ClassOf<Animal>(), "AddLegs");
    EXPECT_EQ(dogSpeak->overrides, speak);
    EXPECT_EQ(refl::GetVirtualMethod(puppy.Raw(), speak), dogSpeak);
    EXPECT_EQ(refl::GetVirtualMethod(animal.Raw(), speak), speak);
    EXPECT_EQ(refl::GetVirtualMethod(puppy.Raw(), area), refl::FindMethod(ClassOf<Dog>(), "Area"));
    EXPECT_EQ(refl::GetVirtualMethod(puppy.Raw(), addLegs), addLegs);
}

TEST(Registration, TypeLookupByNameAndTypeObjects)
{
    struct Row
    {
        const char* name;
        ClassInfo* expected;
    };
    ClassInfo* holderInt = Holder<int32_t>::StaticClass();
    const Row rows[] = {
        {"Zoo.Dog", ClassOf<Dog>()},
        {"Zoo.Dog, objrt-tests, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", ClassOf<Dog>()},
        {"Zoo.Dog, SomeOtherAssembly", ClassOf<Dog>()},   // lenient: any image
        {"System.Int32", ClassOf<int32_t>()},
        {"Zoo.Animal+Collar", ClassOf<Collar>()},
        {"Zoo.Dog[]", Array<Ref<Dog>>::StaticClass()},
        {"Zoo.Holder`1[[System.Int32, corlib]]", holderInt},
        {"Zoo.Holder`1[System.Int32]", holderInt},
        {"Zoo.Nope", nullptr},
        {"", nullptr},
        {"Zoo.Holder`1[Zoo.Nope]", nullptr},
    };
    for (const Row& r : rows)
        EXPECT_EQ(objrt::FindClassByName(r.name), r.expected) << r.name;

    EXPECT_EQ(holderInt->FullName(), "Zoo.Holder`1[System.Int32]");
    EXPECT_STREQ(holderInt->Name(), "Holder`1");
    EXPECT_EQ(holderInt->genericDef, ClassOf<HolderDefinition>());
    EXPECT_EQ(holderInt->FindField("m_Value")->type.klass, ClassOf<int32_t>());
    // An instance made from a name only shares the definition's layout.
    ClassInfo* holderString = objrt::FindClassByName("Zoo.Holder`1[System.String]");
    ASSERT_NE(holderString, nullptr);
    EXPECT_TRUE(holderString->isGenericInst);
    EXPECT_EQ(holderString, objrt::FindClassByName("Zoo.Holder`1[[System.String, corlib]]"));

    Ref<System::Type> t = objrt::TypeOf<Dog>();
    EXPECT_EQ(t.Raw(), objrt::TypeOf<Dog>().Raw());
    EXPECT_EQ(objrt::ClassFromSystemType(t.Raw()), ClassOf<Dog>());
    EXPECT_EQ(objrt::ClassFromSystemType(nullptr), nullptr);
    EXPECT_EQ(t->get_FullName()->ToUtf8(), "Zoo.Dog");
    EXPECT_EQ(t->get_BaseType().Raw(), objrt::TypeOf<Animal>().Raw());
    EXPECT_EQ(objrt::New<Dog>()->GetType().Raw(), t.Raw());
    EXPECT_EQ(System::Type::GetType(String::NewUtf8("Zoo.Animal")).Raw(), objrt::TypeOf<Animal>().Raw());
    EXPECT_FALSE(System::Type::GetType(String::NewUtf8("Zoo.Nope")));
}

TEST(Registration, CustomAttributes)
{
    ClassInfo* tag = ClassOf<TagAttribute>();
    const objrt::FieldInfo* legs = ClassOf<Animal>()->FindField("m_Legs");
    EXPECT_TRUE(legs->HasAttribute(tag));
    EXPECT_FALSE(ClassOf<Animal>()->FindField("m_Name")->HasAttribute(tag));
    EXPECT_TRUE(refl::FindMethod(ClassOf<Animal>(), "Overload", 0)->HasAttribute(tag));
    EXPECT_FALSE(refl::FindMethod(ClassOf<Animal>(), "Overload", 1)->HasAttribute(tag));
    EXPECT_TRUE(ClassOf<Dog>()->HasAttribute(tag));
    EXPECT_FALSE(ClassOf<Puppy>()->HasAttribute(tag));   // class attributes are not inherited here
    Ref<Array<Ref<System::Object>>> found = refl::GetCustomAttributes(legs->attributes, tag);
    ASSERT_EQ(found->Length(), 1);
    EXPECT_EQ((*found)[0].Cast<TagAttribute>()->m_Value, 3);
}

TEST(Registration, StaticsRunTheClassInitialiserOnceUntilReset)
{
    Animal::S().s_created = 11;
    EXPECT_EQ(Animal::S().s_created, 11);
    EXPECT_EQ(Animal::S().s_greeting->ToUtf8(), "hello");
    objrt::ResetStatics();
    EXPECT_EQ(Animal::S().s_created, 7);
    EXPECT_FALSE(Shelter::S().s_main);   // no initialiser: zero-filled
}

namespace
{
class WritesInConstructor : public System::Object
{
public:
    int32_t m_Value = 5;
};
class Clean : public System::Object
{
public:
    int32_t m_Value;
    Ref<String> m_Text; // null when constructed: zeros, as the allocation holds
    int32_t m_Zero = 0;
};
}

TEST(Registration, ConstructorCheckFindsDefaultMemberInitialisers)
{
    ClassInfo empty;
    EXPECT_EQ(objrt::detail::FirstWrittenByte(&objrt::detail::DefaultInit<WritesInConstructor>,
                                              sizeof(WritesInConstructor), &empty),
              int32_t(objrt::kObjectHeaderSize));
    EXPECT_EQ(objrt::detail::FirstWrittenByte(&objrt::detail::DefaultInit<Clean>, sizeof(Clean), &empty), -1);
    // Interface vptrs are expected writes.
    EXPECT_EQ(objrt::detail::FirstWrittenByte(&objrt::detail::DefaultInit<Dog>, sizeof(Dog), ClassOf<Dog>()), -1);
}

namespace accessor_test
{
class Gauge : public System::Object
{
    OBJRT_CLASS(Gauge, System::Object)

public:
    int32_t m_Level;
    int32_t get_Level() { return m_Level; }
    void set_Label(Ref<String>) {}
    void Mix(int32_t& total, double weight, Ref<String> label) { total += static_cast<int32_t>(weight) + (label ? 1 : 0); }
};
}

OBJRT_REGISTER(accessor_test::Gauge, "Zoo", "Gauge")
{
    using T = accessor_test::Gauge;
    c.Property("Level", &T::get_Level, nullptr);
    c.Property("Label", nullptr, &T::set_Label).Attr<objrt_test::TagAttribute>();
    c.Method("Mix", &T::Mix);
}

// Properties with one accessor take their type from it, attributes after a property go
// on the property, and parameters are named by position with their records from the
// C++ signature.
TEST(Methods, AccessorsAndParametersTakeTheirRecordsFromTheSignature)
{
    ClassInfo* gauge = ClassOf<accessor_test::Gauge>();
    const objrt::PropertyInfo* level = gauge->FindProperty("Level");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->getter, nullptr);
    EXPECT_EQ(level->getter->name, "get_Level");
    EXPECT_TRUE(level->getter->attrs & attrs::SpecialName);
    EXPECT_EQ(level->setter, nullptr);
    EXPECT_EQ(level->type.kind, ElementType::I4);

    const objrt::PropertyInfo* label = gauge->FindProperty("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getter, nullptr);
    ASSERT_NE(label->setter, nullptr);
    EXPECT_EQ(label->setter->name, "set_Label");
    EXPECT_EQ(label->type.kind, ElementType::String);
    EXPECT_TRUE(label->HasAttribute(ClassOf<objrt_test::TagAttribute>()));
    EXPECT_FALSE(label->setter->HasAttribute(ClassOf<objrt_test::TagAttribute>()));

    const objrt::MethodInfo* mix = refl::FindMethod(gauge, "Mix");
    ASSERT_NE(mix, nullptr);
    EXPECT_FALSE(mix->IsStatic());
    EXPECT_EQ(mix->ret.kind, ElementType::Void);
    ASSERT_EQ(mix->params.size(), 3u);
    const ElementType kinds[] = {ElementType::I4, ElementType::R8, ElementType::String};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mix->params[i].name, "arg" + std::to_string(i));
        EXPECT_EQ(mix->params[i].type.kind, kinds[i]);
        EXPECT_EQ(mix->params[i].type.byRef, i == 0);
    }
    // By-reference parameters have no typed entry; the boxed path writes through the slot.
    EXPECT_EQ(mix->typedEntry, nullptr);
    Ref<accessor_test::Gauge> g = objrt::New<accessor_test::Gauge>();
    int32_t total = 1;
    double weight = 2.0;
    void* args[] = {&total, &weight, String::NewUtf8("x").Raw()};
    System::Object* exc = nullptr;
    mix->Invoke(g.Raw(), args, &exc);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(total, 4);
}
