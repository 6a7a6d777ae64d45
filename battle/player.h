// The player's own fighter (and the base of the AI fighters and the live opponent): turns,
// weapon attacks, charges, jutsu and talent casts, damage taken, falling and revival.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/battle_questions.h"
#include "battle/character.h"
#include "battle/settlement_bonuses.h"
#include "content/delivery.h"
#include "data/player_talent.h"
#include "data/so_accessory.h"
#include "data/so_back.h"
#include "data/so_gear.h"
#include "data/so_hair.h"
#include "data/so_jutsu.h"
#include "data/so_weapon.h"
#include "data/talent_skill.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "engine/hit_area.h"
#include "engine/sprite_renderer.h"
#include "engine/transform2d.h"
#include "shell/game_utility.h"

namespace ui {
class Text;
}
class Jutsu;
class Pet;
class PlayerData;
class SOPet;

// The battle screens a player fighter drives but does not own: the command menu, the jutsu
// quick-time event with the overdrive meter, the technique preview, the item picker and the
// focus camera. Each screen fills its entries when it comes up and clears them when it goes;
// an empty entry means the screen is absent (a headless battle, an AI-only field) and the
// fighter goes on without it.
struct PlayerBattleScreens {
    // The command menu: open or close it, lower its cooldowns by turns (with the "all" mark),
    // drop every cooldown.
    std::function<void(bool)> toggleMenu;
    std::function<void(int, bool)> decreaseCooldown;
    std::function<void()> removeAllCooldowns;
    // The jutsu quick-time event: opened with the jutsu's settings; when it ends the screen
    // sets BattleSystem::isJutsuTokenPerfect and calls PostCastJutsu on Player::Instance.
    std::function<void(const JutsuQTE&)> showJutsuQte;
    // The talent quick-time event: opened with the talent's settings; when it ends the screen
    // calls PostCastJutsu on Player::Instance itself.
    std::function<void(const JutsuQTE&)> showTalentQte;
    // The overdrive meter: wire its full and reset handlers (and the QTE's correct-token
    // handler to its AddToken), then reset and show it.
    std::function<void(std::function<void()> onFull, std::function<void()> onReset)> setUpOverdriveMeter;
    // Adds a perfect QTE's tokens to the meter at once.
    std::function<void(int)> autoAddOverdriveMeterFill;
    // Empties the meter (its reset handler ends the overdrive).
    std::function<void()> resetOverdriveMeter;
    // The technique preview: the skill's name and icon.
    std::function<void(const std::string&, const AssetRef&)> showTechniquePreview;
    std::function<void(bool)> focusCamera;
    // The item picker's selected item as a template name (empty for none), and clearing it.
    std::function<std::string()> selectedItem;
    std::function<void()> clearSelectedItem;
    // The meter-full sound of the player's turn.
    std::function<void()> playTurnSound;
};

// Main thread only. The tag decides which fighter an instance is: "Player" (the human
// player), "PlayerEnemyLive" (the live opponent), "PlayerAllyNPC" or "PlayerEnemyNPC" (AI
// fighters, which also set isPlayerNpc).
class Player : public Character {
public:
    // ---- Fields ------------------------------------------------------------------------------
    // The local player's fighter while a battle holds one.
    static inline Player* Instance = nullptr;
    // The player's last-online time, set from the user document when it is loaded.
    static inline GameUtility::DateTime lastOnline{};
    // Set by the screen that started the battle: runs at the human player's fall with the
    // continuation that shows the defeat (none for an AI fighter's fall).
    static inline std::function<void(std::function<void()>)> OnPlayerDeath;
    // Run by the command menu when the player runs from the battle; screens subscribe.
    static inline std::vector<std::function<void()>> OnRun;
    // The screens this fighter drives; see PlayerBattleScreens.
    static inline PlayerBattleScreens screens;
    // The body part the save's hair colour tints.
    static constexpr const char* kHairPart = "Hair";
    // Every talent cast's quick-time event: three tokens in five seconds.
    static constexpr JutsuQTE kTalentQte{3, 5.0f};

