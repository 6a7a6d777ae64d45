// Reward codes and reward preview records.
#include "shell/reward_code.h"

#include <array>
#include <charconv>
#include <utility>

#include "data/resource_manager.h"
#include "data/text_format.h"

namespace {
// Translates between short reward codes and rewards, and turns a reward into the icon, name and
// description of its preview. Parse reads only the syntax against the prefix table; Resolve takes
// its result and looks entries up through RewardEntry::Find; Describe runs Resolve and picks the
// details builder that fits. ForCurrency and ForEntry go the other way and write codes. Nothing is
// kept between calls; the lookups and the currency icons read shared manager instances.
struct Prefix {
    std::string_view text;
    RewardType currency;  // CatalogueEntry for the item prefixes
    // Read by Parse only when currency is CatalogueEntry; the Weapon in the three currency rows is
    // a filler that never reaches a reference.
    CatalogueKind kind;
};

// No prefix here begins another one, so at most one row matches a code and the order of the rows
// does not matter. A new prefix has to keep that, because Parse stops at the first match.
constexpr std::array<Prefix, 9> kPrefixes = {{
    {"token-", RewardType::Token, CatalogueKind::Weapon},
    {"gold-", RewardType::Gold, CatalogueKind::Weapon},
    {"tp-", RewardType::Tp, CatalogueKind::Weapon},
    {"wpn-", RewardType::CatalogueEntry, CatalogueKind::Weapon},
    {"back-", RewardType::CatalogueEntry, CatalogueKind::Back},
    {"hair-", RewardType::CatalogueEntry, CatalogueKind::Hair},
    {"acsy-", RewardType::CatalogueEntry, CatalogueKind::Accessory},
    {"consumable-", RewardType::CatalogueEntry, CatalogueKind::Consumable},
    {"clothing-", RewardType::CatalogueEntry, CatalogueKind::Clothing},
}};

// Plain decimal digits only: no sign, blank or trailing text.
std::optional<int> WholeNumber(std::string_view text) {
    // Nine digits at most keep the value at or below 999999999, which a 32-bit int holds, so
    // from_chars below cannot overflow. Leading zeros count towards the nine: "007" reads as 7.
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string MiscSprite(std::size_t index) {
    const ResourceManager* resources = ResourceManager::Instance;
    // A missing manager or a short picture list gives an empty reference, so the preview still
    // gets its name and text.
    if (!resources || index >= resources->miscSprites.size()) return {};
    return resources->miscSprites[index].reference;
}
}  // namespace

std::string RewardCode::ForCurrency(RewardType type, int amount) {
    switch (type) {
        case RewardType::Token: return TextFormat::Format("token-{0}", amount);
        case RewardType::Gold: return TextFormat::Format("gold-{0}", amount);
        case RewardType::Tp: return TextFormat::Format("tp-{0}", amount);
        case RewardType::CatalogueEntry: break;
    }
    return {};
}

std::optional<std::string> RewardCode::ForEntry(const RewardEntry& entry) {
    // Writes the form Parse splits again: a hair with id 12 becomes "hair-12".
    auto item = [](std::string_view prefix, const SOItemBase& it) { return std::string(prefix) + std::to_string(it.id); };
    if (auto* e = entry.As<SOWeapon>()) return item("wpn-", *e);
    if (auto* e = entry.As<SOBack>()) return item("back-", *e);
    if (auto* e = entry.As<SOHair>()) return item("hair-", *e);
    if (auto* e = entry.As<SOAccessory>()) return item("acsy-", *e);
    // Jutsu, pets and materials go out without a prefix; Resolve finds their kind again by trying
    // the three catalogues.
    if (auto* e = entry.As<SOJutsu>()) return e->id;
    if (auto* e = entry.As<SOPet>()) return e->Id();
    if (auto* e = entry.As<SOMaterial>()) return e->id;
    if (auto* e = entry.As<SOConsumable>()) return item("consumable-", *e);
    return std::nullopt;
}

std::optional<RewardCode::Parts> RewardCode::Parse(std::string_view code) {
    if (code.empty()) return std::nullopt;
    for (const Prefix& p : kPrefixes) {
        if (!code.starts_with(p.text)) continue;
        auto number = WholeNumber(code.substr(p.text.size()));
        // No other row can match, so the search ends and the whole text, prefix included, becomes
        // the id: "hair-comb" gives entryId "hair-comb".
        if (!number) break;
        Parts parts;
        parts.type = p.currency;
        // "hair-12" gives an item of kind Hair with id 12 and amount 0; "gold-50" gives amount 50
        // and no item.
        if (p.currency == RewardType::CatalogueEntry) {
            parts.item = CatalogueRef{p.kind, *number, {}};
        } else {
            parts.amount = *number;
        }
        return parts;
    }
    Parts parts;
    parts.entryId = std::string(code);
    return parts;
}

RewardCode::Resolved RewardCode::Resolve(std::string_view code) {
    Resolved out;
    auto parts = Parse(code);
    if (!parts) {
        out.error = "empty reward code";
        return out;
    }
    Reward reward;
    reward.type = parts->type;
    reward.amount = parts->amount;
    // Currencies need no lookup and leave entry empty, so a reader has to check the type before
    // using entry.
    if (parts->type != RewardType::CatalogueEntry) {
        out.reward = std::move(reward);
        return out;
    }
    if (parts->item) {
        reward.entry = RewardEntry::Find(*parts->item);
        // A well-formed item code is not tried again as an id text: an unknown number after "wpn-"
        // ends here with an error.
        if (!reward.entry) {
            out.error = "reward code " + std::string(code) + " names no " +
                        std::string(CatalogueKindName(parts->item->kind)) + " of the catalogue";
            return out;
        }
        out.reward = std::move(reward);
        return out;
    }
    // The first kind that knows the id wins, so an id shared by a jutsu and a pet gives the jutsu.
    // The 0 is not read, as Find looks these kinds up by key.
    for (CatalogueKind kind : {CatalogueKind::Jutsu, CatalogueKind::Pet, CatalogueKind::Material}) {
        reward.entry = RewardEntry::Find(CatalogueRef{kind, 0, parts->entryId});
        if (reward.entry) {
            out.reward = std::move(reward);
            return out;
        }
    }
    out.error = "reward code " + std::string(code) + " names no currency, item, jutsu, pet or material";
    return out;
}

ItemDetails RewardCode::CurrencyDetails(RewardType type, int amount) {
    ItemDetails details;
    switch (type) {
        case RewardType::Token:
            details.icon = MiscSprite(1);
            details.name = TextFormat::Format("{0} Tokens", amount);
            details.desc = TextFormat::Format("{0} pcs of Tokens", amount);
            break;
        case RewardType::Gold:
            details.icon = MiscSprite(4);
            details.name = TextFormat::Format("{0} Gold", amount);
            details.desc = TextFormat::Format("{0} pcs of Gold", amount);
            break;
        case RewardType::Tp:
            details.icon = MiscSprite(8);
            details.name = TextFormat::Format("{0} TP", amount);
            details.desc = "Used to upgrade talents skills.";
            break;
        case RewardType::CatalogueEntry: break;
    }
    return details;
}

ItemDetails RewardCode::EntryDetails(const RewardEntry& entry, int qty) {
    ItemDetails details;
    if (auto* jutsu = entry.As<SOJutsu>()) {
        details.icon = jutsu->icon.reference;
        details.name = jutsu->name;
        details.desc = jutsu->GetTooltipText();
    } else if (auto* pet = entry.As<SOPet>()) {
        details.icon = pet->icon.reference;
        details.name = "(Pet) " + pet->petName;
        details.desc = pet->desc;
    } else if (const SOItemBase* item = entry.Item()) {
        // Item() reaches the common base of whichever item kind is held, so they share this
        // branch.
        details.icon = item->icon.reference;
        details.name = TextFormat::Format("{0}x {1}", qty, item->name);
        details.desc = item->GetTooltipText();
    } else if (auto* material = entry.As<SOMaterial>()) {
        details.icon = material->icon.reference;
        details.name = TextFormat::Format("{0}x {1}", qty, material->name);
        details.desc = material->desc;
    }
    return details;
}

ItemDetails RewardCode::ClothingDetails(const SOClothing& clothing) {
    ItemDetails details;
    details.icon = clothing.icon.reference;
    details.name = clothing.name;
    details.desc = clothing.GetTooltipText();
    return details;
}

RewardCode::Description RewardCode::Describe(std::string_view code, int qty) {
    Description out;
    Resolved resolved = Resolve(code);
    if (!resolved) {
        out.error = std::move(resolved.error);
        return out;
    }
    const Reward& reward = *resolved.reward;
    // A currency shows the amount written in its code; qty has no effect on it.
    if (reward.type != RewardType::CatalogueEntry) {
        out.details = CurrencyDetails(reward.type, reward.amount);
    } else if (auto* clothing = reward.entry->As<SOClothing>()) {
        // Tested ahead of EntryDetails, whose item branch would put a count before the name.
        out.details = ClothingDetails(*clothing);
    } else {
        out.details = EntryDetails(*reward.entry, qty);
    }
    return out;
}
