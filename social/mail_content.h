// The mail view: one mail's title and body, with OK for a plain mail or Claim and Later.
#pragma once

#include <functional>
#include <string>

#include "data/error_code.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "social/mail_claim.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Shown by the mailbox screen over its list. Reading (OK) and claiming both remove the mail
// in one command with whatever it grants (MailClaim), so a gift is granted once
// and never in part; the claim button is off while its panel pops in and while a claim is
// under way. Main thread only.
class MailContent : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "MailContent";

    // Set by the mailbox screen: reloads the list after a mail is gone.
    static inline std::function<void()> OnDelete;

    ui::Text* title = nullptr;
    ui::Text* body = nullptr;
    engine::GameObject* panel = nullptr;
    ui::Button* btnClaim = nullptr;
    ui::Button* btnOk = nullptr;
    ui::Button* btnLater = nullptr;
    // The badge that tells a mail carries a gift.
    engine::GameObject* giftBadge = nullptr;

    docdb::Map mail;
    std::string item;

    void Show(const docdb::Map& shown);
    void Hide();
    void Ok();
    void Claim();

    // A read or a claim is under way.
    bool busy() const { return busy_; }

    static void RegisterTemplate();

protected:
    void OnEnable() override;

private:
    // Posts the claim command for the shown mail; `grant` is Kind::None for reading.
    void Commit(MailGrant grant);
    void OnCommitted(const MailGrant& grant, const MailClaim::Outcome& outcome);
    void GrantCommitted(const MailGrant& grant, int balance);
    // The claim button back on, for another try.
    void Reopen();
    void Fail(ErrorCode code, const std::string& title);

    bool busy_ = false;
};