    engine::Transform2D* head = nullptr;
    engine::Transform2D* rightHand = nullptr;
    engine::Transform2D* leftHand = nullptr;
    engine::Transform2D* hip = nullptr;
    engine::Transform2D* back = nullptr;
    engine::Transform2D* basePoint = nullptr;
    int reviveUsed = 0;
    bool isOverdrive = false;
    std::vector<std::string> equippedJutsus;
    std::vector<int> equippedItems;
    // The fighter's pet in this battle; its object is the fighter's to destroy.
    Pet* activePet = nullptr;
    // Shared with the talent manager; none for a fighter without talents.
    PlayerTalent* playerTalent = nullptr;
    std::optional<SOWeapon> weaponInfo;
    // The jutsu being cast (a copy), or none.
    std::optional<SOJutsu> castedJutsu;
    // The talent skill being cast (a copy), or none; at most one of the two is set.
    std::optional<TalentSkill> castedTalent;
    std::string callout;
    bool isSpecialClassJutsuUsed = false;
    // The charge visual's template name.
    std::string chargeEffect;
    engine::SpriteRenderer* hair = nullptr;
    engine::GameObject* overdriveEffect = nullptr;
    engine::GameObject* speechBubble = nullptr;
    ui::Text* speechBubbleText = nullptr;
    engine::SpriteRenderer* postCastEffect = nullptr;
    engine::BoxHitArea* hitCollider = nullptr;
    // The skill object placed for the current cast; a destroyed object reads as none.
    engine::Ref<Jutsu> currentJutsu;
    // The loaded skill: an inactive instance of the skill's template under this fighter, kept
    // until the next load replaces it or ReleaseCastSkillHandle drops it. SpawnJutsu places
    // fresh copies of the template; a taijutsu hits through this instance's Jutsu.
    engine::GameObject* skillAsset = nullptr;
    // The template name skillAsset was built from.
    std::string skillAssetName;
    content::DownloadHandle skillAssetHandle;
    engine::GameObject* weaponObject = nullptr;
    engine::GameObject* backItemObject = nullptr;
    std::optional<SOClothing> clothing;
    std::optional<SOBack> backItem;
    std::optional<SOAccessory> accessory;
    std::optional<SOHair> hairItem;
    content::DownloadHandle weaponAssetRef;
    content::DownloadHandle backItemAssetRef;
    content::DownloadHandle hairAssetRef;
    content::DownloadHandle accessoryAssetRef;
    // The running death routine, 0 for none.
    engine::RoutineId deathRoutine = 0;
    int playerTurnCount = 0;

    // ---- Turns ---------------------------------------------------------------------------------
    // The meter-full handler: ends the previous turn and begins the next.
    void TurnChange();
    void BeginTurn();

    // ---- Commands ------------------------------------------------------------------------------
    void WeaponAttack();
    void Charge();
    void CastJutsu(const SOJutsu& jutsu);
    void CastTalent(const TalentSkill& skill);
    void LoadJutsuAsset(const SOJutsu& jutsu, std::function<void()> onFinish);
    void LoadTalentAsset(const TalentSkill& skill, std::function<void()> onFinish);
    // The Titan form of that number: the jutsu the catalogue keeps for it, cast as any other.
    // False, with a logged error, when the catalogue has no such form.
    bool CastSusanoo(int form) override;
    // The longest a cast or an item use may hold every meter still, in battle seconds: far
    // beyond the slowest cast with its quick-time event, so only one that can never end meets it.
    static constexpr double kCastTimeLimit = 20.0;

    // ---- Steps of a cast (mostly animation events) ----------------------------------------------
    void ShowJutsuQTE();
    // A talent cast's step before its cost: the talent quick-time event for the human
    // player when the jutsu events are on, else straight on to PostCastJutsu.
    void ShowTalentQTE();
    void PostCastJutsu();
    void PerformJutsu();
    void NextJutsuState();
    void SpawnJutsu();
    void InflictTaijutsuDamage();
    void ReleaseCastSkillHandle();
    void TakeTaijutsuRecoil();
    // The CP a cast of the current skill costs now (Excitation and CpCost effects included).
    int CastCost() const;

