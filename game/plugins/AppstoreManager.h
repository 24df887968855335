#pragma once
// The store purchase manager's start-up: the persistent game object
// "AppstoreManager" that the store plugin's replies are sent to. The store
// component it carries comes with the store plugin's manager.
#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "objrt/string.h"

namespace game
{
class AppstoreManager
{
public:
    // Makes sure the persistent object exists; the argument is not used.
    static void Init(objrt::Ref<System::String>)
    {
        objrt::Ref<System::String> name = System::String::NewUtf8("AppstoreManager");
        if (VantaEngine::GameObject::Find(name))
            return;
        objrt::Ref<VantaEngine::GameObject> host = objrt::New<VantaEngine::GameObject>(name);
        VantaEngine::Object::DontDestroyOnLoad(host);
    }
};
}
