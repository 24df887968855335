#include "runtime/player/UserAuthorization.h"

#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/GameObjectUtility.h"
#include "runtime/player/PlayerStartup.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Stand-ins for asset loading's operations: addresses of plain ints.
int g_OperationStorage = 0;
AsyncOperation* const kOperation = reinterpret_cast<AsyncOperation*>(&g_OperationStorage);
std::vector<std::string> g_OperationCalls;

// The dialog's script class, through hooks standing in for the scripting bridge.
ScriptingClassPtr const kDialogClass = reinterpret_cast<ScriptingClassPtr>(uintptr_t{8});
Object* g_DialogScript = nullptr;
std::map<Component*, ScriptingClassPtr> g_Assigned;

// The lambdas capture nothing and reach their data through the globals, so g_DialogScript must be
// set before the dialog is asked for.
ComponentScriptHooks DialogScriptHooks()
{
    ComponentScriptHooks hooks{};
    hooks.findScriptByClassName = [](const std::string& name) {
        return name == "UserAuthorizationDialog" ? g_DialogScript : nullptr;
    };
    hooks.findScriptForClass = [](ScriptingClassPtr c) { return c == kDialogClass ? g_DialogScript : nullptr; };
    hooks.getScriptType = [](Object*) { return 0; };
    hooks.isEditorScript = [](Object*) { return false; };
    hooks.getScriptName = [](Object*) { return std::string("UserAuthorizationDialog"); };
    hooks.getScriptClass = [](Object*) { return kDialogClass; };
    hooks.isSubclassOf = [](ScriptingClassPtr a, ScriptingClassPtr b) { return a == b; };
    hooks.getClassName = [](ScriptingClassPtr) { return std::string("UserAuthorizationDialog"); };
    hooks.getClassNamespace = [](ScriptingClassPtr) { return std::string(); };
    hooks.getRequiredComponentTypes = [](ScriptingClassPtr) { return std::vector<ScriptingClassPtr>{}; };
    hooks.getComponentScriptClass = [](Component* k) {
        // Looks up with find, since operator[] would add an empty entry for a component that was
        // never given a script.
        auto it = g_Assigned.find(k);
        return it == g_Assigned.end() ? nullptr : it->second;
    };
    hooks.setComponentScript = [](Component* k, Object*, ScriptingClassPtr c) { g_Assigned[k] = c; };
    return hooks;
}

int CountGameObjects()
{
    return Object::FindObjectsOfClass(kClassGameObject, nullptr, 0);
}

class UserAuthorizationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { objects_test::StartObjectModel(&RegisterBuiltinClasses); }
    void SetUp() override
    {
        UserAuthorizationHooks hooks;
        hooks.invokeCompletionCallback = [](AsyncOperation* op) {
            g_OperationCalls.push_back(op == kOperation ? "complete" : "complete ?");
        };
        hooks.releaseOperation = [](AsyncOperation* op) {
            g_OperationCalls.push_back(op == kOperation ? "release" : "release ?");
        };
        SetUserAuthorizationHooks(&hooks);
        g_OperationCalls.clear();
        g_Assigned.clear();
    }
    void TearDown() override
    {
        // Back to the start values for the next test.
        GetUserAuthorizationState().ReplyToRequest(false, false);
        // With the reply before it nothing is pending, so this call destroys the dialog; in the
        // other order it would make or keep one. The hooks go last, as the reply may still need
        // them.
        GetUserAuthorizationState().GetDialogBehaviour();
        SetUserAuthorizationHooks(nullptr);
        SetComponentScriptHooks(nullptr);
    }
};

TEST_F(UserAuthorizationTest, NothingPendingChangesNothing)
{
    UserAuthorizationState& state = GetUserAuthorizationState();
    EXPECT_EQ(state.GetGrantedMask(), 3);
    EXPECT_EQ(state.GetPendingMask(), 0);
    int before = CountGameObjects();
    EXPECT_EQ(state.GetDialogBehaviour(), nullptr);
    EXPECT_EQ(CountGameObjects(), before);
    // Allowing adds the pending kinds to the grant, here 3 | 0, which stays 3.
    state.ReplyToRequest(true, true);
    EXPECT_EQ(state.GetGrantedMask(), 3);
    EXPECT_TRUE(g_OperationCalls.empty());
}

TEST_F(UserAuthorizationTest, ThePendingRequestShowsTheDialogUntilAnswered)
{
    g_DialogScript = objects_test::NewGameObject("dialog script"); // stands for the script object
    ComponentScriptHooks scripts = DialogScriptHooks();
    SetComponentScriptHooks(&scripts);
    UserAuthorizationState& state = GetUserAuthorizationState();
    ASSERT_TRUE(state.RegisterRequest(kUserAuthorizationMicrophone, kOperation));
    EXPECT_FALSE(state.RegisterRequest(kUserAuthorizationWebCam, kOperation)); // one at a time
    EXPECT_EQ(state.GetPendingMask(), kUserAuthorizationMicrophone);

    int before = CountGameObjects();
    Component* dialog = state.GetDialogBehaviour();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetClassID(), kClassRiziBehaviour);
    EXPECT_EQ(g_Assigned[dialog], kDialogClass);
    GameObject& gameObject = dialog->GetGameObject();
    EXPECT_EQ(gameObject.GetInstanceID(), state.GetDialogInstanceID());
    EXPECT_STREQ(gameObject.GetName(), "");
    EXPECT_EQ(gameObject.GetHideFlags(), 1);
    EXPECT_NE(gameObject.GetTransformComponent(), nullptr);
    EXPECT_EQ(state.GetDialogBehaviour(), dialog); // kept while pending
    EXPECT_EQ(CountGameObjects(), before + 1);

    // Refused: nothing granted beyond what was, the operation completes once.
    state.ReplyToRequest(false, false);
    EXPECT_EQ(state.GetPendingMask(), 0);
    // Both kinds are granted from the start, and a refusal adds nothing and takes nothing away.
    EXPECT_EQ(state.GetGrantedMask(), 3);
    EXPECT_EQ(g_OperationCalls, (std::vector<std::string>{"complete", "release"}));
    // The first reply dropped the operation, so a second one calls no hook and the record keeps
    // its two entries.
    state.ReplyToRequest(true, false);
    EXPECT_EQ(g_OperationCalls.size(), 2u);
    // The next GUI event removes the dialog.
    EXPECT_EQ(state.GetDialogBehaviour(), nullptr);
    EXPECT_EQ(CountGameObjects(), before);
    DestroyObjectNow(g_DialogScript);
}

// No script hooks are set in this test, so the game object is made, and its ID is kept, but no
// script component is found on it and the result is null. The log has to name the class that was
// missing.
TEST_F(UserAuthorizationTest, WithoutTheDialogScriptTheDialogHasNoBehaviour)
{
    vanta::test::LogCapture log;
    UserAuthorizationState& state = GetUserAuthorizationState();
    // A null operation still makes a request, as the pending mask alone, 1 | 2 = 3, marks it.
    ASSERT_TRUE(state.RegisterRequest(kUserAuthorizationWebCam | kUserAuthorizationMicrophone, nullptr));
    EXPECT_EQ(state.GetDialogBehaviour(), nullptr);
    EXPECT_NE(state.GetDialogInstanceID(), 0);
    EXPECT_NE(log.ConsoleText().find("UserAuthorizationDialog"), std::string::npos);
    state.ReplyToRequest(true, false);
    EXPECT_TRUE(g_OperationCalls.empty()); // no operation was given
    EXPECT_EQ(state.GetGrantedMask(), 3);
}
}
