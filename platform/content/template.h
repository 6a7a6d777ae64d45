// Templates: named factories that build object trees, and Instantiate.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"

namespace content {

// A builder receives the detached root of the tree (already named after the template) and
// fills it; Instantiate then moves it into the world, where every Awake runs.
struct Template {
    std::string name;
    std::function<void(engine::GameObject& root)> build;
};

class Templates {
public:
    static void Register(const std::string& name, std::function<void(engine::GameObject&)> build);
    // What a catalogue registered stops being buildable when the catalogue is dropped.
    static void Unregister(const std::string& name);
    static const Template* Find(const std::string& name);
    static std::vector<std::string> Names();
};

engine::GameObject* Instantiate(const Template& tmpl, engine::GameObject* parent);
// By registered name; null (with a logged error) when no such template exists.
engine::GameObject* Instantiate(const std::string& name, engine::GameObject* parent);

// Builds the named template under the parent, registering it first on its first use, and
// returns the component T of its root; null when it could not be built.
template <class T>
T* InstantiateAs(const std::string& name, engine::GameObject* parent, void (*registerTemplate)()) {
    if (!Templates::Find(name) && registerTemplate) registerTemplate();
    engine::GameObject* root = Instantiate(name, parent);
    return root ? root->GetComponent<T>() : nullptr;
}

}  // namespace content
