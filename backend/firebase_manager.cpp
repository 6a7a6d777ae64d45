// The access layer's core: creation, the listener registry and the shared request shapes.
#include "backend/firebase_manager.h"

#include <memory>

#include "data/game_shell.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "engine/main_thread.h"

namespace {

// Wraps the store handle in common request shapes: a request is described for the log, sent, and
// on failure reported through ReportFailure, while its success callback runs only if it succeeded.
// GetAsync and QueryAsync instead pass the raw result on, failures included. Without a handle, the
// callback-style requests post an Unavailable failure to the main thread, so it takes the same
// route as a failure from the store. Listeners live in a map by document id until they are
// replaced or stopped, at the latest in OnDestroy. Awake must have run before requests can reach
// the store.
docdb::Outcome NoDatabase() { return {docdb::Status::Unavailable, "no database handle"}; }

}  // namespace

void FirebaseManager::Awake() {
    // A later object keeps the earlier registration but still holds the handle, so whatever
    // created it can use it.
    if (engine::RegisterInstance(Instance, this)) {
        engine::DontDestroyOnLoad(gameObject());
        UserAccess::Register(this);
    }
    firestoreDb = DefaultDatabase();
}

void FirebaseManager::OnDestroy() {
    StopAllListeners();
    // This and the next call also run for an object whose registration Awake turned down, so both
    // have to cope with an object that is not the registered one.
    engine::UnregisterInstance(Instance, this);
    UserAccess::Unregister(this);
}

FirebaseManager* FirebaseManager::Create() {
    // Makes repeated calls share one object; Instance is filled in by Awake, not here.
    if (Instance) return Instance;
    auto* object = engine::GameObject::Create("FirebaseManager");
    return object->AddComponent<FirebaseManager>();
}

// ---- Listener registry ---------------------------------------------------------------

void FirebaseManager::ListenToDocument(const std::string& collection, const std::string& documentId,
                                       SnapshotCallback onSnapshot) {
    // The key is the document id without its collection: listening to users/a1 and then to
    // guilds/a1 leaves only the second. The old listener is stopped even when the missing handle
    // prevents a new one.
    StopDocumentListener(documentId);
    if (!firestoreDb) {
        engine::DebugLog::Error("Listener on " + collection + "/" + documentId + ": " + NoDatabase().message);
        return;
    }
    std::string path = DocumentPath(collection, documentId);
    // The callback holds its own copies of the path and of onSnapshot, since it outlives this call
    // and the arguments with it.
    listeners[documentId] = firestoreDb->Listen(
        path, [path, onSnapshot = std::move(onSnapshot)](const docdb::Result<docdb::Snapshot>& result) {
            if (!result.ok()) {
                // The store ends a failed listener; its registration stays until stopped.
                engine::DebugLog::Error("Listener on " + path + " ended: " + result.message);
                return;
            }
            if (onSnapshot) onSnapshot(result.value);
        });
}

void FirebaseManager::StopDocumentListener(const std::string& key) {
    auto it = listeners.find(key);
    if (it == listeners.end()) return;
    // The handle leaves the map before Remove runs, so code that listens or stops again under this
    // key meanwhile finds a consistent map. An unknown key is simply ignored.
    docdb::ListenerHandle handle = std::move(it->second);
    listeners.erase(it);
    handle.Remove();
}

void FirebaseManager::StopAllListeners() {
    // Swapped out first: a snapshot callback run by Remove's caller may not re-enter a map
    // that is being walked.
    std::map<std::string, docdb::ListenerHandle> stopping;
    stopping.swap(listeners);
    for (auto& [key, handle] : stopping) handle.Remove();
}

// ---- Conversions ---------------------------------------------------------------------

std::string FirebaseManager::DocumentPath(std::string_view collection, std::string_view id) {
    std::string path;
    path.reserve(collection.size() + id.size() + 1);
    path.append(collection).append("/").append(id);
    return path;
}

std::string FirebaseManager::DocumentPath(std::string_view collection, std::string_view id,
                                          std::string_view subCollection, std::string_view subId) {
    // For example, users, a1, items and b2 give users/a1/items/b2.
    return DocumentPath(collection, id) + "/" + DocumentPath(subCollection, subId);
}

