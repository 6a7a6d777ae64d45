// The character's material stock, read from and written to the played character's save model.
#include "data/player_materials.h"

#include <algorithm>

#include "data/material_manager.h"
#include "data/player_materials_corrector.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "shell/game_utility.h"

namespace {

PlayerData* Played() {
    SaveManager* saves = SaveManager::Instance;
    return saves && saves->data ? &*saves->data : nullptr;
}

// The parsed stock; an empty or absent text is an empty stock, a damaged one is none.
std::optional<PlayerMaterials::Stock> ReadStock() {
    PlayerData* data = Played();
    if (!data || data->jsonMaterials.empty()) return PlayerMaterials::Stock::object();
    std::optional<nlohmann::ordered_json> stock = GameUtility::ParseJsonMapOfMaps(data->jsonMaterials);
    if (!stock) engine::DebugLog::Error("The material stock is not a map of categories; left unchanged");
    return stock;
}

}  // namespace

void PlayerMaterials::Awake() {
    engine::RegisterInstance(Instance, this);
    corrector_ = gameObject()->GetComponent<PlayerMaterialsCorrector>();
}

void PlayerMaterials::OnDestroy() { engine::UnregisterInstance(Instance, this); }

std::vector<PlayerMaterials::Held> PlayerMaterials::GetMaterials(MaterialType type) const {
    std::vector<Held> out;
    std::optional<Stock> stock = ReadStock();
    if (!stock) return out;
    auto category = stock->find(MaterialTypeKey(type));
    if (category == stock->end()) return out;
    const MaterialManager* catalogue = MaterialManager::Instance;
    for (const auto& entry : category->items()) {
        if (!entry.value().is_number_integer()) continue;
        std::optional<SOMaterial> material = catalogue ? catalogue->GetMaterial(entry.key()) : std::nullopt;
        if (!material) continue;
        out.emplace_back(std::move(*material), entry.value().get<int>());
    }
    return out;
}

std::optional<PlayerMaterials::Stock> PlayerMaterials::AddMaterial(const SOMaterial& material, int quantity) const {
    std::optional<Stock> stock = ReadStock();
    if (!stock) return std::nullopt;
    const std::string key = MaterialTypeKey(material.type);
    auto category = stock->find(key);
    if (category == stock->end()) {
        (*stock)[key] = Stock::object();
        (*stock)[key][material.id] = quantity;
        return stock;
    }
    auto held = category->find(material.id);
    if (held == category->end()) {
        (*category)[material.id] = quantity;
        return stock;
    }
    long long old = held->is_number_integer() ? held->get<long long>() : 0;
    *held = static_cast<int>(std::clamp<long long>(old + quantity, 0, kMaxCount));
    return stock;
}

void PlayerMaterials::StoreStock(const Stock& stock) {
    if (PlayerData* data = Played()) data->jsonMaterials = stock.dump();
}

void PlayerMaterials::AddRewards(const std::vector<std::pair<SOMaterial, int>>& rewards) const {
    for (const auto& [material, amount] : rewards) {
        std::optional<Stock> stock = AddMaterial(material, amount);
        if (!stock) return;
        StoreStock(*stock);
    }
}

std::optional<PlayerMaterials::Held> PlayerMaterials::GetMaterialPossession(MaterialType type,
                                                                            std::string_view id) const {
    for (Held& held : GetMaterials(type)) {
        if (held.first.id == id) return std::move(held);
    }
    return std::nullopt;
}

std::optional<PlayerMaterials::Held> PlayerMaterials::GetScrollPossession(std::string_view text) const {
    for (Held& held : GetMaterials(MaterialType::Scroll)) {
        if (GameUtility::ContainsIgnoreCase(held.first.id, text)) return std::move(held);
    }
    return std::nullopt;
}
