// The 2D physics world and its bodies on Box2D.
#include "physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/input.h"
#include "engine/time.h"

namespace physics {

namespace {

// Steps a Box2D world in fixed slices of frame time and keeps the engine's objects and the
// b2Bodies in line with each other. A Body2D registers with a world above it when enabled, but its
// b2Body is built later, by Ensure, from the transform and settings it has then. A step creates
// the waiting bodies, advances Box2D, copies positions back to the transforms and then calls the
// sensor handlers. The two sides hold raw pointers to each other, which Release and the world's
// OnDestroy cut before either goes.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

b2Vec2 ToB2(engine::Vec2 v) { return {v.x, v.y}; }
engine::Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
Body2D* Owner(b2Fixture* f) { return reinterpret_cast<Body2D*>(f->GetBody()->GetUserData().pointer); }

}  // namespace

// Box2D reports contacts in the middle of a step, when bodies must not change: each sensor
// contact is kept, by weak reference, and handed out once the step is over.
class PhysicsWorld2D::Contacts : public b2ContactListener {
public:
    struct Event {
        engine::Ref<Body2D> a, b;
        bool begin;
    };
    std::vector<Event> events;

    void BeginContact(b2Contact* c) override { Keep(c, true); }
    // Box2D also calls this when a touching body is destroyed, outside a step; such an event waits
    // for the dispatch of the next step.
    void EndContact(b2Contact* c) override { Keep(c, false); }

private:
    void Keep(b2Contact* c, bool begin) {
        // One sensor among the two is enough; contacts between two solid colliders are not kept.
        if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) return;
        Body2D* a = Owner(c->GetFixtureA());
        Body2D* b = Owner(c->GetFixtureB());
        if (!a || !b) return;
        events.push_back({a->RefAs(a), b->RefAs(b), begin});
    }
};

// ---- The world ---------------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D() = default;

PhysicsWorld2D::~PhysicsWorld2D() { OnDestroy(); }

void PhysicsWorld2D::Awake() {
    contacts_ = std::make_unique<Contacts>();
    world_ = std::make_unique<b2World>(ToB2(gravity));
    world_->SetContactListener(contacts_.get());
}

// Also called by the destructor; a second run finds the list empty and the pointers null. The
// listener is detached before contacts_ is freed because Box2D holds it as a raw pointer.
void PhysicsWorld2D::OnDestroy() {
    // Bodies outliving the world (an object moved away, a destroy order) forget it first, so
    // none keeps a pointer into the freed simulation.
    for (Body2D* body : bodies_) {
        body->body_ = nullptr;
        body->registered_ = false;
        body->world_ = {};
    }
    bodies_.clear();
    if (world_) world_->SetContactListener(nullptr);
    world_.reset();
    contacts_.reset();
}

void PhysicsWorld2D::Add(Body2D* body) {
    // Numbers keep rising, so a body that is disabled and enabled again counts as the newest in
    // OverlapPointAll.
    body->order_ = ++nextOrder_;
    bodies_.push_back(body);
}

void PhysicsWorld2D::Remove(Body2D* body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), body);
    if (it != bodies_.end()) bodies_.erase(it);
}

// Unused time is carried to the next frame. With a step of 1/60 s, a frame of 0.05 s runs three
// steps, and a frame of 0.01 s may run none.
void PhysicsWorld2D::Update() {
    carried_ += engine::Time::deltaTime();
    int steps = 0;
    // The small tolerance lets a sum that rounding left just under a full step still count as one.
    while (carried_ + 1e-9 >= fixedStep && steps < maxStepsPerFrame) {
        carried_ -= fixedStep;
        Step();
        ++steps;
    }
    // After a 0.5 s stall, five steps use about 0.083 s and the remaining 0.417 s is cut to one
    // step, about 0.017 s.
    if (steps == maxStepsPerFrame) carried_ = std::min(carried_, fixedStep);
}

