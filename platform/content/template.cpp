// Template registry and instantiation.
#include "content/template.h"

#include <map>

#include "engine/debug_log.h"

namespace content {
namespace {
// Keeps one process-wide map from names to builders and turns its entries into object trees.
// Instantiation by name looks the entry up and then takes the same path as instantiation from a
// template in hand: create a detached root, run the builder on it, attach it under the parent.
std::map<std::string, Template>& Registry() {
    static std::map<std::string, Template> registry;
    return registry;
}
}  // namespace

void Templates::Register(const std::string& name, std::function<void(engine::GameObject&)> build) {
    Registry()[name] = Template{name, std::move(build)};
}

void Templates::Unregister(const std::string& name) { Registry().erase(name); }

// The pointer aims into the map's own node: other registrations leave it valid, but unregistering
// this name makes it dangle.
const Template* Templates::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> names;
    for (auto& [name, t] : Registry()) names.push_back(name);
    return names;
}

engine::GameObject* Instantiate(const Template& tmpl, engine::GameObject* parent) {
    auto root = engine::GameObject::CreateDetached(tmpl.name);
    if (tmpl.build) tmpl.build(*root);
    return engine::GameObject::Attach(std::move(root), parent);
}

engine::GameObject* Instantiate(const std::string& name, engine::GameObject* parent) {
    const Template* t = Templates::Find(name);
    if (!t) {
        engine::DebugLog::Error("template not found: " + name);
        return nullptr;
    }
    return Instantiate(*t, parent);
}

}  // namespace content
