// Reading catalogue files entry by entry, and handing the lists to the managers.
#include "data/catalogue_loader.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "content/delivery.h"
#include "data/challenge_codec.h"
#include "data/dialogue_codec.h"
#include "data/gacha_codec.h"
#include "data/item_codec.h"
#include "data/jutsu_codec.h"
#include "data/material_codec.h"
#include "data/offline_boss_codec.h"
#include "data/pet_codec.h"
#include "data/resource_codec.h"
#include "data/talent_codec.h"
#include "data/talent_manager.h"
#include "engine/debug_log.h"
#include "engine/paths.h"

namespace {

// What one entry's reading ends in: nothing on success, else why it was skipped. A success
// may still carry the key that lookups use, so duplicates can be reported.
struct EntryOutcome {
    // Empty means success, and ReadCatalogueText tests just this member. A codec that fails must
    // therefore give a message that is not empty, or the entry would be counted as loaded.
    std::string error;
    std::string list;  // the list the entry joined ("Weapon", "fire", ...)
    std::string key;   // the entry's id within that list
};

using KindReader = EntryOutcome (*)(const Json& entry, CatalogueData& data);

// Shared last step of the list readers: a failed read passes its message on and leaves `list`
// untouched, a good one is appended, which keeps file order. `listName` and `key` together
// identify the entry for the duplicate check.
template <class T>
EntryOutcome Keep(CodecResult<T> read, std::vector<T>& list, std::string listName, std::string key) {
    if (!read) return {std::move(read.message), {}, {}};
    list.push_back(std::move(read.value));
    return {{}, std::move(listName), std::move(key)};
}

// The codec function is a template argument and not a parameter, so the lambdas in KindReaders
// need no capture and can convert to the plain function pointer KindReader.
template <class T, CodecResult<T> (*Read)(const Json&)>
EntryOutcome ReadItem(const Json& entry, std::vector<T>& list, const char* listName) {
    CodecResult<T> read = Read(entry);
    // Taken before the call to Keep, because `read` is moved there and the order in which
    // arguments are evaluated is not fixed. A failed read has no id to show, so its key stays
    // empty.
    std::string key = read ? std::to_string(read.value.GetId()) : std::string();
    return Keep(std::move(read), list, listName, std::move(key));
}

// A jutsu has no list of its own kind: the school in its id picks one, so "fire-..." joins the
// fire list. The school also serves as the list name in the duplicate check, matching the names
// KeysOf uses.
EntryOutcome ReadJutsuEntry(const Json& entry, CatalogueData& data) {
    CodecResult<SOJutsu> read = JutsuCodec::ReadJutsu(entry);
    if (!read) return {std::move(read.message), {}, {}};
    std::string school(read.value.School());
    std::vector<SOJutsu>* list = data.jutsu.SchoolList(school);
    // A null list means the codec accepted the entry but its school is unknown. That is reported
    // here like a codec error, and nothing is stored.
    if (!list) {
        return {"member \"id\" names no school before its hyphen (fire, water, lightning, earth, wind, taijutsu, genjutsu): \"" +
                    read.value.id + "\"",
                {}, {}};
    }
    // Copied out now, since the next line moves the jutsu, id included, into the list.
    std::string key = read.value.id;
    return Keep(std::move(read), *list, school, std::move(key));
}

// The placeholder is a single value and not a list, so the result is assigned directly instead of
// going through Keep. A failed read leaves the value already held in place.
EntryOutcome ReadEmptyJutsu(const Json& entry, CatalogueData& data) {
    CodecResult<SOJutsu> read = JutsuCodec::ReadJutsu(entry);
    if (!read) return {std::move(read.message), {}, {}};
    data.jutsu.empty = std::move(read.value);
    return {{}, "EmptyJutsu", "placeholder"};
}

// The codec writes straight into data.resources, and its result carries only the key to report.
// This is why there is no Keep step here.
EntryOutcome ReadResources(const Json& entry, CatalogueData& data) {
    CodecResult<std::string> read = ResourceCodec::Read(entry, data.resources);
    if (!read) return {std::move(read.message), {}, {}};
    return {{}, "Resources", std::move(read.value)};
}

// Maps the "kind" text of an entry to its reader, matched exactly and with case. When adding a
// kind that fills a list, also add that list to KeysOf under the same list name; otherwise
// duplicates in different files go unnoticed.
const std::map<std::string, KindReader, std::less<>>& KindReaders() {
    // Built once, on the first call, and shared afterwards. Callers can thus compare iterators
    // from separate calls, as ReadCatalogueText does with find and end.
    static const std::map<std::string, KindReader, std::less<>> readers = {
        {"Weapon", [](const Json& e, CatalogueData& d) { return ReadItem<SOWeapon, ItemCodec::ReadWeapon>(e, d.items.weaponsInfo, "Weapon"); }},
        {"Clothing", [](const Json& e, CatalogueData& d) { return ReadItem<SOClothing, ItemCodec::ReadClothing>(e, d.items.clothesInfo, "Clothing"); }},
        {"Back", [](const Json& e, CatalogueData& d) { return ReadItem<SOBack, ItemCodec::ReadBack>(e, d.items.backsInfo, "Back"); }},
        {"Hair", [](const Json& e, CatalogueData& d) { return ReadItem<SOHair, ItemCodec::ReadHair>(e, d.items.hairsInfo, "Hair"); }},
        {"Consumable", [](const Json& e, CatalogueData& d) { return ReadItem<SOConsumable, ItemCodec::ReadConsumable>(e, d.items.consumablesInfo, "Consumable"); }},
        {"Accessory", [](const Json& e, CatalogueData& d) { return ReadItem<SOAccessory, ItemCodec::ReadAccessory>(e, d.items.accsInfo, "Accessory"); }},
        {"Jutsu", ReadJutsuEntry},
        {"EmptyJutsu", ReadEmptyJutsu},
        {"Susanoo", [](const Json& e, CatalogueData& d) {
             CodecResult<SusanooData> read = JutsuCodec::ReadSusanoo(e);
             std::string key = read ? std::to_string(read.value.id) : std::string();
             return Keep(std::move(read), d.jutsu.susanoos, "Susanoo", std::move(key));
         }},
        {"Material", [](const Json& e, CatalogueData& d) {
             CodecResult<SOMaterial> read = MaterialCodec::Read(e);
             std::string key = read ? read.value.id : std::string();
             return Keep(std::move(read), d.materials.materials, "Material", std::move(key));
         }},
        {"Pet", [](const Json& e, CatalogueData& d) {
             CodecResult<SOPet> read = PetCodec::ReadPet(e);
             std::string key = read ? read.value.Id() : std::string();
             return Keep(std::move(read), d.content.pets, "Pet", std::move(key));
         }},
        {"PetAttacks", [](const Json& e, CatalogueData& d) {
             CodecResult<PetAttackList> read = PetCodec::ReadAttackList(e);
             // Attack lists are identified by their asset reference, not by an "id" member. KeysOf
             // must build the same key.
             std::string key = read ? read.value.assetRef.reference : std::string();
             return Keep(std::move(read), d.content.petAttacks, "PetAttacks", std::move(key));
         }},
        {"Dialogue", [](const Json& e, CatalogueData& d) {
             CodecResult<SODialogue> read = DialogueCodec::Read(e);
             std::string key = read ? read.value.id : std::string();
             return Keep(std::move(read), d.content.dialogues, "Dialogue", std::move(key));
         }},
        {"GachaPool", [](const Json& e, CatalogueData& d) {
             CodecResult<GachaPool> read = GachaCodec::ReadPool(e);
             std::string key = read ? read.value.id : std::string();
             return Keep(std::move(read), d.content.gachaPools, "GachaPool", std::move(key));
         }},
        {"Challenge", [](const Json& e, CatalogueData& d) {
             CodecResult<SOChallenge> read = ChallengeCodec::Read(e);
             std::string key = read ? std::to_string(read.value.id) : std::string();
             return Keep(std::move(read), d.content.challenges, "Challenge", std::move(key));
         }},
        {"OfflineBoss", [](const Json& e, CatalogueData& d) {
             CodecResult<SOHuntingHouseOfflineBoss> read = OfflineBossCodec::Read(e);
             std::string key = read ? read.value.id : std::string();
             return Keep(std::move(read), d.content.offlineBosses, "OfflineBoss", std::move(key));
         }},
        {"Resources", ReadResources},
        {"Talent", [](const Json& e, CatalogueData& d) {
             CodecResult<Talent> read = TalentCodec::ReadTalent(e);
             // Talents are identified by name, so two talents with one name count as duplicates.
             std::string key = read ? read.value.name : std::string();
             return Keep(std::move(read), d.talents, "Talent", std::move(key));
         }},
    };
    return readers;
}

// "entry 3 (id 7)": entries count from 0, as in the file; the id as authored, if any.
std::string EntryLabel(std::size_t index, const Json& entry) {
    std::string label = "entry " + std::to_string(index);
    auto id = entry.is_object() ? entry.find("id") : entry.end();
    // The object test comes first, so `id` is dereferenced only when it points at a member. An
    // explicit null id is treated like a missing one.
    if (!entry.is_object() || id == entry.end() || id->is_null()) return label + " (no id)";
    if (id->is_string()) return label + " (id \"" + id->get<std::string>() + "\")";
    // Any other type is printed as its JSON text: the number 7 gives "(id 7)", and an id of a
    // wrong type still shows up in the message as it was written.
    return label + " (id " + id->dump() + ")";
}

std::string FilePrefix(std::string_view reference) { return "Catalogue \"" + std::string(reference) + "\""; }

// Single path for errors, so the debug log and data.errors hold the same lines. The message is
// logged before it is moved into the list.
void Reject(CatalogueData& data, std::string message) {
    engine::DebugLog::Error(message);
    data.errors.push_back(std::move(message));
}

// Keys repeated within `entries` collapse into one, since the set ignores a pair it already holds.
void AddKeys(std::set<std::pair<std::string, std::string>>& keys, const std::string& list, const auto& entries, auto key) {
    for (const auto& entry : entries) keys.emplace(list, key(entry));
}

// The keys every list of `data` holds now.
std::set<std::pair<std::string, std::string>> KeysOf(const CatalogueData& data) {
    // Keys are pairs of list name and id, so weapon 3 and hair 3 do not clash. Numeric ids are
    // turned into text exactly as the readers do it; a different format here would hide
    // duplicates.
    std::set<std::pair<std::string, std::string>> keys;
    auto itemKey = [](const auto& item) { return std::to_string(item.GetId()); };
    AddKeys(keys, "Weapon", data.items.weaponsInfo, itemKey);
    AddKeys(keys, "Clothing", data.items.clothesInfo, itemKey);
    AddKeys(keys, "Back", data.items.backsInfo, itemKey);
    AddKeys(keys, "Hair", data.items.hairsInfo, itemKey);
    AddKeys(keys, "Consumable", data.items.consumablesInfo, itemKey);
    AddKeys(keys, "Accessory", data.items.accsInfo, itemKey);
    // Each name must be one that SchoolList knows, because its result is dereferenced without a
    // test.
    for (const char* school : {"fire", "water", "lightning", "earth", "wind", "taijutsu", "genjutsu"}) {
        AddKeys(keys, school, *data.jutsu.SchoolList(school), [](const SOJutsu& jutsu) { return jutsu.id; });
    }
    AddKeys(keys, "Susanoo", data.jutsu.susanoos, [](const SusanooData& form) { return std::to_string(form.id); });
    AddKeys(keys, "Material", data.materials.materials, [](const SOMaterial& material) { return material.id; });
    AddKeys(keys, "Pet", data.content.pets, [](const SOPet& pet) { return pet.Id(); });
    AddKeys(keys, "PetAttacks", data.content.petAttacks, [](const PetAttackList& list) { return list.assetRef.reference; });
    AddKeys(keys, "Dialogue", data.content.dialogues, [](const SODialogue& dialogue) { return dialogue.id; });
    AddKeys(keys, "GachaPool", data.content.gachaPools, [](const GachaPool& pool) { return pool.id; });
    AddKeys(keys, "Challenge", data.content.challenges, [](const SOChallenge& challenge) { return std::to_string(challenge.id); });
    AddKeys(keys, "OfflineBoss", data.content.offlineBosses, [](const SOHuntingHouseOfflineBoss& boss) { return boss.id; });
    AddKeys(keys, "Talent", data.talents, [](const Talent& talent) { return talent.name; });
    return keys;
}

}  // namespace

