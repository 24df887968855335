#pragma once
// The popups' tests: a running player on the virtual clock with the widget toolkit,
// layer prefabs made in memory and entered in the resource table under "UiLayers",
// and readers of what the popup service made.
#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/content/AssetService.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/WidgetTestSupport.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace popups_test
{
using game::MorvaLayer;
using game::PopupService;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

inline Ref<String> S(const std::string& text)
{
    return String::NewUtf8(text);
}

// The engine classes every test of the program needs, entered before the object
// model starts (the first test's player starts it, once per process).
inline const bool kEngineClasses = [] {
    AddClassRegistration(&RegisterAssetClasses);
    return true;
}();

class PopupsFixture : public widgets_test::WidgetFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        widgets_test::WidgetFixture::SetUp();
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyObjectNow(m_Resources);
        widgets_test::WidgetFixture::TearDown();
    }
    static bool Alive(const Ref<VE::Object>& object) { return VE::Object::op_Implicit(object); }
    static std::string Key(const std::string& name)
    {
        std::string key = "uilayers/" + name;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return key;
    }
    // A layer prefab: a root with a camera child carrying the event camera.
    Ref<VE::GameObject> Prefab(const std::string& name)
    {
        Ref<VE::GameObject> root = Make(name.c_str());
        Ref<VE::GameObject> camera = Make("Camera", root);
        camera->AddComponent<VE::Camera>();
        camera->AddComponent<game::UICamera>();
        root->SetActive(false);
        m_Resources->m_Container.erase(Key(name));
        m_Resources->m_Container.emplace(Key(name), PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
        return root;
    }
    void Forget(const std::string& name) { m_Resources->m_Container.erase(Key(name)); }
    // The information popup with its title, message and button labels.
    Ref<game::GeneralInfoPopupHandler> InfoPrefab()
    {
        Ref<VE::GameObject> root = Prefab("General_InfoPopup");
        Ref<game::GeneralInfoPopupHandler> handler = root->AddComponent<game::GeneralInfoPopupHandler>();
        handler->m_labelTitle = Make("Title", root)->AddComponent<game::UILabel>();
        handler->m_labelMessage = Make("Message", root)->AddComponent<game::UILabel>();
        handler->m_okBtnLabel = Make("OkLabel", root)->AddComponent<game::UILabel>();
        return handler;
    }
    void UseBundlePopups() { InfoPrefab(); }
    // Title, message and button caption of an information popup.
    static std::vector<std::string> InfoTexts(const Ref<VE::GameObject>& layer)
    {
        Ref<game::GeneralInfoPopupHandler> info = layer->GetComponentInChildren<game::GeneralInfoPopupHandler>();
        if (!Alive(info))
            return {};
        return {objrt::ToUtf8(info->m_labelTitle->get_text()), objrt::ToUtf8(info->m_labelMessage->get_text()),
                objrt::ToUtf8(info->m_okBtnLabel->get_text())};
    }
    Ref<PopupService> Popups() { return UlviBase::Service::Get<PopupService>(); }
    // The layer made from the prefab: the top of the stack or the placed layer.
    static PopupService::GameObjectRef OnlyLayer(const Ref<PopupService>& popups, const std::string& prefab)
    {
        if (popups->m_popupStack->get_Count() > 0)
            return popups->m_popupStack->Peek();
        PopupService::GameObjectRef placed;
        popups->m_layerMap->TryGetValue(S(prefab), placed);
        return placed;
    }
    static float CameraDepth(const Ref<VE::GameObject>& layer)
    {
        return layer->GetComponentInChildren<VE::Camera>()->get_depth();
    }
    static std::vector<std::string> Texts(const Ref<System::Collections::Generic::List<Ref<String>>>& list)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            texts.push_back(objrt::ToUtf8(list->get_Item(i)));
        return texts;
    }
    void Step(int frames = 1) { Frames(frames); }
    // Messages whose first line is the text.
    static int Logged(const vanta::test::LogCapture& log, const std::string& text)
    {
        int n = 0;
        for (const auto& message : log.Messages())
            n += message.text.substr(0, message.text.find('\n')) == text;
        return n;
    }

    ResourceManager* m_Resources = nullptr;
};
}
