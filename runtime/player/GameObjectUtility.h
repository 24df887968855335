#pragma once
#include <string>
#include <vector>

class Component;
class GameObject;
class Object;

// Produces a component of the class, resets it, attaches it to the game object and
// post-loads it (mode 4). A Transform or RectTransform is then made the game
// object's only transform, at index 0. Null (with a message in `error` when given)
// when the class cannot be produced or is not a component.
Component* AddComponentToGameObject(GameObject& gameObject, int classID, Object* script, std::string* error);

// The class ids that may not share a game object with the class, in rule order.
const std::vector<int>& GetConflictingComponentClasses(int classID);
