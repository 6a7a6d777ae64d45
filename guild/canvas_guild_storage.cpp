// The guild storage panel: opening with the war check, the day's numbers, donating.
#include "guild/canvas_guild_storage.h"

#include <chrono>
#include <memory>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/date_time_text.h"
#include "data/text_format.h"
#include "guild/canvas_onigiri_provisions.h"
#include "guild/guild_activity_panel.h"
#include "guild/guild_document.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "guild/guild_storage_commands.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

// Runs the guild storage panel, where a member gives their own provisions to the guild. Opening
// reads the server time, the system configuration and the guild document in turn, then either
// closes the panel again because of a war or goes on to read the member's numbers. Those numbers
// stay on the panel for the donation check, and a donation is sent only after the member confirms
// it. The callbacks hold a Ref that can turn empty and test it before touching the panel.
void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// The difference is rounded down, so half a second past the stored time gives 0 and half a second
// before it gives -1. A value that holds no date also gives 0, which the > 0 tests in AtWar read
// as not yet reached.
std::int64_t WholeSecondsSince(docdb::Timestamp::DateTime now, const docdb::Value& stored) {
    const auto when = stored.ToDateTime();
    if (!when) return 0;
    return std::chrono::floor<std::chrono::seconds>(now - *when).count();
}

}  // namespace

// True when the start has passed, the end has not, and the guild's season equals the configured
// one. If either date field is missing the answer is false. A boundary counts from one whole
// second after it: with a start of 12:00:00, a call at 12:00:00.9 still gives false, and one at
// 12:00:01 can give true.
bool CanvasGuildStorage::AtWar(docdb::Timestamp::DateTime now, const docdb::Document& config,
                               const docdb::Document& guild) {
    if (!docdb::FindField(config, "guild_war_begins") || !docdb::FindField(config, "guild_war_ends")) return false;
    const bool begun = WholeSecondsSince(now, docdb::FieldOrNull(config, "guild_war_begins")) > 0;
    const bool ended = WholeSecondsSince(now, docdb::FieldOrNull(config, "guild_war_ends")) > 0;
    const bool enlisted = GuildDocument::Read(guild).warSeason == docdb::FieldOrNull(config, "guild_season").ToInt32();
    return begun && enlisted && !ended;
}

// Leaves the panel hidden until Open. The button listeners capture a Ref instead of the raw
// pointer, so a press after the panel is gone does nothing.
CanvasGuildStorage* CanvasGuildStorage::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "GuildStorage", {0, 40, 560, 360}, pal::kPanel);
    auto* storage = root->AddComponent<CanvasGuildStorage>();
    engine::Ref<CanvasGuildStorage> self = storage->RefAs(storage);
    auto* title = build::Label(root, "Title", {0, -140, 400, 50}, "Guild Storage", 30);
    title->color = pal::kGold;
    storage->donatedToday = build::Label(root, "DonatedToday", {0, -85, 500, 40}, TextFormat::Format(kDailyFormat, 0), 24);
    storage->lastDonation = build::Label(root, "LastDonation", {0, -45, 500, 40}, "", 22);
    storage->lastDonation->color = pal::kMuted;
    storage->donatePanel = build::Node(root, "DonatePanel", {0, 40, 520, 90});
    storage->amount = build::Input(storage->donatePanel, "Amount", {-90, 0, 300, 64}, "Provisions");
    // Nine digits give at most 999999999, which still fits a 32-bit int, the type ConfirmDonation
    // parses into.
    storage->amount->characterLimit = 9;
    storage->btnDonate = build::TextButton(storage->donatePanel, "BtnDonate", {170, 0, 170, 64}, "Donate", pal::kAccent, 26);
    storage->btnDonate->onClick.AddListener([self] {
        if (CanvasGuildStorage* open = self.get()) open->ConfirmDonation();
    });
    auto* close = build::TextButton(root, "BtnClose", {0, 140, 160, 56}, "Close", pal::kButton, 26);
    close->onClick.AddListener([self] {
        if (CanvasGuildStorage* open = self.get()) open->Close();
    });
    root->SetActive(false);
    return storage;
}

// The panel shows at once and the war check follows in nested callbacks, because AtWar needs the
// time, the configuration and the guild together. The early exits inside the callbacks hide the
// loading overlay raised here.
void CanvasGuildStorage::Open() {
    gameObject()->SetActive(true);
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->ChangeSortOrder(3);
    if (amount) amount->SetText("0");
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    ShowLoading();
    engine::Ref<CanvasGuildStorage> self = RefAs(this);
    // Copied now, so the guild read is the one current at opening even if GuildStatus changes
    // while the requests run.
    const std::string guildId = GuildStatus::GuildId;
    ServerTime::Get([self, guildId](ServerTime::DateTime now) {
        FirebaseManager* fm = FirebaseManager::Instance;
        if (!self || !fm) return HideLoading();
        fm->FetchSystemConfig([self, guildId, now](std::optional<docdb::Document> config) {
            FirebaseManager* fm2 = FirebaseManager::Instance;
            if (!self || !fm2) return HideLoading();
            GuildRecords(*fm2).LoadGuildDocument(guildId, [self, now, config](const docdb::Document& guild) {
                CanvasGuildStorage* open = self.get();
                if (!open) return HideLoading();
                // Kept for ConfirmDonation, which passes it to the donation rule.
                GuildStatus::isRestricted = GuildDocument::Read(guild).isRestricted;
                // A configuration that did not load becomes an empty document without war dates,
                // so AtWar returns false and the panel stays open.
                if (AtWar(now, config.value_or(docdb::Document{}), guild)) {
                    if (open->btnDonate) open->btnDonate->interactable = false;
                    Notice(kWarClosed, NoticeTone::Error);
                    HideLoading();
                    return open->Close();
                }
                // Lifts the block that a war found at an earlier opening left on this button.
                if (open->btnDonate) open->btnDonate->interactable = true;
                open->RefreshNumbers();
            });
        });
    });
}

