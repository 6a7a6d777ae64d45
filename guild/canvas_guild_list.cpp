// The guild list's pages, the search by id and the details page's join.
#include "guild/canvas_guild_list.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "backend/server_time.h"
#include "content/template.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "engine/device.h"
#include "guild/guild_activity_lines.h"
#include "guild/guild_document.h"
#include "guild/guild_icons.h"
#include "guild/guild_operations.h"
#include "guild/guild_popup.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "guild/guild_store_names.h"
#include "guild/guild_war_info.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"
#include "ui/rich_text.h"

namespace {

namespace pal = ui::build::palette;
using ui::Rect;
using ui::TextAlign;

void ShowLoading() {
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

// Shared by the rows and the details page: the length of the stored member list against the
// guild's own limit, so 12 members of 30 read "Members: 12/30".
std::string CountText(const GuildDocument& guild) {
    return "Members: " + std::to_string(guild.members.size()) + "/" + std::to_string(guild.maxMembers);
}

// What the joiner is told for a refusal the command gave: the texts the join has always shown.
std::string JoinRefusalText(const std::string& reason) {
    if (reason == guild_refusal::kGuildFull) return "Guild is full. Please refresh the page.";
    if (reason == guild_refusal::kWrongPasscode) return "Invalid passcode.";
    // Other reasons are shown word for word as the command gave them.
    return reason;
}

// Makes an empty label in the standard text colour. The builders place it, and the SetData methods
// fill it in later.
ui::Text* Line(engine::GameObject* parent, const std::string& name, Rect r, float size = 30,
               TextAlign align = TextAlign::MiddleLeft) {
    ui::Text* text = ui::build::Label(parent, name, r, "", size, align);
    text->color = pal::kText;
    return text;
}

}  // namespace

// ---- Rows ------------------------------------------------------------------------------------

void GuildEntry::SetData(const docdb::Document& stored) {
    // The whole document is kept, not just the texts shown, because CheckInfo hands it on and the
    // details page is filled from it without another load.
    guild_ = stored;
    const GuildDocument guild = GuildDocument::Read(stored);
    const std::string name = GuildActivityLines::Plain(guild.name);
    if (guildName) {
        // The list's page comes masked already; a guild found by its id does not.
        std::string masked = GuildStore::kRestrictedNameFormat;
        // The format must contain "{0}": the part before it is the prefix looked for in the name,
        // and replace would throw if the marker were absent.
        const std::string prefix = masked.substr(0, masked.find("{0}"));
        // rfind with position 0 tests only the start of the name. With a format of "X {0}", a
        // stored "X Foo" loses its prefix and is formatted back to "X Foo", while a plain "Foo"
        // becomes "X Foo". Without this test the first would end up as "X X Foo".
        const bool maskedAlready = guild.name.rfind(prefix, 0) == 0;
        masked.replace(masked.find("{0}"), 3,
                       maskedAlready ? GuildActivityLines::Plain(guild.name.substr(prefix.size())) : name);
        guildName->text = guild.isRestricted ? masked : name;
    }
    if (logo) logo->sprite = GuildIcons::Picture(guild.icon);
    if (members) members->text = CountText(guild);
    if (leader) leader->text = "Leader: " + GuildActivityLines::Plain(guild.leader);
    if (provisions) provisions->text = "???";
    // A restricted guild's war fund is withheld from the row, just as its name is masked.
    if (warfund) warfund->text = "Warfund: " + (guild.isRestricted ? std::string("?") : std::to_string(guild.warfund));
    if (padlock) padlock->SetActive(guild.isPrivate);
}

// The row knows nothing of the details page. It passes its document to the static handler, and
// does nothing while no list has set one.
void GuildEntry::CheckInfo() {
    if (OnClick) OnClick(guild_);
}

// ---- List ------------------------------------------------------------------------------------

void CanvasGuildList::OnEnable() {
    auto self = RefAs(this);
    // The handler is static, so one function serves every row and the list enabled last owns it.
    // It holds a reference that is checked on each click, because the handler can outlive the list
    // that set it.
    GuildEntry::OnClick = [self](const docdb::Document& guild) {
        if (!self || !self->guildInfo) return;
        // Filled before it is shown, so the page does not appear with the previous guild's
        // details.
        self->guildInfo->SetData(guild);
        self->guildInfo->gameObject()->SetActive(true);
    };
    Reset();
}

// Drops the pages along with the rows, so that opening the list again loads current data through
// Reset.
void CanvasGuildList::OnDisable() {
    cache_.clear();
    for (auto& row : rows_)
        if (row) engine::Destroy(row->gameObject());
    rows_.clear();
}

// Starts browsing over. The page load is given no page number, so the static
// GuildRecords::lastGuildName has to be cleared together with the cache: the pages kept here and
// the loader's state must begin at the same place.
void CanvasGuildList::Reset() {
    cache_.clear();
    GuildRecords::lastGuildName.clear();
    // Page 0 is never shown: TurnPage raises it to 1 at once and, with the cache empty, loads the
    // first page.
    page_ = 0;
    TurnPage(true);
}

// Moves one page and shows it from the cache if it has been loaded before, otherwise asks for the
// next page. Pages are appended in the order they load, so page n lies at cache_[n - 1]: with
// three pages cached, going back from 3 to 2 shows cache_[1] without a request.
void CanvasGuildList::TurnPage(bool forward) {
    page_ += forward ? 1 : -1;
    // Going back from the first page stays on the first page.
    if (page_ < 1) page_ = 1;
    if (curPage) curPage->text = std::to_string(page_);
    if (static_cast<std::size_t>(page_ - 1) < cache_.size()) return ShowPage(cache_[page_ - 1]);
    if (!FirebaseManager::Instance) return;
    ShowLoading();
    auto self = RefAs(this);
    GuildRecords(*FirebaseManager::Instance).LoadGuildListPage([self](std::vector<docdb::Document> guilds) {
        // The loading overlay belongs to the game manager, not to this page, so it is lifted
        // before the check that the list still exists.
        HideLoading();
        if (!self) return;
        // An empty page is stored as well, which keeps the index and the page number in step.
        self->cache_.push_back(guilds);
        self->ShowPage(guilds);
    });
}

// Looks a guild up by the exact text typed and shows it as a page with a single row. An empty
// field returns to browsing from page 1.
void CanvasGuildList::SearchGuild() {
    const std::string text = tfSearch ? tfSearch->text() : std::string();
    if (text.empty()) return Reset();
    if (!FirebaseManager::Instance) return;
    ShowLoading();
    auto self = RefAs(this);
    GuildRecords(*FirebaseManager::Instance).LoadGuild(text, [self](std::optional<docdb::Document> guild) {
        HideLoading();
        if (!self) return;
        // The rows already on screen stay when nothing is found.
        if (!guild) return Notice(kNotFound);
        // The result counts as page 1, which hides Prev. It is not put in cache_, whose entries
        // must stay whole pages of the list.
        self->page_ = 1;
        if (self->curPage) self->curPage->text = "1";
        self->ShowPage({*guild});
    });
}

// The pointers are borrowed: the next ShowPage or OnDisable destroys the rows behind them. Rows
// that are already gone are skipped.
std::vector<GuildEntry*> CanvasGuildList::Rows() const {
    std::vector<GuildEntry*> rows;
    for (const auto& row : rows_)
        if (row) rows.push_back(row.get());
    return rows;
}

// Replaces the rows on screen with one for each document. It relies on the row template being
// registered, which Build sees to, and leaves the page buttons to a routine that runs afterwards.
void CanvasGuildList::ShowPage(const std::vector<docdb::Document>& guilds) {
    for (auto& row : rows_)
        if (row) engine::Destroy(row->gameObject());
    rows_.clear();
    for (std::size_t i = 0; i < guilds.size(); ++i) {
        engine::GameObject* object = content::Instantiate(kRowTemplate, grid);
        // A row that could not be made is left out, so rows_ can be shorter than the page.
        if (!object) continue;
        object->SetName("Row" + std::to_string(i));
        // Rows are 50 apart, counted from -225: row 0 lies at -225, row 3 at -75 and row 9 at 225,
        // so ten rows fill the grid's height of 500. A row is 46 high, which leaves a gap of 4.
        if (auto* rect = object->GetComponent<ui::RectTransform>()) rect->position = {0, -225 + 50.0f * static_cast<float>(i)};
        auto* row = object->GetComponent<GuildEntry>();
        row->SetData(guilds[i]);
        rows_.push_back(row->RefAs(row));
    }
    StartRoutine(ShowButtonsAfterFrame());
}

// The rows of a page are all in place only once the frame has ended.
engine::Routine CanvasGuildList::ShowButtonsAfterFrame() {
    co_await engine::EndOfFrame();
    if (btnPrev) btnPrev->gameObject()->SetActive(page_ > 1);
    // A full page is taken to mean that more may follow; a shorter one is the end of the list.
    if (btnNext) btnNext->gameObject()->SetActive(rows_.size() == static_cast<std::size_t>(GuildStore::kGuildPageSize));
}

// ---- Details and joining -----------------------------------------------------------------------

void GuildInfo::SetData(const docdb::Document& stored) {
    // Join and its follow-up steps read this copy rather than loading the guild again, so they
    // judge by the state it had when the row was loaded.
    guild_ = stored;
    const GuildDocument guild = GuildDocument::Read(stored);
    guildId_ = guild.guildId;
    if (id) id->text = "ID: " + guildId_;
    if (guildName) guildName->text = GuildActivityLines::Plain(guild.name);
    if (logo) logo->sprite = GuildIcons::Picture(guild.icon);
    if (members) members->text = CountText(guild);
    if (leader) leader->text = "Leader: " + GuildActivityLines::Plain(guild.leader);
    // The description is free text, so its markup is removed before it reaches a label.
    if (desc) desc->text = ui::StripRichText(guild.desc);
    if (padlock) padlock->SetActive(guild.isPrivate);
    // A prompt left open for the guild shown before must not carry over to this one.
    if (passcodePrompt) passcodePrompt->SetActive(false);
    if (btnJoin) {
        // Join is offered only to a player who has no guild.
        btnJoin->gameObject()->SetActive(GuildStatus::GuildId.empty());
        // A full guild keeps the button visible but disabled: 29 of 30 can be pressed, 30 of 30
        // cannot.
        btnJoin->interactable = static_cast<int>(guild.members.size()) < guild.maxMembers;
    }
}

void GuildInfo::CopyId() {
    engine::Device::SetClipboardText(guildId_);
    Notice(guildId_ + " has been copied.");
}

// Checks what can be decided on the spot, in this order: the player's rank, the guild's
// restriction, then whether a passcode is needed. A private guild continues in SubmitPasscode, any
// other goes straight to the question with an empty passcode.
void GuildInfo::Join() {
    const SaveManager* save = SaveManager::Instance;
    const std::optional<NinjaRank> rank = save && save->data ? ParseNinjaRank(save->data->rank) : std::nullopt;
    // A missing save or a rank that cannot be parsed is refused like one that is too low. The
    // comparison relies on NinjaRank listing its ranks in ascending order.
    if (!rank || *rank < NinjaRank::Chunin) return Notice(guild_refusal::kJoinRank);
    const GuildDocument guild = GuildDocument::Read(guild_);
    if (guild.isRestricted) return Notice(guild_refusal::kRestricted);
    if (guild.isPrivate) {
        // Clears what was typed in an earlier attempt.
        if (tfPasscode) tfPasscode->SetText("");
        if (passcodePrompt) passcodePrompt->SetActive(true);
        return;
    }
    AskToJoin("");
}

// The passcode is compared with its hash by the join itself: the details page never holds it.
void GuildInfo::SubmitPasscode() {
    const std::string passcode = tfPasscode ? tfPasscode->text() : std::string();
    // The prompt closes before the question appears, so another attempt after a refusal starts
    // from Join again.
    if (passcodePrompt) passcodePrompt->SetActive(false);
    AskToJoin(passcode);
}

// Puts the question to the player and posts the join only on a yes. The passcode is captured by
// value, since the answer comes after this call has returned. Without an overlay to ask through,
// nothing is joined.
void GuildInfo::AskToJoin(const std::string& passcode) {
    if (!OverlayManager::Instance) return;
    auto self = RefAs(this);
    const std::string name = GuildActivityLines::Plain(GuildDocument::Read(guild_).name);
    OverlayManager::Instance->ShowConfirmation("Join " + name + "?", [self, passcode] {
        if (self) self->PostJoin(passcode);
    });
}

// Runs in two steps under one loading overlay: first the server's time for the war check, then the
// join command. Each way out of the callbacks has to hide the overlay itself.
void GuildInfo::PostJoin(const std::string& passcode) {
    ShowLoading();
    auto self = RefAs(this);
    const GuildDocument guild = GuildDocument::Read(guild_);
    ServerTime::Get([self, guild, passcode](GameUtility::DateTime now) {
        if (!self) return HideLoading();
        // A guild enlisted in the war under way takes nobody until it ends.
        const GuildWarInfo* war = GuildWarInfo::Instance;
        // The start is exclusive and the end inclusive. For a war from 10:00 to 12:00, a join at
        // exactly 10:00 passes and one at exactly 12:00 is refused. Only a guild whose warSeason
        // is the current season is held back, and without war info or either of its dates the
        // check is skipped.
        if (war && war->warBegins && war->warEnds && now > war->warBegins->ToDateTime() &&
            now <= war->warEnds->ToDateTime() && guild.warSeason == war->curSeason) {
            Notice("Unable to join. This guild is currently on a guild war.");
            return HideLoading();
        }
        const std::string guildId = self->guildId_;
        GuildOperations::Join(guildId, FirebaseManager::OwnUserId(), passcode, [self, guildId, guild](const CommandResult& answer) {
            HideLoading();
            // A refusal is told even if the details page has gone in the meantime; success below
            // needs the page, because OnJoin is its member.
            if (answer.status == CommandResult::Status::Refused) return Notice(JoinRefusalText(answer.reason));
            if (answer.status != CommandResult::Status::Done || !self) return;
            const std::string name = GuildActivityLines::Plain(guild.name);
            if (!OverlayManager::Instance) {
                // With no overlay to show the message, the listener is told at once, so the join
                // still takes effect on the screen.
                if (self->OnJoin) self->OnJoin(guildId);
                return;
            }
            // OnJoin waits until the player has confirmed the message, and is looked up only then,
            // on a page that may have gone.
            OverlayManager::Instance->ShowConfirmation(
                "You have joined " + name + " guild",
                [self, guildId] {
                    if (self && self->OnJoin) self->OnJoin(guildId);
                },
                {}, true);
        });
    });
}

// ---- Layout ----------------------------------------------------------------------------------

void CanvasGuildList::RegisterTemplates() {
    // The builder makes the row's parts and stores them in the GuildEntry fields that SetData
    // writes to. A part added here without setting its field would never be filled.
    content::Templates::Register(kRowTemplate, [](engine::GameObject& root) {
        root.AddComponent<ui::RectTransform>()->size = {1400, 46};
        auto* row = root.AddComponent<GuildEntry>();
        ui::build::Panel(&root, "Back", {0, 0, 1400, 46}, pal::kPanelLight);
        row->logo = ui::build::Panel(&root, "Logo", {-670, 0, 40, 40}, {1, 1, 1, 1})->GetComponent<ui::Image>();
        row->guildName = Line(&root, "GuildName", {-440, 0, 400, 44}, 28);
        row->members = Line(&root, "Members", {-80, 0, 240, 44}, 26);
        row->leader = Line(&root, "Leader", {210, 0, 320, 44}, 26);
        row->provisions = Line(&root, "Provisions", {420, 0, 100, 44}, 26);
        row->warfund = Line(&root, "Warfund", {570, 0, 200, 44}, 26);
        // The field holds the label's object rather than its text, because SetData only switches
        // it on or off.
        row->padlock = ui::build::Label(&root, "Padlock", {-620, 0, 40, 44}, "*", 30)->gameObject();
        auto* button = root.AddComponent<ui::Button>();
        engine::GameObject* self = &root;
        // The entry is looked up at the time of the click, on the same object that carries the
        // button.
        button->onClick.AddListener([self] {
            if (auto* entry = self->GetComponent<GuildEntry>()) entry->CheckInfo();
        });
    });
}

CanvasGuildList* CanvasGuildList::Build(engine::GameObject* parent) {
    // Registered once, however many lists are built.
    if (!content::Templates::Find(kRowTemplate)) RegisterTemplates();
    const GuildPopup listPopup = GuildPopup::Build(parent, "GuildList", {0, 140, 1500, 640});
    engine::GameObject* shade = listPopup.root;
    engine::GameObject* root = listPopup.window;
    // The component sits on the shade, not on the window inside it. Close switches the shade off,
    // which runs OnDisable and drops the rows and the cache.
    auto* list = shade->AddComponent<CanvasGuildList>();
    ui::build::Label(root, "Title", {-500, -280, 400, 60}, "Guild List", 40)->color = pal::kGold;
    list->tfSearch = ui::build::Input(root, "Search", {150, -280, 560, 60}, "Guild ID");
    list->btnSearch = ui::build::TextButton(root, "BtnSearch", {560, -280, 220, 60}, "Search", pal::kButton, 28);
    list->btnSearch->onClick.AddListener([list] { list->SearchGuild(); });
    // ShowPage places the rows under this node, so their positions are relative to it.
    list->grid = ui::build::Node(root, "Grid", {0, 0, 1400, 500});
    list->btnPrev = ui::build::TextButton(root, "BtnPrev", {-300, 280, 200, 60}, "Prev", pal::kButton, 28);
    list->btnPrev->onClick.AddListener([list] { list->TurnPage(false); });
    list->curPage = ui::build::Label(root, "Page", {0, 280, 160, 60}, "0", 32);
    list->btnNext = ui::build::TextButton(root, "BtnNext", {300, 280, 200, 60}, "Next", pal::kButton, 28);
    list->btnNext->onClick.AddListener([list] { list->TurnPage(true); });
    ui::build::TextButton(root, "BtnClose", {620, 280, 200, 60}, "Close", pal::kButton, 28)
        ->onClick.AddListener([shade] { shade->SetActive(false); });

    const GuildPopup infoPopup = GuildPopup::Build(parent, "GuildInfo", {0, 160, 1000, 560});
    engine::GameObject* infoShade = infoPopup.root;
    engine::GameObject* infoObject = infoPopup.window;
    // As with the list, the component is on the shade that its Close button hides.
    auto* info = infoShade->AddComponent<GuildInfo>();
    info->logo = ui::build::Panel(infoObject, "Logo", {-380, -180, 140, 140}, {1, 1, 1, 1})->GetComponent<ui::Image>();
    info->guildName = Line(infoObject, "GuildName", {60, -220, 700, 60}, 42);
    info->guildName->color = pal::kGold;
    info->padlock = ui::build::Label(infoObject, "Padlock", {440, -220, 60, 60}, "Private", 24)->gameObject();
    info->id = Line(infoObject, "Id", {60, -160, 700, 44}, 26);
    info->members = Line(infoObject, "Members", {60, -110, 700, 44});
    info->leader = Line(infoObject, "Leader", {60, -60, 700, 44});
    info->desc = Line(infoObject, "Desc", {0, 60, 900, 160}, 28, TextAlign::UpperLeft);
    info->btnJoin = ui::build::TextButton(infoObject, "BtnJoin", {-300, 220, 240, 80}, "Join", pal::kButton, 32);
    info->btnJoin->onClick.AddListener([info] { info->Join(); });
    ui::build::TextButton(infoObject, "BtnCopy", {0, 220, 240, 80}, "Copy ID", pal::kButton, 32)
        ->onClick.AddListener([info] { info->CopyId(); });
    ui::build::TextButton(infoObject, "BtnClose", {300, 220, 240, 80}, "Close", pal::kButton, 32)
        ->onClick.AddListener([infoShade] { infoShade->SetActive(false); });
    // Over the whole window, which it stands in for while the code is typed.
    info->passcodePrompt = ui::build::Panel(infoObject, "PasscodePrompt", {0, 0, 1000, 560}, pal::kPanelLight);
    info->passcodePrompt->SetActive(false);
    ui::build::Label(info->passcodePrompt, "Title", {0, -100, 600, 50}, "Enter the pass code", 32)->color = pal::kGold;
    info->tfPasscode = ui::build::Input(info->passcodePrompt, "Passcode", {0, -10, 500, 70}, "Pass code");
    info->tfPasscode->characterLimit = 64;
    ui::build::TextButton(info->passcodePrompt, "BtnSubmit", {-150, 95, 240, 70}, "Submit", pal::kButton, 30)
        ->onClick.AddListener([info] { info->SubmitPasscode(); });
    // Cancel leaves only the prompt; the details stay open beneath it.
    ui::build::TextButton(info->passcodePrompt, "BtnCancel", {150, 95, 240, 70}, "Cancel", pal::kButton, 30)
        ->onClick.AddListener([info] { info->passcodePrompt->SetActive(false); });
    // The handler set in OnEnable opens the details through this pointer and does nothing while it
    // is null.
    list->guildInfo = info;
    return list;
}
