// Where the home screen, the daily login calendar and the summon result put their
// widgets, read from the bundle's texts as the game loads them (positions and scales
// under each interface root, in points of the 568 x 320 view): the doors and their
// captions inside the view, the quest map clear of the right-hand buttons with its
// village inside the picture, the navigation bar's captions readable and inside their
// buttons, the menu button's arrow clear of its caption, the calendar cell's day, icon,
// amount and VIP tag apart, and the summon result's frame, count and buttons placed on
// their card and panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include "tests/support/Regex.h"
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Vec
{
    double x = 0, y = 0, z = 0;
};

// A rectangle of the view (y grows downwards, as the view's points).
struct Rect
{
    double left, top, right, bottom;
    bool Inside(const Rect& o, double slack = 0) const
    {
        return left >= o.left - slack && right <= o.right + slack && top >= o.top - slack &&
               bottom <= o.bottom + slack;
    }
    bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

// The objects of one content text: game objects with their transform, collider and
// behaviours' text fields.
class Scene
{
public:
    explicit Scene(const std::string& relative)
    {
        std::ifstream in(std::filesystem::path(VANTA_SOURCE_DIR) / "content/game" / relative);
        EXPECT_TRUE(in) << relative;
        const vanta::test::Regex head("^object ([0-9]+) ([A-Za-z]+)$");
        std::string line, kind;
        long id = 0;
        std::vector<std::string> m;
        while (std::getline(in, line))
        {
            if (head.Match(line, &m))
            {
                id = std::stol(m[1]);
                kind = m[2];
                m_Kind[id] = kind;
                continue;
            }
            m_Lines[id].push_back(line);
        }
        for (const auto& [object, lines] : m_Lines)
            if (m_Kind[object] == "Transform")
                m_TransformOf[Ref(lines, "m_GameObject")] = object;
            else if (m_Kind[object] == "GameObject")
                m_Names.emplace(Field(lines, "m_Name"), object);
        for (const auto& [object, lines] : m_Lines)
            if (m_Kind[object] != "Transform" && m_Kind[object] != "GameObject" && Ref(lines, "m_GameObject") != 0)
                m_Components[Ref(lines, "m_GameObject")].push_back(object);
    }

    // The game object at a path of names ("UI Root/Panel/Home/WorldButton").
    long Find(const std::string& path) const
    {
        std::vector<std::string> names;
        std::stringstream parts(path);
        for (std::string part; std::getline(parts, part, '/');)
            names.push_back(part);
        for (auto [it, end] = m_Names.equal_range(names.back()); it != end; ++it)
        {
            long go = it->second;
            bool match = true;
            for (size_t i = names.size() - 1; i-- > 0 && match;)
            {
                go = Parent(go);
                match = go != 0 && Field(m_Lines.at(go), "m_Name") == names[i];
            }
            if (match)
                return it->second;
        }
        ADD_FAILURE() << "no object " << path;
        return 0;
    }
    // The camera among the objects under the root of `go` (its name, empty when none) and
    // its z in the world, each interface root scaled as it is at run time (2 / its height).
    std::pair<std::string, double> CameraUnderRoot(long go) const
    {
        auto root = [this](long at) {
            while (Parent(at) != 0)
                at = Parent(at);
            return at;
        };
        const long top = root(go);
        for (const auto& [object, components] : m_Components)
        {
            bool camera = false;
            for (long c : components)
                camera = camera || m_Kind.at(c) == "Camera";
            if (!camera || root(object) != top)
                continue;
            double z = 0;
            for (long at = object; at != 0; at = Parent(at))
            {
                const std::vector<std::string>& t = m_Lines.at(m_TransformOf.at(at));
                const double scale = ManualHeight(at) != 0 ? 2 / ManualHeight(at) : Vector(t, "m_LocalScale").z;
                z = Vector(t, "m_LocalPosition").z + scale * z;
            }
            return {Field(m_Lines.at(object), "m_Name"), z};
        }
        return {"", 0};
    }
    // A child by name.
    long Child(long go, const std::string& name) const
    {
        for (const auto& [candidate, object] : m_Names)
            if (candidate == name && Parent(object) == go)
                return object;
        ADD_FAILURE() << "no child " << name;
        return 0;
    }

