// The player fighter's casts: skill asset loading, the QTE step, the CP cost, the spawned skill
// object, the taijutsu hit and recoil, and the animation states with their events.
#include <cmath>
#include <string>

#include "battle/atb_system.h"
#include "battle/battle_questions.h"
#include "battle/battle_system.h"
#include "battle/canvas_battle_speed.h"
#include "battle/jutsu.h"
#include "battle/jutsu_visual_catalogue.h"
#include "battle/player.h"
#include "content/template.h"
#include "data/jutsu_manager.h"
#include "data/text_format.h"
#include "engine/debug_log.h"
#include "hub/hub_screen.h"
#include "pvp/live_pvp_system.h"
#include "shell/audio_manager.h"
#include "shell/game_manager.h"

namespace {
// Carries a cast from the chosen skill to its hit, mostly through animation events. CastJutsu or
// CastTalent records the skill, starts a time limit and loads the asset. The finished load starts
// an animation whose events return through OnAnimationEvent: the QTE step, the payment in
// PostCastJutsu, then PerformJutsu, which leads to a spawned skill object. A taijutsu skips the
// first animation and the QTE and hits through the held instance. castedJutsu and castedTalent
// exclude each other, and castSerial_ tells a late step that its cast is over. Paths that give up
// must call ResumeScheduler, or the paused battle stays paused.
LivePvpSystem* Live() { return BattleQuestions::IsOnlinePvp() ? LivePvpSystem::Instance : nullptr; }

// Hidden while a skill loads and shown again on every way out of the load, including failure and
// an abandoned cast. Without a battle or the control it does nothing.
void ShowSpeedControl(bool show) {
    if (BattleSystem::Instance && BattleSystem::Instance->canvasBattleSpeed) BattleSystem::Instance->canvasBattleSpeed->Show(show);
}

// The inactive holder of the loaded skill instance, so the instance never runs on its own.
engine::GameObject* SkillHolder(engine::GameObject* owner) {
    // Found by name, so all casts of one fighter share a single holder.
    if (engine::GameObject* found = owner->FindChild("LoadedSkill")) return found;
    engine::GameObject* holder = engine::GameObject::Create("LoadedSkill", owner);
    holder->SetActive(false);
    return holder;
}

// Builds a clip of timing and events only; callers that have pictures add the frames afterwards.
engine::AnimationClip EventClip(const std::string& name, double length, std::vector<engine::AnimationEventKey> events) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.events = std::move(events);
    return clip;
}
}  // namespace

// ---- Starting a cast --------------------------------------------------------------------------

void Player::CastJutsu(const SOJutsu& jutsu) {
    HideWeapon();
    // Loading takes several frames and the fighter may be destroyed meanwhile, so the callback
    // holds a reference it can test.
    engine::Ref<Player> self = RefAs(this);
    LoadJutsuAsset(jutsu, [self] {
        if (self) self->OnJutsuAssetLoaded();
    });
}

void Player::CastTalent(const TalentSkill& skill) {
    HideWeapon();
    engine::Ref<Player> self = RefAs(this);
    LoadTalentAsset(skill, [self] {
        if (self) self->OnTalentAssetLoaded();
    });
}

void Player::LoadJutsuAsset(const SOJutsu& jutsu, std::function<void()> onFinish) {
    castedJutsu = jutsu;
    // Clearing the other kind matters: CastCost and PerformJutsu look at castedJutsu first, so a
    // leftover jutsu would be charged and played in place of a talent.
    castedTalent.reset();
    if (jutsu.susanooType == SusanooType::Trigger) spawnSusanoo = true;
    // Started ahead of the load, so the resume count it notes cannot already include a resume
    // caused by this cast.
    WatchCast("the cast of " + (jutsu.name.empty() ? jutsu.id : jutsu.name));
    // The routine is remembered so AbandonCast can stop a load that is still waiting.
    loadRoutine_ = StartRoutine(LoadSkillAsset(jutsu.assetRef.reference, "Loading jutsu...", ApplicationCondition::AnyJutsu,
                                               "failed to load jutsu ", std::move(onFinish)));
}

void Player::LoadTalentAsset(const TalentSkill& skill, std::function<void()> onFinish) {
    castedTalent = skill;
    // The counterpart of the reset in LoadJutsuAsset: from here on the cast is a talent and
    // nothing else.
    castedJutsu.reset();
    WatchCast("the cast of " + skill.name);
    loadRoutine_ = StartRoutine(LoadSkillAsset(skill.assetRef.reference, "Loading talent...", ApplicationCondition::AnyTalent,
                                               "failed to load talent ", std::move(onFinish)));
}