    // ---- The weapon attack --------------------------------------------------------------------
    // (roll x the effective damage multiplier, critical).
    std::pair<float, bool> CalculateWeaponDamage();
    void InflictWeaponDamage();
    // The attacker's CP for a weapon blow that lands.
    void GainWeaponBlowCp();

    // ---- Damage, HP and CP ----------------------------------------------------------------------
    void Hurt(int damage, bool isCrit, DamageEffectivity effectivity, Element element) override;
    // Damage reduction (truncated), elemental resistance, truncation, doubling on a critical
    // hit, then the 1..999999 clamp and the absorb, reactive and CP-shield steps.
    int CalculateInflictedDamage(CharacterStats& stats, int damage, bool isCrit, Element element, bool dryRun);
    float ApplyElementalResistance(float damage, Element element) const;
    void AddHp(int delta) override;
    void CutHp(int amount) override;
    int AddCp(int delta) override;

    // ---- Death and revival ----------------------------------------------------------------------
    // Starts the death routine unless one runs or the fighter is already settled dead.
    void StartDeathRoutine();
    bool CanRevive() const;
    // Animation event of "Die".
    void PostDeath();
    void ShowDefeatTransition();
    void ReturnToVillageAfterDefeat();

    // ---- Overdrive -------------------------------------------------------------------------------
    void SetUpOverdrive();
    void EnterOverdrive();
    void ExitOverdrive();

    // ---- Small operations and animation events --------------------------------------------------
    void ShowWeapon(bool show) override;
    // A CoolDown effect lowers the command menu's jutsu cooldowns; talent slots keep theirs.
    void LowerCooldowns(int turns) override {
        if (!isPlayerNpc && screens.decreaseCooldown) screens.decreaseCooldown(turns, false);
    }
    void HideWeapon();
    void ShowWeaponAnimEvent();
    void HideBody(int mode);
    void PlayAnim(const std::string& name);
    void UseItem();
    void SpawnItem();
    void SpawnChargeEffect();
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;
    // The picture keys of one of the figure's frame sets ("attack", "cast", ...).
    using FramesOf = std::function<std::vector<engine::SpriteKey>(const std::string& frame)>;
    // The animation states every player fighter plays, with the events above at their frames,
    // and the casters' jutsu animations of the loaded visuals (added to a template's animator).
    static void AddBattleAnimations(engine::Animator& animator, const FramesOf& framesOf = {});

    // ---- Loadout and appearance (player_loadout*.cpp) -------------------------------------------
    void LoadStatsFromStatus();
    void LoadGuildWarBonuses(const std::string& guildId);
    void OnGuildDocumentLoaded(const docdb::Document& document);
    void ApplyStatBonusQueue();
    // Guild-war bonuses wait here until ApplyStatBonusQueue takes them, one record at a time.
    std::deque<SettlementBonuses> settlementBonusQueue;
    void EnqueueSettlementBonuses(const SettlementBonuses& bonuses) { settlementBonusQueue.push_back(bonuses); }
    void LoadEquippedJutsus();
    void LoadEquippedItems();
    void LoadPlayerTalent();
    void RemoveItem(int id);
    void SpawnActivePet();
    void SaveActivePetRecord(const SOPet& pet);
    void SetAccessoryById(int id);
    void LoadWeapon(int id);
    void SetBackItem(int id);
    void DressClothing(int id);
    void ApplyClothingFromData(const PlayerData& model);
    void ApplyClothingResistances();
    // The same from another model's clothing (a fighter built from another player's document).
    void ApplyClothingResistances(const PlayerData& model);
    void LoadHairAsset(int id, const std::string& hex);
    void AlignEffectsPreview();
    void SetCallout(int index);
    void ShowSpeechBubble();
    void FlipSpeechBubbleText(int direction);
    void SetNameColor(const std::string& hex);
    void SetPostCastEffectColor();
    void ApplyPostCastColor(const std::string& hex);
    // The post-cast flash colour of a jutsu school ("Fire", "Taijutsu").
    static std::string PostCastColor(std::string_view element);

