// Reading the guild document and the member's guild fields.
#include "guild/guild_document.h"

#include "guild/guild_store_names.h"

namespace {

// The path may be dotted, so "guild_data.position" reaches into the nested map; if nothing is
// found there, the result is 0.
std::int64_t Number(const docdb::Document& doc, const char* fieldPath) {
    const docdb::Value* stored = docdb::FindPath(doc, fieldPath);
    return stored ? stored->ToInt64() : 0;
}

// A missing field and one that holds something other than a timestamp both give nullopt, so the
// reader sees "no date" and not an invented one.
std::optional<docdb::Timestamp::DateTime> Time(const docdb::Document& doc, const char* fieldPath) {
    const docdb::Value* stored = docdb::FindPath(doc, fieldPath);
    if (!stored || !stored->if_timestamp()) return std::nullopt;
    return stored->ToDateTime();
}

std::string TextOf(const docdb::Document& doc, const char* field) { return docdb::FieldOrNull(doc, field).ToText(); }

// A field that is missing or not a list gives an empty vector; otherwise the entries keep their
// stored order and number.
std::vector<std::string> Texts(const docdb::Document& doc, const char* field) {
    std::vector<std::string> texts;
    if (const docdb::List* stored = docdb::FieldOrNull(doc, field).if_list()) {
        for (const docdb::Value& v : *stored) texts.push_back(v.ToText());
    }
    return texts;
}

}  // namespace

GuildDocument GuildDocument::Read(const docdb::Document& stored) {
    GuildDocument g;
    g.guildId = TextOf(stored, "guild_id");
    g.name = TextOf(stored, "name");
    g.desc = TextOf(stored, "desc");
    g.passcode = TextOf(stored, "passcode");
    g.isPrivate = docdb::FieldOrNull(stored, "is_private").ToBool();
    g.isRestricted = docdb::FieldOrNull(stored, "is_restricted").ToBool();
    g.icon = TextOf(stored, "icon");
    g.leader = TextOf(stored, "leader");
    g.members = Texts(stored, "members");
    // A missing max_members means the full number of seats, since 0 would make the guild look
    // full; a stored 0 is kept.
    g.maxMembers = docdb::FindField(stored, "max_members") ? static_cast<int>(Number(stored, "max_members"))
                                                            : GuildStore::kGuildMaxMembers;
    g.points = Number(stored, "points");
    g.provisions = Number(stored, "provisions");
    g.warfund = Number(stored, "warfund");
    // Stays unset when the field is absent, so an announcement stored as an empty text can be told
    // from none.
    if (docdb::FindField(stored, "announcement")) g.announcement = TextOf(stored, "announcement");
    g.warSeason = static_cast<int>(Number(stored, "war_season"));
    g.isEliminated = docdb::FieldOrNull(stored, "is_eliminated").ToBool();
    g.activities = Texts(stored, "z_activities");
    return g;
}

GuildMemberData GuildMemberData::Read(const docdb::Document& user) {
    GuildMemberData m;
    m.guildId = TextOf(user, "guild");
    const std::int64_t position = Number(user, "guild_data.position");
    // The range is checked on the 64-bit number before the cast, so -1 or a number above Leader
    // leaves the default and grants no rank.
    if (position >= 0 && position <= static_cast<int>(GuildPosition::Leader))
        m.position = static_cast<GuildPosition>(position);
    m.provisions = Number(user, "guild_data.provisions");
    // Number gives 0 for a missing field too, so the presence is tested first to keep "no stock
    // recorded" apart from an empty stock.
    if (docdb::FindPath(user, "guild_data.onigiri")) m.onigiri = Number(user, "guild_data.onigiri");
    m.provisionsContribution = Number(user, "guild_data.provisions_contribution");
    m.dailyContribution = Number(user, "guild_data.daily_contribution");
    m.lastDateContributed = Time(user, "guild_data.last_date_contributed");
    m.lastDateGuildLeave = Time(user, "guild_data.last_date_guild_leave");
    m.lastOnline = Time(user, "guild_data.last_online");
    m.warPoints = Number(user, "guild_data.war_points");
    m.warSeason = static_cast<int>(Number(user, "guild_data.war_season"));
    m.crystal = Number(user, "guild_data.crystal");
    m.nextOnigiriRefill = Time(user, "metadata.last_onigiri_refresh");
    return m;
}
