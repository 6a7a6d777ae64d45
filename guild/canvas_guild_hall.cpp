// The hall's list, member details and promotion panel.
#include "guild/canvas_guild_hall.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "hub/canvas_player_status.h"
#include "data/save_manager.h"
#include "data/talent_manager.h"
#include "data/text_format.h"
#include "guild/guild_action_rights.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_member_commands.h"
#include "guild/guild_operations.h"
#include "guild/guild_record_commands.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "guild/guild_war_info.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "social/mail_operations.h"
#include "ui/builder.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace {

namespace pal = ui::build::palette;
using ui::Rect;
using ui::TextAlign;
using ScoreType = MemberEntry::MemberScoreType;

// Fifteen rows at a step of 36 make 540, the height Build gives the grid. Change the row count or
// the step and the grid rectangle and the -270 in the row loop have to follow.
constexpr int kMaxRows = 15;
constexpr float kRowStep = 36;
// Smaller than the step, so 4 units stay free between one row and the next.
constexpr float kRowHeight = 32;

// With no GameManager present this does nothing. An operation that shows the loading screen has to
// hide it again on refusal and failure too, so the callbacks below call HideLoading before they
// look at the answer.
void ShowLoading(const std::string& text = "") {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// onYes runs only after the player confirms. Without an OverlayManager the question is never put
// and onYes never runs, so no kick, reset or spend goes ahead unasked.
void Ask(const std::string& question, std::function<void()> onYes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(onYes));
}

std::string OwnName() { return FirebaseManager::OwnName(); }

// These are paths from the root of the member's document. Describe looks the same fields up inside
// guild_data, so a renamed field has to be changed in both places.
const char* ScoreField(ScoreType type) {
    return type == ScoreType::WarScore ? "guild_data.war_points" : "guild_data.provisions_contribution";
}

// A stored number becomes an enumerator only inside the range 0 to Leader. An absent field counts
// as 0, and a number outside the range, such as -1, gives Member, so bad data never yields a
// higher position.
GuildPosition PositionOf(const docdb::Document& member) {
    const docdb::Value* stored = docdb::FindPath(member, "guild_data.position");
    const int number = stored ? stored->ToInt32() : 0;
    return number >= 0 && number <= static_cast<int>(GuildPosition::Leader) ? static_cast<GuildPosition>(number)
                                                                              : GuildPosition::Member;
}

// Takes a field stored either as text or as a number. Text goes through Plain before it is shown,
// a number is printed as a whole number, and an absent field gives an empty string rather than
// "0".
std::string NumberText(const docdb::Document& doc, std::string_view field) {
    const docdb::Value* value = docdb::FindPath(doc, field);
    if (!value) return "";
    if (const std::string* text = value->if_text()) return GuildActivityLines::Plain(*text);
    return std::to_string(value->ToInt64());
}

// The caption and colour are fixed here. The listener is added to the button and lives as long as
// it does, which is why the callers capture Refs and not raw pointers.
ui::Button* Btn(engine::GameObject* parent, const std::string& name, Rect r, const std::string& caption,
                std::function<void()> onClick, ui::Color color = pal::kButton) {
    ui::Button* button = ui::build::TextButton(parent, name, r, caption, color, 28);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// The label starts empty; the callers set its text later, most of them when data arrives.
ui::Text* Line(engine::GameObject* parent, const std::string& name, Rect r, float size = 28,
               TextAlign align = TextAlign::MiddleLeft) {
    ui::Text* text = ui::build::Label(parent, name, r, "", size, align);
    text->color = pal::kText;
    return text;
}

}  // namespace

// ---- Rows ----------------------------------------------------------------------------------

bool MemberEntry::IsDeleted(const docdb::Document& member) { return !docdb::FindField(member, "name"); }

// Stands in for a character whose document is gone or has no name. Since it does carry a name,
// IsDeleted is false for this map; the "deleted" flag is what Describe and OnMemberClick recognise
// it by.
docdb::Document MemberEntry::DeletedMap(const std::string& userId) {
    return {{"user_id", userId}, {"name", kDeletedName}, {"deleted", true}};
}

// An absent score counts as 0, so members without one, deleted characters among them, sort below
// anyone with a positive score.
std::int64_t MemberEntry::SortKey(const docdb::Document& member, MemberScoreType type) {
    const docdb::Value* score = docdb::FindPath(member, ScoreField(type));
    return score ? score->ToInt64() : 0;
}

