// The local store page stand-in.
#include "services/store_page.h"

namespace services {
namespace {
std::unique_ptr<StorePage>& Current() {
    static std::unique_ptr<StorePage> installed;
    return installed;
}
}  // namespace

StorePage& StorePage::Installed() {
    // Also covers a null page passed to Install, so the dereference below has an object.
    if (!Current()) Current() = std::make_unique<LocalStorePage>();
    return *Current();
}

// Destroys the previous page, ending references Installed() gave out.
void StorePage::Install(std::unique_ptr<StorePage> service) { Current() = std::move(service); }

void StorePage::Reset() { Current() = std::make_unique<LocalStorePage>(); }

}  // namespace services
