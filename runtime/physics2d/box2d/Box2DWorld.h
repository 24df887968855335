#pragma once
// The engine's side of Box2D: the world, its ground body and its step, reached without
// the library's headers. Box2D 2.4 keeps its solver tuning as compile-time constants;
// of the engine's solver variables the world honours the velocity threshold (as every
// fixture's restitution threshold) and the linear slop (in the engine's own shape skins
// and weld distances), and the library keeps its own values for the others.
#include "runtime/core/math/Vector.h"

class b2World;
class b2Body;

// A new world with the gravity; the caller owns it.
b2World* CreateBox2DWorld(const Vector2f& gravity);
void DestroyBox2DWorld(b2World* world);
// A static body at the origin.
b2Body* CreateBox2DGroundBody(b2World* world);
// A dynamic body at the position, with a box fixture of the size and density 1 (tests
// and benchmarks build worlds directly through it).
b2Body* CreateBox2DDynamicBox(b2World* world, const Vector2f& position, const Vector2f& size);
Vector2f GetBox2DBodyPosition(const b2Body* body);
bool IsBox2DBodyAwake(const b2Body* body);
void SetBox2DBodyAwake(b2Body* body, bool awake);
void SetBox2DBodyGravityScale(b2Body* body, float scale);
void StepBox2DWorld(b2World* world, float step, int velocityIterations, int positionIterations);
// Sets the gravity; unless it is (0, 0), wakes every dynamic body whose gravity scale is
// not 0 (awake flag set, sleep time zeroed).
void SetBox2DGravity(b2World* world, const Vector2f& gravity);
Vector2f GetBox2DGravity(const b2World* world);
int GetBox2DBodyCount(const b2World* world);
int GetBox2DJointCount(const b2World* world);
int GetBox2DFixtureCount(const b2Body* body);
bool HasBox2DJoints(const b2Body* body);

// The library's own values of the solver constants the engine cannot change at run time.
struct Box2DLibraryConstants
{
    float linearSlop;
    float maxTranslation;
    float maxRotation;
};
Box2DLibraryConstants GetBox2DLibraryConstants();

// Bodies of rigid body components.
struct Box2DBodySettings
{
    bool kinematic = false;
    Vector2f position{0.0f, 0.0f};
    float angle = 0.0f; // radians
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float gravityScale = 1.0f;
    bool fixedRotation = false;
    bool bullet = false;
    bool allowSleep = true;
    bool awake = true;
    void* owner = nullptr; // the body's user data
};
b2Body* CreateBox2DBody(b2World* world, const Box2DBodySettings& settings);
void DestroyBox2DBody(b2Body* body);
void* GetBox2DBodyOwner(const b2Body* body);
float GetBox2DBodyAngle(const b2Body* body);
float GetBox2DBodyMass(const b2Body* body);
float GetBox2DBodyInertia(const b2Body* body); // about the centre of mass
Vector2f GetBox2DBodyLocalCenter(const b2Body* body);
void SetBox2DBodyAngularVelocity(b2Body* body, float radiansPerSecond);
// A box fixture of the size centred at the offset (tests).
void AddBox2DBoxFixture(b2Body* body, const Vector2f& offset, const Vector2f& size, float density, bool sensor);
// The body's mass data for a dynamic body: the mass, whatever the shapes weigh; the
// shapes (sensors and density 0 left out) give the centre and, scaled to the mass,
// the rotational inertia (1 without one; 0 with fixed rotation).
void OverrideBox2DBodyMass(b2Body* body, float mass, bool fixedRotation);

// Fixtures of colliders.
class b2Fixture;
struct Box2DFixtureSettings
{
    float friction = 0.4f;
    float restitution = 0.0f;
    float restitutionThreshold = 1.0f;
    float density = 1.0f;
    bool sensor = false;
    void* owner = nullptr; // the fixture's user data
};
// A convex polygon (3 to 8 points that passed the engine's validation) with the skin radius.
b2Fixture* CreateBox2DPolygonFixture(b2Body* body, const Vector2f* points, int count, float radius,
                                     const Box2DFixtureSettings& settings);
void DestroyBox2DFixture(b2Fixture* fixture);
b2Body* GetBox2DFixtureBody(const b2Fixture* fixture);
bool IsBox2DBodyStatic(const b2Body* body);
bool IsBox2DFixtureSensor(const b2Fixture* fixture);
float GetBox2DFixtureFriction(const b2Fixture* fixture);
float GetBox2DFixtureRestitution(const b2Fixture* fixture);
// The polygon's vertices in the body frame.
int GetBox2DPolygonVertices(const b2Fixture* fixture, Vector2f* out, int capacity);
b2Fixture* CreateBox2DCircleFixture(b2Body* body, const Vector2f& center, float radius,
                                    const Box2DFixtureSettings& settings);
// How far the library widens each shape's box in its broad phase (its b2_aabbExtension).
constexpr float kBox2DBoxMargin = 0.1f;
// An open chain through the points (at least 2, neighbours apart) with the skin radius;
// its ghost ends continue the first and last edges.
b2Fixture* CreateBox2DChainFixture(b2Body* body, const Vector2f* points, int count, float radius,
                                   const Box2DFixtureSettings& settings);
// The circle's centre in the body frame and its radius; false for another shape.
bool GetBox2DCircle(const b2Fixture* fixture, Vector2f& center, float& radius);
// The chain's vertices (0 for another shape).
int GetBox2DChainVertexCount(const b2Fixture* fixture);
void SetBox2DBodyTransform(b2Body* body, const Vector2f& position, float angle);

