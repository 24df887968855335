/*
 * The static item shown in transit and the two virtual calls on UIItemSlot tie the interface to
 * the data: a slot answers what it holds through get_observedItem and exchanges it through
 * Replace, and the two derived slots override both for equipment and for storage. Replace takes
 * the incoming item and returns an item, so an exchange is a single call whose result the caller
 * must keep. State shared between objects of a class sits in a nested Statics struct reached
 * through S(), as with the database list, the dragged item and the current cursor. Enabling or
 * disabling a database only marks the shared list as stale.
 */
#pragma once
// The toolkit's inventory example: a database of item templates, items with a
// quality and level that scale their stats, a character's equipment with
// models attached to the body, a storage grid, slots that show items and move
// them between storage and equipment under a cursor carrying the item's icon,
// and a tooltip listing an item's stats.
#include "System/Collections/Generic/List.h"
#include "api/Audio.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"

namespace game
{
// These types are named only inside Ref here, so declaring them is enough and their headers need
// not be included.
class UIAtlas;
class UILabel;
class UISprite;
class UIWidget;

class InvStat : public System::Object
{
    OBJRT_CLASS(InvStat, System::Object)

public:
    enum class Identifier : int32_t
    {
        Strength = 0,
        Constitution = 1,
        Agility = 2,
        Intelligence = 3,
        Damage = 4,
        Crit = 5,
        Armor = 6,
        Health = 7,
        Mana = 8,
        Other = 9,
    };
    enum class Modifier : int32_t
    {
        Added = 0,
        Percent = 1,
    };

    Identifier id;
    Modifier modifier;
    int32_t amount;

    // An ordinary method, not a C++ constructor, so the language does not run it by itself, and it
    // has to call the base ctor by hand. It assigns none of the three fields.
    void ctor() { System::Object::ctor(); }
    static objrt::Ref<System::String> GetName(Identifier i);
    static objrt::Ref<System::String> GetDescription(Identifier i);
    static int32_t CompareArmor(objrt::Ref<InvStat> a, objrt::Ref<InvStat> b);
    static int32_t CompareWeapon(objrt::Ref<InvStat> a, objrt::Ref<InvStat> b);
};

class InvBaseItem : public System::Object
{
    OBJRT_CLASS(InvBaseItem, System::Object)

public:
    enum class Slot : int32_t
    {
        None = 0,
        Weapon = 1,
        Shield = 2,
        Body = 3,
        Shoulders = 4,
        Bracers = 5,
        Boots = 6,
        Trinket = 7,
        // One past the last real value. The values are written out, so a new slot means raising
        // this by hand: with None at 0 and Trinket at 7, the marker is 8 and seven values name
        // real slots.
        _LastDoNotUse = 8,
    };
    using Stats = System::Collections::Generic::List<objrt::Ref<InvStat>>;

    // The field is 32 bits wide, so its type does not keep the value within 16 bits.
    int32_t id16;
    objrt::Ref<System::String> name;
    objrt::Ref<System::String> description;
    Slot slot;
    int32_t minItemLevel;
    int32_t maxItemLevel;
    objrt::Ref<Stats> stats;
    objrt::Ref<VantaEngine::GameObject> attachment;
    VantaEngine::Color color;
    objrt::Ref<UIAtlas> iconAtlas;
    objrt::Ref<System::String> iconName;

    void ctor();
};

class InvGameItem : public System::Object
{
    OBJRT_CLASS(InvGameItem, System::Object)

public:
    enum class Quality : int32_t
    {
        Broken = 0,
        Cursed = 1,
        Damaged = 2,
        Worn = 3,
        Sturdy = 4,
        Polished = 5,
        Improved = 6,
        Crafted = 7,
        Superior = 8,
        Enchanted = 9,
        Epic = 10,
        Legendary = 11,
        // End marker, equal to the number of qualities before it: Broken is 0 and Legendary 11,
        // which makes twelve. A quality added at the end must push it up.
        _LastDoNotUse = 12,
    };

