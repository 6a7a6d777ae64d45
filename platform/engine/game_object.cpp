// Game object hierarchy and behaviour lifecycle.
#include "engine/game_object.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <mutex>

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/tween.h"

namespace engine {

// Under a sanitizer every behaviour has a heap block of its own, so a use after destroy is
// still caught rather than landing in a reused slot.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
void* Behaviour::operator new(std::size_t size) { return ::operator new(size); }
void Behaviour::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
namespace {

// Fixed-size slots in blocks that are never given back, one free list per 16-byte size
// class; what is larger goes to the global heap. Behaviours are made and freed on the main
// thread, but the lock keeps a stray worker-side destroy from corrupting a list.
class BehaviourPool {
public:
    static constexpr std::size_t kStep = 16;
    // Sizes from 1 to 512 bytes fall into classes 1 to 32, rounded up: 40 bytes gives (40 + 15) /
    // 16 = 3, a 48-byte slot.
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    void* Take(std::size_t size) {
        if (size > kLargest) return ::operator new(size);
        const std::size_t index = (size + kStep - 1) / kStep;
        std::lock_guard lock(mutex_);
        Slot*& head = free_[index];
        // The head is a reference into the array of lists, so a refill fills that list in place
        // and the pop below finds a slot.
        if (!head) Refill(head, index * kStep);
        Slot* slot = head;
        head = slot->next;
        return slot;
    }

    // The size must be the one passed to Take, since it alone picks the heap or the list. Deleting
    // through a Behaviour pointer keeps this true: the virtual destructor makes the compiler pass
    // the size of the actual type.
    void Give(void* p, std::size_t size) noexcept {
        if (!p) return;
        if (size > kLargest) return ::operator delete(p);
        const std::size_t index = (size + kStep - 1) / kStep;
        std::lock_guard lock(mutex_);
        auto* slot = static_cast<Slot*>(p);
        slot->next = free_[index];
        free_[index] = slot;
    }

private:
    // The link lives inside the free slot itself, so a list needs no memory of its own. The
    // smallest slot, 16 bytes, has room for it, and the next object overwrites it.
    struct Slot {
        Slot* next;
    };

    // Slots are handed out in address order, so objects made one after another sit side
    // by side.
    void Refill(Slot*& head, std::size_t slotBytes) {
        blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
        std::byte* block = blocks_.back().get();
        const std::size_t count = kBlockBytes / slotBytes;
        // Pushing from the last slot down leaves the lowest address at the head. For 48-byte slots
        // the count is 65536 / 48 = 1365, with 16 bytes left over at the end.
        for (std::size_t i = count; i-- > 0;) {
            auto* slot = reinterpret_cast<Slot*>(block + i * slotBytes);
            slot->next = head;
            head = slot;
        }
    }

