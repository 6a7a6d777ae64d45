// The plans of the village invasion's battles and reward claims, and their decoders.
#include "guild/village_invasion_commands.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <utility>

#include "backend/command_wire.h"
#include "backend/server_time.h"
#include "data/material_stock_codec.h"
#include "data/pet_records_codec.h"
#include "data/so_material.h"
#include "data/text_format.h"
#include "shell/game_utility.h"
#include "guild/guild_store_names.h"

namespace {

using FM = FirebaseManager;
using Rules = VillageInvasionRules;

// An id that is no document id gives an empty path, so malformed text is not spliced into the
// users collection's path.
std::string UserPathOf(const std::string& userId) {
    return FM::IsDocumentId(userId) ? FM::DocumentPath(FM::kUsersCollection, userId) : std::string();
}

// Both ids are tested here because EventPath answers a bad event id with an empty string, and
// appending to that would give a path that starts at the collection. With collection "c" and id
// "u1" the result is the event's own path followed by "/c/u1".
std::string Below(const std::string& eventId, const char* collection, const std::string& id) {
    return FM::IsDocumentId(id) && FM::IsDocumentId(eventId) ? Rules::EventPath(eventId) + "/" + collection + "/" + id
                                                             : std::string();
}

// A missing field counts as 0, so an event without "enemies" has none left and a user without
// "token" has nothing to spend.
std::int64_t NumberAt(const docdb::Document& doc, const char* field) {
    const docdb::Value* stored = docdb::FindPath(doc, field);
    return stored ? stored->ToInt64() : 0;
}

// The event's name tells one run from another: entries, battles and claim logs carry it, and a
// leaderboard entry with a different name belongs to an earlier run.
std::string EventNameOf(const docdb::Document& event) { return docdb::FieldOrNull(event, "event_name").ToText(); }

// A failed outcome rather than a CommandRefusal: the plans refuse with a text when a rule is not
// met, while an absent event document is an error of the data.
docdb::Outcome MissingEvent() { return docdb::Outcome{docdb::Status::NotFound, "the invasion event is missing"}; }

// The balances a reward kind adds to; every other kind is a catalogue entry.
const char* BalanceOf(const std::string& kind) {
    // The match is exact and case matters: the reward says "Token" while the user's field is
    // "token". A null result sends the claim on to ItemOf.
    if (kind == "Token") return "token";
    if (kind == "Gold") return "gold";
    if (kind == "Tp") return "tp";
    return nullptr;
}

// A token change's line of the player's activity log, in the commit that moves the tokens.
// Small changes are not logged, as the wallet does not log them.
void LogTokens(CommandChange& change, const std::string& userId, const docdb::Value& name, const std::string& reason,
               std::int64_t amount, std::int64_t balance, docdb::Timestamp::DateTime now, docdb::Document logWrite = {}) {
    // The bound itself is still a small change: exactly kLoggedTokenChange gained or spent adds no
    // line, one more does.
    if (amount > Rules::kLoggedTokenChange || amount < -Rules::kLoggedTokenChange) {
        logWrite["user_id"] = userId;
        logWrite["name"] = name;
        logWrite["logs"] = docdb::ArrayUnion({docdb::Map{{"event", reason},
                                                         {"value", amount},
                                                         {"balance", balance},
                                                         {"date", docdb::Timestamp::FromDateTime(now)},
                                                         {"type", Rules::kTokenLogType}}});
    }
    // `logWrite` may arrive holding the claim's own entry, which has to be written even when no
    // token line joined it. Both go to the same document, so they travel in one merge. A small
    // change with nothing handed in writes nothing.
    if (!logWrite.empty()) change.Merge(FM::DocumentPath(FM::kUserLogsCollection, userId), std::move(logWrite));
}

// The owned lists of the user document by kind; pets and materials are texts of their own.
const char* ListField(CatalogueKind kind) {
    // GrantItem uses this name as the key of its merge for each kind it has no case for. A kind
    // added to the catalogue therefore needs a field here or a case there before a reward may name
    // it.
    switch (kind) {
        case CatalogueKind::Weapon: return "all_weapons";
        case CatalogueKind::Back: return "all_backs";
        case CatalogueKind::Hair: return "all_hairs";
        case CatalogueKind::Clothing: return "all_clothing";
        case CatalogueKind::Accessory: return "all_accessories";
        case CatalogueKind::Consumable: return "all_items";
        case CatalogueKind::Jutsu: return "all_jutsus";
        default: return nullptr;
    }
}

// The entry an item reward names: an item kind by its id (a whole number), a jutsu, pet or material
// by an id text; a material also by the category of the stock it is filed under.
std::optional<InvasionItem> ItemOf(const docdb::Document& reward, const std::string& kind) {
    // An empty result means the reward document cannot be honoured, and the claim then refuses it
    // as it would a missing reward. Nothing of the user is looked at here.
    const std::optional<CatalogueKind> parsed = ParseCatalogueKind(kind);
    if (!parsed) return std::nullopt;
    InvasionItem item;
    item.ref.kind = *parsed;
    const docdb::Value& id = docdb::FieldOrNull(reward, "item");
    if (IsItemKind(*parsed)) {
        // The id must be stored as an integer and fit an int, since it is narrowed two lines
        // below: 2147483647 passes, 2147483648 and -1 do not.
        const std::int64_t* number = id.if_int();
        if (!number || *number < 0 || *number > std::numeric_limits<int>::max()) return std::nullopt;
        item.ref.itemId = static_cast<int>(*number);
    } else {
        const std::string* text = id.if_text();
        // Jutsu, pet and material keys are held to the form of a document id before they reach the
        // user's lists and texts.
        if (!text || !FM::IsDocumentId(*text)) return std::nullopt;
        item.ref.key = *text;
    }
    if (*parsed == CatalogueKind::Material) {
        // The stock files the pieces under this text as given, so it has to equal one of the known
        // type keys; a misspelt category makes the reward invalid instead of opening a new one.
        item.category = docdb::FieldOrNull(reward, "category").ToText();
        bool known = false;
        for (int type = 0; type < kMaterialTypeCount; ++type)
            known = known || item.category == MaterialTypeKey(static_cast<MaterialType>(type));
        if (!known) return std::nullopt;
        // The quantity is read for materials alone; other kinds keep the default of InvasionItem.
        // The clamp means a stored 0 or a negative number still gives 1 piece, and a huge one
        // gives kMaxCount at most.
        item.quantity = static_cast<int>(
            std::clamp<std::int64_t>(docdb::FieldOrNull(reward, "quantity").ToInt64(), 1, MaterialStock::kMaxCount));
    }
    return item;
}

// Writes the item into the merge of the user document; a refusal's text when it cannot be
// given. A damaged pet or material text is never overwritten.
std::optional<std::string> GrantItem(const docdb::Document& user, const InvasionItem& item, docdb::Document& merge) {
    // Success is the empty optional, a text is the refusal. `merge` is touched just before a
    // success, so a refused grant leaves it as it was. `user` must be the snapshot of the same
    // transaction, because pets, materials and consumables are rewritten whole from what it holds.
    const CatalogueRef& ref = item.ref;
    switch (ref.kind) {
        case CatalogueKind::Pet: {
            // An absent field, or one that is not text, is read as an empty text; a text that
            // fails to read ends in the refusal below.
            const std::string* text = docdb::FieldOrNull(user, "pets").if_text();
            std::optional<PetRecords> pets = PetRecords::Read(text ? *text : std::string());
            if (!pets) return std::string(invasion_text::kDamagedSave);
            // A pet owned already starts again from nothing.
            pets->Set(ref.key, 0, 0);
            // The whole text is replaced, the other pets included, which is why it was decoded
            // from the stored one first.
            merge["pets"] = pets->Write();
            return std::nullopt;
        }
        case CatalogueKind::Material: {
            const std::string* text = docdb::FieldOrNull(user, "materials").if_text();
            std::optional<MaterialStock> stock = MaterialStock::Read(text ? *text : std::string());
            if (!stock) return std::string(invasion_text::kDamagedSave);
            stock->Add(item.category, ref.key, item.quantity);
            merge["materials"] = stock->Write();
            return std::nullopt;
        }
        case CatalogueKind::Consumable: {
            // Each piece is one element of the list, so its size is the storage in use. With a
            // capacity of 20, a list of 19 takes one more and a list of 20 is refused. A missing
            // or non-positive capacity falls back to the default, and a missing list counts as
            // empty.
            const docdb::List* held = docdb::FieldOrNull(user, "all_items").if_list();
            const std::int64_t stored = docdb::FieldOrNull(user, "item_storage_capacity").ToInt64();
            const std::int64_t capacity = stored > 0 ? stored : Rules::kDefaultItemCapacity;
            if (held && static_cast<std::int64_t>(held->size()) >= capacity) return std::string(invasion_text::kStorageFull);
            // Pieces repeat, so the list is written whole: a union would drop a second one.
            docdb::List items = held ? *held : docdb::List{};
            items.push_back(std::int64_t{ref.itemId});
            merge["all_items"] = std::move(items);
            return std::nullopt;
        }
        // Jutsus and the kinds below are owned or not owned, so a union fits: a reward the player
        // has already adds no second element, and the claim still goes through.
        case CatalogueKind::Jutsu: merge["all_jutsus"] = docdb::ArrayUnion({ref.key}); return std::nullopt;
        default: merge[ListField(ref.kind)] = docdb::ArrayUnion({std::int64_t{ref.itemId}}); return std::nullopt;
    }
}

}  // namespace

