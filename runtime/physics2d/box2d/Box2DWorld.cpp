/*
 * Wraps Box2D behind free functions that take the engine's vectors and settings structs and hand
 * back the library's own body, fixture and joint pointers. Creation calls copy the settings into a
 * library definition, with an owner pointer stored as user data that the owner getters and pair
 * lists read back later. A usual order is body, then collider fixtures, then
 * OverrideBox2DBodyMass, then joints, because collider fixtures weigh nothing and joint springs
 * are computed from the masses found at creation. Stepping, ray casts and box queries call back
 * into the engine through small adapter classes. The contact callbacks are kept in one file-wide
 * table, shared by the worlds they are installed on.
 */
#include "runtime/physics2d/box2d/Box2DWorld.h"

#include <box2d/box2d.h>

#include <cfloat>
#include <cmath>
#include <vector>

b2World* CreateBox2DWorld(const Vector2f& gravity)
{
    return new b2World(b2Vec2(gravity.x, gravity.y));
}

void DestroyBox2DWorld(b2World* world)
{
    // The world owns its bodies, fixtures and joints, so pointers to them that the caller still
    // holds become invalid here.
    delete world;
}

b2Body* CreateBox2DGroundBody(b2World* world)
{
    b2BodyDef def;
    def.type = b2_staticBody;
    return world->CreateBody(&def);
}

b2Body* CreateBox2DDynamicBox(b2World* world, const Vector2f& position, const Vector2f& size)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(position.x, position.y);
    b2Body* body = world->CreateBody(&def);
    b2PolygonShape shape;
    // SetAsBox takes half extents: a size of (2, 1) passes 1 and 0.5, and at density 1 the body
    // weighs 2.
    shape.SetAsBox(size.x * 0.5f, size.y * 0.5f);
    body->CreateFixture(&shape, 1.0f);
    return body;
}

Vector2f GetBox2DBodyPosition(const b2Body* body)
{
    const b2Vec2& p = body->GetPosition();
    return Vector2f(p.x, p.y);
}

bool IsBox2DBodyAwake(const b2Body* body)
{
    return body->IsAwake();
}

void SetBox2DBodyAwake(b2Body* body, bool awake)
{
    // Putting a body to sleep also clears its velocities and pending forces in the library, so
    // waking it again does not resume the old motion.
    body->SetAwake(awake);
}

void SetBox2DBodyGravityScale(b2Body* body, float scale)
{
    // The library only stores the scale. A sleeping body does not react to it until something
    // wakes it.
    body->SetGravityScale(scale);
}

void StepBox2DWorld(b2World* world, float step, int velocityIterations, int positionIterations)
{
    // The world is locked while this runs, and the installed contact callbacks are called from
    // inside it. Bodies, fixtures and joints must not be created or destroyed from those
    // callbacks.
    world->Step(step, velocityIterations, positionIterations);
}

void SetBox2DGravity(b2World* world, const Vector2f& gravity)
{
    world->SetGravity(b2Vec2(gravity.x, gravity.y));
    // Sleeping bodies are skipped by the solver and would hang in place under a new gravity, hence
    // the wake-up below. With zero gravity nothing new pulls on them, so they may sleep on.
    if (gravity.x == 0.0f && gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true); // also zeroes the sleep time
}

Vector2f GetBox2DGravity(const b2World* world)
{
    const b2Vec2 g = world->GetGravity();
    return Vector2f(g.x, g.y);
}

int GetBox2DBodyCount(const b2World* world)
{
    return world->GetBodyCount();
}

int GetBox2DJointCount(const b2World* world)
{
    return world->GetJointCount();
}

int GetBox2DFixtureCount(const b2Body* body)
{
    int count = 0;
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
        ++count;
    return count;
}

bool HasBox2DJoints(const b2Body* body)
{
    return body->GetJointList() != nullptr;
}

Box2DLibraryConstants GetBox2DLibraryConstants()
{
    return Box2DLibraryConstants{b2_linearSlop, b2_maxTranslation, b2_maxRotation};
}

b2Body* CreateBox2DBody(b2World* world, const Box2DBodySettings& settings)
{
    b2BodyDef def;
    // Static bodies are not made here; they come from CreateBox2DGroundBody.
    def.type = settings.kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position.Set(settings.position.x, settings.position.y);
    def.angle = settings.angle;
    def.linearDamping = settings.linearDamping;
    def.angularDamping = settings.angularDamping;
    def.gravityScale = settings.gravityScale;
    def.fixedRotation = settings.fixedRotation;
    def.bullet = settings.bullet;
    def.allowSleep = settings.allowSleep;
    def.awake = settings.awake;
    // The pointer is kept as an integer and never followed in this file. GetBox2DBodyOwner casts
    // it back; the lifetime of the object behind it is the caller's concern.
    def.userData.pointer = reinterpret_cast<uintptr_t>(settings.owner);
    return world->CreateBody(&def);
}

