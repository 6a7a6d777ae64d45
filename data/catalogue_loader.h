// Loading the authored catalogue files into the catalogue managers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalogue_data.h"
#include "engine/game_object.h"

// The catalogues are JSON files inside a content group. The index file lists them:
// {"files": ["catalogues/weapons.json", ...]}, read in that order. A catalogue file is
// {"entries": [...]}; each entry names its "kind" ("Weapon", "Clothing", "Back", "Hair",
// "Consumable", "Accessory", "Jutsu", "EmptyJutsu", "Susanoo", "Material", "Pet",
// "PetAttacks", "Dialogue", "GachaPool", "Challenge", "OfflineBoss", "Resources", "Talent") and is read
// by that kind's codec into the matching list, in file order.
//
// Bad data never stops the load: an entry that is not an object, has no id, has a member of
// the wrong type or names an unknown kind is skipped with an error in the debug log that
// names the file and the entry; an unreadable file is skipped whole with an error naming it.
// The rest loads. Main thread only; the asynchronous load reads files on the content
// delivery's workers and completes on the main thread.
class CatalogueLoader {
public:
    static constexpr std::string_view kIndexReference = "catalogues/catalogues.json";

    // Reads one catalogue file's text (the reference names it in messages).
    static void ReadCatalogueText(std::string_view reference, std::string_view text, CatalogueData& data);
    // The file references an index text lists; none, with an error in `data`, when unreadable.
    static std::optional<std::vector<std::string>> ReadIndexText(std::string_view reference, std::string_view text,
                                                                 CatalogueData& data);

    // Resolves and reads every file at once, on the calling thread (tests and tools).
    static CatalogueData LoadSync(std::string_view indexReference = kIndexReference);
    // Reads the files one after another through the content delivery; `done` runs on the
    // main thread with everything read, never inside this call.
    static void LoadAsync(std::function<void(CatalogueData)> done, std::string indexReference = std::string(kIndexReference));

    // Hands the lists to the registered managers; a manager that is not registered gets
    // nothing. The backend-filled account lists keep whatever the backend has set already.
    static void Install(CatalogueData data);

    // The main scene's catalogue object: the six managers on one object named "Catalogues"
    // under `parent`, filled by an asynchronous load; `loaded` (optional) runs once they are.
    static engine::GameObject* CreateManagers(engine::GameObject* parent, std::function<void()> loaded = {});
};