void CatalogueLoader::ReadCatalogueText(std::string_view reference, std::string_view text, CatalogueData& data) {
    // With the last argument false the parser throws nothing on bad input and returns a discarded
    // value, which the next line turns into an error for the whole file.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return Reject(data, FilePrefix(reference) + " is not valid JSON; the whole file is skipped");
    // A root that is not an object gets the end iterator, and the check below tests the root again
    // before it touches `entries`.
    auto entries = root.is_object() ? root.find("entries") : root.end();
    if (!root.is_object() || entries == root.end() || !entries->is_array()) {
        return Reject(data, FilePrefix(reference) + " has no list \"entries\"; the whole file is skipped");
    }
    // Counted once the entry list is found, so a file whose entries are all rejected still counts
    // as read, while one that fails the checks above does not.
    ++data.filesRead;
    // Rebuilt for every file from what `data` holds already, so an id used in an earlier file is
    // found as well as one used earlier in this file.
    std::set<std::pair<std::string, std::string>> keys = KeysOf(data);
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const Json& entry = (*entries)[i];
        // Start of every message about this entry, for example: Catalogue
        // "catalogues/weapons.json", entry 3 (id 7): . It is built before the checks so that each
        // of them can use it.
        std::string where = FilePrefix(reference) + ", " + EntryLabel(i, entry) + ": ";
        if (!entry.is_object()) {
            Reject(data, where + "the entry is not a JSON object; the entry is skipped");
            continue;
        }
        auto kind = entry.find("kind");
        if (kind == entry.end() || !kind->is_string()) {
            Reject(data, where + "member \"kind\" is missing or not a text; the entry is skipped");
            continue;
        }
        auto reader = KindReaders().find(kind->get_ref<const std::string&>());
        if (reader == KindReaders().end()) {
            Reject(data, where + "unknown kind \"" + kind->get<std::string>() + "\"; the entry is skipped");
            continue;
        }
        // The reader both parses the entry and stores it in `data`; the outcome only reports what
        // happened.
        EntryOutcome outcome = reader->second(entry, data);
        if (!outcome.error.empty()) {
            Reject(data, where + outcome.error + "; the entry is skipped");
            continue;
        }
        // A duplicate is counted too: it has joined its list already and the check below only
        // warns.
        ++data.entriesLoaded;
        // emplace reports false when the pair is present, and otherwise records it for the entries
        // that follow.
        if (!keys.emplace(outcome.list, outcome.key).second) {
            std::string message = where + "an earlier " + outcome.list + " entry has the same id; lookups find the earlier one";
            engine::DebugLog::Warning(message);
            data.warnings.push_back(std::move(message));
        }
    }
}

