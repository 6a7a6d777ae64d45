// Founding a guild for tokens, editing its details, and posting its announcement.
#include "guild/canvas_edit_guild_info.h"

#include <utility>

#include "backend/firebase_manager.h"
#include "data/ninja_rank.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "guild/guild_document.h"
#include "guild/guild_icons.h"
#include "guild/guild_operations.h"
#include "guild/guild_popup.h"
#include "guild/guild_records.h"
#include "guild/guild_status.h"
#include "guild/guild_store_names.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

namespace pal = ui::build::palette;

void ShowLoading(const std::string& text = "") {
    if (GameManager::Instance) GameManager::Instance->ShowLoading(text);
}

void HideLoading() {
    if (GameManager::Instance) GameManager::Instance->HideLoading();
}

void Ask(const std::string& question, std::function<void()> onYes) {
    if (OverlayManager::Instance) OverlayManager::Instance->ShowConfirmation(question, std::move(onYes));
}

}  // namespace

// ---- Icons -----------------------------------------------------------------------------------

void IconSelection::SelectIcon(engine::GameObject* cell) {
    // The grid has a fixed number of cells while the names come from the icon set, so a cell past
    // the last name is ignored and the grid stays open. A null cell becomes index -1 and ends the
    // same way. With six names, cells 6 and 7 do nothing.
    const std::vector<std::string> names = GuildIcons::Names();
    const int index = cell ? cell->siblingIndex() : -1;
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    if (OnIconSelect) OnIconSelect(names[index]);
    gameObject()->SetActive(false);
}

// ---- Form ------------------------------------------------------------------------------------

void CanvasEditGuildInfo::ShowPasscodeGuide() {
    Notice("Players will have to enter the pass code before they can join in your guild.");
}

void CanvasEditGuildInfo::ShowGuildNameGuide() {
    Notice("Please refrain from using vulgar or malicious guild names or your guild will be restricted.");
}

void CanvasEditGuildInfo::SetIcon(const std::string& iconName) {
    // The name is what Submit and Found send; the picture is looked up from it for display alone,
    // so a form without an image still saves the right icon.
    iconName_ = iconName;
    if (icon) icon->sprite = GuildIcons::Picture(iconName);
}

// Keeps the toggle, its label and the pass code field in step, so the private state should be
// changed through here. Hiding the field leaves its text in place, which is why Found checks the
// toggle again before it sends a code.
void CanvasEditGuildInfo::SetPrivate(bool on) {
    if (tglPrivate) tglPrivate->SetIsOn(on, false);
    if (privateLabel) privateLabel->text = on ? "Private: On" : "Private: Off";
    if (passcode) passcode->gameObject()->SetActive(on);
}

// Checks the right to open the form, clears it, shows it, and in edit mode fills it from the
// stored guild once that arrives. A refusal returns before anything is touched, so the form stays
// as it was.
void CanvasEditGuildInfo::Enable(const std::string& formTitle) {
    const SaveManager* save = SaveManager::Instance;
    if (GuildStatus::GuildId.empty()) {
        // Without a loaded save the rank is empty and the level 0, so founding is refused rather
        // than guessed at.
        const std::optional<NinjaRank> rank = save && save->data ? ParseNinjaRank(save->data->rank) : std::nullopt;
        const int level = save && save->data ? save->data->level : 0;
        // The comparison relies on NinjaRank being declared from lowest to highest.
        if (level < GuildStore::kFoundingLevel || !rank || *rank < NinjaRank::Jounin)
            return Notice(guild_refusal::kFoundingRank);
    } else if (GuildStatus::position <= GuildPosition::Elder) {
        return Notice(guild_refusal::kEditRight);
    }
    if (title) title->text = formTitle;
    // The title's text decides the mode: exactly kEditTitle edits, and any other title gives a
    // founding form. Submit, the name lock and the placeholder all follow this flag.
    editMode_ = formTitle == kEditTitle;
    if (guildName) {
        guildName->SetText("", false);
        // An edit shows the guild's name but does not let it be typed over; Submit still sends it
        // with the other settings.
        guildName->interactable = !editMode_;
    }
    if (guildDesc) guildDesc->SetText("", false);
    if (passcode) {
        passcode->SetText("", false);
        // Only the hash is kept: an edit leaves the field empty, and empty keeps the stored code.
        passcode->placeholder = editMode_ ? "Unchanged" : "Pass code";
    }
    // Defaults go in before the load, so a form reopened for another purpose does not show the
    // last privacy setting or icon while it waits.
    SetPrivate(false);
    const std::vector<std::string> names = GuildIcons::Names();
    SetIcon(names.empty() ? std::string() : names.front());
    gameObject()->SetActive(true);
    if (!editMode_ || !FirebaseManager::Instance) return;
    ShowLoading();
    // The load may answer after the form is gone, so the callback holds a reference it can test
    // instead of the raw pointer.
    auto self = RefAs(this);
    GuildRecords(*FirebaseManager::Instance).LoadGuildDocument(GuildStatus::GuildId, [self](docdb::Document stored) {
        // Comes before the test of self: the loading screen belongs to the game, not to this form,
        // and would stay up if a vanished form returned first.
        HideLoading();
        if (!self) return;
        const GuildDocument guild = GuildDocument::Read(stored);
        self->SetIcon(guild.icon);
        if (self->guildName) self->guildName->SetText(guild.name, false);
        if (self->guildDesc) self->guildDesc->SetText(guild.desc, false);
        self->SetPrivate(guild.isPrivate);
    });
}

