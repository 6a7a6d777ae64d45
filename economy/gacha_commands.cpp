// The roll's and the wish's plans, their grants and their decoders.
#include "economy/gacha_commands.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/pet_records_codec.h"
#include "economy/gacha_draw.h"

namespace {

std::string UserPath(const std::string& userId) {
    return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId);
}

// The owned-item lists of the user document by kind; pets are the "pets" text's.
const char* ListField(CatalogueKind kind) {
    // A kind without a list yields null, which Owns and Grant both test before using the name as a
    // key. Pets also land in the default here, so callers have to handle them first.
    switch (kind) {
        case CatalogueKind::Weapon: return "all_weapons";
        case CatalogueKind::Clothing: return "all_clothing";
        case CatalogueKind::Back: return "all_backs";
        case CatalogueKind::Accessory: return "all_accessories";
        case CatalogueKind::Jutsu: return "all_jutsus";
        default: return nullptr;
    }
}

// Decided by the clothing worn in the stored document, not by a gender field. With no worn
// clothing recorded the answer is false, and the entry's ordinary itemId is granted.
bool IsFemale(const docdb::Document& stored, const std::set<int>& femaleClothing) {
    const docdb::Value* worn = docdb::FindPath(stored, "gear.clothing_id");
    return worn && femaleClothing.contains(static_cast<int>(worn->ToInt64()));
}

// What the character owns as the transaction reads it, with what this plan grants on top, so
// the second of two equal eggs of one pull finds the first one's grant.
class Ownership {
public:
    Ownership(const docdb::Document& stored, bool female) : stored_(stored), female_(female) {
        // A missing or non-text "pets" field is read as an empty string, while text that
        // PetRecords::Read cannot parse leaves pets_ empty.
        const docdb::Value* pets = docdb::FindField(stored, "pets");
        const std::string* text = pets ? pets->if_text() : nullptr;
        pets_ = PetRecords::Read(text ? *text : std::string());
    }

    // A kind the character keeps no list of is never owned (and granting it adds nothing).
    bool Owns(const SOGachaReward& reward) const {
        // Token, gold and TP entries can be won any number of times, so they are never owned.
        if (!reward.permanent) return false;
        const CatalogueRef& ref = *reward.permanent;
        if (ref.kind == CatalogueKind::Pet) return !pets_ || pets_->Has(ref.key);
        const char* field = ListField(ref.kind);
        if (!field) return false;
        const docdb::Value element = ElementOf(reward);
        // Grants made earlier in this plan are checked before the stored list, because the
        // document in stored_ does not change while the plan runs. Indexing with [] may create an
        // empty list for the field, which WriteInto skips.
        if (std::find(added_[field].begin(), added_[field].end(), element) != added_[field].end()) return true;
        const docdb::List* held = docdb::FieldOrNull(stored_, field).if_list();
        // Elements match only within their own type: text against a jutsu key, anything else as a
        // number against an item id. An id held as the text "12" therefore does not match the
        // number 12.
        return held && std::any_of(held->begin(), held->end(), [&](const docdb::Value& v) {
                   return v.if_text() ? element.if_text() && *v.if_text() == *element.if_text()
                                      : element.if_int() && v.ToInt64() == *element.if_int();
               });
    }

    // Both plans call this only after Owns has said no. For a pet that order matters, since Set
    // writes 0, 0 for the key and should not run on one that already has a record.
    void Grant(const SOGachaReward& reward) {
        if (!reward.permanent) return;
        const CatalogueRef& ref = *reward.permanent;
        if (ref.kind == CatalogueKind::Pet) {
            // Unreadable records leave petsChanged_ false, so WriteInto does not touch the stored
            // text.
            if (pets_) {
                pets_->Set(ref.key, 0, 0);
                petsChanged_ = true;
            }
            return;
        }
        if (const char* field = ListField(ref.kind)) added_[field].push_back(ElementOf(reward));
    }

    // Lists are written as array unions, so the merge names only the new elements and need not
    // repeat what the document holds. Pets live in one text, which has to be written back whole,
    // and only if a pet was added.
    void WriteInto(docdb::Document& merge) const {
        for (const auto& [field, elements] : added_) {
            if (!elements.empty()) merge[field] = docdb::ArrayUnion(elements);
        }
        if (petsChanged_) merge["pets"] = pets_->Write();
    }

private:
    // The value has to be the same for the ownership check and the grant, so both take it from
    // here. With itemId 40 and femaleClothingId 41, a female character is checked for and given
    // 41, any other 40; a femaleClothingId of 0 means there is no variant and 40 serves both.
    docdb::Value ElementOf(const SOGachaReward& reward) const {
        const CatalogueRef& ref = *reward.permanent;
        if (ref.kind == CatalogueKind::Jutsu) return ref.key;
        const bool female = ref.kind == CatalogueKind::Clothing && female_ && reward.femaleClothingId != 0;
        return std::int64_t{female ? reward.femaleClothingId : ref.itemId};
    }

