// Mailbox screen: loading the mails, rows, and the screen's layout.
#include "social/canvas_mailbox.h"

#include <algorithm>

#include "backend/firebase_manager.h"
#include "social/mail.h"
#include "content/template.h"
#include "data/wallet.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "ui/builder.h"
#include "ui/rect_transform.h"

namespace {

// The wallet bar goes above the mailbox while it is open; none before the hub has built it.
void SetFundsOrder(int order) {
    // The GameManager's own reference wins; the shared instance serves while the manager or its
    // reference is not set.
    CanvasFunds* funds = GameManager::Instance && GameManager::Instance->canvasFunds ? GameManager::Instance->canvasFunds
                                                                                    : CanvasFunds::Instance;
    if (funds) funds->ChangeSortOrder(order);
}

}  // namespace

void CanvasMailbox::Start() {
    auto self = RefAs(this);
    // This hook and the next are static, shared by every mail row and mail view, so the mailbox
    // started last receives them. They can outlive it, which is why they test a reference.
    Mail::Click = [self](const docdb::Map& mail) {
        if (self && self->mailContent) self->mailContent->Show(mail);
    };
    MailContent::OnDelete = [self] {
        // A deletion reloads the whole list from the user document instead of taking out one row.
        if (self) self->Show();
    };
}

// Hiding the screen comes through here too, so no old rows are left for the next opening.
void CanvasMailbox::OnDisable() { ClearRows(); }

std::size_t CanvasMailbox::RowCount() const {
    if (!mailGridContainer) return 0;
    std::size_t rows = 0;
    for (std::size_t i = 0; i < mailGridContainer->childCount(); ++i) {
        // Destroyed rows remain children for a while. Just after a refresh from five mails to four
        // there can be nine children, of which four count.
        if (!mailGridContainer->child(i)->destroyPending()) ++rows;
    }
    return rows;
}

void CanvasMailbox::ClearRows() {
    if (!mailGridContainer) return;
    // Going forward by index works because Destroy only marks a row; the child list does not
    // shrink during the loop.
    for (std::size_t i = 0; i < mailGridContainer->childCount(); ++i) {
        engine::GameObject* row = mailGridContainer->child(i);
        // Rows leaving with the whole world (teardown) go by themselves.
        if (row->destroyPending() || !row->inWorld()) continue;
        // Switched off at once, so a row awaiting its destruction is neither drawn nor tapped
        // among the new ones.
        row->SetActive(false);
        engine::Destroy(row);
    }
}

// Only starts the load. The screen itself is switched on in the callback, after the rows are in
// place, so it does not open on an empty or outdated list.
void CanvasMailbox::Show() {
    ClearRows();
    if (GameManager::Instance) GameManager::Instance->ShowLoading();
    FirebaseManager* access = FirebaseManager::Instance;
    if (!access) return engine::DebugLog::Error("Mailbox without an access layer");
    auto self = RefAs(this);
    access->LoadUserDocument([self](std::optional<docdb::Document> user) {
        if (!self) return;
        // A missing user, or a mailbox field that is not a list, gives null, which Fill treats as
        // no mail. The pointer leads into user and is valid only during this callback, so it must
        // not be kept.
        const docdb::List* mails = user ? docdb::FieldOrNull(*user, "mailbox").if_list() : nullptr;
        self->Fill(mails);
        self->gameObject()->SetActive(true);
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        SetFundsOrder(kFundsAbove);
    });
}

void CanvasMailbox::Fill(const docdb::List* mails) {
    // Two Shows in flight both fill; only the last list stays.
    ClearRows();
    // Counts rows made, not entries read, so skipped entries leave no gap. With a height of 110
    // and a gap of 16, rows sit at 0, 126 and 252.
    std::size_t shown = 0;
    if (mails && mailGridContainer && rowTemplate) {
        for (const docdb::Value& entry : *mails) {
            const docdb::Map* mail = entry.if_map();
            if (!mail) continue;
            engine::GameObject* row = content::Instantiate(rowTemplate, mailGridContainer);
            // Rows built so far stay, and the height and the note below are still set from their
            // number.
            if (!row) break;
            if (auto* rect = row->GetComponent<ui::RectTransform>())
                rect->position.y = static_cast<float>(shown) * (kRowHeight + kRowGap);
            if (auto* cell = row->GetComponent<Mail>()) cell->SetData(*mail);
            ++shown;
        }
    }
    // 640 is the height the grid is built with. Five rows need 630 and keep 640; six need 756 and
    // make the list scroll.
    if (auto* rect = mailGridContainer ? mailGridContainer->GetComponent<ui::RectTransform>() : nullptr)
        rect->size.y = std::max(640.0f, static_cast<float>(shown) * (kRowHeight + kRowGap));
    // Goes by the rows shown, so a list holding only skipped entries also brings up the note.
    if (emptyNote) emptyNote->SetActive(shown == 0);
}

void CanvasMailbox::Hide() {
    // Runs OnDisable, which clears the rows.
    gameObject()->SetActive(false);
    SetFundsOrder(kFundsBelow);
}

void CanvasMailbox::RegisterTemplate() {
    // The builder below instantiates the mail view, and Fill instantiates rows by name, so both
    // templates must be registered before a mailbox is built.
    Mail::RegisterTemplate();
    MailContent::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;

        auto* frame = build::Panel(&root, "Frame", {0, 20, 1400, 900}, pal::kPanel);
        frame->GetComponent<Image>()->cornerRadius = 28;
        auto* band = build::Panel(frame, "TitleBand", {0, 0, 1400, 110}, pal::kAccent, {0.5f, 0});
        band->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        band->GetComponent<Image>()->cornerRadius = 28;
        auto* heading = build::Label(band, "Title", {0, 0, 900, 100}, "MAILBOX", 56);
        heading->bold = true;
        heading->color = pal::kText;
        auto* close = build::TextButton(band, "Close", {-70, 0, 84, 84}, "X", pal::kButton, 40, {1, 0.5f});

        auto* view = build::Node(frame, "MailList", {0, 50, 1300, 680}, {0.5f, 0.5f});
        view->AddComponent<Image>()->color = {0, 0, 0, 0.3f};
        auto* scroll = view->AddComponent<ScrollRect>();
        auto* grid = build::Node(view, "MailGrid", {0, 20, 1260, 640}, {0.5f, 0});
        grid->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        scroll->content = grid;
        auto* empty = build::Label(view, "EmptyNote", {0, 0, 900, 80}, "No mail yet.", 36);
        empty->color = pal::kMuted;

        auto* hint = build::Label(frame, "Hint", {0, -40, 1200, 50}, "Tap a mail to read it. Gifts are claimed from the mail.",
                                  26, TextAlign::MiddleCenter, {0.5f, 1});
        hint->color = pal::kMuted;

        auto* contentView = content::Instantiate(MailContent::kTemplate, &root);

        auto* mailbox = root.AddComponent<CanvasMailbox>();
        mailbox->rowTemplate = Mail::kTemplate;
        mailbox->mailGridContainer = grid;
        mailbox->mailContent = contentView->GetComponent<MailContent>();
        mailbox->emptyNote = empty->gameObject();
        close->onClick.AddListener([mailbox] { mailbox->Hide(); });
        // Starts switched off; the callback in Show turns it on.
        root.SetActive(false);
    });
}
