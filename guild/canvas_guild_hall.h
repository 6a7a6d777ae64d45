// The guild hall: the member list sorted by a score, and one member's details with the
// actions on them (leave, kick, position, defender). Every change goes through a command that
// checks the actor's stored position; the screens refuse early only to spare a round trip.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/guild_position.h"
#include "docdb/value.h"
#include "engine/game_object.h"
#include "shell/game_utility.h"

namespace ui {
class Button;
class Dropdown;
class Text;
}  // namespace ui

class MemberEntry : public engine::Behaviour {
public:
    // The dropdown's entries are in this order: its index is the value.
    enum class MemberScoreType { Provisions = 0, WarScore = 1 };
    static constexpr const char* kDeletedName = "(Deleted Character)";

    // What a row shows of a member map.
    struct Shown {
        std::string name;
        std::string level;
        std::string score;
        std::string lastOnline;
    };
    static Shown Describe(const docdb::Document& member, MemberScoreType type, int currentSeason,
                          GameUtility::DateTime now);
    // A member whose document is missing or has no "name".
    static bool IsDeleted(const docdb::Document& member);
    static docdb::Document DeletedMap(const std::string& userId);
    // The sort key: the score stored in "guild_data", 0 when missing, whatever its season.
    static std::int64_t SortKey(const docdb::Document& member, MemberScoreType type);

    ui::Text* charName = nullptr;
    ui::Text* charlevel = nullptr;
    ui::Text* charProvCont = nullptr;
    ui::Text* lastOnline = nullptr;
    docdb::Document member;
    std::function<void(const docdb::Document&)> onClick;

    void SetData(docdb::Document map, MemberScoreType type, GameUtility::DateTime now);
    void Click();
};

class GuildPromotion : public engine::Behaviour {
public:
    static constexpr const char* kQuestion = "Are you sure you want to change position of {0} to {1}?";
    static constexpr const char* kDone = "{0} is now {1}. It will take effect once the user re-logged in.";

    ui::Text* playerName = nullptr;
    // Entry index = the position's number.
    ui::Dropdown* ddRank = nullptr;
    std::string userId;
    std::string name;
    std::function<void()> OnPromote;
    std::function<void(std::string line)> addActivity;

    void Show(const std::string& memberId, const std::string& memberName);
    void Submit();
};

class MemberView : public engine::Behaviour {
public:
    static constexpr const char* kLeaveQuestion =
        "You'll have to wait for 48 hours before you can enter a guild again once you leave.\nLeave guild?";
    static constexpr const char* kDefenderQuestion =
        "Assign {0} as guild defender? This operation costs 10k guild provisions.\nProceed?";

    ui::Text* title = nullptr;
    ui::Text* rank = nullptr;
    ui::Text* level = nullptr;
    ui::Text* element = nullptr;
    ui::Text* exTalent = nullptr;
    ui::Text* secTalent1 = nullptr;
    ui::Text* secTalent2 = nullptr;
    ui::Button* btnLeave = nullptr;
    ui::Button* btnKick = nullptr;
    ui::Button* btnPromote = nullptr;
    ui::Button* btnDefender = nullptr;
    ui::Button* btnRecruit = nullptr;
    GuildPromotion* promotion = nullptr;
    std::function<void()> OnKick;
    std::function<void()> OnPromote;
    // The leave flow of the guild screen.
    std::function<void()> onLeave;
    // After a change of the guild's provisions or posts.
    std::function<void(std::string line)> addActivity;
    // After the player's own provisions were spent.
    std::function<void()> refreshProvisions;

    void SetData(const docdb::Document& map);
    void Leave();
    void Kick();
    void ShowPromotionPanel();
    void AssignAsDefender();
    // For kRecruitCost of one's own provisions, the member joins the team until the village.
    void Recruit();
    void Close();

    static constexpr int kRecruitCost = 500;
    // What refuses a recruit before anything is read: already in the team, or too far above.
    static std::optional<std::string> RecruitRefusal(const std::string& memberId, int memberLevel, int playerLevel,
                                                     const std::vector<std::string>& team);
    // The member's level minus the player's must stay below this.
    static constexpr int kMaxLevelGap = 3;

    std::string memberId;
    std::string memberName;
    int memberLevel = 0;
    GuildPosition position = GuildPosition::Member;
};

class MemberList : public engine::Behaviour {
public:
    static constexpr const char* kRemoveDeleted = "Remove this deleted character from the guild?";
    static constexpr const char* kResetQuestion = "Would you like to reset all member's provisions contribution back to 0?";
    static constexpr const char* kResetDone = "All member's provisions contribution has been reset to 0.";

    ui::Text* title = nullptr;
    ui::Text* memberCount = nullptr;
    engine::GameObject* grid = nullptr;
    ui::Dropdown* scoreType = nullptr;
    ui::Button* btnResetProv = nullptr;
    MemberView* memberView = nullptr;
    // The rows, hidden past the members shown.
    std::vector<MemberEntry*> rows;

    // Removes the rows and reads every member's document; fills once the last reply is in.
    void Load();
    void OnScoreTypeChange(int value);
    void ResetAllMembersProvContribution();
    void OnMemberClick(const docdb::Document& member);
    MemberEntry::MemberScoreType Type() const { return type_; }
    // The maps in the order the list shows them.
    static void Sort(std::vector<docdb::Document>& members, MemberEntry::MemberScoreType type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Fill();
    void ClearRows();

    std::vector<docdb::Document> members_;
    MemberEntry::MemberScoreType type_ = MemberEntry::MemberScoreType::Provisions;
    // A reply of an earlier load is dropped.
    int generation_ = 0;
};

class CanvasGuildHall : public engine::Behaviour {
public:
    MemberList* memberList = nullptr;
    MemberView* memberView = nullptr;
    std::function<void()> createGuildAnnouncement;

    void ShowCreateGuildAnnouncementPanel();
    // Under `parent` (a shade), hidden.
    static CanvasGuildHall* Build(engine::GameObject* parent);

protected:
    void OnDisable() override;
};
