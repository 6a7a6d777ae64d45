// Object hierarchy and behaviour lifecycle: the orders later screens rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/template.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/time.h"
#include "test_world.h"

namespace {
// Checks the object tree, behaviour callbacks, scene loads and key input by recording what runs.
// Probe appends its tag and the callback's name to this shared list; a test changes the tree, runs
// frames through the world and compares the list in order. Adding a Probe to an active object
// already writes Awake and OnEnable, so tests clear the list just before the change they study.
// The fixture empties it between tests.
std::vector<std::string> gEvents;

class Probe : public engine::Behaviour {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    int updates = 0;

protected:
    void Awake() override { gEvents.push_back(tag_ + ".Awake"); }
    void OnEnable() override { gEvents.push_back(tag_ + ".OnEnable"); }
    void Start() override { gEvents.push_back(tag_ + ".Start"); }
    void Update() override {
        ++updates;
        gEvents.push_back(tag_ + ".Update");
    }
    void LateUpdate() override { gEvents.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { gEvents.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { gEvents.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gEvents.clear(); }
    testing_support::TestWorld world;
};

using Events = std::vector<std::string>;

TEST_F(Lifecycle, DisableAndEnableRunParentsFirstAndOnlyWhereStateChanges) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b", a);
    auto* c = engine::GameObject::Create("c", b);
    a->AddComponent<Probe>("a");
    b->AddComponent<Probe>("b");
    c->AddComponent<Probe>("c");
    // Switched off by itself first, so c has had its OnDisable before its ancestor goes inactive
    // and must not get a second one.
    c->SetActive(false);
    gEvents.clear();

    a->SetActive(false);
    EXPECT_EQ(gEvents, (Events{"a.OnDisable", "b.OnDisable"})) << "c was already inactive";
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_TRUE(b->activeSelf());

    gEvents.clear();
    // This sets c's own flag, but the callback has to wait until a is active again, which is why c
    // comes last in the next list.
    c->SetActive(true);
    EXPECT_TRUE(gEvents.empty()) << "c's parent chain is still inactive";
    a->SetActive(true);
    EXPECT_EQ(gEvents, (Events{"a.OnEnable", "b.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdate) {
    auto* o = engine::GameObject::Create("o");
    o->AddComponent<Probe>("p");
    // Both callbacks run inside AddComponent, before any frame; Start is left to the first frame.
    EXPECT_EQ(gEvents, (Events{"p.Awake", "p.OnEnable"}));
    gEvents.clear();
    world.Frames(2);
    EXPECT_EQ(gEvents, (Events{"p.Start", "p.Update", "p.LateUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, StartWaitsUntilTheObjectIsFirstEnabled) {
    auto* o = engine::GameObject::Create("o");
    o->SetActive(false);
    // Awake runs even on an inactive object, while OnEnable, Start and Update wait for it to
    // become active.
    auto* p = o->AddComponent<Probe>("p");
    world.Frames(3);
    EXPECT_EQ(gEvents, (Events{"p.Awake"}));
    EXPECT_EQ(p->updates, 0);
    o->SetActive(true);
    world.Frames(1);
    EXPECT_EQ(gEvents, (Events{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto* parent = engine::GameObject::Create("parent");
    auto* doomed = engine::GameObject::Create("doomed", parent);
    doomed->AddComponent<Probe>("d");

    // Destroys its target from within Update and looks for it straight away, which shows that the
    // object stays in the tree until the frame ends.
    class Killer : public engine::Behaviour {
    public:
        engine::GameObject* target = nullptr;
        engine::GameObject* parent = nullptr;
        bool stillChild = false;

    protected:
        void Update() override {
            if (!target) return;
            engine::Destroy(target);
            stillChild = parent->FindChild("doomed") == target;
            // The object is gone after this frame, so the pointer is dropped to keep a later
            // Update from using it.
            target = nullptr;
        }
    };
    // The killer is a root made after the parent, so the doomed object has had its Update when it
    // is destroyed. Its LateUpdate still follows in the same frame.
    auto* killer = engine::GameObject::Create("killer")->AddComponent<Killer>();
    killer->target = doomed;
    killer->parent = parent;
    gEvents.clear();
    world.Frames(1);
    EXPECT_TRUE(killer->stillChild);
    EXPECT_EQ(parent->childCount(), 0u);
    // It was updated in its last frame, then disabled and destroyed.
    EXPECT_EQ(gEvents, (Events{"d.Start", "d.Update", "d.LateUpdate", "d.OnDisable", "d.OnDestroy"}));
}

TEST_F(Lifecycle, TemplateTreeExistsBeforeAnyAwake) {
    struct Looker : engine::Behaviour {
        bool sawChild = false;
        // The builder below adds this component before it creates the children. Finding the leaf
        // here means that Instantiate holds back Awake until the builder has returned.
        void Awake() override { sawChild = gameObject()->FindChild("inner/leaf") != nullptr; }
    };
    content::Templates::Register("tree", [](engine::GameObject& root) {
        root.AddComponent<Looker>();
        auto* inner = engine::GameObject::Create("inner", &root);
        engine::GameObject::Create("leaf", inner)->AddComponent<Probe>("leaf");
    });
    auto* made = content::Instantiate("tree", nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetComponent<Looker>()->sawChild);
    // Looker records nothing, so the list holds the leaf's callbacks alone.
    EXPECT_EQ(gEvents, (Events{"leaf.Awake", "leaf.OnEnable"}));
    EXPECT_EQ(content::Instantiate("no such template", nullptr), nullptr);
}

TEST_F(Lifecycle, FindSkipsInactiveObjectsAndFollowsPaths) {
    auto* root = engine::GameObject::Create("Root");
    auto* panel = engine::GameObject::Create("Panel", root);
    engine::GameObject::Create("Button", panel);
    // A bare name is found at any depth, while a name with slashes is followed from a root
    // downwards.
    EXPECT_EQ(engine::GameObject::Find("Button"), panel->FindChild("Button"));
    EXPECT_EQ(engine::GameObject::Find("Root/Panel/Button"), panel->FindChild("Button"));
    panel->SetActive(false);
    EXPECT_EQ(engine::GameObject::Find("Button"), nullptr);
    EXPECT_NE(root->FindChild("Panel/Button"), nullptr) << "FindChild sees inactive children";
}

TEST_F(Lifecycle, SiblingOrderAndReparenting) {
    auto* p = engine::GameObject::Create("p");
    auto* a = engine::GameObject::Create("a", p);
    auto* b = engine::GameObject::Create("b", p);
    // Moving a behind b makes the order b, a, so b is child 0 and a has index 1.
    a->SetAsLastSibling();
    EXPECT_EQ(p->child(0), b);
    EXPECT_EQ(a->siblingIndex(), 1);
    auto* q = engine::GameObject::Create("q");
    // The new parent must be inactive before the move: a was active under p, so SetParent itself
    // has to cause the OnDisable.
    q->SetActive(false);
    a->AddComponent<Probe>("a");
    gEvents.clear();
    a->SetParent(q);
    EXPECT_EQ(gEvents, (Events{"a.OnDisable"}));
    p->SetParent(b);  // a cycle is refused
    EXPECT_EQ(p->parent(), nullptr);
}

class Manager : public engine::Behaviour {
public:
    // Static, so it outlives a single object; it is given up in OnDestroy.
    static inline Manager* Instance = nullptr;

protected:
    void Awake() override {
        // When another manager already holds the slot, the newcomer destroys its whole object, not
        // just this component.
        if (!engine::RegisterInstance(Instance, this)) engine::Destroy(gameObject());
    }
    // A duplicate passes itself here, which must leave the first manager registered; the scene
    // test below checks this.
    void OnDestroy() override { engine::UnregisterInstance(Instance, this); }
};

// The frame loop keeps its list of live behaviours between frames: after each kind of
// change the next frame updates exactly the live ones, in hierarchy order.
using Obj = engine::GameObject*;

// One row of the table: a change to a small tree, where b and c are children of a, and the Update
// calls expected in the next frame.
struct WorldChange {
    const char* name;
    std::function<void(engine::GameObject* a, engine::GameObject* b, engine::GameObject* c)> apply;
    Events updates;  // of the frame after the change
};

class LiveListAfterAChange : public Lifecycle, public ::testing::WithParamInterface<WorldChange> {};

TEST_P(LiveListAfterAChange, UpdatesTheLiveBehavioursInHierarchyOrder) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b", a);
    auto* c = engine::GameObject::Create("c", a);
    a->AddComponent<Probe>("a");
    b->AddComponent<Probe>("b");
    c->AddComponent<Probe>("c");
    // The frames before the change let Start run and give the loop a list to keep, so the change
    // meets an existing list and not a first build.
    world.Frames(2);
    GetParam().apply(a, b, c);
    gEvents.clear();
    world.Frames(1);
    // Other callbacks are dropped, because a new Probe also records Start and LateUpdate. Erasing
    // keeps the order of the rest.
    std::erase_if(gEvents, [](const std::string& e) { return !e.ends_with(".Update"); });
    EXPECT_EQ(gEvents, GetParam().updates);
}

// Hierarchy order means a parent first, then each child with everything below it before the next
// sibling. That is why d, created under b, updates before c, and why b comes after c once it is
// c's child.
INSTANTIATE_TEST_SUITE_P(
    Changes, LiveListAfterAChange,
    ::testing::Values(
        WorldChange{"Nothing", [](Obj, Obj, Obj) {}, {"a.Update", "b.Update", "c.Update"}},
        WorldChange{"SiblingMovedFirst", [](Obj, Obj, Obj c) { c->SetAsFirstSibling(); },
                    {"a.Update", "c.Update", "b.Update"}},
        WorldChange{"Reparented", [](Obj, Obj b, Obj c) { b->SetParent(c); }, {"a.Update", "c.Update", "b.Update"}},
        WorldChange{"Deactivated", [](Obj, Obj b, Obj) { b->SetActive(false); }, {"a.Update", "c.Update"}},
        WorldChange{"Disabled", [](Obj, Obj b, Obj) { b->GetComponent<Probe>()->SetEnabled(false); },
                    {"a.Update", "c.Update"}},
        WorldChange{"Destroyed", [](Obj, Obj b, Obj) { engine::Destroy(b); }, {"a.Update", "c.Update"}},
        WorldChange{"ComponentAdded", [](Obj, Obj b, Obj) { b->AddComponent<Probe>("b2"); },
                    {"a.Update", "b.Update", "b2.Update", "c.Update"}},
        WorldChange{"ObjectCreated",
                    [](Obj, Obj b, Obj) { engine::GameObject::Create("d", b)->AddComponent<Probe>("d"); },
                    {"a.Update", "b.Update", "d.Update", "c.Update"}},
        WorldChange{"ReactivatedInTheSameFrame",
                    [](Obj, Obj b, Obj) {
                        // Off and on again with no frame between: b must appear exactly once,
                        // neither lost from the list nor entered twice.
                        b->SetActive(false);
                        b->SetActive(true);
                    },
                    {"a.Update", "b.Update", "c.Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, SingleInstanceAndPersistentObjectsAcrossSceneLoads) {
    engine::Scenes::Register("one", [] {
        auto* m = engine::GameObject::Create("manager");
        m->AddComponent<Manager>();
        // The manager is kept through the next load, while the scenery beside it is not and has to
        // be gone afterwards.
        engine::DontDestroyOnLoad(m);
        engine::GameObject::Create("scenery");
    });
    engine::Scenes::Register("two", [] {
        // The manager from the first scene still holds the slot when this one wakes, so this one
        // destroys itself.
        engine::GameObject::Create("manager")->AddComponent<Manager>();
        engine::GameObject::Create("other");
    });
    engine::Scenes::Load("one");
    world.Frames(1);
    Manager* first = Manager::Instance;
    ASSERT_NE(first, nullptr);
    engine::Scenes::Load("two");
    // Destruction takes effect at the end of a frame, so the duplicate needs frames to disappear
    // before the roots are counted.
    world.Frames(2);
    EXPECT_EQ(Manager::Instance, first) << "the persistent manager stays the one instance";
    EXPECT_EQ(engine::GameObject::Find("scenery"), nullptr);
    EXPECT_NE(engine::GameObject::Find("other"), nullptr);
    int managers = 0;
    // Find would return a single object and hide a second manager, so the roots are counted by
    // name; each comparison adds 0 or 1.
    for (std::size_t i = 0; i < world.engine().rootCount(); ++i) managers += world.engine().root(i)->name() == "manager";
    EXPECT_EQ(managers, 1) << "the duplicate destroyed itself";
    EXPECT_EQ(engine::Scenes::Active(), "two");
}

TEST_F(Lifecycle, RefNoticesDestruction) {
    auto* o = engine::GameObject::Create("o");
    auto ref = o->ref();
    EXPECT_EQ(ref.get(), o);
    engine::Destroy(o);
    EXPECT_EQ(ref.get(), o) << "still there until the frame ends";
    // From here on the raw pointer o is dangling, so just the ref is asked; it gives null for a
    // destroyed object.
    world.Frames(1);
    EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace

namespace {

// What an Update sees of one key, frame by frame.
class KeyWatch : public engine::Behaviour {
public:
    std::vector<std::string> seen;

protected:
    void Update() override {
        std::string frame;
        // The two checks are independent, so a tap within one frame gives "downup". A frame with
        // neither is stored as "-", which keeps one entry per frame.
        if (engine::Input::GetKeyDown(engine::Key::Space)) frame += "down";
        if (engine::Input::GetKeyUp(engine::Key::Space)) frame += "up";
        seen.push_back(frame.empty() ? "-" : frame);
    }
};

TEST(KeyInput, APressAndAReleaseEachCountInTheNextFrameOnly) {
    testing_support::TestWorld world;
    auto* watch = engine::GameObject::Create("Keys")->AddComponent<KeyWatch>();
    world.Frames(1);
    engine::Input::Press(engine::Key::Space);
    world.Frames(1);
    engine::Input::Release(engine::Key::Space);
    // The first of these frames sees the release and the second sees nothing, so a release does
    // not linger.
    world.Frames(2);
    // A tap quicker than a frame: both in one frame.
    engine::Input::Press(engine::Key::Space);
    engine::Input::Release(engine::Key::Space);
    world.Frames(1);
    EXPECT_EQ(watch->seen, (std::vector<std::string>{"-", "down", "up", "-", "downup"}));
    engine::Input::Release(engine::Key::Space);
    // The reset comes before any frame has seen the release queued above.
    engine::Input::Reset();
    world.Frames(1);
    EXPECT_EQ(watch->seen.back(), "-") << "a reset drops a queued release";
}

}  // namespace
