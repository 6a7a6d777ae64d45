// Access layer: talent points, event currencies, gear presets and the daily reset.
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "backend/balance_commands.h"
#include "backend/command_path.h"
#include "backend/daily_reset_command.h"
#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/game_shell.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"

namespace {

// Changes and reads the own user document's talent points, event currencies, gear presets and
// daily reset time. Reads go through LoadUserDocument and pick their fields from the map, mostly
// below "metadata". Currency changes pass a device check first and are then posted as counter
// commands, which compute the new value from what is stored at that moment. The daily reset uses
// commands too, so that clients entering together agree on one stored time.
const docdb::Map* MetadataOf(const docdb::Document& document) {
    return docdb::FieldOrNull(document, "metadata").if_map();
}

// "metadata".{member}, looked up by name (an event's currency id may hold any character).
const docdb::Value& MetadataMember(const docdb::Document& document, std::string_view member) {
    // Static, because the function returns a reference that must stay valid after it returns. In
    // the other case the reference may point into the document, so use it while the document is
    // alive.
    static const docdb::Value kNull;
    const docdb::Map* metadata = MetadataOf(document);
    return metadata ? docdb::FieldOrNull(*metadata, member) : kNull;
}

std::pair<std::string, int> LimitedEventCoinOf(const docdb::Document& document) {
    const docdb::Map* coin = MetadataMember(document, "limited_event_coin").if_map();
    // No coin map reads as an empty event name with amount 0, so callers need no separate case for
    // a player who never had coins.
    if (!coin) return {std::string(), 0};
    return {docdb::FieldOrNull(*coin, "event_name").ToText(), docdb::FieldOrNull(*coin, "amount").ToInt32()};
}

}  // namespace

// ---- Talent points and currencies ----------------------------------------------------

void FirebaseManager::AddTp(int amount, IntCallback callback) {
    // The device check answers later, when this object may be gone. The closure therefore holds a
    // Ref and tests it before use, instead of capturing this.
    auto self = RefAs(this);
    // Added in one transaction of the store, so two grants racing (a mission result and a
    // training slot, or two processes) both count.
    VerifyDeviceId([self, amount, callback = std::move(callback)] {
        if (!self) return;
        self->AddToUserBalance("tp", amount, [callback](int balance) {
            // VerifyDeviceId leaves its loading overlay up, so it is taken down here once the
            // balance is written, before the callback can open anything of its own.
            if (GameShell::Instance()) GameShell::Instance()->HideLoading();
            if (callback) callback(balance);
        });
    });
}

void FirebaseManager::GetCurrencyBalance(const std::string& currency, IntCallback callback) {
    LoadUserDocument([currency, callback = std::move(callback)](std::optional<docdb::Document> document) {
        // A missing own document counts as a balance of 0. A failed read or a banned player calls
        // nothing back, so 0 doesn't stand for an error.
        callback(document ? MetadataMember(*document, currency).ToInt32() : 0);
    });
}

void FirebaseManager::AddCurrency(const std::string& currency, int amount, IntCallback callback) {
    auto self = RefAs(this);
    // The document read here serves only the device check and its content is ignored. Computing
    // the new balance from it would lose a change made between this read and the write.
    ReadBoundUserDocument(ErrorCode::FBFS_CantGetUser,
                          [self, currency, amount, callback = std::move(callback)](const docdb::Document&) {
                              if (!self) return;
                              // Added to the stored count in one transaction, so two grants racing
                              // (two results, two processes) both count.
                              self->PostOwnUserCounter(
                                  std::make_shared<const OwnCurrencyChange>(OwnUserId(), currency, amount), callback);
                          });
}

void FirebaseManager::GetLimitedEventCoin(EventCoinCallback callback) {
    LoadUserDocument([callback = std::move(callback)](std::optional<docdb::Document> document) {
        // The empty pair for a missing document holds the same values as LimitedEventCoinOf gives
        // without a coin map, so the callback sees one form of "no coins".
        auto [eventName, amount] = document ? LimitedEventCoinOf(*document) : std::pair<std::string, int>{};
        callback(std::move(eventName), amount);
    });
}

