// The tavern's rumours.
#include "world/tavern_rumor.h"

#include <algorithm>

#include "backend/firebase_manager.h"
#include "data/error_code.h"
#include "data/text_format.h"
#include "docdb/store.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "social/chat_text.h"
#include "social/leaderboard_operations.h"

namespace {

// Fills three labels, shuffled on every telling, with quoted sentences built from stored data.
// Switching on reads the system configuration unless a filled one is held, then Tell shuffles the
// labels and starts one teller for each of the first three. The custom text is written at once,
// while the tower and raid texts wait for answers from the store. Each showing has its number in
// shown_; a callback carries the number it began with and writes to its label only while Current
// accepts it. The static functions only turn values into text and touch no state.
constexpr const char* kQuote = "\"";

// The full status and message go to the log, while the player's error gets just the code and two
// empty texts.
void ShowReadError(ErrorCode code, const std::string& what, const docdb::Outcome& outcome) {
    engine::DebugLog::Error(what + " failed: " + docdb::StatusName(outcome.status) + ": " + outcome.message);
    if (GameManager::Instance) GameManager::Instance->ShowError(code, "", "");
}

}  // namespace

std::string TavernRumor::PlainName(std::string_view name) { return ChatText::SafeTypedText(name, kMaxNameLength); }

std::string TavernRumor::TowerRumor(std::string_view name, int floor, int season) {
    return kQuote + TextFormat::Format(kTowerRumor, PlainName(name), floor, season) + kQuote;
}

// The sentence names three dealers, so with two entries there is no text and the label keeps what
// it shows. The colour tag opened in kRaidAttacked is closed in kRaidMost, so only the top
// dealer's name may stand between those two pieces.
std::optional<std::string> TavernRumor::RaidRumor(std::string_view bossName, const std::vector<Damage>& top) {
    if (top.size() < 3) return std::nullopt;
    std::string text = kQuote;
    text += kRaidOpening;
    text += PlainName(bossName);
    text += kRaidAttacked;
    text += PlainName(top[0].name);
    text += kRaidMost;
    text += TextFormat::Format(kRaidFollowers, top[0].score, PlainName(top[1].name), PlainName(top[2].name));
    text += kRaidHeroes;
    text += kQuote;
    return text;
}

std::string TavernRumor::CustomRumor(std::string_view text) { return kQuote + std::string(text) + kQuote; }

// A failed read is kept as an empty document, which counts as not held, so the next showing reads
// again. Until then the tower and custom tellers find nothing in it, but the raid teller, which
// needs no configuration, still runs.
void TavernRumor::OnEnable() {
    const std::uint64_t shown = ++shown_;
    if (systemConfig && !systemConfig->empty()) return Tell();
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<TavernRumor> self = RefAs(this);
    access->FetchSystemConfig([self, shown](std::optional<docdb::Document> config) {
        TavernRumor* rumor = self.get();
        if (!rumor) return;
        // The configuration is stored even when this showing has ended, so the next one can use it
        // without a read.
        rumor->systemConfig = config.value_or(docdb::Document{});
        if (rumor->Current(shown)) rumor->Tell();
    });
}

// Raising the number here makes answers still on their way stale. If showing 1 is switched off,
// shown_ becomes 2 and the next showing is 3, so a late answer carrying 1 matches neither.
void TavernRumor::OnDisable() {
    ++shown_;
    for (ui::Text* label : rumors) {
        if (label) label->SetText(kEmpty);
    }
}

bool TavernRumor::Current(std::uint64_t shown) const { return shown == shown_ && gameObject()->activeInHierarchy(); }

void TavernRumor::Tell() {
    if (rumors.size() < 3) return;
    // The shuffle reorders the member list itself. The tellers therefore hand their callbacks the
    // label pointer and not an index, which a later shuffle would point at another label.
    GameUtility::Shuffle(rumors);
    TellTower(rumors[0]);
    TellCustom(rumors[1]);
    TellRaid(rumors[2]);
}

