// The limited events' catalogue, open window and commands, with their decoders.
#include "economy/limited_event_commands.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "content/delivery.h"
#include "data/content_catalogue.h"
#include "data/pet_records_codec.h"
#include "data/text_format.h"
#include "engine/paths.h"

namespace {

// Holds the limited events' table, decides whether an event is open and plans the three commands a
// player can run on it: the daily reward, a boss fight and a shop purchase. Terms are parsed from
// content on first use, joined with the bosses' levels and shared behind a mutex. Each Plan works
// on documents already read, the user's first and the configuration or purchase log second, and
// returns either a refusal or the changes to write. The decoders at the end build commands from
// the caller's parameters, but take prices, levels and the time from the server's side.
std::string UserPath(const std::string& userId) {
    return FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, userId);
}

const char* kEventOver = "This event has ended.";

// The own user document, read first beside the configuration or the purchase log.
const docdb::Document* UserRead(const std::vector<docdb::Snapshot>& read) {
    return !read.empty() && read.front().exists() ? &*read.front().data : nullptr;
}

// The user document's owned lists by kind; consumables are one entry per piece, pets the
// "pets" text's.
const char* ListField(CatalogueKind kind) {
    switch (kind) {
        case CatalogueKind::Weapon: return "all_weapons";
        case CatalogueKind::Clothing: return "all_clothing";
        case CatalogueKind::Back: return "all_backs";
        case CatalogueKind::Hair: return "all_hairs";
        case CatalogueKind::Accessory: return "all_accessories";
        case CatalogueKind::Jutsu: return "all_jutsus";
        case CatalogueKind::Consumable: return "all_items";
        // Pets do not get here from Owns or Grant, since both deal with them before asking for a
        // list.
        default: return nullptr;
    }
}

// Gives the form in which a good stands in its list: text for a jutsu, a 64-bit integer for the
// rest. Owns searches for this value and Grant writes it, so the two must keep agreeing.
docdb::Value ElementOf(const CatalogueRef& ref) {
    if (ref.kind == CatalogueKind::Jutsu) return ref.key;
    return std::int64_t{ref.itemId};
}

// Values match only within one type: the text "5" does not equal the number 5. A missing list
// holds nothing.
bool Holds(const docdb::List* list, const docdb::Value& element) {
    return list && std::any_of(list->begin(), list->end(), [&](const docdb::Value& v) {
               return v.if_text() ? element.if_text() && *v.if_text() == *element.if_text()
                                  : element.if_int() && v.if_int() && v.ToInt64() == *element.if_int();
           });
}

std::optional<PetRecords> PetsOf(const docdb::Document& user) {
    const std::string* text = docdb::FieldOrNull(user, "pets").if_text();
    return PetRecords::Read(text ? *text : std::string());
}

// A good the character holds already, however it came.
bool Owns(const docdb::Document& user, const CatalogueRef& ref) {
    if (ref.kind == CatalogueKind::Pet) {
        const std::optional<PetRecords> pets = PetsOf(user);
        // Damaged pet records are never overwritten: every pet counts as owned then.
        return !pets || pets->Has(ref.key);
    }
    // A kind without a list field counts as not owned.
    const char* field = ListField(ref.kind);
    return field && Holds(docdb::FieldOrNull(user, field).if_list(), ElementOf(ref));
}

// Writes the good beside the other fields of the purchase's merge.
void Grant(const docdb::Document& user, const CatalogueRef& ref, docdb::Document& merge) {
    if (ref.kind == CatalogueKind::Pet) {
        // Records that cannot be read are left as they are, and `merge` gets no "pets" field, so
        // the stored text is not replaced.
        std::optional<PetRecords> pets = PetsOf(user);
        if (!pets) return;
        pets->Set(ref.key, 0, 0);
        merge["pets"] = pets->Write();
        return;
    }
    const char* field = ListField(ref.kind);
    if (!field) return;
    if (ref.kind == CatalogueKind::Consumable) {
        // Pieces repeat, so the list is written whole: a union would drop the second one.
        const docdb::List* held = docdb::FieldOrNull(user, field).if_list();
        // A held list of 7, 7 with another 7 bought is written as 7, 7, 7. A user without the
        // field starts from an empty list.
        docdb::List items = held ? *held : docdb::List{};
        items.push_back(ElementOf(ref));
        merge[field] = std::move(items);
        return;
    }
    // These goods are held once, so a union suits them: granting one that is already in the list
    // changes nothing, and the rest of the list need not be sent.
    merge[field] = docdb::ArrayUnion({ElementOf(ref)});
}