// The paths of entries, battles and rewards are built on this one, so a bad event id leaves them
// all empty.
std::string VillageInvasionRules::EventPath(const std::string& eventId) {
    return FM::IsDocumentId(eventId) ? FM::DocumentPath(GuildStore::kBattleEventsCollection, eventId) : std::string();
}
// One entry per player and event, reused from run to run; KillsOf and the settlement compare its
// "event_name" to tell whether its kills still count.
std::string VillageInvasionRules::EntryPath(const std::string& userId, const std::string& eventId) {
    return Below(eventId, GuildStore::kLeaderboardCollection, userId);
}
// One battle document per player and event: beginning a new battle overwrites the former one's
// key, and with it the chance to settle the former.
std::string VillageInvasionRules::BattlePath(const std::string& userId, const std::string& eventId) {
    return Below(eventId, kBattlesCollection, userId);
}
std::string VillageInvasionRules::RewardPath(const std::string& code, const std::string& eventId) {
    return Below(eventId, kRewardsCollection, code);
}

// A user who has no energy field yet counts as having the full daily energy, not 0. Beginning a
// battle has to respect this when it chooses how to write the field.
int VillageInvasionRules::EnergyOf(const docdb::Document& user) {
    const docdb::Value* stored = docdb::FindPath(user, kEnergyField);
    return stored ? stored->ToInt32() : kDailyEnergy;
}

