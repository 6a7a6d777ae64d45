// 2D physics for world objects: a stepped world, rigid bodies with one collider each, sensor
// contacts by collider name and point tests, on Box2D.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/camera2d.h"
#include "engine/game_object.h"
#include "engine/transform2d.h"

class b2World;
class b2Body;

namespace physics {

class Body2D;

enum class BodyKind { Static, Kinematic, Dynamic };
enum class Shape { Box, Circle };
// Force: spread over the next step, as a push held for that long. Impulse: a change of
// momentum at once (a throw, a kick).
enum class ForceMode { Force, Impulse };

// Owns the simulation of every body below its object (a body finds the nearest world among
// its ancestors). It steps in fixed steps of scaled game time, so a time scale of 0 holds
// every body still and the virtual clock of the tests drives it frame by frame. After each
// step the bodies' transforms follow them and the sensor contacts of that step are reported.
// Main thread only.
class PhysicsWorld2D : public engine::Behaviour {
public:
    engine::Vec2 gravity{0, -9.81f};
    double fixedStep = 1.0 / 60;
    // Steps one frame may run at most; a long stall drops the rest instead of spiralling.
    int maxStepsPerFrame = 5;

    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    // The live bodies whose collider holds the world point, the last created first.
    std::vector<Body2D*> OverlapPointAll(engine::Vec2 world);
    Body2D* OverlapPoint(engine::Vec2 world);
    // Runs one step now, whatever the clock (tests and benches).
    void Step();
    std::size_t bodyCount() const { return bodies_.size(); }
    int stepsRun() const { return stepsRun_; }

    // The world point of this frame's release of the pointer, through the camera; none when
    // there was no release, or a UI control took it.
    static std::optional<engine::Vec2> PointerReleaseInWorld(const engine::Camera2D& camera);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class Body2D;
    class Contacts;
    void Add(Body2D* body);
    void Remove(Body2D* body);
    void DispatchContacts();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Contacts> contacts_;
    std::vector<Body2D*> bodies_;
    double carried_ = 0;
    int stepsRun_ = 0;
    std::uint64_t nextOrder_ = 0;
};

// A rigid body with one collider, on an object with a Transform2D (added when missing). The
// body takes its place from the transform when it enters the simulation (at the world's next
// step or the first push or query, whichever comes first, so a builder may place the object
// after adding the body) and writes the transform after each step; it leaves the simulation
// when its object is disabled and is destroyed with it. Sizes are world units, unscaled.
class Body2D : public engine::Behaviour {
public:
    BodyKind kind = BodyKind::Dynamic;
    Shape shape = Shape::Box;
    engine::Vec2 size{1, 1};
    float radius = 0.5f;
    engine::Vec2 offset;
    // The body's mass; 0 takes it from a density of 1 over the collider's area.
    float mass = 0;
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;
    bool fixedRotation = false;
    // A sensor overlaps without pushing; its contacts are reported to both sides.
    bool isSensor = false;
    // The name contacts report for this collider; empty: the object's name.
    std::string colliderName;

    // Another collider began or stopped touching this sensor (or this body touched a
    // sensor): its name and its body, which may be destroyed before the next frame.
    std::function<void(const std::string& otherName, Body2D* other)> onSensorEnter;
    std::function<void(const std::string& otherName, Body2D* other)> onSensorExit;

    const std::string& ColliderName() const;
    bool InSimulation() const { return body_ != nullptr; }

    void AddForce(engine::Vec2 force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    engine::Vec2 Velocity();
    void SetVelocity(engine::Vec2 v);
    float AngularVelocity();  // radians per second, counter-clockwise
    void SetAngularVelocity(float w);
    void SetGravityScale(float scale);
    float Mass();
    // Moves the body (and its transform) at once; rotation in degrees.
    void Teleport(engine::Vec2 position, float rotationDegrees);
    bool Contains(engine::Vec2 world) const;

    ~Body2D() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld2D;
    // Enters the simulation now if the body is live and not in it yet; false when it cannot.
    bool Ensure();
    void Create();
    void Release();
    void SyncTransform();

    engine::Ref<PhysicsWorld2D> world_;
    b2Body* body_ = nullptr;
    engine::Transform2D* transform_ = nullptr;
    bool registered_ = false;
    std::uint64_t order_ = 0;
};

}  // namespace physics