// The mutex guards the pointer, not the list. The list is const and shared, so a reader that took
// the pointer keeps a whole table even if Install swaps in another meanwhile. A null pointer means
// nothing has been loaded yet.
struct Installed {
    std::mutex mutex;
    std::shared_ptr<const std::vector<LimitedEventTerms>> events;
};

// A function-local static is built on first call, with thread-safe initialisation, so it does not
// depend on the order in which other globals are set up.
Installed& Tables() {
    static Installed tables;
    return tables;
}

// An unresolved path, an unreadable file and a malformed text all end as an empty list. The reason
// for a parse failure is not kept, as no `error` is passed.
std::vector<LimitedEventTerms> ReadFromContent() {
    const auto path = content::Delivery::Resolve(LimitedEventCatalogue::kReference);
    const auto text = path ? engine::ReadFile(*path) : std::nullopt;
    if (!text) return {};
    return LimitedEventCatalogue::Parse(*text);
}

// A server-side clock reading for the decoders: the caller's device clock is never asked.
limited_event::Clock ServerNow() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

// Refuses parameters with any extra field, so a caller who adds a "price" has the whole command
// turned down. Missing fields pass, even an empty document; the decoders test for those
// themselves.
bool OnlyFields(const docdb::Document& params, std::initializer_list<const char*> allowed) {
    return std::all_of(params.begin(), params.end(), [&](const auto& field) {
        return std::any_of(allowed.begin(), allowed.end(), [&](const char* name) { return field.first == name; });
    });
}

}  // namespace

// ---- Catalogue ------------------------------------------------------------------------------

std::vector<LimitedEventTerms> LimitedEventCatalogue::Parse(const std::string& text, std::string* error) {
    std::vector<LimitedEventTerms> events;
    // With exceptions off, bad JSON gives a discarded value. That is not an object, so the check
    // for the "events" list below reports it.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    // Parsing is all or nothing: one bad entry drops the events already read and returns an empty
    // list.
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::vector<LimitedEventTerms>{};
    };
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) return fail("no \"events\" list");
    for (const nlohmann::json& entry : root["events"]) {
        LimitedEventTerms event;
        // The null default lets one test catch both a missing id and one that is not text.
        if (!entry.is_object() || !entry.value("id", nlohmann::json()).is_string()) return fail("an event without an id");
        event.id = entry["id"];
        event.title = entry.value("title", event.id);
        // `id` finds the event in the table and in the configuration; `eventName` is matched
        // against the coins held and names the purchase log. They are the same unless the content
        // sets both.
        event.eventName = entry.value("eventName", event.id);
        event.currency = entry.value("currency", std::string(LimitedEventTerms::kEventCoin));
        // A value below 0 means the daily reward includes no consumable.
        event.dailyConsumable = entry.value("dailyConsumable", -1);
        event.refightPrice = entry.value("refightPrice", event.refightPrice);
        if (event.refightPrice < 0) return fail(event.id + ": a refight price below 0");
        for (const nlohmann::json& boss : entry.value("bosses", nlohmann::json::array())) {
            if (!boss.is_string()) return fail(event.id + ": a boss id must be text");
            event.bosses.push_back(boss);
        }
        for (const nlohmann::json& good : entry.value("rewards", nlohmann::json::array())) {
            LimitedEventReward reward;
            const std::optional<CatalogueKind> kind =
                good.is_object() ? ParseCatalogueKind(good.value("kind", std::string())) : std::nullopt;
            if (!kind || !good.contains("id") || !good.value("price", nlohmann::json()).is_number_integer())
                return fail(event.id + ": a reward needs a kind, an id and an integer price");
            reward.ref.kind = *kind;
            // Either `itemId` or `key` is filled, according to the kind, and ElementOf, Owns and
            // Grant read the matching one. An item with the id "12" in quotes is therefore
            // rejected, as is a jutsu with the bare number 12.
            if (IsItemKind(*kind)) {
                if (!good["id"].is_number_integer()) return fail(event.id + ": an item's id is a number");
                reward.ref.itemId = good["id"];
            } else {
                if (!good["id"].is_string()) return fail(event.id + ": a jutsu's or pet's id is text");
                reward.ref.key = good["id"];
            }
            reward.price = good["price"];
            if (reward.price < 0) return fail(event.id + ": a price below 0");
            event.rewards.push_back(std::move(reward));
        }
        events.push_back(std::move(event));
    }
    return events;
}