// An absent entry and one of another run both count 0 kills, so 40 kills made under an earlier
// event name buy nothing in this run. A negative number is read as 0.
int VillageInvasionRules::KillsOf(const docdb::Snapshot& entry, const std::string& eventName) {
    if (!entry.exists() || docdb::FieldOrNull(*entry.data, "event_name").ToText() != eventName) return 0;
    return std::max(docdb::FieldOrNull(*entry.data, "kills").ToInt32(), 0);
}

bool VillageInvasionRules::Begun(const docdb::Document& event, docdb::Timestamp::DateTime now) {
    // An event without a readable "time_begin" counts as begun.
    const std::optional<docdb::Timestamp::DateTime> begin = docdb::FieldOrNull(event, "time_begin").ToDateTime();
    if (!begin) return true;
    // Whole seconds are compared and the fraction is cut off: 0.9 seconds after the beginning
    // counts as 0 and is too early, 1.0 seconds after is open.
    return std::chrono::duration_cast<std::chrono::seconds>(now - *begin).count() >= 1;
}

// Rank is the position in the result, which TopPlaceOf relies on. The filter keeps entries of
// earlier runs out, as they stay in the same collection. A negative `places` becomes 0 before the
// cast, which would otherwise turn it into an enormous limit.
docdb::Query InvasionBoardQuery(const std::string& eventName, int places, const std::string& eventId) {
    docdb::Query query(Rules::EventPath(eventId) + "/" + GuildStore::kLeaderboardCollection);
    query.WhereEqual("event_name", eventName)
        .OrderBy("kills", docdb::Direction::Descending)
        .Limit(static_cast<std::size_t>(std::max(places, 0)));
    return query;
}

// ---- A battle begun ------------------------------------------------------------------------

VillageInvasionBattle::VillageInvasionBattle(std::string userId, std::string battleKey, int enemies, bool refill,
                                             docdb::Timestamp::DateTime now, const std::string& eventId)
    : userId_(std::move(userId)),
      eventId_(eventId),
      userPath_(UserPathOf(userId_)),
      eventPath_(Rules::EventPath(eventId)),
      battlePath_(Rules::BattlePath(userId_, eventId)),
      battleKey_(std::move(battleKey)),
      enemies_(enemies),
      refill_(refill),
      now_(now) {}

