// The secret kinjutsu ritual's states, its Ninja Gan shop and the awakening of slots 9 and 10.
#include "progression/canvas_secret_kinjutsu_ritual.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "data/logger.h"
#include "data/material_stock_codec.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/so_material.h"
#include "data/text_format.h"
#include "data/wallet.h"
#include "engine/tween.h"
#include "progression/paid_grant.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {

// Runs a ritual that trades Ninja Gan for days in which the last two jutsu slots are open, and
// sells the Gan for tokens. Open checks the rank and fetches the server time. BeginRitual leads
// through a question and, when still sealed, an animation to ApplyAwakening, which fetches the
// time again and hands Awaken to PaidGrant. BuyGans takes the same grant path, while ReUnlockSlots
// copies the stored end from the user document into the played character. The screen's look is
// derived from the character's end and the last serverTime, so both must be current before
// ShowRemainingTime runs.
constexpr const char* kRankRefused = "You must be at-least Chunin rank to access this facility.";
constexpr const char* kFetching = "Fetching server time...";
constexpr const char* kGanShort = "You don't have enough Ninja Gan";
constexpr const char* kAwakened = "You have awaken your hidden potential!\nYou can now equip 10 ninjutsus!";
constexpr const char* kTokensShort = "Not enough tokens.";
constexpr const char* kUnlocked = "Extra jutsu slots unlocked!";
constexpr const char* kNoServerTime = "The server time could not be fetched. Please try again.";
constexpr const char* kStockDamaged = "Your Ninja Gan could not be read.";
constexpr const char* kStockFull = "You can't hold that many Ninja Gan.";
// These two words are the values kept in equippedJutsus, not just captions: Awaken compares
// against them and SyncAwakening writes them, so changing one leaves existing saves unmatched.
constexpr const char* kLocked = "LOCKED";
constexpr const char* kEmpty = "EMPTY";
constexpr const char* kSlotsField = "jutsu_slots_upgrade_time_limit";

// Reading and changing the stock must use the same category key, or Gan would be added under one
// key and counted under another. The key is built on the first call and kept, so a reference to it
// stays valid.
const std::string& GanCategory() {
    static const std::string key = MaterialTypeKey(MaterialType::Part);
    return key;
}

// Whole seconds since the epoch, the unit of the stored end; fractions are cut off.
std::int64_t SecondsOf(GameUtility::DateTime t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Without an overlay the question is dropped and onYes does not run, so nothing is spent without a
// yes.
void Ask(const std::string& question, std::function<void()> onYes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(onYes), {}, false);
}

void SortFunds(int order) {
    if (CanvasFunds::Instance) CanvasFunds::Instance->ChangeSortOrder(order);
}

}  // namespace

// ---- Rules ------------------------------------------------------------------------------------

std::optional<int> CanvasSecretKinjutsuRitual::OfferDays(int qty) {
    // Any other quantity, zero and negatives included, has no days. Create dereferences the result
    // for its three offers, so an offer added there needs a case here.
    switch (qty) {
        case 1: return 5;
        case 3: return 15;
        case 5: return 30;
        default: return std::nullopt;
    }
}

std::string CanvasSecretKinjutsuRitual::RemainingText(std::int64_t secondsLeft) {
    // A negative time counts as zero. For 93784 seconds: 93784 / 86400 = 1 day, the remaining 7384
    // / 3600 = 2 hours, and 93784 % 3600 = 184 gives 3 minutes, so "1d 2hh 3mm".
    const std::int64_t left = std::max<std::int64_t>(secondsLeft, 0);
    return TextFormat::Format("{0}d {1}hh {2}mm", left / kDaySeconds, left % kDaySeconds / 3600, left % 3600 / 60);
}

// For 5 days (432000 seconds) with a stored end of 1000000: at server time 900000 the end becomes
// 1432000, keeping the unused time; at 1200000 it becomes 1632000.
std::int64_t CanvasSecretKinjutsuRitual::ExtendedEnd(std::int64_t storedEnd, std::int64_t serverSeconds, int days) {
    // An end that has passed counts from now: the days bought are days still to come.
    return std::max(storedEnd, serverSeconds) + static_cast<std::int64_t>(days) * kDaySeconds;
}

