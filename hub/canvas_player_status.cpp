// Player status bar: its template, the model it shows and the stat reset.
#include "hub/canvas_player_status.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/elemental_stats.h"
#include "data/item_manager.h"
#include "data/ninja_rank.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "data/so_hair.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

namespace {

// A whole of 0 gives an empty bar instead of a division by zero. The clamp keeps the fill in
// range: 30 of 120 gives 0.25, 150 of 120 gives 1 and a negative value gives 0.
float Share(int value, int whole) {
    if (whole == 0) return 0;
    return std::clamp(static_cast<float>(value) / static_cast<float>(whole), 0.0f, 1.0f);
}

// The colour names rich-text tags accept.
std::optional<ui::Color> NamedColor(std::string name) {
    // The name is taken by value, so lowering it leaves the caller's text alone; "Red" and "RED"
    // both match "red". The unsigned char parameter matters because tolower is undefined for
    // negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Named {
        const char* name;
        ui::Color color;
    };
    // The array size must equal the number of entries: a larger size would leave entries with a
    // null name, which the comparison below would then read.
    static const std::array<Named, 22> kNames{{
        {"aqua", {0, 1, 1, 1}},         {"black", {0, 0, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"brown", {0.65f, 0.16f, 0.16f, 1}}, {"cyan", {0, 1, 1, 1}},      {"darkblue", {0, 0, 0.63f, 1}},
        {"fuchsia", {1, 0, 1, 1}},      {"green", {0, 0.5f, 0, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"lightblue", {0.68f, 0.85f, 0.9f, 1}}, {"lime", {0, 1, 0, 1}},   {"magenta", {1, 0, 1, 1}},
        {"maroon", {0.5f, 0, 0, 1}},    {"navy", {0, 0, 0.5f, 1}},        {"olive", {0.5f, 0.5f, 0, 1}},
        {"orange", {1, 0.65f, 0, 1}},   {"purple", {0.5f, 0, 0.5f, 1}},   {"red", {1, 0, 0, 1}},
        {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"teal", {0, 0.5f, 0.5f, 1}}, {"white", {1, 1, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
    }};
    for (const Named& n : kNames) {
        if (name == n.name) return n.color;
    }
    return std::nullopt;
}

// A leading '#' selects the hex parser, any other text the name table. Empty text goes to the
// table as well, matches no entry and comes back as no colour.
std::optional<ui::Color> HtmlColor(const std::string& text) {
    if (!text.empty() && text[0] == '#') return ui::Color::FromHex(text);
    return NamedColor(text);
}

std::string Pair(int a, int b) { return TextFormat::Format(CanvasPlayerStatus::kPairFormat, a, b); }

}  // namespace

void CanvasPlayerStatus::Awake() { engine::RegisterInstance(Instance, this); }

void CanvasPlayerStatus::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void CanvasPlayerStatus::OnEnable() {
    // Once an activation has shown both status and hair, later ones change nothing here; updates
    // then come through the setters or a direct LoadStatus.
    if (!firstActivation_) return;
    LoadStatus();
    // Shown before a character is entered, the bar waits for an activation that has one. A
    // logout keeps the played character, so the next scene's bar starts with it before the
    // catalogues have loaded: it waits as well, for an activation whose catalogue knows the hair.
    if (!playerStatus || !ShowHairOfCharacter()) return;
    // Cleared only after both steps succeeded, so an activation that returned above repeats the
    // whole load next time.
    firstActivation_ = false;
}

// The result tells OnEnable whether the hair could be looked up. On false SetHair was not called,
// so the hair images stay as they were, hidden in a newly built bar.
bool CanvasPlayerStatus::ShowHairOfCharacter() {
    const PlayerData* data = Played();
    if (!data || !ItemManager::Instance) return false;
    std::optional<SOHair> hair = ItemManager::Instance->GetHair(data->hairId);
    if (!hair) return false;
    SetHair(*hair, data->hairColor);
    return true;
}

void CanvasPlayerStatus::LoadStatus() {
    const PlayerData* data = Played();
    // Built before a character is entered (the title screen's scene): nothing to show yet.
    if (!data) return engine::DebugLog::Info("Player status: no played character to show");
    // Must come before the setters below: SetHp and SetCp read their maximum from playerStatus and
    // SetXp its level. Each load replaces the former object, so a pointer to it must not be kept
    // across this call.
    playerStatus = std::make_unique<PlayerStatus>(*data, "Player");
    if (playerName) playerName->text = playerStatus->name;
    if (rank) {
        std::optional<NinjaRank> parsed = ParseNinjaRank(data->rank);
        // The badge stays empty for a rank text that does not parse, for a missing ResourceManager
        // and for a rank without a picture; all three hide the image.
        std::optional<AssetRef> badge;
        if (parsed && ResourceManager::Instance) badge = ResourceManager::Instance->GetRankBadge(*parsed);
        rank->sprite = badge ? badge->reference : std::string();
        // An image without a picture draws a plain box; no badge shows nothing instead.
        rank->gameObject()->SetActive(badge.has_value());
    }
    SetLevel(playerStatus->level);
    SetHp(playerStatus->hp);
    SetCp(playerStatus->cp);
    SetXp(playerStatus->xp);
    UpdateTeamCount();
    CheckVip();
}

// Changes the text only. The XP bar takes its goal from playerStatus->level, so a level change has
// to be stored there and followed by SetXp.
void CanvasPlayerStatus::SetLevel(int value) {
    if (level) level->text = std::to_string(value);
}

// Displays the value without storing it in playerStatus; Restore, for one, sets the field first.
// Only the bar is clamped, the text shows the number as given. Before a status is loaded the
// maximum counts as 0 and the bar is empty.
void CanvasPlayerStatus::SetHp(int current) {
    int max = playerStatus ? playerStatus->maxHp : 0;
    if (hpBar) hpBar->SetFill(Share(current, max));
    if (hpText) hpText->text = Pair(current, max);
}

void CanvasPlayerStatus::SetCp(int current) {
    int max = playerStatus ? playerStatus->maxCp : 0;
    if (cpBar) cpBar->SetFill(Share(current, max));
    if (cpText) cpText->text = Pair(current, max);
}

void CanvasPlayerStatus::SetXp(int value) {
    int next = GetNextLevelExp();
    if (xpBar) xpBar->SetFill(Share(value, next));
    if (xpText) xpText->text = Pair(value, next);
}

// Without a status the goal is 0, which Share turns into an empty bar.
int CanvasPlayerStatus::GetNextLevelExp() const {
    return playerStatus ? GameUtility::XpForLevel(playerStatus->level) : 0;
}

// Fills HP and CP in playerStatus and on screen only; neither PlayerData nor the user document is
// touched.
void CanvasPlayerStatus::Restore() {
    if (!playerStatus) return;
    playerStatus->hp = playerStatus->maxHp;
    playerStatus->cp = playerStatus->maxCp;
    SetHp(playerStatus->hp);
    SetCp(playerStatus->cp);
}

void CanvasPlayerStatus::UpdateTeamCount() {
    if (teamCount) teamCount->text = Pair(GameUtility::GetTeamCount(), kMaxTeam);
}

void CanvasPlayerStatus::SetHair(const SOHair& hair, const std::string& hairColor) {
    // The portrait's hair keeps the picture's own colours; the colour is the figure's only.
    (void)hairColor;
    // The head follows the player's gender, not the hair entry, so a change of gender needs
    // another SetHair call to show.
    const bool female = GameUtility::IsFemale();
    if (headFemale) headFemale->SetActive(female);
    if (headMale) headMale->SetActive(!female);
    // Both heads get the picture, but only the shown head's hair is activated and placed below.
    for (ui::Image* image : {hairMale, hairFemale}) {
        if (image) image->sprite = hair.hair.reference;
    }
    ui::Image* shown = female ? hairFemale : hairMale;
    ui::Image* hidden = female ? hairMale : hairFemale;
    if (hidden) hidden->gameObject()->SetActive(false);
    if (!shown) return;
    // A hair entry without a picture hides the image, as an active image with no picture would
    // draw a plain box.
    shown->gameObject()->SetActive(hair.hair.IsSet());
    if (auto* rect = shown->GetComponent<ui::RectTransform>()) {
        // Each hair carries its own position and size, which replace the ones the template gave
        // the node.
        const CanvasPlayerStatusHairTransform& place = hair.canvasPlayerStatusHairTransform;
        rect->position = {place.pos.x, place.pos.y};
        rect->size = place.size;
    }
}

void CanvasPlayerStatus::SetNameColor(const std::string& color) {
    if (!playerName) return;
    // Text that gives no colour leaves the name in its present one.
    if (auto parsed = HtmlColor(color)) playerName->color = *parsed;
}

void CanvasPlayerStatus::CheckVip() {
    if (vip) vip->SetActive(GameManager::Instance && GameManager::Instance->IsVip());
}

// Sets the stats back in three places in turn: playerStatus, PlayerData and the user document.
// `onWritten` is handed to the document write alone, so it is not called when there is no
// character or no access layer.
void CanvasPlayerStatus::Reset(Action onWritten) {
    PlayerData* data = Played();
    if (!data || !playerStatus) {
        engine::DebugLog::Error("Player status: no played character to reset");
        return;
    }
    ElementalStats base(playerStatus->element);
    PlayerStatus& s = *playerStatus;
    s.maxHp = s.hp = base.baseHp;
    s.maxCp = s.cp = base.baseCp;
    // Five points for each level above the first: level 1 gives 0, level 10 gives 10 * 5 - 5 = 45.
    s.statPts = data->level * 5 - 5;
    s.ptsHp = s.ptsCp = s.ptsStr = s.ptsFlex = s.ptsCon = s.ptsPur = s.ptsRes = s.ptsAgi = 0;
    // PlayerData has to hold the reset points before LoadStatus below, which builds the new
    // playerStatus from it.
    data->statPts = s.statPts;
    data->ptsHp = data->ptsCp = data->ptsStr = data->ptsFlex = 0;
    data->ptsCon = data->ptsPur = data->ptsRes = data->ptsAgi = 0;
    docdb::Map stats{{"statPts", s.statPts}, {"ptsHp", 0}, {"ptsCp", 0},  {"ptsStr", 0}, {"ptsFlex", 0},
                     {"ptsCon", 0},          {"ptsPur", 0}, {"ptsRes", 0}, {"ptsAgi", 0}};
    if (FirebaseManager::Instance) {
        FirebaseManager::Instance->UpdateUserDocument({{"stats", std::move(stats)}}, std::move(onWritten));
    } else {
        engine::DebugLog::Error("Player status: no access layer to write the stat reset");
    }
    // Refreshes the bar without waiting for `onWritten`.
    LoadStatus();
}

void CanvasPlayerStatus::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        // Below the frame-rate counter in the corner.
        constexpr float kWidth = 760, kHeight = 246, kLeft = 20, kTop = 56;
        // Rectangles by their top-left corner inside the bar.
        auto box = [](float x, float y, float w, float h) { return Rect{x + w / 2, y + h / 2, w, h}; };
        const Vec2 topLeft{0, 0};
        // Positions are centres, so the half sizes are added: the bar's centre lies at 20 + 380 =
        // 400 and 56 + 123 = 179.
        root.AddComponent<RectTransform>()->At(kLeft + kWidth / 2, kTop + kHeight / 2, kWidth, kHeight, topLeft);
        auto* hud = root.AddComponent<CanvasPlayerStatus>();
        build::Fill(&root, "Frame")->AddComponent<Image>()->color = pal::kPanel;

        auto* portrait = build::Panel(&root, "Portrait", box(20, 20, 170, 170), pal::kPanelLight, topLeft);
        // Builds one head with its hair as a child, so switching the head off hides its hair too.
        // The hair starts inactive until SetHair has a picture for it.
        auto head = [&](const std::string& name, const char* sprite) {
            auto* node = build::Node(portrait, name, {0, 0, 160, 160});
            auto* picture = node->AddComponent<Image>();
            picture->sprite = sprite;
            picture->preserveAspect = true;
            auto* hair = build::Node(node, "Hair", {0, -40, 150, 90})->AddComponent<Image>();
            hair->preserveAspect = true;
            hair->raycastTarget = false;
            hair->gameObject()->SetActive(false);
            return std::pair{node, hair};
        };
        // The returned pair is unpacked straight into the component's two pointers, which SetHair
        // later uses.
        std::tie(hud->headMale, hud->hairMale) = head("HeadMale", kPortraitMale);
        std::tie(hud->headFemale, hud->hairFemale) = head("HeadFemale", kPortraitFemale);
        hud->headFemale->SetActive(false);

        hud->rank = build::Node(&root, "Rank", box(210, 18, 52, 52), topLeft)->AddComponent<Image>();
        hud->rank->preserveAspect = true;
        hud->playerName = build::Label(&root, "PlayerName", box(272, 20, 330, 48), "", 34, TextAlign::MiddleLeft, topLeft);
        hud->playerName->autoSize = true;
        build::Label(&root, "LevelCaption", box(610, 20, 50, 48), "Lv", 26, TextAlign::MiddleRight, topLeft)->color =
            pal::kMuted;
        hud->level = build::Label(&root, "Level", box(666, 20, 80, 48), "", 34, TextAlign::MiddleLeft, topLeft);
        hud->level->color = pal::kGold;

        // Builds one caption, bar and text row, and writes the bar image and text through the
        // reference parameters into the component's fields. The caption ends at 210 + 56 = 266,
        // where the bar begins.
        auto bar = [&](const std::string& name, float y, Color fill, Image*& barOut, Text*& textOut) {
            build::Label(&root, name + "Caption", box(210, y, 56, 32), name, 24, TextAlign::MiddleLeft, topLeft)->color =
                pal::kMuted;
            barOut = build::Bar(&root, name + "Bar", box(266, y, 474, 32), {0, 0, 0, 0.6f}, fill, topLeft);
            // The text hangs on the parent of the image in barOut, beside that image and not below
            // it.
            textOut = build::Label(barOut->gameObject()->parent(), name + "Text", {0, 0, 460, 32}, "", 24);
        };
        // Rows are 38 apart and 32 high, which leaves a gap of 6.
        bar("HP", 78, {0.78f, 0.18f, 0.18f, 1}, hud->hpBar, hud->hpText);
        bar("CP", 116, {0.2f, 0.45f, 0.9f, 1}, hud->cpBar, hud->cpText);
        bar("XP", 154, {0.35f, 0.7f, 0.3f, 1}, hud->xpBar, hud->xpText);

        build::Label(&root, "TeamCaption", box(500, 198, 160, 34), "Recruited", 24, TextAlign::MiddleRight, topLeft)->color =
            pal::kMuted;
        hud->teamCount = build::Label(&root, "TeamCount", box(668, 198, 80, 34), "", 26, TextAlign::MiddleLeft, topLeft);
        hud->vip = build::Panel(&root, "Vip", box(210, 198, 76, 34), pal::kGold, topLeft);
        build::Label(hud->vip, "Text", {0, 0, 76, 34}, "VIP", 24)->color = pal::kInk;
        // Hidden until CheckVip, called at the end of LoadStatus, finds a VIP.
        hud->vip->SetActive(false);
    });
}