// The snapshots come in the order user, event, battle. The size is tested first so that the
// indexing after it is within bounds. The plan writes nothing itself: it returns the change, and
// each refusal drops whatever the change had gathered.
CommandPlan VillageInvasionBattle::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 3 || !read[0].exists()) return MissingOwnUser();
    if (!read[1].exists()) return MissingEvent();
    const docdb::Document& user = *read[0].data;
    const docdb::Document& event = *read[1].data;
    CommandChange change;
    // Filled in ahead for the repeated battle, which reports the energy as it stands now and
    // changes nothing. That test precedes the rules below, so a retry is answered even when the
    // enemies have run out in the meantime.
    change.result = {{kInvasionChangedField, false}, {kInvasionEnergyField, Rules::EnergyOf(user)}};
    // The same battle begun twice (a retried post) spends once.
    if (read[2].exists() && docdb::FieldOrNull(*read[2].data, "battle").ToText() == battleKey_) return change;
    // The count stored here later caps the kills that the settlement accepts, so it is bounded
    // before it is written.
    if (enemies_ < 1 || enemies_ > Rules::kMostEnemies) return CommandRefusal{invasion_text::kNotGenerated};
    if (!Rules::Begun(event, now_)) return CommandRefusal{invasion_text::kNotStarted};
    // Beginning a battle takes no enemies from the event; they are subtracted at settlement, so
    // several players may be fighting over the same last ones.
    if (NumberAt(event, "enemies") < 1) return CommandRefusal{invasion_text::kNoEnemies};
    int gained = 0;
    if (refill_) {
        // Holding exactly kRefillTokens is enough and leaves 0.
        if (NumberAt(user, "token") < Rules::kRefillTokens) return CommandRefusal{invasion_text::kInsufficientTokens};
        change.Increment(userPath_, "token", -Rules::kRefillTokens);
        // The logged balance is worked out by hand, since the snapshot still shows the tokens from
        // before the increment above.
        LogTokens(change, userId_, docdb::FieldOrNull(user, "name"), invasion_text::kRefillReason, -Rules::kRefillTokens,
                  NumberAt(user, "token") - Rules::kRefillTokens, now_);
        gained = Rules::kRefillEnergy;
    }
    // The refill counts before the battle's own cost, so a player at 0 energy can pay and start in
    // one commit.
    const int energy = Rules::EnergyOf(user) + gained;
    // Returning here abandons the token charge and its log line along with the change, so nobody
    // pays for a refill without getting the battle.
    if (energy < 1) return CommandRefusal{invasion_text::kNoEnergy};
    // A stored number takes one relative change for refill and cost together: from 4 without a
    // refill it moves by -1 to 3. An absent field stands for kDailyEnergy, which an increment
    // could not know, so that case writes the final number itself.
    if (docdb::FindPath(user, Rules::kEnergyField)) {
        change.Increment(userPath_, Rules::kEnergyField, gained - 1);
    } else {
        change.Mark(userPath_, Rules::kEnergyField, energy - 1);
    }
    // "settled" starts false and the key is the new battle's; the settlement demands both the same
    // key and this document's enemy count.
    change.Set(battlePath_, {{"battle", battleKey_},
                             {"user_id", userId_},
                             {"event_name", EventNameOf(event)},
                             {"enemies", enemies_},
                             {"settled", false}});
    change.result = {{kInvasionChangedField, true}, {kInvasionEnergyField, energy - 1}};
    return change;
}

// The user and the time are left out: the decoder takes both from the caller. The field names must
// stay those the decoder in RegisterCommands reads.
std::optional<docdb::Document> VillageInvasionBattle::Params() const {
    return docdb::Document{{"event", eventId_}, {"battle", battleKey_}, {"enemies", enemies_}, {"refill", refill_}};
}

// ---- A battle settled ----------------------------------------------------------------------

VillageInvasionReward::VillageInvasionReward(std::string userId, std::string name, std::string nameColor,
                                             std::string battleKey, int kills, const std::string& eventId)
    : userId_(std::move(userId)),
      name_(std::move(name)),
      nameColor_(FM::IsNameColor(nameColor) ? std::move(nameColor) : std::string(FM::kDefaultNameColor)),
      battleKey_(std::move(battleKey)),
      kills_(kills),
      eventId_(eventId),
      eventPath_(Rules::EventPath(eventId)),
      entryPath_(Rules::EntryPath(userId_, eventId)),
      battlePath_(Rules::BattlePath(userId_, eventId)) {}