std::shared_ptr<const std::vector<LimitedEventTerms>> LimitedEventCatalogue::Get() {
    Installed& t = Tables();
    std::lock_guard lock(t.mutex);
    // Loading happens once, under the lock, so callers arriving together wait instead of reading
    // twice. An empty result is kept too and is not tried again. The boss levels are also joined
    // just this once, so ContentCatalogue should be up before the first call; otherwise the table
    // has no levels until Install replaces it.
    if (!t.events) {
        const ContentCatalogue* content = ContentCatalogue::Instance;
        t.events = std::make_shared<const std::vector<LimitedEventTerms>>(LimitedEventCatalogue::WithBossLevels(
            ReadFromContent(), content ? content->offlineBosses : std::vector<SOHuntingHouseOfflineBoss>{}));
    }
    return t.events;
}

std::optional<LimitedEventTerms> LimitedEventCatalogue::Find(const std::string& id) {
    const auto events = Get();
    const auto it = std::find_if(events->begin(), events->end(), [&](const LimitedEventTerms& e) { return e.id == id; });
    // Returns a copy, so the caller may keep the terms after the table has been replaced.
    return it == events->end() ? std::nullopt : std::optional<LimitedEventTerms>(*it);
}

std::vector<LimitedEventTerms> LimitedEventCatalogue::WithBossLevels(std::vector<LimitedEventTerms> events,
                                                                     const std::vector<SOHuntingHouseOfflineBoss>& bosses) {
    for (LimitedEventTerms& event : events) {
        for (const std::string& id : event.bosses) {
            const auto it = std::find_if(bosses.begin(), bosses.end(), [&](const auto& b) { return b.id == id; });
            // A boss that is not in the list gets no entry, rather than a level of 0. The fight's
            // decoder relies on that gap to refuse the boss instead of opening it to everyone.
            if (it != bosses.end()) event.bossLevels[id] = it->levelRequirement;
        }
    }
    return events;
}

void LimitedEventCatalogue::Install(std::vector<LimitedEventTerms> events) {
    Installed& t = Tables();
    std::lock_guard lock(t.mutex);
    // The events are stored as given. Boss levels are not joined here, so pass the list through
    // WithBossLevels first if fights are to be accepted.
    t.events = std::make_shared<const std::vector<LimitedEventTerms>>(std::move(events));
}

// ---- The open window ------------------------------------------------------------------------

namespace limited_event {

std::optional<Clock> EndOf(const docdb::Document& config, const std::string& eventId) {
    const docdb::Map* events = docdb::FieldOrNull(config, kConfigField).if_map();
    const docdb::Map* event = events ? docdb::FieldOrNull(*events, eventId).if_map() : nullptr;
    // An event that the configuration does not list has no end, which IsOpen reads as closed, not
    // as endless.
    if (!event) return std::nullopt;
    return docdb::FieldOrNull(*event, "end_date").ToDateTime();
}

bool IsOpen(const docdb::Document& config, const std::string& eventId, Clock now) {
    const std::optional<Clock> end = EndOf(config, eventId);
    // The cast cuts toward zero, so the last partial second already counts as over: 1.5 seconds
    // before the end gives -1 and is open, 0.5 seconds before gives 0 and is closed. The buttons
    // apply the same rule to their span.
    return end && std::chrono::duration_cast<std::chrono::seconds>(now - *end).count() < 0;
}

std::string TimeLeftText(std::chrono::microseconds span) {
    if (std::chrono::duration_cast<std::chrono::seconds>(span).count() >= 0) return "00d 00h";
    const auto left = -span;
    const long long days = std::chrono::duration_cast<std::chrono::days>(left).count();
    // Total hours less whole days: with 2 days, 5 hours and 59 minutes left, 53 % 24 is 5 and the
    // text is "02d 05h". Minutes are dropped, so the last hour of a running event reads "00d 00h"
    // as well.
    const long long hours = std::chrono::duration_cast<std::chrono::hours>(left).count() % 24;
    char text[32];
    std::snprintf(text, sizeof text, "%02lldd %02lldh", days, hours);
    return text;
}

std::int64_t BalanceOf(const docdb::Document& user, const LimitedEventTerms& event) {
    const docdb::Map* metadata = docdb::FieldOrNull(user, "metadata").if_map();
    if (!metadata) return 0;
    if (!event.UsesEventCoin()) return docdb::FieldOrNull(*metadata, event.currency).ToInt64();
    const docdb::Map* coin = docdb::FieldOrNull(*metadata, "limited_event_coin").if_map();
    if (!coin) return 0;
    const std::string* name = docdb::FieldOrNull(*coin, "event_name").if_text();
    // Event coins carry the name of the event they were earned in. Coins of another event count as
    // 0 here, whereas a purchase tells the two cases apart with its own refusal.
    return name && *name == event.eventName ? docdb::FieldOrNull(*coin, "amount").ToInt64() : 0;
}

}  // namespace limited_event