// Works from its arguments alone: the season and the time come from the caller. The deleted case
// is tested first and both ways, by the absent name for a raw document and by the flag for a map
// from DeletedMap.
MemberEntry::Shown MemberEntry::Describe(const docdb::Document& member, MemberScoreType type, int currentSeason,
                                         GameUtility::DateTime now) {
    if (IsDeleted(member) || docdb::FieldOrNull(member, "deleted").ToBool()) return {kDeletedName, "X", "(Deleted)", ""};
    // The score starts as "0" and stays so unless a branch below finds a value. A member without
    // guild_data is returned like this, with no position after the name and no last-online text.
    Shown shown{GuildActivityLines::Plain(docdb::FieldOrNull(member, "name").ToText()), NumberText(member, "level"), "0", ""};
    const docdb::Map* data = docdb::FieldOrNull(member, "guild_data").if_map();
    if (!data) return shown;
    if (type == MemberScoreType::WarScore) {
        const docdb::Value* season = docdb::FindField(*data, "war_season");
        const docdb::Value* points = docdb::FindField(*data, "war_points");
        // War points count only for the season they were earned in: 120 points stored under season
        // 4 show as "0" once the current season is 5.
        if (season && points && season->ToInt64() == currentSeason) shown.score = std::to_string(points->ToInt64());
    } else if (const docdb::Value* given = docdb::FindField(*data, "provisions_contribution")) {
        shown.score = std::to_string(given->ToInt64());
    }
    const GuildPosition position = PositionOf(member);
    shown.name += " (" + GuildActivityLines::Member(position, ToString(position)) + ")";
    const docdb::Value* online = docdb::FindField(*data, "last_online");
    if (online && online->if_timestamp()) {
        // Float days keep the fraction for the rounding below: 36 hours are 1.5 days and show as
        // "2d", while 60 hours are 2.5 days and also show as "2d".
        const std::chrono::duration<float, std::ratio<86400>> days = now - online->if_timestamp()->ToDateTime();
        // Halves go to the even neighbour, as the days have always been counted.
        shown.lastOnline = std::to_string(static_cast<int>(std::nearbyint(days.count()))) + "d";
    } else {
        // Reached when last_online is absent or is not a timestamp.
        shown.lastOnline = "?d";
    }
    return shown;
}

// The row keeps the whole map, not just the four texts, because Click passes it on and the details
// panel reads its fields from it.
void MemberEntry::SetData(docdb::Document map, MemberScoreType type, GameUtility::DateTime now) {
    member = std::move(map);
    const Shown shown = Describe(member, type, GuildWarInfo::CurrentSeason(), now);
    if (charName) charName->SetText(shown.name);
    if (charlevel) charlevel->SetText(shown.level);
    if (charProvCont) charProvCont->SetText(shown.score);
    if (lastOnline) lastOnline->SetText(shown.lastOnline);
}

void MemberEntry::Click() {
    if (onClick) onClick(member);
}

// ---- List ----------------------------------------------------------------------------------

void MemberList::Sort(std::vector<docdb::Document>& members, MemberEntry::MemberScoreType type) {
    // Highest score first. The sort is stable, so members with equal scores keep the order their
    // documents arrived in: 30, 50, 30 becomes 50, 30, 30 with the two 30s in their old order.
    std::stable_sort(members.begin(), members.end(), [type](const docdb::Document& a, const docdb::Document& b) {
        return MemberEntry::SortKey(a, type) > MemberEntry::SortKey(b, type);
    });
}

// The list is read anew whenever the hall is shown; nothing is kept from the last time, since
// OnDisable empties it.
void MemberList::OnEnable() { Load(); }

// Raising the generation makes replies still on their way count as outdated. Without it they would
// add members to a list that has just been emptied.
void MemberList::OnDisable() {
    ++generation_;
    members_.clear();
    ClearRows();
}

// Rows are a fixed pool made in Build. They are hidden here and switched on again by Fill, not
// destroyed.
void MemberList::ClearRows() {
    for (MemberEntry* row : rows) row->gameObject()->SetActive(false);
}

// Reads the guild's document, then each member's document, and calls Fill when the last one is in.
// It may be called again while an earlier load is running, as switching the score type does; the
// generation decides whose replies count.
void MemberList::Load() {
    FirebaseManager* access = FirebaseManager::Instance;
    // Each callback carries this number and gives up when generation_ has moved on. Otherwise the
    // replies of two loads would mix in members_ and the count check below would fire on the wrong
    // set.
    const int generation = ++generation_;
    members_.clear();
    ClearRows();
    if (title) title->SetText(GuildActivityLines::Plain(GuildStatus::GuildName) + " Members");
    // The reset clears provisions contributions, so its button appears only while the list is
    // sorted by them.
    if (btnResetProv) btnResetProv->gameObject()->SetActive(type_ == ScoreType::Provisions);
    if (!access || GuildStatus::GuildId.empty()) return;
    ShowLoading();
    engine::Ref<MemberList> self = RefAs(this);
    GuildRecords(*access).LoadGuildDocument(GuildStatus::GuildId, [self, generation, access](docdb::Document guild) {
        MemberList* list = self.get();
        if (!list || list->generation_ != generation) return;
        const docdb::List* ids = docdb::FieldOrNull(guild, "members").if_list();
        const std::size_t count = ids ? ids->size() : 0;
        if (list->memberCount)
            list->memberCount->SetText(TextFormat::Format("{0}/{1}", count, NumberText(guild, "max_members")));
        // With no ids no member reply will come to finish the load, so Fill is called directly. It
        // also takes the loading screen down.
        if (count == 0) return list->Fill();
        for (const docdb::Value& id : *ids) {
            const std::string userId = id.ToText();
            // One request per member, with no reliance on the order of the replies; Fill sorts
            // them once all are in.
            access->LoadUserDocumentById(userId, [self, generation, userId, count](std::optional<docdb::Document> doc) {
                MemberList* again = self.get();
                if (!again || again->generation_ != generation) return;
                // An entry is added even when the document is absent or nameless. Twelve ids with
                // one deleted character still make twelve entries; skipping the deleted one would
                // leave the size at 11 and the list would never be filled.
                docdb::Document map = doc && !MemberEntry::IsDeleted(*doc) ? std::move(*doc) : MemberEntry::DeletedMap(userId);
                // The id from the guild's list is written over whatever the document holds,
                // because clicks, kicks and the reset all take the member's id from this field.
                map["user_id"] = userId;
                again->members_.push_back(std::move(map));
                // Only the reply that brings the size up to the count goes on to Fill.
                if (again->members_.size() == count) again->Fill();
            });
        }
    });
}