std::optional<std::vector<std::string>> CatalogueLoader::ReadIndexText(std::string_view reference, std::string_view text,
                                                                       CatalogueData& data) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    // A discarded root is not an object, so it takes the end iterator here and fails the test on
    // the next line.
    auto files = root.is_object() ? root.find("files") : root.end();
    bool good = !root.is_discarded() && root.is_object() && files != root.end() && files->is_array();
    std::vector<std::string> references;
    // All or nothing: the first element that is not a text clears `good` and ends the loop.
    // {"files": ["a.json", 5]} yields no list at all, while an empty "files" list is valid and
    // yields an empty one.
    for (std::size_t i = 0; good && i < files->size(); ++i) {
        good = (*files)[i].is_string();
        if (good) references.push_back((*files)[i].get<std::string>());
    }
    if (!good) {
        Reject(data, FilePrefix(reference) + " is not a catalogue index {\"files\": [references]}; no catalogue is loaded");
        return std::nullopt;
    }
    return references;
}

CatalogueData CatalogueLoader::LoadSync(std::string_view indexReference) {
    CatalogueData data;
    // Resolves a reference and reads its file. Either step failing records one error and returns
    // nothing, which lets the loop below go on with the next file.
    auto read = [&data](std::string_view reference) -> std::optional<std::string> {
        std::optional<std::filesystem::path> path = content::Delivery::Resolve(std::string(reference));
        std::optional<std::string> text = path ? engine::ReadFile(*path) : std::nullopt;
        if (!text) Reject(data, FilePrefix(reference) + " cannot be found or read; the whole file is skipped");
        return text;
    };
    std::optional<std::string> index = read(indexReference);
    // Without an index there is nothing to read; the caller gets empty lists and the error.
    if (!index) return data;
    std::optional<std::vector<std::string>> files = ReadIndexText(indexReference, *index, data);
    // A rejected index becomes an empty list, so the loop runs zero times. The temporary vector
    // lives until the loop ends.
    for (const std::string& file : files.value_or(std::vector<std::string>{})) {
        if (std::optional<std::string> text = read(file)) ReadCatalogueText(file, *text, data);
    }
    return data;
}