// ---- The daily reward -----------------------------------------------------------------------

LimitedEventDailyReward::LimitedEventDailyReward(const std::string& userId, std::string eventId, int consumable,
                                                 limited_event::Clock now)
    : path_(UserPath(userId)), eventId_(std::move(eventId)), consumable_(consumable), now_(now) {}

std::vector<std::string> LimitedEventDailyReward::Reads() const {
    // Plan finds these by position, the user at 0 and the configuration at 1, so the order must
    // not change.
    return {path_, FirebaseManager::kSystemConfigPath};
}

CommandPlan LimitedEventDailyReward::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = UserRead(read);
    if (!user) return MissingOwnUser();
    // A missing configuration becomes an empty document, which names no end, so the reward is
    // refused as if the event were over.
    const docdb::Document config = read.size() > 1 && read[1].exists() ? *read[1].data : docdb::Document{};
    if (!limited_event::IsOpen(config, eventId_, now_)) return CommandRefusal{kEventOver};
    const docdb::Value* claimed = docdb::FindPath(*user, kClaimedField);
    // Tested after the end date: once the event is over, a player who has already claimed is told
    // that it ended.
    if (claimed && claimed->ToBool()) return CommandRefusal{kClaimed};
    UserChangeCommand::Change change;
    change.add = {{"gold", kGold}, {"token", kTokens}};
    if (consumable_ >= 0) {
        CatalogueRef ref;
        ref.kind = CatalogueKind::Consumable;
        ref.itemId = consumable_;
        Grant(*user, ref, change.merge);
    }
    // The flag travels in the same change as the gold, tokens and consumable. A later plan that
    // reads it refuses, which is what keeps the reward from being given twice.
    change.merge["metadata"] = docdb::Map{{"is_limited_event_daily_reward_claimed", true}};
    return UserChangeCommand::Planned(path_, *user, std::move(change));
}

// ---- The fight ------------------------------------------------------------------------------

LimitedEventFight::LimitedEventFight(const std::string& userId, std::string eventId, std::string bossId,
                                     int levelRequirement, int refightPrice, limited_event::Clock now)
    : path_(UserPath(userId)),
      eventId_(std::move(eventId)),
      bossId_(std::move(bossId)),
      levelRequirement_(levelRequirement),
      refightPrice_(refightPrice),
      now_(now) {}

std::vector<std::string> LimitedEventFight::Reads() const { return {path_, FirebaseManager::kSystemConfigPath}; }

std::optional<docdb::Document> LimitedEventFight::Params() const {
    // Tells just whether this is a refight. The price and the required level stay out, because the
    // server's decoder looks both up in its own table.
    return docdb::Document{{"event", eventId_}, {"boss", bossId_}, {"refight", refightPrice_ > 0}};
}

CommandPlan LimitedEventFight::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = UserRead(read);
    if (!user) return MissingOwnUser();
    if (refightPrice_ < 0) return docdb::Outcome{docdb::Status::InvalidArgument, "a refight's price is not negative"};
    const docdb::Document config = read.size() > 1 && read[1].exists() ? *read[1].data : docdb::Document{};
    if (!limited_event::IsOpen(config, eventId_, now_)) return CommandRefusal{kEventOver};
    // The required level itself is enough: with a requirement of 20, level 19 is refused and level
    // 20 passes.
    if (docdb::FieldOrNull(*user, "level").ToInt64() < levelRequirement_)
        return CommandRefusal{TextFormat::Format(kLevelRequired, levelRequirement_)};
    UserChangeCommand::Change change;
    // The price is taken as a negative addition, so a refight at 5 adds -5 tokens. A first fight
    // has price 0 and leaves the tokens alone.
    if (refightPrice_ > 0) change.add = {{"token", -refightPrice_}};
    change.shortMessage = kInsufficientTokens;
    change.result = {{"boss", bossId_}};
    return UserChangeCommand::Planned(path_, *user, std::move(change));
}

