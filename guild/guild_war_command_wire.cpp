// The guild war's commands by name. The acting member is the caller, the time is the server's
// own and every award and drain is drawn here, so a caller names only which guild, which
// battle, its outcome and the defenders it defeated.
#include <memory>

#include "backend/command_wire.h"
#include "guild/guild_war_commands.h"

namespace {

constexpr std::size_t kMaxAttackId = 64;

}  // namespace

std::optional<docdb::Document> GuildWarEnlist::Params() const { return docdb::Document{{"guild", guildId_}}; }

std::optional<docdb::Document> GuildWarAttack::Params() const {
    return docdb::Document{{"attack", attackId_}, {"guild", guildId_}, {"target", targetId_}};
}

std::optional<docdb::Document> GuildWarSettle::Params() const {
    docdb::List defeated(defeated_.begin(), defeated_.end());
    return docdb::Document{
        {"attack", attackId_}, {"guild", guildId_}, {"target", targetId_}, {"won", won_}, {"defeated", std::move(defeated)}};
}

void RegisterGuildWarCommandWire() {
    using Made = CommandWire::Made;
    using Params = const docdb::Document&;
    CommandWire::Register(CommandKind::GuildWarEnlist, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string guild = p.Id("guild");
        return p.Make(std::make_shared<const GuildWarEnlist>(guild, caller.now, caller.userId));
    });
    CommandWire::Register(CommandKind::GuildWarAttack, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string attack = p.Id("attack");
        if (p.ok() && attack.size() > kMaxAttackId) p.Refuse("the parameter \"attack\" is too long");
        const std::string guild = p.Id("guild");
        const std::string target = p.Id("target");
        return p.Make(std::make_shared<const GuildWarAttack>(attack, guild, target, caller.now,
                                                             GuildWarDraws::For(attack), caller.userId));
    });
    CommandWire::Register(CommandKind::GuildWarSettle, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const std::string attack = p.Id("attack");
        const std::string guild = p.Id("guild");
        const std::string target = p.Id("target");
        const bool won = p.Bool("won");
        std::vector<std::string> defeated;
        for (const docdb::Value& id : p.List("defeated", GuildWarRules::kPosts)) {
            if (!id.if_text() || !FirebaseManager::IsDocumentId(id.ToText())) {
                p.Refuse("the parameter \"defeated\" holds no defender id");
                break;
            }
            defeated.push_back(id.ToText());
        }
        return p.Make(std::make_shared<const GuildWarSettle>(attack, guild, target, won, std::move(defeated), caller.userId));
    });
}
