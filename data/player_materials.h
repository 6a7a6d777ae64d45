// The character's material stock: listing a category, adding with a cap, possession lookups.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/material_stock_codec.h"
#include "data/so_material.h"
#include "engine/game_object.h"

class PlayerMaterialsCorrector;

// The stock is the played character's `jsonMaterials`, read and written through
// MaterialStock. Nothing is cached: every call reads the text afresh, so the save model
// stays the one source. A damaged stock text is never overwritten: AddMaterial gives none,
// AddRewards writes nothing and the lists are empty (all logged), so a damaged save keeps
// what it holds.
//
// A component beside the material manager, registered as `Instance` when created unless
// one is registered already. Main thread only.
class PlayerMaterials : public engine::Behaviour {
public:
    using Held = std::pair<SOMaterial, int>;

    static inline PlayerMaterials* Instance = nullptr;

    // Entries of the category in stock order; ids the catalogue does not know are skipped.
    std::vector<Held> GetMaterials(MaterialType type) const;
    // The whole stock with the quantity added; a first grant stores the quantity as given,
    // a change of a held count is limited to 0..MaterialStock::kMaxCount. The stock text is unchanged:
    // the caller writes the result back (StoreStock) before any other change of the stock.
    std::optional<MaterialStock> AddMaterial(const SOMaterial& material, int quantity) const;
    // AddMaterial then StoreStock for each pair in order.
    void AddRewards(const std::vector<std::pair<SOMaterial, int>>& rewards) const;
    std::optional<Held> GetMaterialPossession(MaterialType type, std::string_view id) const;
    // The first scroll whose id contains the text, ignoring letter case.
    std::optional<Held> GetScrollPossession(std::string_view text) const;

    // Writes the stock, compact, into the played character's `jsonMaterials`.
    static void StoreStock(const MaterialStock& stock);

    PlayerMaterialsCorrector* Corrector() const { return corrector_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    PlayerMaterialsCorrector* corrector_ = nullptr;
};