// Serves both modes from one button: a founding form hands over to Found, an edit asks first and
// then saves the settings.
void CanvasEditGuildInfo::Submit() {
    if (!editMode_) return Found();
    auto self = RefAs(this);
    Ask("Update guild information?", [self] {
        if (!self) return;
        ShowLoading();
        // The fields are read after the player says yes, so what is saved is what the form holds
        // at that moment.
        GuildSettingsFields settings;
        settings.icon = self->iconName_;
        settings.name = self->guildName ? self->guildName->text() : std::string();
        settings.description = self->guildDesc ? self->guildDesc->text() : std::string();
        settings.isPrivate = self->tglPrivate && self->tglPrivate->isOn();
        settings.passcode = self->passcode ? self->passcode->text() : std::string();
        // The stored code cannot be shown in the field, so an empty field has to mean "no change"
        // and is passed on as its own flag.
        settings.keepPasscode = settings.passcode.empty();
        GuildOperations::SaveSettings(GuildStatus::GuildId, std::move(settings), [self](const CommandResult& answer) {
            HideLoading();
            // A refusal shows its reason and leaves the form open with its input. An answer that
            // is neither refused nor done ends quietly in the same state.
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            if (answer.status != CommandResult::Status::Done) return;
            // Listeners run while the form is still active, and are skipped when the form is gone;
            // the success notice does not depend on either.
            if (self && self->OnEditGuild) self->OnEditGuild();
            if (self) self->gameObject()->SetActive(false);
            Notice("Update guild info success.");
        });
    });
}

// Checks the name before asking, so the player is not offered a purchase for a name that is
// refused anyway. GuildNameRefusal returns null for an acceptable name.
void CanvasEditGuildInfo::Found() {
    const std::string name = guildName ? guildName->text() : std::string();
    if (const char* refusal = GuildNameRefusal(name)) return Notice(refusal);
    auto self = RefAs(this);
    // The name is captured with the question, so the guild founded has the name the player agreed
    // to. The other fields are read after the yes.
    Ask("For 1000 tokens, create " + name + " guild?", [self, name] {
        if (!self || !FirebaseManager::Instance) return;
        ShowLoading();
        GuildSettingsFields settings;
        settings.icon = self->iconName_;
        settings.name = name;
        settings.description = self->guildDesc ? self->guildDesc->text() : std::string();
        settings.isPrivate = self->tglPrivate && self->tglPrivate->isOn();
        // Text may remain in the hidden field after the toggle is switched off, so a code is sent
        // just for a private guild.
        settings.passcode = settings.isPrivate && self->passcode ? self->passcode->text() : std::string();
        // The name, the tokens and the guild are checked and written in one commit: a
        // refused founding charges nothing.
        GuildOperations::Found(std::move(settings), [self, name](const std::string& guildId, const CommandResult& answer) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            if (answer.status != CommandResult::Status::Done) return;
            // The commit has taken the tokens by now, so the funds on screen are read again.
            if (CanvasFunds::Instance) CanvasFunds::Instance->RefreshFunds();
            // The player's guild state is set before OnCreateGuild runs, so a listener already
            // finds a leader with a guild. It is also set when the form is gone, because the guild
            // exists either way.
            GuildStatus::GuildId = guildId;
            GuildStatus::GuildName = name;
            GuildStatus::position = GuildPosition::Leader;
            if (self) self->gameObject()->SetActive(false);
            Notice(name + " guild has been born!");
            if (self && self->OnCreateGuild) self->OnCreateGuild(guildId);
        });
    });
}