    // Position and scale in view points: the object's interface root (the ancestor with
    // a manual height) spans the view's 320 points.
    Vec Position(long go) const { return Place(go).first; }
    Vec Scale(long go) const { return Place(go).second; }

    // The rectangle of a widget of the size `size` (in its own scale's units) about its
    // position, for a centred pivot.
    Rect Box(long go, double w = 1, double h = 1) const
    {
        const Vec p = Position(go), s = Scale(go);
        return {p.x - w * s.x / 2, p.y - h * s.y / 2, p.x + w * s.x / 2, p.y + h * s.y / 2};
    }
    // A button's collider in the view.
    Rect Collider(long go) const
    {
        for (long c : Components(go))
            if (m_Kind.at(c) == "BoxCollider")
            {
                const Vec size = Vector(m_Lines.at(c), "m_Size");
                return Box(go, size.x, size.y);
            }
        ADD_FAILURE() << "no collider on " << Field(m_Lines.at(go), "m_Name");
        return {};
    }
    // A behaviour's whole-number field (a label's "mPivot"), or `otherwise`.
    int Number(long go, const std::string& field, int otherwise) const
    {
        const std::string key = "  int32 " + field + " ";
        for (long c : Components(go))
            for (const std::string& line : m_Lines.at(c))
                if (line.rfind(key, 0) == 0)
                    return std::stoi(line.substr(key.size()));
        return otherwise;
    }
    // A behaviour's text field (a label's "mText", a sprite's "mSpriteName").
    std::string Text(long go, const std::string& field) const
    {
        for (long c : Components(go))
            if (const std::string value = Field(m_Lines.at(c), field); !value.empty())
                return value;
        return "";
    }

    // A behaviour's reference field ("mAtlas") as "<file> <path id>", and an integer field
    // ("mDepth").
    std::string Pointer(long go, const std::string& field) const
    {
        const std::string key = "  pptr " + field + " ";
        for (long c : Components(go))
            for (const std::string& line : m_Lines.at(c))
                if (line.rfind(key, 0) == 0)
                    return line.substr(key.size());
        return "";
    }
    // The numbers of a behaviour's field ("color mClipRange": x y w h).
    std::vector<double> Numbers(long go, const std::string& field) const
    {
        std::vector<double> out;
        for (long c : Components(go))
            for (const std::string& line : m_Lines.at(c))
                if (line.rfind("  " + field + " ", 0) == 0)
                {
                    std::istringstream in(line.substr(field.size() + 3));
                    for (double v; in >> v;)
                        out.push_back(v);
                    return out;
                }
        return out;
    }
    // The path id of a behaviour of the object that carries a field.
    long ComponentWith(long go, const std::string& field) const
    {
        for (long c : Components(go))
            for (const std::string& line : m_Lines.at(c))
                if (line.find(" " + field + " ") != std::string::npos)
                    return c;
        return 0;
    }
    long Integer(long go, const std::string& field) const
    {
        const std::string key = "  int32 " + field + " ";
        for (long c : Components(go))
            for (const std::string& line : m_Lines.at(c))
                if (line.rfind(key, 0) == 0)
                    return std::stol(line.substr(key.size()));
        return -1;
    }

private:
    std::vector<long> Components(long go) const
    {
        auto it = m_Components.find(go);
        return it == m_Components.end() ? std::vector<long>() : it->second;
    }
    long Parent(long go) const
    {
        auto t = m_TransformOf.find(go);
        if (t == m_TransformOf.end())
            return 0;
        const long father = Ref(m_Lines.at(t->second), "m_Father");
        for (const auto& [object, transform] : m_TransformOf)
            if (transform == father)
                return object;
        return 0;
    }
    double ManualHeight(long go) const
    {
        for (long c : Components(go))
            for (const std::string& line : m_Lines.at(c))
                if (line.rfind("  int32 manualHeight ", 0) == 0)
                    return std::stod(line.substr(21));
        return 0;
    }
    std::pair<Vec, Vec> Place(long go) const
    {
        // Up to the interface root, in its units.
        Vec p, s{1, 1, 1};
        long at = go;
        while (at != 0 && ManualHeight(at) == 0)
        {
            const std::vector<std::string>& t = m_Lines.at(m_TransformOf.at(at));
            const Vec local = Vector(t, "m_LocalPosition"), scale = Vector(t, "m_LocalScale");
            p = {local.x + scale.x * p.x, local.y + scale.y * p.y, local.z + scale.z * p.z};
            s = {s.x * scale.x, s.y * scale.y, s.z * scale.z};
            at = Parent(at);
        }
        EXPECT_NE(at, 0) << "no interface root above " << Field(m_Lines.at(go), "m_Name");
        const double unit = at ? ManualHeight(at) / 320.0 : 1;
        return {{284 + p.x / unit, 160 - p.y / unit, p.z}, {s.x / unit, s.y / unit, s.z}};
    }
    static std::string Field(const std::vector<std::string>& lines, const std::string& name)
    {
        const std::string key = "  string " + name + " \"";
        for (const std::string& line : lines)
            if (line.rfind(key, 0) == 0)
                return line.substr(key.size(), line.size() - key.size() - 1);
        return "";
    }
    static long Ref(const std::vector<std::string>& lines, const std::string& name)
    {
        const std::string key = "  pptr " + name + " 0 ";
        for (const std::string& line : lines)
            if (line.rfind(key, 0) == 0)
                return std::stol(line.substr(key.size()));
        return 0;
    }
    static Vec Vector(const std::vector<std::string>& lines, const std::string& name)
    {
        const std::string key = "  vector3 " + name + " ";
        for (const std::string& line : lines)
            if (line.rfind(key, 0) == 0)
            {
                std::istringstream in(line.substr(key.size()));
                Vec v;
                in >> v.x >> v.y >> v.z;
                return v;
            }
        return {};
    }

