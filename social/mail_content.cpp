// Mail view: reading, claiming and what follows a committed claim.
#include "social/mail_content.h"

#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "engine/device.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "shell/window_pop_in.h"
#include "ui/builder.h"
#include "world/village_screen.h"

namespace {

void Notify(const std::string& message, NoticeTone tone = NoticeTone::Info) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(message, {}, {}, false, tone);
    else engine::DebugLog::Warning("No overlay for: " + message);
}

void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Prefers the manager's reference and falls back to the canvas's own instance; the result may be
// null, so callers test it.
CanvasFunds* Funds() {
    GameManager* manager = GameManager::Instance;
    return manager && manager->canvasFunds ? manager->canvasFunds : CanvasFunds::Instance;
}

CanvasPlayerStatus* StatusBar() {
    HubNavigation* navigation = HubNavigation::Instance;
    return navigation && navigation->canvasPlayerStatus ? navigation->canvasPlayerStatus : CanvasPlayerStatus::Instance;
}

// The village screen's rank road once it carries one; a template, so this builds before.
void RefreshRankProgress(VillageScreen* village) {
    if (village) village->RefreshRankProgress();
}

}  // namespace

// What counts as a gift is the presence of "item", not its text: a mail whose item is empty still
// shows Claim, and then plans as kind None. Texts and buttons are set before the object is
// activated, so the view does not appear with the previous mail.
void MailContent::Show(const docdb::Map& shown) {
    mail = shown;
    if (title) title->SetText(docdb::FieldOrNull(mail, "title").ToText());
    if (body) body->SetText(docdb::FieldOrNull(mail, "body").ToText());
    const docdb::Value* attachment = docdb::FindField(mail, "item");
    item = attachment ? attachment->ToText() : std::string();
    const bool gift = attachment != nullptr;
    if (btnClaim) btnClaim->gameObject()->SetActive(gift);
    if (btnLater) btnLater->gameObject()->SetActive(gift);
    if (btnOk) btnOk->gameObject()->SetActive(!gift);
    if (giftBadge) giftBadge->SetActive(gift);
    gameObject()->SetActive(true);
}

// Claim stays disabled until PopInWindow calls back. By then the view may be gone or a claim may
// be running, hence the tests of self and busy_.
void MailContent::OnEnable() {
    if (btnClaim) btnClaim->interactable = false;
    auto self = RefAs(this);
    PopInWindow(panel, [self] {
        if (self && self->btnClaim && !self->busy_) self->btnClaim->interactable = true;
    });
}

void MailContent::Hide() { gameObject()->SetActive(false); }

// The default grant has kind None, no apply and no message, so the commit only removes the mail.
// It goes straight to Commit without VerifyDeviceId, in line with the blank device id RequestFor
// sets for that kind.
void MailContent::Ok() {
    if (busy_) return;
    busy_ = true;
    ShowLoading();
    Commit(MailGrant{});
}

// busy_ blocks a second start while a claim is under way. Control runs from here through
// VerifyDeviceId, Commit and OnCommitted to GrantCommitted; early failures go through Fail, which
// clears busy_ and enables the button again.
void MailContent::Claim() {
    if (busy_) return;
    busy_ = true;
    if (btnClaim) btnClaim->interactable = false;
    ShowLoading();
    SaveManager* saves = SaveManager::Instance;
    if (!saves || !saves->data) return Fail(ErrorCode::FBFS_CantUpdateUser, "");
    MailGrant grant = MailGrant::Plan(item, *saves->data);
    if (grant.refused) {
        // Nothing was written: the mail stays and can be claimed later.
        Notify(grant.message, NoticeTone::Error);
        HideLoading();
        busy_ = false;
        if (btnClaim) btnClaim->interactable = true;
        return;
    }
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return Fail(ErrorCode::FBFS_CantUpdateUser, "");
    auto self = RefAs(this);
    // A device that no longer holds the account claims nothing; the check tells the player.
    access->VerifyDeviceId([self, grant = std::move(grant)] {
        if (self) self->Commit(grant);
    });
}

void MailContent::Commit(MailGrant grant) {
    SaveManager* saves = SaveManager::Instance;
    // The managers are tested again because time may have passed since Claim looked at them, and
    // Ok does not look at all.
    if (!FirebaseManager::Instance || !saves || !saves->data) return Fail(ErrorCode::FBFS_CantUpdateUser, "");
    // Built before the callback below takes grant by move; the request has to copy the fields
    // while they are still there.
    auto claim = std::make_shared<const MailClaim>(
        MailClaim::RequestFor(saves->data->id, saves->data->name, engine::Device::Identifier(), mail, grant));
    auto self = RefAs(this);
    CommandPath::Post(std::move(claim), [self, grant = std::move(grant)](const CommandResult& answer) {
        if (!self) return;
        // A failed write has shown its error on the way back; the mail stays to be claimed.
        if (answer.status == CommandResult::Status::Failed) return self->Reopen();
        self->OnCommitted(grant, MailClaim::OutcomeOf(answer));
    });
}

void MailContent::Reopen() {
    busy_ = false;
    if (btnClaim) btnClaim->interactable = true;
}

void MailContent::Fail(ErrorCode code, const std::string& title) {
    // Reopened before the error is shown, so the player can try again afterwards.
    Reopen();
    if (GameManager::Instance) GameManager::Instance->ShowError(code, title, "");
    else engine::DebugLog::Error("No game manager to show a failed mail claim");
}