// ---- Announcement ----------------------------------------------------------------------------

void CreateGuildAnnouncement::SetContent(const std::string& text) {
    if (content) content->SetText(text, false);
}

// Posts the text for the player's current guild. The text is read after the confirmation, and an
// empty editor sends an empty text on to GuildOperations::Announce, which decides about it.
void CreateGuildAnnouncement::Submit() {
    auto self = RefAs(this);
    Ask("Post new announcement? All guild members will see it.", [self] {
        if (!self) return;
        ShowLoading("Creating announcement...");
        const std::string text = self->content ? self->content->text() : std::string();
        GuildOperations::Announce(GuildStatus::GuildId, text, [self](const CommandResult& answer) {
            HideLoading();
            if (answer.status == CommandResult::Status::Refused) return Notice(answer.reason);
            if (answer.status != CommandResult::Status::Done) return;
            Notice("Announcement was successfully updated.");
            // The announcement is stored whether or not the editor still exists, so the notice
            // comes first and just the closing and the OnPosted call need it.
            if (!self) return;
            self->gameObject()->SetActive(false);
            if (self->OnPosted) self->OnPosted();
        });
    });
}

// ---- Layout ----------------------------------------------------------------------------------

CanvasEditGuildInfo* CanvasEditGuildInfo::Build(engine::GameObject* parent) {
    const GuildPopup popup = GuildPopup::Build(parent, "EditGuild", {0, 150, 1200, 640});
    engine::GameObject* shade = popup.root;
    engine::GameObject* root = popup.window;
    // The component sits on the popup's root and not on its window, so hiding the form's own
    // object hides the same object as the Close button does.
    auto* form = shade->AddComponent<CanvasEditGuildInfo>();
    form->title = ui::build::Label(root, "Title", {0, -280, 1000, 60}, kCreateTitle, 42);
    form->title->color = pal::kGold;
    form->icon = ui::build::Panel(root, "Icon", {-440, -120, 160, 160}, {1, 1, 1, 1})->GetComponent<ui::Image>();
    ui::build::TextButton(root, "BtnIcon", {-440, 10, 200, 60}, "Icon", pal::kButton, 28)->onClick.AddListener([form] {
        // The member is read at click time because the icon grid is built further down; capturing
        // its value here would capture null.
        if (form->iconSelection) form->iconSelection->gameObject()->SetActive(true);
    });
    form->guildName = ui::build::Input(root, "GuildName", {80, -180, 640, 70}, "Guild name");
    form->guildName->characterLimit = GuildStore::kMaxNameLength;
    ui::build::TextButton(root, "BtnNameGuide", {470, -180, 70, 70}, "?", pal::kButton, 32)
        ->onClick.AddListener([] { ShowGuildNameGuide(); });
    form->guildDesc = ui::build::Input(root, "GuildDesc", {80, -60, 640, 130}, "Description");
    form->guildDesc->characterLimit = GuildStore::kMaxDescriptionLength;
    form->guildDesc->multiLine = true;
    // Several lines at the size of the single-line fields, from the top.
    if (auto* text = form->guildDesc->gameObject()->FindChild("Text")->GetComponent<ui::Text>()) {
        text->fontSize = 30;
        text->alignment = ui::TextAlign::UpperLeft;
    }
    ui::Button* privateButton = ui::build::TextButton(root, "TglPrivate", {-60, 70, 360, 70}, "Private: Off", pal::kButton, 28);
    form->privateLabel = privateButton->gameObject()->FindChild("Text")->GetComponent<ui::Text>();
    // The toggle is added to the button's object as a holder of state. The click goes through
    // SetPrivate, so the label and the pass code field change with it.
    form->tglPrivate = privateButton->gameObject()->AddComponent<ui::Toggle>();
    privateButton->onClick.AddListener([form] { form->SetPrivate(!form->tglPrivate->isOn()); });
    form->passcode = ui::build::Input(root, "Passcode", {300, 70, 300, 70}, "Pass code");
    form->passcode->characterLimit = 64;
    ui::build::TextButton(root, "BtnPasscodeGuide", {490, 70, 70, 70}, "?", pal::kButton, 32)
        ->onClick.AddListener([] { ShowPasscodeGuide(); });
    ui::build::TextButton(root, "BtnSubmit", {-180, 240, 300, 80}, "Submit", pal::kButton, 32)
        ->onClick.AddListener([form] { form->Submit(); });
    ui::build::TextButton(root, "BtnClose", {180, 240, 300, 80}, "Close", pal::kButton, 32)
        ->onClick.AddListener([shade] { shade->SetActive(false); });

    // Over the whole form, which it stands in for while an icon is chosen.
    engine::GameObject* iconsObject = ui::build::Panel(root, "IconSelection", {0, 0, 1200, 640}, pal::kPanelLight);
    iconsObject->SetActive(false);
    auto* icons = iconsObject->AddComponent<IconSelection>();
    icons->grid = ui::build::Node(iconsObject, "Grid", {0, 0, 860, 360});
    // At least as many cells as the set has icons.
    for (int i = 0; i < 8; ++i) {
        // Four cells to a row: cell 5 is in column 1 of the second row, at x = -330 + 190 = -140
        // and y = 100. SelectIcon uses a cell's place among the grid's children as the icon's
        // index, so nothing but cells, in this order, may be added to the grid.
        ui::Button* cell = ui::build::TextButton(icons->grid, "Icon" + std::to_string(i),
                                                 {-330.0f + 190.0f * static_cast<float>(i % 4), i < 4 ? -80.0f : 100.0f, 160, 160},
                                                 "", pal::kPanel, 20);
        engine::GameObject* cellObject = cell->gameObject();
        cell->onClick.AddListener([icons, cellObject] { icons->SelectIcon(cellObject); });
    }
    ui::build::TextButton(iconsObject, "BtnClose", {0, 260, 240, 70}, "Close", pal::kButton, 30)
        ->onClick.AddListener([iconsObject] { iconsObject->SetActive(false); });
    // The grid knows nothing of the form; this callback is the one link, and SelectIcon closes the
    // grid after calling it.
    icons->OnIconSelect = [form](const std::string& name) { form->SetIcon(name); };
    form->iconSelection = icons;
    return form;
}

