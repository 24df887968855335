#pragma once
// A running player for game code: the player's managers on the virtual clock, a
// script registry naming the engine's and the game's images, a fresh sandbox home
// and fresh class statics for every test.
#include "api/VantaObject.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "objrt/rooted.h"
#include "runtime/objects/GameObject.h"
#include "plat/analytics.h"
#include "plat/sandbox.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game_test
{
inline constexpr const char* kKeepAcrossLoads = "VantaEngine.Object::DontDestroyOnLoad(VantaEngine.Object)";
inline bool& KeepStandInInstalled()
{
    static bool s_Installed = false;
    return s_Installed;
}
// Until the shell registers its keychain (programs without the shell never do), a
// device that holds no secret: the game reads no player key and the analytics
// files stay unwritten. The shell's registration replaces it.
inline System::String* NoStoredSecret(System::String*, System::String*) { return nullptr; }
inline constexpr const char* kPlayerSecret = "UtilityBinding::_getPlayerSecret";
inline std::vector<InstanceID>& KeptObjects()
{
    static std::vector<InstanceID> s_Kept;
    return s_Kept;
}
inline void KeepAcrossLoads(System::Object* target)
{
    KeptObjects().push_back(static_cast<VantaEngine::Object*>(target)->GetInstanceID());
}

class GameFixture : public ::testing::Test, public objrt::Rooted
{
protected:
    void SetUp() override
    {
        objrt::ResetStatics();
        plat::ClearRecordedKitCalls();
        // Keeping an object across level loads belongs to level switching; until
        // the engine registers it, a stand-in records the kept objects.
        if (objrt::icalls::Resolve(kKeepAcrossLoads) == nullptr || KeepStandInInstalled())
        {
            KeepStandInInstalled() = true;
            objrt::icalls::Add(kKeepAcrossLoads, &KeepAcrossLoads);
        }
        KeptObjects().clear();
        if (objrt::icalls::Resolve(kPlayerSecret) == nullptr)
            objrt::icalls::Add(kPlayerSecret, &NoStoredSecret);
        plat::SetHomeDirectory(m_Home.Path());
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Registry = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Registry->SetAssemblyNames({"VantaEngine.dll", "VantaEngine.UI.dll", "MorvaKits.dll", "Morva.dll"});
        m_Registry->PostLoad(0);
    }
    void TearDown() override
    {
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, 0);
        std::vector<InstanceID> ids;
        for (Object* gameObject : gameObjects)
            ids.push_back(gameObject->GetInstanceID());
        for (InstanceID id : ids)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        if (RiziManager* registry = GetRiziManagerPtr())
            DestroyObjectNow(registry);
        m_Player.reset();
        objrt::ResetStatics();
        // Coroutine handles own native records that their finalizers free: what the
        // test dropped is finalized now rather than in a later test, or never.
        for (int pass = 0; pass < 3; ++pass)
        {
            objrt::gc::Collect();
            objrt::gc::RunPendingFinalizers();
        }
    }

    // Frames of `refreshes` display refreshes each (1/60 s apiece).
    void Frames(int count, uint64_t refreshes = 1)
    {
        for (int i = 0; i < count; ++i)
            m_Player->Frame(refreshes);
    }
    const std::string& Home() const { return m_Home.Path(); }

    vanta::test::TempDir m_Home;
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Registry = nullptr;
};
}
