/*
 * Only the server gets past the first test, so on other peers this script leaves the transform
 * untouched.
 */
#include "game/demo/NetworkMover.h"

#include "api/Network.h"
#include "api/Transform.h"
#include "api/services/Time.h"

namespace game
{
void NetworkMover::Update()
{
    if (!VantaEngine::Network::get_isServer())
        return;
    objrt::Ref<VantaEngine::Transform> transform = get_transform();
    VantaEngine::Vector3 position = transform->get_localPosition();
    position.x += 2.0f * VantaEngine::Time::get_deltaTime();
    // The overshoot is dropped: 2.99 plus 0.04 gives 3.03, which restarts at exactly -3.
    if (position.x > 3.0f)
        position.x = -3.0f;
    transform->set_localPosition(position);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NetworkMover, "", "NetworkMover")
{
    c.Method("Update", &game::NetworkMover::Update, Private);
}