CreateGuildAnnouncement* CreateGuildAnnouncement::Build(engine::GameObject* parent) {
    const GuildPopup popup = GuildPopup::Build(parent, "AnnouncementEditor", {0, 150, 1000, 460});
    engine::GameObject* shade = popup.root;
    engine::GameObject* root = popup.window;
    // On the root for the same reason as the edit form: Submit hides the editor through its own
    // object, and the window goes with it.
    auto* editor = shade->AddComponent<CreateGuildAnnouncement>();
    ui::build::Label(root, "Title", {0, -180, 900, 60}, "Guild Announcement", 40)->color = pal::kGold;
    editor->content = ui::build::Input(root, "Content", {0, -20, 900, 200}, "Announcement");
    editor->content->characterLimit = GuildStore::kMaxAnnouncementLength;
    editor->content->multiLine = true;
    if (auto* text = editor->content->gameObject()->FindChild("Text")->GetComponent<ui::Text>()) {
        text->fontSize = 30;
        text->alignment = ui::TextAlign::UpperLeft;
    }
    ui::build::TextButton(root, "BtnPost", {-170, 170, 280, 80}, "Post", pal::kButton, 32)
        ->onClick.AddListener([editor] { editor->Submit(); });
    ui::build::TextButton(root, "BtnClose", {170, 170, 280, 80}, "Close", pal::kButton, 32)
        ->onClick.AddListener([shade] { shade->SetActive(false); });
    return editor;
}