    // ---- Effect sources (player_effect_sources.cpp) ---------------------------------------------
    // The turn-start refresh: elemental perk, passive gear and talent effects, the effect pass.
    void CheckEffects();
    void ApplyGearEffects(ApplicationCondition condition, Character* customTarget);
    void ApplyPassiveTalentEffects(ApplicationCondition condition, Character* customTarget);
    void ApplyEffectsByCondition(std::vector<Effect> list, ApplicationCondition condition, Character* customTarget);
    void RollElementalPerk();
    void AddLivePvpOpeningPerk();
    void ForwardEffectToOpponent(const Effect& effect);
    float GetTotalAgiUpPercent();

protected:
    // Registers the instance, wires the meter and loads stats, HP, CP, agility, element, name
    // and level from the save model.
    void Awake() override;
    // Loadout: everything the fighter takes from the save at the start of a battle.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The stats, HP and CP (full), agility, XP, element, name and level of another player's
    // character, as its status works them out: what an opponent built from a document fights with.
    void TakeStatsOf(const PlayerData& data);

private:
    void HandleMeterFull() { TurnChange(); }
    void OnJutsuAssetLoaded();
    void OnTalentAssetLoaded();
    void BeginCastAnimation();
    // Plays a skill's animation, adding a plain one when the fighter has none of that name.
    void PlaySkillAnimation(const std::string& state, bool taijutsu);
    // The skill's template, loaded and kept as skillAsset; then the condition's effects and
    // onFinish. A failed load logs failText and the error and goes no further.
    engine::Routine LoadSkillAsset(std::string reference, std::string loadingText, ApplicationCondition condition,
                                   std::string failText, std::function<void()> onFinish);
    engine::Routine SpawnJutsuRoutine();
    // The bound on the cast (or item use) that starts now, named by `what` ("the cast of
    // Spark Flick"); not in a live battle, whose turns the room times. When the battle is
    // still held by it after kCastTimeLimit, AbandonCast.
    void WatchCast(std::string what);
    engine::Routine CastWatch(unsigned serial, unsigned long resumesAtStart, std::string what);
    // Ends a cast that cannot end by itself: its load and skill object go, and the battle
    // goes on, with a logged warning.
    void AbandonCast(const std::string& what);
    // A weapon attack has started and its blow has not landed yet.
    bool weaponBlowPending_ = false;
    unsigned castSerial_ = 0;
    engine::RoutineId loadRoutine_ = 0;
    engine::Routine DeathRoutine();
    // The fighter a player-kind attack aims at: the target system's for the human player, the
    // AI fighter's own otherwise.
    Character* AttackTarget();
    void UpdateStatusPanel();
    void ResumeScheduler();
    bool IsHumanPlayer() const { return tag == BattleQuestions::TagPlayer; }

    // Loadout helpers (player_loadout.cpp).
    enum class GearPlace { Weapon, BackItem, Hair };
    engine::Routine SpawnPetRoutine(SOPet definition, std::vector<int> properties);
    engine::Routine PlaceGear(std::string reference, GearPlace place, std::string failText);
    engine::Routine SpeechBubbleRoutine();
    void DropBodyParts(engine::GameObject* object);
    // A worn item's layer takes the figure's size and changes frames with its layers.
    void FollowFigure(engine::GameObject* object);
    void TintHair(engine::GameObject* object, const std::string& hex);
    std::string hairColorText_;
    // Effect sources helpers (player_effect_sources.cpp).
    std::vector<Effect> GearEffects();
    void ApplyTalentSkillEffects(std::vector<TalentSkill> skills, ApplicationCondition condition, Character* customTarget);
};
