// Everything the catalogue files hold, read and not yet handed to the managers.
#pragma once

#include <string>
#include <vector>

#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "data/talent_skill.h"

struct CatalogueData {
    ItemLists items;
    JutsuLists jutsu;
    MaterialLists materials;
    ResourceLists resources;
    ContentLists content;
    // The talent catalogue, in file order.
    std::vector<Talent> talents;

    int filesRead = 0;
    int entriesLoaded = 0;
    // One line per rejected entry or unreadable file, as logged (errors), and per entry that
    // lookups will never find because an earlier one has its id (warnings).
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};
