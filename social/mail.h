// One row of the mailbox: a mail's title, and the tap that opens it.
#pragma once

#include <functional>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"

// Built from the mailbox's row template, one per mail. Keeps the mail exactly as read, since
// removing it from the mailbox needs an equal map. Main thread only.
class Mail : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "MailRow";

    // Set by the mailbox screen: opens the mail view with the tapped mail.
    static inline std::function<void(const docdb::Map&)> Click;

    ui::Text* title = nullptr;
    docdb::Map mail;

    void SetData(const docdb::Map& shown);
    void OnClick();

    static void RegisterTemplate();
};
