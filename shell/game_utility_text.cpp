// The game utility's text operations: random identifiers, display clean-up, names, colours.
#include <cstring>
#include <limits>

#include <openssl/evp.h>

#include "data/element.h"
#include "data/stat_formula_constants.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "shell/game_utility.h"

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Inside a word for title casing: letters, digits, apostrophes and any byte of a non-ASCII
// character; everything else (blanks, punctuation, symbols) separates words.
bool IsWordPart(char c) {
    return IsLetter(c) || IsDigit(c) || c == '\'' || static_cast<unsigned char>(c) >= 0x80;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string GameUtility::Colored(std::string_view colour, std::string_view text) {
    std::string out;
    out.reserve(colour.size() + text.size() + 16);
    out += "<color=";
    out += colour;
    out += '>';
    out += text;
    out += "</color>";
    return out;
}

std::string GameUtility::RandomDigits(int length) {
    if (length <= 0) return {};
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) out += static_cast<char>('0' + Random().Range(0, 9));
    return out;
}

std::string GameUtility::SplitCamelCase(std::string_view text) {
    std::string spaced;
    spaced.reserve(text.size() * 2);
    for (char c : text) {
        if (IsUpper(c)) spaced += ' ';
        spaced += c;
    }
    return std::string(Trim(spaced));
}

std::string GameUtility::ToDisplayName(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    if (digits > 0 && digits < text.size() && text[digits] == '_') text.remove_prefix(digits + 1);

    std::string out(text);
    for (char& c : out) {
        if (c == '_') c = ' ';
    }
    // Title case: a word's first letter goes up; the rest of the word goes down unless the
    // word holds no lower-case letter at all (an acronym such as "ATB" stays as written).
    std::size_t i = 0;
    while (i < out.size()) {
        if (!IsLetter(out[i])) {
            ++i;
            continue;
        }
        bool hasLower = IsLower(out[i]);
        out[i] = ToUpper(out[i]);
        std::size_t start = ++i;
        while (i < out.size() && IsWordPart(out[i])) {
            hasLower = hasLower || IsLower(out[i]);
            ++i;
        }
        if (hasLower) {
            for (std::size_t k = start; k < i; ++k) out[k] = ToLower(out[k]);
        }
    }
    return out;
}

std::optional<int> GameUtility::ParseFirstNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && !IsDigit(text[i])) ++i;
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return static_cast<int>(value);
}

// The same rule as NameRule, written out: a regular expression engine would recurse once per
// character of an arbitrarily long input.
bool GameUtility::IsValidName(std::string_view text) {
    int alphanumerics = 0;
    char previous = 0;
    for (char c : text) {
        bool joiner = c == '_' || c == '-';
        if (!joiner && !IsLetter(c) && !IsDigit(c)) return false;
        if (joiner && c == previous) return false;
        if (!joiner) ++alphanumerics;
        previous = c;
    }
    return alphanumerics >= 3;
}

std::string GameUtility::Md5Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}

std::string_view GameUtility::GuildPositionColor(GuildPosition position) {
    switch (position) {
        case GuildPosition::Leader: return RichTextColor::Red;
        case GuildPosition::CoLeader: return RichTextColor::Pink;
        case GuildPosition::Elder: return RichTextColor::Blue;
        case GuildPosition::Elite: return RichTextColor::Green;
        case GuildPosition::Member: break;
    }
    return RichTextColor::Brown;
}

std::string GameUtility::GuildPositionColored(GuildPosition position, std::string_view text) {
    return Colored(GuildPositionColor(position), text);
}

std::string GameUtility::ElementDescription(std::string_view element) {
    // The gains are floats, as in the stat formulas; the general number form shows them
    // without float noise (0.45, not 0.45000002).
    const StatFormulaConstants c;
    const float percent = c.damagePerPoint * 100.0f;
    const float hp = static_cast<float>(c.hpCpPerPoint);
    const std::optional<Element> kind = ElementOf(element);
    if (kind == Element::Fire) {
        return "Starts with +10% damage\n"
               "+10% damage when using fire jutsus\n" +
               TextFormat::Format("+{0} damage per stat point\n", percent * c.fireDamageLightningCritFactor) +
               TextFormat::Format("+{0} AGI per stat point\n", c.agilityPerPoint) +
               TextFormat::Format("+{0} HP per stat point\n", hp) +
               "<color=#FFA500>Innate ability</color>: Combustion (20% chance to increase "
               "damage by 50%)";
    }
    if (kind == Element::Water) {
        return "Starts with +10% purification chance\n"
               "+10% damage when using water jutsus\n" +
               TextFormat::Format("+{0} CP per stat point\n", c.earthHpWaterCpFactor * hp) +
               TextFormat::Format("+{0} purify per stat point\n", percent * c.waterPurifyFactor) +
               TextFormat::Format("+{0} AGI per stat point\n", c.agilityPerPoint) +
               TextFormat::Format("+{0} HP per stat point\n", hp) +
               "<color=#FFA500>Innate ability</color>: Excitation (15% chance to use skill "
               "without consuming CP).";
    }
    if (kind == Element::Wind) {
        return "Starts with +10% dodge chance\n"
               "+10% damage when using wind jutsus\n" +
               TextFormat::Format("+{0} AGI per stat point\n", c.agilityPerPoint + c.windAgilityBonus) +
               TextFormat::Format("+{0} HP per stat point\n", c.hpCpPerPoint - c.windHpPenalty) +
               "<color=#FFA500>Innate ability</color>: Breeze (5% chance to reduce resting "
               "skills cooldown by 1).";
    }
    if (kind == Element::Lightning) {
        return "Starts with +10% critical hit chance\n"
               "+10% damage when using lightning jutsus\n" +
               TextFormat::Format("+{0} crit chance per stat point\n",
                      percent * c.fireDamageLightningCritFactor) +
               TextFormat::Format("+{0} AGI per stat point\n", c.agilityPerPoint) +
               TextFormat::Format("+{0} HP per stat point\n", hp) +
               "<color=#FFA500>Innate ability</color>: Engross (10% chance to ignore 40% of "
               "target's dodge rate and land a 100% chance critical attack)";
    }
    if (kind == Element::Earth) {
        return "Starts with +10% protection and resistance\n"
               "+10% damage when using earth jutsus\n" +
               TextFormat::Format("+{0} HP per stat point\n", c.earthHpWaterCpFactor * hp) +
               TextFormat::Format("+{0} AGI per stat point\n", c.agilityPerPoint - c.earthAgilityPenalty) +
               "<color=#FFA500>Innate ability</color>: Harden (8% chance to rebound 20% of "
               "damage received).";
    }
    return {};
}

std::string_view GameUtility::AdUnavailableMessage() {
    return "No available reward ad right now or the ad might still be loading. Please try "
           "again later.";
}