// Sorts at once but draws only after the server's time is known, because the days since each
// member was last online are measured against it and not against the device's clock.
void MemberList::Fill() {
    Sort(members_, type_);
    const int generation = generation_;
    engine::Ref<MemberList> self = RefAs(this);
    ServerTime::Get([self, generation](GameUtility::DateTime now) {
        MemberList* list = self.get();
        // The hall may have been closed or reloaded while the time was being fetched. The loading
        // screen is still taken down, but the rows are left alone.
        if (!list || list->generation_ != generation || !list->grid) return HideLoading();
        list->ClearRows();
        // Bounded by both sizes. With 18 members and 15 rows the 15 highest scores are shown; with
        // 6 members the other 9 rows stay hidden.
        for (std::size_t i = 0; i < list->members_.size() && i < list->rows.size(); ++i) {
            list->rows[i]->gameObject()->SetActive(true);
            list->rows[i]->SetData(list->members_[i], list->type_, now);
        }
        HideLoading();
    });
}

// The dropdown's index is compared with the enumerator's number, so the order of the options in
// Build has to match MemberScoreType. Any index other than that of WarScore means provisions. A
// change reloads from the server instead of sorting the loaded members again.
void MemberList::OnScoreTypeChange(int value) {
    type_ = value == static_cast<int>(ScoreType::WarScore) ? ScoreType::WarScore : ScoreType::Provisions;
    Load();
}

// A living member opens the details panel; a deleted one has nothing to show there, so the click
// offers to remove the entry from the guild instead.
void MemberList::OnMemberClick(const docdb::Document& member) {
    const std::string userId = docdb::FieldOrNull(member, "user_id").ToText();
    if (!docdb::FieldOrNull(member, "deleted").ToBool()) {
        if (memberView) {
            // Filled before it is shown, so the panel does not appear with the previous member's
            // data.
            memberView->SetData(member);
            memberView->gameObject()->SetActive(true);
        }
        return;
    }
    engine::Ref<MemberList> self = RefAs(this);
    Ask(kRemoveDeleted, [self, userId] {
        // Checked after the player has said yes, against the position held at that moment.
        if (auto refusal = GuildActionRights::Refusal(GuildAction::RemoveDeletedCharacter, GuildStatus::position))
            return Notice(std::string(*refusal));
        ShowLoading();
        // The same operation that kicks a living member, but with no mail and no activity line.
        GuildOperations::Kick(GuildStatus::GuildId, userId, [self, userId](const CommandResult& answer) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            // Refused carries a reason to show. Any other status that is not Done ends here
            // without a notice, and the other commands in the hall follow the same pattern.
            if (answer.status != CommandResult::Status::Done) return;
            Notice(userId + " has been removed from the guild");
            if (MemberList* list = self.get()) list->Load();
        });
    });
}

void MemberList::ResetAllMembersProvContribution() {
    if (auto refusal = GuildActionRights::Refusal(GuildAction::ResetContributions, GuildStatus::position))
        return Notice(std::string(*refusal));
    engine::Ref<MemberList> self = RefAs(this);
    Ask(kResetQuestion, [self] {
        MemberList* list = self.get();
        if (!list) return;
        // The ids come from the loaded members, not from the visible rows, so members beyond the
        // fifteenth row are reset as well. They are gathered when the player confirms, so a hall
        // destroyed in the meantime sends nothing.
        std::vector<std::string> ids;
        for (const docdb::Document& member : list->members_) ids.push_back(docdb::FieldOrNull(member, "user_id").ToText());
        ShowLoading();
        GuildHallOperations::ResetContributions(GuildStatus::GuildId, std::move(ids), [self](const CommandResult& answer) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            if (answer.status != CommandResult::Status::Done) return;
            Notice(kResetDone);
            // The contributions on screen are now out of date, so the whole list is read again.
            if (MemberList* again = self.get()) again->Load();
        });
    });
}

// ---- Member view ---------------------------------------------------------------------------

