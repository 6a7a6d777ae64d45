// Live PvP signals as records for the room document.
#include "pvp/live_pvp_system.h"

#include "battle/character.h"
#include "data/save_manager.h"
#include "data/text_util.h"
#include "engine/debug_log.h"

std::string LivePvpSystem::IdOf(const Character* fighter) const {
    if (fighter && fighter == opponent) return enemyId;
    const SaveManager* save = SaveManager::Instance;
    return save && save->data ? save->data->id : std::string();
}

void LivePvpSystem::Send(const std::string& signal, docdb::Map fields) {
    fields["random_key"] = docdb::Value(TextUtil::RandomAlphanumeric(12));
    if (writeSignal) return writeSignal(signal, std::move(fields));
    engine::DebugLog::Info("live pvp signal " + signal + " (no room joined)");
}

void LivePvpSystem::SendTurnChangeSignal(Character* /*fighter*/, bool isSkip, int hostTurns, int guestTurns) {
    Send("turn_change", {{"turn_change_host", docdb::Value(std::int64_t{hostTurns})},
                         {"turn_change_guest", docdb::Value(std::int64_t{guestTurns})},
                         {"is_skip", docdb::Value(isSkip)}});
}

void LivePvpSystem::SendWeaponAttackSignal(Character* attacker) {
    Send("weapon_attack_anim", {{"attacker", docdb::Value(IdOf(attacker))}});
}

void LivePvpSystem::SendChargeSignal(Character* charger) { Send("charge", {{"charger", docdb::Value(IdOf(charger))}}); }

void LivePvpSystem::SendCastJutsuSignal(Character* caster, const std::string& jutsuId) {
    Send("cast_jutsu", {{"caster", docdb::Value(IdOf(caster))}, {"jutsu_id", docdb::Value(jutsuId)}});
}

void LivePvpSystem::SendDodgeSignal(Character* dodger) { Send("dodge", {{"dodger", docdb::Value(IdOf(dodger))}}); }

void LivePvpSystem::SendRunSignal(Character* runner) {
    // Only the side that ran writes it.
    if (runner && runner == opponent) return;
    Send("run", {{"who_ran", docdb::Value(IdOf(runner))}});
}

void LivePvpSystem::SendDeathSignal(Character* fallen) { Send("death", {{"who_died", docdb::Value(IdOf(fallen))}}); }
