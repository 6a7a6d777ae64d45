// The mailbox screen: the player's mails, one row each, and the mail view above them.
#pragma once

#include <cstddef>

#include "social/mail_content.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Holds nothing between openings: every Show rebuilds the rows from the user document's
// "mailbox" (oldest first; elements that are not mails are skipped). Main thread only.
class CanvasMailbox : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasMailbox";
    static constexpr float kRowHeight = 110;
    static constexpr float kRowGap = 16;
    // The wallet bar's sorting orders above and below the mailbox.
    static constexpr int kFundsAbove = 3;
    static constexpr int kFundsBelow = 1;

    // The row template (Mail) and the rows' parent.
    const char* rowTemplate = nullptr;
    engine::GameObject* mailGridContainer = nullptr;
    MailContent* mailContent = nullptr;
    // "No mail yet." while the list is empty.
    engine::GameObject* emptyNote = nullptr;

    void Show();
    void Hide();

    // Rows that are not being destroyed.
    std::size_t RowCount() const;

    static void RegisterTemplate();

protected:
    void Start() override;
    void OnDisable() override;

private:
    void ClearRows();
    void Fill(const docdb::List* mails);
};