// Queries.
void* GetBox2DFixtureOwner(const b2Fixture* fixture);
bool IsBox2DBodyDynamic(const b2Body* body);
bool TestBox2DFixturePoint(const b2Fixture* fixture, const Vector2f& point);
void RefilterBox2DFixture(b2Fixture* fixture);
// Every fixture the segment crosses, with the point, normal and fraction; the callback
// answers as the library's ray callback does (-1 ignores the fixture, 1 goes on).
using Box2DRayCallback = float (*)(void* context, b2Fixture* fixture, const Vector2f& point, const Vector2f& normal,
                                   float fraction);
void RayCastBox2DWorld(b2World* world, const Vector2f& start, const Vector2f& end, Box2DRayCallback callback,
                       void* context);
// Every fixture whose bounding box overlaps the box; false from the callback stops.
using Box2DQueryCallback = bool (*)(void* context, b2Fixture* fixture);
void QueryBox2DWorld(b2World* world, const Vector2f& lower, const Vector2f& upper, Box2DQueryCallback callback,
                     void* context);

// Bodies' motion.
Vector2f GetBox2DBodyLinearVelocity(const b2Body* body);
void SetBox2DBodyLinearVelocity(b2Body* body, const Vector2f& velocity);
float GetBox2DBodyAngularVelocity(const b2Body* body); // radians per second
Vector2f GetBox2DBodyWorldCenter(const b2Body* body);
float GetBox2DBodyInverseMass(const b2Body* body);
void ApplyBox2DForceToCenter(b2Body* body, const Vector2f& force);
void SetBox2DBodyKinematic(b2Body* body, bool kinematic);
bool IsBox2DBodyKinematic(const b2Body* body);
void SetBox2DBodySleepingAllowed(b2Body* body, bool allowed);
void SetBox2DBodyLinearDamping(b2Body* body, float damping);
void SetBox2DBodyAngularDamping(b2Body* body, float damping);
void SetBox2DBodyFixedRotation(b2Body* body, bool fixed);
void SetBox2DBodyBullet(b2Body* body, bool bullet);
bool IsBox2DBodyActive(const b2Body* body);

// Contacts: the world's filter and listener call these with the contact's two fixtures
// (no engine code runs inside the step but these).
class b2Contact;
struct Box2DContactEvents
{
    bool (*shouldCollide)(b2Fixture* a, b2Fixture* b) = nullptr;
    void (*begin)(b2Contact* contact, b2Fixture* a, b2Fixture* b) = nullptr;
    void (*end)(b2Contact* contact, b2Fixture* a, b2Fixture* b) = nullptr;
    void (*preSolve)(b2Contact* contact, b2Fixture* a, b2Fixture* b) = nullptr;
};
void InstallBox2DContactEvents(b2World* world, const Box2DContactEvents& events);
// The contact's world manifold (points in world space, the normal from fixture A to B).
struct Box2DWorldManifold
{
    int pointCount = 0;
    Vector2f normal{0.0f, 0.0f};
    Vector2f points[2];
    float separations[2] = {0.0f, 0.0f};
};
Box2DWorldManifold GetBox2DContactManifold(b2Contact* contact);
// The owners (user data) of the fixture pairs of every touching contact of the world.
#include <utility>
#include <vector>
std::vector<std::pair<void*, void*>> ListBox2DTouchingPairs(b2World* world);

// Joints of joint components (the library's 2.4 joints standing in for the engine's:
// a rope is a distance joint free between 0 and its length, springs and wheel
// suspensions take the stiffness and damping of their frequency and damping ratio).
class b2Joint;
struct Box2DJointSettings
{
    enum Kind
    {
        kDistance, // rigid when frequency is 0
        kRope,
        kRevolute,
        kPrismatic,
        kWheel,
    };
    Kind kind = kDistance;
    b2Body* bodyA = nullptr;
    b2Body* bodyB = nullptr;
    bool collideConnected = false;
    void* owner = nullptr; // the joint's user data
    Vector2f localAnchorA{0.0f, 0.0f};
    Vector2f localAnchorB{0.0f, 0.0f};
    Vector2f localAxisA{1.0f, 0.0f};
    float length = 1.0f;       // distance, rope (its maximum)
    float frequency = 0.0f;    // hertz: distance, wheel
    float dampingRatio = 0.0f; // distance, wheel
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lower = 0.0f; // radians or units
    float upper = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f; // radians (or units) per second
    float maxMotor = 0.0f;   // torque or force
};
b2Joint* CreateBox2DJoint(b2World* world, const Box2DJointSettings& settings);
void DestroyBox2DJoint(b2World* world, b2Joint* joint);
// The reference angle of a revolute or prismatic joint (0 for the others).
float GetBox2DJointReferenceAngle(const b2Joint* joint);
// What the library holds of the joint, in the settings' terms (tests): kind, anchors,
// axis, lengths (minimum into `lower` for distances), limits, motor, stiffness.
struct Box2DJointState
{
    Box2DJointSettings settings;
    float minLength = 0.0f;
    float maxLength = 0.0f;
    float stiffness = 0.0f;
    float damping = 0.0f;
};
Box2DJointState ReadBox2DJoint(const b2Joint* joint);
// The user data of every joint on the body.
std::vector<void*> GetBox2DBodyJointOwners(const b2Body* body);
