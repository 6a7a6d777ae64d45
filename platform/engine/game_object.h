// Game objects and behaviours: the hierarchy the frame loop walks and the lifecycle it runs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/routine.h"

namespace engine {

class GameObject;
class Engine;

// A weak pointer to an object or behaviour that notices its destruction: asynchronous
// completions hold one, so a callback that lands after its screen is gone does nothing.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* ptr, std::weak_ptr<void> token) : ptr_(ptr), token_(std::move(token)) {}
    T* get() const { return token_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

// A component of a game object. The engine calls Awake once when the object enters the
// world, OnEnable/OnDisable whenever it becomes live (own flag on, object active in the
// hierarchy) or stops being live, Start once before its first Update, and OnDestroy when
// the object is destroyed at the end of a frame.
class Behaviour {
public:
    virtual ~Behaviour();
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    // Behaviours come from pools of their own, by size, so the frame loop's passes over
    // thousands of them walk a few dense blocks instead of the whole heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    GameObject* gameObject() const { return owner_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

    // A weak reference to this behaviour (as its own type T).
    template <class T>
    Ref<T> RefAs(T* self) const {
        return Ref<T>(self, life_);
    }
    std::weak_ptr<void> lifeToken() const { return life_; }

    // Runs the routine at once until its first wait, then from the frame loop. It stops when
    // this behaviour is disabled or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    void RefreshLive();

    // The flags the frame loop reads sit first, beside the vtable pointer, so a pass over
    // many behaviours touches one cache line of each.
    bool enabled_ = true;
    bool awake_ = false;
    bool live_ = false;
    bool started_ = false;
    // Set once a routine is started: stopping the routines of a behaviour that never had one
    // (most of them, on every disable and destroy) then skips the scheduler's list.
    bool hadRoutines_ = false;
    GameObject* owner_ = nullptr;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class GameObject {
public:
    // Creates an object in the world under the parent (a scene root when parent is null).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // An object outside the world: template builders fill it before it is attached, so
    // every Awake runs once the whole tree exists.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);
    // Moves a detached tree into the world; returns its root.
    static GameObject* Attach(std::unique_ptr<GameObject> tree, GameObject* parent);
    // Finds an active object in the world by name (or by a path "a/b/c" from a root).
    static GameObject* Find(std::string_view name);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    GameObject* parent() const { return parent_; }
    // Re-parents within the world (null: becomes a scene root); keeps it last among siblings.
    void SetParent(GameObject* newParent);
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return children_[i].get(); }
    // A direct child by name, or a path of names separated by '/'. Inactive ones count.
    GameObject* FindChild(std::string_view path) const;
    // Depth-first search of the subtree below this object.
    GameObject* FindDescendant(std::string_view name) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    Ref<GameObject> ref() { return Ref<GameObject>(this, life_); }

    // Roots draw and take input in ascending layer, then creation order: persistent
    // overlays (loading, errors, popups) sit above every scene whatever their age.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool inWorld() const { return inWorld_; }
    bool destroyPending() const { return destroyPending_; }
    bool persistent() const { return persistent_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AddComponentImpl(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf_) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf_) continue;
            ch->GetComponentsInChildren(out, includeInactive);
        }
    }
    std::size_t componentCount() const { return components_.size(); }
    Behaviour* component(std::size_t i) const { return components_[i].get(); }

private:
    friend class Engine;
    friend class Behaviour;
    friend void Destroy(GameObject*);
    friend void DontDestroyOnLoad(GameObject*);
    explicit GameObject(std::string name) : name_(std::move(name)) {}

    void AddComponentImpl(std::unique_ptr<Behaviour> c);
    void EnterWorld();
    void RecomputeActive(bool parentActive);
    void RefreshComponents();
    void MarkDestroyed();
    void RunOnDestroy();

    std::string name_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inWorld_ = false;
    bool destroyPending_ = false;
    bool persistent_ = false;
    int layer_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
};

// Destroys the object and its subtree at the end of the frame; until then it stays a child
// of its parent, inactive or not.
void Destroy(GameObject* object);
// Keeps a root object alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* Behaviour::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

// Single instances: a manager registers itself in Awake unless one is registered already,
// and clears the slot when it is destroyed.
template <class T>
bool RegisterInstance(T*& slot, T* self) {
    if (slot && slot != self) return false;
    slot = self;
    return true;
}
template <class T>
void UnregisterInstance(T*& slot, T* self) {
    if (slot == self) slot = nullptr;
}

}  // namespace engine
