// An academy's jutsu shop: one list per element tab, sold for scrolls and a price.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/player_data.h"
#include "data/so_jutsu.h"
#include "data/so_material.h"
#include "progression/paid_grant.h"
#include "shell/canvas_menu_base.h"
#include "ui/text.h"

namespace Academy {
class JutsuSlot;
}

// What a jutsu is paid with, beside its scrolls.
enum class AcademyCurrency { Gold, Token, Crystal, Material, Unknown };

struct AcademyPrice {
    AcademyCurrency kind = AcademyCurrency::Gold;
    // The user-document balance (gold, token, crystal) or the material id paid.
    std::string field;
    // The text the currency is named by ("gold", "crystal", "91_ginkotsu_pristine_pelt").
    std::string currency;
    int amount = 0;
};

// Lists the catalogue jutsu whose metadata sets `metadataFilter` to true, lowest level
// requirement first, and sells them. A purchase is the price, the scrolls and the learned
// jutsu in one store write of the user document (the save's mirror fields with the balance),
// then the save; a refusal or a failed write changes nothing. Main thread only.
class AcademyMenu : public CanvasMenuBase {
public:
    static constexpr const char* kAcademyFlag = "is_academy";
    static constexpr const char* kZovaFlag = "is_zova_academy";
    static constexpr const char* kGuildFlag = "is_guild_academy";
    static constexpr const char* kPeltFlag = "is_primal_ginkotsu_event";
    static constexpr const char* kPelt = "91_ginkotsu_pristine_pelt";
    static constexpr const char* kConfirm = "Are you sure you want to enroll on this jutsu training?";

    // The tabs, as jutsu ids name their element.
    static const std::vector<std::string>& Elements();

    std::string metadataFilter = kAcademyFlag;
    std::string defaultLoadContentElement = "fire";
    // Pictures of the scrolls; a tab's is the first whose reference names its element.
    std::vector<std::string> scrollIcons;
    ui::Text* fireScrolls = nullptr;
    ui::Text* waterScrolls = nullptr;
    ui::Text* earthScrolls = nullptr;
    ui::Text* lightningScrolls = nullptr;
    ui::Text* windScrolls = nullptr;
    ui::Text* genjutsuScrolls = nullptr;
    ui::Text* taijutsuScrolls = nullptr;
    ui::Text* customCurrency = nullptr;
    std::vector<std::pair<SOMaterial, int>> playerScrolls;

    // Builds the tabs, the scroll counts and the list in the area (switched on).
    static AcademyMenu* Create(engine::GameObject* parent, const std::string& name, const std::string& filter,
                               ui::Rect area);

    void ShowAcademyJutsus(const std::string& element);
    void RefreshScrollCounts();
    void RefreshCustomCurrency();
    // The checks, then the question; yes pays.
    void TryLearnJutsu(const SOJutsu& jutsu);
    // The purchase as the yes of the question starts it.
    void Pay(const SOJutsu& jutsu);

    std::vector<Academy::JutsuSlot*> Cells() const;

    // ---- Rules ----------------------------------------------------------------------------
    // Why the played character cannot learn the jutsu (the checks in their order), or none.
    static std::optional<std::string> Refusal(const SOJutsu& jutsu);
    static AcademyPrice PriceOf(const SOJutsu& jutsu);
    // "gold" -> "Gold", "91_ginkotsu_pristine_pelt" -> "Ginkotsu Pristine Pelt".
    static std::string CurrencyDisplayName(const std::string& currency);
    // The purchase's spend and grant, as one paid grant.
    static PaidGrant::Request LearnRequest(const SOJutsu& jutsu);
    // The scrolls (and a material price) taken and the jutsu entered in the character:
    // in place of its prerequisite (learned list, equipped slot, first place of each preset)
    // or at the end of the learned list.
    static void GrantLearnedJutsu(PlayerData& player, const SOJutsu& jutsu, const std::string& scrollId,
                                  const AcademyPrice& price);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    ui::Text* ScrollLabel(const std::string& element) const;
    std::string ScrollIconOf(const std::string& element) const;
};