namespace {

// One asynchronous load: the files still to read and what has been read so far.
struct AsyncLoad {
    // Stays empty when the index cannot be used, which makes the first ReadNext call finish the
    // load.
    std::vector<std::string> files;
    // Index of the next file to request. It moves on when the request is made, not when the text
    // arrives.
    std::size_t next = 0;
    CatalogueData data;
    std::function<void(CatalogueData)> done;
};

// Requests one file, and its completion calls this again, so files are read strictly in index
// order and the first entry with an id stays first. With two files `next` goes 0, 1, 2, and the
// third call hands the data to `done`. The callbacks hold the shared pointer, which keeps the load
// alive between steps.
void ReadNext(std::shared_ptr<AsyncLoad> load) {
    if (load->next >= load->files.size()) {
        load->done(std::move(load->data));
        return;
    }
    std::string file = load->files[load->next++];
    content::Delivery::LoadText(file, [load, file](std::optional<std::string> text, std::string error) {
        // A file that fails is recorded and the chain continues; leaving out ReadNext on either
        // path would mean `done` never runs.
        if (text) CatalogueLoader::ReadCatalogueText(file, *text, load->data);
        else Reject(load->data, FilePrefix(file) + " cannot be loaded (" + error + "); the whole file is skipped");
        ReadNext(load);
    });
}

}  // namespace