// The snapshots come in the order event, entry, battle. The user document is not read, because a
// settlement changes the event's enemies, the player's entry and the battle, and no balance.
CommandPlan VillageInvasionReward::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 3 || !read[0].exists()) return MissingEvent();
    const docdb::Document& event = *read[0].data;
    const std::string eventName = EventNameOf(event);
    const int own = Rules::KillsOf(read[1], eventName);
    const docdb::Document* battle = read[2].exists() ? &*read[2].data : nullptr;
    // A key that differs means the player has begun another battle since, or none at all; its
    // result can no longer be counted.
    if (!battle || docdb::FieldOrNull(*battle, "battle").ToText() != battleKey_)
        return CommandRefusal{invasion_text::kNoBattle};
    CommandChange change;
    // A repeated settlement answers with what the first one took and leaves the enemies alone.
    // `own` needs no addition here, since the entry already includes that battle's kills.
    if (docdb::FieldOrNull(*battle, "settled").ToBool()) {
        change.result = {{kInvasionChangedField, false},
                         {kInvasionTakenField, docdb::FieldOrNull(*battle, "taken").ToInt32()},
                         {kInvasionKillsField, own}};
        return change;
    }
    // The claimed kills are held to the enemies recorded when the battle began: with 4 recorded, 4
    // pass and 5 are refused. Refusing comes before any write, so the battle can still be settled
    // with a valid count.
    if (kills_ < 0 || kills_ > docdb::FieldOrNull(*battle, "enemies").ToInt64())
        return CommandRefusal{invasion_text::kTooManyKills};
    // Others may have taken the last enemies meanwhile: only those still left count.
    const std::int64_t left = std::max<std::int64_t>(NumberAt(event, "enemies"), 0);
    // With 5 kills reported and 3 enemies left, `taken` is 3, and that number goes to the event,
    // the entry and the battle alike. The event therefore does not drop below 0.
    const std::int64_t taken = std::min<std::int64_t>(kills_, left);
    // A battle that took nothing leaves the leaderboard untouched, so a player without kills gets
    // no entry from it, yet the battle is still marked settled below.
    if (taken > 0) {
        change.Increment(eventPath_, "enemies", -taken);
        // An entry of an earlier run starts again from this battle's kills.
        const bool sameRun = read[1].exists() && docdb::FieldOrNull(*read[1].data, "event_name").ToText() == eventName;
        // With 3 taken, an entry of this run at 40 goes to 43, while one of an earlier run is
        // overwritten with 3. The name and colour are refreshed each time, so the board shows the
        // latest ones.
        change.Merge(entryPath_, {{"kills", sameRun ? docdb::Value(docdb::Increment(taken)) : docdb::Value(taken)},
                                  {"name", name_},
                                  {"name_color", nameColor_},
                                  {"user_id", userId_},
                                  {"event_name", eventName}});
    }
    // The merge keeps the battle's key and enemies, which a retry is matched against, and stores
    // "taken" so that the retry can repeat the answer.
    change.Merge(battlePath_, {{"settled", true}, {"taken", taken}});
    // The entry's snapshot predates this commit, so the new total is added up here.
    change.result = {{kInvasionChangedField, true}, {kInvasionTakenField, taken}, {kInvasionKillsField, own + taken}};
    return change;
}

// The colour sent is the one the constructor kept, already replaced by the default if it was no
// name colour; the command rebuilt from these fields puts it through the same test.
std::optional<docdb::Document> VillageInvasionReward::Params() const {
    return docdb::Document{
        {"event", eventId_}, {"battle", battleKey_}, {"kills", kills_}, {"name", name_}, {"name_color", nameColor_}};
}

// ---- A reward claimed ----------------------------------------------------------------------

VillageInvasionClaim::VillageInvasionClaim(std::string userId, std::string name, std::string code, int place,
                                           docdb::Timestamp::DateTime now, const std::string& eventId)
    : userId_(std::move(userId)),
      name_(std::move(name)),
      code_(std::move(code)),
      place_(place),
      now_(now),
      eventId_(eventId),
      eventPath_(Rules::EventPath(eventId)),
      rewardPath_(Rules::RewardPath(code_, eventId)),
      entryPath_(Rules::EntryPath(userId_, eventId)),
      logPath_(FM::IsDocumentId(userId_) ? FM::DocumentPath(FM::kUserLogsCollection, userId_) : std::string()),
      userPath_(UserPathOf(userId_)) {}

