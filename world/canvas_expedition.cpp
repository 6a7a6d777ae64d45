// The expedition office interior.
#include "world/canvas_expedition.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "backend/firebase_manager.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "battle/battle_generator.h"
#include "battle/battle_screen.h"
#include "battle/to_battle.h"
#include "content/template.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "engine/routine.h"
#include "hub/hub_navigation.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "world/canvas_expedition_reward.h"
#include "world/canvas_node_map.h"
#include "world/expedition_ledger.h"

namespace {

// Runs the expedition office, where a player picks the expedition of their own rank and may start
// one every 18 hours. SelectRank checks the rank, measures the time since the last start and opens
// the confirmation card; Begin then claims a new start in the user document. When the claim is
// accepted, Launch generates the battle and opens it behind a transition. The answers arrive
// through callbacks that may outlive the office, so they hold a Ref and test it. The time in the
// document decides whether a start is open, while attacksLeft and timeLeftText are what the card
// last measured.
constexpr NinjaRank kRanks[] = {NinjaRank::Genin, NinjaRank::Chunin, NinjaRank::Jounin, NinjaRank::SpecialJounin,
                                NinjaRank::NinjaTutor};

// Without an overlay manager the message is dropped and the caller carries on.
void Popup(const std::string& text, NoticeTone tone = NoticeTone::Info) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(text, {}, {}, false, tone);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

std::string Title(NinjaRank rank) { return GameUtility::SplitCamelCase(ToString(rank)); }

std::string WaitMessage(const std::string& timeLeft) {
    return "You can only go into expedition once every 18 hours.\nTime Left <color=yellow>" + timeLeft + "</color>";
}

}  // namespace

// Builds the path from the rank's name in lower case, so a rank named SpecialJounin leads to
// specialjounin.png.
std::string CanvasExpedition::RankPicture(NinjaRank rank) {
    std::string name(ToString(rank));
    // The character is taken as unsigned because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return "pictures/catalogue/ranks/" + name + ".png";
}

void CanvasExpedition::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        auto* office = Build<CanvasExpedition>(root, "Expedition");
        office->menu = build::Node(office->body, "Menu", {0, 0, 1820, 850});
        build::Label(office->menu, "Hint", {0, -300, 1600, 60},
                     "Ten areas of enemies of your rank, once every 18 hours. Choose your rank.", 34)
            ->color = pal::kMuted;
        engine::Ref<CanvasExpedition> self = office->RefAs(office);
        for (std::size_t i = 0; i < std::size(kRanks); ++i) {
            const NinjaRank rank = kRanks[i];
            // This name is both the button's name and the text that SelectRank parses back into a
            // rank, so it must stay a form ParseNinjaRank accepts.
            const std::string name(ToString(rank));
            const std::string picture = RankPicture(rank);
            // Centres five buttons: indexes 0 to 4 give -680, -340, 0, 340 and 680, and a width of
            // 300 leaves gaps of 40. The 2 is the middle index and has to follow the number of
            // ranks.
            const float x = (static_cast<float>(i) - 2) * 340;
            auto* button = build::TextButton(office->menu, name, {x, -20, 300, 340}, "", pal::kButton, 30);
            auto* icon = build::Panel(button->gameObject(), "Icon", {0, -40, 200, 200}, {1, 1, 1, 1});
            icon->GetComponent<Image>()->sprite = picture;
            icon->GetComponent<Image>()->preserveAspect = true;
            // The picture lets presses through to the button beneath it.
            icon->GetComponent<Image>()->raycastTarget = false;
            build::Label(button->gameObject(), "Caption", {0, 120, 290, 50}, Title(rank), 32)->color = pal::kGold;
            button->onClick.AddListener([self, name, picture] {
                if (CanvasExpedition* open = self.get()) open->SelectRank(name, picture);
            });
        }

        office->confirmation = build::Node(office->body, "Confirmation", {0, 0, 1820, 850});
        // Both cards sit below the player's status panel and above the close control.
        auto* card = build::Panel(office->confirmation, "Card", {-560, 10, 620, 600}, pal::kPanelLight);
        card->GetComponent<Image>()->cornerRadius = 18;
        auto* rankIcon = build::Panel(card, "RankIcon", {0, -190, 180, 180}, {1, 1, 1, 1});
        office->rankIcon = rankIcon->GetComponent<Image>();
        office->rankIcon->preserveAspect = true;
        office->rankIcon->raycastTarget = false;
        office->expeditionTitle = build::Label(card, "ExpeditionTitle", {0, -50, 580, 70}, "", 46);
        office->expeditionTitle->color = pal::kGold;
        build::Label(card, "AttacksCaption", {-90, 25, 300, 56}, "Attempts", 34, TextAlign::MiddleLeft)->color =
            pal::kMuted;
        office->attacksLeftLabel = build::Label(card, "AttacksLeft", {160, 25, 160, 56}, "0/1", 40);
        office->attacksLeftLabel->color = pal::kText;
        office->timeLeftLabel = build::Label(card, "TimeLeft", {0, 85, 580, 46}, "", 30);
        office->timeLeftLabel->color = pal::kMuted;
        office->btnStart = build::TextButton(card, "BtnStart", {0, 165, 340, 84}, "Start", pal::kAccent, 38);
        office->btnBack = build::TextButton(card, "BtnBack", {0, 255, 340, 70}, "Back", pal::kButton, 34);
        office->btnStart->onClick.AddListener([self] {
            if (CanvasExpedition* open = self.get()) open->Begin();
        });
        office->btnBack->onClick.AddListener([self] {
            if (CanvasExpedition* open = self.get()) open->Back();
        });
        auto* route = build::Panel(office->confirmation, "Route", {330, 10, 1060, 600}, pal::kPanelLight);
        route->GetComponent<Image>()->cornerRadius = 18;
        build::Label(route, "RouteTitle", {0, -245, 1000, 70}, "The route", 44)->color = pal::kGold;
        office->nodeMap = CanvasNodeMap::Create(route, {0, 30, 1000, 460});
        office->confirmation->SetActive(false);
    });
}

