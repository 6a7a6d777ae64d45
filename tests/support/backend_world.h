// A fresh world for the back-end tests: engine, temporary store file, game manager and access layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "backend/backend_config.h"
#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "data/save_manager.h"
#include "docdb/sqlite_store.h"
#include "engine/main_thread.h"
#include "shell/canvas_error.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "test_world.h"
#include "ui/text.h"

namespace backend_test {

// A UTC date-time from its fields.
inline GameUtility::DateTime Utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int micros = 0) {
    using namespace std::chrono;
    return GameUtility::DateTime{sys_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} + seconds{s} +
           microseconds{micros};
}

// The request shapes, opened up so each can be driven directly.
class ShapeProbe : public FirebaseManager {
public:
    using FirebaseManager::DeleteDocument;
    using FirebaseManager::IncrementAwaited;
    using FirebaseManager::MergeDocument;
    using FirebaseManager::MergeLogged;
    using FirebaseManager::NoFailureCheck;
    using FirebaseManager::ReadDocument;
    using FirebaseManager::ReadQuery;
    using FirebaseManager::SetDocument;
    using FirebaseManager::StartIncrement;
    using FirebaseManager::UpdateDocument;
};

class BackendWorld : public ::testing::Test {
protected:
    BackendWorld() {
        world.emplace();
        docdb::SqliteOptions options;
        options.file = world->dataDir() / "docdb.sqlite";
        auto opened = docdb::SqliteStore::Open(std::move(options));
        EXPECT_TRUE(opened.ok()) << opened.message;
        store = std::move(opened.value);
        FirebaseManager::SetDefaultDatabase(store.get());
        GameUtility::TimeServerIndex = 0;
        GameUtility::ServerTimeFailures = 0;
        BackendConfig::Clear();
        gameManager = GameManager::Create();
        access = engine::GameObject::Create("FirebaseManager")->AddComponent<ShapeProbe>();
    }

    ~BackendWorld() override {
        // The world goes first (its objects stop their listeners), then the store finishes its
        // jobs; what they posted must not run in a later test.
        world.reset();
        store.reset();
        engine::MainThread::Clear();
        FirebaseManager::SetDefaultDatabase(nullptr);
        BackendConfig::Clear();
        GameUtility::TimeServerIndex = 0;
        GameUtility::ServerTimeFailures = 0;
    }

    // Makes a character with this user id the played one.
    PlayerData& PlayAs(const std::string& userId) {
        SaveManager* saves = SaveManager::Create();
        saves->data = PlayerData();
        saves->data->id = userId;
        return *saves->data;
    }

    bool ErrorShown() const { return gameManager->canvasError->gameObject()->activeSelf(); }
    // "FBFS_3002" and the like, from the error screen's code line; empty when it is hidden.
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

    void Frames(int n) { world->Frames(n); }
    void Advance(double seconds) { world->Advance(seconds); }
    // Pumps frames until the predicate holds or `realSeconds` of wall-clock time pass, for
    // waits that real time-outs end (the virtual clock does not move a socket's deadline).
    bool UntilReal(const std::function<bool()>& predicate, double realSeconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!predicate() && std::chrono::steady_clock::now() < deadline) {
            world->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return predicate();
    }
    bool Until(const std::function<bool()>& predicate, double limitSeconds = 30) {
        return world->Until(predicate, limitSeconds);
    }
    // Waits until every store request started before has completed and its continuation has
    // run: the store carries requests out in order, and their completions queue in order.
    void Settle() {
        bool done = false;
        store->GetAsync("settle/marker", [&done](const docdb::Result<docdb::Snapshot>&) { done = true; });
        EXPECT_TRUE(Until([&] { return done; }));
        Frames(2);
    }
    // A listener of the test's own on a document, registered before the writes it waits for:
    // once it has seen the latest version, any other live listener there has been handed it.
    struct Sentinel {
        std::string path;
        std::shared_ptr<std::int64_t> seen = std::make_shared<std::int64_t>(-1);
        docdb::ListenerHandle handle;
    };
    Sentinel Watch(const std::string& path) {
        Sentinel sentinel;
        sentinel.path = path;
        sentinel.handle = store->Listen(path, [seen = sentinel.seen](const docdb::Result<docdb::Snapshot>& s) {
            if (s.ok()) *seen = s.value.version;
        });
        return sentinel;
    }
    void WaitFor(Sentinel& sentinel) {
        auto latest = store->Get(sentinel.path).value.version;
        EXPECT_TRUE(Until([&] { return *sentinel.seen >= latest; }));
        Frames(2);
        sentinel.handle.Remove();
    }

    std::optional<testing_support::TestWorld> world;
    std::unique_ptr<docdb::SqliteStore> store;
    GameManager* gameManager = nullptr;
    ShapeProbe* access = nullptr;
};

}  // namespace backend_test