// The snapshots come in the order event, reward, entry, log, user. All checks run before anything
// is gathered for writing, and the grant and the log entry that bars a second claim are in the
// same change, so neither can be committed without the other.
CommandPlan VillageInvasionClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 5 || !read[4].exists()) return MissingOwnUser();
    if (!read[0].exists()) return MissingEvent();
    if (!read[1].exists()) return CommandRefusal{invasion_text::kNoReward};
    const docdb::Document& event = *read[0].data;
    const docdb::Document& reward = *read[1].data;
    const std::string eventName = EventNameOf(event);
    // Rewards for the top places wait for the event's own flag and need a place from 1 to
    // kTopPlaces; 0, the answer for a player off the board, fails the lower bound. Other rewards
    // ignore the place.
    if (docdb::FieldOrNull(reward, "top").ToBool()) {
        if (!docdb::FieldOrNull(event, "allow_top_reward_claim").ToBool()) return CommandRefusal{invasion_text::kTopNotOver};
        if (place_ < 1 || place_ > Rules::kTopPlaces) return CommandRefusal{invasion_text::kNotTop};
    }
    const int kills = Rules::KillsOf(read[2], eventName);
    // Kills are a threshold and are not spent: a player with 30 can claim a reward costing 10 and
    // another costing 25.
    if (kills < docdb::FieldOrNull(reward, "cost").ToInt64()) return CommandRefusal{invasion_text::kNotEnoughKills};
    // The field carries the run's name, so the same reward code can be claimed again once the
    // event runs under a new one.
    const std::string logField = Rules::kLogPrefix + eventName;
    if (read[3].exists()) {
        if (const docdb::List* entries = docdb::FieldOrNull(*read[3].data, logField).if_list()) {
            for (const docdb::Value& entry : *entries) {
                const docdb::Map* map = entry.if_map();
                // The claim entry written further down is what this finds, so its "item_id" must
                // remain the reward's code. A player without a log, or without this run's list,
                // has claimed nothing yet.
                if (map && docdb::FieldOrNull(*map, "item_id").ToText() == code_)
                    return CommandRefusal{invasion_text::kAlreadyClaimed};
            }
        }
    }
    const std::string kind = docdb::FieldOrNull(reward, "kind").ToText();
    const char* balance = BalanceOf(kind);
    // Exactly one of `balance` and `item` is set once the next line has passed; the code after it
    // branches on `item` and uses `balance` unchecked in the other branch.
    const std::optional<InvasionItem> item = balance ? std::nullopt : ItemOf(reward, kind);
    if (!balance && !item) return CommandRefusal{invasion_text::kNoReward};
    const docdb::Document& user = *read[4].data;
    const std::int64_t quantity =
        item ? item->quantity : std::max<std::int64_t>(docdb::FieldOrNull(reward, "quantity").ToInt64(), 0);
    CommandChange change;
    docdb::Document userWrite;
    std::int64_t added = 0;
    if (item) {
        // The refusal of a full storage or a damaged text leaves before the claim is logged, so
        // the player can claim again after the cause is gone.
        if (const std::optional<std::string> refusal = GrantItem(user, *item, userWrite)) return CommandRefusal{*refusal};
    } else {
        const std::int64_t stored = std::max<std::int64_t>(NumberAt(user, balance), 0);
        // The gain stops at the currency cap: if the cap were 100 and 95 were stored, a reward of
        // 20 would add 5. At or above the cap it adds 0.
        added = std::clamp<std::int64_t>(quantity, 0, std::max<std::int64_t>(FM::kMaxCurrency - stored, 0));
        if (added > 0) userWrite[balance] = docdb::Increment(added);
    }
    // Empty when a balance was already full; the claim is then still logged and counts as taken.
    if (!userWrite.empty()) change.Merge(userPath_, std::move(userWrite));
    // "balance" here is the kills held at the claim, as "currency_type" says, not the amount
    // received.
    docdb::Document logWrite{{"user_id", userId_},
                             {"name", name_},
                             {logField, docdb::ArrayUnion({docdb::Map{{"item_id", code_},
                                                                      {"balance", kills},
                                                                      {"date", docdb::Timestamp::FromDateTime(now_)},
                                                                      {"currency_type", "kills"}}})}};
    const bool tokens = kind == "Token";
    // A claim without tokens passes an amount of 0, which is below the logging bound, so the claim
    // entry alone is written. A token claim large enough adds its activity line to the same merge.
    LogTokens(change, userId_, name_, tokens ? TextFormat::Format(invasion_text::kTokenClaimReason, added) : std::string(),
              tokens ? added : 0, std::max<std::int64_t>(NumberAt(user, "token"), 0) + added, now_, std::move(logWrite));
    // The kind, id, category and quantity are what ApplyInvasionGrant needs to repeat the grant on
    // the player in memory. The id keeps its type, a whole number for item kinds and a text for
    // the rest, and is null for a balance.
    change.result = {{kInvasionChangedField, true},
                     {"kind", kind},
                     {"quantity", quantity},
                     {"item", item ? item->ref.RewardCode() : std::string()},
                     {"id", item ? (IsItemKind(item->ref.kind) ? docdb::Value(std::int64_t{item->ref.itemId})
                                                               : docdb::Value(item->ref.key))
                                 : docdb::Value()},
                     {"category", item ? item->category : std::string()},
                     {kInvasionKillsField, kills}};
    return change;
}