void CanvasExpedition::OnEnable() {
    CanvasVillageInterior::OnEnable();
    // Cleared on each opening, so a start that never got its answer does not keep the Start button
    // dead on the next visit.
    starting_ = false;
    ShowMenu(true);
}

// The rank menu and the confirmation card exclude each other, so one flag drives both.
void CanvasExpedition::ShowMenu(bool showMenu) {
    if (menu) menu->SetActive(showMenu);
    if (confirmation) confirmation->SetActive(!showMenu);
}

void CanvasExpedition::Back() { ShowMenu(true); }

void CanvasExpedition::SelectRank(const std::string& buttonName, const std::string& picture) {
    // A name that cannot be parsed counts as Genin. The player's own rank falls back the same way,
    // also when no save is loaded.
    const NinjaRank chosen = ParseNinjaRank(buttonName).value_or(NinjaRank::Genin);
    const SaveManager* saves = SaveManager::Instance;
    const NinjaRank own =
        saves && saves->data ? ParseNinjaRank(saves->data->rank).value_or(NinjaRank::Genin) : NinjaRank::Genin;
    const std::string title = Title(chosen);
    // Only a rank with the same number as the player's gets through: if the player's rank maps to
    // 2, a 3 is reported as not reached and a 1 as overqualified.
    if (GameUtility::RankToInt(own) < GameUtility::RankToInt(chosen))
        return Popup("You haven't reached the " + title + " rank yet.", NoticeTone::Error);
    if (GameUtility::RankToInt(own) > GameUtility::RankToInt(chosen))
        return Popup("You are overqualified for " + title + " expedition.", NoticeTone::Error);
    if (GameManager::Instance) GameManager::Instance->ShowLoading("");
    engine::Ref<CanvasExpedition> self = RefAs(this);
    GetDateTimeDifferenceSinceLastExpedition([self, chosen, title, picture](GameUtility::TimeSpan span) {
        CanvasExpedition* office = self.get();
        // Comes before the test of the office, so the loading screen goes away even if the office
        // was closed during the wait.
        HideLoading();
        if (!office) return;
        if (office->expeditionTitle) office->expeditionTitle->text = title + " Expedition";
        if (office->rankIcon) office->rankIcon->sprite = picture;
        // Kept for Launch, which generates the enemies for this rank.
        office->selectedRank = chosen;
        // Fills in the attempts and the waiting time before the card is shown, so the card does
        // not appear with the values of an earlier visit.
        office->SetExpeditionAttacks(span);
        office->ShowMenu(false);
        // The route of the run: its start, then one node for each area.
        if (office->nodeMap) office->nodeMap->Enable(stages + 1);
    });
}

