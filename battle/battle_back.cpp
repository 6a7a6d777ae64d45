// Loading and showing battle backgrounds.
#include "battle/battle_back.h"

#include "content/delivery.h"
#include "data/resource_manager.h"
#include "engine/debug_log.h"

// Loads a battle background by its index in backRefs and puts its reference on both sprites.
// SetBackground starts the load under a new request number, and the callback acts only if that
// number is still the latest, so a slow older load cannot replace a newer one. OnDisable raises
// the number too, which discards a load still under way.
void BattleBack::Awake() {
    if (ResourceManager::Instance) backRefs = ResourceManager::Instance->battleBacks;
}

void BattleBack::OnEnable() {
    // Covers the case where Awake ran before there was a ResourceManager.
    if (backRefs.empty() && ResourceManager::Instance) backRefs = ResourceManager::Instance->battleBacks;
    SetBackground(defaultBackId, {});
}

void BattleBack::OnDisable() {
    ++request_;
    loadedBackRef.reset();
    backImage.clear();
    Show({});
}

void BattleBack::Show(const std::string& picture) {
    for (auto* s : {blurBack, mainBack}) {
        if (s) s->sprite = picture;
    }
}

void BattleBack::SetBackground(int id, std::function<void()> onFinish) {
    lastLoadFailed = false;
    if (id < 0 || static_cast<std::size_t>(id) >= backRefs.size()) {
        lastLoadFailed = true;
        engine::DebugLog::Error("failed to load battle back asset " + std::to_string(id) + " is not a background (" +
                                std::to_string(backRefs.size()) + " known)");
        if (onFinish) onFinish();
        return;
    }
    const AssetRef& ref = backRefs[static_cast<std::size_t>(id)];
    // loadedBackRef is emptied when a load starts and set only when one succeeds, so a match means
    // that no other load is pending. After a failure the same id is loaded again.
    if (loadedBackRef && *loadedBackRef == ref) {
        if (onFinish) onFinish();
        return;
    }
    loadedBackRef.reset();
    ++loadsStarted;
    const std::uint64_t request = ++request_;
    auto self = RefAs(this);
    content::Delivery::LoadText(ref.reference, [self, ref, request, onFinish](std::optional<std::string> bytes,
                                                                               std::string error) {
        // A superseded load also skips its onFinish.
        if (!self || self->request_ != request) return;
        self->lastLoadFailed = !bytes;
        if (!bytes) {
            engine::DebugLog::Error("failed to load battle back asset " + error);
            // Drawn as the missing-picture pattern rather than the last battle's background.
            self->Show(ref.reference);
        } else {
            self->loadedBackRef = ref;
            self->backImage = ref.reference;
            self->Show(ref.reference);
        }
        if (onFinish) onFinish();
    });
}
