// Registration of every feature's battle hooks.
#include "hub/game_features.h"

#include "backend/account_commands.h"
#include "backend/backend_command_wire.h"
#include "backend/balance_commands.h"
#include "content/delivery.h"
#include "data/catalogue_loader.h"
#include "data/talent_manager.h"
#include "economy/canvas_bundles.h"
#include "economy/canvas_gacha.h"
#include "economy/canvas_gear_shop.h"
#include "economy/canvas_limited_clothing_set.h"
#include "economy/canvas_limited_offer.h"
#include "economy/canvas_limited_style_shop.h"
#include "economy/canvas_pet_shop.h"
#include "economy/canvas_style_shop.h"
#include "economy/canvas_limited_event.h"
#include "economy/canvas_wishing_tree.h"
#include "economy/free_rewards.h"
#include "economy/gacha_commands.h"
#include "economy/shop_purchase.h"
#include "economy/canvas_marketplace.h"
#include "economy/canvas_package_deal.h"
#include "economy/market_commands.h"
#include "economy/rate_game.h"
#include "economy/limited_event_commands.h"
#include "engine/debug_log.h"
#include "engine/paths.h"
#include "exams/exam_commands.h"
#include "exams/exams_command_wire.h"
#include "guild/guild_battle_modes.h"
#include "guild/guild_command_wire.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_war_commands.h"
#include "progression/progression_commands.h"
#include "progression/tp_training_catalogue.h"
#include "pvp/canvas_pvp.h"
#include "pvp/pvp_battle_modes.h"
#include "pvp/pvp_command_wire.h"
#include "social/social_command_wire.h"
#include "world/mission_catalogue.h"
#include "world/world_battle_modes.h"
#include "world/world_command_wire.h"
#include "world/world_commands.h"

// HubNavigation::Create runs this before it registers templates or builds the manager, so the
// battle kinds and interior names are in place before a screen can ask for them. The command
// decoders come last, through the function a server calls alone; a decoder added here instead of
// there would be absent on that server.
void GameFeatures::RegisterAll() {
    // The order fixes the order of the battle screen's panels: the versus panel first, then
    // the results as they stack.
    RegisterPvpBattleModes();
    RegisterGuildBattleModes();
    RegisterWorldBattleModes();
    // The village builds its interiors from the templates registered under their names.
    CanvasPvp::RegisterTemplate();
    CanvasGacha::RegisterTemplate();
    CanvasWishingTree::RegisterTemplate();
    CanvasGearShop::RegisterTemplate();
    CanvasPetShop::RegisterTemplate();
    CanvasStyleShop::RegisterTemplate();
    CanvasLimitedClothingSet::RegisterTemplate();
    CanvasLimitedStyleShop::RegisterTemplate();
    CanvasLimitedOffer::RegisterTemplate();
    CanvasMarketplace::RegisterTemplate();
    CanvasBundles::RegisterTemplate();
    CanvasPackageDeal::RegisterTemplate();
    CanvasMarketplace::InstallStoreListings();
    RegisterLimitedEventWindows();
    RegisterCommandWire();
}

void GameFeatures::RegisterCommandWire() {
    RegisterAccountCommands();
    RegisterBackendCommandWire();
    RegisterPvpCommandWire();
    RegisterGuildCommandWire();
    RegisterGuildWarCommandWire();
    RegisterSocialCommandWire();
    RegisterWorldCommandWire();
    RegisterExamsCommandWire();
    RegisterFreeRewardCommandWire();
    // The commands a shared world's server makes again from their parameters.
    RegisterBalanceCommands();
    GuildOwnRecord::RegisterCommands();
    RegisterWorldCommands();
    RegisterExamCommands();
    RegisterProgressionCommands();
    RegisterGachaCommands();
    RegisterShopPurchase();
    RegisterMarketCommands();
    RegisterRateGameCommandWire();
    RegisterLimitedEventCommands();
}