namespace
{
// Box2D removes a destroyed proxy from its buffer of proxies moved since the last step
// by walking that buffer, so destroying k proxies after creating k costs k squared (a
// tile map's colliders, built and rebuilt in one frame). Finding the new contacts
// first, as the next step would, empties the buffer: each moved proxy is looked up in
// the tree once (log n), and the destruction walks nothing. The contacts found are the
// ones the step would make; the world is never locked here (a step's callbacks defer
// their destructions).
void FlushMovedProxies(b2World* world)
{
    // During a step the contact manager is working through these same lists, so they must not be
    // changed from here. The buffer is then left as it is.
    if (world->IsLocked())
        return;
    // The world is ours and not const; Box2D only hands its contact manager out as const.
    const_cast<b2ContactManager&>(world->GetContactManager()).FindNewContacts();
}
} // namespace

void DestroyBox2DBody(b2Body* body)
{
    // This has to come before the destruction, which is what walks the buffer. Destroying the body
    // also destroys its fixtures and the joints attached to it, so pointers to those are invalid
    // afterwards.
    FlushMovedProxies(body->GetWorld());
    body->GetWorld()->DestroyBody(body);
}

void* GetBox2DBodyOwner(const b2Body* body)
{
    return reinterpret_cast<void*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

float GetBox2DBodyAngle(const b2Body* body)
{
    return body->GetAngle();
}

float GetBox2DBodyMass(const b2Body* body)
{
    return body->GetMass();
}

float GetBox2DBodyInertia(const b2Body* body)
{
    const b2Vec2 c = body->GetLocalCenter();
    // The library reports inertia about the body origin, and the parallel axis term moves it to
    // the centre of mass. With mass 2, centre (3, 0) and a reported 19, the result is 19 - 2 * 9 =
    // 1.
    return body->GetInertia() - body->GetMass() * b2Dot(c, c);
}

Vector2f GetBox2DBodyLocalCenter(const b2Body* body)
{
    const b2Vec2 c = body->GetLocalCenter();
    return Vector2f(c.x, c.y);
}

void SetBox2DBodyAngularVelocity(b2Body* body, float radiansPerSecond)
{
    body->SetAngularVelocity(radiansPerSecond);
}

void AddBox2DBoxFixture(b2Body* body, const Vector2f& offset, const Vector2f& size, float density, bool sensor)
{
    b2PolygonShape shape;
    shape.SetAsBox(size.x * 0.5f, size.y * 0.5f, b2Vec2(offset.x, offset.y), 0.0f);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    def.isSensor = sensor;
    // With a density above 0 the library recomputes the body's mass from its fixtures at this
    // point, replacing a mass set earlier by OverrideBox2DBodyMass.
    body->CreateFixture(&def);
}

// Sums the mass, centre and inertia of the non-sensor shapes, then rescales the inertia to the
// wanted mass. The library recomputes mass data from fixture densities when a fixture is destroyed
// or the body's type or fixed rotation changes, so this has to be called again after such a
// change.
void OverrideBox2DBodyMass(b2Body* body, float mass, bool fixedRotation)
{
    if (body->GetType() != b2_dynamicBody)
        return;
    // The collider fixtures carry density 0 in the library, so that its own mass pass
    // (run as fixtures come and go) never sees their shapes; here each non-sensor
    // fixture weighs as density 1.
    float shapeMass = 0.0f;
    // ComputeMass gives inertia about the body origin, so the shapes' values can be added without
    // shifting. A 2 by 2 box centred at (3, 0) with density 1 has mass 4 and inertia 2.67 + 4 * 9
    // = 38.67.
    float inertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
    {
        if (fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetShape()->ComputeMass(&data, fixture->GetDensity() > 0.0f ? fixture->GetDensity() : 1.0f);
        shapeMass += data.mass;
        center += data.mass * data.center;
        inertia += data.I;
    }
    // Chains have no area and sensors are skipped, so a body can end up with no shape mass. The
    // fallback mass of 1 avoids a division by zero, and the zero inertia selects the default of 1
    // below.
    if (shapeMass > 0.0f && std::isfinite(shapeMass))
        center *= 1.0f / shapeMass;
    else
    {
        shapeMass = 1.0f;
        center.SetZero();
        inertia = 0.0f;
    }
    if (!std::isfinite(center.x) || !std::isfinite(center.y))
        center.SetZero();
    // Shifts the inertia to the centre of mass, then scales it by the ratio of masses. For the box
    // above with a wanted mass of 8: (38.67 - 4 * 9) * 8 / 4 = 5.33.
    float aboutCenter = inertia > 0.0f ? (inertia - shapeMass * b2Dot(center, center)) * mass / shapeMass : 1.0f;
    // Written as a negated comparison so that NaN, which fails every comparison, also falls back
    // to 1.
    if (!(aboutCenter > 0.0f) || !std::isfinite(aboutCenter))
        aboutCenter = 1.0f;
    b2MassData result;
    result.mass = mass;
    result.center = center;
    // The library takes the inertia about the body origin and subtracts m |c|² again;
    // where that cannot come back positive, the centre stays at the origin.
    result.I = aboutCenter + mass * b2Dot(center, center);
    // Far from the origin the small term is lost to float rounding. With inertia 1, mass 1 and
    // centre (10000, 0), 100000000 + 1 rounds back to 100000000 and the difference is 0, which the
    // library would reject as an inertia.
    if (!(result.I - mass * b2Dot(center, center) > 0.0f))
    {
        result.center.SetZero();
        result.I = aboutCenter;
    }
    // The library takes an inertia of 0 as no rotation at all, leaving the inverse inertia at 0 so
    // that torques have no effect.
    if (fixedRotation)
        result.I = 0.0f;
    body->SetMassData(&result);
}

namespace
{
// Replays the library's hull building and returns false where it would fail. The tolerances, the
// order of the points and the order of operations have to match the library's, since a different
// rounding could accept a polygon that it then asserts on. The count must not exceed
// b2_maxPolygonVertices, which the caller checks first.
bool LibraryAcceptsPolygon(const b2Vec2* vertices, int count)
{
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // Points nearer than half the linear slop to one already kept are dropped, so the first of
        // a cluster survives. With a slop of 0.005 that distance is 0.0025.
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(vertices[i], ps[j]) < ((0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)))
            {
                unique = false;
                break;
            }
        if (unique)
            ps[n++] = vertices[i];
    }
    if (n < 3)
        return false;
    // The rightmost point, and the lowest of those on a tie, is sure to be a hull corner, so the
    // wrap can start and end there. Among (0, 0), (1, 1) and (1, 0) it is (1, 0).
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i)
    {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    // Gift wrapping: each round picks the point that has no other to the right of the line towards
    // it, which gives a counterclockwise hull. The points (0, 0), (1, 0), (0, 1) yield the indices
    // 1, 2, 0. The size check ends a walk that never returns to its start, as rounding or NaN can
    // cause.
    for (;;)
    {
        if (m >= b2_maxPolygonVertices)
            return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j)
        {
            // A candidate equal to the current corner gives a zero edge whose cross products are
            // all 0, so the next point replaces it without a comparison.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f)
                ie = j;
            // Of points on one line the farthest wins, so points in the middle of a straight edge
            // do not become hull corners.
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    // Collinear input wraps out to the far end and back, giving a hull of only two corners.
    if (m < 3)
        return false;
    b2Vec2 hv[b2_maxPolygonVertices];
    for (int i = 0; i < m; ++i)
        hv[i] = ps[hull[i]];
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2 edge = hv[i + 1 < m ? i + 1 : 0] - hv[i];
        // The negated test rejects NaN lengths as well as edges too short to have a usable normal.
        if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon))
            return false;
    }
    // The area is summed as a fan of triangles from the first corner. For a unit square the first
    // and last terms are 0 and the two in between are 0.5 each, giving 1.
    const b2Vec2 s = hv[0];
    float area = 0.0f;
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2 e1 = hv[i] - s;
        const b2Vec2 e2 = i + 1 < m ? hv[i + 1] - s : hv[0] - s;
        area += 0.5f * b2Cross(e1, e2);
    }
    return area > b2_epsilon;
}
}

