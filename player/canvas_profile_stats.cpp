// The profile screen's stat point allocation: adding points, caps, the pool check and saving.
#include <algorithm>

#include "backend/firebase_manager.h"
#include "data/character_stats.h"
#include "data/element.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/routine.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "player/canvas_profile.h"
#include "shell/canvas_error.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "world/village_screen.h"

namespace {

// Turns taps on the plus buttons into a pending stat allocation and stores it. AddPoint spends
// from the screen's own counters through AddStep, and SaveStats later copies those counters into
// the status model and the save model. Two writes follow in a row, the save and then the user
// document, while WatchSave waits beside them for the end of the save or for the error screen.
// saving_ locks the input meanwhile, and saveCommitted_ with beforeSave_ decides whether the
// earlier points come back.
bool ErrorScreenShown() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasError && manager->canvasError->gameObject()->activeSelf();
}

// Copies the unspent pool together with the eight counters, because CheckStatPoints sums these
// nine and a partial copy would shift that sum. The target's other fields keep their values, so a
// rollback does not undo unrelated changes.
void CopyPoints(const PlayerData& from, PlayerData& to) {
    to.statPts = from.statPts;
    to.ptsHp = from.ptsHp;
    to.ptsCp = from.ptsCp;
    to.ptsStr = from.ptsStr;
    to.ptsFlex = from.ptsFlex;
    to.ptsCon = from.ptsCon;
    to.ptsPur = from.ptsPur;
    to.ptsRes = from.ptsRes;
    to.ptsAgi = from.ptsAgi;
}

}  // namespace

std::optional<StatKey> StatKeyOf(std::string_view text) {
    for (const StatKeyInfo& info : kStatKeys) {
        if (text == info.text) return info.key;
    }
    return std::nullopt;
}

void CanvasProfile::AddPoint(const std::string& key) {
    if (std::optional<StatKey> stat = StatKeyOf(key)) AddPoint(*stat);
}

void CanvasProfile::AddPoint(StatKey key) {
    // The pool is tested here too: a tap that reaches a hidden button must not overdraw it.
    if (saving_ || statPoints <= 0) return;
    ShowSaveButtons(true);
    // The pool pays only when AddStep reports success, so a stat at its cap costs nothing. With 1
    // point left, a successful step brings the pool to 0 and the next call hides the plus buttons.
    if (AddStep(key)) SetStatPoints(statPoints - 1);
    ToggleAddPointButtons();
}

// Changes the screen's fields and not the status model. Without a status the element is empty, and
// an empty optional equals no Element, so the gains fall to their base values.
bool CanvasProfile::AddStep(StatKey key) {
    const PlayerStatus* status = Status();
    const std::optional<Element> element = status ? ElementOf(status->element) : std::nullopt;
    const StatFormulaConstants& f = statFormulas;
    switch (key) {
        case StatKey::Hp: {
            // Current and maximum rise by the same gain, so missing health stays missing: 80/100
            // with a gain of 10 becomes 90/110. The cast drops any fraction, so a product of 62.5
            // would add 62.
            int gain = element == Element::Earth   ? static_cast<int>(f.earthHpWaterCpFactor * f.hpCpPerPoint)
                       : element == Element::Wind ? f.hpCpPerPoint - f.windHpPenalty
                                               : f.hpCpPerPoint;
            ++allocHp;
            SetHp(currentHp + gain, maxHp + gain);
            break;
        }
        case StatKey::Cp: {
            int gain = element == Element::Water ? static_cast<int>(f.earthHpWaterCpFactor * f.hpCpPerPoint) : f.hpCpPerPoint;
            ++allocCp;
            SetCp(currentCp + gain, maxCp + gain);
            break;
        }
        case StatKey::Str: {
            ++allocStr;
            // damagePerPoint is also the base step for dodge, critical and purify below, so
            // changing that constant moves four stats.
            SetDamage(damageValue + (element == Element::Fire ? f.damagePerPoint * f.fireDamageLightningCritFactor
                                                            : f.damagePerPoint));
            break;
        }
        case StatKey::Flex: {
            // The cap is tested before the counter rises, so a refusal leaves the stat untouched
            // and the false return keeps the point in the pool.
            if (allocFlex >= PlayerStatus::MaxFlexPoints) {
                Notice(TextFormat::Format("Max Flexibility points reached: {0}", PlayerStatus::MaxFlexPoints), NoticeTone::Error);
                return false;
            }
            ++allocFlex;
            SetDodge(dodgeValue + (element == Element::Wind ? f.damagePerPoint * f.windDodgeFactor : f.damagePerPoint));
            break;
        }
        case StatKey::Con: {
            ++allocCon;
            SetCritical(critValue + (element == Element::Lightning ? f.damagePerPoint * f.fireDamageLightningCritFactor
                                                                 : f.damagePerPoint));
            break;
        }
        case StatKey::Pur: {
            ++allocPur;
            SetPurify(purifyValue + (element == Element::Water ? f.damagePerPoint * f.waterPurifyFactor : f.damagePerPoint));
            break;
        }
        case StatKey::Res: {
            if (allocRes >= PlayerStatus::MaxResPoints) {
                Notice(TextFormat::Format("Max Res & Prot points reached: {0}", PlayerStatus::MaxResPoints), NoticeTone::Error);
                return false;
            }
            ++allocRes;
            SetResistance(resValue + f.resistancePerPoint, toughValue + f.resistancePerPoint);
            break;
        }
        case StatKey::Agi: {
            if (allocAgi >= PlayerStatus::MaxAgiPoints) {
                Notice(TextFormat::Format("Max AGI points reached: {0}", PlayerStatus::MaxAgiPoints), NoticeTone::Error);
                return false;
            }
            ++allocAgi;
            float gain = element == Element::Wind    ? f.agilityPerPoint + f.windAgilityBonus
                         : element == Element::Earth ? f.agilityPerPoint - f.earthAgilityPenalty
                                                  : f.agilityPerPoint;
            SetAgility(agilityValue + gain);
            break;
        }
    }
    WriteAllocationTexts();
    return true;
}