void PhysicsWorld2D::Step() {
    if (!world_) return;
    world_->SetGravity(ToB2(gravity));
    // A copy: a body entering the simulation does not change the list, but a handler may.
    for (Body2D* body : std::vector<Body2D*>(bodies_)) body->Ensure();
    // The last two arguments are Box2D's velocity and position iterations.
    world_->Step(static_cast<float>(fixedStep), 8, 3);
    ++stepsRun_;
    for (Body2D* body : bodies_) body->SyncTransform();
    // Comes last, so handlers see transforms already moved by this step and may create or remove
    // bodies, as Box2D is no longer stepping.
    DispatchContacts();
}

void PhysicsWorld2D::DispatchContacts() {
    if (!contacts_) return;
    std::vector<Contacts::Event> events;
    // Handlers run on a list of their own: an event caused by one of them, such as disabling a
    // touching body, lands in the emptied list and is reported after the next step.
    events.swap(contacts_->events);
    for (const Contacts::Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Body2D* self = (side == 0 ? e.a : e.b).get();
            Body2D* other = (side == 0 ? e.b : e.a).get();
            // Both references are read again for the second side, since the first handler may have
            // destroyed a body; the other side is then not told.
            if (!self || !other) break;
            const auto& handler = e.begin ? self->onSensorEnter : self->onSensorExit;
            if (handler) handler(other->ColliderName(), other);
        }
    }
}

std::vector<Body2D*> PhysicsWorld2D::OverlapPointAll(engine::Vec2 world) {
    std::vector<Body2D*> hits;
    for (Body2D* body : std::vector<Body2D*>(bodies_)) {
        // Ensure brings in bodies still waiting for their first step, so a newly placed object can
        // be hit at once.
        if (body->Ensure() && body->Contains(world)) hits.push_back(body);
    }
    std::sort(hits.begin(), hits.end(), [](const Body2D* x, const Body2D* y) { return x->order_ > y->order_; });
    return hits;
}

Body2D* PhysicsWorld2D::OverlapPoint(engine::Vec2 world) {
    std::vector<Body2D*> hits = OverlapPointAll(world);
    return hits.empty() ? nullptr : hits.front();
}

std::optional<engine::Vec2> PhysicsWorld2D::PointerReleaseInWorld(const engine::Camera2D& camera) {
    const std::optional<engine::PointerRelease>& up = engine::Input::GetPointerUp();
    if (!up || up->overControl) return std::nullopt;
    return camera.ScreenToWorld({up->x, up->y});
}

// ---- Bodies --------------------------------------------------------------------------------

Body2D::~Body2D() { Release(); }

const std::string& Body2D::ColliderName() const {
    return colliderName.empty() && gameObject() ? gameObject()->name() : colliderName;
}

void Body2D::Awake() {
    transform_ = GetComponent<engine::Transform2D>();
    if (!transform_) transform_ = gameObject()->AddComponent<engine::Transform2D>();
}

// Only registers, leaving creation to Ensure. Without a started world above it the body stays
// unregistered, and pushes and queries on it do nothing or return zero.
void Body2D::OnEnable() {
    PhysicsWorld2D* world = gameObject()->GetComponentInParent<PhysicsWorld2D>();
    if (!world || !world->world_) return;
    world_ = world->RefAs(world);
    world->Add(this);
    registered_ = true;
}

void Body2D::OnDisable() { Release(); }
void Body2D::OnDestroy() { Release(); }

// Reached from disabling, destruction and the destructor; the cleared fields make later calls do
// nothing. Enabling again builds a new b2Body, so the old velocity is lost.
void Body2D::Release() {
    PhysicsWorld2D* world = world_.get();
    if (world && registered_) {
        world->Remove(this);
        if (body_ && world->world_) world->world_->DestroyBody(body_);
    }
    body_ = nullptr;
    registered_ = false;
    world_ = {};
}

bool Body2D::Ensure() {
    if (body_) return true;
    if (!registered_ || !world_) return false;
    Create();
    return body_ != nullptr;
}