void CatalogueLoader::LoadAsync(std::function<void(CatalogueData)> done, std::string indexReference) {
    auto load = std::make_shared<AsyncLoad>();
    load->done = std::move(done);
    content::Delivery::LoadText(indexReference, [load, indexReference](std::optional<std::string> text, std::string error) {
        if (!text) {
            Reject(load->data, FilePrefix(indexReference) + " cannot be loaded (" + error + "); no catalogue is loaded");
        } else if (auto files = ReadIndexText(indexReference, *text, load->data)) {
            load->files = std::move(*files);
        }
        // Called after a failed index as well, so `done` still runs and receives the error in the
        // data.
        ReadNext(load);
    });
}

void CatalogueLoader::Install(CatalogueData data) {
    // The cast limits the assignment to the list part of the manager, leaving the rest of it
    // alone. The lists are replaced whole, not merged, so entries from an earlier load are gone.
    if (ItemManager* items = ItemManager::Instance) static_cast<ItemLists&>(*items) = std::move(data.items);
    if (JutsuManager* jutsu = JutsuManager::Instance) static_cast<JutsuLists&>(*jutsu) = std::move(data.jutsu);
    if (MaterialManager* materials = MaterialManager::Instance) {
        static_cast<MaterialLists&>(*materials) = std::move(data.materials);
    }
    if (ContentCatalogue* content = ContentCatalogue::Instance) static_cast<ContentLists&>(*content) = std::move(data.content);
    if (TalentManager* talents = TalentManager::Instance) talents->SetTalents(std::move(data.talents));
    if (ResourceManager* resources = ResourceManager::Instance) {
        ResourceLists& lists = *resources;
        // Lists the backend has filled are first moved from the manager into the incoming data.
        // This must happen before the assignment below, which overwrites every resource list with
        // the authored one.
        if (resources->HasBackendBlackListEmails()) data.resources.blackListEmails = std::move(lists.blackListEmails);
        if (resources->HasBackendWhiteListCharacterIds()) {
            data.resources.whiteListCharacterIds = std::move(lists.whiteListCharacterIds);
        }
        lists = std::move(data.resources);
    }
    // The lists have been moved away by now, but the counters and the errors have not. The last
    // number counts error lines, so an unreadable file adds one just as a bad entry does.
    engine::DebugLog::Info("Catalogues loaded: " + std::to_string(data.entriesLoaded) + " entries from " +
                           std::to_string(data.filesRead) + " files, " + std::to_string(data.errors.size()) +
                           " rejected");
}

// Returns at once with managers that are still empty. Code that needs the catalogues must wait for
// `loaded`.
engine::GameObject* CatalogueLoader::CreateManagers(engine::GameObject* parent, std::function<void()> loaded) {
    engine::GameObject* object = engine::GameObject::Create("Catalogues", parent);
    object->AddComponent<ItemManager>();
    object->AddComponent<JutsuManager>();
    object->AddComponent<MaterialManager>();
    object->AddComponent<ResourceManager>();
    object->AddComponent<ContentCatalogue>();
    object->AddComponent<TalentManager>();
    // The load can outlast the object, so the callback holds a reference it can test instead of
    // the raw pointer. If the object is gone, neither Install nor `loaded` runs.
    engine::Ref<engine::GameObject> alive = object->ref();
    LoadAsync([alive, loaded = std::move(loaded)](CatalogueData data) {
        // A scene left before the files were read has no catalogue to fill any more.
        if (!alive) return;
        // Comes before `loaded`, so that callback finds the managers filled.
        Install(std::move(data));
        if (loaded) loaded();
    });
    return object;
}