    std::mutex mutex_;
    // One entry more than there are classes, so that 512 bytes can use index 32; index 0 stays
    // empty.
    std::array<Slot*, kLargest / kStep + 1> free_{};
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

BehaviourPool& Pool() {
    // Never destroyed: behaviours of static objects may be freed after it would be.
    static auto* pool = new BehaviourPool;
    return *pool;
}

}  // namespace

void* Behaviour::operator new(std::size_t size) { return Pool().Take(size); }
void Behaviour::operator delete(void* p, std::size_t size) noexcept { Pool().Give(p, size); }
#endif

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshLive();
}

// Handlers run on a change of state, not on each call, so callers may refresh freely. The flag is
// written before the handler: OnEnable can already start routines, and a handler that switches the
// behaviour off again re-enters with the right state.
void Behaviour::RefreshLive() {
    bool shouldBeLive = awake_ && enabled_ && owner_ && owner_->activeInHierarchy_ && owner_->inWorld_;
    if (shouldBeLive == live_) return;
    live_ = shouldBeLive;
    if (Engine::Exists()) Engine::Current().MarkLiveChanged();
    if (live_) {
        OnEnable();
    } else {
        // If one of these routines is what disabled the behaviour, it is still on the stack; it
        // only loses its owner here and is destroyed after it returns to the scheduler.
        if (Engine::Exists()) Engine::Current().StopRoutinesOf(this);
        OnDisable();
    }
}

RoutineId Behaviour::StartRoutine(Routine routine) {
    if (!live_) {
        DebugLog::Warning("routine not started: " + (owner_ ? owner_->name() : std::string("?")) +
                          " is inactive");
        // Real ids start at 1, so 0 matches no routine and is harmless to pass to StopRoutine.
        return 0;
    }
    return Engine::Current().AddRoutine(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) {
    if (Engine::Exists()) Engine::Current().StopRoutine(this, id);
}

void Behaviour::StopAllRoutines() {
    if (Engine::Exists()) Engine::Current().StopRoutinesOf(this);
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    if (parent && !parent->inWorld_) {
        // Building a detached tree: stays detached with its parent.
        obj->parent_ = parent;
        parent->children_.push_back(std::move(obj));
        return parent->children_.back().get();
    }
    return Attach(std::move(obj), parent);
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

GameObject* GameObject::Attach(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject* raw = tree.get();
    raw->parent_ = parent;
    // Under a parent that is itself detached, the tree just joins it, and nothing wakes until that
    // larger tree is attached.
    if (parent) {
        parent->children_.push_back(std::move(tree));
    } else {
        Engine::Current().roots_.push_back(std::move(tree));
    }
    if (!parent || parent->inWorld_) {
        // The tree is not in the world yet, so this settles the active flags without running
        // handlers. EnterWorld needs them settled, because Awake may read them and the refresh
        // after it decides by them.
        raw->RecomputeActive(parent ? parent->activeInHierarchy_ : true);
        raw->EnterWorld();
    }
    return raw;
}

void GameObject::EnterWorld() {
    // Every object of the tree is in the world before any Awake runs, so an Awake can look
    // at its children; then OnEnable runs parents first.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->inWorld_ = true;
        order.push_back(o);
        // Pushed in reverse so the first child is popped first: A with children B and C gives A,
        // B, C.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (GameObject* o : order) {
        // By index, because an Awake may add components to this same object and grow the vector.
        // Those were woken as they were added, and the flag check skips them.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Behaviour* c = o->components_[i].get();
            if (!c->awake_) {
                c->awake_ = true;
                c->Awake();
            }
        }
    }
    for (GameObject* o : order) o->RefreshComponents();
}

GameObject* GameObject::Find(std::string_view name) {
    if (!Engine::Exists()) return nullptr;
    auto& eng = Engine::Current();
    // For "a/b/c", a root named "a" is searched for "b/c". If that fails, the next root of the
    // same name is tried.
    if (name.find('/') != std::string_view::npos) {
        auto slash = name.find('/');
        auto head = name.substr(0, slash);
        for (std::size_t i = 0; i < eng.rootCount(); ++i) {
            GameObject* r = eng.root(i);
            if (r->name_ == head && r->activeInHierarchy_) {
                GameObject* found = r->FindChild(name.substr(slash + 1));
                if (found && found->activeInHierarchy_) return found;
            }
        }
        return nullptr;
    }
    for (std::size_t i = 0; i < eng.rootCount(); ++i) {
        GameObject* r = eng.root(i);
        if (!r->activeInHierarchy_ || r->destroyPending_) continue;
        if (r->name_ == name) return r;
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // With duplicate names, a direct child wins over anything deeper, and the subtree of a
            // later sibling is searched before that of an earlier one.
            for (auto& ch : o->children_) {
                if (!ch->activeInHierarchy_ || ch->destroyPending_) continue;
                if (ch->name_ == name) return ch.get();
                stack.push_back(ch.get());
            }
        }
    }
    return nullptr;
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RecomputeActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Handlers run for this object before its children are visited, so parents switch first.
void GameObject::RecomputeActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && inWorld_) RefreshComponents();
    // Children are visited even when this object did not change: one added to a detached parent
    // that is already flagged active still has its own flag off until Attach passes through here.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RecomputeActive(now);
}