// Returns true once the cast has started, not when it has ended. On false nothing was started and
// the turn is still the caller's to finish.
bool Player::CastSusanoo(int form) {
    const SOJutsu* jutsu = JutsuManager::Instance ? JutsuManager::Instance->GetSusanooData(form) : nullptr;
    if (!jutsu) {
        engine::DebugLog::Error("no Titan form " + std::to_string(form) + " in the jutsu catalogue; " + name +
                                " acts without it");
        return false;
    }
    CastJutsu(*jutsu);
    return true;
}

// ---- The bound on an action ------------------------------------------------------------------------

void Player::WatchCast(std::string what) {
    // Counted up even when no watch is started, because SpawnJutsuRoutine also compares this
    // number to recognise an outdated cast.
    ++castSerial_;
    ATBSystem* atb = BattleSystem::Instance ? BattleSystem::Instance->atbSystem : nullptr;
    // Online battles get no local time limit, and without a scheduler there is nothing to keep
    // waiting.
    if (!atb || BattleQuestions::IsOnlinePvp()) return;
    StartRoutine(CastWatch(castSerial_, atb->resumeRequests(), std::move(what)));
}

engine::Routine Player::CastWatch(unsigned serial, unsigned long resumesAtStart, std::string what) {
    co_await engine::Seconds{kCastTimeLimit};
    // Looked up again after the wait, since the battle that existed at the start may be gone by
    // now.
    ATBSystem* atb = BattleSystem::Instance ? BattleSystem::Instance->atbSystem : nullptr;
    // A later cast has its own bound; a cast that asked the battle to go on has ended.
    if (serial != castSerial_ || !atb || !atb->isPausedx || atb->resumeRequests() != resumesAtStart) co_return;
    AbandonCast(what);
}

void Player::AbandonCast(const std::string& what) {
    engine::DebugLog::Warning(TextFormat::Format("{0} by {1} did not end within {2} s; the battle goes on",
                                                  what, name, static_cast<int>(kCastTimeLimit)));
    // Stopped first, so the load cannot finish later and start the animation of a cast whose data
    // is cleared below.
    if (loadRoutine_) StopRoutine(loadRoutine_);
    loadRoutine_ = 0;
    // The skill object may already be on the field; it is removed so it cannot act in a later
    // turn.
    if (Jutsu* placed = currentJutsu.get()) engine::Destroy(placed->gameObject());
    currentJutsu = {};
    castedJutsu.reset();
    castedTalent.reset();
    if (screens.focusCamera) screens.focusCamera(false);
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    ShowSpeedControl(true);
    // The animation that never raised its event stops, so it cannot raise it in a later turn.
    if (animator && animator->HasState("Idle")) animator->Play("Idle");
    // Comes last, because the meters run again from here and the next turn should find the old
    // cast cleared away.
    ResumeScheduler();
}

engine::Routine Player::LoadSkillAsset(std::string reference, std::string loadingText, ApplicationCondition condition,
                                       std::string failText, std::function<void()> onFinish) {
    GameManager* manager = GameManager::Instance;
    if (manager) manager->ShowLoadingNoDarkBg(loadingText);
    ShowSpeedControl(false);
    // The previous skill's handle is given back before it is overwritten, so at most one skill
    // asset is held per fighter.
    skillAssetHandle.Release();
    skillAssetHandle = HubScreen::LoadTemplate(reference);
    while (skillAssetHandle.IsValid() && !skillAssetHandle.IsDone()) co_await engine::NextFrame{};
    // An invalid handle leaves the wait at once and is caught here like a failed load.
    if (skillAssetHandle.Status() != content::OpStatus::Succeeded) {
        // The handle's own error text is preferred; when it is empty, the reference at least tells
        // which asset was asked for.
        engine::DebugLog::Error(failText + (skillAssetHandle.Error().empty() ? reference : skillAssetHandle.Error()));
        // The cast is over and so is the turn: the overlay goes and the meters fill again,
        // rather than the battle waiting for a load that will never come.
        castedJutsu.reset();
        castedTalent.reset();
        if (GameManager::Instance) GameManager::Instance->HideLoading();
        ShowSpeedControl(true);
        ResumeScheduler();
        co_return;
    }
    // Gear and passive talent effects for casting apply only after a successful load, so a failed
    // cast triggers none of them.
    ApplyGearEffects(condition, nullptr);
    ApplyPassiveTalentEffects(condition, nullptr);
    // An instance left over from an earlier cast is removed before the new one takes its place
    // under the holder.
    if (skillAsset) engine::Destroy(skillAsset);
    skillAsset = content::Instantiate(reference, SkillHolder(gameObject()));
    // SpawnJutsuRoutine instantiates from this name again; the held instance itself is used only
    // for taijutsu.
    skillAssetName = reference;
    // The next step starts before the overlay is hidden. In an offline battle this call already
    // begins the animation.
    if (onFinish) onFinish();
    if (GameManager::Instance) GameManager::Instance->HideLoading();
    ShowSpeedControl(true);
}

