#pragma once
// Whether a reference holds an engine object that still exists: the engine's own test
// (a destroyed object's wrapper stays non-null until it is collected).

#include "api/VantaObject.h"

namespace game
{

template <class T> inline bool Alive(const objrt::Ref<T>& object)
{
    return object && VantaEngine::Object::op_Implicit(objrt::Ref<VantaEngine::Object>(object));
}

} // namespace game