void FirebaseManager::AddLimitedEventCoin(const std::string& eventName, int amount, IntCallback callback) {
    auto self = RefAs(this);
    ReadBoundUserDocument(
        ErrorCode::FBFS_CantGetUser, [self, eventName, amount, callback = std::move(callback)](const docdb::Document&) {
            if (!self) return;
            // Planned from the coins as the transaction reads them, so two grants racing both count.
            self->PostOwnUserCounter(std::make_shared<const EventCoinChange>(OwnUserId(), eventName, amount), callback);
        });
}

// ---- Gear presets --------------------------------------------------------------------

void FirebaseManager::GetGearPresets(GearPresetsCallback callback) {
    LoadUserDocument([callback = std::move(callback)](std::optional<docdb::Document> document) {
        const docdb::Map* presets = document ? docdb::FieldOrNull(*document, "gear_presets").if_map() : nullptr;
        // Without a document or a "gear_presets" map the caller gets nullopt, which differs from a
        // player whose preset map exists but is empty.
        if (!presets) return callback(std::nullopt);
        GearPresets result;
        result.first = docdb::FieldOrNull(*document, "gear_preset_active").ToInt32();
        for (const auto& [key, gear] : *presets) {
            const docdb::Map* map = gear.if_map();
            // An entry that isn't a map is kept under its key with empty gear, so the set of
            // preset keys matches the stored one.
            result.second.emplace(key, map ? *map : docdb::Map{});
        }
        callback(std::move(result));
    });
}

// ---- Daily reset ---------------------------------------------------------------------

void FirebaseManager::CheckDailyReset(DailyResetCallback callback) {
    auto self = RefAs(this);
    LoadUserDocument([self, callback = std::move(callback)](std::optional<docdb::Document> document) {
        if (document) {
            // Only a stored timestamp ends the check here, with no write. A missing document, a
            // missing field or a value of another type goes on to the server time.
            if (const docdb::Timestamp* stored = docdb::FieldOrNull(*document, daily_reset::kField).if_timestamp())
                return callback(stored->ToDateTime(), true);
        }
        ServerTime::Get([self, callback](ServerTime::DateTime now) {
            // The server time arrives later still, so both the object and its store handle are
            // tested again before posting.
            if (!self || !self->firestoreDb) return;
            // Two clients entering together store one time, and the later one reads it back.
            CommandPath::PostOn(self->firestoreDb, std::make_shared<const DailyResetFirst>(OwnUserPath(), now),
                                [now, callback](const CommandResult& answer) {
                                    // A refused or failed command calls nothing back, so the
                                    // caller can't mistake it for a claimed first reset.
                                    if (answer.status != CommandResult::Status::Done) return;
                                    // A time in the answer means another client stored one first.
                                    // If A stores 10:00:00 and B then posts 10:00:01, B gets
                                    // 10:00:00 with true, while A got its own time with false.
                                    if (auto stored = daily_reset::Stored(answer)) return callback(*stored, true);
                                    callback(now, false);
                                });
        });
    });
}

void FirebaseManager::ClaimDailyReset(std::optional<docdb::Timestamp::DateTime> seen, docdb::Timestamp::DateTime now,
                                      BoolCallback callback) {
    CommandPath::PostOn(firestoreDb, std::make_shared<const DailyResetClaim>(OwnUserPath(), seen, now),
                        [callback = std::move(callback)](const CommandResult& answer) {
                            // Done alone doesn't mean the claim was won: Written tells whether
                            // this call made the write, so the callback can receive false. With
                            // any other status it isn't called, and a caller must not wait for an
                            // answer.
                            if (answer.status == CommandResult::Status::Done) callback(daily_reset::Written(answer));
                        });
}
