// Scriptable objects made by class name and with `new`, and the search over every
// loaded object, with the script registry of a player.
#include "api/Resources.h"
#include "objrt/rooted.h"
#include "objrt/type.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/RiziScript.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace events_test
{
// A minimal scriptable object whose one field shows whether its constructor has run.
class Note : public VantaEngine::ScriptableObject
{
    OBJRT_CLASS(Note, VantaEngine::ScriptableObject)

public:
    int32_t number;
    void ctor()
    {
        // ctor is an ordinary method in C++, so the base class's part runs only because it is
        // called here.
        VantaEngine::ScriptableObject::ctor();
        number = 4;
    }
};
}

// Scripts and log messages use this registered name, EventTests.Note, and not the C++ namespace;
// the warning expected in the test depends on it.
OBJRT_REGISTER(events_test::Note, "EventTests", "Note")
{
    c.Field("number", &events_test::Note::number, objrt::attrs::Public);
    c.Ctor(&events_test::Note::ctor);
}

namespace
{
using events_test::Note;
using objrt::Ref;
using VantaEngine::Resources;
using VantaEngine::ScriptableObject;

// Messages that start with the text (a stack trace may follow it).
int Logged(const vanta::test::LogCapture& log, const std::string& text)
{
    int n = 0;
    // rfind with position 0 can match only at the start of the message, so this is a prefix test,
    // and its true or false adds 1 or 0.
    for (const std::string& logged : log.Texts())
        n += logged.rfind(text, 0) == 0;
    return n;
}

class ScriptAssetsTest : public ::testing::Test, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            ::Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "events-tests.dll"});
        m_Registry->PostLoad(0);
        // Makes a script asset for Note once the registry is loaded, so that the test can create
        // an instance from the bare name.
        m_Script = CreateRiziScriptForClass(Note::StaticClass());
    }
    void TearDown() override
    {
        // A test that stopped early leaves one or both of these null. The instances are destroyed
        // before the script and registry they were made with.
        for (const Ref<VantaEngine::Object>& made : {m_First, m_Second})
            if (made)
                DestroyObjectNow(::Object::FindByInstanceID(made->GetInstanceID()));
        DestroyObjectNow(m_Script);
        DestroyObjectNow(m_Registry);
        m_Player.reset();
    }

    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
    RiziScript* m_Script = nullptr;
    Ref<VantaEngine::Object> m_First;
    Ref<VantaEngine::Object> m_Second;
};

TEST_F(ScriptAssetsTest, ByNameWithNewAndFoundAmongAllObjects)
{
    // Capturing starts before the first call, since the failed creation below is checked by its
    // message.
    vanta::test::LogCapture log;
    // An unknown name gives null and one logged message; no object is made.
    EXPECT_FALSE(ScriptableObject::CreateInstance(System::String::NewUtf8("Nope")));
    EXPECT_EQ(Logged(log, "Instance of Nope couldn't be created because there is no script with that name."), 1);

    // By name: no warning; the constructor ran once the engine object was there.
    Ref<Note> byName = ScriptableObject::CreateInstance(System::String::NewUtf8("Note")).As<Note>();
    // Stored before the assertions, so TearDown can destroy the engine object even if one of them
    // ends the test.
    m_First = byName;
    ASSERT_TRUE(byName);
    // Id 0 stands for no object, so any other value shows that the engine half exists.
    EXPECT_NE(byName->GetInstanceID(), 0);
    EXPECT_EQ(byName->number, 4);

    // With new: the engine object is made, with the warning.
    Ref<Note> made = objrt::New<Note>();
    m_Second = made;
    EXPECT_TRUE(made);
    EXPECT_NE(made->GetInstanceID(), 0);
    EXPECT_EQ(made->number, 4);
    // Two notes exist by now, yet one warning is expected: creation by name must not log it.
    EXPECT_EQ(Logged(log, 
                  "EventTests.Note must be instantiated using the ScriptableObject.CreateInstance method instead of new Note."),
              1);

    Ref<objrt::Array<Ref<Note>>> all = Resources::FindObjectsOfTypeAll<Note>();
    ASSERT_TRUE(all);
    // The two are byName and made. The count is exact, so a Note left alive by another test would
    // break it.
    EXPECT_EQ(all->Length(), 2);
}
}
