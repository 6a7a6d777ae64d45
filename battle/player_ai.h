// A fighter built from another player's document: a teammate, a stored opponent or a defender.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/player.h"
#include "data/player_data.h"
#include "data/player_talent.h"
#include "data/so_jutsu.h"
#include "data/talent_skill.h"
#include "docdb/value.h"

// Another player's user document as the battle may use it. The document is outside input:
// this is the one place it is read, and nothing read here is trusted further in. Whatever
// the document holds, the fields come out within what the game allows a character:
// - level within 1..kMaxLevel; stat points not negative, agility within 0..250, flexibility
//   and resistance within 0..75, and all points together no more than the level grants
//   (5 per level above the first; more are scaled down);
// - an element the game knows, else "Fire"; a name of at most kMaxNameLength characters;
// - jutsu ids the jutsu catalogue holds (at most kMaxJutsus, "EMPTY" and "LOCKED" skipped);
//   gear ids (accessory included) the item catalogue holds, else the defaults;
// - the extreme and secret talents only as the talent reader accepts them (known talent,
//   levels 0..10);
// - a pet the pet catalogue holds, its unlocked skill index and total XP not negative;
// - a callout index inside the callout list, else none (-1);
// - a name colour only when it is exactly six hexadecimal digits, else none.
// A field of the wrong type counts as absent. Main thread (the catalogues are read).
struct AiDocument {
    static constexpr int kMaxLevel = 80;
    static constexpr int kMaxJutsus = 10;
    static constexpr std::size_t kMaxNameLength = 24;

    PlayerData data;
    std::vector<std::string> jutsuIds;
    std::optional<TalentData> extremeTalent;
    // "talent_secret_1" to "talent_secret_3", slot by slot; none where the field is absent.
    std::array<std::optional<TalentData>, kSecretTalentSlots> secretTalents;
    // (pet id, [unlocked skill index, total XP]); none without a usable pet.
    std::optional<std::pair<std::string, std::vector<int>>> pet;
    std::string guildId;
    int callout = -1;
    std::string nameColor;
    // The fields whose id or talent the catalogues do not know ("gear.weapon_id",
    // "talent_secret_1"), so the caller can say what it left out.
    std::vector<std::string> dropped;

    static AiDocument Read(const docdb::Document& document);
    // Exactly six hexadecimal digits.
    static bool IsNameColor(std::string_view text);
};

// An AI fighter: derives from the player's fighter and reuses its attack, charge, casts,
// damage and death; it loads itself from `userId`'s document and decides its own turns with
// its own jutsu and talent cooldowns (whole turns within 0..99, 0 = ready). Main thread only.
class PlayerAi : public Player {
public:
    static constexpr int kMaxCooldown = 99;

    // Set by the battle set-up before the fighter is enabled.
    std::string userId;
    Character* target = nullptr;
    PlayerData aiData;
    std::vector<std::pair<SOJutsu, int>> jutsuCooldowns;
    // None when the document has no extreme talent.
    std::optional<std::vector<std::pair<TalentSkill, int>>> talentCooldowns;
    // The fighter's own talents (a component of its object once the document brings some).
    PlayerTalent* aiTalent = nullptr;
    // The document that built the fighter, as it was read; none until it arrives.
    std::optional<AiDocument> document;

    void ReduceCooldown(int turns, bool includeTalents);
    void LowerCooldowns(int turns) override { ReduceCooldown(turns, false); }
    // Builds the fighter from a read document (the load's callback; tests hand one in).
    void SetDataFromDocument(const docdb::Document& document);
    // The decision on a full meter, after the turn change.
    void TakeTurn();
    std::optional<SOJutsu> ChooseJutsu();
    std::optional<TalentSkill> ChooseTalent();
    bool TryCastTalent();
    void RandomBasicAction();
    // What the fighter did on its turns, oldest first: "Jutsu <name>", "Talent <name>",
    // "WeaponAttack", "Charge", "Skip", "Stunned", "Frozen".
    const std::vector<std::string>& actions() const { return actions_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void LoadStatsFromDocument(const AiDocument& doc);
    void LoadTalentsFromDocument(const AiDocument& doc);
    void LoadJutsusFromDocument(const AiDocument& doc);
    void SpawnPetFromDocument(const AiDocument& doc);
    void RequestDocument();
    void Act(const std::string& what);
    void WeaponAttackAi();
    void ChargeAi();
    void SkipAi();
    void CastJutsuAi(const SOJutsu& jutsu);
    void CastTalentAi(const TalentSkill& skill);
    void ResumeScheduler();

    std::vector<std::string> actions_;
    bool built_ = false;
    bool requested_ = false;
};
