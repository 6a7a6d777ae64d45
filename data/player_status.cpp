// Player status construction and write-back.
#include "data/player_status.h"

#include "data/save_manager.h"
#include "engine/debug_log.h"

// Builds a live status from player data and the fighting stats derived from it, and later copies
// the persistent part back into the save manager's data. Pools and agility are taken from `stats`,
// which the class declares first: members initialize in declaration order, so moving it below them
// would make them read an unconstructed object.
PlayerStatus::PlayerStatus(const PlayerData& data, std::string kind)
    : stats(std::move(kind), &data),
      name(data.name),
      maxCp(stats.maxCp),
      cp(stats.cp),
      agility(stats.agility),
      element(data.element),
      statPts(data.statPts),
      ptsHp(data.ptsHp),
      ptsCp(data.ptsCp),
      ptsStr(data.ptsStr),
      ptsFlex(data.ptsFlex),
      ptsCon(data.ptsCon),
      ptsPur(data.ptsPur),
      ptsRes(data.ptsRes),
      ptsAgi(data.ptsAgi),
      level(data.level),
      xp(data.xp),
      maxHp(stats.maxHp),
      hp(stats.hp) {}

bool PlayerStatus::ApplyToPlayerData() const {
    if (!SaveManager::Instance || !SaveManager::Instance->data) {
        engine::DebugLog::Warning("player status not applied: no character is being played");
        return false;
    }
    // A reference, so the assignments change the current save model itself; `element` is not among
    // them.
    PlayerData& d = *SaveManager::Instance->data;
    d.name = name;
    d.level = level;
    d.xp = xp;
    d.statPts = statPts;
    d.ptsHp = ptsHp;
    d.ptsCp = ptsCp;
    d.ptsStr = ptsStr;
    d.ptsFlex = ptsFlex;
    d.ptsCon = ptsCon;
    d.ptsPur = ptsPur;
    d.ptsRes = ptsRes;
    d.ptsAgi = ptsAgi;
    return true;
}
