// The guild list a player without a guild browses page by page or searches by id, and the
// details page through which they join.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "engine/routine.h"
#include "ui/text.h"
#include "ui/widgets.h"

class GuildInfo;

// One row of the list.
class GuildEntry : public engine::Behaviour {
public:
    static inline std::function<void(const docdb::Document&)> OnClick;

    ui::Text* guildName = nullptr;
    ui::Text* members = nullptr;
    ui::Text* leader = nullptr;
    ui::Text* provisions = nullptr;
    ui::Text* warfund = nullptr;
    engine::GameObject* padlock = nullptr;
    ui::Image* logo = nullptr;

    void SetData(const docdb::Document& guild);
    void CheckInfo();

private:
    docdb::Document guild_;
};

class CanvasGuildList : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasGuildList";
    static constexpr const char* kRowTemplate = "GuildEntry";
    static constexpr const char* kNotFound = "Guild not found";

    engine::GameObject* grid = nullptr;
    ui::Text* curPage = nullptr;
    ui::Button* btnNext = nullptr;
    ui::Button* btnPrev = nullptr;
    ui::Button* btnSearch = nullptr;
    ui::InputField* tfSearch = nullptr;
    GuildInfo* guildInfo = nullptr;

    void TurnPage(bool forward);
    void SearchGuild();
    int Page() const { return page_; }
    // The rows shown, in order.
    std::vector<GuildEntry*> Rows() const;

    static void RegisterTemplates();
    // The list with its details page, hidden, under the parent (the guild screen's builder).
    static CanvasGuildList* Build(engine::GameObject* parent);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Reset();
    void ShowPage(const std::vector<docdb::Document>& guilds);
    engine::Routine ShowButtonsAfterFrame();

    int page_ = 0;
    std::vector<std::vector<docdb::Document>> cache_;
    std::vector<engine::Ref<GuildEntry>> rows_;
};

// The details of one guild, and joining it.
class GuildInfo : public engine::Behaviour {
public:
    std::function<void(const std::string&)> OnJoin;

    ui::Button* btnJoin = nullptr;
    ui::Text* guildName = nullptr;
    ui::Text* members = nullptr;
    ui::Text* leader = nullptr;
    ui::Text* id = nullptr;
    ui::Text* desc = nullptr;
    engine::GameObject* padlock = nullptr;
    ui::Image* logo = nullptr;
    engine::GameObject* passcodePrompt = nullptr;
    ui::InputField* tfPasscode = nullptr;

    void SetData(const docdb::Document& guild);
    void Join();
    void SubmitPasscode();
    void CopyId();
    const std::string& GuildId() const { return guildId_; }

private:
    void AskToJoin(const std::string& passcode);
    void PostJoin(const std::string& passcode);

    docdb::Document guild_;
    std::string guildId_;
};