b2Fixture* CreateBox2DPolygonFixture(b2Body* body, const Vector2f* points, int count, float radius,
                                     const Box2DFixtureSettings& settings)
{
    b2Vec2 vertices[b2_maxPolygonVertices];
    // Checked before the copy, since the array on the stack holds exactly b2_maxPolygonVertices
    // points.
    if (count < 3 || count > b2_maxPolygonVertices)
        return nullptr;
    for (int i = 0; i < count; ++i)
        vertices[i].Set(points[i].x, points[i].y);
    // The library asserts on polygons it cannot hull; its own steps are repeated on the
    // exact values it is to be given (weld, gift wrap, edge lengths, area from the first
    // hull point) and such a polygon is refused here instead.
    if (!LibraryAcceptsPolygon(vertices, count))
        return nullptr;
    b2PolygonShape shape;
    shape.Set(vertices, count);
    // Replaces the library's default polygon skin, which the shape's constructor has set.
    shape.m_radius = radius;
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = settings.friction;
    def.restitution = settings.restitution;
    def.restitutionThreshold = settings.restitutionThreshold;
    def.density = 0.0f; // weighed by OverrideBox2DBodyMass
    def.isSensor = settings.sensor;
    def.userData.pointer = reinterpret_cast<uintptr_t>(settings.owner);
    // The library clones the shape, so the local one may go out of scope. The null returns above
    // happen before anything is attached to the body.
    return body->CreateFixture(&def);
}

