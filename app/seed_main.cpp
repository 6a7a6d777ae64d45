// Readies a stopped game's data folder for a test: fields of documents its store already holds
// are set from a seed file (the store seed's form, backend/store_seed.h), through the store
// itself, so every write keeps the store's versions and change log as the game's own do.
//
//   korvalemish-seed DATA_DIR SEED.json
//
// "{player}" in a document path stands for the one character of the folder's signed-in
// account (its account file and account document), so a seed can make the character a
// script made through the character creation strong without knowing its id. The game must
// not be running on the folder.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "backend/firebase_manager.h"
#include "backend/store_seed.h"
#include "docdb/sqlite_store.h"
#include "engine/paths.h"
#include "services/sign_in.h"

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "korvalemish-seed: %s\n", why.c_str());
    return 1;
}

// The id of the account's only character, or nothing with the reason in `why`.
std::optional<std::string> OwnCharacter(docdb::Store& store, std::string& why) {
    if (!std::filesystem::exists(services::LocalSignIn::AccountFile())) {
        why = "the folder has no account file: play the character creation first";
        return std::nullopt;
    }
    // Read, never chosen: a folder without a character is refused, not given a new account.
    std::optional<std::string> email = engine::ReadFile(services::LocalSignIn::AccountFile());
    while (email && !email->empty() && std::isspace(static_cast<unsigned char>(email->back()))) email->pop_back();
    if (!email || !services::LocalSignIn::IsUsableEmail(*email)) {
        why = "the account file cannot be read";
        return std::nullopt;
    }
    auto account = store.Get(std::string(FirebaseManager::kAccountsCollection) + "/" + *email);
    if (!account.ok() || !account.value.exists()) {
        why = "no account document for " + *email;
        return std::nullopt;
    }
    const docdb::Value* ids = docdb::FindField(*account.value.data, "user_ids");
    const docdb::List* list = ids ? ids->if_list() : nullptr;
    const std::string* id = list && list->size() == 1 ? (*list)[0].if_text() : nullptr;
    if (!id) {
        why = "the account " + *email + " does not hold exactly one character";
        return std::nullopt;
    }
    // It goes into the seed's text, so it must be a plain document id.
    const bool plain = !id->empty() && std::all_of(id->begin(), id->end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    if (!plain) {
        why = "the account's character id is not a document id";
        return std::nullopt;
    }
    return *id;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR SEED.json\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dataDir = argv[1];
    if (!std::filesystem::is_directory(dataDir)) return Fail("no data folder " + dataDir.string());
    engine::Paths::SetDataDir(dataDir);
    std::optional<std::string> seed = engine::ReadFile(argv[2]);
    if (!seed) return Fail(std::string("cannot read ") + argv[2]);

    docdb::SqliteOptions options;
    options.file = docdb::SqliteStore::DefaultFile();
    if (!std::filesystem::exists(options.file)) return Fail("no document store " + options.file.string());
    auto opened = docdb::SqliteStore::Open(options);
    if (!opened.ok()) return Fail("the document store cannot be opened: " + opened.message);
    docdb::Store& store = *opened.value;

    std::string text = *seed;
    if (const std::string mark = "{player}"; text.find(mark) != std::string::npos) {
        std::string why;
        std::optional<std::string> player = OwnCharacter(store, why);
        if (!player) return Fail(why);
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + player->size()))
            text.replace(at, mark.size(), *player);
    }
    const StoreSeed::Result result = StoreSeed::UpdateText(store, text);
    if (!result.error.empty()) return Fail(result.error);
    std::printf("korvalemish-seed: %d documents updated in %s\n", result.written, options.file.string().c_str());
    return 0;
}