    // Held by reference: the document read by the plan has to outlive this object.
    const docdb::Document& stored_;
    bool female_;
    // Damaged pet records are never overwritten: every pet counts as owned then.
    std::optional<PetRecords> pets_;
    bool petsChanged_ = false;
    // Mutable because the const Owns looks lists up with [], which can insert an empty one.
    mutable std::map<std::string, docdb::List> added_;
};

// The amounts an entry without a permanent reward adds.
void AddAmount(const SOGachaReward& reward, std::int64_t& token, std::int64_t& gold, std::int64_t& tp) {
    // A permanent entry's intValue is ignored here; its gold, when it is owned already, comes from
    // GetGoldCounterValue in the roll's plan.
    if (reward.permanent) return;
    switch (reward.type) {
        case GachaRewardType::Token: token += reward.intValue; break;
        case GachaRewardType::Gold: gold += reward.intValue; break;
        case GachaRewardType::Tp: tp += reward.intValue; break;
        case GachaRewardType::Permanent: break;
    }
}

// A net amount of 0 is left out of the change. A single roll that costs 100 and wins 100 tokens
// thus adds no "token" entry at all.
void PutAmounts(UserChangeCommand::Change& change, std::int64_t token, std::int64_t gold, std::int64_t tp) {
    if (token != 0) change.add.emplace_back("token", token);
    if (gold != 0) change.add.emplace_back("gold", gold);
    if (tp != 0) change.add.emplace_back("tp", tp);
}

// The mutex guards only the pointer. The map behind it is const and is replaced as a whole, so
// readers can use it without the lock once they hold their own shared_ptr.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<const std::map<std::string, GachaTerms>> pools;
};

Installed& Tables() {
    static Installed tables;
    return tables;
}

// Returns a copy of the pointer, which keeps this table alive for the caller even if another one
// is installed meanwhile.
std::shared_ptr<const std::map<std::string, GachaTerms>> CurrentPools() {
    Installed& t = Tables();
    std::lock_guard lock(t.mutex);
    return t.pools;
}

// The server's own table of the pool; none before the tables are installed.
const GachaTerms* ServerTerms(const std::map<std::string, GachaTerms>* pools, const std::string& poolId) {
    // A pool with no entries is reported like an unknown one. The returned pointer goes into the
    // map, so the caller must hold on to the shared_ptr while using it.
    if (!pools) return nullptr;
    const auto it = pools->find(poolId);
    return it == pools->end() || it->second.entries.empty() ? nullptr : &it->second;
}

// The draw is the server's: a parameter beyond what a command takes (a drawn reward, an
// amount, a seed) is refused rather than ignored, so a client that sends one learns it.
bool OnlyFields(const docdb::Document& params, std::initializer_list<const char*> allowed) {
    // Empty parameters pass, as there is no field to object to; a required field that is absent is
    // left to the decoder's own reading.
    return std::all_of(params.begin(), params.end(), [&](const auto& field) {
        return std::any_of(allowed.begin(), allowed.end(), [&](const char* name) { return field.first == name; });
    });
}

}  // namespace

// The entries have to be filled first, since the second step walks them to find the clothing to
// look up. Without an item catalogue the entries stay usable and femaleClothing is empty, so no
// character counts as female.
GachaTerms GachaTerms::FromCatalogues(const std::string& poolId) {
    GachaTerms terms;
    if (const ContentCatalogue* content = ContentCatalogue::Instance) {
        if (std::optional<GachaPool> pool = content->GetGachaPool(poolId)) terms.entries = std::move(pool->entries);
    }
    if (const ItemCatalogue* items = ItemCatalogue::Instance) {
        for (const SOGachaReward& entry : terms.entries) {
            if (!entry.permanent || entry.permanent->kind != CatalogueKind::Clothing) continue;
            // Both ids of the entry are looked up, and only those the catalogue marks as female
            // are kept. The set therefore knows the clothing of this table, not of the whole
            // catalogue.
            for (int id : {entry.permanent->itemId, entry.femaleClothingId}) {
                if (items->IsClothingFemale(id).value_or(false)) terms.femaleClothing.insert(id);
            }
        }
    }
    return terms;
}

// ---- The roll -------------------------------------------------------------------------------