void DestroyBox2DFixture(b2Fixture* fixture)
{
    // As in DestroyBox2DBody, the buffer is emptied first. Any touching contact of the fixture
    // then ends, which calls the installed end callback from within the destruction.
    FlushMovedProxies(fixture->GetBody()->GetWorld());
    fixture->GetBody()->DestroyFixture(fixture);
}

b2Body* GetBox2DFixtureBody(const b2Fixture* fixture)
{
    return const_cast<b2Fixture*>(fixture)->GetBody();
}

bool IsBox2DBodyStatic(const b2Body* body)
{
    return body->GetType() == b2_staticBody;
}

bool IsBox2DFixtureSensor(const b2Fixture* fixture)
{
    return fixture->IsSensor();
}

float GetBox2DFixtureFriction(const b2Fixture* fixture)
{
    return fixture->GetFriction();
}

float GetBox2DFixtureRestitution(const b2Fixture* fixture)
{
    return fixture->GetRestitution();
}

int GetBox2DPolygonVertices(const b2Fixture* fixture, Vector2f* out, int capacity)
{
    if (fixture->GetType() != b2Shape::e_polygon)
        return 0;
    const auto* shape = static_cast<const b2PolygonShape*>(fixture->GetShape());
    // A polygon with more vertices than the capacity is cut short: 6 vertices with a capacity of 4
    // copy and return 4. They come in the library's hull order, which may differ from the order
    // given at creation.
    int count = shape->m_count < capacity ? shape->m_count : capacity;
    for (int i = 0; i < count; ++i)
        out[i] = Vector2f(shape->m_vertices[i].x, shape->m_vertices[i].y);
    return count;
}

namespace
{
// Shared end of the circle and chain creators. The library clones the shape, so callers can pass a
// local one.
b2Fixture* CreateFixture(b2Body* body, const b2Shape& shape, const Box2DFixtureSettings& settings)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = settings.friction;
    def.restitution = settings.restitution;
    def.restitutionThreshold = settings.restitutionThreshold;
    def.density = 0.0f; // weighed by OverrideBox2DBodyMass
    def.isSensor = settings.sensor;
    def.userData.pointer = reinterpret_cast<uintptr_t>(settings.owner);
    return body->CreateFixture(&def);
}
}

b2Fixture* CreateBox2DCircleFixture(b2Body* body, const Vector2f& center, float radius,
                                    const Box2DFixtureSettings& settings)
{
    b2CircleShape shape;
    shape.m_p.Set(center.x, center.y);
    shape.m_radius = radius;
    return CreateFixture(body, shape, settings);
}

// The header repeats the library's value so that its users need no Box2D include; the build stops
// here if the two ever differ.
static_assert(kBox2DBoxMargin == b2_aabbExtension);

b2Fixture* CreateBox2DChainFixture(b2Body* body, const Vector2f* points, int count, float radius,
                                   const Box2DFixtureSettings& settings)
{
    // The ghost points below read the second and the second to last vertex, so two points are the
    // least that works.
    if (count < 2)
        return nullptr;
    std::vector<b2Vec2> vertices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[i].Set(points[i].x, points[i].y);
    // Mirrors the neighbour through the end point. For the points (0, 0) and (2, 0) the ghosts are
    // (-2, 0) and (4, 0), so the chain's ends behave as if the line ran straight on.
    const b2Vec2 previous = vertices[0] + (vertices[0] - vertices[1]);
    const b2Vec2 next = vertices[count - 1] + (vertices[count - 1] - vertices[count - 2]);
    b2ChainShape shape;
    shape.CreateChain(vertices.data(), count, previous, next);
    shape.m_radius = radius;
    return CreateFixture(body, shape, settings);
}