std::optional<int> CanvasSecretKinjutsuRitual::HeldGan(const PlayerData& data) {
    std::optional<MaterialStock> stock = MaterialStock::Read(data.jsonMaterials);
    if (!stock) return std::nullopt;
    // A readable stock without an entry for the Gan is a plain 0, which callers must keep apart
    // from the empty result of a damaged stock.
    return stock->Count(GanCategory(), kGanId).value_or(0);
}

bool CanvasSecretKinjutsuRitual::ChangeGan(PlayerData& data, int quantity) {
    std::optional<MaterialStock> stock = MaterialStock::Read(data.jsonMaterials);
    if (!stock) return false;
    // Summed in 64 bits, so a large count plus a large quantity cannot overflow before the range
    // test. Holding 3 and taking 5 gives -2 and is refused.
    const std::int64_t after = static_cast<std::int64_t>(stock->Count(GanCategory(), kGanId).value_or(0)) + quantity;
    // The stock would clamp the count: a Gan paid for and not held, or one offered and not owned.
    if (after < 0 || after > MaterialStock::kMaxCount) return false;
    stock->Add(GanCategory(), kGanId, quantity);
    // Nothing reaches the character until the stock is written back as text, so the early returns
    // above leave it untouched.
    data.jsonMaterials = stock->Write();
    return true;
}

void CanvasSecretKinjutsuRitual::Awaken(PlayerData& data, int qty, int days, std::int64_t serverSeconds) {
    // The Gan go first: when they cannot be taken, neither the end nor the slots move.
    if (!ChangeGan(data, -qty)) return;
    data.jutsuSlotsUpgradeTimeLimit = ExtendedEnd(data.jutsuSlotsUpgradeTimeLimit, serverSeconds, days);
    std::vector<std::string>& slots = data.equippedJutsus;
    // The size test comes first because size() - 2 would wrap on a shorter list. Both entries must
    // be locked, so extending a running awakening keeps the jutsus already equipped there.
    if (slots.size() >= 2 && slots[slots.size() - 1] == kLocked && slots[slots.size() - 2] == kLocked) {
        slots[slots.size() - 1] = kEmpty;
        slots[slots.size() - 2] = kEmpty;
    }
}

// ---- The screen -------------------------------------------------------------------------------