    int32_t mBaseItemID;
    Quality quality;
    int32_t itemLevel;
    // A reference to the template, not a copy, so a write through it reaches each item that refers
    // to the same template. It is stored apart from mBaseItemID, and assigning one field does not
    // update the other.
    objrt::Ref<InvBaseItem> mBaseItem;

    void ctor(int32_t id);
    void ctor(int32_t id, objrt::Ref<InvBaseItem> bi);
    int32_t get_baseItemID() { return mBaseItemID; }
    objrt::Ref<InvBaseItem> get_baseItem();
    objrt::Ref<System::String> get_name();
    float get_statMultiplier();
    VantaEngine::Color get_color();
    objrt::Ref<InvBaseItem::Stats> CalculateStats();
};

class InvDatabase : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InvDatabase, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<InvBaseItem>>;
    struct Statics
    {
        objrt::Ref<objrt::Array<objrt::Ref<InvDatabase>>> mList;
        // Says that mList may no longer match the enabled databases.
        bool mIsDirty;
        // Starts as true because mList has not been filled yet; starting at false would pass the
        // unfilled list off as current.
        static void Init(Statics& s) { s.mIsDirty = true; }
    };
    static Statics& S() { return objrt::StaticsOf<InvDatabase>(); }

    int32_t databaseID;
    objrt::Ref<Items> items;
    objrt::Ref<UIAtlas> iconAtlas;

    void ctor();
    // Sets the flag without touching mList, so several databases enabled in a row cost one
    // assignment each and leave a single flag set.
    void OnEnable() { S().mIsDirty = true; }
    void OnDisable() { S().mIsDirty = true; }
    static objrt::Ref<objrt::Array<objrt::Ref<InvDatabase>>> get_list();
    static objrt::Ref<InvDatabase> GetDatabase(int32_t dbID);
    objrt::Ref<InvBaseItem> GetItem(int32_t id16);
    static objrt::Ref<InvBaseItem> FindByID(int32_t id32);
    static objrt::Ref<InvBaseItem> FindByName(objrt::Ref<System::String> exact);
    static int32_t FindItemID(objrt::Ref<InvBaseItem> item);
};

class InvAttachmentPoint : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InvAttachmentPoint, VantaEngine::RiziBehaviour)

public:
    InvBaseItem::Slot slot;
    objrt::Ref<VantaEngine::GameObject> mPrefab;
    objrt::Ref<VantaEngine::GameObject> mChild;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> Attach(objrt::Ref<VantaEngine::GameObject> prefab);
};

class InvEquipment : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InvEquipment, VantaEngine::RiziBehaviour)

public:
    using Slot = InvBaseItem::Slot;
    // The ctor creates no array here, so code that reads the field early must allow for null.
    objrt::Ref<objrt::Array<objrt::Ref<InvGameItem>>> mItems;
    objrt::Ref<objrt::Array<objrt::Ref<InvAttachmentPoint>>> mAttachments;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Hands out the reference held in mItems, so a caller writing to an element changes the
    // equipment itself without passing through Replace.
    objrt::Ref<objrt::Array<objrt::Ref<InvGameItem>>> get_equippedItems() { return mItems; }
    objrt::Ref<InvGameItem> Replace(Slot slot, objrt::Ref<InvGameItem> item);
    objrt::Ref<InvGameItem> Equip(objrt::Ref<InvGameItem> item);
    objrt::Ref<InvGameItem> Unequip(objrt::Ref<InvGameItem> item);
    // Emptying a slot is Replace with a null item, which keeps both operations on one path. Slot
    // is a scoped enum, so a plain integer will not select this overload by accident.
    objrt::Ref<InvGameItem> Unequip(Slot slot) { return Replace(slot, nullptr); }
    bool HasEquipped(objrt::Ref<InvGameItem> item);
    bool HasEquipped(Slot slot);
    objrt::Ref<InvGameItem> GetItem(Slot slot);
};

class EquipItems : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EquipItems, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<objrt::Array<int32_t>> itemIDs;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
};

class EquipRandomItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EquipRandomItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<InvEquipment> equipment;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void OnClick();
};