void TavernRumor::TellTower(ui::Text* label) {
    FirebaseManager* access = FirebaseManager::Instance;
    const std::int64_t seasons = systemConfig ? docdb::FieldOrNull(*systemConfig, kSeasonKey).ToInt64() : 0;
    if (!access || !label || seasons < 1) return;
    // The stored count is 64 bits wide and is held to 1048576 before the cast, so a huge value
    // cannot overflow the int.
    const int season = GameUtility::Random().Range(1, static_cast<int>(std::min<std::int64_t>(seasons, 1 << 20)));
    engine::Ref<TavernRumor> self = RefAs(this);
    const std::uint64_t shown = shown_;
    LeaderboardOperations(*access).GetNinjaTowerLeaderboard(season, [self, shown, label, season](FirebaseManager::NamedNumbers entries) {
        TavernRumor* rumor = self.get();
        if (!rumor || !rumor->Current(shown) || entries.empty() || entries.front().empty()) return;
        const auto& [name, floor] = entries.front().begin()->second;
        label->SetText(TowerRumor(name, floor, season));
    }, 1);
}

void TavernRumor::TellCustom(ui::Text* label) {
    if (!label || !systemConfig) return;
    const docdb::Map* rumors = docdb::FieldOrNull(*systemConfig, kRumorsKey).if_map();
    const docdb::Value* custom = rumors ? docdb::FindField(*rumors, kCustomKey) : nullptr;
    // Each level is tested for its kind, so a missing key or a value of another type ends in a
    // null pointer and the label stays as it is.
    const docdb::List* texts = custom ? custom->if_list() : nullptr;
    if (!texts || texts->empty()) return;
    const std::string* chosen = (*texts)[GameUtility::Random().Index(texts->size())].if_text();
    if (!chosen) return;
    label->SetText(CustomRumor(*chosen));
}

void TavernRumor::TellRaid(ui::Text* label) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access || !access->HasStore() || !label) return;
    engine::Ref<TavernRumor> self = RefAs(this);
    const std::uint64_t shown = shown_;
    docdb::Query bosses(kRaidsCollection);
    bosses.Limit(kRaidsRead);
    access->QueryAsync(bosses, [self, shown, label](const docdb::Result<std::vector<docdb::Snapshot>>& found) {
        if (!found.ok()) return ShowReadError(ErrorCode::FBFS_CantGetBossRaidData, "Query of raids", found.outcome());
        TavernRumor* rumor = self.get();
        if (!rumor || !rumor->Current(shown)) return;
        // Only raids with a boss name can be remembered.
        std::vector<std::pair<std::string, std::string>> named;
        for (const docdb::Snapshot& raid : found.value) {
            if (!raid.exists()) continue;
            const docdb::Value& name = docdb::FieldOrNull(*raid.data, "name");
            // The id becomes part of the leaderboard's path below, so a raid whose id does not
            // pass as a document id is left out together with the nameless ones.
            if (name.if_text() && !name.if_text()->empty() && FirebaseManager::IsDocumentId(raid.id)) {
                named.emplace_back(raid.id, *name.if_text());
            }
        }
        if (named.empty()) return;
        const auto& [id, bossName] = named[GameUtility::Random().Index(named.size())];
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access || !access->HasStore()) return;
        docdb::Query top(FirebaseManager::DocumentPath(kRaidsCollection, id) + "/leaderboard");
        top.OrderBy("score", docdb::Direction::Descending).Limit(3);
        // The id and boss name are copied into the callback, because the list they come from is
        // gone when this query answers.
        access->QueryAsync(
            top, [self, shown, label, id, boss = bossName](const docdb::Result<std::vector<docdb::Snapshot>>& entries) {
                if (!entries.ok()) {
                    return ShowReadError(ErrorCode::FBFS_CantGetBossRaidDataLeaderboard, "Query of the leaderboard of " + id,
                                         entries.outcome());
                }
                TavernRumor* rumor = self.get();
                if (!rumor || !rumor->Current(shown)) return;
                std::vector<Damage> damage;
                for (const docdb::Snapshot& entry : entries.value) {
                    if (!entry.exists()) continue;
                    damage.push_back({docdb::FieldOrNull(*entry.data, "name").ToText(),
                                      docdb::FieldOrNull(*entry.data, "score").ToInt64()});
                }
                if (auto text = RaidRumor(boss, damage)) label->SetText(*text);
            });
    });
}
