// A fresh world for the social tests: engine, temporary store file, game manager, access layer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/firebase_manager.h"
#include "social/mail.h"
#include "social/mail_claim.h"
#include "social/mail_content.h"
#include "data/save_manager.h"
#include "docdb/sqlite_store.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"
#include "guild/guild_status.h"
#include "shell/canvas_error.h"
#include "shell/canvas_loading.h"
#include "shell/confirmation_panel.h"
#include "shell/game_manager.h"
#include "shell/overlay_manager.h"
#include "test_world.h"
#include "ui/text.h"

namespace social_test {

inline docdb::FailureRule FailNext(unsigned ops, std::string prefix = "", int count = 1) {
    docdb::FailureRule rule;
    rule.ops = ops;
    rule.path_prefix = std::move(prefix);
    rule.count = count;
    return rule;
}

inline std::unique_ptr<docdb::SqliteStore> OpenStore(const std::filesystem::path& file) {
    docdb::SqliteOptions options;
    options.file = file;
    auto opened = docdb::SqliteStore::Open(std::move(options));
    EXPECT_TRUE(opened.ok()) << opened.message;
    return std::move(opened.value);
}

inline void ResetSocialStatics() {
    FirebaseManager::lastGuildName.clear();
    GuildStatus::GuildId.clear();
    GuildStatus::GuildName.clear();
    Mail::Click = nullptr;
    MailContent::OnDelete = nullptr;
}

class SocialWorld : public ::testing::Test {
protected:
    SocialWorld() {
        world.emplace();
        storeFile = world->dataDir() / "docdb.sqlite";
        store = OpenStore(storeFile);
        FirebaseManager::SetDefaultDatabase(store.get());
        ResetSocialStatics();
        gameManager = GameManager::Create();
        // The virtual clock runs far ahead of a loaded machine's real one; the overlay's
        // time-out is not what these tests are about.
        gameManager->canvasLoading->timeOut = 1e9;
        access = FirebaseManager::Create();
    }

    ~SocialWorld() override {
        // The world goes first (its objects stop their listeners), then the stores finish
        // their jobs; what they posted must not run in a later test.
        world.reset();
        store.reset();
        engine::MainThread::Clear();
        FirebaseManager::SetDefaultDatabase(nullptr);
        ResetSocialStatics();
    }

    // Makes a character with this user id the played one.
    PlayerData& PlayAs(const std::string& userId, const std::string& name = "Aki", int level = 10) {
        SaveManager* saves = SaveManager::Create();
        saves->data = PlayerData();
        saves->data->id = userId;
        saves->data->name = name;
        saves->data->level = level;
        return *saves->data;
    }

    bool ErrorShown() const { return gameManager->canvasError->gameObject()->activeSelf(); }
    // "FBFS_4001" and the like; empty when the error screen is hidden.
    std::string ShownCode() const {
        if (!ErrorShown()) return "";
        const std::string& text = gameManager->canvasError->errorCode->text;
        const std::string prefix = "Error code: ";
        auto end = text.find('\n');
        return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size(), end - prefix.size()) : text;
    }
    static std::string CodeOf(ErrorCode code) {
        return std::string(ErrorCodePrefix(code)) + "_" + std::to_string(ErrorCodeNumber(code));
    }

    bool LoadingShown() const { return gameManager->canvasLoading->gameObject()->activeSelf(); }
    // The confirmation popup's message while it is up; empty otherwise.
    std::string Popup() const {
        ConfirmationPanel* panel = OverlayManager::Instance->confirmationPanel;
        return panel->gameObject()->activeInHierarchy() ? panel->message->text : std::string();
    }
    void DismissPopup() { OverlayManager::Instance->ForceHideAllWindows(); }

    void Frames(int n) { world->Frames(n); }
    void Advance(double seconds) { world->Advance(seconds); }
    // Virtual seconds; generous, since a loaded machine answers slowly in real time.
    bool Until(const std::function<bool()>& predicate, double limitSeconds = 300) {
        return world->Until(predicate, limitSeconds);
    }
    // Every store request started before has completed and its continuation has run.
    void Settle() {
        bool done = false;
        store->GetAsync("settle/marker", [&done](const docdb::Result<docdb::Snapshot>&) { done = true; });
        EXPECT_TRUE(Until([&done] { return done; }));
        Frames(3);
    }

    docdb::Document Fields(const std::string& path) {
        auto got = store->Get(path);
        EXPECT_TRUE(got.ok() && got.value.exists()) << path;
        return got.value.data.value_or(docdb::Document{});
    }
    bool Missing(const std::string& path) {
        auto got = store->Get(path);
        return got.ok() && !got.value.exists();
    }
    int IntAt(const std::string& path, const std::string& fieldPath) {
        auto got = store->Get(path);
        if (!got.ok() || !got.value.exists()) return -1;
        const docdb::Value* v = docdb::FindPath(*got.value.data, fieldPath);
        return v ? v->ToInt32() : -1;
    }

    std::optional<testing_support::TestWorld> world;
    std::filesystem::path storeFile;
    std::unique_ptr<docdb::SqliteStore> store;
    GameManager* gameManager = nullptr;
    FirebaseManager* access = nullptr;
};

}  // namespace social_test
