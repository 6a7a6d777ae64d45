// The white fur repair of the material stock.
#include "data/player_materials_corrector.h"

#include "data/player_materials.h"
#include "data/save_manager.h"
#include "shell/game_utility.h"
#include "shell/logger.h"

void PlayerMaterialsCorrector::MoveWhiteFurs() {
    SaveManager* saves = SaveManager::Instance;
    PlayerMaterials* materials = gameObject()->GetComponent<PlayerMaterials>();
    if (!saves || !saves->data || !materials || saves->data->jsonMaterials.empty()) return;
    std::optional<nlohmann::ordered_json> stock = GameUtility::ParseJsonMapOfMaps(saves->data->jsonMaterials);
    if (!stock) return;
    auto scroll = stock->find("scroll");
    if (scroll == stock->end()) return;
    auto misfiled = scroll->find(whiteFur.id);
    if (misfiled == scroll->end() || !misfiled->is_number_integer()) return;
    const int count = misfiled->get<int>();

    std::optional<PlayerMaterials::Stock> moved = materials->AddMaterial(whiteFur, count);
    if (!moved) return;
    (*moved)["scroll"].erase(whiteFur.id);
    PlayerMaterials::StoreStock(*moved);
    Logger::Write("material white furs corrected");
    saves->SaveGame();
}
