// Resolution of catalogue references through the content delivery system.
#include "data/asset_ref.h"

#include "content/delivery.h"

std::optional<std::filesystem::path> AssetRef::Resolve() const {
    if (!IsSet()) return std::nullopt;
    return content::Delivery::Resolve(reference);
}