GachaRoll::GachaRoll(const std::string& userId, int count, GachaTerms terms, std::uint64_t seed)
    : path_(UserPath(userId)), count_(count), terms_(std::move(terms)), seed_(seed) {}

// An answer without the list gives no eggs, and an element that is not a map is skipped, so the
// result can be shorter than the list.
std::vector<GachaEgg> GachaRoll::EggsOf(const docdb::Document& result) {
    std::vector<GachaEgg> eggs;
    const docdb::List* list = docdb::FieldOrNull(result, kEggs).if_list();
    if (!list) return eggs;
    for (const docdb::Value& value : *list) {
        const docdb::Map* egg = value.if_map();
        if (!egg) continue;
        eggs.push_back({static_cast<std::size_t>(docdb::FieldOrNull(*egg, "entry").ToInt64()),
                        static_cast<int>(docdb::FieldOrNull(*egg, "gold").ToInt64())});
    }
    return eggs;
}

CommandPlan GachaRoll::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    // The decoder checks the count too, but a command can also be constructed directly, and CostOf
    // would price any other count at 100 each.
    if (count_ != 1 && count_ != 10) return docdb::Outcome{docdb::Status::InvalidArgument, "a roll is of 1 or 10"};
    if (docdb::FieldOrNull(*user, "level").ToInt64() < kMinLevel) return CommandRefusal{kLevelTooLow};
    const int cost = CostOf(count_);
    // The full price has to be in the balance before anything is drawn, so tokens won in this pull
    // cannot help pay for it.
    if (UserChangeCommand::StoredBalance(*user, "token") < cost) return CommandRefusal{kInsufficient};
    if (terms_.entries.empty()) return CommandRefusal{GachaDraw::kInvalidDistribution};

    // A new generator from the same seed on each call draws the same entries again. Whether an egg
    // is granted or converted still follows from the document read this time.
    engine::Random rng(seed_);
    Ownership owned(*user, IsFemale(*user, terms_.femaleClothing));
    // The price and the winnings are netted into one change: ten rolls start at -900, and an egg
    // of 50 tokens makes it -850.
    std::int64_t token = -cost, gold = 0, tp = 0;
    docdb::List eggs;
    for (int roll = 0; roll < count_; ++roll) {
        // Dereferenced without a test because the table is known not to be empty here. At adds the
        // weights in the same order both times, so with weights of 0 or more the last running
        // total equals the sum and some entry is reached.
        const std::size_t index = *GachaDraw::Pick(terms_.entries, rng);
        const SOGachaReward& reward = terms_.entries[index];
        int converted = 0;
        // If a pull draws the same unowned weapon twice, the first egg is granted with gold 0, and
        // the second finds that grant in Ownership and pays its gold value instead.
        if (reward.permanent && owned.Owns(reward)) {
            converted = reward.GetGoldCounterValue();
            gold += converted;
        } else {
            owned.Grant(reward);
            AddAmount(reward, token, gold, tp);
        }
        // The egg carries an index, so whoever reads the answer needs a table with the same entry
        // order.
        eggs.push_back(docdb::Map{{"entry", static_cast<std::int64_t>(index)}, {"gold", converted}});
    }
    UserChangeCommand::Change change;
    PutAmounts(change, token, gold, tp);
    owned.WriteInto(change.merge);
    change.shortMessage = kInsufficient;
    change.result = {{kEggs, std::move(eggs)}};
    return UserChangeCommand::Planned(path_, *user, std::move(change));
}

// ---- The wish -------------------------------------------------------------------------------

WishingTreeWish::WishingTreeWish(const std::string& userId, GachaTerms terms, std::uint64_t seed)
    : path_(UserPath(userId)), terms_(std::move(terms)), seed_(seed) {}

std::optional<std::size_t> WishingTreeWish::EntryOf(const docdb::Document& result) {
    // A missing, non-integer or negative entry gives none; cast unchecked, -1 would become a huge
    // index.
    const std::int64_t* entry = docdb::FieldOrNull(result, kEntry).if_int();
    return entry && *entry >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(*entry)) : std::nullopt;
}

