/*
 * Checks the class registry against a table of expected classes written out here, so that a
 * changed id, name, base or abstract flag is noticed. The suite starts the object model once, and
 * its tests then share one process-wide registry, so a test that changes the registry has to put
 * it back. Expected derivations are worked out by walking the bases in the table and compared with
 * the answers of the registry. Further tests produce an object of each class, register duplicates
 * and look at the allocator header flag.
 */
#include "runtime/objects/Object.h"

#include "runtime/objects/BuiltinClassTable.h"
#include "runtime/objects/ObjectModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace objects_test;

namespace
{
// Kept apart from the engine's own class table: if the expectations were read from GetClassTable,
// a wrong id there would agree with itself.
struct ExpectedClass
{
    int classID;
    const char* name;
    int baseClassID;
    bool isAbstract;
};

// The registered classes: id, name, base, abstract. Serialized files store these ids.
const ExpectedClass kExpectedClasses[] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {12, "ParticleAnimator", 2, false},
    {13, "InputManager", 6, false},
    {15, "EllipsoidParticleEmitter", 88, false},
    {17, "Pipeline", 2, false},
    {18, "EditorExtension", 0, false},
    {19, "Physics2DSettings", 6, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {26, "ParticleRenderer", 25, false},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {29, "SceneSettings", 3, false},
    {30, "GraphicsSettings", 6, false},
    {33, "MeshFilter", 2, false},
    {41, "OcclusionPortal", 2, false},
    {43, "Mesh", 130, false},
    {45, "Skybox", 8, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {50, "Rigidbody2D", 2, false},
    {53, "Collider2D", 8, true},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {57, "Joint", 2, true},
    {58, "CircleCollider2D", 53, false},
    {59, "HingeJoint", 57, false},
    {60, "PolygonCollider2D", 69, false},
    {61, "BoxCollider2D", 53, false},
    {62, "PhysicsMaterial2D", 130, false},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {68, "EdgeCollider2D", 53, false},
    {69, "PolygonColliderBase2D", 53, true},
    {72, "ComputeShader", 130, false},
    {74, "AnimationClip", 207, false},
    {75, "ConstantForce", 8, false},
    {76, "WorldParticleCollider", 2, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 130, false},
    {84, "RenderTexture", 27, false},
    {87, "MeshParticleEmitter", 88, false},
    {88, "ParticleEmitter", 2, true},
    {89, "Cubemap", 28, false},
    {90, "Avatar", 130, false},
    {91, "AnimatorController", 93, false},
    {92, "GUILayer", 8, false},
    {93, "RuntimeAnimatorController", 130, true},
    {94, "ScriptMapper", 6, false},
    {95, "Animator", 8, false},
    {96, "TrailRenderer", 25, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {109, "CGProgram", 49, false},
    {111, "Animation", 8, false},
    {114, "RiziBehaviour", 8, false},
    {115, "RiziScript", 49, false},
    {116, "RiziManager", 6, false},
    {117, "Texture3D", 27, false},
    {119, "Projector", 8, false},
    {120, "LineRenderer", 25, false},
    {121, "Flare", 130, false},
    {122, "Halo", 8, false},
    {123, "LensFlare", 8, false},
    {124, "FlareLayer", 8, false},
    {125, "HaloLayer", 8, false},
    {126, "NavMeshLayers", 6, false},
    {127, "HaloManager", 3, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {131, "GUITexture", 133, false},
    {132, "GUIText", 133, false},
    {133, "GUIElement", 8, true},
    {134, "PhysicMaterial", 130, false},
    {135, "SphereCollider", 56, false},
    {136, "CapsuleCollider", 56, false},
    {137, "SkinnedMeshRenderer", 25, false},
    {138, "FixedJoint", 57, false},
    {140, "RaycastCollider", 56, false},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {143, "CharacterController", 56, false},
    {144, "CharacterJoint", 57, false},
    {145, "SpringJoint", 57, false},
    {146, "WheelCollider", 56, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false},
    {150, "PreloadData", 130, false},
    {153, "ConfigurableJoint", 57, false},
    {154, "TerrainCollider", 56, false},
    {155, "MasterServerInterface", 6, false},
    {156, "TerrainData", 130, false},
    {157, "LightmapSettings", 3, false},
    {158, "WebCamTexture", 27, false},
    {160, "InteractiveCloth", 183, false},
    {161, "ClothRenderer", 25, false},
    {163, "SkinnedCloth", 183, false},
    {164, "AudioReverbFilter", 181, false},
    {165, "AudioHighPassFilter", 181, false},
    {166, "AudioChorusFilter", 181, false},
    {167, "AudioReverbZone", 8, false},
    {168, "AudioEchoFilter", 181, false},
    {169, "AudioLowPassFilter", 181, false},
    {170, "AudioDistortionFilter", 181, false},
    {171, "SparseTexture", 27, false},
    {180, "AudioBehaviour", 8, true},
    {181, "AudioFilter", 8, true},
    {182, "WindZone", 8, false},
    {183, "Cloth", 8, true},
    {184, "SubstanceArchive", 130, false},
    {185, "ProceduralMaterial", 21, false},
    {186, "ProceduralTexture", 27, false},
    {191, "OffMeshLink", 8, false},
    {192, "OcclusionArea", 2, false},
    {193, "Tree", 2, false},
    {194, "NavMesh", 130, false},
    {195, "NavMeshAgent", 8, false},
    {196, "NavMeshSettings", 3, false},
    {197, "LightProbes", 130, false},
    {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false},
    {205, "LODGroup", 2, false},
    {207, "Motion", 130, true},
    {208, "NavMeshObstacle", 8, false},
    {212, "SpriteRenderer", 25, false},
    {213, "Sprite", 130, false},
    {220, "LightProbeGroup", 8, false},
    {221, "AnimatorOverrideController", 93, false},
    {222, "CanvasRenderer", 2, false},
    {223, "Canvas", 8, false},
    {224, "RectTransform", 4, false},
    {225, "CanvasGroup", 8, false},
    {229, "AnchoredJoint2D", 230, true},
    {230, "Joint2D", 8, true},
    {231, "SpringJoint2D", 229, false},
    {232, "DistanceJoint2D", 229, false},
    {233, "HingeJoint2D", 229, false},
    {234, "SliderJoint2D", 229, false},
    {235, "WheelJoint2D", 229, false},
};

// Returns null for an id that is not in the table. That includes -1, the base of Object, and this
// is what ends the walk in ExpectedDerives.
const ExpectedClass* FindExpected(int classID)
{
    for (const ExpectedClass& c : kExpectedClasses)
        if (c.classID == classID)
            return &c;
    return nullptr;
}

// Derivation from the table alone: walk the bases.
bool ExpectedDerives(int classID, int baseID)
{
    // The class itself is compared first, so it derives from itself. For 224 and 2 the walk goes
    // 224, 4, 2 and answers true; for 9 and 18 it goes 9, 0, then finds nothing for -1 and answers
    // false.
    for (const ExpectedClass* c = FindExpected(classID); c; c = FindExpected(c->baseClassID))
        if (c->classID == baseID)
            return true;
    return false;
}

class ClassRegistryTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once per suite name, not once per test. ObjectAllocatorHeaderTest is
    // an alias of this fixture but counts as a suite of its own, so StartObjectModel is called
    // again when both suites run in one process.
    static void SetUpTestSuite() { StartObjectModel(); }
};
}

TEST_F(ClassRegistryTest, EveryClassHasItsFixedIdNameBaseAndAbstractFlag)
{
    // The size matters for the end of the test too: 158 expected classes that are all found, and
    // 158 records counted, leave no room for an unexpected one.
    ASSERT_EQ(std::size(kExpectedClasses), 158u);
    for (const ExpectedClass& expected : kExpectedClasses)
    {
        SCOPED_TRACE(expected.name);
        const Object::ClassRecord* record = Object::ClassIDToRecord(expected.classID);
        // The lines below read through the pointer, so a missing record has to end the test here.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->classID, expected.classID);
        EXPECT_EQ(record->name, expected.name);
        EXPECT_EQ(record->isAbstract, expected.isAbstract);
        if (expected.baseClassID < 0)
            EXPECT_EQ(record->base, nullptr);
        else
        {
            ASSERT_NE(record->base, nullptr);
            EXPECT_EQ(record->base->classID, expected.baseClassID);
        }
        // GetBaseClassID reports 0 where there is no base, so the -1 of Object is raised to 0,
        // while Transform keeps its 2.
        EXPECT_EQ(Object::GetBaseClassID(expected.classID), std::max(expected.baseClassID, 0));
        EXPECT_EQ(Object::CStringToClassID(expected.name), expected.classID);
        EXPECT_EQ(Object::ClassIDToName(expected.classID), expected.name);
        EXPECT_GT(record->size, 0);
        // Compares two conditions, so it fails both ways: when Object has a factory and when
        // another class lacks one. Abstract classes such as Behaviour must have a factory as well.
        EXPECT_EQ(record->factory == nullptr, expected.classID == 0);
    }

    // Nothing else is registered, and every class but Object has its callbacks entry.
    int records = 0;
    int callbackEntries = 0;
    // This loop sees only ids below the limit. The check of the highest registered id after it
    // rules out a record beyond them.
    for (int id = 0; id < kClassIDLimit; ++id)
    {
        if (Object::ClassIDToRecord(id))
            ++records;
        const ClassCallbacks* callbacks = GetClassCallbacks(id);
        if (callbacks && callbacks->registerClass)
        {
            ++callbackEntries;
            EXPECT_NE(FindExpected(id), nullptr) << id;
        }
    }
    EXPECT_EQ(records, 158);
    // One less than the records, because Object is registered directly and not through a callback.
    EXPECT_EQ(callbackEntries, 157);
    // Both forms of a missing callback are accepted: no table entry at all, or the empty entry
    // that id 0 gets when the table grows for a higher id.
    EXPECT_EQ(GetClassCallbacks(0) == nullptr || GetClassCallbacks(0)->registerClass == nullptr, true);
    EXPECT_EQ(Object::GetHighestRegisteredClassID(), 235);
}

TEST_F(ClassRegistryTest, NameLookupsAreExactAndCaseSensitive)
{
    struct Case
    {
        const char* name;
        int classID;
    };
    // The near misses differ from a real name by case, by a trailing space or by a missing last
    // letter, so a lookup that ignores case or compares only a prefix fails. The empty string must
    // not match either.
    const Case cases[] = {
        {"Transform", 4}, {"transform", -1}, {"TRANSFORM", -1}, {"Transform ", -1}, {"Transfor", -1},
        {"RectTransform", 224}, {"", -1}, {"Object", 0}, {"GameObject", 1}, {"WheelJoint2D", 235},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Object::CStringToClassID(c.name), c.classID) << c.name;
        EXPECT_EQ(Object::NameToClassID(c.name), c.classID) << c.name;
    }
    // Tested for the C string version only, since a std::string cannot be built from a null
    // pointer.
    EXPECT_EQ(Object::CStringToClassID(nullptr), -1);

    // The ids 7 and 10 are gaps between registered classes, and 236 is one past the highest. -1
    // fails the range check of the lookup by id and takes the way through the map instead.
    for (int unknown : {7, 10, 236, -1, 100000})
    {
        EXPECT_EQ(Object::ClassIDToName(unknown), "") << unknown;
        EXPECT_EQ(Object::ClassIDToRecord(unknown), nullptr) << unknown;
        EXPECT_EQ(Object::GetBaseClassID(unknown), 0) << unknown;
    }
}

TEST_F(ClassRegistryTest, DerivationComesFromTheMatrix)
{
    EXPECT_TRUE(Object::IsDerivedFrom(224, 4));  // RectTransform is a Transform
    EXPECT_TRUE(Object::IsDerivedFrom(224, 2));  // and a Component
    EXPECT_FALSE(Object::IsDerivedFrom(4, 224)); // not the reverse
    EXPECT_FALSE(Object::IsDerivedFrom(2, 4));
    EXPECT_FALSE(Object::IsDerivedFrom(9, 18)); // GameManager is not an EditorExtension

    // Every pair of registered classes agrees with the table's base chains.
    for (const ExpectedClass& derived : kExpectedClasses)
    {
        EXPECT_TRUE(Object::IsDerivedFrom(derived.classID, derived.classID)) << derived.name;
        EXPECT_TRUE(Object::IsDerivedFrom(derived.classID, 0)) << derived.name;
        // Covers all 158 times 158 pairs, 24964 in total. ASSERT ends the test at the first
        // mismatch, so a wrongly built matrix does not print thousands of failures.
        for (const ExpectedClass& base : kExpectedClasses)
            ASSERT_EQ(Object::IsDerivedFrom(derived.classID, base.classID),
                      ExpectedDerives(derived.classID, base.classID))
                << derived.name << " / " << base.name;
    }

    // Unregistered and out-of-range ids derive from nothing.
    for (int id : {7, 200, 236, -1, 4096})
    {
        EXPECT_FALSE(Object::IsDerivedFrom(id, id)) << id;
        EXPECT_FALSE(Object::IsDerivedFrom(id, 0)) << id;
        // A known class is asked about a bad base here. Bits are numbered as class times limit
        // plus base, so without a range check a base of -1 for class 4 would read the last bit in
        // the row of class 3.
        EXPECT_FALSE(Object::IsDerivedFrom(4, id)) << id;
    }
}

TEST_F(ClassRegistryTest, CollectDerivedClassIDsInAscendingOrderWithAndWithoutAbstract)
{
    for (int base : {2, 8, 25, 56, 130, 9, 0})
    {
        SCOPED_TRACE(base);
        std::vector<int> all;
        std::vector<int> concrete;
        for (const ExpectedClass& c : kExpectedClasses)
        {
            // The base itself passes this test, so it belongs to the expected list, and to the
            // concrete list as well unless it is abstract.
            if (!ExpectedDerives(c.classID, base))
                continue;
            all.push_back(c.classID);
            if (!c.isAbstract)
                concrete.push_back(c.classID);
        }
        // The collected ids come in the order of the class map, ascending by id. Sorting keeps the
        // expected lists right even if a row is added to the table out of order.
        std::sort(all.begin(), all.end());
        std::sort(concrete.begin(), concrete.end());

        std::vector<int> collected{-5}; // appends after what the array holds
        Object::CollectDerivedClassIDs(base, collected, false);
        // -5 is no class id, so finding it still in front proves that the call neither cleared nor
        // overwrote the array.
        all.insert(all.begin(), -5);
        EXPECT_EQ(collected, all);

        collected.clear();
        Object::CollectDerivedClassIDs(base, collected, true);
        EXPECT_EQ(collected, concrete);
    }

    std::vector<int> components;
    Object::CollectDerivedClassIDs(2, components, true);
    for (int abstractComponent : {8, 25, 56, 57, 53, 88, 133, 180, 181, 183, 229, 230})
        EXPECT_EQ(std::count(components.begin(), components.end(), abstractComponent), 0) << abstractComponent;
    // True for Component because 2 is the lowest id in its family, not because bases are put
    // first: the list for 130 begins with Material, 21, and the list for 25 with MeshRenderer, 23.
    EXPECT_EQ(components.front(), 2); // the base itself comes first
}

TEST_F(ClassRegistryTest, UnbuiltClassesAreStandInsAndProduceInstancesOfTheirClass)
{
    // Without the layers above, every class the object layer does not implement is a stand-in.
    const ClassTableEntry* table = GetClassTable();
    for (int i = 0; i < kClassTableSize; ++i)
    {
        const Object::ClassRecord* record = Object::ClassIDToRecord(table[i].classID);
        ASSERT_NE(record, nullptr);
        // Only entries flagged in the table are checked here. The opposite, that implemented
        // classes are not marked, is checked by name in the next loop.
        if (table[i].isPlaceholder)
        {
            EXPECT_TRUE(record->isPlaceholder) << table[i].name;
        }
    }
    for (const char* built : {"GameObject", "Component", "Transform", "RectTransform", "TagManager", "EditorExtension",
                              "NamedObject", "GameManager", "GlobalGameManager", "LevelGameManager"})
        EXPECT_FALSE(Object::ClassIDToRecord(Object::CStringToClassID(built))->isPlaceholder) << built;

    // Every class but Object produces an object answering its own class id, abstract ones too.
    for (const ExpectedClass& c : kExpectedClasses)
    {
        SCOPED_TRACE(c.name);
        Object* object = Object::Produce(c.classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (c.classID == 0)
        {
            // The record of Object has a null factory, so there is nothing to produce and nothing
            // to destroy.
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), c.classID);
        EXPECT_EQ(object->GetStoredClassID(), c.classID);
        EXPECT_EQ(object->GetClassName(), c.name);
        EXPECT_EQ(Object::FindByInstanceID(object->GetInstanceID()), object);
        if (ExpectedDerives(c.classID, kClassComponent))
        {
            EXPECT_NE(dynamic_cast<Component*>(object), nullptr);
        }
        if (ExpectedDerives(c.classID, kClassGlobalGameManager))
        {
            ASSERT_NE(dynamic_cast<GlobalGameManager*>(object), nullptr);
            EXPECT_STREQ(object->GetName(), c.name);
        }
        // Destroyed within the same pass, so that no object outlives its check and reaches the
        // tests that follow.
        DestroyObjectNow(object);
    }
    // Id 7 belongs to no class, so there is no record to take a factory from.
    EXPECT_EQ(Object::Produce(7, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
}

TEST_F(ClassRegistryTest, DuplicateRegistrationsKeepTheFirstRecordAndLogForCallbacks)
{
    // Everything but the id and the base differs from the real Transform, so a record that was
    // even partly overwritten would show. The failed lookup of the new name shows that the name
    // map was left alone as well.
    Object::RegisterClassRecord(4, 2, "NotATransform", 8, nullptr, true);
    EXPECT_EQ(Object::ClassIDToName(4), "Transform");
    EXPECT_EQ(Object::CStringToClassID("NotATransform"), -1);
    EXPECT_NE(Object::ClassIDToRecord(4)->factory, nullptr);

    // Static because the callbacks are plain function pointers: only lambdas without captures
    // convert to them, and those can still reach a static. It is set to zero separately, since a
    // repeated run in the same process would find the old count.
    static int s_Calls;
    s_Calls = 0;
    // The different steps tell the outcomes apart: 1 means the first callback ran, 10 the second
    // and 11 both.
    auto first = [] { s_Calls += 1; };
    auto second = [] { s_Calls += 10; };
    LogCapture log;
    // Id 7 is free in the class table, so this first registration must not log. Only init is
    // given, which is enough to mark the entry as taken.
    RegisterClassCallbacks(7, nullptr, first, nullptr, nullptr);
    EXPECT_TRUE(log.All().empty());
    RegisterClassCallbacks(7, nullptr, second, nullptr, nullptr);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].text, "ClassID: 7 is already registered. ClassID's have to be unique");
    // The error, fatal and report-bug flags combined. Despite the fatal flag the call returns, and
    // the entry is replaced afterwards.
    EXPECT_EQ(log.All()[0].mode, 0x8011);
    EXPECT_EQ(log.All()[0].line, 1255);
    GetClassCallbacks(7)->init();
    EXPECT_EQ(s_Calls, 10); // the later registration replaced the earlier one
    // Empties the entry again, so that later code finds id 7 free and a repeated run does not log
    // at its first registration. This call logs once more, because the entry is still taken when
    // it starts, but the count was checked before.
    RegisterClassCallbacks(7, nullptr, nullptr, nullptr, nullptr);
}

using ObjectAllocatorHeaderTest = ClassRegistryTest;

TEST_F(ObjectAllocatorHeaderTest, TheConstructorMarksObjectsWhoseAllocatorKeepsABlockHeader)
{
    // The heap allocators keep a header for their blocks; the new/delete label's allocator
    // and the thread stacks do not.
    const struct
    {
        MemoryLabel label;
        bool header;
    } cases[] = {{kMemBaseObject, true}, {kMemDefault, true}, {kMemNewDelete, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.label));
        // The class stays the same and only the label changes, so a difference in the header flag
        // can come only from the allocator behind the label.
        Object* object = Object::Produce(kClassGameObject, 0, c.label, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetMemoryLabel(), c.label);
        EXPECT_EQ(object->HasAllocatorHeader(), c.header);
        // The mark, hide flags and persistent bit start clear.
        EXPECT_FALSE(object->GetHierarchyWalkMark());
        EXPECT_EQ(object->GetHideFlags(), 0);
        EXPECT_FALSE(object->IsPersistent());
        DestroyObjectNow(object);
    }
}
