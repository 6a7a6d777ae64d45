// The world of the player-screen tests: the save world plus wallet, overlay helpers and catalogues.
#pragma once

#include <string>

#include "data/wallet.h"
#include "save_world.h"
#include "shell/confirmation_panel.h"
#include "shell/overlay_manager.h"

namespace player_test {

class PlayerWorld : public save_test::SaveWorld {
public:
    PlayerWorld() { wallet = CanvasFunds::Create(nullptr); }

    OverlayManager* Overlay() const { return OverlayManager::Instance; }
    bool PopupShown() const { return Overlay()->confirmationPanel->gameObject()->activeInHierarchy(); }
    std::string PopupText() const { return PopupShown() ? Overlay()->confirmationPanel->message->text : ""; }
    // Waits for the popup and answers it; false when none came.
    bool Answer(bool yes) {
        if (!Until([&] { return PopupShown(); }, 30)) return false;
        auto* panel = Overlay()->confirmationPanel;
        EXPECT_TRUE((yes ? panel->yes : panel->no)->Click());
        world->Frames(2);
        return true;
    }
    // Waits until the store is idle and the popup with this text is up.
    bool NoticeIs(const std::string& text) {
        Settle();
        return Until([&] { return PopupText() == text; }, 60);
    }
    void SetBalance(const std::string& field, int amount) {
        ASSERT_TRUE(store->Merge(UserPath(), {{field, amount}}).ok());
    }
    int Balance(const std::string& field) { return docdb::FieldOrNull(UserDoc(), field).ToInt32(); }

    CanvasFunds* wallet = nullptr;
};

}  // namespace player_test