void MemberView::SetData(const docdb::Document& map) {
    // The id, name, position and level are kept as fields because the buttons act on them later,
    // when the map is no longer at hand.
    memberId = docdb::FieldOrNull(map, "user_id").ToText();
    memberName = GuildActivityLines::Plain(docdb::FieldOrNull(map, "name").ToText());
    position = PositionOf(map);
    memberLevel = docdb::FieldOrNull(map, "level").ToInt32();
    if (title) title->SetText(memberName + "'s Data");
    if (rank) rank->SetText(TextFormat::Format("Rank: {0}", NumberText(map, "rank")));
    if (level) level->SetText(TextFormat::Format("Level: {0}", NumberText(map, "level")));
    if (element) element->SetText(TextFormat::Format("Element: {0}", NumberText(map, "element")));
    // A talent without a name is shown as "N/A" after its label, so the line never stands empty.
    const auto talent = [&](ui::Text* text, const std::string& label, std::optional<std::string> name) {
        if (text) text->SetText(label + (name ? GuildActivityLines::Plain(*name) : std::string("N/A")));
    };
    talent(exTalent, "Extreme Talent: ", TalentManager::GetPlayerTalentName(map));
    // Both fields have to be present before either name is looked up. A document with
    // talent_secret_1 alone shows "N/A" on both lines.
    const bool secrets = docdb::FindField(map, "talent_secret_1") && docdb::FindField(map, "talent_secret_2");
    talent(secTalent1, "1st Secret Talent: ", secrets ? TalentManager::GetPlayerSecretTalentName(0, map) : std::nullopt);
    talent(secTalent2, "2nd Secret Talent: ", secrets ? TalentManager::GetPlayerSecretTalentName(1, map) : std::nullopt);
    const bool self = memberId == FirebaseManager::OwnUserId();
    // Leave and Kick occupy the same rectangle in Build, so exactly one of them may be visible:
    // Leave on the player's own entry, Kick on anyone else's.
    if (btnLeave) btnLeave->gameObject()->SetActive(self);
    if (btnKick) btnKick->gameObject()->SetActive(!self);
    if (btnRecruit) btnRecruit->gameObject()->SetActive(!self);
    // On other members the button is always there and AssignAsDefender checks the right. On the
    // player's own entry it appears only from co-leader up, which relies on the enumeration
    // running from low to high.
    if (btnDefender) btnDefender->gameObject()->SetActive(!self || GuildStatus::position >= GuildPosition::CoLeader);
    // Players cannot change their own position. The button stays visible but does not respond.
    if (btnPromote) btnPromote->interactable = !self;
}

// The view sits on the shade, so this hides the window and the shade over the list together.
void MemberView::Close() { gameObject()->SetActive(false); }

// Only asks the question. The leaving itself belongs to onLeave, and if none is set a yes has no
// effect.
void MemberView::Leave() {
    engine::Ref<MemberView> self = RefAs(this);
    Ask(kLeaveQuestion, [self] {
        if (MemberView* view = self.get(); view && view->onLeave) view->onLeave();
    });
}

void MemberView::Kick() {
    // Takes both positions, because whether a kick is allowed depends on the target as well as on
    // the player. A refusal is shown before any question is asked.
    if (auto refusal = GuildActionRights::KickRefusal(GuildStatus::position, position)) return Notice(std::string(*refusal));
    engine::Ref<MemberView> self = RefAs(this);
    // Copied because the view is reused: by the time the answer arrives SetData may have put
    // another member into these fields, and the mail and the activity line must still name the one
    // who was kicked.
    const std::string id = memberId, name = memberName;
    const GuildPosition kicked = position;
    Ask("Are you sure you want to kick out " + name + " from the guild?", [self, id, name, kicked] {
        ShowLoading();
        GuildOperations::Kick(GuildStatus::GuildId, id, [self, id, name, kicked](const CommandResult& answer) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            if (answer.status != CommandResult::Status::Done) return;
            // Sent only after the kick is done, so a refused kick does not tell the member that
            // they were removed.
            if (FirebaseManager* access = FirebaseManager::Instance)
                MailOperations(*access).SendMail(id, "Guild notification",
                                                 "You got kicked from " + GuildStatus::GuildName + " guild.");
            // The activity line carries the server's time, so it is written once that arrives, by
            // which time the view is usually closed. Closing only hides it, and the Ref still
            // finds it.
            ServerTime::Get([self, name, kicked](GameUtility::DateTime now) {
                MemberView* view = self.get();
                if (view && view->addActivity)
                    view->addActivity(GuildActivityLines::Kicked(now, GuildStatus::position, OwnName(), kicked, name));
            });
            Notice(name + " has been kicked from the guild");
            if (MemberView* view = self.get()) {
                // Closed first, as the member it shows no longer belongs to the guild; OnKick then
                // reloads the list behind it.
                view->Close();
                if (view->OnKick) view->OnKick();
            }
        });
    });
}