// Brings the loaded player in line with a claim's result, mirroring GrantItem kind by kind. False
// means the result names no catalogue kind and nothing was changed, so a balance has to be handled
// by the caller.
bool ApplyInvasionGrant(PlayerData& player, const docdb::Document& result) {
    const std::optional<CatalogueKind> kind = ParseCatalogueKind(docdb::FieldOrNull(result, "kind").ToText());
    if (!kind) return false;
    const docdb::Value& id = docdb::FieldOrNull(result, "id");
    // The id is read both ways up front; each case below uses the one form its kind is stored in.
    const int number = id.ToInt32();
    const std::string key = id.ToText();
    switch (*kind) {
        case CatalogueKind::Weapon: player.SetOwnedWeapon(number, true); break;
        case CatalogueKind::Back: player.SetOwnedBackItem(number, true); break;
        case CatalogueKind::Hair: player.SetOwnedHair(number, true); break;
        case CatalogueKind::Clothing: player.SetOwnedClothing(number, true); break;
        case CatalogueKind::Accessory: player.SetOwnedAccessory(number, true); break;
        case CatalogueKind::Consumable: player.SetStoredItem(number, true); break;
        case CatalogueKind::Jutsu:
            // The list in memory has no union of its own, so the search keeps a jutsu owned
            // already from appearing twice.
            if (std::find(player.allJutsus.begin(), player.allJutsus.end(), key) == player.allJutsus.end())
                player.allJutsus.push_back(key);
            break;
        case CatalogueKind::Pet:
            // A text that does not decode stays as it is, as with the materials below; the
            // function still returns true, since the kind was recognised.
            if (std::optional<PetRecords> pets = PetRecords::Read(player.jsonPets)) {
                pets->Set(key, 0, 0);
                player.jsonPets = pets->Write();
            }
            break;
        case CatalogueKind::Material:
            if (std::optional<MaterialStock> stock = MaterialStock::Read(player.jsonMaterials)) {
                stock->Add(docdb::FieldOrNull(result, "category").ToText(), key,
                           docdb::FieldOrNull(result, "quantity").ToInt32());
                player.jsonMaterials = stock->Write();
            }
            break;
    }
    return true;
}

// The place is not sent, because the decoder looks it up on the leaderboard itself.
std::optional<docdb::Document> VillageInvasionClaim::Params() const {
    return docdb::Document{{"event", eventId_}, {"code", code_}, {"name", name_}, {"now", WireParams::TimeValue(now_)}};
}

// ---- Posting and decoding ------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxBattleKey = 64;
constexpr std::size_t kMaxName = 64;
constexpr std::size_t kColorDigits = 6;

// The battle event a command names: the invasion unless told; any other is only a document
// of the events' collection, which the plans find missing.
std::string EventOf(WireParams& p) { return p.Has("event") ? p.Id("event") : std::string(Rules::kEvent); }

