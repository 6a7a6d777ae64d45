// Mail claims: planning an attachment's grant and committing it with the mail's removal.
#include "social/mail_claim.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>


#include "backend/firebase_manager.h"
#include "backend/user_change_command.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/material_stock_codec.h"
#include "data/raw_data.h"
#include "data/text_format.h"
#include "data/user_document_codec.h"
#include "shell/game_utility.h"

namespace {

using Kind = MailGrant::Kind;

constexpr std::array<std::string_view, 7> kScrollIds = {
    "scroll_fire", "scroll_water", "scroll_earth", "scroll_lightning", "scroll_wind", "scroll_taijutsu", "scroll_genjutsu",
};

// Accepts only text that is an integer from end to end: "12a" leaves ptr short of end and gives
// none. from_chars takes no leading plus, so one is stripped first and "+5" gives 5. Empty text, a
// lone "+" and a number outside int give none.
std::optional<int> ParseInt(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Keeps empty pieces and returns at least one, so Plan can take pieces[0] unchecked: "gold:500"
// gives "gold" and "500", "vip" gives just "vip", and "wpn:" gives "wpn" and an empty piece.
std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(':', start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return pieces;
}

MailGrant Refusal(std::string message) {
    MailGrant grant;
    grant.refused = true;
    grant.message = std::move(message);
    return grant;
}

MailGrant Faulty(const std::string& code) {
    return Refusal("You received a faulty mail. Please take a screenshot of this code.\n" + code +
                   "\nReport it to the moderators.");
}

// Adds to the stock text by the materials' rule; none when the stored text is damaged.
std::optional<std::string> AddToStock(const std::string& text, const SOMaterial& material, int quantity) {
    std::optional<MaterialStock> stock = MaterialStock::Read(text);
    if (!stock) return std::nullopt;
    stock->Add(MaterialTypeKey(material.type), material.id, quantity);
    return stock->Write();
}

// Level 20 changes only the level, 21 to 40 also give Chunin, 41 to 60 Jounin and 61 to 80
// SpecialJounin; above 80 only the level changes again. A higher band also sets the exam stages of
// the bands below it, so level 45 fills both chuninExamStage and joninExamStage.
void RestoreLevel(PlayerData& player, int level) {
    player.level = level;
    if (level > 20 && level <= 40) {
        player.chuninExamStage = 5;
        player.rank = "Chunin";
    } else if (level > 40 && level <= 60) {
        player.chuninExamStage = 5;
        player.joninExamStage = 5;
        player.rank = "Jounin";
    } else if (level > 60 && level <= 80) {
        player.chuninExamStage = 5;
        player.joninExamStage = 5;
        player.specialJoninExamStage = 6;
        player.specialJoninExamSubChapter = 2;
        player.rank = "SpecialJounin";
    }
}

// The mirror fields the grant changes: the server copy of the character then holds the
// grant even before the saved game catches up (the save selection copies it from there).
docdb::Document MirrorChanges(const PlayerData& before, const PlayerData& after) {
    const docdb::Document old = UserDocumentCodec::Mirror(RawData(before));
    docdb::Document changed;
    for (auto& [field, value] : UserDocumentCodec::Mirror(RawData(after))) {
        const docdb::Value* was = docdb::FindField(old, field);
        if (!was || !(*was == value)) changed.emplace(field, value);
    }
    return changed;
}

// A grant that changes the character: `apply` both plans it on a copy and replays it on the
// played character once committed.
MailGrant CharacterGrant(Kind kind, std::string message, const PlayerData& player,
                         std::function<void(PlayerData&)> apply, bool save) {
    MailGrant grant;
    grant.kind = kind;
    grant.message = std::move(message);
    // apply runs twice, here on a copy and later on the played character once the claim has
    // committed, so it must capture what it needs by value and keep no state from the first run.
    PlayerData after = player;
    apply(after);
    grant.fields = MirrorChanges(player, after);
    grant.apply = std::move(apply);
    grant.save = save;
    return grant;
}

// Shared path for catalogue items with a numeric id: parse, look up, then plan the ownership
// change through own. Text that is no number is reported as written, so "wpn:x7" gives the code
// "wpn_x7"; an unknown id is reported as parsed, so "wpn:+7" gives "wpn_7".
template <class Lookup>
MailGrant ItemGrant(Kind kind, const std::string& value, const std::string& codePrefix, Lookup lookup,
                    const std::string& messagePrefix, const PlayerData& player,
                    std::function<void(PlayerData&, int)> own) {
    const std::optional<int> id = ParseInt(value);
    if (!id) return Faulty(codePrefix + value);
    auto item = lookup(*id);
    if (!item) return Faulty(codePrefix + std::to_string(*id));
    const int granted = *id;
    return CharacterGrant(kind, messagePrefix + item->name + "!", player,
                          [own, granted](PlayerData& p) { own(p, granted); }, true);
}

// One attachment "kind:value" as read from a mail.
struct Attachment {
    // Refers to the string passed to MailGrant::Plan, so an Attachment is good only during that
    // call; what a closure needs later must be copied out, as PlanJutsu does with value.
    const std::string& text;
    Kind kind;
    std::string value;
};

// Sets neither apply nor fields: the amount is added in MailClaim::Plan to the balance read from
// the user document, not to one known here.
MailGrant PlanBalance(const Attachment& a, const PlayerData&) {
    const std::optional<int> amount = ParseInt(a.value);
    if (!amount) return Faulty(a.text);
    MailGrant grant;
    grant.kind = a.kind;
    grant.amount = *amount;
    grant.message = TextFormat::Format(a.kind == Kind::Gold ? "You received {0} gold!" : "You received {0} tokens!",
                                        *amount);
    return grant;
}

MailGrant PlanWeapon(const Attachment& a, const PlayerData& player) {
    const ItemManager* items = ItemManager::Instance;
    return ItemGrant(Kind::Weapon, a.value, "wpn_",
                     [items](int id) { return items ? items->GetWeapon(id) : std::nullopt; },
                     "You received ", player, [](PlayerData& p, int id) { p.SetOwnedWeapon(id, true); });
}

MailGrant PlanBack(const Attachment& a, const PlayerData& player) {
    const ItemManager* items = ItemManager::Instance;
    return ItemGrant(Kind::Back, a.value, "back_",
                     [items](int id) { return items ? items->GetBackItem(id) : std::nullopt; }, "You received ",
                     player, [](PlayerData& p, int id) {
                         // An unset list becomes an empty one first, so a list is there when
                         // ownership is recorded.
                         if (!p.GetAllBackItems()) p.SetAllBackItems(std::vector<int>{});
                         p.SetOwnedBackItem(id, true);
                     });
}

MailGrant PlanAccessory(const Attachment& a, const PlayerData& player) {
    const ItemManager* items = ItemManager::Instance;
    return ItemGrant(Kind::Accessory, a.value, "acsy_",
                     [items](int id) { return items ? items->GetAccessory(id) : std::nullopt; }, "You received ",
                     player, [](PlayerData& p, int id) {
                         if (!p.GetAllAccs()) p.SetAllAccs(std::vector<int>{});
                         p.SetOwnedAccessory(id, true);
                     });
}

MailGrant PlanConsumable(const Attachment& a, const PlayerData& player) {
    const ItemManager* items = ItemManager::Instance;
    // Tested before the id is parsed, so a full storage is reported ahead of a faulty id. Equality
    // already counts as full: 30 items at a capacity of 30 are refused.
    if (static_cast<long long>(player.StoredItemCount()) >= player.itemsStorageCapacity)
        return Refusal("Your item storage is full. Please check your items inventory.");
    return ItemGrant(Kind::Consumable, a.value, "consumable_",
                     [items](int id) { return items ? items->GetConsumable(id) : std::nullopt; }, "You got ",
                     player, [](PlayerData& p, int id) { p.SetStoredItem(id, true); });
}

// Jutsu ids are text, so the value skips ParseInt and goes to the catalogue as it stands.
MailGrant PlanJutsu(const Attachment& a, const PlayerData& player) {
    const JutsuManager* jutsus = JutsuManager::Instance;
    std::optional<SOJutsu> jutsu = jutsus ? jutsus->GetJutsuById(a.value) : std::nullopt;
    if (!jutsu) return Faulty(a.value);
    return CharacterGrant(Kind::Jutsu, "You learned " + jutsu->name + "!", player,
                          [value = a.value](PlayerData& p) { p.allJutsus.push_back(value); }, true);
}

// Finds all seven materials and tries the additions on a copy of the stock before granting, so a
// missing material or unreadable stock refuses the lot instead of granting part. "scrolls:5" adds
// 5 of each, 35 in all.
MailGrant PlanScrolls(const Attachment& a, const PlayerData& player) {
    const std::optional<int> count = ParseInt(a.value);
    if (!count) return Faulty(a.text);
    const MaterialManager* materials = MaterialManager::Instance;
    std::vector<SOMaterial> scrolls;
    for (std::string_view id : kScrollIds) {
        std::optional<SOMaterial> scroll = materials ? materials->GetMaterial(id) : std::nullopt;
        if (!scroll) return Faulty(std::string(id));
        scrolls.push_back(std::move(*scroll));
    }
    // The text built here only proves that the stock reads. The closure adds again to the
    // character's stock as it stands after the commit, so materials gained in between are kept.
    std::string stock = player.jsonMaterials;
    for (const SOMaterial& scroll : scrolls) {
        std::optional<std::string> next = AddToStock(stock, scroll, *count);
        // A stock that does not read is never overwritten.
        if (!next) return Faulty("materials");
        stock = std::move(*next);
    }
    const int n = *count;
    return CharacterGrant(
        Kind::Scrolls,
        TextFormat::Format("You got {0}x scrolls for each element including genjutsu and taijutsu.", n), player,
        [scrolls, n](PlayerData& p) {
            for (const SOMaterial& scroll : scrolls) {
                if (std::optional<std::string> next = AddToStock(p.jsonMaterials, scroll, n))
                    p.jsonMaterials = std::move(*next);
            }
        },
        true);
}

// The value holds two ids, male before the bar and female after it: "12|40" grants 40 when
// IsFemale() is true and 12 otherwise. Both must parse, whichever is granted; the name in the
// message comes from the male id's entry.
MailGrant PlanClothing(const Attachment& a, const PlayerData& player) {
    const ItemManager* items = ItemManager::Instance;
    const std::size_t bar = a.value.find('|');
    if (bar == std::string::npos) return Refusal("Unable to receive clothing.\nFaulty item data.");
    const std::optional<int> male = ParseInt(a.value.substr(0, bar));
    const std::optional<int> female = ParseInt(a.value.substr(bar + 1));
    if (!male || !female) return Refusal("Unable to receive clothing.\nFaulty item data.");
    std::optional<SOClothing> clothing = items ? items->GetClothing(*male) : std::nullopt;
    if (!clothing) return Faulty("clothing_" + std::to_string(*male));
    const int id = GameUtility::IsFemale() ? *female : *male;
    return CharacterGrant(Kind::Clothing, "You received " + clothing->name + "!", player,
                          [id](PlayerData& p) { p.SetOwnedClothing(id, true); }, false);
}

MailGrant PlanRestoreLevel(const Attachment& a, const PlayerData& player) {
    const std::optional<int> level = ParseInt(a.value);
    if (!level) return Faulty(a.text);
    const int target = *level;
    MailGrant grant = CharacterGrant(
        Kind::RestoreLevel,
        TextFormat::Format("You are now level {0}. Dont forget to assign your stat points.", target), player,
        [target](PlayerData& p) { RestoreLevel(p, target); }, true);
    // MirrorChanges leaves out fields whose value did not change, so level and rank are set here
    // outright. CharacterGrant keeps its planned copy to itself, hence the second run of
    // RestoreLevel.
    PlayerData after = player;
    RestoreLevel(after, target);
    grant.fields["level"] = after.level;
    grant.fields["rank"] = after.rank;
    return grant;
}

// Uses the character's current rank and ignores the attachment's value. There is no apply: the
// card goes only into the user document, and MailContent reloads the player data to pick it up.
MailGrant PlanVip(const Attachment&, const PlayerData& player) {
    MailGrant grant;
    grant.kind = Kind::Vip;
    grant.message = "You successfully redeemed " + GameUtility::SplitCamelCase(player.rank) + " VIP card!";
    grant.fields["vip_cards"] = docdb::ArrayUnion({player.rank});
    return grant;
}

// The attachment kinds as mails write them, one planner each.
struct KindEntry {
    std::string_view text;
    Kind kind;
    MailGrant (*plan)(const Attachment&, const PlayerData&);
};
// The texts are matched against stored mails, so renaming one makes mails that carry the old text
// refuse as an unknown type. A new kind needs its enum value and a row here.
constexpr KindEntry kKinds[] = {
    {"gold", Kind::Gold, PlanBalance},
    {"token", Kind::Token, PlanBalance},
    {"wpn", Kind::Weapon, PlanWeapon},
    {"back", Kind::Back, PlanBack},
    {"accessory", Kind::Accessory, PlanAccessory},
    {"consumable", Kind::Consumable, PlanConsumable},
    {"jutsu", Kind::Jutsu, PlanJutsu},
    {"scrolls", Kind::Scrolls, PlanScrolls},
    {"clothing", Kind::Clothing, PlanClothing},
    {"restore_level", Kind::RestoreLevel, PlanRestoreLevel},
    {"vip", Kind::Vip, PlanVip},
};

const KindEntry* EntryOf(std::string_view text) {
    for (const KindEntry& entry : kKinds) {
        if (entry.text == text) return &entry;
    }
    return nullptr;
}

}  // namespace

std::optional<MailGrant::Kind> MailGrant::KindOf(std::string_view text) {
    const KindEntry* entry = EntryOf(text);
    return entry ? std::optional<Kind>(entry->kind) : std::nullopt;
}

std::string_view MailGrant::KindText(Kind kind) {
    for (const KindEntry& entry : kKinds) {
        if (entry.kind == kind) return entry.text;
    }
    return {};
}

// An empty attachment gives the default grant, kind None and not refused, so the claim just
// removes the mail. Otherwise the first piece picks the planner and the second is its value;
// further pieces are ignored, so "jutsu:a:b" passes "a".
MailGrant MailGrant::Plan(const std::string& attachment, const PlayerData& player) {
    if (attachment.empty()) return {};
    const std::vector<std::string> pieces = SplitColons(attachment);
    const KindEntry* entry = EntryOf(pieces[0]);
    if (!entry) return Refusal("Unknown item type.");
    const Attachment parsed{attachment, entry->kind, pieces.size() > 1 ? pieces[1] : std::string()};
    return entry->plan(parsed, player);
}

// Only what the commit needs travels in the request; apply, save and message stay with the
// caller's grant for use afterwards. Kind None blanks the device id, which makes Plan skip the
// device check.
MailClaim::Request MailClaim::RequestFor(const std::string& userId, const std::string& playerName,
                                         const std::string& deviceId, const docdb::Map& mail, const MailGrant& grant) {
    Request request;
    request.userId = userId;
    request.playerName = playerName;
    request.deviceId = grant.kind == MailGrant::Kind::None ? std::string() : deviceId;
    request.mail = mail;
    request.kind = grant.kind;
    request.amount = grant.amount;
    request.fields = grant.fields;
    return request;
}

namespace {

constexpr const char* kBalanceField = "balance";

}  // namespace

MailClaim::MailClaim(Request request) : request_(std::move(request)) {}

// Plan expects exactly this many snapshots and takes its write path from here, so reading another
// document means changing both methods.
std::vector<std::string> MailClaim::Reads() const {
    return {FirebaseManager::DocumentPath(FirebaseManager::kUsersCollection, request_.userId)};
}

// The checks run in order: document, device, mail, balance. A failing one returns in place of a
// change, so a refusal carries no write. The stored balance and mailbox come from the snapshot,
// never from values the caller remembers.
CommandPlan MailClaim::Plan(const std::vector<docdb::Snapshot>& read) const {
    if (read.size() != 1 || !read.front().exists())
        return docdb::Outcome{docdb::Status::NotFound, "the user document is missing"};
    const std::string path = Reads().front();
    const docdb::Document& user = *read.front().data;
    if (!request_.deviceId.empty() && docdb::FieldOrNull(user, "device_id").ToText() != request_.deviceId)
        return CommandRefusal{kOtherDevice};
    docdb::List kept;
    bool present = false;
    const docdb::Value wanted(request_.mail);
    if (const docdb::List* box = docdb::FieldOrNull(user, "mailbox").if_list()) {
        // Every entry equal to the mail is left out, so duplicates of it go together and are
        // granted once. A mailbox that is not a list leaves present false and ends in kGone.
        for (const docdb::Value& mail : *box) {
            if (docdb::Equivalent(mail, wanted)) present = true;
            else kept.push_back(mail);
        }
    }
    if (!present) return CommandRefusal{kGone};

    // The mailbox is set after the grant's fields are copied, so the shortened list wins over any
    // entry of that name among them.
    docdb::Document write = request_.fields;
    write["mailbox"] = std::move(kept);
    const bool gold = request_.kind == MailGrant::Kind::Gold;
    const bool token = request_.kind == MailGrant::Kind::Token;
    CommandChange change;
    docdb::Map balances;
    int balance = 0;
    if (gold || token) {
        // The wallet's rule: a negative amount the balance does not cover is refused,
        // nothing is written and the mail stays; a balance never goes below 0.
        const char* field = gold ? "gold" : "token";
        const std::int64_t stored = docdb::FieldOrNull(user, field).ToInt64();
        const std::int64_t sum = stored + request_.amount;
        // Stored gold of 30 with an amount of -50 sums to -20 and is refused with "the gold
        // balance 30 does not cover 50". The amount is widened before it is negated, because the
        // lowest int has no positive counterpart.
        if (request_.amount < 0 && sum < 0) {
            return CommandRefusal{"the " + std::string(field) + " balance " + std::to_string(stored) + " does not cover " +
                                  std::to_string(-std::int64_t{request_.amount})};
        }
        // The sum is held in 64 bits and capped before the cast: 2147483600 plus 100 is stored as
        // 2147483647 instead of wrapping.
        balance = static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
        write[field] = balance;
        balances[field] = balance;
    }
    change.Merge(path, std::move(write));
    // The bound is strict on both sides: 49 and -49 leave no entry, 50 and -50 do.
    if (token && (request_.amount > kTokenLogThreshold || request_.amount < -kTokenLogThreshold)) {
        docdb::Map entry{
            {"event", kTokenReason}, {"value", request_.amount}, {"balance", balance},
            {"date", docdb::Timestamp::Now()}, {"type", "token_activity"},
        };
        change.Merge(FirebaseManager::DocumentPath(FirebaseManager::kUserLogsCollection, request_.userId),
                     {{"user_id", request_.userId},
                      {"name", request_.playerName},
                      {"logs", docdb::ArrayUnion({std::move(entry)})}});
    }
    // For kinds other than gold and tokens the map is empty and balance is 0, so a reader must go
    // by the kind before showing it, as GrantCommitted does.
    change.result = {{UserChangeCommand::kBalances, std::move(balances)}, {kBalanceField, balance}};
    return change;
}

// Refusals are told apart by their reason, so Plan must return kGone and kOtherDevice unchanged; a
// reworded copy would fall through to Failed. balance is filled only for Done.
MailClaim::Outcome MailClaim::OutcomeOf(const CommandResult& answer) {
    Outcome outcome;
    outcome.message = answer.reason;
    switch (answer.status) {
        case CommandResult::Status::Done:
            outcome.result = Result::Claimed;
            outcome.balance = docdb::FieldOrNull(answer.result, kBalanceField).ToInt32();
            break;
        case CommandResult::Status::Refused:
            outcome.result = answer.reason == kGone          ? Result::AlreadyClaimed
                             : answer.reason == kOtherDevice ? Result::WrongDevice
                                                             : Result::Failed;
            break;
        case CommandResult::Status::Failed:
            outcome.result = Result::Failed;
            break;
    }
    return outcome;
}
