// The gold and token bar of the hub, and the one path that adds or spends gold and tokens.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"

// The balances live only in the user document ("gold", "token"). Every change runs the
// single-device check, reads the document afresh and adds the amount in one transaction of
// the store, so two changes racing from two processes both count, and a spend the balance
// does not cover is refused there rather than written as a negative balance (screens refuse
// it first with their own message). Token changes of 50 or more either way go to the
// activity log with the caller's reason. The labels show the last balance written or read.
//
// One wallet: registered as `Instance` when created unless one is registered already. The
// loading overlay that the device check shows is left to the caller's onFinish (or the save
// that follows) to hide. Main thread only.
class CanvasFunds : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    static inline CanvasFunds* Instance = nullptr;
    // Token changes whose size is above this are logged.
    static constexpr int kLoggedTokenChange = 49;
    static constexpr const char* kTokenLogType = "token_activity";

    ui::Text* gold = nullptr;
    ui::Text* token = nullptr;

    // Builds the bar (two labels, "Gold" and "Token") under the parent.
    static CanvasFunds* Create(engine::GameObject* parent);

    // amount may be negative (a spend); reason names the change in the activity log.
    void AddTokens(int amount, Action onFinish, const std::string& reason);
    void AddGold(int amount, Action onFinish = {});
    // Reads the own user document and shows its balances.
    void RefreshFunds();
    void ShowFunds(const docdb::Document& document);
    void SetGoldText(int amount);
    void SetToken(int amount);

    // The bar's drawing order among the screens; does nothing while the bar has no object.
    // The other five names are the entry points other screens call; all do the same.
    void ChangeSortOrder(int order);
    void SetSortingOrder(int order) { ChangeSortOrder(order); }
    void SetCanvasSortingOrder(int order) { ChangeSortOrder(order); }
    void UpdateSortingOrder(int order) { ChangeSortOrder(order); }
    void ApplySortingOrder(int order) { ChangeSortOrder(order); }
    void SetFundsSortingOrder(int order) { ChangeSortOrder(order); }
    // The order last set; none until set.
    std::optional<int> SortingOrder() const { return sortingOrder_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Device check, fresh read, then the transactional add; onWritten gets the new balance.
    void AddBalance(const std::string& field, int amount, std::function<void(int)> onWritten);

    std::optional<int> sortingOrder_;
};
