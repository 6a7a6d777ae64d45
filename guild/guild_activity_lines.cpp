// The activity lines' texts.
#include "guild/guild_activity_lines.h"

#include "data/date_time_text.h"
#include "data/text_util.h"
#include "shell/game_utility.h"

namespace {

// Turns guild events into single lines of rich text and separates a stored line from the key that
// may follow it. Most builders start with Prefix, which closes its colour tag after the time, then
// add names through Member and numbers through Text. Player-made names pass through Plain before
// any markup is put around them. Nothing here is stored or sent: the functions work on their
// arguments, and only the one-argument Distinct draws on chance.
std::string Text(int number) { return std::to_string(number); }

}  // namespace

std::string GuildActivityLines::Plain(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        // Without line breaks a name cannot spread over several lines of the log, and without
        // angle brackets it cannot open or close a tag.
        if (c == '<' || c == '>' || c == '\n' || c == '\r') continue;
        plain += c;
    }
    // Cut on a character boundary, never inside a UTF-8 sequence.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character already counted, so only a character's
        // first byte goes further.
        if ((static_cast<unsigned char>(plain[i]) & 0xC0) == 0x80) continue;
        // True at the first byte of character 41, which is left out with all that follows. 41
        // one-byte letters are cut at i = 40; 41 two-byte letters are cut at i = 80, and both keep
        // 40 characters.
        if (characters++ == kMaxName) return plain.substr(0, i);
    }
    return plain;
}

std::string GuildActivityLines::Member(GuildPosition position, std::string_view name) {
    // The name is cleaned before it is formatted; the other way round Plain would strip the
    // brackets of the colour tags too.
    return GameUtility::FormatMemberName(position, Plain(name));
}

std::string GuildActivityLines::Prefix(DateTime when) {
    return "<color=" + std::string(kDateColor) + ">[(UTC+0) " + DateTimeText::Format(when) + "]</color> ";
}

std::string GuildActivityLines::Joined(DateTime when, std::string_view name) {
    return Prefix(when) + Member(GuildPosition::Member, name) + " joined the guild!";
}

std::string GuildActivityLines::Left(DateTime when, GuildPosition position, std::string_view name) {
    return Prefix(when) + Member(position, name) + " left the guild.";
}

std::string GuildActivityLines::Kicked(DateTime when, GuildPosition actor, std::string_view actorName,
                                       GuildPosition kicked, std::string_view kickedName) {
    return Prefix(when) + Member(actor, actorName) + " kicked " + Member(kicked, kickedName) + " out from the guild.";
}

std::string GuildActivityLines::Donated(DateTime when, GuildPosition position, std::string_view name, int amount) {
    return Prefix(when) + Member(position, name) + " donated " + Text(amount) + " provisions to the guild.";
}

std::string GuildActivityLines::SoldProvisions(DateTime when, GuildPosition position, std::string_view name,
                                               int provisions, int warfund, int rate) {
    // The rate is printed as given, not worked out from the amounts: 500, 50 and 10 read "sold 500
    // provisions for 50 warfund (Market rate 10:1)."
    return Prefix(when) + Member(position, name) + " sold " + Text(provisions) + " provisions for " + Text(warfund) +
           " warfund (Market rate " + Text(rate) + ":1).";
}

std::string GuildActivityLines::PositionChanged(DateTime when, GuildPosition actor, std::string_view actorName,
                                                GuildPosition newPosition, std::string_view memberName) {
    // The member and the title both take the new position's colour. The title is the game's own
    // text, so it skips Plain.
    return Prefix(when) + Member(actor, actorName) + " designated " + Member(newPosition, memberName) + " as " +
           GameUtility::FormatMemberName(newPosition, ToString(newPosition)) + " of the guild!";
}

std::string GuildActivityLines::DefenderAssigned(DateTime when, GuildPosition actor, std::string_view actorName,
                                                 GuildPosition defender, std::string_view defenderName) {
    return Prefix(when) + Member(actor, actorName) + " assigned " + Member(defender, defenderName) +
           " as a defender of the guild!";
}

std::string GuildActivityLines::BanditsDefeated(DateTime when, GuildPosition position, std::string_view name) {
    return Prefix(when) + Member(position, name) + " defeated a group of bandits.";
}

std::string GuildActivityLines::BanditsAppeared(DateTime when) {
    // One colour covers the whole line, so Prefix, whose tag ends after the time, is not used.
    return "<color=#FFA500>[(UTC+0) " + DateTimeText::Format(when) +
           "] Bandits have been spotted looming in your guild!</color>";
}

std::string GuildActivityLines::BanditsStole(DateTime when, int amount) {
    return "<color=red>[" + DateTimeText::Format(when) + "] Bandits have stolen " + Text(amount) +
           " provision from your guild!</color>";
}

std::string GuildActivityLines::LogCleared() {
    return "<color=" + std::string(kDateColor) + "><i>=== Auto clear. Log limit reached.</i></color>";
}

std::string GuildActivityLines::DefenderRelieved(DateTime when, GuildPosition actor, std::string_view actorName,
                                                 GuildPosition defender, std::string_view defenderName) {
    return Prefix(when) + Member(actor, actorName) + " relieved " + Member(defender, defenderName) + " as a defender.";
}

std::string GuildActivityLines::GuildAttacked(DateTime when, std::string_view attackerGuild) {
    // The guild's name was chosen by a player as well, so it is cleaned, but it has no position to
    // take a colour from.
    return Prefix(when) + "a ninja from " + Plain(attackerGuild) + " attacked your guild!";
}

std::string GuildActivityLines::Distinct(std::string_view line, std::string_view key) {
    return std::string(line) + std::string(kSeparator) + std::string(key);
}

std::string GuildActivityLines::Distinct(std::string_view line) {
    // Two equal lines almost surely get different keys, though chance does not rule out a repeat.
    return Distinct(line, TextUtil::RandomAlphanumeric(kKeyLength));
}

std::string_view GuildActivityLines::Shown(std::string_view stored) {
    // A line without the separator is returned whole, since find then gives npos. The view points
    // into the caller's text and lives no longer than that.
    return stored.substr(0, stored.find(kSeparator));
}
