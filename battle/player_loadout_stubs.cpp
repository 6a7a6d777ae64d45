// Stand-ins for the player fighter's loadout and effect sources until their own sources land:
// the fighter keeps what its creation loaded, carries no gear or talent effects, and its
// turn-start refresh is the plain effect pass.
#include "battle/player.h"

void Player::OnEnable() {
    reviveUsed = 0;
    SetUpOverdrive();
}

void Player::LoadStatsFromStatus() {}
void Player::LoadGuildWarBonuses(const std::string&) { ApplyStatBonusQueue(); }
void Player::OnGuildDocumentLoaded(const docdb::Document&) { ApplyStatBonusQueue(); }
void Player::ApplyStatBonusQueue() {}
void Player::LoadEquippedJutsus() {}
void Player::LoadEquippedItems() {}
void Player::LoadPlayerTalent() {}
void Player::RemoveItem(int) {}
void Player::SpawnActivePet() {}
void Player::SaveActivePetRecord(const SOPet&) {}
void Player::SetAccessoryById(int) {}
void Player::LoadWeapon(int) {}
void Player::SetBackItem(int) {}
void Player::DressClothing(int) {}
void Player::ApplyClothingFromData(const PlayerData&) {}
void Player::ApplyClothingResistances() {}
void Player::LoadHairAsset(int, const std::string&) {}
void Player::AlignEffectsPreview() {}
void Player::SetCallout(int) {}
void Player::ShowSpeechBubble() {}
void Player::FlipSpeechBubbleText(int) {}
void Player::SetNameColor(const std::string&) {}
void Player::SetPostCastEffectColor() {}
void Player::ApplyPostCastColor(const std::string&) {}

void Player::CheckEffects() { ApplyEffects(true); }
void Player::ApplyGearEffects(ApplicationCondition, Character*) {}
void Player::ApplyPassiveTalentEffects(ApplicationCondition, Character*) {}
void Player::ApplyEffectsByCondition(std::vector<Effect>, ApplicationCondition, Character*) {}
void Player::RollElementalPerk() {}
void Player::AddLivePvpOpeningPerk() {}
void Player::ForwardEffectToOpponent(const Effect&) {}
float Player::GetTotalAgiUpPercent() { return 0; }
