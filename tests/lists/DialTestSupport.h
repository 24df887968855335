#pragma once
// The dial menu of a dial test and the player it answers to. The dial: a clipped
// panel at the origin (window 500 x 300) carrying the dial's panel and list with
// cells 100 wide, the page dots beside it, and the scene's path "OutgoingDialPath",
// a closed loop through (0, −100), (−80, 0), (0, 100), (80, 0) that starts and ends
// at the selection point below the centre, so the next items wait on the left and
// the previous ones on the right. Each item: a 100 x 100 collider that
// forwards touches to the dial, a background and a lock sprite, an effect holder with
// five effect objects (the fifth a sprite), and a click sound. The player: a level
// table of 12 levels 100 experience apart, item 3 stacking one to a slot, and the
// arena opening at level 10.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/tween/HashTweenPath.h"
#include "game/ui/lists/DialDraggablePanel.h"
#include "game/ui/lists/DialMenuItem.h"
#include "game/ui/lists/ScrollIndicator.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UISprite.h"

#include <string>

namespace dial_test
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

inline Ref<UlviBase::Dict> Table(const std::string& json)
{
    return UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>();
}

class DialPlayer
{
public:
    void Install(int32_t level)
    {
        Ref<game::GameMetaManager> manager = objrt::New<game::GameMetaManager>();
        std::string levels = R"({"data": {)";
        for (int i = 1; i <= 12; ++i)
            levels += (i > 1 ? ", " : "") + std::string("\"") + std::to_string(i) + R"(": {"_id": )" +
                      std::to_string(i) + R"(, "xp": )" + std::to_string(i * 100) + "}";
        levels += R"(}, "key": "1"})";
        manager->PopulateTable(String::NewUtf8("player_xp_data"), Table(levels));
        manager->PopulateTable(String::NewUtf8("items_data"),
                               Table(R"({"data": {"3": {"_id": 3, "t": 2, "sc": 1}}, "key": "1"})"));
        manager->PopulateTable(String::NewUtf8("game_variables"),
                               Table(R"({"data": {"50": {"_id": 50, "v": "10"}}, "key": "1"})"));
        UlviBase::GameLoader::get_Instance()->set_MetaDataManager(manager);
        m_Manager = objrt::Handle<game::GameMetaManager>(manager);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        m_Player = objrt::Handle<game::GamePlayer>(player);
        UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(player);
        SetLevel(level);
    }
    void SetLevel(int32_t level) { Get()->set_exp((level - 1) * 100 + 50); }
    void Reset()
    {
        if (m_Player.Target())
            UlviBase::GameLoader::get_Instance()->get_GameStateManager()->set_GamePlayer(nullptr);
        m_Player.Reset();
        m_Manager.Reset();
    }
    Ref<game::GamePlayer> Get() const { return m_Player.Target(); }

private:
    objrt::Handle<game::GameMetaManager> m_Manager;
    objrt::Handle<game::GamePlayer> m_Player;
};

struct Dial
{
    Ref<VE::GameObject> root;
    Ref<game::DialDraggablePanel> panel;
    Ref<game::DialMenuListHandler> list;
    Ref<game::ScrollIndicator> dots;
    Ref<game::UIPanel> clip;

    Ref<VE::GameObject> Item(int i) const
    {
        Ref<VE::Transform> t = root->get_transform()->Find(String::NewUtf8(std::to_string(i)));
        return t ? t->get_gameObject() : Ref<VE::GameObject>(nullptr);
    }
    Ref<game::DialMenuItem> Menu(int i) const
    {
        Ref<VE::GameObject> go = Item(i);
        return go ? go->GetComponent<game::DialMenuItem>() : Ref<game::DialMenuItem>(nullptr);
    }
    VE::Vector3 Pos() const { return root->get_transform()->get_localPosition(); }
};

