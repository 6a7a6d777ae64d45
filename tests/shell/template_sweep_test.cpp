// Sweeps over every registered screen template, each built alone on top of a fresh world and
// looked at as a player meets it: it builds; a window has a way out; no control is covered by
// another drawn above it (the window's own hit testing); switched-off buttons are drawn
// switched off; texts fit their boxes and stay on their cards; windows are opaque.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "battle/battle_screen.h"
#include "content/delivery.h"
#include "content/template.h"
#include "engine/audio.h"
#include "engine/debug_log.h"
#include "entry/canvas_quit.h"
#include "entry/canvas_title_screen.h"
#include "entry/launcher.h"
#include "entry/setup_password.h"
#include "exams/canvas_chunin_exam_quiz.h"
#include "exams/minigame_multiple_choice.h"
#include "exams/minigame_weapon_weight.h"
#include "guild/guild_screen.h"
#include "hub/canvas_player_status.h"
#include "hub/hub_navigation.h"
#include "hub/main_hub.h"
#include "player/canvas_gear.h"
#include "progression/canvas_jutsu.h"
#include "progression/equipped_jutsu_slot.h"
#include "progression/jutsu_equip_window.h"
#include "player/canvas_items.h"
#include "player/canvas_level_up.h"
#include "player/canvas_profile.h"
#include "player/canvas_team.h"
#include "player/equipped_item_slot.h"
#include "player/item_slot.h"
#include "player/rank_progress.h"
#include "shell/audio_manager.h"
#include "shell/canvas_transition.h"
#include "shell/dynamic_reward_slot.h"
#include "social/canvas_global_chat.h"
#include "social/canvas_mailbox.h"
#include "social/canvas_world_chat.h"
#include "social/leaderboard.h"
#include "social/mail.h"
#include "social/mail_content.h"
#include "game_world.h"
#include "layout_check.h"
#include "ui/layout_check.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/text.h"
#include "ui/widgets.h"

using namespace testing_support;
using ui::Live;

