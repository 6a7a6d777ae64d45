// Mail and the tower's leaderboard by name. A player sends others plain mail only (what a
// mail grants is the game's to attach), claims from their own mailbox what the mail itself
// attaches, and climbs their own entry a floor at a time under their stored character's name.
#include "social/social_command_wire.h"

#include <memory>
#include <optional>

#include "backend/command_wire.h"
#include "backend/firebase_manager.h"
#include "data/player_data.h"
#include "social/leaderboard_operations.h"
#include "social/mail_claim.h"
#include "social/mail_operations.h"

namespace {

constexpr std::size_t kMaxMailText = 2000;
constexpr std::size_t kMaxPlayerName = 64;
constexpr std::size_t kMaxDeviceId = 128;
// A won tower battle clears one floor.
constexpr int kFloorsPerBattle = 1;
constexpr int kMaxTower = 1'000'000;

}  // namespace

std::optional<docdb::Document> MailboxChange::Params() const {
    docdb::Document params{{"mail", mail_}};
    if (op_ == Op::Add) params["to"] = WireParams::IdOf(path_);
    return params;
}

// The grant is worked out again from the mail on the server; the device's own working-out
// stays on the device.
std::optional<docdb::Document> MailClaim::Params() const {
    return docdb::Document{
        {"mail", request_.mail}, {"player_name", request_.playerName}, {"device_id", request_.deviceId}};
}

std::optional<docdb::Document> TowerFloorGain::Params() const {
    const std::string board = path_.substr(0, path_.rfind('/'));
    const std::string tower = board.substr(board.find('/') + 1, board.rfind('/') - board.find('/') - 1);
    return docdb::Document{{"tower", docdb::Value(tower).ToInt64(-1)}, {"floors", floors_}};
}

void RegisterSocialCommandWire() {
    using Made = CommandWire::Made;
    using Params = const docdb::Document&;
    // A mail to another player: a title and a body, and nothing it could grant. A removal is
    // from the caller's own mailbox.
    CommandWire::Register(CommandKind::Mailbox, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        docdb::Map mail = p.Map("mail");
        if (!p.Has("to")) return p.Make(std::make_shared<const MailboxChange>(MailboxChange::Op::Remove, caller.userId, mail));
        const std::string to = p.Id("to");
        WireParams fields(mail);
        const std::string title = fields.Text("title", kMaxMailText);
        const std::string body = fields.Text("body", kMaxMailText);
        if (!fields.ok()) p.Refuse("the parameter \"mail\": " + fields.Error());
        else if (mail.size() != 2) p.Refuse("the parameter \"mail\" holds more than a title and a body");
        return p.Make(std::make_shared<const MailboxChange>(MailboxChange::Op::Add, to, std::move(mail)));
    });
    // Gold and tokens are the mail's own numbers; an item's grant depends on the saved
    // character the server does not hold, so those claims are the device's alone.
    CommandWire::Register(CommandKind::MailClaim, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const docdb::Map mail = p.Map("mail");
        const std::string name = p.Text("player_name", kMaxPlayerName);
        const std::string device = p.Text("device_id", kMaxDeviceId);
        const docdb::Value* item = docdb::FindField(mail, "item");
        const std::string attachment = item ? item->ToText() : std::string();
        const std::optional<MailGrant::Kind> kind = MailGrant::KindOf(attachment.substr(0, attachment.find(':')));
        const MailGrant grant = MailGrant::Plan(attachment, PlayerData());
        if (!attachment.empty() && kind != MailGrant::Kind::Gold && kind != MailGrant::Kind::Token)
            p.Refuse("the parameter \"mail\" has an attachment claimed on the device");
        else if (grant.refused)
            p.Refuse("the parameter \"mail\" has a faulty attachment: " + grant.message);
        return p.Make(std::make_shared<const MailClaim>(MailClaim::RequestFor(caller.userId, name, device, mail, grant)));
    });
    CommandWire::Register(CommandKind::TowerFloor, [](Params params, const CommandCaller& caller) -> Made {
        WireParams p(params);
        const int tower = static_cast<int>(p.Int("tower", 0, kMaxTower));
        const int floors = static_cast<int>(p.Int("floors", kFloorsPerBattle, kFloorsPerBattle));
        return p.Make(std::make_shared<const TowerFloorGain>(tower, caller.userId, floors));
    });
}
