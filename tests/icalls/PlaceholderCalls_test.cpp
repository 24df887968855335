// Internal calls on a placeholder: a component of a class this program does not build
// (here the 2D colliders) is a stand-in of its nearest built base, and a call that needs
// the real class raises instead of treating the stand-in as one.
#include "objrt/icalls.h"
#include "objrt/object.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using objrt::icalls::ICall;

TEST(PlaceholderInternalCallTest, ACallNeedingTheRealClassRaisesOnAStandIn)
{
    player_test::PlayerFixture player;
    auto* scripts = static_cast<RiziManager*>(
        ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    scripts->SetAssemblyNames({"VantaEngine.dll"});
    scripts->PostLoad(0);
    const int boxClass = ::Object::CStringToClassID("BoxCollider2D");
    ASSERT_GT(boxClass, 0);
    ASSERT_TRUE(::Object::ClassIDToRecord(boxClass)->isPlaceholder);
    ::GameObject* gameObject = objects_test::NewGameObjectWithTransform("sprite");
    ::Object* box = ::Object::Produce(boxClass, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(box->IsPlaceholder());
    gameObject->AddComponentInternal(static_cast<::Behaviour*>(box)); // the stand-in's built base
    gameObject->Activate();
    System::Object* wrapper = GetScriptingWrapper(box);
    ASSERT_NE(wrapper, nullptr);

    // Calls of the stand-in's class raise System.NullReferenceException naming it; calls of
    // a built base it really is an instance of still work.
    ICall<void(System::Object*, Vector2f*)> setCenter("VantaEngine.BoxCollider2D::INTERNAL_set_center");
    ICall<void(System::Object*, bool)> setEnabled("VantaEngine.Behaviour::set_enabled");
    ICall<bool(System::Object*)> getEnabled("VantaEngine.Behaviour::get_enabled");
    Vector2f center(1.0f, 2.0f);
    std::string message;
    try
    {
        setCenter(wrapper, &center);
    }
    catch (const objrt::ManagedException& e)
    {
        message = e.what();
    }
    EXPECT_EQ(message, "System.NullReferenceException: The object of class BoxCollider2D is a stand-in: its class is "
                       "not built into this player");
    setEnabled(wrapper, false);
    EXPECT_FALSE(getEnabled(wrapper));

    DestroyObjectImmediate(gameObject);
    DestroyObjectNow(scripts);
}
} // namespace