void GameObject::RefreshComponents() {
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshLive();
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            DebugLog::Error("SetParent: " + name_ + " cannot become its own descendant");
            return;
        }
    }
    auto& eng = Engine::Current();
    auto& from = parent_ ? parent_->children_ : eng.roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // A detached root is in no list and is left alone; Attach is what places it.
    if (it == from.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    // Needed even if nothing switches on or off, since the move changes the order in which
    // behaviours are updated.
    eng.MarkLiveChanged();
    parent_ = newParent;
    auto& to = newParent ? newParent->children_ : eng.roots_;
    to.push_back(std::move(self));
    RecomputeActive(newParent ? newParent->activeInHierarchy_ : true);
}

// Each level takes the first child of that name and never backtracks: if two children are called
// "b" and only the second holds "c", "b/c" finds nothing. An empty path gives null, not this
// object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        auto head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_) {
            if (ch->name_ == head) {
                next = ch.get();
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (auto& ch : children_) {
        if (ch->name_ == name) return ch.get();
        if (auto* f = ch->FindDescendant(name)) return f;
    }
    return nullptr;
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : Engine::Current().roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_ && !inWorld_) return;
    auto& list = parent_ ? parent_->children_ : Engine::Current().roots_;
    int cur = siblingIndex();
    if (cur < 0) return;
    std::unique_ptr<GameObject> self = std::move(list[cur]);
    list.erase(list.begin() + cur);
    // The index counts the list without this object, so it is the final position: moving A to 2 in
    // A, B, C, D gives B, C, A, D. Negative or too large values mean last.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(self));
    if (inWorld_) Engine::Current().MarkLiveChanged();
}

void GameObject::AddComponentImpl(std::unique_ptr<Behaviour> c) {
    Behaviour* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // Owner and list entry are set before Awake, so it can reach its object and siblings. Outside
    // the world the component just waits for EnterWorld.
    if (inWorld_) {
        raw->awake_ = true;
        raw->Awake();
        raw->RefreshLive();
    }
}

// Marking the whole subtree makes a later Destroy on a descendant a no-op. Behaviours stay live
// until the flush, so OnDisable runs then, not here.
void GameObject::MarkDestroyed() {
    destroyPending_ = true;
    for (auto& ch : children_) ch->MarkDestroyed();
}

void GameObject::RunOnDestroy() {
    // Disable first (routines stop, OnDisable runs), then OnDestroy, children before parents.
    for (auto& ch : children_) ch->RunOnDestroy();
    for (auto& c : components_) {
        if (c->live_) {
            // Cleared directly, because RefreshLive would still find the object active and in the
            // world and change nothing.
            c->live_ = false;
            if (Engine::Exists()) Engine::Current().MarkLiveChanged();
            if (Engine::Exists()) Engine::Current().StopRoutinesOf(c.get());
            c->OnDisable();
        }
    }
    for (auto& c : components_) {
        if (c->awake_) c->OnDestroy();
    }
    Tweens::OwnerDestroyed(this);
    // FlushDestroys tests this flag, so an object queued before its ancestor does not get its
    // handlers run twice.
    inWorld_ = false;
}

void Destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    if (!object->inWorld_) {
        DebugLog::Warning("Destroy: " + object->name() + " is not in the world");
        return;
    }
    object->MarkDestroyed();
    Engine::Current().MarkLiveChanged();
    Engine::Current().pendingDestroy_.push_back(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Scene loads check persistence on roots alone, so a child has to become a root first. Leaving
    // an inactive parent can switch it on.
    if (object->parent_) object->SetParent(nullptr);
    object->persistent_ = true;
}

}  // namespace engine
