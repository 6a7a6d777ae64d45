// The remove-back-item placeholder.
#include "data/so_back.h"

void SOBack::SetAsUnequip() {
    name = UnequipName;
    desc = "Remove equipped item";
}