inline Ref<VE::GameObject> Child(const char* name, const Ref<VE::GameObject>& parent)
{
    Ref<VE::GameObject> go = objrt::New<VE::GameObject>(String::NewUtf8(name));
    if (parent)
        go->get_transform()->set_parent(parent->get_transform());
    return go;
}

inline void AddPath()
{
    Ref<VE::GameObject> host = Child("Path", nullptr);
    Ref<game::HashTweenPath> path = host->AddComponent<game::HashTweenPath>();
    path->set_enabled(false);
    path->pathName = String::NewUtf8("OutgoingDialPath");
    path->nodes->Clear();
    for (VE::Vector3 p : {VE::Vector3(0, -100, 0), VE::Vector3(-80, 0, 0), VE::Vector3(0, 100, 0),
                          VE::Vector3(80, 0, 0), VE::Vector3(0, -100, 0)})
        path->nodes->Add(p);
    path->set_enabled(true);
}

// A dial of `cells` items (a path first unless `withPath` is false).
inline Dial BuildDial(int32_t cells, bool withPath = true)
{
    if (withPath)
        AddPath();
    Dial d;
    d.root = Child("Dial", nullptr);
    d.root->SetActive(false);
    d.clip = d.root->AddComponent<game::UIPanel>();
    d.clip->set_clipping(game::UIPanel::Clipping::AlphaClip);
    d.clip->set_clipRange(VE::Vector4(0, 0, 500, 300));
    d.panel = d.root->AddComponent<game::DialDraggablePanel>();
    d.panel->scale = VE::Vector3(1, 0, 0);
    d.list = d.root->AddComponent<game::DialMenuListHandler>();
    d.list->m_totalCells = cells;
    d.list->m_displayCellW = 100;

    Ref<VE::GameObject> dotsHost = Child("Dots", nullptr);
    d.dots = dotsHost->AddComponent<game::ScrollIndicator>();
    Ref<VE::GameObject> dot = Child("Dot", dotsHost);
    dot->get_transform()->set_localScale(VE::Vector3(10, 10, 1));
    dot->AddComponent<game::UISprite>();
    d.dots->m_indicatorTemplate = dot;
    d.dots->m_gapSize = 20.0f;
    d.panel->scrollIndicator = d.dots;

    Ref<VE::GameObject> item = Child("Template", d.root);
    item->AddComponent<VE::BoxCollider>()->set_size(VE::Vector3(100, 100, 0));
    item->AddComponent<game::DialDraggablePanelContents>();
    item->AddComponent<game::UIButtonSound>();
    Ref<game::DialMenuItem> menu = item->AddComponent<game::DialMenuItem>();
    menu->m_dialDragPanel = d.panel;
    menu->m_dialMenuListHandler = d.list;
    menu->m_bgSprite = Child("Background", item);
    menu->m_bgSprite->AddComponent<game::UISprite>();
    menu->m_lockIcon = Child("Lock", item);
    menu->m_lockIcon->AddComponent<game::UISprite>();
    menu->m_fxDisplayObject = Child("Effects", item);
    menu->m_fx = objrt::Array<Ref<VE::GameObject>>::New(5);
    for (int i = 0; i < 5; ++i)
        (*menu->m_fx)[i] = Child(("Fx" + std::to_string(i)).c_str(), menu->m_fxDisplayObject);
    (*menu->m_fx)[4]->AddComponent<game::UISprite>();
    menu->m_iconNameList = objrt::New<game::DialMenuItem::Names>();
    menu->m_labelNameList = objrt::New<game::DialMenuItem::Names>();
    for (const char* name : {"quest", "arena", "vortex", "bounty", "bounty2"})
    {
        menu->m_iconNameList->Add(String::NewUtf8(std::string("icon_") + name));
        menu->m_labelNameList->Add(String::NewUtf8(std::string("label_") + name));
    }
    d.list->m_listItemTemplate = item;
    d.root->SetActive(true);
    return d;
}
}