// Loads the user document, reads the last start and passes the time since then, by server time, to
// the callback. When the document or the time cannot be had the callback is not called, so work
// that must happen either way cannot be left to it.
void CanvasExpedition::GetDateTimeDifferenceSinceLastExpedition(std::function<void(GameUtility::TimeSpan)> callback) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    auto measure = [callback](const docdb::Document& document) {
        const docdb::Value* last = docdb::FindPath(document, std::string("metadata.") + kTimeField);
        const docdb::Timestamp* stamp = last ? last->if_timestamp() : nullptr;
        // The field is present but is not a timestamp. It is logged and left as it is rather than
        // replaced by a first visit.
        if (!stamp) {
            engine::DebugLog::Error("expedition: the user document holds no last expedition time");
            return HideLoading();
        }
        ServerTime::Since(stamp->ToDateTime(), callback);
    };
    access->LoadUserDocument([measure, callback](std::optional<docdb::Document> document) {
        if (!document) return HideLoading();
        // Only a missing field leads on to the first visit; a stored value goes to measure and is
        // not overwritten here.
        if (docdb::FindPath(*document, std::string("metadata.") + kTimeField)) return measure(*document);
        // A first expedition: counted as started a day ago (server time), so it is open at once.
        ServerTime::Get([callback](GameUtility::DateTime now) {
            // Tested again because the server time arrives later, when the manager may already be
            // gone.
            if (!FirebaseManager::Instance) return HideLoading();
            auto visit = std::make_shared<const ExpeditionFirstVisit>(FirebaseManager::OwnUserPath(), now);
            // A failed write shows its error on the way back.
            CommandPath::Post(std::move(visit), [callback](const CommandResult& answer) {
                const std::optional<GameUtility::DateTime> last = ExpeditionLedger::Started(answer);
                if (!last) return HideLoading();
                // Counts from the time the ledger reports in its answer, not from the time that
                // was requested.
                ServerTime::Since(*last, callback);
            });
        });
    });
}

// Turns the elapsed time into the attempt count and the waiting text. After 5 hours 20 minutes the
// text is "12h : 39m" and the attempts are 0/1; at 17 hours 59 minutes it is "0h : 0m" and still
// 0/1.
void CanvasExpedition::SetExpeditionAttacks(GameUtility::TimeSpan sinceLast) {
    using namespace std::chrono;
    const auto h = duration_cast<hours>(sinceLast).count();
    const auto min = duration_cast<minutes>(sinceLast).count() % 60;
    timeLeftText = TextFormat::Format("{0}h : {1}m", 17 - h, 59 - min);
    // Whole hours are compared, so the attempt opens at exactly 18 hours. From then on 17 - h is
    // negative, and the label says "Ready to set out" instead of showing that text.
    attacksLeft = h > 17 ? 1 : 0;
    if (attacksLeftLabel) attacksLeftLabel->text = TextFormat::Format("{0}/1", attacksLeft);
    if (timeLeftLabel) timeLeftLabel->text = attacksLeft > 0 ? "Ready to set out" : "Next in " + timeLeftText;
}

void CanvasExpedition::Begin() {
    // Judges by the count measured when the card was opened. The claim in StartBattle decides
    // again against the stored time.
    if (attacksLeft < 1) return Popup(WaitMessage(timeLeftText), NoticeTone::Error);
    // A second press while the first start is on its way starts nothing more.
    if (starting_) return;
    // Set before the routine starts, since the claim takes several steps and the button can be
    // pressed during them. It is cleared when the claim fails, when the battle opens or when the
    // office is enabled again.
    starting_ = true;
    StartRoutine(StartBattle());
}