bool GetBox2DCircle(const b2Fixture* fixture, Vector2f& center, float& radius)
{
    // The type has to be checked before the cast, and on false both output arguments keep their
    // old values.
    if (fixture->GetType() != b2Shape::e_circle)
        return false;
    const auto* shape = static_cast<const b2CircleShape*>(fixture->GetShape());
    center = Vector2f(shape->m_p.x, shape->m_p.y);
    radius = shape->m_radius;
    return true;
}

int GetBox2DChainVertexCount(const b2Fixture* fixture)
{
    if (fixture->GetType() != b2Shape::e_chain)
        return 0;
    return static_cast<const b2ChainShape*>(fixture->GetShape())->m_count;
}

void SetBox2DBodyTransform(b2Body* body, const Vector2f& position, float angle)
{
    body->SetTransform(b2Vec2(position.x, position.y), angle);
}

void* GetBox2DFixtureOwner(const b2Fixture* fixture)
{
    return reinterpret_cast<void*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool IsBox2DBodyDynamic(const b2Body* body)
{
    return body->GetType() == b2_dynamicBody;
}

bool TestBox2DFixturePoint(const b2Fixture* fixture, const Vector2f& point)
{
    // The point is in world space. The test covers the bare shape without a polygon's skin, and a
    // chain, having no inside, never contains a point.
    return fixture->TestPoint(b2Vec2(point.x, point.y));
}

void RefilterBox2DFixture(b2Fixture* fixture)
{
    // Filter answers are remembered for existing contacts. Call this after something the
    // shouldCollide callback depends on has changed, and the next step will ask again.
    fixture->Refilter();
}

namespace
{
// Turns the library's virtual callback into a plain function pointer with a context. The returned
// float goes back unchanged, so the engine's callback steers the ray itself. The adapter lives on
// the stack, for the duration of one cast.
class RayCallbackAdapter : public b2RayCastCallback
{
public:
    RayCallbackAdapter(Box2DRayCallback callback, void* context) : m_Callback(callback), m_Context(context) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        return m_Callback(m_Context, fixture, Vector2f(point.x, point.y), Vector2f(normal.x, normal.y), fraction);
    }

private:
    Box2DRayCallback m_Callback;
    void* m_Context;
};

class QueryCallbackAdapter : public b2QueryCallback
{
public:
    QueryCallbackAdapter(Box2DQueryCallback callback, void* context) : m_Callback(callback), m_Context(context) {}
    bool ReportFixture(b2Fixture* fixture) override { return m_Callback(m_Context, fixture); }

private:
    Box2DQueryCallback m_Callback;
    void* m_Context;
};

// One table for the whole process: the filter and listener below read it at each call, so
// installing new events also changes what worlds installed earlier will call.
Box2DContactEvents g_ContactEvents;

class ContactFilterAdapter : public b2ContactFilter
{
public:
    // Setting this filter replaces the library's default one, so category bits, mask bits and
    // group indices are not consulted. Without a callback every pair asked about may collide.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override
    {
        return g_ContactEvents.shouldCollide ? g_ContactEvents.shouldCollide(a, b) : true;
    }
};

class ContactListenerAdapter : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override
    {
        if (g_ContactEvents.begin)
            g_ContactEvents.begin(contact, contact->GetFixtureA(), contact->GetFixtureB());
    }
    // Runs during a step, but also outside it when a body or fixture with touching contacts is
    // destroyed. Both fixtures are still valid during the call.
    void EndContact(b2Contact* contact) override
    {
        if (g_ContactEvents.end)
            g_ContactEvents.end(contact, contact->GetFixtureA(), contact->GetFixtureB());
    }
    // Called before the solver handles a touching contact, and again on each step while it lasts.
    // The previous manifold is not passed on; the callback can get the current one from
    // GetBox2DContactManifold.
    void PreSolve(b2Contact* contact, const b2Manifold*) override
    {
        if (g_ContactEvents.preSolve)
            g_ContactEvents.preSolve(contact, contact->GetFixtureA(), contact->GetFixtureB());
    }
};

ContactFilterAdapter g_ContactFilter;
ContactListenerAdapter g_ContactListener;
}

void RayCastBox2DWorld(b2World* world, const Vector2f& start, const Vector2f& end, Box2DRayCallback callback,
                       void* context)
{
    RayCallbackAdapter adapter(callback, context);
    // The start and end must differ, as the library asserts on a ray of zero length.
    world->RayCast(&adapter, b2Vec2(start.x, start.y), b2Vec2(end.x, end.y));
}