namespace {

using engine::GameObject;

void RegisterEveryTemplate() {
    HubNavigation::RegisterTemplates();
    MainHub::RegisterTemplate();
    CanvasTitleScreen::RegisterTemplate();
    CanvasQuit::RegisterTemplate();
    Launcher::RegisterTemplate();
    SetupPassword::RegisterTemplate();
    CanvasProfile::RegisterTemplate();
    CanvasItems::RegisterTemplate();
    CanvasGear::RegisterTemplate();
    CanvasJutsu::RegisterTemplate();
    EquippedJutsuSlot::RegisterTemplate();
    JutsuEquipWindow::JutsuSlot::RegisterTemplate();
    CanvasTeam::RegisterTemplate();
    CanvasLevelUp::RegisterTemplates();
    EquippedItemSlot::RegisterTemplate();
    ItemSlot::RegisterTemplates();
    RankProgress::RegisterTemplate();
    DynamicRewardSlot::RegisterTemplate();
    CanvasGlobalChat::RegisterTemplate();
    CanvasWorldChat::RegisterTemplate();
    CanvasMailbox::RegisterTemplate();
    Leaderboard::RegisterTemplate();
    Mail::RegisterTemplate();
    MailContent::RegisterTemplate();
}

bool IsControl(const GameObject* o) {
    return Live<ui::Button>(o) || Live<ui::Toggle>(o) || Live<ui::InputField>(o) || Live<ui::Dropdown>(o) ||
           Live<ui::Slider>(o);
}

template <class Visit>
void ForEachActive(GameObject* o, const Visit& visit) {
    if (!o->activeInHierarchy()) return;
    visit(o);
    for (std::size_t i = 0; i < o->childCount(); ++i) ForEachActive(o->child(i), visit);
}

std::string PathOf(const GameObject* o) {
    std::string path = o->name();
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

bool Inside(const ui::Rect& inner, const ui::Rect& outer, float slack = 1) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    ui::Rect i = a.Intersect(b);
    return i.w > 1 && i.h > 1;
}

bool FullScreen(const ui::Rect& r) { return ui::IsFullScreen(r); }

// The card a part sits on: the nearest ancestor drawn as a plain, visible picture.
const GameObject* CardOf(const GameObject* o) {
    for (const GameObject* p = o->parent(); p; p = p->parent()) {
        const ui::Image* image = Live<ui::Image>(p);
        if (image && image->color.a > 0.05f && !FullScreen(ui::WorldRectOf(p))) return p;
    }
    return nullptr;
}

bool IsAncestorOf(const GameObject* a, const GameObject* o) {
    for (const GameObject* p = o; p; p = p->parent()) {
        if (p == a) return true;
    }
    return false;
}

std::string CaptionOf(const GameObject* o) {
    std::string caption;
    ForEachActive(const_cast<GameObject*>(o), [&](GameObject* c) {
        if (auto* t = Live<ui::Text>(c); t && caption.empty()) caption = t->text;
    });
    return caption;
}

bool ClosesLike(const GameObject* button) {
    static const std::set<std::string> captions = {"X", "Close", "Back", "OK", "Got it", "Got it!", "Cancel",
                                                   "No", "Close Game", "Done", "Continue", "Give Up"};
    if (captions.count(CaptionOf(button))) return true;
    const std::string& name = button->name();
    for (const char* word : {"Close", "Back", "Cancel", "Ok"}) {
        if (name.find(word) != std::string::npos) return true;
    }
    return false;
}

// A window: a visible picture of at least this size that is not the full-screen shade.
bool IsWindow(const GameObject* o) {
    const ui::Image* image = Live<ui::Image>(o);
    if (!image || image->color.a <= 0.05f) return false;
    ui::Rect r = ui::WorldRectOf(o);
    return !FullScreen(r) && r.w >= 600 && r.h >= 250;
}

// Screens without a way back by design: the loading overlay and the curtain go by
// themselves, the launcher hands over to the title, the title is the first screen, and the
// error screen's button (which ends the game) appears with the error it is filled with.
const std::set<std::string> kNoWayOutByDesign = {CanvasLoading::kTemplate, CanvasTransition::kTemplate,
                                                 Launcher::kTemplate, CanvasTitleScreen::kTemplate,
                                                 CanvasError::kTemplate,
                                                 // OK and Claim appear once a level's rewards are listed.
                                                 CanvasLevelUp::kTemplate};
// An exam's test is left by finishing it (every question answered, the time run out): the exam
// screen around it closes on its result.
const std::set<std::string> kLeftByFinishing = {CanvasChuninExamQuiz::kTemplate, MinigameMultipleChoice::kTemplate};
// A gacha pull's result is left by opening every egg, which brings up its close.
const std::set<std::string> kPopupsLeftByFinishing = {"CanvasGacha/Window/PullResult"};
// The password form reads the signed-in account when it opens; the sweep signs nobody in.
const std::set<std::string> kNeedsASignedInAccount = {SetupPassword::kTemplate};
// The battle screen shows its default background when it is enabled, which names a picture of
// the catalogue, and the weapon weights draw their legend from the catalogue's weapons; the
// sweep loads none, so each rightly logs what it lacks.
const std::set<std::string> kNeedsTheCatalogue = {BattleScreen::kTemplate, CanvasMinigameWeaponWeight::kTemplate};

class TemplateSweep : public GameWorld {
protected:
    TemplateSweep() : GameWorld(kAccess | kLoadingKeptUp) {
        PlayAs("sweep-player", "Aki", 12);
        RegisterEveryTemplate();
        Frames(1);
    }

    // Builds the template alone above everything else, shown as its screen shows it.
    GameObject* Build(const std::string& name) {
        engine::DebugLog::ClearRecent();
        GameObject* root = content::Instantiate(name, nullptr);
        if (!root) return nullptr;
        root->SetLayer(100000);
        root->SetActive(true);
        engine::Ref<GameObject> alive = root->ref();
        Frames(1);
        // Pop-ins and listings that run on their own have finished.
        Advance(2);
        // A second single instance (the game manager) removes itself: nothing to look at.
        return alive.get();
    }
    void Drop(GameObject* root) {
        if (root) engine::Destroy(root);
        OverlayManager::Instance->ForceHideAllWindows();
        Frames(1);
    }