engine::Routine CanvasExpedition::StartBattle() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(kGenerating);
    co_await engine::Seconds{0.1};
    engine::Ref<CanvasExpedition> self = RefAs(this);
    // The start is stamped with server time, so changing the device's clock does not shorten the
    // wait.
    ServerTime::Get([self](GameUtility::DateTime now) {
        if (!self || !FirebaseManager::Instance) return HideLoading();
        // A device that no longer holds the account starts nothing; the check tells the player,
        // as a failed write shows its error on the way back.
        CommandPath::Post(std::make_shared<const ExpeditionStart>(FirebaseManager::OwnUserPath(), now),
                          [self, now](const CommandResult& answer) {
                              CanvasExpedition* office = self.get();
                              const std::optional<GameUtility::DateTime> started = ExpeditionLedger::Started(answer);
                              if (answer.status == CommandResult::Status::Done && started) {
                                  // The loading screen is left up on this path; Launch takes it
                                  // down once the battle has been generated.
                                  if (office) return office->Launch(*started);
                                  return HideLoading();
                              }
                              HideLoading();
                              // Releases the Start button after any answer that does not launch,
                              // so the player can try again.
                              if (office) office->starting_ = false;
                              if (answer.status == CommandResult::Status::Refused && started) {
                                  // Started meanwhile (another device session or process): the attempt is spent.
                                  if (!office) return;
                                  // Refreshes the card from the start that got in first. If that
                                  // was 2 hours 10 minutes ago, the card shows 0/1 and the message
                                  // says "15h : 49m".
                                  office->SetExpeditionAttacks(now - *started);
                                  return Popup(WaitMessage(office->timeLeftText), NoticeTone::Error);
                              }
                          });
    });
}

void CanvasExpedition::Launch(GameUtility::DateTime started) {
    // Shared by the two steps below: begin fills it and covered passes it to the battle. The
    // battle data is empty until begin has run, so begin must come before covered.
    auto record = std::make_shared<BattleData>();
    engine::Ref<CanvasExpedition> self = RefAs(this);
    // Copied out of the office so that the enemies can be generated even if the office is
    // destroyed first.
    const NinjaRank rank = selectedRank;
    auto begin = [self, record, rank] {
        *record = BattleGenerator::GenerateBattleData(rank, stages, true);
        if (CanvasExpedition* office = self.get()) {
            // Held at zero, so the label cannot show a negative count.
            office->attacksLeft = std::max(office->attacksLeft - 1, 0);
            if (office->attacksLeftLabel) office->attacksLeftLabel->text = TextFormat::Format("{0}/1", office->attacksLeft);
        }
        if (NotificationManager::Instance) {
            // Set for 18 hours from now by the device's clock, the same wait that
            // SetExpeditionAttacks applies.
            NotificationManager::Instance->CreateNotification(NotificationManager::Kind::Expedition,
                                                              std::chrono::system_clock::now() + std::chrono::hours(18));
        }
        HideLoading();
    };
    auto covered = [self, record, started] {
        // Hands the stored start time of this run to the reward screen through a static field,
        // because the office does not last through the battle.
        CanvasExpeditionReward::runStarted = started;
        HubNavigation* game = HubNavigation::Instance;
        if (CanvasExpedition* office = self.get()) {
            // Cleared before the office is switched off, so the flag is not left set if the same
            // office is used again.
            office->starting_ = false;
            office->gameObject()->SetActive(false);
        }
        // The run's time is recorded and the office closed by this point; without the hub there is
        // no screen to switch and no battle to open.
        if (!game) return;
        // The village (and this office inside it) goes at the end of the frame.
        game->ToggleVillageScreen();
        game->StartBattle(*record);
    };
    // The first argument is the step that swaps the screens and the second the step that prepares
    // the battle, the reverse of the order in which they have to run.
    ToBattle::BehindTransition(std::move(covered), std::move(begin));
}