CommandPlan WishingTreeWish::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = OwnUserRead(read);
    if (!user) return MissingOwnUser();
    const docdb::Value* allowance = docdb::FindPath(*user, kAllowanceField);
    if (!allowance || allowance->ToInt64() <= 0) return CommandRefusal{kAlreadyWished};
    if (terms_.entries.empty()) return CommandRefusal{GachaDraw::kInvalidDistribution};

    engine::Random rng(seed_);
    Ownership owned(*user, IsFemale(*user, terms_.femaleClothing));
    // Amount entries never count as owned, so one with weight keeps a wish possible even when
    // every permanent reward is held.
    const std::optional<std::size_t> index = GachaDraw::PickNotOwned(
        terms_.entries, rng, [&](std::size_t i) { return owned.Owns(terms_.entries[i]); });
    if (!index) return CommandRefusal{kNoWish};
    const SOGachaReward& reward = terms_.entries[*index];
    std::int64_t token = 0, gold = 0, tp = 0;
    owned.Grant(reward);
    AddAmount(reward, token, gold, tp);
    UserChangeCommand::Change change;
    PutAmounts(change, token, gold, tp);
    owned.WriteInto(change.merge);
    // Set to 0 rather than lowered by one: a stored allowance of 3 would also be used up by a
    // single wish.
    change.merge["metadata"] = docdb::Map{{"wishing_tree", 0}};
    change.result = {{kEntry, static_cast<std::int64_t>(*index)}};
    return UserChangeCommand::Planned(path_, *user, std::move(change));
}

// ---- The character's model ------------------------------------------------------------------

void ApplyGachaGrant(PlayerData& player, const SOGachaReward& reward, bool female) {
    // Only permanent rewards are applied here. Token, gold and TP amounts are left to the caller.
    if (!reward.permanent) return;
    const CatalogueRef& ref = *reward.permanent;
    switch (ref.kind) {
        case CatalogueKind::Weapon: player.SetOwnedWeapon(ref.itemId, true); return;
        case CatalogueKind::Back: player.SetOwnedBackItem(ref.itemId, true); return;
        case CatalogueKind::Accessory: player.SetOwnedAccessory(ref.itemId, true); return;
        case CatalogueKind::Clothing:
            player.SetOwnedClothing(female && reward.femaleClothingId != 0 ? reward.femaleClothingId : ref.itemId, true);
            return;
        case CatalogueKind::Jutsu:
            // The key is appended only if absent, so applying the same grant twice does not list
            // the jutsu twice.
            if (std::find(player.allJutsus.begin(), player.allJutsus.end(), ref.key) == player.allJutsus.end())
                player.allJutsus.push_back(ref.key);
            return;
        case CatalogueKind::Pet:
            // Text that cannot be parsed stays as it is, and a pet that already has a record keeps
            // it.
            if (std::optional<PetRecords> pets = PetRecords::Read(player.jsonPets); pets && !pets->Has(ref.key)) {
                pets->Set(ref.key, 0, 0);
                player.jsonPets = pets->Write();
            }
            return;
        default: return;
    }
}

// ---- The server's side ------------------------------------------------------------------------

void InstallGachaCommandTables(std::map<std::string, GachaTerms> pools) {
    // The new map is published under the lock and replaces the old one entirely. A decoder already
    // working with the old table finishes with it.
    Installed& t = Tables();
    std::lock_guard lock(t.mutex);
    t.pools = std::make_shared<const std::map<std::string, GachaTerms>>(std::move(pools));
}

void RegisterGachaCommands() {
    CommandWire::Register(CommandKind::GachaRoll, [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
        if (!OnlyFields(params, {"count"})) return std::string("the server draws the roll: only its count is taken");
        WireParams read(params);
        // The range admits 1 to 10, so the next line has to turn away 2 to 9.
        const std::int64_t count = read.Int("count", 1, 10);
        if (read.ok() && count != 1 && count != 10) read.Refuse("\"count\" is out of range: a roll is of 1 or 10");
        const auto pools = CurrentPools();
        const GachaTerms* terms = ServerTerms(pools.get(), GachaRoll::kPoolId);
        if (!terms) read.Refuse("no gacha pool in the server's content");
        // This return must stay ahead of the dereference of terms below, because a missing pool is
        // among the refusals it covers.
        if (!read.ok()) return read.Error();
        // The command gets its own copy of the terms and does not depend on the installed table
        // afterwards. The seed is drawn once here, outside the plan, so that retries share it.
        return std::make_shared<const GachaRoll>(caller.userId, static_cast<int>(count), *terms, engine::Random().NextBits());
    });
    CommandWire::Register(CommandKind::WishingTreeWish, [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
        if (!params.empty()) return std::string("the server draws the wish: it takes no parameters");
        const auto pools = CurrentPools();
        const GachaTerms* terms = ServerTerms(pools.get(), WishingTreeWish::kPoolId);
        if (!terms) return std::string("no wishing tree pool in the server's content");
        return std::make_shared<const WishingTreeWish>(caller.userId, *terms, engine::Random().NextBits());
    });
}
