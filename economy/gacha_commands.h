// The gacha's roll and the wishing tree's wish: each draw and what it grants, one command.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/command.h"
#include "data/player_data.h"
#include "data/so_gacha_reward.h"

// A reward table and what its clothing entries need: which clothing makes a character female
// (the worn one decides, and a female character is given the entry's `femaleClothingId`).
struct GachaTerms {
    std::vector<SOGachaReward> entries;
    std::set<int> femaleClothing;

    // The table of the sample catalogue's pool by id, with the item catalogue's female
    // clothing; empty entries when the pool or the catalogues are missing. Main thread only.
    static GachaTerms FromCatalogues(const std::string& poolId);
};

// One drawn entry as the answer reports it: the entry's index in the table, and the gold paid
// instead of a permanent reward that is owned already (0 when it was granted).
struct GachaEgg {
    std::size_t entry = 0;
    int convertedGold = 0;
};

// Pays for 1 or 10 rolls, draws them and grants every egg in one transaction: a payment never
// lands without its rewards, nor a reward without its payment, and a closed window loses
// nothing. Refused below level 10 or when "token" is below the price (100, or 900 for ten).
// A permanent reward owned already (earlier in the same pull too) pays its gold instead. The
// seed is the command's, so the plan is the same on every retry; on a shared world's server
// the server picks it.
class GachaRoll : public Command {
public:
    static constexpr const char* kPoolId = "gacha";
    static constexpr const char* kLevelTooLow = "You can roll once you reached level 10.";
    static constexpr const char* kInsufficient = "Insufficient Tokens.";
    static constexpr const char* kTokenReason = "gacha_pull";
    static constexpr const char* kEggs = "eggs";
    static constexpr int kMinLevel = 10;

    static int CostOf(int count) { return count == 10 ? (count - 1) * 100 : count * 100; }
    // The eggs of a done roll's answer, in draw order.
    static std::vector<GachaEgg> EggsOf(const docdb::Document& result);

    GachaRoll(const std::string& userId, int count, GachaTerms terms, std::uint64_t seed);
    CommandKind Kind() const override { return CommandKind::GachaRoll; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{{"count", count_}}; }

private:
    std::string path_;
    int count_;
    GachaTerms terms_;
    std::uint64_t seed_;
};

// Spends the day's wish ("metadata"."wishing_tree" above 0, set to 0) and grants one drawn
// reward in the same transaction, so two presses or two devices take one wish. A permanent
// reward owned already is drawn again (GachaDraw::PickNotOwned); a table whose every reward
// is owned is refused and the wish kept. A document without the allowance has no wish until
// the daily reset writes it.
class WishingTreeWish : public Command {
public:
    static constexpr const char* kPoolId = "wishing_tree";
    static constexpr const char* kAllowanceField = "metadata.wishing_tree";
    static constexpr const char* kAlreadyWished = "You have already wished for today. Please comeback again tomorrow.";
    static constexpr const char* kNoWish = "An error occured";
    static constexpr const char* kTokenReason = "wishing_tree";
    static constexpr const char* kEntry = "entry";

    static std::optional<std::size_t> EntryOf(const docdb::Document& result);

    WishingTreeWish(const std::string& userId, GachaTerms terms, std::uint64_t seed);
    CommandKind Kind() const override { return CommandKind::WishingTreeWish; }
    std::vector<std::string> Reads() const override { return {path_}; }
    CommandPlan Plan(const std::vector<docdb::Snapshot>& read) const override;
    std::optional<docdb::Document> Params() const override { return docdb::Document{}; }

private:
    std::string path_;
    GachaTerms terms_;
    std::uint64_t seed_;
};

// The granted reward in the played character's model, after the commit, so that the next
// save mirrors what the document holds already. `female`: the character's, as the plan saw it.
void ApplyGachaGrant(PlayerData& player, const SOGachaReward& reward, bool female);

// The server's tables by pool id, read once at its start from the content.
void InstallGachaCommandTables(std::map<std::string, GachaTerms> pools);
void RegisterGachaCommands();