void CanvasSecretKinjutsuRitual::Open() {
    const PlayerData* played = Played();
    // No character or an unreadable rank counts as Genin and is refused. The test below relies on
    // NinjaRank's values rising with the rank.
    const NinjaRank rank = played ? ParseNinjaRank(played->rank).value_or(NinjaRank::Genin) : NinjaRank::Genin;
    if (rank < NinjaRank::Chunin) {
        user_charge::Notice(kRankRefused);
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    // An awakening turns these buttons off, yet the close button is not among them, so the screen
    // can be closed in that state. Opening it again starts with them on.
    SetButtonsInteractable(true);
    RefreshRitual();
}

// Undoes the raised sort order that RefreshRitual sets, however the screen gets hidden.
void CanvasSecretKinjutsuRitual::OnDisable() { SortFunds(1); }

// The two groups are exact opposites, and AddDays reads chakraAwaken's active state to tell
// whether an awakening is running, so the look doubles as state.
void CanvasSecretKinjutsuRitual::SetAwakenedLook(bool awake) {
    for (engine::GameObject* o : {clock, chakraAwaken, rays, textAwake}) {
        if (o) o->SetActive(awake);
    }
    for (engine::GameObject* o : {chakraSealed, chains, textSealed}) {
        if (o) o->SetActive(!awake);
    }
}

void CanvasSecretKinjutsuRitual::SetButtonsInteractable(bool on) {
    // Holds the ritual and buy buttons; the re-unlock and close buttons are not in the list and
    // stay usable.
    for (ui::Button* b : buttons) b->interactable = on;
}

void CanvasSecretKinjutsuRitual::ShowGanCount() {
    const PlayerData* played = Played();
    // BeginRitual tests this cached count, so it has to be refreshed after each change to the
    // stock. A damaged stock shows as 0 here.
    GanCount = played ? HeldGan(*played).value_or(0) : 0;
    if (ganPossession) ganPossession->text = std::to_string(GanCount);
}

void CanvasSecretKinjutsuRitual::RefreshRitual() {
    if (anim) anim->SetActive(false);
    // The screen starts sealed and turns awakened only once a server time shows that days are
    // left.
    SetAwakenedLook(false);
    ShowGanCount();
    SortFunds(3);
    auto self = RefAs(this);
    FetchServerTime(kFetching, [self](GameUtility::DateTime) {
        if (!self) return;
        self->ShowRemainingTime();
        if (GameManager::Instance) GameManager::Instance->HideLoading();
    });
}

void CanvasSecretKinjutsuRitual::FetchServerTime(const std::string& text,
                                                 std::function<void(GameUtility::DateTime)> then) {
    // Taking a new number makes older requests stale. If this one is 7, a late answer to 6 finds
    // fetch_ at 7 and is dropped. On success the overlay is left to the callback: RefreshRitual
    // hides it, while ApplyAwakening goes on to the grant.
    const int id = ++fetch_;
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
    auto self = RefAs(this);
    ServerTime::Get([self, id, then = std::move(then)](GameUtility::DateTime now) {
        // An answer after the wait gave up, or after a newer request, is not this one's.
        if (!self || self->fetch_ != id) return;
        // Moves the counter past this request, so the wait below finds a different number when it
        // wakes and ends without a notice. It must happen before the callback runs.
        ++self->fetch_;
        self->serverTime = now;
        then(now);
    });
    // No answer ever comes when the retries run out: the wait ends here instead of on a
    // loading overlay that never goes.
    struct Wait {
        // The screen and the number are parameters because a coroutine copies its parameters into
        // its own frame; captures of a temporary lambda would be gone after the first suspension.
        static engine::Routine Run(engine::Ref<CanvasSecretKinjutsuRitual> screen, int id) {
            co_await engine::RealSeconds{kServerTimeWait};
            if (!screen || screen->fetch_ != id) co_return;
            // Giving up also retires the number, so an answer arriving after the notice cannot
            // carry on with a grant. The lines below put the screen back as it was, since an
            // awakening may have been waiting on this time.
            ++screen->fetch_;
            if (screen->anim) screen->anim->SetActive(false);
            screen->SetButtonsInteractable(true);
            screen->ShowRemainingTime();
            user_charge::Notice(kNoServerTime);
        }
    };
    StartRoutine(Wait::Run(self, id));
}

void CanvasSecretKinjutsuRitual::ShowRemainingTime() {
    const PlayerData* played = Played();
    const std::int64_t end = played ? played->jutsuSlotsUpgradeTimeLimit : 0;
    // Without a stored end, or before any server time has been fetched, the time left cannot be
    // known and the sealed look is shown.
    if (end == 0 || !serverTime) return SetAwakenedLook(false);
    const std::int64_t left = end - SecondsOf(*serverTime);
    // An end equal to the server time has already run out. The text is a snapshot and does not
    // tick; with 45 seconds left the screen is still awakened but reads "0d 0hh 0mm".
    if (left <= 0) return SetAwakenedLook(false);
    SetAwakenedLook(true);
    if (daysRemaining) daysRemaining->text = RemainingText(left);
}

void CanvasSecretKinjutsuRitual::BeginRitual(int qty) {
    std::optional<int> days = OfferDays(qty);
    if (!days) return;
    // An early refusal from the count on screen; ApplyAwakening reads the stock again before
    // anything is taken.
    if (GanCount < qty) return user_charge::Notice(kGanShort);
    AddDays(qty, *days);
}

void CanvasSecretKinjutsuRitual::AddDays(int qty, int days) {
    auto self = RefAs(this);
    Ask(TextFormat::Format("Awaken for additional {0} days?", days), [self, qty, days] {
        CanvasSecretKinjutsuRitual* screen = self.get();
        if (!screen) return;
        // An awakening that is already running is extended straight away. Only the first one plays
        // the animation, with the buttons off so that no second offer starts during it.
        if (screen->chakraAwaken && screen->chakraAwaken->activeSelf()) return screen->ApplyAwakening(qty, days);
        if (screen->anim) screen->anim->SetActive(true);
        screen->SetButtonsInteractable(false);
        screen->StartRoutine(screen->AnimateFinish(qty, days));
    });
}

// Nothing is paid here: the awakened look appears before the grant, and ApplyAwakening's restore
// corrects it if the grant fails.
engine::Routine CanvasSecretKinjutsuRitual::AnimateFinish(int qty, int days) {
    // The awakening plays for a second and ends on the awakened look.
    if (rays) {
        if (auto* rect = rays->GetComponent<ui::RectTransform>()) rect->scale = {0.2f, 0.2f};
        rays->SetActive(true);
        // The tween's callback goes through a reference, so a step that runs after the rays are
        // destroyed does nothing.
        engine::Ref<engine::GameObject> spin = rays->ref();
        engine::Tweens::To(rays, 0.2f, 1, 1.0, [spin](float s) {
            if (engine::GameObject* o = spin.get()) {
                if (auto* rect = o->GetComponent<ui::RectTransform>()) rect->scale = {s, s};
            }
        });
    }
    co_await engine::RealSeconds{1.0};
    SetAwakenedLook(true);
    engine::GameObject* awake = chakraAwaken;
    // Passes at once when the look was switched on above, and also when there is no awakened
    // chakra to wait for.
    co_await engine::Until{[awake] { return !awake || awake->activeSelf(); }};
    co_await engine::RealSeconds{1.0};
    ApplyAwakening(qty, days);
}

void CanvasSecretKinjutsuRitual::ApplyAwakening(int qty, int days) {
    auto self = RefAs(this);
    // Back to what the save says, with the buttons free: after a refusal or a failed write
    // nothing was taken and nothing opened.
    auto restore = [self] {
        if (!self) return;
        if (self->anim) self->anim->SetActive(false);
        self->SetButtonsInteractable(true);
        self->ShowGanCount();
        self->ShowRemainingTime();
    };
    const PlayerData* played = Played();
    // No character and a damaged stock both give an empty result, which the notice below tells
    // apart from a count that is too low.
    std::optional<int> held = played ? HeldGan(*played) : std::nullopt;
    if (!held || *held < qty) {
        restore();
        return user_charge::Notice(held ? kGanShort : kStockDamaged);
    }
    // A fresh server time: the one read when the screen opened may be hours old.
    FetchServerTime("", [self, qty, days, restore](GameUtility::DateTime now) {
        if (!self) return;
        PaidGrant::Request request;
        request.currency = "token";
        // No tokens are charged: the price is the Gan, which Awaken takes in the same step that
        // moves the end and opens the slots.
        request.price = 0;
        request.notEnough = kTokensShort;
        request.notice = kAwakened;
        // The time is captured as a number, so the new end does not depend on when apply runs.
        request.apply = [qty, days, seconds = SecondsOf(now)](PlayerData& data) { Awaken(data, qty, days, seconds); };
        // Restore runs whatever the result, because it reads the played character: after a success
        // that shows the new end, otherwise the old one.
        PaidGrant::Run(std::move(request), [restore](PaidGrant::Result) { restore(); });
    });
}

PaidGrant::Request CanvasSecretKinjutsuRitual::GanPurchase(int qty) {
    PaidGrant::Request request;
    request.currency = "token";
    // At 200 tokens each, 3 Gan cost 600.
    request.price = qty * kGanPrice;
    request.reason = TextFormat::Format("Buy {0} ninja gans", qty);
    request.notEnough = kTokensShort;
    request.notice = TextFormat::Format("You have successfully bought {0} Ninja Gans!", qty);
    request.apply = [qty](PlayerData& data) { ChangeGan(data, qty); };
    return request;
}

void CanvasSecretKinjutsuRitual::BuyGans(int qty) {
    if (qty <= 0) return;
    auto self = RefAs(this);
    Ask(TextFormat::Format("Do you want to buy {0}x Ninja Gan?", qty), [self, qty] {
        // Read when the player answers, not when the question opens, as the stock may have changed
        // between the two.
        const PlayerData* played = Played();
        std::optional<int> held = played ? HeldGan(*played) : std::nullopt;
        if (!held) return user_charge::Notice(kStockDamaged);
        // ChangeGan refuses a count above the maximum, so the room is checked before any tokens
        // are charged.
        if (*held + qty > MaterialStock::kMaxCount) return user_charge::Notice(kStockFull);
        PaidGrant::Run(GanPurchase(qty), [self](PaidGrant::Result) {
            if (self) self->ShowGanCount();
        });
    });
}

void CanvasSecretKinjutsuRitual::ReUnlockSlots() {
    auto self = RefAs(this);
    Ask("This will re-unlock your 9th and 10th jutsu slot.\nProceed?", [self] {
        if (!self) return;
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access) return;
        // SyncAwakening decides from this time whether the stored end has passed, so without one
        // there is nothing to compare.
        if (!self->serverTime) return user_charge::Notice(kNoServerTime);
        if (GameManager::Instance) GameManager::Instance->ShowLoading("");
        // A failed read ends on the access layer's error screen.
        access->LoadUserDocument([self](std::optional<docdb::Document> document) {
            if (!document) {
                if (GameManager::Instance) GameManager::Instance->HideLoading();
                return;
            }
            if (self) self->SyncAwakening(*document);
        });
    });
}

