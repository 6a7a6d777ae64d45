// The onigiri and provisions bar.
#include "guild/canvas_onigiri_provisions.h"

#include <chrono>
#include <memory>

#include "backend/firebase_manager.h"
#include "backend/notification_manager.h"
#include "backend/server_time.h"
#include "data/text_format.h"
#include "data/user_access.h"
#include "data/wallet.h"
#include "guild/guild_document.h"
#include "guild/guild_storage_commands.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

// The notice rings a little after the refill is due, when a bar opened then would fill.
constexpr std::chrono::hours kNotifyAfterRefill{3};

// Keeps the bar with a member's onigiri and provisions current and sells onigiri for tokens.
// Enabling the bar reads the record: the stored numbers appear first, then a refill command
// supplies the onigiri count for a player in a guild. A purchase goes through a confirmation and
// takes the new count and token balance from the command's answer. The bar is reached through
// Instance, which is null while no bar is registered.
void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// The delay is counted from the device's clock at the moment of the call.
void Notify(std::chrono::system_clock::duration after) {
    if (NotificationManager::Instance)
        NotificationManager::Instance->CreateNotification(NotificationManager::Kind::Onigiri,
                                                          std::chrono::system_clock::now() + after);
}

}  // namespace

CanvasOnigiriProvisions* CanvasOnigiriProvisions::Build(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Panel(parent, "OnigiriProvisions", {300, 250, 420, 56}, pal::kPanelLight, {0.5f, 0});
    // Shown only once its texts exist: showing reads the record into them.
    root->SetActive(false);
    auto* bar = root->AddComponent<CanvasOnigiriProvisions>();
    engine::Ref<CanvasOnigiriProvisions> self = bar->RefAs(bar);
    build::Label(root, "OnigiriIcon", {-170, 0, 70, 44}, "Oni", 20);
    bar->onigiri = build::Label(root, "Onigiri", {-100, 0, 90, 44}, TextFormat::Format(kOnigiriFormat, 0), 24);
    bar->btnBuy = build::TextButton(root, "BtnBuyOnigiri", {-30, 0, 44, 44}, "+", pal::kAccent, 26);
    bar->btnBuy->onClick.AddListener([self] {
        if (CanvasOnigiriProvisions* open = self.get()) open->BuyOnigiri();
    });
    build::Label(root, "ProvisionsIcon", {60, 0, 60, 44}, "Prov", 20);
    bar->provisions = build::Label(root, "Provisions", {140, 0, 120, 44}, "0", 24);
    bar->provisions->color = Color::FromBytes(0xC8, 0x74, 0x3F, 255);
    root->SetActive(true);
    return bar;
}

// The first bar to wake keeps the registration; a later one does not replace it.
void CanvasOnigiriProvisions::Awake() {
    if (!Instance) Instance = this;
}

void CanvasOnigiriProvisions::OnDestroy() {
    // Only the registered bar clears the pointer, so destroying another bar leaves the
    // registration intact.
    if (Instance == this) Instance = nullptr;
}

void CanvasOnigiriProvisions::OnEnable() { RefreshData(); }

void CanvasOnigiriProvisions::Show(bool shown) { gameObject()->SetActive(shown); }

void CanvasOnigiriProvisions::ShowOnigiri(long long count) {
    if (onigiri) onigiri->SetText(TextFormat::Format(kOnigiriFormat, count));
}

// Changes the label alone, not the record. The count is read back from the text in front of the
// slash: 7/10 gives 7, and ShowOnigiri writes 6/10. The format must therefore keep the count first
// and the slash right after it.
void CanvasOnigiriProvisions::DeductOnigiriText() {
    if (!onigiri) return;
    const std::string& shown = onigiri->text;
    const long long count = std::atoll(shown.substr(0, shown.find('/')).c_str());
    ShowOnigiri(count - 1);
}