void MailContent::OnCommitted(const MailGrant& grant, const MailClaim::Outcome& outcome) {
    switch (outcome.result) {
        case MailClaim::Result::Claimed:
            busy_ = false;
            if (OnDelete) OnDelete();
            GrantCommitted(grant, outcome.balance);
            gameObject()->SetActive(false);
            return;
        case MailClaim::Result::AlreadyClaimed:
            // Another tap, process or device took it first: nothing is granted here.
            busy_ = false;
            // The mail is gone from the mailbox in this case too, so OnDelete runs just as it does
            // after a claim.
            if (OnDelete) OnDelete();
            // A plain mail had nothing to grant, so its earlier removal is passed over in silence.
            if (grant.kind != MailGrant::Kind::None) Notify(MailClaim::kAlreadyClaimed, NoticeTone::Error);
            HideLoading();
            gameObject()->SetActive(false);
            return;
        case MailClaim::Result::WrongDevice:
            engine::DebugLog::Warning("Mail claim refused: " + outcome.message);
            return Fail(ErrorCode::SYS_SINGLE_SESSION_VIOLATION, FirebaseManager::kDeviceChangedTitle);
        // Refusals such as an uncovered balance arrive here; a command whose status is Failed went
        // to Reopen before OutcomeOf was called.
        case MailClaim::Result::Failed:
            engine::DebugLog::Error("Mail claim failed: " + outcome.message);
            return Fail(ErrorCode::FBFS_CantUpdateUser, "");
    }
}

// Runs after the commit, so nothing here can take the claim back. The played character is changed
// first, so that the status bar and SaveGame come after the new values are in place. balance
// counts only for Gold and Token; for other kinds it is 0 and must not reach the funds display.
void MailContent::GrantCommitted(const MailGrant& grant, int balance) {
    using Kind = MailGrant::Kind;
    SaveManager* saves = SaveManager::Instance;
    // Gold, tokens, VIP cards and plain mails carry no apply, and calling an empty std::function
    // throws.
    if (grant.apply && saves && saves->data) grant.apply(*saves->data);
    if (CanvasFunds* funds = Funds()) {
        if (grant.kind == Kind::Gold) funds->SetGoldText(balance);
        if (grant.kind == Kind::Token) funds->SetToken(balance);
    }
    if (grant.kind == Kind::RestoreLevel) {
        // The points of the lost levels come back to be spent again.
        if (CanvasPlayerStatus* status = StatusBar(); status && status->playerStatus) status->Reset({});
        if (HubNavigation::Instance) RefreshRankProgress(HubNavigation::Instance->villageScreen);
    }

    // finish may run after grant, a reference, is gone, so it holds its own copy of the message.
    const std::string message = grant.message;
    auto finish = [message] {
        if (!message.empty()) Notify(message, NoticeTone::Success);
        HideLoading();
    };
    // The VIP card was written only to the user document, so the player data is refreshed before
    // CheckVip. Without a GameManager control falls through and the message is still shown.
    if (grant.kind == Kind::Vip && GameManager::Instance) {
        return GameManager::Instance->RefreshPlayerData([finish] {
            if (CanvasPlayerStatus* status = StatusBar()) status->CheckVip();
            finish();
        });
    }
    // finish is handed over rather than called, so the success message and the end of the loading
    // display are left to the save's callback.
    if (grant.save && saves) return saves->SaveGame(finish);
    finish();
}

void MailContent::RegisterTemplate() {
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;

        auto* main = build::Panel(&root, "Panel", {0, 0, 1100, 720}, pal::kPanel);
        main->GetComponent<Image>()->cornerRadius = 24;
        auto* accent = build::Panel(main, "Accent", {0, 0, 1100, 12}, pal::kAccent, {0.5f, 0});
        accent->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        auto* heading = build::Label(main, "Title", {0, 70, 980, 80}, "", 46, TextAlign::MiddleCenter, {0.5f, 0});
        heading->color = pal::kGold;
        heading->bold = true;
        heading->autoSize = true;
        build::Panel(main, "Rule", {0, 125, 980, 3}, pal::kPanelLight, {0.5f, 0});
        auto* text = build::Label(main, "Body", {0, -10, 980, 380}, "", 34, TextAlign::UpperLeft);
        text->autoSize = true;

        auto* badge = build::Panel(main, "GiftBadge", {0, -170, 360, 56}, pal::kGold, {0.5f, 1});
        badge->GetComponent<Image>()->cornerRadius = 28;
        auto* badgeText = build::Label(badge, "Text", {0, 0, 340, 56}, "Gift attached", 28);
        badgeText->color = pal::kInk;
        badgeText->bold = true;

        auto* claim = build::TextButton(main, "Claim", {190, -80, 340, 100}, "Claim", pal::kAccent, 38, {0.5f, 1});
        auto* later = build::TextButton(main, "Later", {-190, -80, 340, 100}, "Later", pal::kButton, 38, {0.5f, 1});
        auto* ok = build::TextButton(main, "Ok", {0, -80, 340, 100}, "OK", pal::kAccent, 38, {0.5f, 1});
        // One row of buttons at a time: a mail's gift shows Claim and Later in place of OK.
        claim->gameObject()->SetActive(false);
        later->gameObject()->SetActive(false);

        auto* view = root.AddComponent<MailContent>();
        // Apart from panel, the members set here are tested for null before use, so one left out
        // goes unnoticed at run time.
        view->title = heading;
        view->body = text;
        view->panel = main;
        view->btnClaim = claim;
        view->btnLater = later;
        view->btnOk = ok;
        view->giftBadge = badge;
        claim->onClick.AddListener([view] { view->Claim(); });
        later->onClick.AddListener([view] { view->Hide(); });
        ok->onClick.AddListener([view] { view->Ok(); });
        // Starts hidden; Show fills the texts, picks the buttons and activates it.
        root.SetActive(false);
    });
}
