// The profile screen: identity, combat values with gear bonuses, rename, overdrive, stat points.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player_data.h"
#include "data/player_status.h"
#include "data/stat_formula_constants.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class PlayerStill;
class SOItemBase;

// The eight stats a point can go to, in allocation order, with the one table that names them.
enum class StatKey { Hp, Cp, Str, Flex, Con, Pur, Res, Agi };

struct StatKeyInfo {
    StatKey key;
    const char* text;     // the key the buttons pass ("hp")
    const char* caption;  // the row's label
    const char* button;   // the row's plus button
};
inline constexpr std::array<StatKeyInfo, 8> kStatKeys{{
    {StatKey::Hp, "hp", "HP", "BtnPlusHp"},
    {StatKey::Cp, "cp", "CP", "BtnPlusCp"},
    {StatKey::Str, "str", "Strength", "BtnPlusStr"},
    {StatKey::Flex, "flex", "Flexibility", "BtnPlusFlex"},
    {StatKey::Con, "con", "Concentration", "BtnPlusCon"},
    {StatKey::Pur, "pur", "Purity", "BtnPlusPur"},
    {StatKey::Res, "res", "Res & Prot", "BtnPlusResProt"},
    {StatKey::Agi, "agi", "Agility", "BtnPlusAgi"},
}};
// The key a button's text names, matched exactly.
std::optional<StatKey> StatKeyOf(std::string_view text);

// A hub screen built from its template (Create). It reads the status model of the player
// status bar (CanvasPlayerStatus::Instance->playerStatus); without a bar it keeps a model
// of its own built from the save model. The stat allocation lives in the screen's fields
// until SaveStats; every showing reloads from the status model, which drops it.
//
// While a stat save is in flight the plus buttons and the save button take no input and
// AddPoint is refused, so a tap racing the save can neither spend a point the save does not
// carry nor a point the pool no longer holds. A save that ends on the error screen puts
// the status and save models back to what is stored and shows that. Main thread only.
class CanvasProfile : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasProfile";
    static constexpr int kRenameCost = 350;

    // ---- View (set by the template) ------------------------------------------------------
    ui::Text *id = nullptr, *level = nullptr, *playerName = nullptr, *hp = nullptr, *cp = nullptr, *xp = nullptr;
    ui::Text *damage = nullptr, *dodge = nullptr, *crit = nullptr, *purify = nullptr, *res = nullptr,
             *tough = nullptr, *accu = nullptr, *agi = nullptr, *statPts = nullptr;
    ui::Text *ptsHp = nullptr, *ptsCp = nullptr, *ptsStr = nullptr, *ptsFlex = nullptr, *ptsCon = nullptr,
             *ptsPur = nullptr, *ptsRes = nullptr, *ptsAgi = nullptr;
    ui::Image *element = nullptr, *rank = nullptr, *toggleImg = nullptr;
    ui::Button *btnSaveStats = nullptr, *btnRevertStats = nullptr, *toggleOverdrive = nullptr;
    std::vector<ui::Button*> btnAddPoints;
    engine::GameObject* panelHelp = nullptr;
    // Fire, Water, Lightning, Earth, Wind.
    std::array<std::string, 5> elementIcons;
    engine::GameObject* renamePanel = nullptr;
    ui::InputField* tfNewName = nullptr;
    engine::GameObject* statBlocker = nullptr;
    std::string toggleOff = "pictures/ui/toggle_off.png";
    std::string toggleOn = "pictures/ui/toggle_on.png";
    engine::GameObject* overdriveTutorial = nullptr;
    std::vector<engine::GameObject*> overdriveTutorialPanels;
    engine::GameObject* stillHolder = nullptr;

    // ---- Buttons ---------------------------------------------------------------------------
    void CopyId();
    void Toggle();
    void ToggleHelp(const std::string& text);
    void RenameCharacter();
    void ToggleOverdrive();
    void ShowOverdriveTutorial(int page);
    // A stat key as the buttons name it ("hp" ... "agi", see kStatKeys); other texts do nothing.
    void AddPoint(const std::string& key);
    void AddPoint(StatKey key);
    void ToggleAddPointButtons();
    void RevertStatPoints();
    void SaveStats();

    // ---- What the screen holds, for its readers -----------------------------------------
    int StatPoints() const { return statPoints; }
    // The eight counters in key order hp, cp, str, flex, con, pur, res, agi.
    std::array<int, 8> Allocation() const;
    bool Saving() const { return saving_; }
    PlayerStill* Still() const { return still_; }
    // The sprite name for an element name; empty for any other text.
    std::string GetElementIcon(const std::string& elementName) const;

    static CanvasProfile* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    PlayerStatus* Status();
    void ResetEquipmentBonuses();
    void AddEquipmentBonuses(const SOItemBase& item);
    void Refresh();
    void CheckStatPoints();
    void CheckVip();
    void ShowPlayerStill();
    void SetOverdrive(bool enabled, std::function<void()> then);

    void SetHp(int current, int maximum);
    void SetCp(int current, int maximum);
    void SetDamage(float value);
    void SetDodge(float value);
    void SetCritical(float value);
    void SetPurify(float value);
    void SetResistance(float resistance, float toughness);
    void SetAgility(float value);
    void SetStatPoints(int points);
    void ShowSaveButtons(bool shown);
    void WriteAllocationTexts();
    // The add step of one stat; false when refused at its cap.
    bool AddStep(StatKey key);
    void SetSaving(bool saving);
    engine::Routine WatchSave();

    // The bar rebuilds its model on every LoadStatus, so the screen asks for it each time
    // (Status) instead of keeping a pointer.
    std::unique_ptr<PlayerStatus> ownStatus_;
    int currentHp = 0, maxHp = 0, currentCp = 0, maxCp = 0;
    float damageValue = 0, dodgeValue = 0, critValue = 0, purifyValue = 0, resValue = 0, toughValue = 0;
    float agilityValue = 0;
    int statPoints = 0;
    int allocHp = 0, allocCp = 0, allocStr = 0, allocFlex = 0, allocCon = 0, allocPur = 0, allocRes = 0, allocAgi = 0;
    StatFormulaConstants statFormulas;
    float damageBonus = 0, dodgeBonus = 0, critBonus = 0, purifyBonus = 0, toughBonus = 0, accuracyBonus = 0;
    float agilityBonus = 0;

    PlayerStill* still_ = nullptr;
    bool saving_ = false;
    // The save model as stored before the stat save in flight, and whether its commit landed.
    std::optional<PlayerData> beforeSave_;
    bool saveCommitted_ = false;
};