void MemberView::ShowPromotionPanel() {
    // The right to change positions is checked here, before the panel opens; Submit itself only
    // turns away the choice of Leader.
    if (auto refusal = GuildActionRights::Refusal(GuildAction::ChangePosition, GuildStatus::position))
        return Notice(std::string(*refusal));
    if (promotion) promotion->Show(memberId, memberName);
}

// Follows the same course as Kick: right, question, command, activity line. The view stays open
// and the list is not reloaded, since its rows show nothing about posts.
void MemberView::AssignAsDefender() {
    if (auto refusal = GuildActionRights::Refusal(GuildAction::AssignDefender, GuildStatus::position))
        return Notice(std::string(*refusal));
    engine::Ref<MemberView> self = RefAs(this);
    const std::string id = memberId, name = memberName;
    const GuildPosition assigned = position;
    Ask(TextFormat::Format(kDefenderQuestion, name), [self, id, name, assigned] {
        ShowLoading("Assigning defender...");
        GuildHallOperations::AssignDefender(GuildStatus::GuildId, id, [self, name, assigned](const CommandResult& answer) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            if (answer.status != CommandResult::Status::Done) return;
            ServerTime::Get([self, name, assigned](GameUtility::DateTime now) {
                MemberView* view = self.get();
                if (view && view->addActivity)
                    view->addActivity(GuildActivityLines::DefenderAssigned(now, GuildStatus::position, OwnName(), assigned, name));
            });
            Notice(name + " has been assigned as guild defender.");
        });
    });
}

std::optional<std::string> MemberView::RecruitRefusal(const std::string& memberId, int memberLevel, int playerLevel,
                                                      const std::vector<std::string>& team) {
    // Tested before the level, so a member who fails both checks is reported as already in the
    // team.
    if (std::find(team.begin(), team.end(), memberId) != team.end()) return "This character is already in your team.";
    // A gap equal to kMaxLevelGap is already too wide. Only members above the player are held
    // back; for one of a lower level the difference is negative.
    if (memberLevel - playerLevel >= kMaxLevelGap) return "You can't recruit a character who's more than 2 levels above you.";
    return std::nullopt;
}

// Runs as a chain in which each step starts from the reply to the one before: local checks,
// defender posts, question, provisions, spend, save. Every check that can turn the recruit down
// comes before the save is touched, and the team and the message change only after the spend has
// gone through.
void MemberView::Recruit() {
    SaveManager* save = SaveManager::Instance;
    FirebaseManager* access = FirebaseManager::Instance;
    if (!save || !save->data || !access) return;
    if (auto refusal = RecruitRefusal(memberId, memberLevel, save->data->level, save->data->recruits)) return Notice(*refusal);
    engine::Ref<MemberView> self = RefAs(this);
    const std::string id = memberId, name = memberName;
    ShowLoading();
    // Read afresh, since the posts may have changed after the hall loaded its list.
    GuildRecords(*access).LoadGuildDocument(GuildStatus::GuildId, [self, id, name, access](docdb::Document guild) {
        HideLoading();
        if (GuildDefenderPostOf(guild, id)) return Notice("Unable to recruit. Member is stationed as a guild defender.");
        Ask("Recruit " + name + " for 500 provisions?", [self, id, name, access] {
            ShowLoading();
            access->LoadUserDocument([self, id, name](std::optional<docdb::Document> own) {
                // The player's own document is read after the yes, so the stock is the current
                // one. An absent document or field is treated like a stock that is too small.
                const docdb::Value* stock = own ? docdb::FindPath(*own, "guild_data.provisions") : nullptr;
                if (!stock || stock->ToInt64() < kRecruitCost) {
                    HideLoading();
                    return Notice("Insufficient provisions");
                }
                // Looked up again instead of capturing the pointer from above, because several
                // replies have passed and the save may have been unloaded.
                SaveManager* save = SaveManager::Instance;
                if (!save || !save->data) return HideLoading();
                // Has to come before the spend: a full team then costs no provisions. The size is
                // compared as of now, since the team may have grown while the question was open.
                if (static_cast<int>(save->data->recruits.size()) >= GameUtility::MaxTeamCount) {
                    HideLoading();
                    return Notice("Your team is full.");
                }
                // The spend is a command that never takes the stock below 0: a second device
                // spending at the same moment is refused, not overdrawn.
                CommandPath::Post(GuildOwnRecord::Add("guild_data.provisions", -kRecruitCost),
                                  [self, id, name](const CommandResult& answer) {
                                      if (answer.status != CommandResult::Status::Done) {
                                          HideLoading();
                                          // Although the stock was checked a moment ago, the
                                          // command can still be refused if it has dropped since.
                                          // Other failures end without a notice.
                                          if (answer.status == CommandResult::Status::Refused) Notice("Insufficient provisions");
                                          return;
                                      }
                                      // The provisions are spent at this point whatever happens to
                                      // the save, so the displayed stock is refreshed first.
                                      if (MemberView* view = self.get(); view && view->refreshProvisions) view->refreshProvisions();
                                      SaveManager* played = SaveManager::Instance;
                                      if (!played || !played->data) return HideLoading();
                                      // recruits is the list that the duplicate check and the team
                                      // limit read, so the new id must be in it before the game is
                                      // saved.
                                      played->data->recruits.push_back(id);
                                      played->data->recruited.push_back(id);
                                      // The notice, the closing of the view and the new team count
                                      // wait until the save reports back.
                                      played->SaveGame([self, name] {
                                          HideLoading();
                                          Notice(name + " is now on your team.");
                                          if (MemberView* view = self.get()) view->Close();
                                          if (CanvasPlayerStatus::Instance) CanvasPlayerStatus::Instance->UpdateTeamCount();
                                      });
                                  });
            });
        });
    });
}