    // Every inactive part of the template that is a window (a popup of the screen) is
    // looked at too, one at a time, with the rest as it was built.
    std::vector<GameObject*> Popups(GameObject* root) {
        std::vector<GameObject*> out;
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < o->childCount(); ++i) {
                GameObject* c = o->child(i);
                if (!c->activeSelf() && o->activeInHierarchy()) {
                    c->SetActive(true);
                    if (IsWindow(c)) out.push_back(c);
                    c->SetActive(false);
                } else {
                    stack.push_back(c);
                }
            }
        }
        return out;
    }

    void Look(const std::string& tmpl, GameObject* view, std::vector<std::string>& faults) {
        auto fault = [&](const GameObject* o, const std::string& what) {
            faults.push_back(tmpl + ": " + PathOf(o) + ": " + what);
        };
        // Texts a player cannot read: drawn over one another, or too small (the fit is below).
        for (const std::string& unread : TextFaults(view, {.fits = false, .coveredByPictures = false, .overIcons = false}))
            faults.push_back(tmpl + ": " + unread);
        // Buttons in drawing order, to find a label that one drawn later lies over.
        std::vector<GameObject*> order;
        ForEachActive(view, [&](GameObject* o) { order.push_back(o); });
        for (std::size_t i = 0; i < order.size(); ++i) {
            auto* t = Live<ui::Text>(order[i]);
            if (!t) continue;
            const ui::Rect tr = ui::WorldRectOf(order[i]);
            for (std::size_t j = i + 1; j < order.size(); ++j) {
                GameObject* b = order[j];
                if (!Live<ui::Button>(b) || IsAncestorOf(b, order[i]) || FullScreen(ui::WorldRectOf(b))) continue;
                // A popup's button lies on its own window, which hides what it covers.
                bool onAPopup = false;
                for (const GameObject* p = b->parent(); p && p != view && !onAPopup; p = p->parent())
                    onAPopup = (IsWindow(p) || FullScreen(ui::WorldRectOf(p))) && !IsAncestorOf(p, order[i]);
                if (onAPopup) continue;
                if (Overlap(tr, ui::WorldRectOf(b))) fault(order[i], "label under the button " + PathOf(b));
            }
        }
        ForEachActive(view, [&](GameObject* o) {
            ui::Rect r = ui::VisibleRect(o);
            if (IsControl(o)) {
                ui::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
                if (r.w <= 0 || r.h <= 0 || FullScreen(r)) {
                    // Scrolled out of its view, or a backdrop tap that is reached around the
                    // window it lies under.
                } else if (centre.x < 0 || centre.y < 0 || centre.x > ui::kReferenceWidth ||
                           centre.y > ui::kReferenceHeight) {
                    fault(o, "control off the screen");
                } else {
                    // The centre and four points just inside the corners: a window over a part
                    // of a control takes the presses there.
                    const float dx = r.w * 0.4f, dy = r.h * 0.4f;
                    for (ui::Vec2 at : {centre, ui::Vec2{centre.x - dx, centre.y - dy}, ui::Vec2{centre.x + dx, centre.y - dy},
                                        ui::Vec2{centre.x - dx, centre.y + dy}, ui::Vec2{centre.x + dx, centre.y + dy}}) {
                        GameObject* hit = ui::HitTest(at);
                        if (!ui::PressReaches(o, at) && !ui::UnderAModal(hit, o)) {
                            fault(o, "covered by " + (hit ? PathOf(hit) : std::string("nothing")));
                            break;
                        }
                    }
                }
                if (auto* b = Live<ui::Button>(o); b && !b->interactable && !ui::ShownDisabled(o))
                    fault(o, "switched off but drawn as on");
                if (const GameObject* card = CardOf(o); card && !Inside(ui::WorldRectOf(o), ui::WorldRectOf(card)))
                    fault(o, "hangs off its card " + card->name());
            }
            if (auto* t = Live<ui::Text>(o); t && !t->text.empty()) {
                if (t->IsOverflowing()) fault(o, "text \"" + t->text + "\" does not fit its box");
                if (const GameObject* card = CardOf(o); card && !Inside(ui::WorldRectOf(o), ui::WorldRectOf(card), 2))
                    fault(o, "text sticks out of " + card->name());
            }
            // A window that holds controls, not inside another one, hides what is behind it.
            if (IsWindow(o) && !CardOf(o) && Live<ui::Image>(o)->color.a < 0.99f) {
                bool holdsControls = false;
                ForEachActive(o, [&](GameObject* c) { holdsControls = holdsControls || (c != o && IsControl(c)); });
                if (holdsControls) fault(o, "translucent window");
            }
        });
    }
};

