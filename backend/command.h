// The kinds of change that other processes see, and what a command of each kind is.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/error_code.h"
#include "docdb/store.h"
#include "docdb/value.h"

// Every kind has one row in the table below; a new kind adds its row there and its command
// class, and the command path needs nothing else.
enum class CommandKind {
    // A spend and what it buys, on the own user document (talents, TP, forge, pets, hires).
    Purchase,
    // A battle's reward on the own user document, with any once-a-day rule it carries.
    Reward,
    // A raid battle's damage on the shared raid document and the attacker's leaderboard entry.
    RaidSettlement,
    // A finished raid's reward tier, paid to a player of its top places once.
    RaidClaim,
    // The expedition's day-ago start written on the first visit of a document that has none.
    ExpeditionFirstVisit,
    // The expedition's start, spending the attempt for 18 hours and replacing the run.
    ExpeditionStart,
    // One grant of one stage of the expedition's run in progress.
    ExpeditionClaim,
    // A mail's removal from the mailbox with what its attachment grants.
    MailClaim,
    // A balance or counter of the own user document (gold, tokens, TP, event currencies).
    Counter,
    // The first daily reset time, written only while the own user document holds none.
    DailyResetFirst,
    // The next daily reset time, written only while the stored one is the one last seen.
    DailyResetClaim,
    // One ninja tower energy of the server day, spent from the own user document.
    TowerEnergy,
    // A tower season's top-50 reward, recorded once per player.
    TowerClaim,
    // A member's place in a guild's member list, within the guild's stored capacity.
    GuildJoin,
    // A member's guild position, set by a leader or co-leader of the same guild.
    GuildPosition,
    // A guild's icon, name, text and privacy, edited by its leader or a co-leader.
    GuildSettings,
    // A guild's kills on a guild dungeon's leaderboard.
    GuildDungeonKills,
    // A member's leave: out of the guild's member list and their own record cleared together.
    GuildLeave,
    // The lead passed from the leader to another member, both positions in one commit.
    GuildLeadHandover,
    // Other fields of a guild document, each edited only by a position that holds its right.
    GuildEdit,
    // A new guild document and its founder's record leading it, under an id not yet taken.
    GuildCreate,
    // A guild war attack's drain of the stamina of the post its defender holds, down to 0.
    GuildDefenderDrain,
    // A member removed by the leader or a co-leader, list and record in one commit.
    GuildKick,
    // One shared counter of a guild document, from its table of counters.
    GuildCounter,
    // A count of a guild dungeon (its monsters, its crystals), from its table.
    GuildDungeonCounter,
    // A member's war points on their guild and their own record together.
    GuildWarPoints,
    // A line of a guild's activity log, or the log emptied.
    GuildActivity,
    // A guild document removed by its leader.
    GuildDelete,
    // A guild count of the own user document (provisions, onigiri, crystals, contribution).
    GuildOwnRecord,
    // A dated field of the member's own guild record: the day's contribution, the mining job.
    GuildMemberRecord,
    // A guild's "defenseless" counter set back to 0 by an officer assigning a defender.
    GuildDefenselessReset,
    // A line of a guild dungeon's log.
    GuildDungeonLog,
    // An entry of the member's own guild spending log.
    GuildUserLog,
    // An invasion battle's kills: off the event's enemies and onto the player's entry together.
    VillageInvasionReward,
    // A line posted to the global chat's log.
    ChatLine,
    // The global chat's log, grown past its limit, replaced by the clear line.
    ChatClear,
    // A player's offline PvP savings paid into their tokens once, by the claim's host.
    OfflinePvpClaim,
    // A PvP battle's win or loss, or PvP coins, counted on the own user document.
    PvpRecord,
    // A live match's result and its PvP coins on the own user document, once per room.
    PvpMatchResult,
    // A PvP room removed.
    PvpRoomDelete,
    // A live match's room made by its host under an id not yet taken.
    PvpRoomCreate,
    // A live match's room taken by its guest, who is not its host, while it has no other guest.
    PvpRoomJoin,
    // A live match's signal merged into its room by one of its two players, on that side's fields.
    PvpRoomSignal,
    // An open room taken for a joiner by its "is_full", once.
    PvpRoomReserve,
    // Rooms of the lobby's search deleted when stale or the searcher's own, judged as they are.
    PvpRoomCleanUp,
    // A bought product, bundle, package deal or VIP card, or the wishing tree's count,
    // recorded on the own user document.
    ShopRecord,
    // A redeemed code or reward rolls on the own user document, whose failure is only logged.
    ShopGrant,
    // A product removed from the products on sale.
    ProductDelete,
    // A mail added to a player's mailbox, or one removed from the own mailbox.
    Mailbox,
    // Floors cleared added to the own entry of a ninja tower's leaderboard.
    TowerFloor,
    // A passed exam's promotion: its rank, rewards and tokens granted once on the own user document.
    ExamPromotion,
    // A line of the live PvP lobby's chat, built from the poster's own name and colour.
    PvpLobbyChatLine,
    // A reward of the online PvP season's track claimed once, with what it grants.
    PvpSeasonReward,
    // A good of the PvP shop bought with PvP coins, recorded once.
    PvpShopPurchase,
    // An arena win counted on the own user document with its saving, within the day's cap.
    OfflinePvpWin,
    // A new character's user document made and added to its account's list, under an id not yet taken.
    AccountCharacter,
    // One of the account's characters removed from its list, its user document with it.
    AccountCharacterRemove,
    // The account's own password replaced by a new salted hash.
    AccountPassword,
    // Own provisions given to the member's guild within the day's cap, with its log line.
    GuildDonation,
    // The member's onigiri filled to the full stock: on its timer, or bought with tokens.
    GuildOnigiri,
    // A guild log past its limit cleared of the lines its reader saw, keeping later ones.
    GuildActivityClear,
    // A guild's announcement posted by an elder or higher of it.
    GuildAnnouncement,
    // A guild's bandit group: a new one when none looms, and an expired one's theft, once.
    GuildBandits,
    // The online raid's free attack spent on the own user document, once per 12 hours of server time.
    RaidFreeAttack,
    // A guild enlisted for the war season by an officer before its window, its war counts reset.
    GuildWarEnlist,
    // A member's paid attack on another enlisted guild inside the war window.
    GuildWarAttack,
    // A war battle's outcome settled once: the attacker's points and the defeated posts' stamina.
    GuildWarSettle,
    // A member of the guild put on its first free defender post by an officer, for provisions.
    GuildDefenderAssign,
    // The members' provisions contributions set back to 0 by the leader.
    GuildContributionReset,
    // The gacha's price, its draws and every drawn egg's reward on the own user document together.
    GachaRoll,
    // The day's wish of the wishing tree spent with the reward it draws, once.
    WishingTreeWish,
    // A guild gate's defender post taken by one member while empty, or freed once its lock has run.
    GuildDefenderPost,
    // A bandit fight paid from the member's provisions, and its victory's damage counted once.
    GuildBanditFight,
    // A village found for an onigiri, then extorted, raided or left: each pays once.
    GuildVillage,
    // A real-money product granted against its verified receipt, each transaction once.
    StorePurchase,
    // A package deal bought once with tokens at its stored price.
    PackageDealPurchase,
    // A product or voucher code redeemed once by a player, with what it grants.
    CodeRedeem,
    // One of the day's roulette rolls spent on the own user document with the prize it won.
    RewardRoll,
    // The login calendar's day claimed once per daily reset with what its slot grants.
    DailyLoginClaim,
    // A save's login calendar progress written into the user document once, while it has none.
    DailyLoginAdopt,
    // The rate prompt's answer marked on the own user document, a rating paid with the mark.
    RateGame,
    // A limited event's daily reward claimed once, while the event runs, with what it grants.
    LimitedEventDailyReward,
    // A limited event's boss fight let start while the event runs, a refight paid in tokens.
    LimitedEventFight,
    // A good of a limited event's reward shop bought for event currency, once-only goods once.
    LimitedEventPurchase,
    // A dungeon battle paid with onigiri, and its victory's kills counted once.
    GuildDungeonBattle,
    // A cleared dungeon's crystals mined by its leading guild's member, paid for with the yield.
    GuildDungeonMine,
    // An invasion battle begun: one energy spent (a refill bought first when asked), the battle marked once.
    VillageInvasionBattle,
    // An invasion reward priced in kills, claimed once per event run under its reward code.
    VillageInvasionClaim,
    // A guild's provisions sold by an officer for war fund at the configured rate.
    GuildMarketSale,
    // A guild's settlement raised a level by an officer for its war fund cost, up to the top.
    GuildSettlementUpgrade,
};