// ---- The reward shop ------------------------------------------------------------------------

LimitedEventPurchase::LimitedEventPurchase(const std::string& userId, const LimitedEventTerms& event, int rewardIndex,
                                           limited_event::Clock now)
    : path_(UserPath(userId)),
      logPath_(FirebaseManager::DocumentPath(FirebaseManager::kUserLogsCollection, userId)),
      userId_(userId),
      eventId_(event.id),
      eventName_(event.eventName),
      currency_(event.currency),
      rewardIndex_(rewardIndex),
      now_(now) {
    // An index outside the list leaves `reward_` empty instead of failing here; Plan then answers
    // with InvalidArgument.
    if (rewardIndex >= 0 && static_cast<std::size_t>(rewardIndex) < event.rewards.size())
        reward_ = event.rewards[static_cast<std::size_t>(rewardIndex)];
}

CommandPlan LimitedEventPurchase::Plan(const std::vector<docdb::Snapshot>& read) const {
    const docdb::Document* user = UserRead(read);
    if (!user) return MissingOwnUser();
    // A negative price has to be stopped before the subtraction below, where it would pay the
    // buyer: 10 less -5 is 15.
    if (!reward_ || reward_->price < 0)
        return docdb::Outcome{docdb::Status::InvalidArgument, "the event's shop holds no such reward"};
    const LimitedEventReward& reward = *reward_;
    // The second document read here is the purchase log, not the configuration. A user without a
    // log has simply bought nothing yet.
    const docdb::Document log = read.size() > 1 && read[1].exists() ? *read[1].data : docdb::Document{};
    if (reward.OnceOnly()) {
        const docdb::List* bought = docdb::FieldOrNull(log, LogField(eventName_)).if_list();
        const bool logged = bought && std::any_of(bought->begin(), bought->end(), [&](const docdb::Value& line) {
                                const docdb::Map* entry = line.if_map();
                                const std::string* id = entry ? docdb::FieldOrNull(*entry, "item_id").if_text() : nullptr;
                                return id && *id == reward.Key();
                            });
        // Either sign is enough. The log still blocks a good that has since left the character's
        // lists, and Owns blocks one that was gained some other way.
        if (logged || Owns(*user, reward.ref)) return CommandRefusal{kAlreadyOwned};
    }

    docdb::Document userWrite;
    std::int64_t balance = 0;
    const bool coin = currency_ == LimitedEventTerms::kEventCoin;
    if (coin) {
        const docdb::Value* stored = docdb::FindPath(*user, "metadata.limited_event_coin");
        const docdb::Map* map = stored ? stored->if_map() : nullptr;
        const std::string* name = map ? docdb::FieldOrNull(*map, "event_name").if_text() : nullptr;
        const std::string owner = name ? *name : std::string();
        const std::int64_t amount = map ? docdb::FieldOrNull(*map, "amount").ToInt64() : 0;
        // Coins of another event get their own refusal before the amount is looked at. A purse
        // without an event name goes on to the next test and counts as too little.
        if (!owner.empty() && owner != eventName_) return CommandRefusal{kOtherEvent};
        if (owner.empty() || amount < reward.price) return CommandRefusal{kInsufficient};
        balance = amount - reward.price;
        // The name is written again beside the new amount, so the pair stays together as the next
        // purchase and BalanceOf expect it. With 30 coins and a price of 30 the purchase passes
        // and stores 0.
        userWrite["metadata"] =
            docdb::Map{{"limited_event_coin", docdb::Map{{"event_name", eventName_}, {"amount", balance}}}};
    } else {
        const docdb::Value* stored = docdb::FindPath(*user, "metadata." + currency_);
        const std::int64_t amount = stored ? stored->ToInt64() : 0;
        if (amount < reward.price) return CommandRefusal{kInsufficient};
        // The test above already keeps the result at 0 or more, so the clamp matters for a stored
        // amount so large that it still exceeds `kCurrencyCap` after paying; it is cut down to the
        // cap.
        balance = std::clamp<std::int64_t>(amount - reward.price, 0, kCurrencyCap);
        userWrite["metadata"] = docdb::Map{{currency_, balance}};
    }
    // Adds the good to the document that already holds the new balance, so payment and good go out
    // in one merge. Grant writes the list fields or "pets" and does not touch "metadata".
    Grant(*user, reward.ref, userWrite);

    CommandChange change;
    change.Merge(path_, std::move(userWrite));
    // Goods that may be bought again leave no line in the log, as nothing above would look for
    // one.
    if (reward.OnceOnly()) {
        // `item_id` must stay the same Key() that the search above compares; otherwise a later
        // purchase would not find this line.
        docdb::Map line{{"item_id", reward.Key()},
                        {"balance", balance},
                        {"date", docdb::Timestamp::FromDateTime(now_)},
                        {"currency_type", currency_}};
        change.Merge(logPath_, {{"user_id", userId_},
                                {"name", docdb::FieldOrNull(*user, "name")},
                                {LogField(eventName_), docdb::ArrayUnion({std::move(line)})}});
    }
    change.result = {{kBalance, balance}};
    return change;
}