// The pool decides first for the whole row of buttons, and the caps can then only hide. In the
// other order the pool line would show a capped button again. The names must match the button
// column of kStatKeys.
void CanvasProfile::ToggleAddPointButtons() {
    for (ui::Button* button : btnAddPoints) {
        button->gameObject()->SetActive(statPoints > 0);
        const std::string& name = button->gameObject()->name();
        if (name == "BtnPlusAgi" && allocAgi >= PlayerStatus::MaxAgiPoints) button->gameObject()->SetActive(false);
        if (name == "BtnPlusResProt" && allocRes >= PlayerStatus::MaxResPoints) button->gameObject()->SetActive(false);
        if (name == "BtnPlusFlex" && allocFlex >= PlayerStatus::MaxFlexPoints) button->gameObject()->SetActive(false);
    }
}

void CanvasProfile::CheckStatPoints() {
    const PlayerData* data = Played();
    if (!data) return;
    const int spent = data->statPts + data->ptsHp + data->ptsCp + data->ptsStr + data->ptsFlex + data->ptsCon +
                      data->ptsPur + data->ptsRes + data->ptsAgi;
    // A level grants 5 points beyond the first, and unspent points count as well. At level 10 the
    // sum should be 45: a sum of 40 adds 5 to the pool, while 47 shows the notice and raises the
    // blocker.
    const int missing = 5 * data->level - 5 - spent;
    // This adds to the screen's counter and leaves the save model alone, so a second run without a
    // reload in between would add the same points again.
    if (missing > 0) SetStatPoints(statPoints + missing);
    if (missing < 0) Notice("Your stat points exceeds your level.\nPlease contact support immediately.", NoticeTone::Error);
    if (statBlocker) statBlocker->SetActive(missing < 0);
}

void CanvasProfile::RevertStatPoints() {
    if (saving_) return;
    // Closing and reopening makes the screen reload from the status model, which still holds the
    // values from before the taps.
    Toggle();
    Toggle();
}

void CanvasProfile::SetSaving(bool saving) {
    saving_ = saving;
    for (ui::Button* button : btnAddPoints) button->interactable = !saving;
    if (btnSaveStats) btnSaveStats->interactable = !saving;
    if (btnRevertStats) btnRevertStats->interactable = !saving;
}