void CanvasOnigiriProvisions::RefreshData() {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    engine::Ref<CanvasOnigiriProvisions> self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        CanvasOnigiriProvisions* bar = self.get();
        if (!bar || !user) return;
        const GuildMemberData member = GuildMemberData::Read(*user);
        // The stored values are shown before the refill is asked for, so the bar has numbers even
        // if that command fails. An absent onigiri count leaves its label as it was.
        if (member.onigiri) bar->ShowOnigiri(*member.onigiri);
        if (bar->provisions) bar->provisions->SetText(std::to_string(member.provisions));
        // The stock is a guild member's; a player without a guild has no refill to take.
        if (member.guildId.empty()) return;
        // Remembers whether the record already had a refill time before the command ran. It
        // decides whether the overlay shows now and, after the answer, which notification is set.
        const bool stamped = member.nextOnigiriRefill.has_value();
        if (stamped) ShowLoading();
        ServerTime::Get([self, stamped](ServerTime::DateTime now) {
            GuildStorageWrites::RefillOnigiri(now, [self, stamped](const CommandResult& answer) {
                // The refill's device check shows the loading overlay even when this did not.
                HideLoading();
                CanvasOnigiriProvisions* open = self.get();
                if (!open || answer.status != CommandResult::Status::Done) return;
                open->ShowOnigiri(docdb::FieldOrNull(answer.result, kOnigiriField).ToInt64());
                // A refill granted now sets a notification kNotifyAfterRefill ahead, and a record
                // that had no refill time gets one a full refill period ahead. With a time stored
                // and no refill granted, no notification is created here.
                if (docdb::FieldOrNull(answer.result, kRefilledField).ToBool()) Notify(kNotifyAfterRefill);
                else if (!stamped) Notify(GuildStorageRules::kRefillPeriod);
            });
        });
    });
}

// The callback runs only when the record loads; without a FirebaseManager or a record it is not
// called at all. An absent onigiri count is passed as 0.
void CanvasOnigiriProvisions::GetOnigiriAndProvisions(std::function<void(int, int)> callback) {
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return;
    access->LoadUserDocument([callback = std::move(callback)](std::optional<docdb::Document> user) {
        if (!user || !callback) return;
        const GuildMemberData member = GuildMemberData::Read(*user);
        callback(static_cast<int>(member.onigiri.value_or(0)), static_cast<int>(member.provisions));
    });
}

void CanvasOnigiriProvisions::BuyOnigiri() {
    OverlayManager* overlay = OverlayManager::Instance;
    if (!overlay) return;
    engine::Ref<CanvasOnigiriProvisions> self = RefAs(this);
    overlay->ShowConfirmation(kBuyQuestion, [self] {
        ShowLoading();
        // Asked only after the player agrees, so the time spent on the question does not make it
        // stale.
        ServerTime::Get([self](ServerTime::DateTime now) {
            GuildStorageWrites::BuyOnigiri(now, [self](const CommandResult& answer) {
                HideLoading();
                if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason, NoticeTone::Error);
                if (answer.status != CommandResult::Status::Done) return;
                const int balance = docdb::FieldOrNull(answer.result, kTokenField).ToInt32();
                // The purchase is logged only when its price is above the logging threshold, and
                // as a negative change because tokens are spent.
                if (UserAccess::Instance() && GuildStorageRules::kOnigiriPrice > CanvasFunds::kLoggedTokenChange)
                    UserAccess::Instance()->AddUserLog(kBuyReason, CanvasFunds::kTokenLogType,
                                                       -GuildStorageRules::kOnigiriPrice, balance);
                if (CanvasFunds::Instance) CanvasFunds::Instance->SetToken(balance);
                // The balance, the log and the notice do not need the bar; only the count label
                // depends on it still existing.
                if (CanvasOnigiriProvisions* open = self.get())
                    open->ShowOnigiri(docdb::FieldOrNull(answer.result, kOnigiriField).ToInt64());
                Notice(kBought);
            });
        });
    });
}