// Gathers two local tables and moves each into its installer once filled; the gacha, shop, market
// and event tables are installed along the way. A source that cannot be read does not stop the
// rest, so the server still gets what was found. The result covers missions, trainings, level
// curves and challenges.
bool GameFeatures::InstallServerTables() {
    WorldCommandTables tables;
    ProgressionCommandTables progression;
    const MissionCatalogue::Data* missions = MissionCatalogue::Get();
    if (missions) {
        for (const MissionGrade& grade : missions->grades) {
            WorldCommandTables::Grade& entry = tables.grades[grade.grade];
            entry.starRewards = grade.starRewards;
            for (const MissionData& mission : grade.missions) {
                // The list keeps every mission under its grade, while the reward map is keyed by
                // name alone across grades. try_emplace leaves an existing entry as it is, so a
                // name met again in a later grade keeps the rewards it got first.
                entry.missions.push_back(mission.name);
                tables.missions.try_emplace(mission.name, WorldCommandTables::Mission{mission.GetGoldReward(), mission.GetTpReward()});
            }
        }
    }
    const std::vector<TpTraining>* trainings = TpTrainingCatalogue::Get();
    if (trainings) {
        // Plain assignment, unlike the missions above: of two trainings with one id the later one
        // counts.
        for (const TpTraining& training : *trainings) tables.tpTrainings[training.id] = training.mission.GetTpReward();
    }
    const CatalogueData catalogues = CatalogueLoader::LoadSync();
    for (const SOChallenge& challenge : catalogues.content.challenges) tables.challengeIds.insert(challenge.id);
    std::map<std::string, GachaTerms> gachaPools;
    for (const GachaPool& pool : catalogues.content.gachaPools) {
        GachaTerms& terms = gachaPools[pool.id];
        terms.entries = pool.entries;
        // Each pool gets the ids of all female clothing in the catalogue, not just those among its
        // entries, so its terms can be used without the catalogue at hand.
        for (const SOClothing& clothing : catalogues.items.clothesInfo) {
            if (clothing.isFemale) terms.femaleClothing.insert(clothing.id);
        }
    }
    InstallGachaCommandTables(std::move(gachaPools));
    ShopGoods::Install(ShopGoods::FromContent());
    InstallMarketCommandTables(MarketTerms::FromCatalogues(catalogues));
    const auto eventsPath = content::Delivery::Resolve(LimitedEventCatalogue::kReference);
    // Without a file the parser gets empty text, so an event catalogue is installed either way.
    const auto eventsText = eventsPath ? engine::ReadFile(*eventsPath) : std::nullopt;
    LimitedEventCatalogue::Install(LimitedEventCatalogue::WithBossLevels(
        LimitedEventCatalogue::Parse(eventsText.value_or("")), catalogues.content.offlineBosses));
    // The loop takes copies because the catalogues are const and EncryptPrice changes the talent.
    // The price below is read from that same copy, after the call.
    for (Talent talent : catalogues.talents) {
        talent.EncryptPrice();
        TalentBuy::Terms& terms = progression.talents[talent.name];
        terms.currency = talent.isPriceToken ? "token" : "gold";
        terms.price = talent.Price();
        // The keys carry the information here: each skill name of the talent gets an entry, all
        // with the value 0.
        for (const TalentSkill& skill : talent.talentSkills) terms.skills[skill.name] = 0;
    }
    const auto curvesPath = content::Delivery::Resolve(TalentManager::kCurvesReference);
    const auto curvesText = curvesPath ? engine::ReadFile(*curvesPath) : std::nullopt;
    auto curves = curvesText ? content::LevelCurves::Parse(*curvesText, TalentManager::kCurvesReference)
                             : content::TableResult<content::LevelCurves>{};
    if (curves.ok()) {
        // Levels run from 1 up to and including the maximum. A level the curves give no cost for
        // gets no entry, so a missing cost stays distinct from a cost of zero.
        for (int level = 1; level <= kTalentSkillMaxLevel; ++level) {
            if (const auto cost = TalentManager::TpCostIn(*curves.table, level)) progression.talentTpCosts[level] = *cost;
        }
    } else {
        engine::DebugLog::Error("the server could not read the talent prices: " + curves.message);
    }
    // Installed even when the curves failed; the talents then have their prices and skills but no
    // TP cost for any level.
    InstallProgressionCommandTables(std::move(progression));
    // Worked out before the move below, because the challenge ids cannot be relied on once the
    // tables have been moved from.
    const bool complete = missions && trainings && curves.ok() && !tables.challengeIds.empty();
    if (tables.challengeIds.empty()) engine::DebugLog::Error("the server found no daily challenges in the content");
    InstallWorldCommandTables(std::move(tables));
    return complete;
}