TEST_F(TemplateSweep, EveryTemplateBuildsHasAWayOutAndShowsEveryControlUncovered) {
    std::vector<std::string> names = content::Templates::Names();
    ASSERT_GT(names.size(), 30u);
    std::vector<std::string> faults;
    for (const std::string& name : names) {
        if (!content::Templates::Find(name)) {
            faults.push_back(name + ": does not build");
            continue;
        }
        GameObject* root = Build(name);
        if (!root) continue;
        for (const auto& line : engine::DebugLog::Recent()) {
            if (line.level == engine::LogLevel::Error && !kNeedsASignedInAccount.count(name) &&
                !kNeedsTheCatalogue.count(name))
                faults.push_back(name + ": logged while building: " + line.message);
        }
        Look(name, root, faults);

        // A screen that is a window, and every popup window inside it, has a way out.
        bool rootIsWindow = false;
        ForEachActive(root, [&](GameObject* o) { rootIsWindow = rootIsWindow || IsWindow(o); });
        std::vector<GameObject*> windows = Popups(root);
        if (rootIsWindow && !kNoWayOutByDesign.count(name)) windows.insert(windows.begin(), root);
        if (kLeftByFinishing.count(name)) windows.clear();
        for (GameObject* window : windows) {
            if (name == CanvasLevelUp::kTemplate) continue;
            bool popup = window != root;
            if (popup && kPopupsLeftByFinishing.count(PathOf(window))) continue;
            if (popup) window->SetActive(true);
            // A close control anywhere on the screen counts while a press reaches it (the
            // team's close button also closes the teammate preview over it).
            bool wayOut = name == CanvasQuit::kTemplate;  // the back key closes it
            ForEachActive(root, [&](GameObject* o) {
                if (wayOut || !Live<ui::Button>(o) || !ClosesLike(o)) return;
                ui::Rect r = ui::VisibleRect(o);
                wayOut = ui::ClickHandlerOf(ui::HitTest({r.x + r.w / 2, r.y + r.h / 2})) == o;
            });
            if (!wayOut) faults.push_back(name + ": " + PathOf(window) + ": no way to close it");
            if (popup) {
                Look(name, root, faults);
                window->SetActive(false);
            }
        }
        Drop(root);
    }
    std::ostringstream all;
    for (const auto& f : faults) all << f << "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
}

// Every clip a screen holds, on its sound sources or in the audio manager's lists, is a file of
// the content: the window would report each missing one the first time it plays.
TEST_F(TemplateSweep, EverySoundATemplateHoldsIsAContentFile) {
    std::set<std::string> missing;
    std::set<std::string> held;
    for (const std::string& name : content::Templates::Names()) {
        if (!content::Templates::Find(name)) continue;
        GameObject* root = Build(name);
        if (!root) continue;
        std::vector<std::string> clips;
        std::vector<engine::AudioSource*> sources;
        root->GetComponentsInChildren(sources, true);
        for (const engine::AudioSource* source : sources) clips.push_back(source->clip);
        std::vector<AudioManager*> managers;
        root->GetComponentsInChildren(managers, true);
        for (const AudioManager* manager : managers) {
            clips.insert(clips.end(), manager->bgms.begin(), manager->bgms.end());
            clips.insert(clips.end(), manager->sfxs.begin(), manager->sfxs.end());
        }
        for (const std::string& clip : clips) {
            if (clip.empty()) continue;
            held.insert(clip);
            if (!content::Delivery::Resolve(clip)) missing.insert(name + ": " + clip);
        }
        Drop(root);
    }
    EXPECT_GE(held.size(), 25u) << "the music, the shared effects, the tap and the battle's token sounds";
    std::ostringstream all;
    for (const auto& m : missing) all << m << "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:\n" << all.str();
}

}  // namespace
