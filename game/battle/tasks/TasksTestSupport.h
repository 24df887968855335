#pragma once
// The battle tasks' tests: a running player on the virtual clock whose frames
// last 0.25 s, each with one fixed step of 0.25 s.
#include "game/tests/GameTestSupport.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/text.h"
#include "runtime/player/TimeManager.h"

namespace game_test
{
class TasksFixture : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        m_Player->time->SetMaximumDeltaTime(1.0f);
        m_Player->time->SetFixedDeltaTime(0.25f);
        Frames(3, 15); // the player's first frames run on the default step
    }
    // One frame of 0.25 s.
    void Step() { Frames(1, 15); }
    static objrt::Ref<VantaEngine::GameObject> Unit(const char* name, VantaEngine::Vector3 position)
    {
        objrt::Ref<VantaEngine::GameObject> unit = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
        unit->get_transform()->set_position(position);
        return unit;
    }
};
}