void Player::OnJutsuAssetLoaded() {
    // In a live battle both devices start the cast animation once both have loaded; the room
    // tells that moment.
    if (LivePvpSystem* live = Live()) {
        // The answer from the room can arrive after the fighter is gone, so it is tested before
        // the animation starts.
        engine::Ref<Player> self = RefAs(this);
        return live->SendJutsuLoadFinishSignal([self] {
            if (self) self->BeginCastAnimation();
        });
    }
    BeginCastAnimation();
}

void Player::OnTalentAssetLoaded() {
    // The same wait for both sides as for a jutsu; offline the animation starts at once.
    if (LivePvpSystem* live = Live()) {
        engine::Ref<Player> self = RefAs(this);
        return live->SendJutsuLoadFinishSignal([self] {
            if (self) self->PlayAnim("CastTalent");
        });
    }
    PlayAnim("CastTalent");
}

void Player::BeginCastAnimation() {
    // A taijutsu has no separate cast animation. It goes straight to payment and recoil, so
    // ShowJutsuQTE is not reached and no QTE appears.
    if (castedJutsu && castedJutsu->IsTaijutsu()) return PostCastJutsu();
    PlayAnim("Cast");
}

// ---- The QTE step and the cost ----------------------------------------------------------------

void Player::ShowJutsuQTE() {
    // Decides whether the player sees the QTE. In each case either PostCastJutsu runs now, or the
    // QTE screen opens and the payment waits.
    GameManager* manager = GameManager::Instance;
    BattleSystem* battle = BattleSystem::Instance;
    const bool vip = manager && manager->IsVip();
    const bool overdriveOn = manager && manager->isOverdriveEnabled;
    // For a VIP player offline the QTE counts as solved: its tokens fill the overdrive meter and
    // the event is switched off. The call then passes the next test because vip is true, finds
    // qteEnabled false, and ends in the last PostCastJutsu.
    if (!Live() && IsHumanPlayer() && vip) {
        if (battle) battle->isJutsuTokenPerfect = true;
        if (castedJutsu) {
            if (screens.autoAddOverdriveMeterFill) screens.autoAddOverdriveMeterFill(castedJutsu->jutsuQte.tokens);
            castedJutsu->qteEnabled = false;
        }
    }
    // A live battle never opens the QTE, nor does a battle with overdrive off and no VIP. Both
    // count as perfect timing.
    if (Live() || (!overdriveOn && !vip)) {
        if (battle) battle->isJutsuTokenPerfect = true;
        return PostCastJutsu();
    }
    if (castedJutsu && castedJutsu->qteEnabled && IsHumanPlayer() && screens.showJutsuQte) {
        if (screens.focusCamera) screens.focusCamera(true);
        // Returns without paying. The cast continues only when PostCastJutsu is called later, so
        // the QTE screen has to lead back to it.
        return screens.showJutsuQte(castedJutsu->jutsuQte);
    }
    // A jutsu whose QTE cannot be shown (no QTE screen, or a fighter nobody steers) counts as
    // perfectly timed; otherwise its damage would be halved for a QTE nobody saw.
    if (castedJutsu && castedJutsu->qteEnabled && battle) battle->isJutsuTokenPerfect = true;
    PostCastJutsu();
}

