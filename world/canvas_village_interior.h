// The base of every village building panel: opening, closing, sliding and the funds bar.
#pragma once

#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// A building of the village opens as an interior that slides over the village screen. The
// interior is open exactly while its object is active; switching it on raises the funds bar
// above it (order 3) and slides it in, and Hide slides it out, the object switching itself
// off when the slide ends. Interiors that add their own switch-on behaviour call this base's
// OnEnable first; those that lower the funds bar again do it in their own OnDisable.
//
// The panel's animator (taken in Awake) holds the two states "SlideIn" and "SlideOut"; the
// base places the panel from the state's progress, so the motion follows the animator.
// Main thread only.
class CanvasVillageInterior : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr const char* kSlideIn = "SlideIn";
    static constexpr const char* kSlideOut = "SlideOut";
    static constexpr double kSlideTime = 0.35;
    // How far right of its place the panel starts and ends its slide (reference canvas).
    static constexpr float kSlideDistance = 1920;
    static constexpr int kFundsOrderOpen = 3;

    engine::Animator* animator = nullptr;
    // Filled by BuildFrame: the title, the close control (it calls Toggle) and the area
    // under the title where the interior lays out its own controls.
    ui::Text* title = nullptr;
    ui::Button* btnClose = nullptr;
    engine::GameObject* body = nullptr;

    // Opens a closed panel and closes (slides out) an open one; a panel sliding out opens
    // again at once. Bound to the building's button and the panel's close control.
    void Toggle();
    // Slides the panel out; it switches itself off at the end of the slide.
    void Hide();
    // A hook the panel's bindings call by name: the slide-in's last keyframe calls it once the
    // panel stands in place (the Kage room shows its mission scroll there); the base does nothing.
    static constexpr const char* kOnEnableEvent = "_OnEnable";
    virtual void _OnEnable() {}
    bool OnAnimationEvent(const engine::AnimationEventKey& key) override;

    // Active and not on its way out.
    bool IsOpen() const;
    bool IsSliding() const;

    // Builds the frame every interior shares on the template's root: a full-screen panel with
    // the title, the close control, the body area and the animator with both slide states.
    // The root is left switched off (a building opens when its button is pressed). T is the
    // interior's own class, added to the root and returned.
    template <class T>
    static T* Build(engine::GameObject& root, const std::string& titleText) {
        T* interior = root.AddComponent<T>();
        BuildFrame(root, *interior, titleText);
        return interior;
    }

    // The least form of a building whose interior a later part of the game fills: the frame
    // with a line saying what it will hold.
    static void BuildLeastForm(engine::GameObject& root, const std::string& titleText, const std::string& willHold);

protected:
    void Awake() override;
    // The switch-on behaviour: raises the funds bar and slides in.
    void OnEnable() override;
    void LateUpdate() override;

private:
    static void BuildFrame(engine::GameObject& root, CanvasVillageInterior& interior, const std::string& titleText);
    void Place();
};