void QueryBox2DWorld(b2World* world, const Vector2f& lower, const Vector2f& upper, Box2DQueryCallback callback,
                     void* context)
{
    QueryCallbackAdapter adapter(callback, context);
    // The lower corner must not exceed the upper one on either axis. The library compares against
    // its widened boxes, so a fixture that ends at x = 1 can still be reported for a query
    // starting at x = 1.05; callers needing exact overlap must test the shape.
    b2AABB box;
    box.lowerBound.Set(lower.x, lower.y);
    box.upperBound.Set(upper.x, upper.y);
    world->QueryAABB(&adapter, box);
}

Vector2f GetBox2DBodyLinearVelocity(const b2Body* body)
{
    const b2Vec2& v = body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void SetBox2DBodyLinearVelocity(b2Body* body, const Vector2f& velocity)
{
    body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float GetBox2DBodyAngularVelocity(const b2Body* body)
{
    return body->GetAngularVelocity();
}

Vector2f GetBox2DBodyWorldCenter(const b2Body* body)
{
    const b2Vec2& c = body->GetWorldCenter();
    return Vector2f(c.x, c.y);
}

float GetBox2DBodyInverseMass(const b2Body* body)
{
    const float mass = body->GetMass();
    // Static and kinematic bodies have mass 0 and return 0, which in impulse formulas means they
    // cannot be pushed. A mass of 4 returns 0.25.
    return mass > 0.0f ? 1.0f / mass : 0.0f;
}

void ApplyBox2DForceToCenter(b2Body* body, const Vector2f& force)
{
    // The last argument wakes a sleeping body, which would otherwise ignore the force. Forces add
    // up until the next step uses them.
    body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void SetBox2DBodyKinematic(b2Body* body, bool kinematic)
{
    // The library resets mass data on a change of type, so a body made dynamic again needs
    // OverrideBox2DBodyMass afterwards.
    body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
}

bool IsBox2DBodyKinematic(const b2Body* body)
{
    return body->GetType() == b2_kinematicBody;
}

void SetBox2DBodySleepingAllowed(b2Body* body, bool allowed)
{
    // Forbidding sleep also wakes the body at once.
    body->SetSleepingAllowed(allowed);
}

void SetBox2DBodyLinearDamping(b2Body* body, float damping)
{
    body->SetLinearDamping(damping);
}

void SetBox2DBodyAngularDamping(b2Body* body, float damping)
{
    body->SetAngularDamping(damping);
}

void SetBox2DBodyFixedRotation(b2Body* body, bool fixed)
{
    // A change of this flag makes the library recompute the mass from the fixture densities, so
    // OverrideBox2DBodyMass has to follow with the same flag.
    body->SetFixedRotation(fixed);
}

void SetBox2DBodyBullet(b2Body* body, bool bullet)
{
    body->SetBullet(bullet);
}

bool IsBox2DBodyActive(const b2Body* body)
{
    return body->IsEnabled();
}

void InstallBox2DContactEvents(b2World* world, const Box2DContactEvents& events)
{
    // The events are copied, so the caller's struct may be temporary. The world keeps only
    // pointers to the filter and listener, which is why those are globals that outlive it.
    g_ContactEvents = events;
    world->SetContactFilter(&g_ContactFilter);
    world->SetContactListener(&g_ContactListener);
}

Box2DWorldManifold GetBox2DContactManifold(b2Contact* contact)
{
    Box2DWorldManifold out;
    const b2Manifold* manifold = contact->GetManifold();
    out.pointCount = manifold->pointCount;
    b2WorldManifold world{};
    contact->GetWorldManifold(&world);
    out.normal = Vector2f(world.normal.x, world.normal.y);
    // Both slots are copied whatever the count, but only the first pointCount of them hold contact
    // points.
    for (int i = 0; i < 2; ++i)
    {
        out.points[i] = Vector2f(world.points[i].x, world.points[i].y);
        out.separations[i] = world.separations[i];
    }
    return out;
}

std::vector<std::pair<void*, void*>> ListBox2DTouchingPairs(b2World* world)
{
    std::vector<std::pair<void*, void*>> pairs;
    // The world's list also holds contacts whose boxes merely overlap, so those not touching are
    // skipped. A chain makes a separate contact for each of its edges, so the same pair of owners
    // can appear more than once.
    for (b2Contact* contact = world->GetContactList(); contact; contact = contact->GetNext())
        if (contact->IsTouching())
            pairs.emplace_back(GetBox2DFixtureOwner(contact->GetFixtureA()), GetBox2DFixtureOwner(contact->GetFixtureB()));
    return pairs;
}

namespace
{
b2Vec2 ToB2(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}

Vector2f FromB2(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}

// Fills the part common to the joint kinds. It takes the base definition, so each case below can
// pass its own type.
void FillJoint(b2JointDef& def, const Box2DJointSettings& settings)
{
    def.bodyA = settings.bodyA;
    def.bodyB = settings.bodyB;
    def.collideConnected = settings.collideConnected;
    def.userData.pointer = reinterpret_cast<uintptr_t>(settings.owner);
}
}

// Both bodies must be set, and their masses should be final: the spring cases work out stiffness
// from the masses at this moment, and a later change of mass does not update the joint.
b2Joint* CreateBox2DJoint(b2World* world, const Box2DJointSettings& settings)
{
    switch (settings.kind)
    {
    case Box2DJointSettings::kDistance:
    case Box2DJointSettings::kRope:
    {
        b2DistanceJointDef def;
        FillJoint(def, settings);
        def.localAnchorA = ToB2(settings.localAnchorA);
        def.localAnchorB = ToB2(settings.localAnchorB);
        def.length = settings.length;
        if (settings.kind == Box2DJointSettings::kRope)
        {
            // The definition's stiffness stays 0, so nothing pulls within the range. With a length
            // of 3 the anchors move freely from 0 to 3 apart and are stopped beyond that.
            def.minLength = 0.0f;
            def.maxLength = settings.length;
        }
        else if (settings.frequency > 0.0f)
        {
            // The range is opened fully so that only the spring holds the anchors near the length.
            // For two bodies of mass 2 the effective mass is 1, and 1 hertz with a damping ratio
            // of 0.5 gives a stiffness of about 39.5 and a damping of about 6.28.
            def.minLength = 0.0f;
            def.maxLength = FLT_MAX;
            b2LinearStiffness(def.stiffness, def.damping, settings.frequency, settings.dampingRatio, settings.bodyA,
                              settings.bodyB);
        }
        else
        {
            // Frequency 0: a rigid rod.
            def.minLength = settings.length;
            def.maxLength = settings.length;
        }
        return world->CreateJoint(&def);
    }
    case Box2DJointSettings::kRevolute:
    {
        b2RevoluteJointDef def;
        FillJoint(def, settings);
        def.localAnchorA = ToB2(settings.localAnchorA);
        def.localAnchorB = ToB2(settings.localAnchorB);
        def.referenceAngle = settings.referenceAngle;
        def.enableLimit = settings.enableLimit;
        def.lowerAngle = settings.lower;
        def.upperAngle = settings.upper;
        def.enableMotor = settings.enableMotor;
        def.motorSpeed = settings.motorSpeed;
        def.maxMotorTorque = settings.maxMotor;
        return world->CreateJoint(&def);
    }
    case Box2DJointSettings::kPrismatic:
    {
        b2PrismaticJointDef def;
        FillJoint(def, settings);
        def.localAnchorA = ToB2(settings.localAnchorA);
        def.localAnchorB = ToB2(settings.localAnchorB);
        def.localAxisA = ToB2(settings.localAxisA);
        // Limits and motor speed are measured along this axis, so it needs unit length: (3, 4)
        // becomes (0.6, 0.8).
        def.localAxisA.Normalize();
        def.referenceAngle = settings.referenceAngle;
        def.enableLimit = settings.enableLimit;
        def.lowerTranslation = settings.lower;
        def.upperTranslation = settings.upper;
        def.enableMotor = settings.enableMotor;
        def.motorSpeed = settings.motorSpeed;
        def.maxMotorForce = settings.maxMotor;
        return world->CreateJoint(&def);
    }
    case Box2DJointSettings::kWheel:
    {
        b2WheelJointDef def;
        FillJoint(def, settings);
        def.localAnchorA = ToB2(settings.localAnchorA);
        def.localAnchorB = ToB2(settings.localAnchorB);
        def.localAxisA = ToB2(settings.localAxisA);
        def.localAxisA.Normalize();
        def.enableMotor = settings.enableMotor;
        def.motorSpeed = settings.motorSpeed;
        def.maxMotorTorque = settings.maxMotor;
        // The suspension spring along the axis. A frequency of 0 gives stiffness and damping 0,
        // that is, no spring. The settings' limits are not applied to wheels.
        b2LinearStiffness(def.stiffness, def.damping, settings.frequency, settings.dampingRatio, settings.bodyA,
                          settings.bodyB);
        return world->CreateJoint(&def);
    }
    }
    // Reached only by a kind outside the cases above; no joint is made.
    return nullptr;
}

void DestroyBox2DJoint(b2World* world, b2Joint* joint)
{
    world->DestroyJoint(joint);
}

float GetBox2DJointReferenceAngle(const b2Joint* joint)
{
    if (joint->GetType() == e_revoluteJoint)
        return static_cast<const b2RevoluteJoint*>(joint)->GetReferenceAngle();
    if (joint->GetType() == e_prismaticJoint)
        return static_cast<const b2PrismaticJoint*>(joint)->GetReferenceAngle();
    return 0.0f;
}

// Reads a joint back for comparison with its settings. A rope comes back as kDistance, because
// both are the same library type, and can be told by its length range. Frequency and damping ratio
// keep their defaults; the resulting stiffness and damping are in the state instead.
Box2DJointState ReadBox2DJoint(const b2Joint* constJoint)
{
    // The library's user data getter is not const, hence the cast; the joint is only read.
    auto* joint = const_cast<b2Joint*>(constJoint);
    Box2DJointState state;
    Box2DJointSettings& s = state.settings;
    s.bodyA = joint->GetBodyA();
    s.bodyB = joint->GetBodyB();
    s.collideConnected = joint->GetCollideConnected();
    s.owner = reinterpret_cast<void*>(joint->GetUserData().pointer);
    switch (joint->GetType())
    {
    case e_distanceJoint:
    {
        auto* d = static_cast<b2DistanceJoint*>(joint);
        s.kind = Box2DJointSettings::kDistance;
        s.localAnchorA = FromB2(d->GetLocalAnchorA());
        s.localAnchorB = FromB2(d->GetLocalAnchorB());
        s.length = d->GetLength();
        state.minLength = d->GetMinLength();
        state.maxLength = d->GetMaxLength();
        state.stiffness = d->GetStiffness();
        state.damping = d->GetDamping();
        break;
    }
    case e_revoluteJoint:
    {
        auto* r = static_cast<b2RevoluteJoint*>(joint);
        s.kind = Box2DJointSettings::kRevolute;
        s.localAnchorA = FromB2(r->GetLocalAnchorA());
        s.localAnchorB = FromB2(r->GetLocalAnchorB());
        s.referenceAngle = r->GetReferenceAngle();
        s.enableLimit = r->IsLimitEnabled();
        s.lower = r->GetLowerLimit();
        s.upper = r->GetUpperLimit();
        s.enableMotor = r->IsMotorEnabled();
        s.motorSpeed = r->GetMotorSpeed();
        s.maxMotor = r->GetMaxMotorTorque();
        break;
    }
    case e_prismaticJoint:
    {
        auto* p = static_cast<b2PrismaticJoint*>(joint);
        s.kind = Box2DJointSettings::kPrismatic;
        s.localAnchorA = FromB2(p->GetLocalAnchorA());
        s.localAnchorB = FromB2(p->GetLocalAnchorB());
        s.localAxisA = FromB2(p->GetLocalAxisA());
        s.referenceAngle = p->GetReferenceAngle();
        s.enableLimit = p->IsLimitEnabled();
        s.lower = p->GetLowerLimit();
        s.upper = p->GetUpperLimit();
        s.enableMotor = p->IsMotorEnabled();
        s.motorSpeed = p->GetMotorSpeed();
        s.maxMotor = p->GetMaxMotorForce();
        break;
    }
    case e_wheelJoint:
    {
        auto* w = static_cast<b2WheelJoint*>(joint);
        s.kind = Box2DJointSettings::kWheel;
        s.localAnchorA = FromB2(w->GetLocalAnchorA());
        s.localAnchorB = FromB2(w->GetLocalAnchorB());
        s.localAxisA = FromB2(w->GetLocalAxisA());
        s.enableMotor = w->IsMotorEnabled();
        s.motorSpeed = w->GetMotorSpeed();
        s.maxMotor = w->GetMaxMotorTorque();
        state.stiffness = w->GetStiffness();
        state.damping = w->GetDamping();
        break;
    }
    default:
        // For other joint types only the bodies, the collide flag and the owner are filled, and
        // the kind stays at its default, kDistance.
        break;
    }
    return state;
}

std::vector<void*> GetBox2DBodyJointOwners(const b2Body* body)
{
    std::vector<void*> owners;
    // Each joint has one edge in the list of either body, so it appears once here and once for the
    // other body. Joints without an owner add a null entry.
    for (const b2JointEdge* edge = const_cast<b2Body*>(body)->GetJointList(); edge; edge = edge->next)
        owners.push_back(reinterpret_cast<void*>(edge->joint->GetUserData().pointer));
    return owners;
}
