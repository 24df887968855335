#pragma once
// Bare scene objects for the fuzz targets that build screens by hand.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/string.h"

namespace vanta::fuzz
{
// A new game object named `name` under `parent`.
inline objrt::Ref<VantaEngine::GameObject> Child(const objrt::Ref<VantaEngine::GameObject>& parent, const char* name)
{
    objrt::Ref<VantaEngine::GameObject> child = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8(name));
    child->get_transform()->set_parent(parent->get_transform());
    return child;
}
} // namespace vanta::fuzz