void Player::ShowTalentQTE() {
    GameManager* manager = GameManager::Instance;
    // The same gate as the jutsu event: only with the events switched on and not skipped
    // by the VIP pass, and never in a live battle, whose turns do not wait for it.
    const bool shown = manager && manager->isOverdriveEnabled && !manager->IsVip() && !Live() && IsHumanPlayer() &&
                       castedTalent && screens.showTalentQte;
    // When the event is not shown, the cast goes straight on to payment, as it does for a jutsu.
    if (!shown) return PostCastJutsu();
    if (screens.focusCamera) screens.focusCamera(true);
    // All talents share one QTE definition, whereas each jutsu brings its own.
    screens.showTalentQte(kTalentQte);
}

// The CP the current cast takes, or 0 when nothing is being cast. It only computes; PostCastJutsu
// does the paying.
int Player::CastCost() const {
    int cost = 0;
    if (castedJutsu) {
        cost = castedJutsu->cpCost;
    } else if (castedTalent) {
        const int skillLevel = playerTalent ? playerTalent->GetTalentSkillLevel(*castedTalent) : 0;
        cost = castedTalent->CalculateCp(level, skillLevel);
    }
    // Excitation makes any cast free, so it is tested before the surcharges.
    if (HasEffect(EffectKind::Excitation)) return 0;
    if (castedJutsu) {
        // Each CpCost effect is taken from this unchanged base, so several of them add up and do
        // not compound. With a base of 200 and effects of 0.25 and 0.5, the cost is 200 + 50 + 100
        // = 350. Each part is rounded up by itself: 0.25 of 30 is 7.5 and adds 8. Talents take no
        // surcharge.
        const int base = cost;
        for (const Effect& e : effects) {
            if (e.name == EffectKind::CpCost) cost += static_cast<int>(std::ceil(static_cast<double>(e.percentage) * base));
        }
    }
    return cost;
}

void Player::PostCastJutsu() {
    if (screens.focusCamera) screens.focusCamera(false);
    // The one place where a cast is paid for. It comes after the QTE and before the skill
    // animation, so a cast whose load failed costs nothing.
    AddCp(-CastCost());
    SetPostCastEffectColor();
    if (castedJutsu) AudioManager::CueJutsu(castedJutsu->GetIdPrefixCapitalized());
    // A talent plays the plain follow-up, a taijutsu takes its recoil first, and other jutsus
    // choose between the short follow-up and the longer one with hand seals. Both follow-ups lead
    // to PerformJutsu through their event.
    if (castedTalent) {
        PlayAnim("PostCast");
    } else if (castedJutsu && castedJutsu->IsTaijutsu()) {
        TakeTaijutsuRecoil();
    } else {
        PlayAnim(castedJutsu && castedJutsu->useHandSeals ? "PostCastHandSeal" : "PostCast");
    }
    if (screens.showTechniquePreview) {
        if (castedTalent) screens.showTechniquePreview(castedTalent->name, castedTalent->icon);
        else if (castedJutsu) screens.showTechniquePreview(castedJutsu->name, castedJutsu->icon);
    }
}

void Player::TakeTaijutsuRecoil() {
    double factor = 0.05;
    // The expert effect takes its share off the 5 %: a percentage of 0.5 gives a factor of 0.025,
    // and 1 removes the recoil.
    if (const Effect* expert = FirstEffect(EffectKind::TaijutsuExpert)) factor = 0.05 - expert->percentage * 0.05;
    // Measured on max HP, not on current HP, so a weakened caster can fall to it. With MaxHp 1010
    // it is floor(50.5) = 50, or floor(25.25) = 25 with an expert percentage of 0.5. ChooseJutsu
    // relies on the same 5 %.
    const int recoil = static_cast<int>(std::floor(factor * MaxHp()));
    SpawnEffectText(TextFormat::Format("Taijutsu Damage ({0})", recoil), DamageTextKind::Damage);
    CutHp(recoil);
    // A recoil that fells the caster ends the cast there.
    if (isDead) return;
    // Goes directly to the skill's own animation; the PostCast states and PerformJutsu are not
    // part of this path.
    if (castedJutsu) PlaySkillAnimation(castedJutsu->animationName, true);
}

// ---- The skill object ---------------------------------------------------------------------------

void Player::PerformJutsu() {
    if (castedJutsu) return PlaySkillAnimation(castedJutsu->animationName, castedJutsu->IsTaijutsu());
    if (castedTalent) PlaySkillAnimation(castedTalent->animationName, false);
}

void Player::NextJutsuState() {
    // The reference is empty before a skill object is placed and after it is destroyed; a late
    // event then has no effect.
    if (Jutsu* jutsu = currentJutsu.get()) jutsu->NextState();
}