// ---- The server's side ----------------------------------------------------------------------

void RegisterLimitedEventCommands() {
    // Each decoder returns either a text saying what is wrong or a finished command. The user id
    // comes from the caller's identity, not from the parameters, so a request cannot name another
    // user.
    CommandWire::Register(CommandKind::LimitedEventDailyReward,
                          [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
                              if (!OnlyFields(params, {"event"})) return std::string("a daily reward takes only its event");
                              const std::string* id = docdb::FieldOrNull(params, "event").if_text();
                              const std::optional<LimitedEventTerms> event = id ? LimitedEventCatalogue::Find(*id) : std::nullopt;
                              if (!event) return std::string("no such limited event");
                              return std::make_shared<const LimitedEventDailyReward>(caller.userId, event->id,
                                                                                     event->dailyConsumable, ServerNow());
                          });
    CommandWire::Register(CommandKind::LimitedEventFight,
                          [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
                              if (!OnlyFields(params, {"event", "boss", "refight"}))
                                  return std::string("a fight takes its event, its boss and whether it is a refight");
                              const std::string* id = docdb::FieldOrNull(params, "event").if_text();
                              const std::string* boss = docdb::FieldOrNull(params, "boss").if_text();
                              const std::optional<LimitedEventTerms> event = id ? LimitedEventCatalogue::Find(*id) : std::nullopt;
                              // The boss must belong to the named event; a boss of some other
                              // event is refused even if its level is known.
                              if (!event || !boss || std::find(event->bosses.begin(), event->bosses.end(), *boss) == event->bosses.end())
                                  return std::string("no such boss of a limited event");
                              const auto level = event->bossLevels.find(*boss);
                              if (level == event->bossLevels.end()) return std::string("the server knows no such boss");
                              // The caller chooses between a first fight and a refight, while the
                              // amount comes from the event's terms.
                              const int price = docdb::FieldOrNull(params, "refight").ToBool() ? event->refightPrice : 0;
                              return std::make_shared<const LimitedEventFight>(caller.userId, event->id, *boss, level->second, price,
                                                                               ServerNow());
                          });
    CommandWire::Register(CommandKind::LimitedEventPurchase,
                          [](const docdb::Document& params, const CommandCaller& caller) -> CommandWire::Made {
                              if (!OnlyFields(params, {"event", "reward"}))
                                  return std::string("a purchase takes its event and the reward's place, never a price");
                              const std::string* id = docdb::FieldOrNull(params, "event").if_text();
                              const std::int64_t* index = docdb::FieldOrNull(params, "reward").if_int();
                              const std::optional<LimitedEventTerms> event = id ? LimitedEventCatalogue::Find(*id) : std::nullopt;
                              // The range is checked on the 64-bit value, before the cast to int
                              // below could shorten a huge index into a valid one. With 3 rewards,
                              // 0 to 2 pass and 3 is refused.
                              if (!event || !index || *index < 0 || static_cast<std::size_t>(*index) >= event->rewards.size())
                                  return std::string("out of range: no such reward of a limited event");
                              return std::make_shared<const LimitedEventPurchase>(caller.userId, *event,
                                                                                  static_cast<int>(*index), ServerNow());
                          });
}