// ---- Promotion -----------------------------------------------------------------------------

void GuildPromotion::Show(const std::string& memberId, const std::string& memberName) {
    // Kept for Submit, which runs only when the player has picked a position. The panel is filled
    // before it is switched on.
    userId = memberId;
    name = memberName;
    if (playerName) playerName->SetText(memberName);
    if (ddRank) ddRank->SetValue(0, false);
    gameObject()->SetActive(true);
}

void GuildPromotion::Submit() {
    // The index of the chosen option is used directly as the position's number, which holds
    // because Build adds the options in the enumeration's order.
    const int value = ddRank ? ddRank->value() : 0;
    const GuildPosition chosen = static_cast<GuildPosition>(value);
    // Leader has a button like the other positions but is turned down here, before any question is
    // asked.
    if (chosen == GuildPosition::Leader) return Notice(guild_refusal::kNoNewLeader);
    engine::Ref<GuildPromotion> self = RefAs(this);
    // Copied so that the question, the command and the messages all speak of the same member, even
    // if Show is called for another one before the reply.
    const std::string id = userId, member = name;
    Ask(TextFormat::Format(kQuestion, member, ToString(chosen)), [self, id, member, chosen] {
        GuildOperations::SetPosition(id, static_cast<int>(chosen), [self, member, chosen](const CommandResult& answer) {
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            if (answer.status != CommandResult::Status::Done) return;
            Notice(TextFormat::Format(kDone, member, ToString(chosen)));
            GuildPromotion* panel = self.get();
            // If the panel has been destroyed the change still stands and the notice has been
            // shown; only the activity line and the reload are dropped.
            if (!panel) return;
            ServerTime::Get([self, member, chosen](GameUtility::DateTime now) {
                GuildPromotion* open = self.get();
                if (open && open->addActivity)
                    open->addActivity(GuildActivityLines::PositionChanged(now, GuildStatus::position, OwnName(), chosen, member));
            });
            panel->gameObject()->SetActive(false);
            // Build sets this to close the member's details, which still hold the old position,
            // and to reload the list.
            if (panel->OnPromote) panel->OnPromote();
        });
    });
}

// ---- Hall ----------------------------------------------------------------------------------

void CanvasGuildHall::ShowCreateGuildAnnouncementPanel() {
    if (auto refusal = GuildActionRights::Refusal(GuildAction::PostAnnouncement, GuildStatus::position))
        return Notice(std::string(*refusal));
    if (createGuildAnnouncement) createGuildAnnouncement();
}

// The details panel hangs from the hall's parent and not from the hall, so it would stay on screen
// if it were not hidden here.
void CanvasGuildHall::OnDisable() {
    if (memberView) memberView->gameObject()->SetActive(false);
}