    std::map<long, std::string> m_Kind;
    std::map<long, std::vector<std::string>> m_Lines;
    std::map<long, long> m_TransformOf;
    std::multimap<std::string, long> m_Names;
    std::map<long, std::vector<long>> m_Components;
};

const Rect kView{0, 0, 568, 320};

// A label's line: its scale is the glyphs' height, centred on its position.
// A label's first line: one line high, hanging from the label's place for a top pivot (0-2),
// standing on it for a bottom one (6-8), centred on it otherwise.
Rect Line(const Scene& s, long label)
{
    Rect r = s.Box(label, 0, 1);
    const int p = s.Number(label, "mPivot", 4);
    const double half = (r.bottom - r.top) / 2;
    if (p <= 2)
        r.top += half, r.bottom += half;
    else if (p >= 6)
        r.top -= half, r.bottom -= half;
    return r;
}

TEST(ScreenLayout, TheHomesDoorsAndTheirCaptionsStayInsideTheView)
{
    Scene home("MainScreen.txt");
    // Each door with its captions, which stand under its picture, off it.
    const struct
    {
        const char* door;
        std::vector<const char*> captions;
    } doors[] = {{"VortexButton", {"Label"}},       {"WorldButton", {"Label"}},
                 {"ShopButton", {"Label"}},         {"PortalButton", {"Label"}},
                 {"ArenaButton", {"Label"}},        {"DailyLoginButton", {"Label"}},
                 {"EarlyBirdButton", {"Label", "TimeLeft"}}, {"ShopPeddlerButton", {"TimeLeft"}}};
    for (const auto& d : doors)
    {
        SCOPED_TRACE(d.door);
        const std::string path = std::string("UI Root/Panel/Home/") + d.door;
        const Rect body = home.Collider(home.Find(path));
        EXPECT_TRUE(body.Inside(kView)) << body;
        for (const char* caption : d.captions)
        {
            const Rect line = Line(home, home.Find(path + "/" + caption));
            EXPECT_TRUE(line.Inside(kView)) << caption << " " << line;
            EXPECT_GE(line.top, body.bottom - 0.01) << caption << " " << line << " over the picture " << body;
        }
    }
}

TEST(ScreenLayout, TheQuestMapEndsShortOfTheRightHandButtons)
{
    Scene home("MainScreen.txt");
    // The map is loaded at run time: its ground's right edge, from the map's own text, is
    // placed from the map root's position in the home's root.
    std::ifstream layout(std::filesystem::path(VANTA_SOURCE_DIR) / "content/game/prefabs/Maps/Chapter1.txt");
    std::stringstream text;
    text << layout.rdbuf();
    // The ground sprite's transform follows its game object "Ground".
    const std::string all = text.str();
    const size_t ground = all.find("string m_Name \"Ground\"");
    ASSERT_NE(ground, std::string::npos);
    std::vector<std::string> m;
    const std::string after = all.substr(ground);
    ASSERT_TRUE(vanta::test::Regex("m_LocalPosition ([-0-9.]+) [-0-9.]+ [-0-9.]+\n"
                                                       "  vector3 m_LocalScale ([-0-9.]+)").Search(after, &m));
    const double unit = 2.25;  // the home root is 720 units high
    // The map's root (its first transform), where the ground's window stands, in view points.
    std::vector<std::string> root;
    ASSERT_TRUE(vanta::test::Regex("m_LocalPosition ([-0-9.]+) ").Search(all, &root));
    const double right = 284 + (std::stod(root[1]) + std::stod(m[1]) + std::stod(m[2]) / 2) / unit;
    // The buttons are held on the screen's right side: on a 4:3 screen (426.7 points of the
    // 568-wide view) they stand 70.7 points further left, the map where it is.
    const double narrower = (568 - 320 * 4 / 3.0) / 2;
    for (const char* button : {"NewsButton", "InboxButton", "RankButton", "MenuButton", "AchievementButton"})
    {
        const Rect r = home.Collider(home.Find(std::string("UI Root/Panel/Home/") + button));
        EXPECT_LE(right, r.left - narrower - 4) << button << ": the map ends at " << right;
    }
}

TEST(ScreenLayout, TheNavigationBarsCaptionsAreReadableInsideTheirButtons)
{
    Scene home("MainScreen.txt");
    for (const char* name : {"CampButton", "UnitButton", "ShopButton", "SummonButton", "SocialButton", "ResourceButton",
                             "SettingsButton"})
    {
        SCOPED_TRACE(name);
        const long button = home.Find(std::string("NavigationBarRoot/Panel/NavigationLayer/") + name);
        const Rect body = home.Collider(button);
        const long caption = home.Child(button, "Label");
        EXPECT_GE(home.Scale(caption).y, 9.0) << "glyphs of 9 points or more";
        EXPECT_TRUE(Line(home, caption).Inside(body)) << Line(home, caption) << " in " << body;
        EXPECT_TRUE(body.Inside(kView)) << body;
    }
}

TEST(ScreenLayout, TheMenuButtonsArrowClearsItsCaption)
{
    Scene home("MainScreen.txt");
    const long button = home.Find("SideMenuRoot/SideMenu/MenuButton");
    const Rect body = home.Collider(button);
    const long caption = home.Child(button, "Label");
    // "Menu" in the interface font: about 2.75 of its height wide.
    const Vec at = home.Position(caption);
    const double half = 2.75 * home.Scale(caption).y / 2;
    const Rect arrow = home.Box(home.Child(button, "Arrow"));
    EXPECT_GE(arrow.left, at.x + half) << "the arrow " << arrow << " over the caption's end " << at.x + half;
    EXPECT_GE(at.x - half, body.left);
    EXPECT_LE(arrow.right, body.right);
    EXPECT_TRUE(body.Inside(kView)) << body;
}

TEST(ScreenLayout, TheQuestMapsVillageLiesInsideItsPicture)
{
    // The ground's picture is 512 x 116; a hex's picture is 72 x 72 with its top left at
    // (54 c - 9, 72 r - 36, 36 lower on odd columns).
    std::ifstream in(std::filesystem::path(VANTA_SOURCE_DIR) / "content/game/prefabs/Atlases/HomeAtlas.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> m;
    const std::string all = text.str();
    ASSERT_TRUE(vanta::test::Regex("map_bg 0 256 512 116 [^;]* over terrain/village/[^ ]+ ([0-9]+) ([0-9]+)").Search(all, &m));
    const int c = std::stoi(m[1]), r = std::stoi(m[2]);
    const int left = 54 * c - 9, top = 72 * r + (c % 2 ? 36 : 0) - 36;
    EXPECT_GE(left, 0);
    EXPECT_LE(left + 72, 512);
    EXPECT_GE(top, 0);
    EXPECT_LE(top + 72, 116);
}

TEST(ScreenLayout, TheCalendarCellsDayIconAmountAndVipTagStandApart)
{
    Scene daily("prefabs/UiLayers/DailyLoginPopup.txt");
    const long cell = daily.Find("UI Root/Panel/Calendar/Cell");
    const Rect frame = daily.Collider(cell);
    const Rect title = Line(daily, daily.Child(cell, "Title"));
    const long amount = daily.Child(cell, "Amount");
    const long qty = daily.Child(amount, "Qty");
    // The amount centred on its holder, or (a shard's) standing on it with its bottom pivot.
    const Vec at = daily.Position(amount);
    const double h = daily.Scale(qty).y;
    const Rect centred = Line(daily, qty), standing{at.x, at.y - h, at.x, at.y};
    const Rect icon = daily.Box(daily.Child(cell, "Icon"));
    const Rect vip = Line(daily, daily.Child(daily.Child(cell, "Vip"), "Label"));
    for (const Rect& r : {title, centred, standing, icon, vip})
        EXPECT_TRUE(r.Inside(frame, 2)) << r << " in " << frame;
    EXPECT_FALSE(title.Overlaps({frame.left, centred.top, frame.right, centred.bottom})) << "the day over the amount";
    EXPECT_FALSE(title.Overlaps({frame.left, standing.top, frame.right, standing.bottom})) << "the day over a shard's amount";
    EXPECT_FALSE(title.Overlaps(icon)) << "the day over the icon";
    EXPECT_LE(icon.right, at.x - 8) << "the icon reaches the amount";
    EXPECT_GE(vip.top, centred.bottom - 0.5) << "the VIP tag over the amount";
    const long today = daily.Find("UI Root/Panel/Today/Icon");
    EXPECT_FALSE(Line(daily, daily.Find("UI Root/Panel/Today/Caption")).Overlaps(daily.Box(today)));
}

TEST(ScreenLayout, TheSummonResultsFrameCountAndButtonsSitOnTheirCardAndPanel)
{
    Scene result("prefabs/UiLayers/GachaUnitDetail.txt");
    const long card = result.Find("UI Root/Panel/SingleChest/Card");
    const Vec centre = result.Position(result.Child(card, "Frame"));
    const Vec burst = result.Position(result.Child(card, "Sunburst"));
    EXPECT_NEAR(burst.x, centre.x, 0.01);
    EXPECT_NEAR(burst.y, centre.y, 0.01) << "the sunburst frames the card evenly";
    EXPECT_TRUE(result.Box(result.Child(card, "Frame")).Inside(result.Box(result.Child(card, "Sunburst"))));
    const Rect picture = result.Box(result.Child(card, "Icon"));
    const Rect count = Line(result, result.Child(card, "Quantity"));
    EXPECT_GE(count.top, picture.bottom - 0.5) << "the count " << count << " on the picture " << picture;
    EXPECT_FALSE(count.Overlaps(Line(result, result.Child(card, "Name"))));
    const Rect panel = result.Box(result.Find("UI Root/Panel/Background"));
    for (const char* button : {"HonorPanel", "PremiumPanel", "ContinueButton"})
    {
        const Rect r = result.Collider(result.Find(std::string("UI Root/Panel/EndPanel/") + button));
        EXPECT_TRUE(r.Inside(panel)) << button << " " << r << " in " << panel;
        EXPECT_TRUE(r.Inside(kView)) << button << " " << r;
    }
}

// The village's gold bar shows the status bar's coin over its backdrop. A panel draws
// each atlas in a draw call of its own, ordered by distance, and orders widgets by depth
// only inside one draw call: the coin is on the bar and shares its atlas, its depth above
// the bar's, and the amount (the font's draw call) stands in front of both.
TEST(ScreenLayout, TheVillagesGoldBarShowsItsCoinOverTheBar)
{
    Scene village("prefabs/UiLayers/VillageSceneNew.txt");
    const long bar = village.Find("GoldBar"), coin = village.Find("GoldIcon"), amount = village.Find("Gold");
    EXPECT_TRUE(village.Box(coin).Inside(village.Box(bar))) << village.Box(coin) << " on " << village.Box(bar);
    EXPECT_EQ(village.Text(coin, "mSpriteName"), "gold_coins");
    ASSERT_FALSE(village.Pointer(coin, "mAtlas").empty());
    EXPECT_EQ(village.Pointer(bar, "mAtlas"), village.Pointer(coin, "mAtlas"))
        << "the bar's draw call is ordered against the coin's by distance alone";
    EXPECT_GT(village.Integer(coin, "mDepth"), village.Integer(bar, "mDepth"));
    EXPECT_LT(village.Position(amount).z, village.Position(bar).z);
}

// The avatar choice holds every unit kind of the seed, two rows of four in view: its grid
// drags. A cell hands its drag to the grid's draggable panel, and the grid's pool holds
// more rows than its clip shows (a pool that fits its clip does not drag, the other
// units out of reach); the clip begins under the description, so that the cells dragged
// up pass under its edge rather than over the text.
TEST(ScreenLayout, TheAvatarChoicesGridDragsToEveryUnit)
{
    Scene avatar("prefabs/UiLayers/AvatarSelectLayer.txt");
    const long grid = avatar.Find("AvatarGrid"), cell = avatar.Child(grid, "Cell");
    const long panel = avatar.ComponentWith(grid, "m_centerOnChild");
    ASSERT_NE(panel, 0) << "no draggable panel on the grid";
    EXPECT_EQ(avatar.Pointer(cell, "draggablePanel"), "0 " + std::to_string(panel));
    const std::vector<double> clip = avatar.Numbers(grid, "color mClipRange");
    ASSERT_EQ(clip.size(), 4u);
    constexpr double kPitch = 100; // the list handler's row height
    EXPECT_GT(avatar.Integer(grid, "m_visibleRow") * kPitch, clip[3]) << "the pool fits its clip";
    const double clipTop = avatar.Position(grid).y - (clip[1] + clip[3] / 2) * avatar.Scale(grid).y;
    EXPECT_GE(clipTop, Line(avatar, avatar.Find("Description")).bottom) << "dragged cells cross the description";
    EXPECT_LE(clipTop, avatar.Box(cell, 80, 80).top) << "the first row's top is clipped";
}

// The controls the tutorial's arrows point at: the camera that draws each stands under
// the control's own root (the arrow's touch box projects the control through it), 5 in
// front of the view's plane as the levels' other cameras, whatever the root's scale.
TEST(ScreenLayout, TheTutorialsTargetsHaveTheirCameraUnderTheirRoot)
{
    struct Case
    {
        const char* level;
        const char* control;
        const char* camera;
    };
    const Case cases[] = {
        {"MainScreen.txt", "UI Root/Panel/Home/PortalButton", "Main Camera"},
        {"MainScreen.txt", "UI Root/Panel/Home/VortexButton", "Main Camera"},
        {"MainScreen.txt", "SideMenuRoot/SideMenu/MenuButton", "Main Camera"},
        {"BattleScene.txt", "UI Root/BattleHUD/TopRightCorner/ComboInfoButton", "HUDCamera"},
        {"BattleScene.txt", "UI Root/BattleHUD/BottomBar/UnitSlotRow/UnitSlotButtons", "HUDCamera"},
        {"BossFightTutorialScene.txt", "UI Root/BattleHUD/BottomBar/UnitSlotRow/UnitSlotButtons", "HUDCamera"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.level) + " " + c.control);
        Scene level(c.level);
        const auto [camera, z] = level.CameraUnderRoot(level.Find(c.control));
        EXPECT_EQ(camera, c.camera);
        EXPECT_NEAR(z, -5, 1e-6);
    }
}
}