// The caller's place (1 based) in the current run's top places: 0 off them, none unread.
std::optional<int> TopPlaceOf(const CommandCaller& caller, const std::string& eventId) {
    // An unreadable board must stay distinct from 0: the decoder turns it into an error, whereas 0
    // is a valid place that bars top rewards and lets the others through.
    if (!caller.store) return std::nullopt;
    const auto event = caller.store->Get(Rules::EventPath(eventId));
    if (!event.ok()) return std::nullopt;
    const std::string eventName = event.value.exists() ? EventNameOf(*event.value.data) : std::string();
    const auto found = caller.store->RunQuery(InvasionBoardQuery(eventName, Rules::kTopPlaces, eventId));
    if (!found.ok()) return std::nullopt;
    // The query returns the most kills first, so the result at index 0 is place 1.
    for (std::size_t i = 0; i < found.value.size(); ++i)
        if (found.value[i].id == caller.userId) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

// The time is fetched first because the plan judges the event's beginning by it. The lambda is
// mutable so that `done` can be moved on into the post.
void VillageInvasionWrites::Begin(const std::string& battleKey, int enemies, bool refill, CommandDone done) {
    ServerTime::Get([battleKey, enemies, refill, done = std::move(done)](GameUtility::DateTime now) mutable {
        CommandPath::Post(std::make_shared<const VillageInvasionBattle>(FM::OwnUserId(), battleKey, enemies, refill, now),
                          std::move(done));
    });
}

// No server time is needed: neither the settlement's rules nor its writes depend on the hour.
void VillageInvasionWrites::Settle(const std::string& battleKey, int kills, CommandDone done) {
    CommandPath::Post(std::make_shared<const VillageInvasionReward>(FM::OwnUserId(), FM::OwnName(), FM::OwnNameColor(),
                                                                    battleKey, kills),
                      std::move(done));
}

// `place` serves the plan made from this command object; it is not among its parameters.
void VillageInvasionWrites::Claim(const std::string& code, int place, CommandDone done) {
    ServerTime::Get([code, place, done = std::move(done)](GameUtility::DateTime now) mutable {
        CommandPath::Post(std::make_shared<const VillageInvasionClaim>(FM::OwnUserId(), FM::OwnName(), code, place, now),
                          std::move(done));
    });
}

// Each decoder rebuilds the same command class the device posts, so one plan holds the rules for
// both. The user comes from the caller and not from the parameters, so a command acts on the
// account that sent it.
void VillageInvasionWrites::RegisterCommands() {
    using Made = CommandWire::Made;
    // A battle's enemies are the device's draw: the plan holds them to what a battle holds.
    CommandWire::Register(CommandKind::VillageInvasionBattle, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string battle = p.Id("battle");
        if (battle.size() > kMaxBattleKey) p.Refuse("the parameter \"battle\" is too long");
        // The same upper bound as in the plan, applied before the count is narrowed to an int.
        const int enemies = static_cast<int>(p.Int("enemies", 1, Rules::kMostEnemies));
        const bool refill = p.Bool("refill");
        const std::string event = EventOf(p);
        return p.Make(std::make_shared<const VillageInvasionBattle>(caller.userId, battle, enemies, refill, caller.now, event));
    });
    // The kills are the device's count: the plan holds them to the begun battle's enemies.
    CommandWire::Register(CommandKind::VillageInvasionReward, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string battle = p.Id("battle");
        if (battle.size() > kMaxBattleKey) p.Refuse("the parameter \"battle\" is too long");
        // Unlike a battle's enemies, the kills may be 0: a lost battle is settled too.
        const int kills = static_cast<int>(p.Int("kills", 0, Rules::kMostEnemies));
        const std::string name = p.Text("name", kMaxName);
        const std::string color = p.Text("name_color", kColorDigits);
        const std::string event = EventOf(p);
        return p.Make(std::make_shared<const VillageInvasionReward>(caller.userId, name, color, battle, kills, event));
    });
    // The place is the one the server finds, at the server's time.
    CommandWire::Register(CommandKind::VillageInvasionClaim, [](const docdb::Document& params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string code = p.Id("code");
        const std::string name = p.Text("name", kMaxName);
        const auto now = p.Time("now", caller.now);
        const std::string event = EventOf(p);
        // Parameters that failed are answered here, before the leaderboard is queried for them.
        if (!p.ok()) return p.Error();
        const std::optional<int> place = TopPlaceOf(caller, event);
        // The claim stops even for a reward that needs no place, since the place is looked up
        // before the reward document is read.
        if (!place) return std::string("the invasion's leaderboard cannot be read");
        return p.Make(std::make_shared<const VillageInvasionClaim>(caller.userId, name, code, *place, now, event));
    });
}
