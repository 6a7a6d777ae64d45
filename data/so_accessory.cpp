// The remove-accessory placeholder.
#include "data/so_accessory.h"

void SOAccessory::SetAsUnequip() {
    name = UnequipName;
    desc = "Remove equipped item";
}
