#pragma once
// Attach points: one child transform per attach point of the sprite's current
// definition, matched by object name and moved (and turned, mirrored with the
// sprite's scale) whenever the sprite changes. With the collider islands and
// attach-point preview records the collection data carries.
#include "api/Transform.h"
#include "game/sprites/sk2dBaseSprite.h"

namespace game
{
class sk2dSpriteAttachPoint : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dSpriteAttachPoint, VantaEngine::RiziBehaviour)

public:
    using Transforms = System::Collections::Generic::List<objrt::Ref<VantaEngine::Transform>>;

    struct Statics
    {
        // Scratch flags of one pass, shared by every attach-point component (main thread
        // only, one pass at a time): entry i marks list entry i as matched. 32 entries to
        // start with; a pass grows the array, never shrinks it, and clears every flag it
        // used before it returns, so no pass sees another's marks.
        objrt::Ref<objrt::Array<objrt::Bool>> attachPointUpdated;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dSpriteAttachPoint>(); }

    objrt::Ref<sk2dBaseSprite> sprite;
    objrt::Ref<Transforms> attachPoints;
    objrt::Bool deactivateUnusedAttachPoints;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void HandleSpriteChanged(objrt::Ref<sk2dBaseSprite> spr);
    void UpdateAttachPointTransform(objrt::Ref<sk2dSpriteDefinition::AttachPoint> attachPoint,
                                    objrt::Ref<VantaEngine::Transform> t);

private:
    objrt::Ref<sk2dBaseSprite::SpriteChangedHandler> Handler();
};

class sk2dSpriteColliderIsland : public System::Object
{
    OBJRT_CLASS(sk2dSpriteColliderIsland, System::Object)

public:
    objrt::Bool connected;
    objrt::Ref<objrt::Array<VantaEngine::Vector2>> points;

    void ctor()
    {
        System::Object::ctor();
        connected = true;
    }
    bool IsValid();
    void CopyFrom(objrt::Ref<sk2dSpriteColliderIsland> src);
    bool CompareTo(objrt::Ref<sk2dSpriteColliderIsland> src);
};

class AttachPointTestSprite : public System::Object
{
    OBJRT_CLASS(AttachPointTestSprite, System::Object)

public:
    objrt::Ref<System::String> attachPointName;
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    int32_t spriteId;

    void ctor();
    void CopyFrom(objrt::Ref<AttachPointTestSprite> src);
    bool CompareTo(objrt::Ref<AttachPointTestSprite> src);
};
} // namespace game