void CanvasProfile::SaveStats() {
    PlayerData* data = Played();
    SaveManager* saves = SaveManager::Instance;
    PlayerStatus* playerStatus = Status();
    if (saving_ || !data || !saves || !playerStatus) return;
    // The copy has to be taken before ApplyToPlayerData below overwrites the save model; WatchSave
    // restores from it.
    beforeSave_ = *data;
    saveCommitted_ = false;
    SetSaving(true);

    PlayerStatus& s = *playerStatus;
    s.hp = currentHp;
    s.maxHp = maxHp;
    s.cp = currentCp;
    s.maxCp = maxCp;
    s.agility = agilityValue;
    s.statPts = statPoints;
    s.ptsHp = allocHp;
    s.ptsCp = allocCp;
    s.ptsStr = allocStr;
    s.ptsFlex = allocFlex;
    s.ptsCon = allocCon;
    s.ptsPur = allocPur;
    s.ptsRes = allocRes;
    s.ptsAgi = allocAgi;
    s.ApplyToPlayerData();

    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    // saving_ is already true here. Started before SetSaving(true), the watcher could find its
    // wait condition met and end at once.
    StartRoutine(WatchSave());
    auto self = RefAs(this);
    saves->SaveGame([self] {
        if (!self) return;
        // From here on the new points are stored, so an error screen during the second write no
        // longer rolls them back.
        self->saveCommitted_ = true;
        if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->LoadStatus();
        self->ShowSaveButtons(false);
        const PlayerData* saved = Played();
        // LoadStatus has rebuilt the bar's model, so the pointer taken at the start of SaveStats
        // may be stale and the status is asked for again.
        PlayerStatus* status = self->Status();
        if (!saved || !status || !FirebaseManager::Instance) return self->SetSaving(false);
        docdb::Map stats{{"statPts", saved->statPts}, {"ptsHp", saved->ptsHp},     {"ptsCp", saved->ptsCp},
                         {"ptsStr", saved->ptsStr},   {"ptsFlex", saved->ptsFlex}, {"ptsCon", saved->ptsCon},
                         {"ptsPur", saved->ptsPur},   {"ptsRes", saved->ptsRes},   {"ptsAgi", saved->ptsAgi}};
        FirebaseManager::Instance->UpdateUserDocument({{"stats", std::move(stats)}, {"element", status->element}}, [self] {
            if (self) self->SetSaving(false);
            Notice("Stats saved!", NoticeTone::Success);
            if (HubNavigation::Instance && HubNavigation::Instance->villageScreen)
                HubNavigation::Instance->villageScreen->CheckNotifications();
            if (GameManager::Instance) GameManager::Instance->HideLoading();
        });
    });
}

// A save that never commits ends on the error screen: the models go back to the stored
// points and the screen shows them, so nothing shown differs from what is stored.
engine::Routine CanvasProfile::WatchSave() {
    // Wakes on whichever comes first: the success path clearing saving_, or the error screen
    // appearing.
    co_await engine::Until{[this] { return !saving_ || ErrorScreenShown(); }};
    if (!saving_) co_return;
    if (!saveCommitted_ && beforeSave_) {
        if (PlayerData* data = Played()) CopyPoints(*beforeSave_, *data);
        if (PlayerStatus* status = Status()) {
            const PlayerData& old = *beforeSave_;
            // Maximums and agility depend on the points, so they are computed afresh from the
            // earlier save model instead of subtracting gains.
            CharacterStats derived(std::string(CharacterStats::KindPlayer), &old);
            status->statPts = old.statPts;
            status->ptsHp = old.ptsHp;
            status->ptsCp = old.ptsCp;
            status->ptsStr = old.ptsStr;
            status->ptsFlex = old.ptsFlex;
            status->ptsCon = old.ptsCon;
            status->ptsPur = old.ptsPur;
            status->ptsRes = old.ptsRes;
            status->ptsAgi = old.ptsAgi;
            status->maxHp = derived.maxHp;
            // Current health is only cut down to the restored maximum: 140 with a maximum of 100
            // becomes 100, while 80 stays 80.
            status->hp = std::min(status->hp, derived.maxHp);
            status->maxCp = derived.maxCp;
            status->cp = std::min(status->cp, derived.maxCp);
            status->agility = derived.agility;
        }
        Refresh();
        ShowSaveButtons(false);
    }
    // Also reached when the save committed but the second write ended on the error screen; the
    // input is unlocked and the new points stay.
    SetSaving(false);
    beforeSave_.reset();
}