CanvasGuildHall* CanvasGuildHall::Build(engine::GameObject* parent) {
    using namespace ui;
    engine::GameObject* root = build::Panel(parent, "GuildHall", {0, 150, 1200, 700}, pal::kPanel);
    // Switched off before the components are added, so that the list's OnEnable does not start a
    // load while its labels and rows do not exist yet.
    root->SetActive(false);
    auto* hall = root->AddComponent<CanvasGuildHall>();

    // The list.
    auto* list = root->AddComponent<MemberList>();
    hall->memberList = list;
    list->title = Line(root, "Title", {-250, -310, 600, 56}, 36);
    list->title->color = pal::kGold;
    list->memberCount = Line(root, "MemberCount", {120, -310, 140, 56}, 30, TextAlign::MiddleCenter);
    // Each heading has the same horizontal position and width as its column in the row loop below.
    // Move a column and both places have to change.
    const std::pair<const char*, Rect> headings[] = {{"Name", {-250, -262, 560, 36}},
                                                     {"Level", {120, -262, 120, 36}},
                                                     {"Score", {300, -262, 200, 36}},
                                                     {"Online", {460, -262, 120, 36}}};
    for (const auto& [heading, at] : headings) {
        ui::Text* label = Line(root, std::string("Heading") + heading, at, 22,
                               heading == std::string("Name") ? TextAlign::MiddleLeft : TextAlign::MiddleCenter);
        label->SetText(heading);
        label->color = pal::kMuted;
    }
    list->grid = build::Node(root, "Grid", {0, 35, 1080, 540});
    for (int index = 0; index < kMaxRows; ++index) {
        // Places the centre of each row inside the grid, where -270 is half its height: row 0 lies
        // at -252 and row 14 at 252, and with a height of 32 they reach -268 and 268.
        const float y = -270 + kRowStep / 2 + index * kRowStep;
        ui::Button* row = build::TextButton(list->grid, "Row" + std::to_string(index), {0, y, 1080, kRowHeight}, "",
                                            index % 2 ? pal::kPanelLight : pal::kButton, 22);
        auto* entry = row->gameObject()->AddComponent<MemberEntry>();
        entry->charName = Line(row->gameObject(), "CharName", {-250, 0, 560, kRowHeight}, 22);
        entry->charlevel = Line(row->gameObject(), "Level", {120, 0, 120, kRowHeight}, 22, TextAlign::MiddleCenter);
        entry->charProvCont = Line(row->gameObject(), "Score", {300, 0, 200, kRowHeight}, 22, TextAlign::MiddleCenter);
        entry->lastOnline = Line(row->gameObject(), "LastOnline", {460, 0, 120, kRowHeight}, 22, TextAlign::MiddleCenter);
        // The callbacks hold Refs and test them when they run, so a click that comes after an
        // object is gone does nothing.
        engine::Ref<MemberList> owner = list->RefAs(list);
        entry->onClick = [owner](const docdb::Document& m) {
            if (MemberList* open = owner.get()) open->OnMemberClick(m);
        };
        engine::Ref<MemberEntry> click = entry->RefAs(entry);
        row->onClick.AddListener([click] {
            if (MemberEntry* e = click.get()) e->Click();
        });
        // Starts hidden; Fill switches on as many rows as there are members. The order in rows is
        // the order on screen, so the best score lands in row 0.
        row->gameObject()->SetActive(false);
        list->rows.push_back(entry);
    }
    // The dropdown (never drawn) keeps the choice; its two entries are buttons of their own.
    engine::GameObject* scoreHolder = build::Node(root, "ScoreType", {0, 0, 10, 10});
    scoreHolder->SetActive(false);
    list->scoreType = scoreHolder->AddComponent<Dropdown>();
    // The order matters: the index goes to OnScoreTypeChange, and the two sort buttons set 0 for
    // provisions and 1 for war points.
    list->scoreType->options = {"Provisions", "War Points"};
    engine::Ref<MemberList> listRef = list->RefAs(list);
    list->scoreType->onValueChanged.AddListener([listRef](int value) {
        if (MemberList* l = listRef.get()) l->OnScoreTypeChange(value);
    });
    engine::Ref<Dropdown> score = list->scoreType->RefAs(list->scoreType);
    // The button sets the dropdown instead of calling the list, so the choice is stored in one
    // place and reaches OnScoreTypeChange through the listener above.
    Btn(root, "BtnSortProvisions", {250, -310, 180, 50}, "Provisions", [score] {
        if (Dropdown* d = score.get()) d->SetValue(0);
    });
    Btn(root, "BtnSortWar", {440, -310, 180, 50}, "War Points", [score] {
        if (Dropdown* d = score.get()) d->SetValue(1);
    });
    list->btnResetProv = Btn(root, "BtnResetProv", {-380, 320, 300, 50}, "Reset Provisions", [listRef] {
        if (MemberList* l = listRef.get()) l->ResetAllMembersProvContribution();
    });
    engine::Ref<CanvasGuildHall> hallRef = hall->RefAs(hall);
    Btn(root, "BtnAnnouncement", {0, 320, 300, 50}, "Announcement", [hallRef] {
        if (CanvasGuildHall* h = hallRef.get()) h->ShowCreateGuildAnnouncementPanel();
    });
    Btn(root, "BtnClose", {380, 320, 300, 50}, "Close", [hallRef] {
        if (CanvasGuildHall* h = hallRef.get()) h->gameObject()->SetActive(false);
    }, pal::kAccent);

    // The member's details, on a shade of their own over the list.
    engine::GameObject* viewShade = build::Fill(parent, "MemberView");
    viewShade->AddComponent<Image>()->color = pal::kShade;
    engine::GameObject* viewObject = build::Panel(viewShade, "Window", {0, 150, 760, 600}, pal::kPanelLight);
    viewShade->SetActive(false);
    auto* view = viewShade->AddComponent<MemberView>();
    // The hall and the list share one view: the list fills and opens it on a click, and the hall
    // hides it when it is itself switched off.
    hall->memberView = view;
    list->memberView = view;
    view->title = Line(viewObject, "Title", {0, -250, 700, 56}, 34, TextAlign::MiddleCenter);
    view->title->color = pal::kGold;
    view->rank = Line(viewObject, "Rank", {0, -190, 680, 40});
    view->level = Line(viewObject, "Level", {0, -145, 680, 40});
    view->element = Line(viewObject, "Element", {0, -100, 680, 40});
    view->exTalent = Line(viewObject, "ExTalent", {0, -55, 680, 40});
    view->secTalent1 = Line(viewObject, "SecTalent1", {0, -10, 680, 40});
    view->secTalent2 = Line(viewObject, "SecTalent2", {0, 35, 680, 40});
    engine::Ref<MemberView> viewRef = view->RefAs(view);
    // Turns a MemberView method into a button callback that looks the view up at the moment of the
    // click. Both the Ref and the method pointer are captured by value, as the callback outlives
    // this function.
    const auto act = [viewRef](void (MemberView::*action)()) {
        return [viewRef, action] {
            if (MemberView* v = viewRef.get()) (v->*action)();
        };
    };
    view->btnKick = Btn(viewObject, "BtnKick", {-240, 130, 220, 60}, "Kick", act(&MemberView::Kick));
    view->btnLeave = Btn(viewObject, "BtnLeave", {-240, 130, 220, 60}, "Leave", act(&MemberView::Leave));
    view->btnPromote = Btn(viewObject, "BtnPromote", {0, 130, 220, 60}, "Position", act(&MemberView::ShowPromotionPanel));
    view->btnDefender = Btn(viewObject, "BtnDefender", {240, 130, 220, 60}, "Defender", act(&MemberView::AssignAsDefender));
    view->btnRecruit = Btn(viewObject, "BtnRecruit", {-130, 230, 220, 60}, "Recruit", act(&MemberView::Recruit));
    Btn(viewObject, "BtnClose", {130, 230, 220, 60}, "Close", act(&MemberView::Close), pal::kAccent);
    // Only reloads, since Kick has already closed the view. OnPromote below has to close it as
    // well, because the promotion panel hides nothing but itself.
    view->OnKick = [listRef] {
        if (MemberList* l = listRef.get()) l->Load();
    };
    view->OnPromote = [viewRef, listRef] {
        if (MemberView* v = viewRef.get()) v->Close();
        if (MemberList* l = listRef.get()) l->Load();
    };

    // The promotion panel, over the details: one button per position, in the enumeration's order.
    engine::GameObject* promoShade = build::Fill(parent, "Promotion");
    promoShade->AddComponent<Image>()->color = pal::kShade;
    engine::GameObject* promoObject = build::Panel(promoShade, "Window", {0, 150, 640, 560}, pal::kPanel);
    promoShade->SetActive(false);
    auto* promotion = promoShade->AddComponent<GuildPromotion>();
    view->promotion = promotion;
    // Takes over the callback as it is now, so it has to come after view->OnPromote is set; a
    // later change there would not reach the panel.
    promotion->OnPromote = view->OnPromote;
    promotion->playerName = Line(promoObject, "PlayerName", {0, -210, 580, 50}, 32, TextAlign::MiddleCenter);
    promotion->playerName->color = pal::kGold;
    engine::GameObject* rankHolder = build::Node(promoObject, "Rank", {0, 0, 10, 10});
    rankHolder->SetActive(false);
    promotion->ddRank = rankHolder->AddComponent<Dropdown>();
    engine::Ref<Dropdown> rankRef = promotion->ddRank->RefAs(promotion->ddRank);
    ui::Text* chosen = Line(promoObject, "Chosen", {0, -155, 580, 44}, 28, TextAlign::MiddleCenter);
    chosen->SetText("Member");
    for (int p = 0; p <= static_cast<int>(GuildPosition::Leader); ++p) {
        const std::string name(ToString(static_cast<GuildPosition>(p)));
        promotion->ddRank->options.push_back(name);
        // Buttons stand 62 apart and are 54 high: the first at -100, the second at -38, the third
        // at 24. A fifth would lie at 148 and end at 175, still clear of Submit, which begins at
        // 202; a sixth would overlap it.
        Btn(promoObject, "Rank" + name, {0, -100.0f + p * 62, 300, 54}, name, [rankRef, p] {
            if (Dropdown* d = rankRef.get()) d->SetValue(p);
        });
    }
    engine::Ref<ui::Text> chosenRef = chosen->RefAs(chosen);
    // Keeps the label in step with the dropdown, which is not drawn, so the player can see which
    // position is about to be submitted.
    promotion->ddRank->onValueChanged.AddListener([chosenRef](int value) {
        if (ui::Text* t = chosenRef.get()) t->SetText(std::string(ToString(static_cast<GuildPosition>(value))));
    });
    engine::Ref<GuildPromotion> promoRef = promotion->RefAs(promotion);
    Btn(promoObject, "BtnSubmit", {-150, 230, 240, 56}, "Submit", [promoRef] {
        if (GuildPromotion* g = promoRef.get()) g->Submit();
    });
    Btn(promoObject, "BtnClose", {150, 230, 240, 56}, "Close", [promoRef] {
        if (GuildPromotion* g = promoRef.get()) g->gameObject()->SetActive(false);
    }, pal::kAccent);
    // The hall is returned hidden, and its list loads when the caller switches it on. The
    // callbacks onLeave, addActivity, refreshProvisions and createGuildAnnouncement are not set
    // here; each is tested before it is called.
    return hall;
}