void Player::SpawnJutsu() { StartRoutine(SpawnJutsuRoutine()); }

engine::Routine Player::SpawnJutsuRoutine() {
    // Taken before the wait, so a cast that begins in the meantime gives a different number
    // afterwards.
    const unsigned serial = castSerial_;
    // The asset is null after ReleaseCastSkillHandle and until a load finishes, so an early event
    // waits here for it.
    co_await engine::Until{[this] { return skillAsset != nullptr; }};
    // The cast this event belonged to was given up; the asset is a later cast's.
    if (serial != castSerial_) co_return;
    engine::GameObject* parent = gameObject()->parent() ? gameObject()->parent() : nullptr;
    // A fresh instance beside the fighter, under the same parent. The held one sits under an
    // inactive object and would not run.
    engine::GameObject* placed = content::Instantiate(skillAssetName, parent);
    Jutsu* jutsu = placed ? placed->GetComponent<Jutsu>() : nullptr;
    if (!jutsu) {
        engine::DebugLog::Error("skill object without its jutsu: " + skillAssetName);
        if (placed) engine::Destroy(placed);
        // Without a skill object nothing would end this turn, so the battle is told to go on.
        ResumeScheduler();
        co_return;
    }
    // A template authored without its definition takes the cast one.
    if (castedJutsu && !jutsu->jutsuInfo) jutsu->jutsuInfo = castedJutsu;
    currentJutsu = jutsu->RefAs(jutsu);
    // The caster is set after jutsuInfo, so the definition is already present when SetData runs.
    jutsu->SetData(this);
    if (castedTalent) jutsu->talentSkill = *castedTalent;
    if (BattleSystem::Instance) BattleSystem::Instance->state().lastCastJutsu = jutsu->RefAs(jutsu);
}

void Player::InflictTaijutsuDamage() {
    if (!castedJutsu || !castedJutsu->IsTaijutsu()) {
        engine::DebugLog::Error("Casted jutsu in not a Taijutsu!");
        return;
    }
    // A taijutsu places no object on the field: the held instance is used only for its Jutsu
    // component, which carries out the damage.
    Jutsu* jutsu = skillAsset ? skillAsset->GetComponent<Jutsu>() : nullptr;
    if (!jutsu) {
        engine::DebugLog::Error("skill object without its jutsu: " + skillAssetName);
        // The hit cannot happen, so the turn is ended here and the battle does not wait for it.
        return ResumeScheduler();
    }
    // As with a spawned skill, a definition authored on the template wins and the cast one fills
    // the gap. InflictDamage comes after this.
    if (!jutsu->jutsuInfo) jutsu->jutsuInfo = castedJutsu;
    if (BattleSystem::Instance) BattleSystem::Instance->state().lastCastJutsu = jutsu->RefAs(jutsu);
    jutsu->InflictDamage();
}

void Player::ReleaseCastSkillHandle() {
    // The instance goes before the handle of the asset it was made from. Setting the pointer to
    // null also makes SpawnJutsuRoutine wait for the next load. For a taijutsu this must come
    // after the hit, which reads the instance.
    if (skillAsset) engine::Destroy(skillAsset);
    skillAsset = nullptr;
    skillAssetHandle.Release();
}

// ---- Animation states and events ----------------------------------------------------------------