class UIItemSlot : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIItemSlot, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // One field for all slots, derived ones included, since S() always asks for the statics of
        // UIItemSlot. At most one item can therefore be in transit at a time.
        objrt::Ref<InvGameItem> mDraggedItem;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UIItemSlot>(); }

    objrt::Ref<UISprite> icon;
    objrt::Ref<UIWidget> background;
    objrt::Ref<UILabel> label;
    objrt::Ref<VantaEngine::AudioClip> grabSound;
    objrt::Ref<VantaEngine::AudioClip> placeSound;
    objrt::Ref<VantaEngine::AudioClip> errorSound;
    objrt::Ref<InvGameItem> mItem;
    objrt::Ref<System::String> mText;

    void ctor();
    // The item the slot shows, and the exchange of it: put item in, get what was there.
    virtual objrt::Ref<InvGameItem> get_observedItem() { return nullptr; }
    // The base slot stores nothing and gives the offered item straight back, so the caller does
    // not lose it: after Replace(sword) the result is sword and get_observedItem still returns
    // null.
    virtual objrt::Ref<InvGameItem> Replace(objrt::Ref<InvGameItem> item) { return item; }
    void OnTooltip(bool show);
    void OnClick();
    void OnDrag(VantaEngine::Vector2 delta);
    void OnDrop(objrt::Ref<VantaEngine::GameObject> go);
    void UpdateCursor();
    void Update();
};

class UIItemStorage;

// Calls made through UIItemSlot arrive at these overrides, with equipment and slot together naming
// the place that is read or exchanged.
class UIEquipmentSlot : public UIItemSlot
{
    OBJRT_CLASS(UIEquipmentSlot, UIItemSlot)

public:
    objrt::Ref<InvEquipment> equipment;
    InvBaseItem::Slot slot;

    void ctor() { UIItemSlot::ctor(); }
    objrt::Ref<InvGameItem> get_observedItem() override;
    objrt::Ref<InvGameItem> Replace(objrt::Ref<InvGameItem> item) override;
};

class UIStorageSlot : public UIItemSlot
{
    OBJRT_CLASS(UIStorageSlot, UIItemSlot)

public:
    objrt::Ref<UIItemStorage> storage;
    // A plain number, unlike the enum in UIEquipmentSlot, matching the index type that
    // UIItemStorage takes in GetItem and Replace.
    int32_t slot;

    void ctor() { UIItemSlot::ctor(); }
    objrt::Ref<InvGameItem> get_observedItem() override;
    objrt::Ref<InvGameItem> Replace(objrt::Ref<InvGameItem> item) override;
};

class UIItemStorage : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIItemStorage, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<InvGameItem>>;

    // Held separately from the rows and columns, and nothing in the type ties them together: 3
    // rows of 4 columns make 12 cells whatever this count says.
    int32_t maxItemCount;
    int32_t maxRows;
    int32_t maxColumns;
    // The trailing underscore is needed because template is a C++ keyword.
    objrt::Ref<VantaEngine::GameObject> template_;
    objrt::Ref<UIWidget> background;
    int32_t spacing;
    int32_t padding;
    objrt::Ref<Items> mItems;

    void ctor();
    objrt::Ref<Items> get_items();
    objrt::Ref<InvGameItem> GetItem(int32_t slot);
    objrt::Ref<InvGameItem> Replace(int32_t slot, objrt::Ref<InvGameItem> item);
    void Start();
};

class UICursor : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UICursor, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UICursor> mInstance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UICursor>(); }

    objrt::Ref<VantaEngine::Camera> uiCamera;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<UISprite> mSprite;
    objrt::Ref<UIAtlas> mAtlas;
    objrt::Ref<System::String> mSpriteName;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Publishes this cursor in the statics, since Clear and Set are static and receive no cursor
    // to work on.
    void Awake() { S().mInstance = this; }
    // Drops the shared reference so that the statics do not go on holding a destroyed cursor. Code
    // reading mInstance must therefore expect null.
    void OnDestroy() { S().mInstance = nullptr; }
    void Start();
    void Update();
    static void Clear();
    static void Set(objrt::Ref<UIAtlas> atlas, objrt::Ref<System::String> sprite);
};
}
