// The wallet: balance changes through the access layer, and the bar that shows them.
#include "data/wallet.h"

#include <cstdlib>
#include <utility>

#include "data/user_access.h"
#include "engine/debug_log.h"
#include "ui/builder.h"

CanvasFunds* CanvasFunds::Create(engine::GameObject* parent) {
    using namespace ui;
    // A labelled pair on its own plate, wholly on screen at the top right.
    auto* root = build::Panel(parent, "CanvasFunds", {-324, 44, 600, 60}, build::palette::kPanel, {1, 0});
    root->GetComponent<Image>()->cornerRadius = 14;
    root->GetComponent<Image>()->raycastTarget = false;
    build::Label(root, "GoldCaption", {70, 0, 120, 56}, "Gold", 26, TextAlign::MiddleLeft, {0, 0.5f})->color =
        build::palette::kMuted;
    build::Label(root, "TokenCaption", {370, 0, 120, 56}, "Tokens", 26, TextAlign::MiddleLeft, {0, 0.5f})->color =
        build::palette::kMuted;
    auto* goldText = build::Label(root, "Gold", {210, 0, 150, 56}, "0", 30, TextAlign::MiddleRight, {0, 0.5f});
    auto* tokenText = build::Label(root, "Token", {505, 0, 150, 56}, "0", 30, TextAlign::MiddleRight, {0, 0.5f});
    goldText->color = build::palette::kGold;
    tokenText->color = build::palette::kText;
    auto* funds = root->AddComponent<CanvasFunds>();
    funds->gold = goldText;
    funds->token = tokenText;
    return funds;
}

void CanvasFunds::Awake() { engine::RegisterInstance(Instance, this); }

void CanvasFunds::OnDestroy() { engine::UnregisterInstance(Instance, this); }

void CanvasFunds::AddBalance(const std::string& field, int amount, std::function<void(int)> onWritten) {
    UserAccess* access = UserAccess::Instance();
    if (!access) {
        engine::DebugLog::Error("No access layer: the " + field + " change of " + std::to_string(amount) + " is not made");
        return;
    }
    auto self = RefAs(this);
    access->VerifyDeviceId([self, field, amount, onWritten = std::move(onWritten)] {
        UserAccess* verified = UserAccess::Instance();
        if (!self || !verified) return;
        // The fresh read keeps the ban test and the read's own error code; the transaction
        // then adds to the balance it reads itself, so nothing written in between is lost.
        verified->LoadUserDocument([self, field, amount, onWritten](std::optional<docdb::Document>) {
            UserAccess* reader = UserAccess::Instance();
            if (!self || !reader) return;
            reader->AddToUserBalance(field, amount, [self, onWritten](int balance) {
                if (self) onWritten(balance);
            });
        });
    });
}

// The log entry is written once the balance is, so a refused or failed change leaves none.
void CanvasFunds::AddTokens(int amount, Action onFinish, const std::string& reason) {
    AddBalance("token", amount, [this, amount, reason, onFinish = std::move(onFinish)](int balance) {
        if (std::abs(amount) > kLoggedTokenChange && UserAccess::Instance()) {
            UserAccess::Instance()->AddUserLog(reason, kTokenLogType, amount, balance);
        }
        SetToken(balance);
        if (onFinish) onFinish();
    });
}

void CanvasFunds::AddGold(int amount, Action onFinish) {
    AddBalance("gold", amount, [this, onFinish = std::move(onFinish)](int balance) {
        SetGoldText(balance);
        if (onFinish) onFinish();
    });
}

void CanvasFunds::RefreshFunds() {
    UserAccess* access = UserAccess::Instance();
    if (!access) return;
    auto self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> document) {
        if (self && document) self->ShowFunds(*document);
    });
}

void CanvasFunds::ShowFunds(const docdb::Document& document) {
    SetGoldText(docdb::FieldOrNull(document, "gold").ToInt32());
    SetToken(docdb::FieldOrNull(document, "token").ToInt32());
}

void CanvasFunds::SetGoldText(int amount) {
    if (gold) gold->text = std::to_string(amount);
}

void CanvasFunds::SetToken(int amount) {
    if (token) token->text = std::to_string(amount);
}

void CanvasFunds::ChangeSortOrder(int order) {
    if (!gameObject()) return;
    sortingOrder_ = order;
}