void Player::AddBattleAnimations(engine::Animator& animator, const FramesOf& framesOf) {
    using Key = engine::AnimationEventKey;
    // framesOf is optional: without it the states have no pictures but keep their length and
    // events, so a cast still runs through all its steps.
    auto clip = [&framesOf](const std::string& frame, double length, std::vector<Key> events) {
        engine::AnimationClip c = EventClip(frame, length, std::move(events));
        if (framesOf) c.frames = framesOf(frame);
        return c;
    };
    // Event times are in seconds and must lie within the clip: here the weapon appears at 0.05 and
    // hits at 0.45 of 0.8. Each function name needs its branch in OnAnimationEvent. The last
    // argument is the state that follows.
    animator.AddState("WeaponAttack", clip("attack", 0.8, {Key(0.05, "ShowWeaponAnimEvent"), Key(0.45, "InflictWeaponDamage")}),
                      "Idle");
    animator.AddState("Charge", clip("cast", 1.0, {Key(0.6, "SpawnChargeEffect")}), "Idle");
    // "Cast" and "CastTalent" differ only in the QTE event they raise, which decides how the cast
    // continues.
    animator.AddState("Cast", clip("cast", 0.8, {Key(0.6, "ShowJutsuQTE")}), "Idle");
    animator.AddState("CastTalent", clip("cast", 0.8, {Key(0.6, "ShowTalentQTE")}), "Idle");
    animator.AddState("PostCast", clip("cast", 0.5, {Key(0.3, "PerformJutsu")}), "Idle");
    animator.AddState("PostCastHandSeal", clip("cast", 0.9, {Key(0.7, "PerformJutsu")}), "Idle");
    animator.AddState("Hurt", clip("hit", 0.35, {}), "Idle");
    // The two death states name no following state, so the fighter does not return to "Idle".
    // "DieNoEvent" shows the same fall without calling PostDeath.
    animator.AddState("Die", clip("fall", 0.6, {Key(0.55, "PostDeath")}));
    animator.AddState("DieNoEvent", clip("fall", 0.6, {}));
    animator.AddState("Revive", clip("idle", 0.5, {}), "Idle");
    animator.AddState("UseItem", clip("cast", 0.8, {Key(0.4, "SpawnItem")}), "Idle");
    for (const auto& [name, animation] : JutsuVisualCatalogue::CasterAnimations()) {
        // Copied before the frames are set, so the shared catalogue entry stays as it is for other
        // fighters.
        engine::AnimationClip c = animation.clip;
        if (framesOf) c.frames = framesOf(animation.frame);
        animator.AddState(name, std::move(c), "Idle");
    }
}

void Player::PlaySkillAnimation(const std::string& state, bool taijutsu) {
    if (!animator) return;
    // The state is added on first use and stays with the animator, so later casts of the same
    // skill skip this block.
    if (!animator->HasState(state)) {
        // A skill animation the visuals file did not bring (or not yet): a plain one whose
        // keyframes the cast needs, so the cast always reaches its hit.
        const auto& known = JutsuVisualCatalogue::CasterAnimations();
        if (auto it = known.find(state); it != known.end()) {
            animator->AddState(state, it->second.clip, "Idle");
        } else if (taijutsu) {
            // The hit at 0.4 s comes before the release at 0.7 s, because InflictTaijutsuDamage
            // needs the instance that the release destroys.
            animator->AddState(state,
                               EventClip(state, 0.8,
                                         {engine::AnimationEventKey(0.4, "InflictTaijutsuDamage"),
                                          engine::AnimationEventKey(0.7, "ReleaseCastSkillHandle")}),
                               "Idle");
        } else {
            // Other skills need only the spawn event; from then on the placed skill object carries
            // the cast.
            animator->AddState(state, EventClip(state, 0.8, {engine::AnimationEventKey(0.2, "SpawnJutsu")}), "Idle");
        }
    }
    animator->Play(state);
}

bool Player::OnAnimationEvent(const engine::AnimationEventKey& key) {
    // Events arrive as names, so a key with a new name needs a branch here as well. True means
    // handled; unknown names go on to the base class. HideBody and PlayAnim are the two branches
    // that read a parameter of the key.
    const std::string& f = key.function;
    if (f == "ShowWeaponAnimEvent") return ShowWeaponAnimEvent(), true;
    if (f == "InflictWeaponDamage") return InflictWeaponDamage(), true;
    if (f == "SpawnChargeEffect") return SpawnChargeEffect(), true;
    if (f == "ShowJutsuQTE") return ShowJutsuQTE(), true;
    if (f == "ShowTalentQTE") return ShowTalentQTE(), true;
    if (f == "PostCastJutsu") return PostCastJutsu(), true;
    if (f == "PerformJutsu") return PerformJutsu(), true;
    if (f == "SpawnJutsu") return SpawnJutsu(), true;
    if (f == "NextJutsuState") return NextJutsuState(), true;
    if (f == "InflictTaijutsuDamage") return InflictTaijutsuDamage(), true;
    if (f == "ReleaseCastSkillHandle") return ReleaseCastSkillHandle(), true;
    if (f == "UseItem") return UseItem(), true;
    if (f == "SpawnItem") return SpawnItem(), true;
    if (f == "HideBody") return HideBody(key.intParameter), true;
    if (f == "HideWeapon") return HideWeapon(), true;
    if (f == "PlayAnim") return PlayAnim(key.stringParameter), true;
    if (f == "PostDeath") return PostDeath(), true;
    return Character::OnAnimationEvent(key);
}