struct CommandKindInfo {
    CommandKind kind;
    std::string_view name;
    // Shown when the write fails (not when the plan refuses: the caller says why); none when
    // the caller tells the player itself and the failure is only logged.
    std::optional<ErrorCode> error;
    // Whether the own user document must be bound to this device before the write.
    bool deviceCheck;
    // The failure log line starts with this and the first document read.
    std::string_view logLine;
    // Shown instead of `error` when the plan finds a document it needs missing (a NotFound
    // outcome), for a kind whose players are told a read failed rather than a write.
    std::optional<ErrorCode> missingError = std::nullopt;
};

std::span<const CommandKindInfo> CommandKinds();
const CommandKindInfo& Describe(CommandKind kind);

// The plan says no; nothing is written and `reason` is what the player is told. `result`
// carries what the refusal rests on when the caller needs it (the start that is too recent).
struct CommandRefusal {
    std::string reason;
    docdb::Document result = {};
};

// The plan's writes, committed together, and what the caller is told once they are.
struct CommandChange {
    struct Write {
        enum class Op { Set, Merge, Update, Delete };
        Op op = Op::Merge;
        std::string path;
        docdb::Document data;
    };
    std::vector<Write> writes;
    docdb::Document result;

    void Set(std::string path, docdb::Document data);
    void Merge(std::string path, docdb::Document data);
    // Keys are dotted field paths and each value replaces what is at its path wholesale, a
    // map included (a merge would keep the old map's other fields); the document must exist.
    void Update(std::string path, docdb::Document fields);
    // Removes the whole document (a missing one stays missing).
    void Delete(std::string path);
    // Dotted field paths ("guild_data.crystal") become nested maps, which a merge joins field
    // by field, so the rest of the parent map stays as stored.
    void Increment(std::string path, const std::string& fieldPath, std::int64_t amount);
    void Union(std::string path, const std::string& fieldPath, docdb::List elements);
    // A claim: the plan has refused already when the mark was there.
    void Mark(std::string path, const std::string& fieldPath, docdb::Value mark);
};