void CanvasGuildStorage::Close() {
    if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->ChangeSortOrder(1);
    gameObject()->SetActive(false);
}

// The server time comes first because the day's total is computed from it. Both results are
// stored: ConfirmDonation checks against dailyContribution, and Donate sends serverNow. If the
// record does not load, the old values and labels stay.
void CanvasGuildStorage::RefreshNumbers() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    ShowLoading();
    engine::Ref<CanvasGuildStorage> self = RefAs(this);
    ServerTime::Get([self](ServerTime::DateTime now) {
        FirebaseManager* fm = FirebaseManager::Instance;
        if (!self || !fm) return HideLoading();
        fm->LoadUserDocument([self, now](std::optional<docdb::Document> user) {
            HideLoading();
            CanvasGuildStorage* open = self.get();
            if (!open || !user) return;
            open->serverNow = now;
            open->dailyContribution = GuildStorageRules::DailyContribution(*user, now);
            const GuildMemberData member = GuildMemberData::Read(*user);
            // A window that has passed starts again from 0 in the record too (not awaited);
            // a donation counts the window from the stored date whether or not this landed.
            if (open->dailyContribution == 0 && member.dailyContribution != 0) GuildRecordWrites::SetDailyContribution(0);
            // Without a stored donation date the label shows a time one full window before the
            // device's clock. The cast is needed because the clock's own tick may be finer than
            // microseconds and would not convert implicitly.
            const auto last = member.lastDateContributed.value_or(
                std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()) -
                GuildStorageRules::kWindow);
            if (open->donatedToday) open->donatedToday->SetText(TextFormat::Format(kDailyFormat, open->dailyContribution));
            if (open->lastDonation) open->lastDonation->SetText(TextFormat::Format(kLastFormat, DateTimeText::Format(last)));
        });
    });
}

void CanvasGuildStorage::ConfirmDonation() {
    const std::string typed = amount ? amount->text() : std::string();
    if (typed.empty()) return Notice(guild_refusal::kInvalidAmount, NoticeTone::Error);
    // Text without a number reaches the rule as 0.
    const int given = GameUtility::ParseFirstNumber(typed).value_or(0);
    if (auto refusal = GuildStorageRules::DonationRefusal(dailyContribution, given, GuildStatus::isRestricted))
        return Notice(*refusal, NoticeTone::Error);
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<CanvasGuildStorage> self = RefAs(this);
    // The amount is captured here, so editing the field while the question is open does not change
    // what is donated.
    overlay->ShowConfirmation(TextFormat::Format(kQuestion, given), [self, given] {
        if (CanvasGuildStorage* open = self.get()) open->Donate(given);
    });
}

void CanvasGuildStorage::Donate(int given) {
    // Off until the answer arrives, so the button cannot start a second donation while this one is
    // running.
    if (btnDonate) btnDonate->interactable = false;
    ShowLoading();
    engine::Ref<CanvasGuildStorage> self = RefAs(this);
    // The time sent is the one from the last refresh; the device's clock stands in only while no
    // refresh has stored one.
    const auto now = serverNow.value_or(std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
    GuildStorageWrites::Donate(GuildStatus::GuildId, given, now, [self, given](const CommandResult& answer) {
        // Comes before the panel is looked up, since the overlay has to go away even when the
        // panel no longer exists.
        HideLoading();
        CanvasGuildStorage* open = self.get();
        if (open && open->btnDonate) open->btnDonate->interactable = true;
        if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason, NoticeTone::Error);
        if (answer.status != CommandResult::Status::Done || !open) return;
        if (CanvasOnigiriProvisions::Instance) CanvasOnigiriProvisions::Instance->RefreshData();
        if (auto* log = open->gameObject()->parent() ? open->gameObject()->parent()->GetComponentInChildren<GuildActivityPanel>(true) : nullptr)
            log->Refresh();
        if (open->amount) open->amount->SetText("0");
        OverlayManager* overlay = OverlayManager::Instance;
        if (!overlay) return;
        overlay->ShowConfirmation(TextFormat::Format(kDonated, given), [self] {
            // Reading again brings the new donation into dailyContribution, which the next check
            // relies on.
            if (CanvasGuildStorage* again = self.get()) again->RefreshNumbers();
        }, {}, true);
    });
}