void CanvasSecretKinjutsuRitual::SyncAwakening(const docdb::Document& userData) {
    PlayerData* played = Played();
    if (!played || !serverTime) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        return;
    }
    const std::int64_t seconds = docdb::FieldOrNull(userData, kSlotsField).ToInt64();
    // The document's end replaces the one in the played character, even when it is 0; in that case
    // the slots are left alone and no save is made.
    played->jutsuSlotsUpgradeTimeLimit = seconds;
    if (seconds == 0) {
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        return;
    }
    // An end equal to the server time counts as expired, the same boundary as in
    // ShowRemainingTime.
    const bool expired = SecondsOf(*serverTime) >= seconds;
    std::vector<std::string>& slots = played->equippedJutsus;
    // In a list of 10 the loop starts at index 8 and covers indexes 8 and 9, the 9th and 10th
    // slots.
    for (std::size_t i = slots.size() >= 2 ? slots.size() - 2 : 0; i < slots.size(); ++i) slots[i] = expired ? kLocked : kEmpty;
    // A cleared end makes ShowRemainingTime choose the sealed look without comparing times.
    if (expired) played->jutsuSlotsUpgradeTimeLimit = 0;
    auto self = RefAs(this);
    auto saved = [self, expired] {
        Logger::Write("Jutsu slots 9 and 10 were unlocked again");
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        if (self) self->ShowRemainingTime();
        if (!expired) user_charge::Done(kUnlocked);
    };
    // Without a save manager the callback is run directly, or the loading overlay would stay up.
    if (SaveManager::Instance) SaveManager::Instance->SaveGame(saved);
    else saved();
}

