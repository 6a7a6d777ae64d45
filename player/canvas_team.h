// The team screen: listed teammates, adding by ID, more places, the search bird, rest resets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "docdb/value.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

class TeammatePreview;
namespace engine {
class AudioSource;
}

// One row of the list.
class TeammateSlot : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "TeammateSlot";

    ui::Text* name = nullptr;
    ui::Text* level = nullptr;
    ui::Image* element = nullptr;
    ui::Image* rank = nullptr;
    engine::GameObject* sleep = nullptr;
    engine::GameObject* checkmark = nullptr;
    std::function<void(const docdb::Document&)> OnClick;
    std::function<void(const std::string&)> OnWatchAd;

    void SetData(const docdb::Document& document, bool resting);
    void Preview();
    const std::string& UserId() const { return userId_; }
    bool Resting() const { return resting_; }

    static void RegisterTemplate();

private:
    docdb::Document document_;
    bool resting_ = false;
    std::string userId_;
};

// The panel that shows the player the bird found.
class SearchResult : public engine::Behaviour {
public:
    ui::Text* playerName = nullptr;
    ui::Text* playerLevel = nullptr;
    ui::Text* playerElement = nullptr;
    ui::Text* playerId = nullptr;

    void SetData(const docdb::Document& document, const std::string& userId);
    void CopyId();
};

// A hub screen (Create). The list is rebuilt from the player's user document each time the
// screen shows; rows appear in the order their documents arrive. Adverts belong to the
// economy screens: `showInterstitialAd` plays the advert of the unit id and calls back when it
// has been closed, set by the game manager that owns the adverts; without it the rest reset
// tells the player none is available. Main thread only.
class CanvasTeam : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasTeam";
    static constexpr int kUserIdLength = 17;
    static constexpr int kSlotStep = 4;
    static constexpr int kSlotCost = 400;
    static constexpr int kMaxFriends = 24;
    static constexpr int kSearchCost = 5000;

    static inline std::function<void(const std::string& adId, std::function<void()> onClosed)> showInterstitialAd;

    std::string interstitialAdId = "team_rest_reset";
    engine::GameObject* grid = nullptr;
    ui::InputField* tfUserId = nullptr;
    engine::GameObject* teamPanel = nullptr;
    engine::GameObject* searchPanel = nullptr;
    ui::Button* btnClose = nullptr;
    ui::Text* friendsCount = nullptr;
    TeammatePreview* teammatePreview = nullptr;
    SearchResult* searchResult = nullptr;
    ui::Text* adLimit = nullptr;

    void Toggle();
    void Add();
    void AddMoreSlots();
    void SearchPlayer();
    void ShowAdLimit();

    int FriendsMax() const { return friendsMax; }
    const std::vector<docdb::Value>& FriendIds() const { return friendIds; }
    std::vector<TeammateSlot*> Rows() const;

    static CanvasTeam* Create(engine::GameObject* parent);
    static void RegisterTemplate();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadTeam(std::function<void()> then);
    void ClearTeam();
    bool IsListed(const std::string& userId) const;
    void SetFriendsCount(int maximum);
    void OpenPreview(const docdb::Document& document);
    void WatchAd(const std::string& userId);
    void AfterAd();

    std::vector<docdb::Value> friendIds;
    int friendsMax = 0;
    // Each load of the list counts up; answers of an older load (the list was reloaded while
    // they were on their way) are dropped, so no stale or doubled row appears.
    int loadGeneration_ = 0;
    engine::AudioSource* searchSound = nullptr;
    std::string adTeammateId;
    int dailyAdResetLimit = 10;
};