std::optional<docdb::Document> FirebaseManager::ToMap(const docdb::Snapshot& snapshot) { return snapshot.data; }

std::string FirebaseManager::OwnUserId() {
    SaveManager* manager = SaveManager::Instance;
    // Empty while there is no save manager or it holds no data. OwnUserPath then yields "users/",
    // which names no document, so callers need a loaded save first.
    return manager && manager->data ? manager->data->id : std::string();
}

std::string FirebaseManager::OwnUserPath() { return DocumentPath("users", OwnUserId()); }

// ---- Request shapes ------------------------------------------------------------------

void FirebaseManager::ReportFailure(std::optional<ErrorCode> code, const std::string& what,
                                    const docdb::Outcome& outcome) {
    engine::DebugLog::Error(what + " failed: " + docdb::StatusName(outcome.status) + ": " + outcome.message);
    // Without a code the failure is only logged, which lets a caller fail without showing the
    // player anything.
    if (!code) return;
    if (GameShell::Instance()) GameShell::Instance()->ShowError(*code, "", "");
    else engine::DebugLog::Error("No game manager to show error " + std::string(ErrorCodeName(*code)));
}

// Nothing is logged or shown here: `done` receives failures as well and has to check the result
// itself.
void FirebaseManager::GetAsync(std::string path, docdb::SnapshotCallback done) {
    if (!firestoreDb) {
        engine::MainThread::Post([done = std::move(done)] { done(docdb::Result<docdb::Snapshot>::Fail(NoDatabase())); });
        return;
    }
    firestoreDb->GetAsync(std::move(path), std::move(done));
}

void FirebaseManager::QueryAsync(docdb::Query query, docdb::QueryCallback done) {
    if (!firestoreDb) {
        engine::MainThread::Post([done = std::move(done)] { done(docdb::Result<std::vector<docdb::Snapshot>>::Fail(NoDatabase())); });
        return;
    }
    firestoreDb->QueryAsync(std::move(query), std::move(done));
}

void FirebaseManager::ReadDocument(std::string path, std::optional<ErrorCode> code, SnapshotCallback onRead) {
    // Built before the path is moved into the store call below, and kept by the callback for its
    // failure message.
    std::string what = "Read of " + path;
    auto done = [code, what = std::move(what), onRead = std::move(onRead)](docdb::Result<docdb::Snapshot> result) {
        // A failed read ends in the report and onRead is never called, so a caller must not rely
        // on onRead to end a waiting state.
        if (!result.ok()) return ReportFailure(code, what, result.outcome());
        if (onRead) onRead(result.value);
    };
    if (!firestoreDb) {
        engine::MainThread::Post([done = std::move(done)] { done(docdb::Result<docdb::Snapshot>::Fail(NoDatabase())); });
        return;
    }
    firestoreDb->GetAsync(std::move(path), std::move(done));
}

void FirebaseManager::ReadQuery(docdb::Query query, std::optional<ErrorCode> code, QueryResultCallback onRead) {
    // Takes the collection's name now, because the query itself is moved away below.
    std::string what = "Query of " + query.collection;
    auto done = [code, what = std::move(what),
                 onRead = std::move(onRead)](const docdb::Result<std::vector<docdb::Snapshot>>& result) {
        if (!result.ok()) return ReportFailure(code, what, result.outcome());
        if (onRead) onRead(result.value);
    };
    if (!firestoreDb) {
        engine::MainThread::Post([done = std::move(done)] {
            done(docdb::Result<std::vector<docdb::Snapshot>>::Fail(NoDatabase()));
        });
        return;
    }
    firestoreDb->QueryAsync(std::move(query), std::move(done));
}

// The shared end of the merge, set, update and delete helpers, which differ only in the kind and
// data they pass. As with reads, onDone runs on success alone.
void FirebaseManager::Write(docdb::Write write, std::optional<ErrorCode> code, Action onDone) {
    std::string what = "Write of " + write.path;
    auto done = [code, what = std::move(what), onDone = std::move(onDone)](const docdb::Outcome& outcome) {
        if (!outcome.ok()) return ReportFailure(code, what, outcome);
        if (onDone) onDone();
    };
    if (!firestoreDb) {
        engine::MainThread::Post([done = std::move(done)] { done(NoDatabase()); });
        return;
    }
    std::vector<docdb::Write> writes;
    // Pushed rather than given in a braced list, because an initializer list would copy the write
    // and its document.
    writes.push_back(std::move(write));
    firestoreDb->CommitAsync(std::move(writes), std::move(done));
}

