// The store interface's shared parts: status names, write shorthands, the asynchronous calls.
#include "docdb/store.h"

#include "engine/main_thread.h"

namespace docdb {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a Status is added. The return after it covers a value cast from outside the enum. The results
// are string literals, so the caller frees nothing.
const char* StatusName(Status status) {
    switch (status) {
        case Status::Ok: return "Ok";
        case Status::NotFound: return "NotFound";
        case Status::InvalidArgument: return "InvalidArgument";
        case Status::TooLarge: return "TooLarge";
        case Status::Contention: return "Contention";
        case Status::Aborted: return "Aborted";
        case Status::Unavailable: return "Unavailable";
        case Status::IoError: return "IoError";
        case Status::DataLoss: return "DataLoss";
        case Status::PermissionDenied: return "PermissionDenied";
    }
    return "Unknown";
}

// The first Get that fails ends the loop: its status and message become the result of the whole
// call, and the snapshots read so far are dropped. An empty list of paths gives Ok with an empty
// vector.
Result<std::vector<Snapshot>> Store::GetAll(const std::vector<std::string>& paths) {
    std::vector<Snapshot> snapshots;
    snapshots.reserve(paths.size());
    for (const std::string& path : paths) {
        auto got = Get(path);
        if (!got.ok()) return Result<std::vector<Snapshot>>::Fail(got.outcome());
        snapshots.push_back(std::move(got.value));
    }
    return {Status::Ok, {}, std::move(snapshots)};
}

// Returns a single bit, so the result can be tested with & against a mask such as
// FailureRule::ops.
unsigned OpOfWrite(WriteKind kind) {
    switch (kind) {
        case WriteKind::Set: return kOpSet;
        case WriteKind::Merge: return kOpMerge;
        case WriteKind::Update: return kOpUpdate;
        case WriteKind::Delete: return kOpDelete;
    }
    return kOpSet;
}

ListenerHandle Store::ListenAfter(const std::string& path, std::int64_t afterVersion, SnapshotCallback on_snapshot,
                                  Delivery delivery) {
    // The filter holds its own copies of the version and the callback because it outlives this
    // call. With afterVersion 7, versions 5 and 7 are dropped and 8 passes. Failures pass too,
    // since the test needs s.ok(), so the listener still learns that it has ended.
    return Listen(
        path,
        [afterVersion, on_snapshot = std::move(on_snapshot)](const Result<Snapshot>& s) {
            // Version 0 (deleted, history trimmed) is always news to a listener that saw more.
            if (s.ok() && s.value.version != 0 && s.value.version <= afterVersion) return;
            on_snapshot(s);
        },
        delivery);
}

// The four shorthands are batches of one, so single writes and batches share the path through
// Commit and its rules.
Outcome Store::Set(const std::string& path, Document data) {
    return Commit({Write{WriteKind::Set, path, std::move(data)}});
}
Outcome Store::Merge(const std::string& path, Document data) {
    return Commit({Write{WriteKind::Merge, path, std::move(data)}});
}
Outcome Store::Update(const std::string& path, Document fields) {
    return Commit({Write{WriteKind::Update, path, std::move(fields)}});
}
Outcome Store::Delete(const std::string& path) { return Commit({Write{WriteKind::Delete, path, {}}}); }

// Every completion is posted, so it never runs inside the call that started the request.
void Store::GetAsync(std::string path, SnapshotCallback done) {
    // The job keeps a plain pointer to this store, so the store must stay alive until the job has
    // run. The lambda is mutable so that `done` can be moved on into the posted closure; in a
    // const closure std::move would copy it.
    Dispatch([this, path = std::move(path), done = std::move(done)]() mutable {
        auto result = Get(path);
        engine::MainThread::Post([done = std::move(done), result = std::move(result)] {
            KV_MAIN_THREAD_ONLY("a store completion");
            if (done) done(result);
        });
    });
}

void Store::QueryAsync(Query query, QueryCallback done) {
    Dispatch([this, query = std::move(query), done = std::move(done)]() mutable {
        auto result = RunQuery(query);
        engine::MainThread::Post([done = std::move(done), result = std::move(result)] {
            KV_MAIN_THREAD_ONLY("a store completion");
            if (done) done(result);
        });
    });
}

// The batch is moved into the job, so the caller's vector may go as soon as this returns. A failed
// commit reaches `done` as its Outcome, the same way as a successful one.
void Store::CommitAsync(std::vector<Write> writes, DoneCallback done) {
    Dispatch([this, writes = std::move(writes), done = std::move(done)]() mutable {
        auto result = Commit(writes);
        engine::MainThread::Post([done = std::move(done), result = std::move(result)] {
            KV_MAIN_THREAD_ONLY("a store completion");
            if (done) done(result);
        });
    });
}

void Store::SetAsync(std::string path, Document data, DoneCallback done) {
    CommitAsync({Write{WriteKind::Set, std::move(path), std::move(data)}}, std::move(done));
}
void Store::MergeAsync(std::string path, Document data, DoneCallback done) {
    CommitAsync({Write{WriteKind::Merge, std::move(path), std::move(data)}}, std::move(done));
}
void Store::UpdateAsync(std::string path, Document fields, DoneCallback done) {
    CommitAsync({Write{WriteKind::Update, std::move(path), std::move(fields)}}, std::move(done));
}
void Store::DeleteAsync(std::string path, DoneCallback done) {
    CommitAsync({Write{WriteKind::Delete, std::move(path), {}}}, std::move(done));
}

void Store::RunTransactionAsync(TransactionBody body, DoneCallback done, TransactionOptions options) {
    // The body stays in the job and is handed to RunTransaction, which does any retrying itself,
    // so `done` is posted once, with the final outcome.
    Dispatch([this, body = std::move(body), done = std::move(done), options]() mutable {
        auto result = RunTransaction(body, options);
        engine::MainThread::Post([done = std::move(done), result = std::move(result)] {
            KV_MAIN_THREAD_ONLY("a store completion");
            if (done) done(result);
        });
    });
}

}  // namespace docdb
