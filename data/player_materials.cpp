// The character's material stock, read from and written to the played character's save model.
#include "data/player_materials.h"

#include "data/material_manager.h"
#include "data/player_materials_corrector.h"
#include "data/save_manager.h"
#include "data/text_util.h"
#include "engine/debug_log.h"

namespace {

// The played character's stock; no character is an empty stock, a damaged text is none.
std::optional<MaterialStock> ReadStock() {
    PlayerData* data = Played();
    // With no character a grant still gets a stock to work on, but StoreStock then has nowhere to
    // put it.
    if (!data) return MaterialStock();
    std::optional<MaterialStock> stock = MaterialStock::Read(data->jsonMaterials);
    if (!stock) engine::DebugLog::Error("The material stock does not read as counts by category; left unchanged");
    return stock;
}

}  // namespace

void PlayerMaterials::Awake() {
    engine::RegisterInstance(Instance, this);
    corrector_ = gameObject()->GetComponent<PlayerMaterialsCorrector>();
}

void PlayerMaterials::OnDestroy() { engine::UnregisterInstance(Instance, this); }

// Pairs each held id with its catalogue entry. Without a catalogue the result is empty, though the
// stock itself is untouched.
std::vector<PlayerMaterials::Held> PlayerMaterials::GetMaterials(MaterialType type) const {
    std::vector<Held> out;
    std::optional<MaterialStock> stock = ReadStock();
    // The entries belong to the local stock, which must therefore outlive the loop.
    const std::vector<MaterialStock::Entry>* entries = stock ? stock->Find(MaterialTypeKey(type)) : nullptr;
    if (!entries) return out;
    const MaterialManager* catalogue = MaterialManager::Instance;
    for (const MaterialStock::Entry& entry : *entries) {
        std::optional<SOMaterial> material = catalogue ? catalogue->GetMaterial(entry.id) : std::nullopt;
        if (!material) continue;
        out.emplace_back(std::move(*material), entry.count);
    }
    return out;
}

// Returns a changed copy, so two calls without a StoreStock between them both start from the same
// saved text, and storing both results would lose the first grant.
std::optional<MaterialStock> PlayerMaterials::AddMaterial(const SOMaterial& material, int quantity) const {
    std::optional<MaterialStock> stock = ReadStock();
    if (stock) stock->Add(MaterialTypeKey(material.type), material.id, quantity);
    return stock;
}

void PlayerMaterials::StoreStock(const MaterialStock& stock) {
    if (PlayerData* data = Played()) data->jsonMaterials = stock.Write();
}

// Stores after each pair because AddMaterial reads the text afresh: 5 and then 3 of a new material
// end as 8. A stock that can't be read stops the loop.
void PlayerMaterials::AddRewards(const std::vector<std::pair<SOMaterial, int>>& rewards) const {
    for (const auto& [material, amount] : rewards) {
        std::optional<MaterialStock> stock = AddMaterial(material, amount);
        if (!stock) return;
        StoreStock(*stock);
    }
}

// Searches the list GetMaterials builds, so an id missing from the catalogue gives none even when
// the stock holds it, while a known material with a count of 0 is still returned.
std::optional<PlayerMaterials::Held> PlayerMaterials::GetMaterialPossession(MaterialType type,
                                                                            std::string_view id) const {
    // The list is a temporary made for this call, so moving the match out of it changes nothing
    // else.
    for (Held& held : GetMaterials(type)) {
        if (held.first.id == id) return std::move(held);
    }
    return std::nullopt;
}

std::optional<PlayerMaterials::Held> PlayerMaterials::GetScrollPossession(std::string_view text) const {
    for (Held& held : GetMaterials(MaterialType::Scroll)) {
        // The id only has to contain the text, so when several scrolls match, the earliest in
        // stock order wins.
        if (TextUtil::ContainsIgnoreCase(held.first.id, text)) return std::move(held);
    }
    return std::nullopt;
}