void FirebaseManager::MergeDocument(std::string path, docdb::Document data, std::optional<ErrorCode> code,
                                    Action onDone) {
    Write({docdb::WriteKind::Merge, std::move(path), std::move(data)}, code, std::move(onDone));
}

void FirebaseManager::SetDocument(std::string path, docdb::Document data, std::optional<ErrorCode> code,
                                  Action onDone) {
    Write({docdb::WriteKind::Set, std::move(path), std::move(data)}, code, std::move(onDone));
}

void FirebaseManager::UpdateDocument(std::string path, docdb::Document fields, std::optional<ErrorCode> code,
                                     Action onDone) {
    Write({docdb::WriteKind::Update, std::move(path), std::move(fields)}, code, std::move(onDone));
}

void FirebaseManager::DeleteDocument(std::string path, std::optional<ErrorCode> code, Action onDone) {
    // A deletion carries no fields, hence the empty document.
    Write({docdb::WriteKind::Delete, std::move(path), {}}, code, std::move(onDone));
}

void FirebaseManager::MergeLogged(std::string path, docdb::Document data) {
    // The error code is fixed, so a failure shows the user-update error whichever document the
    // path names.
    MergeDocument(std::move(path), std::move(data), ErrorCode::FBFS_CantUpdateUser,
                  [] { engine::DebugLog::Info("success"); });
}

namespace {

// The continuation's view of one awaited update; shared so a routine stopped early leaves
// the store's callback something valid to write into.
struct AwaitedUpdateState {
    // The wait in UpdateAwaited watches this flag and reads the outcome once it is true.
    bool done = false;
    docdb::Outcome outcome;
};

}  // namespace

// The parameters are taken by value because they must live in the coroutine's frame: references to
// a caller's temporaries would dangle after the first suspension. A failure is only logged here,
// with no error code shown.
engine::Routine FirebaseManager::UpdateAwaited(std::string path, docdb::Document fields, std::string what,
                                               Action onDone) {
    auto state = std::make_shared<AwaitedUpdateState>();
    if (firestoreDb) {
        firestoreDb->UpdateAsync(path, std::move(fields), [state](const docdb::Outcome& outcome) {
            state->outcome = outcome;
            // Set after the outcome, so that whoever sees the flag finds the outcome in place.
            state->done = true;
        });
    } else {
        state->outcome = NoDatabase();
        // Marks the request as finished at once, so a missing handle passes through the same wait
        // and failure log as a failed update.
        state->done = true;
    }
    // The frame holds `state`; the predicate captures only a plain pointer, because a wait
    // temporary with owning captures is destroyed twice by this compiler's coroutines.
    const AwaitedUpdateState* watched = state.get();
    co_await engine::Until{[watched] { return watched->done; }};
    if (!state->outcome.ok()) {
        engine::DebugLog::Error(what + " failed: " + docdb::StatusName(state->outcome.status) + ": " +
                                state->outcome.message);
        co_return;
    }
    if (onDone) onDone();
}

// Not a coroutine itself: it prepares the arguments and hands on the routine of UpdateAwaited. The
// current value is not read first; the amount travels as a docdb::Increment.
engine::Routine FirebaseManager::IncrementAwaited(std::string path, std::string fieldPath, std::int64_t amount,
                                                  Action onDone) {
    docdb::Document fields;
    fields.emplace(fieldPath, docdb::Increment(amount));
    // Needs its own statement before the call, since path is moved there and the order in which
    // arguments are evaluated is not fixed.
    std::string what = "Increment of " + path + " " + fieldPath;
    return UpdateAwaited(std::move(path), std::move(fields), std::move(what), std::move(onDone));
}

void FirebaseManager::StartIncrement(std::string path, std::string fieldPath, std::int64_t amount, Action onDone) {
    // The routine runs on this component. If it is stopped during the wait, onDone does not run
    // although the update has already been handed to the store.
    StartRoutine(IncrementAwaited(std::move(path), std::move(fieldPath), amount, std::move(onDone)));
}