// Settings are read once, here: changing size, kind or isSensor afterwards does not reach an
// existing b2Body.
void Body2D::Create() {
    PhysicsWorld2D* world = world_.get();
    if (!world || !world->world_ || !transform_) return;
    b2BodyDef def;
    def.type = kind == BodyKind::Static ? b2_staticBody : kind == BodyKind::Kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = ToB2(transform_->WorldPosition());
    def.angle = transform_->WorldRotation() / kDegrees;
    def.gravityScale = gravityScale;
    def.linearDamping = linearDamping;
    def.angularDamping = angularDamping;
    def.fixedRotation = fixedRotation;
    def.bullet = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world->world_->CreateBody(&def);

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fixture;
    if (shape == Shape::Circle) {
        circle.m_radius = radius;
        circle.m_p = ToB2(offset);
        fixture.shape = &circle;
    } else {
        // SetAsBox takes half extents, so a size of 1 by 1 passes 0.5 and 0.5.
        box.SetAsBox(size.x / 2, size.y / 2, ToB2(offset), 0);
        fixture.shape = &box;
    }
    fixture.density = 1;
    fixture.isSensor = isSensor;
    body_->CreateFixture(&fixture);
    // At density 1 a 2 by 3 box has mass 6. Asking for 12 gives a ratio of 2, which doubles the
    // rotational inertia as well, so the body turns like a denser box of the same shape. Other
    // kinds have zero mass in Box2D and would divide by zero.
    if (mass > 0 && kind == BodyKind::Dynamic) {
        b2MassData data;
        body_->GetMassData(&data);
        const float ratio = mass / data.mass;
        data.I *= ratio;
        data.mass = mass;
        body_->SetMassData(&data);
    }
}

void Body2D::SyncTransform() {
    if (!body_ || !transform_ || kind == BodyKind::Static) return;
    transform_->SetWorldPosition(FromB2(body_->GetPosition()));
    const engine::Transform2D* parent = transform_->ParentTransform();
    const float parentRotation = parent ? parent->WorldRotation() : 0;
    // Box2D's angle is in world space: a body at 90 degrees under a parent at 30 gets a local
    // rotation of 60.
    transform_->localRotation = body_->GetAngle() * kDegrees - parentRotation;
}

void Body2D::AddForce(engine::Vec2 force, ForceMode mode) {
    if (!Ensure()) return;
    if (mode == ForceMode::Impulse) {
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        // Box2D clears forces after a step, so a force set once acts in one step even when the
        // frame runs several. The true wakes a sleeping body.
        body_->ApplyForceToCenter(ToB2(force), true);
    }
}

void Body2D::AddTorque(float torque, ForceMode mode) {
    if (!Ensure()) return;
    if (mode == ForceMode::Impulse) {
        body_->ApplyAngularImpulse(torque, true);
    } else {
        body_->ApplyTorque(torque, true);
    }
}

engine::Vec2 Body2D::Velocity() { return Ensure() ? FromB2(body_->GetLinearVelocity()) : engine::Vec2{}; }

void Body2D::SetVelocity(engine::Vec2 v) {
    if (Ensure()) body_->SetLinearVelocity(ToB2(v));
}

float Body2D::AngularVelocity() { return Ensure() ? body_->GetAngularVelocity() : 0; }

void Body2D::SetAngularVelocity(float w) {
    if (Ensure()) body_->SetAngularVelocity(w);
}

void Body2D::SetGravityScale(float scale) {
    // Kept in the field too, so a body not yet created starts with the new scale.
    gravityScale = scale;
    if (body_) body_->SetGravityScale(scale);
}

float Body2D::Mass() { return Ensure() ? body_->GetMass() : 0; }

// Before creation, moving the transform is enough, as Create reads it. An existing b2Body must be
// moved as well, or the next SyncTransform would put the object back; its velocity is kept.
void Body2D::Teleport(engine::Vec2 position, float rotationDegrees) {
    if (transform_) {
        transform_->SetWorldPosition(position);
        const engine::Transform2D* parent = transform_->ParentTransform();
        transform_->localRotation = rotationDegrees - (parent ? parent->WorldRotation() : 0);
    }
    if (body_) body_->SetTransform(ToB2(position), rotationDegrees / kDegrees);
}

// Being const, it cannot create the body, so OverlapPointAll calls Ensure first.
bool Body2D::Contains(engine::Vec2 world) const {
    if (!body_) return false;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->TestPoint(ToB2(world))) return true;
    }
    return false;
}

}  // namespace physics
