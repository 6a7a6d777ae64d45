// Reward codes: the short texts that name one reward, and what a reward shows in its preview.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/item_details_popup.h"
#include "shell/reward_entry.h"

enum class RewardType : int { CatalogueEntry = 0, Token = 1, Gold = 2, Tp = 3 };

// Currencies are "token-{0}", "gold-{0}" and "tp-{0}" with an amount; items "wpn-{0}",
// "back-{0}", "hair-{0}", "acsy-{0}", "consumable-{0}" and "clothing-{0}" with the item's id;
// a jutsu, pet or material is its own id text. Numbers are plain decimal digits that fit an
// int. Main thread only (the lookups ask the catalogue managers).
class RewardCode {
public:
    // The syntax of a code, before any catalogue is asked.
    struct Parts {
        RewardType type = RewardType::CatalogueEntry;
        // The currency amount.
        int amount = 0;
        // An item named by prefix and id.
        std::optional<CatalogueRef> item;
        // Otherwise the id text of a jutsu, pet or material.
        std::string entryId;
    };

    // What a code gives, with its entry looked up.
    struct Reward {
        RewardType type = RewardType::CatalogueEntry;
        int amount = 0;
        std::optional<RewardEntry> entry;
    };

    // A reward, or the reason the code names none (for the log).
    struct Resolved {
        std::optional<Reward> reward;
        std::string error;
        explicit operator bool() const { return reward.has_value(); }
    };

    // "token-5"; empty for CatalogueEntry or a value outside the enumeration.
    static std::string ForCurrency(RewardType type, int amount);
    // The code of an entry given as such; none for clothing and plain gear, whose codes come
    // from a clothing pair.
    static std::optional<std::string> ForEntry(const RewardEntry& entry);

    // None only for the empty text. A known prefix followed by anything but a whole number
    // reads as an id text, since a jutsu, pet or material id may start like a prefix.
    static std::optional<Parts> Parse(std::string_view code);
    static Resolved Resolve(std::string_view code);

    // The preview records of a reward. Icons come from the resource manager's miscellaneous
    // pictures (1 tokens, 4 gold, 8 TP) for currencies and from the entry otherwise.
    static ItemDetails CurrencyDetails(RewardType type, int amount);
    // Items and materials are counted ("3x Name"); jutsu and pets are not.
    static ItemDetails EntryDetails(const RewardEntry& entry, int qty);
    // Clothing chosen from a clothing pair: its name without a count.
    static ItemDetails ClothingDetails(const SOClothing& clothing);
    // What a code shows, with qty counting items and materials; the error when it names none.
    struct Description {
        std::optional<ItemDetails> details;
        std::string error;
    };
    static Description Describe(std::string_view code, int qty = 1);
};