// A failure outcome ends the attempt as a failed write would (a document the command cannot
// do without is missing).
using CommandPlan = std::variant<CommandChange, CommandRefusal, docdb::Outcome>;

// A command holds its parameters only. Its plan is a pure function of the documents it
// names: it runs on a store thread inside the transaction, again on every retry, and on the
// dry run, so it must touch nothing but its arguments and the command's own constants.
class Command {
public:
    virtual ~Command() = default;
    virtual CommandKind Kind() const = 0;
    // The document paths Plan reads, in the order it receives their snapshots.
    virtual std::vector<std::string> Reads() const = 0;
    virtual CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const = 0;
    // What the shared world's server needs to make this command again (command_wire.h), its
    // own player left out: the server puts its caller there. None for a command whose plan
    // the server cannot make from data alone; a shared world does not serve it.
    virtual std::optional<docdb::Document> Params() const { return std::nullopt; }
};

// The one document a plan of the own user document reads, or nothing when it is missing.
const docdb::Document* OwnUserRead(const std::vector<docdb::Snapshot>& read);
// The failure of a plan whose own user document is missing.
docdb::Outcome MissingOwnUser();

// Puts `value` at a dotted field path of `write`, creating the parent maps.
void PutPath(docdb::Document& write, std::string_view fieldPath, docdb::Value value);