CanvasSecretKinjutsuRitual* CanvasSecretKinjutsuRitual::Create(engine::GameObject* parent) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Fill(parent, kName);
    root->AddComponent<Image>()->color = pal::kInk;
    auto* screen = root->AddComponent<CanvasSecretKinjutsuRitual>();
    // The listeners hold this reference and test it on every click, so they do not keep a bare
    // pointer to the screen.
    engine::Ref<CanvasSecretKinjutsuRitual> self = screen->RefAs(screen);
    build::Label(root, "Title", {250, -470, 1000, 80}, "Secret Kinjutsu Ritual", 56)->color = pal::kGold;

    // The altar: the sealed chakra in chains, or the awakened one in its rays.
    auto* altar = build::Node(root, "Altar", {-420, 60, 600, 600});
    screen->rays = build::Panel(altar, "Rays", {0, 0, 480, 480}, {1.0f, 0.85f, 0.35f, 0.25f});
    // Half of the panel's 480 side, which turns the square into a circle; the 260 wide chakras use
    // 130 in the same way.
    screen->rays->GetComponent<Image>()->cornerRadius = 240;
    screen->chakraSealed = build::Panel(altar, "ChakraSealed", {0, 0, 260, 260}, {0.30f, 0.28f, 0.36f, 1});
    screen->chakraSealed->GetComponent<Image>()->cornerRadius = 130;
    screen->chakraAwaken = build::Panel(altar, "ChakraAwaken", {0, 0, 260, 260}, {0.62f, 0.32f, 0.90f, 1});
    screen->chakraAwaken->GetComponent<Image>()->cornerRadius = 130;
    screen->chains = build::Node(altar, "Chains", {0, 0, 380, 380});
    build::Panel(screen->chains, "ChainA", {0, 0, 380, 30}, pal::kMuted);
    build::Panel(screen->chains, "ChainB", {0, 0, 30, 380}, pal::kMuted);
    screen->textSealed = build::Label(altar, "TextSealed", {0, 272, 600, 70}, "SEALED", 48)->gameObject();
    auto* awakeText = build::Label(altar, "TextAwake", {0, 272, 600, 70}, "AWAKENED", 48);
    awakeText->color = pal::kGold;
    screen->textAwake = awakeText->gameObject();
    screen->anim = build::Label(altar, "Awaken", {0, -215, 600, 60}, "Awakening...", 36)->gameObject();
    screen->clock = build::Panel(root, "Clock", {-420, 430, 520, 90}, pal::kPanel);
    build::Label(screen->clock, "Caption", {-140, 0, 220, 60}, "Time left", 28)->color = pal::kMuted;
    screen->daysRemaining = build::Label(screen->clock, "DaysRemaining", {110, 0, 280, 60}, "", 32);

    // The offers and the shop.
    auto* side = build::Panel(root, "Offers", {420, 0, 820, 760}, pal::kPanel);
    build::Label(side, "GanCaption", {-150, -320, 360, 60}, "Ninja Gan owned", 30)->color = pal::kMuted;
    screen->ganPossession = build::Label(side, "GanPossession", {150, -320, 200, 60}, "0", 40);
    build::Label(side, "RitualCaption", {0, -240, 700, 50}, "Slots 9 and 10 stay open while awakened", 26)->color =
        pal::kMuted;
    const int offers[] = {1, 3, 5};
    for (int k = 0; k < 3; ++k) {
        const int qty = offers[k];
        // Safe to dereference because 1, 3 and 5 each have a case in OfferDays. The captions are
        // built from the same functions and price that the purchase uses, so they cannot drift
        // apart.
        const int days = *OfferDays(qty);
        auto* ritual = build::TextButton(side, "BtnRitual" + std::to_string(qty), {-190, -150.0f + k * 110, 360, 90},
                                         TextFormat::Format("{0} days ({1} Gan)", days, qty), pal::kAccent, 28);
        ritual->onClick.AddListener([self, qty] {
            if (self) self->BeginRitual(qty);
        });
        auto* buy = build::TextButton(side, "BtnBuy" + std::to_string(qty), {200, -150.0f + k * 110, 340, 90},
                                      TextFormat::Format("Buy {0} ({1})", qty, qty * kGanPrice), pal::kButton, 28);
        buy->onClick.AddListener([self, qty] {
            if (self) self->BuyGans(qty);
        });
        screen->buttons.push_back(ritual);
        screen->buttons.push_back(buy);
    }
    auto* reunlock = build::TextButton(side, "BtnReUnlock", {0, 230, 500, 90}, "Re-unlock slots 9 and 10", pal::kButton, 28);
    reunlock->onClick.AddListener([self] {
        if (self) self->ReUnlockSlots();
    });
    auto* close = build::TextButton(root, "BtnClose", {760, 450, 260, 80}, "Close", pal::kButton, 30);
    close->onClick.AddListener([self] {
        if (self) self->gameObject()->SetActive(false);
    });
    // The parts are created visible, so the sealed look is set here, before the first opening.
    screen->SetAwakenedLook(false);
    screen->anim->SetActive(false);
    root->SetActive(false);
    return screen;
}
