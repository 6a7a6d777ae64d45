// Game utility: the online profile's upload and the clock helpers.
#include <cstdio>
#include <cstdlib>

#include "backend/firebase_manager.h"
#include "data/date_time_text.h"
#include "data/logger.h"
#include "data/save_manager.h"
#include "services/play_games.h"
#include "shell/game_utility.h"

// Sends the saved character to the access layer as one user document, and gives other code a few
// date helpers. The upload reads the character through the save manager, copies its fields into
// the document and calls back with the caller's own time when the update reports back. The clock
// helpers keep no state, and except for the countdown text they hand straight over to the
// timestamp or to DateTimeText.
void GameUtility::UploadOnlineProfile(DateTime curDateTime, DateTimeCallback onSuccess) {
    SaveManager* saves = SaveManager::Instance;
    FirebaseManager* access = FirebaseManager::Instance;
    // This early return leaves onSuccess uncalled, so a caller must not count on hearing back.
    if (!saves || !saves->data || !access) {
        Logger::Write("No active character to upload the online profile of");
        return;
    }
    const PlayerData& player = *saves->data;
    docdb::List jutsus(player.equippedJutsus.begin(), player.equippedJutsus.end());
    docdb::Document profile{
        {"last_online", docdb::Timestamp::FromDateTime(curDateTime)},
        {"email", services::PlayGames::Accounts().SignedInEmail().value_or("")},
        {"user_id", player.id},
        {"element", player.element},
        {"jutsus", std::move(jutsus)},
        {"stats", docdb::Map{{"statPts", player.statPts}, {"ptsHp", player.ptsHp}, {"ptsCp", player.ptsCp},
                             {"ptsStr", player.ptsStr}, {"ptsFlex", player.ptsFlex}, {"ptsCon", player.ptsCon},
                             {"ptsPur", player.ptsPur}, {"ptsRes", player.ptsRes}, {"ptsAgi", player.ptsAgi}}},
        {"gear", docdb::Map{{"back_id", player.backId}, {"clothing_id", player.clothingId}, {"hair_id", player.hairId},
                            {"weapon_id", player.weaponId}, {"hair_color", player.hairColor}}},
    };
    // A shared world's server keeps the rank itself (the exams' promotions write it) and refuses
    // a profile that carries it; a store of this device's own takes it with the rest.
    if (!access->ServesSharedWorld()) profile["rank"] = player.rank;
    // The document is moved away here, so fields such as the rank have to be added before this
    // call. The callback gets the time written as last_online, not the moment the update ended.
    access->UpdateUserDocument(std::move(profile), [curDateTime, onSuccess = std::move(onSuccess)] {
        if (onSuccess) onSuccess(curDateTime);
    });
}

// ---- Clock helpers -------------------------------------------------------------------

GameUtility::DateTime GameUtility::TimestampToDateTime(const docdb::Timestamp& timestamp) {
    return timestamp.ToDateTime();
}

GameUtility::DateTime GameUtility::WholeSeconds(DateTime value) { return DateTimeText::WholeSeconds(value); }

std::string GameUtility::FormatDateTime(DateTime value) { return DateTimeText::Format(value); }

std::string GameUtility::CountdownText(std::chrono::microseconds left) {
    // The sign is dropped, so a moment 90 seconds past reads the same as one 90 seconds ahead.
    const long long seconds = std::llabs(std::chrono::duration_cast<std::chrono::seconds>(left).count());
    char text[48];
    // Leftover seconds are cut, not rounded: 93784 seconds give 1 day, 26 % 24 = 2 hours and 1563
    // % 60 = 3 minutes, "01d 02h 03m", while 59 seconds give "00d 00h 00m".
    std::snprintf(text, sizeof text, "%02lldd %02lldh %02lldm", seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60);
    return text;
}

std::optional<GameUtility::DateTime> GameUtility::ParseDateTimeText(std::string_view text) {
    return DateTimeText::Parse(text);
}
