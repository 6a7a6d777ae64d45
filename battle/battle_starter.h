// The battle set-up: turns the current stage of a battle record into fighters on the field.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/delivery.h"
#include "data/battle_data.h"
#include "engine/game_object.h"

class BattleBack;
class EnemyNPCRaidBoss;
class BattleStarter;
class BattleSystem;
class Character;

// What one run of the set-up offers the hooks of the battle's kind: the record being set up,
// the set-up's own bounded loaders and its log of failures. Lives as long as that run's
// routine; main thread only.
class BattleSetup {
public:
    BattleSetup(BattleStarter& starter, int stage);
    BattleData& record() const;
    int stage() const { return stage_; }
    // False once this run was cut short (the screen hid, a new set-up began).
    bool running() const;
    // The same test for answers that may arrive after the run: safe to copy and call later.
    std::function<bool()> RunningGuard() const;
    engine::Routine LoadTemplate(const AssetRef& ref, content::DownloadHandle& handle, std::string& error);
    void Fail(const std::string& line);
    // The templates of player-like enemies (defenders), one per place from the middle east.
    const std::vector<AssetRef>& playerEnemyTemplates() const;
    // Appends a fighter whose template is already loaded to the stage, standing for `userId`.
    void AddLoaded(const AssetRef& ref, int position, content::DownloadHandle handle, std::string userId);

private:
    friend class BattleStarter;
    struct LoadedTemplate {
        AssetRef assetRef;
        content::DownloadHandle handler;
    };
    BattleStarter& starter_;
    int stage_;
    std::uint64_t run_;
    std::vector<LoadedTemplate> loaded_;
    std::deque<std::string> userIds_;
};

// Sits on the battle screen. Every wait of the set-up is bounded: a template, defender,
// override or background that fails to load (or never answers) is logged with its fixed
// text, the fighter is left out, and the set-up still finishes, so the covering transition
// opens and the loading overlay goes away. Main thread only.
class BattleStarter : public engine::Behaviour {
public:
    // Real seconds one load may take before the set-up gives up on it.
    static constexpr double kLoadTimeoutSeconds = 10;
    // Finish without showing a background (a set-up that could not start).
    static constexpr int kNoBackground = -1000;

    // Bound to CheckNextStage of the starter when it is created.
    static inline std::function<bool()> ShowNextStagePointer;

    std::vector<AssetRef> assetRefPlayerAllyNpcs;
    std::vector<AssetRef> assetRefPlayerEnemyNpcs;
    engine::GameObject* canvasNextStagePointer = nullptr;
    // The record given to SetData: the battle's own copy, which the set-up may extend
    // (recruits, defenders, loaded overrides); none before the first battle.
    std::optional<BattleData> starterBattleData;
    std::optional<BattleData>& battleData = starterBattleData;
    bool recruitsAdded = false;

    // Where fighters are created, the background and the controller; set by the screen.
    engine::GameObject* field = nullptr;
    BattleBack* battleBack = nullptr;
    BattleSystem* battleSystem = nullptr;

    // True once the current stage's set-up has finished (whatever failed on the way).
    bool setupDone() const { return setupDone_; }
    // Log lines of loads that failed during the last set-up, in order.
    const std::vector<std::string>& failures() const { return failures_; }
    const std::vector<Character*>& createdFighters() const { return created_; }

    // Sets up the battle state's current stage of `data` (the battle screen has begun the battle).
    void SetData(const BattleData& data);
    void ForceHideGoButton();
    bool CheckNextStage();
    void GoToNextStage();

protected:
    void Awake() override;
    void OnEnable() override;
    // A set-up cut short by hiding the screen ends its run (late answers are dropped) and
    // releases the curtain that waits for it.
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class BattleSetup;
    using LoadedTemplate = BattleSetup::LoadedTemplate;
    engine::Routine SetupCharacters(int stage);
    // Reads the boss's raid document into its name and HP under the loading overlay; a failed
    // read shows error 7001 and leaves the template's values.
    void LoadRaidBoss(EnemyNPCRaidBoss* boss);
    // Loads the template, waiting at most kLoadTimeoutSeconds; the error text when it failed.
    engine::Routine LoadTemplate(const AssetRef& ref, content::DownloadHandle& handle, std::string& error);
    Character* Create(const AssetRef& ref, content::DownloadHandle handle);
    void Fail(const std::string& line);
    void Finish(int backgroundIndex);
    // The stage being fought, kept in the controller's battle state.
    int Stage() const;

    std::vector<Character*> created_;
    std::vector<std::string> failures_;
    bool setupDone_ = false;
    std::uint64_t run_ = 0;
};
