// The user document format: creation, the save mirror, and the reader back into the model.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/player_data.h"
#include "data/user_document_reader.h"
#include "game_world.h"

using namespace testing_support;

namespace save_test {
namespace {

using docdb::Document;
using docdb::Map;

// The model the reader must give for a document mirrored from `record`: the record's model
// without what the mirror does not carry.
PlayerData MirroredPart(const RawData& record) {
    // Starting from the whole model and blanking the exceptions means that a model field not
    // blanked below is expected to survive the trip through the document.
    PlayerData full(record);
    PlayerData expected = full;
    expected.id.clear();
    expected.recruits.clear();
    expected.recruited.clear();
    expected.bossRaidTokenAttack = 0;
    expected.activePet.clear();
    expected.completedChallengeIds.clear();
    expected.completedOfflineBossIds.clear();
    expected.isDailyRewardClaimed = false;
    expected.curDailyRewardDay = 0;
    expected.tokenSavingsDailyLimit = 0;
    expected.jutsuPresets.clear();
    expected.activePreset = 0;
    expected.adWatchCountForTeammateReset = 0;
    return expected;
}

// The reader needs the name, which only the creation fields hold, and the stats, gear and lists,
// which only the mirror holds. The mirror is laid over the new document, so the record's level
// replaces the starting level of 1.
Document CreatedAndMirrored(const RawData& record) {
    Document doc = UserDocumentCodec::NewDocument(record, "device-1", docdb::Timestamp::Now());
    for (auto& [key, value] : UserDocumentCodec::Mirror(record)) doc[key] = value;
    return doc;
}

TEST(UserDocumentCodecTest, NewDocumentHoldsExactlyTheNineCreationFields) {
    // A fixed time makes the whole document comparable, and shows that date_created and
    // last_online both take the one value passed in.
    const docdb::Timestamp now = docdb::Timestamp::FromDateTime(Utc(2024, 3, 1, 23));
    const Document doc = UserDocumentCodec::NewDocument(FilledRecord(), "device-1", now);
    const Document expected{{"name", "Aki-99"},  {"level", 1},        {"gold", 0},
                            {"token", 0},        {"is_banned", false}, {"date_created", now},
                            {"last_online", now}, {"metadata", Map{{"reward_rolls", 5}}}, {"device_id", "device-1"}};
    EXPECT_EQ(doc, expected) << "level 1 whatever the record holds";
}

TEST(UserDocumentCodecTest, MirrorCarriesTheSaveModelOnly) {
    const Document mirror = UserDocumentCodec::Mirror(FilledRecord());
    // Mirrors are merged into the stored document, so a balance carried here would overwrite
    // whatever had been granted or spent there in the meantime.
    for (std::string_view balance : UserDocumentCodec::BalanceFields())
        EXPECT_FALSE(docdb::FindField(mirror, balance)) << balance;
    EXPECT_FALSE(docdb::FindField(mirror, "name"));
    // This proves one direction only: nothing is written that the field list does not name. That
    // each named field is also written is checked by the next test.
    for (const auto& [key, value] : mirror) {
        auto fields = UserDocumentCodec::MirrorFields();
        EXPECT_NE(std::find(fields.begin(), fields.end(), key), fields.end()) << key;
    }
    EXPECT_EQ(mirror.at("is_data_sync"), docdb::Value(true));
    // Comparing the map as a whole also catches a stray or renamed member inside it. The ids are
    // numbers, while the hair colour is stored as text.
    EXPECT_EQ(mirror.at("gear"), docdb::Value(Map{{"weapon_id", 12},
                                                  {"clothing_id", 34},
                                                  {"hair_id", 5},
                                                  {"back_id", 7},
                                                  {"hair_color", "#A0B1C2FF"},
                                                  {"accessory_id", 3}}));
    // 4102444800 is above 2147483647, the largest 32-bit int, so the limit has to travel as a
    // 64-bit number.
    EXPECT_EQ(mirror.at("jutsu_slots_upgrade_time_limit"), docdb::Value(std::int64_t{4102444800LL}));
}

// The mirror is written from the save codec's field list: every mirrored name is there for
// a filled record, with the nine stat members under "stats".
TEST(UserDocumentCodecTest, TheFieldListWritesEveryMirroredField) {
    const RawData record = FilledRecord();
    const Document mirror = UserDocumentCodec::Mirror(record);
    // The sizes matter together with the loop after them: with every listed name present and the
    // counts equal, there is no room for an extra field.
    EXPECT_EQ(mirror.size(), UserDocumentCodec::MirrorFields().size());
    for (std::string_view field : UserDocumentCodec::MirrorFields()) EXPECT_TRUE(docdb::FindField(mirror, field)) << field;
    EXPECT_EQ(mirror.at("stats"), docdb::Value(Map{{"statPts", record.statPts},
                                                   {"ptsHp", record.ptsHp},
                                                   {"ptsCp", record.ptsCp},
                                                   {"ptsStr", record.ptsStr},
                                                   {"ptsFlex", record.ptsFlex},
                                                   {"ptsCon", record.ptsCon},
                                                   {"ptsPur", record.ptsPur},
                                                   {"ptsRes", record.ptsRes},
                                                   {"ptsAgi", record.ptsAgi}}));
    EXPECT_EQ(mirror.at("exam_ninja_tutor_sub_chapter"), docdb::Value(record.ninjaTutorExamSubChapter));
    // The mission stars go into the document as their JSON text, unparsed, whereas all_hairs
    // becomes a real list.
    EXPECT_EQ(mirror.at("mission_stars"), docdb::Value(*record.jsonMissionStars));
    EXPECT_EQ(mirror.at("all_hairs"), docdb::Value(docdb::List{5, 6}));
}

// Leaving a field out and writing it empty are different things, because a merge keeps stored
// fields that the mirror does not mention. Absent back items therefore leave the stored list
// alone, while an empty list replaces it. A capacity of 0 counts as absent.
TEST(UserDocumentCodecTest, OptionalMirrorFieldsFollowTheRecord) {
    struct Case {
        const char* what;
        std::function<void(RawData&)> change;
        const char* field;
        bool written;
    } cases[] = {
        {"back items absent", [](RawData& r) { r.allBackItems.reset(); }, "all_backs", false},
        {"back items empty", [](RawData& r) { r.allBackItems = std::vector<int>(); }, "all_backs", true},
        {"capacity 0", [](RawData& r) { r.itemsStorageCapacity = 0; }, "item_storage_capacity", false},
        {"capacity 15", [](RawData& r) { r.itemsStorageCapacity = 15; }, "item_storage_capacity", true},
    };
    for (const Case& c : cases) {
        // Each case changes a fresh record, so an earlier row cannot influence a later one.
        RawData record = FilledRecord();
        c.change(record);
        EXPECT_EQ(docdb::FindField(UserDocumentCodec::Mirror(record), c.field) != nullptr, c.written) << c.what;
    }
    // Pets and accessories do not follow the rule of the table above: when the record lacks them,
    // they are still written, as an empty text and an empty list.
    RawData bare = FilledRecord();
    bare.jsonPets.reset();
    bare.allAccs.reset();
    const Document mirror = UserDocumentCodec::Mirror(bare);
    EXPECT_EQ(mirror.at("pets"), docdb::Value("")) << "an absent JSON text is the empty text";
    EXPECT_EQ(mirror.at("all_accessories"), docdb::Value(docdb::List{}));
}

class UserDocumentStoreTest : public GameWorld {
public:
    UserDocumentStoreTest() : GameWorld(kServices) {}
};

// Through the real store: integers come back as 64-bit, timestamps as timestamps.
TEST_F(UserDocumentStoreTest, RoundTripKeepsEveryMirroredField) {
    // The new character covers a record that play has not filled yet, next to one with its fields
    // set.
    for (RawData record : {FilledRecord(), RawData(PlayerData::NewCharacter())}) {
        record.id = kUserId;
        ASSERT_TRUE(store->Set(UserPath(), CreatedAndMirrored(record)).ok());
        UserDocumentReader reader(UserDoc());
        // A failed reader holds a blank model, so its message is reported here before the
        // comparison could hide the cause.
        ASSERT_TRUE(reader.ok()) << reader.message;
        PlayerData expected = MirroredPart(record);
        EXPECT_EQ(reader.data, expected) << record.name.value_or("");
    }
}

TEST_F(UserDocumentStoreTest, MirrorMergeChangesNothingOutsideTheMirror) {
    SeedUserDocument();
    // Friends is a field that the mirror never writes and must survive. The accessory id is one it
    // does write, so the 9 put here must give way to the record's 3.
    ASSERT_TRUE(store->Merge(UserPath(), {{"gear", Map{{"accessory_id", 9}}}, {"friends", docdb::List{"user_x"}}}).ok());
    Document before = UserDoc();
    RawData changed = FilledRecord();
    // The name is not a mirrored field, so renaming the record must not reach the document. Of the
    // changes made here, only the level is carried over.
    changed.name = "Renamed";
    changed.level = 58;
    // A capacity of 0 and absent back items are left out of the mirror, so the values already
    // stored have to remain.
    changed.itemsStorageCapacity = 0;
    changed.allBackItems.reset();
    ASSERT_TRUE(store->Merge(UserPath(), UserDocumentCodec::Mirror(changed)).ok());
    Document after = UserDoc();
    for (const char* kept : {"name", "gold", "token", "tp", "metadata", "friends", "device_id", "date_created",
                             "item_storage_capacity", "all_backs"})
        EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    // Without a field that does change, a merge that wrote nothing at all would pass the loop
    // above.
    EXPECT_EQ(after.at("level"), docdb::Value(58));
    EXPECT_EQ(docdb::FindPath(after, "gear.accessory_id")->ToInt32(), 3) << "only the mirror writes it";
}

// Each row damages a complete document in one place and checks what the model gets instead.
// Optional fields treat null like absence, but their defaults differ: no value for a list, -1 for
// the accessory, an empty text for the division, and 0 for the sub chapters, time limit and
// capacity.
TEST(UserDocumentReaderTest, OptionalFieldsReadAsTheirDefaults) {
    struct Case {
        const char* what;
        std::function<void(Document&)> change;
        std::function<void(const PlayerData&)> check;
    } cases[] = {
        {"no all_accessories", [](Document& d) { d.erase("all_accessories"); },
         [](const PlayerData& p) { EXPECT_FALSE(p.GetAllAccs()); }},
        {"null all_backs", [](Document& d) { d["all_backs"] = nullptr; },
         [](const PlayerData& p) { EXPECT_FALSE(p.GetAllBackItems()); }},
        {"no gear.accessory_id", [](Document& d) { d["gear"].if_map()->erase("accessory_id"); },
         [](const PlayerData& p) { EXPECT_EQ(p.accId, -1); }},
        {"null division", [](Document& d) { d["division"] = nullptr; },
         [](const PlayerData& p) { EXPECT_EQ(p.division, ""); }},
        {"no division", [](Document& d) { d.erase("division"); }, [](const PlayerData& p) { EXPECT_EQ(p.division, ""); }},
        {"null pets", [](Document& d) { d["pets"] = nullptr; }, [](const PlayerData& p) { EXPECT_EQ(p.jsonPets, ""); }},
        {"no sub chapters",
         [](Document& d) {
             d.erase("exam_special_jounin_sub_chapter");
             d.erase("exam_ninja_tutor_sub_chapter");
         },
         [](const PlayerData& p) {
             EXPECT_EQ(p.specialJoninExamSubChapter, 0);
             EXPECT_EQ(p.ninjaTutorExamSubChapter, 0);
         }},
        {"no time limit or capacity",
         [](Document& d) {
             d.erase("jutsu_slots_upgrade_time_limit");
             d.erase("item_storage_capacity");
         },
         [](const PlayerData& p) {
             EXPECT_EQ(p.jutsuSlotsUpgradeTimeLimit, 0);
             EXPECT_EQ(p.itemsStorageCapacity, 0);
         }},
        {"general conversions",
         [](Document& d) {
             // 57.5 lies midway between 57 and 58 and goes to the even neighbour, 58.
             d["level"] = 57.5;
             d["xp"] = "12";
             d["exam_chunin_stage"] = true;
             // List items convert one by one. 2 to the power of 40 does not fit in 32 bits and
             // stops at the largest int; cutting off its upper bits would have left 0.
             d["all_weapons"] = docdb::List{1.0, "2", std::int64_t{1} << 40};
             d["rank"] = 3;
         },
         [](const PlayerData& p) {
             EXPECT_EQ(p.level, 58) << "half to even";
             EXPECT_EQ(p.xp, 12);
             EXPECT_EQ(p.chuninExamStage, 1);
             EXPECT_EQ(p.GetAllWeapons(), (std::vector<int>{1, 2, 2147483647})) << "saturates to 32 bits";
             EXPECT_EQ(p.rank, "3");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change edits the document in place, so each row needs its own copy, complete apart
        // from that one change.
        Document doc = CreatedAndMirrored(FilledRecord());
        c.change(doc);
        UserDocumentReader reader(doc);
        ASSERT_TRUE(reader.ok()) << reader.message;
        c.check(reader.data);
        EXPECT_EQ(reader.data.id, "") << "the caller knows the id";
    }
}

// Null counts as missing for a required field such as rank. Pets is stricter about absence than
// about null: a null reads as an empty text, but the field itself must exist. Optional fields may
// be absent, yet a value of the wrong type in one still fails the whole read, as all_backs and
// gear.accessory_id show.
TEST(UserDocumentReaderTest, MissingOrWrongTypedRequiredFieldsFail) {
    struct Case {
        const char* what;
        std::function<void(Document&)> change;
        CodecStatus status;
        // The quotes are part of the searched text, so "level" cannot match inside a longer field
        // name. Nested members are reported by their dotted path.
        const char* mentions;
    } cases[] = {
        {"no name", [](Document& d) { d.erase("name"); }, CodecStatus::MissingField, "\"name\""},
        {"null rank", [](Document& d) { d["rank"] = nullptr; }, CodecStatus::MissingField, "\"rank\""},
        {"no materials", [](Document& d) { d.erase("materials"); }, CodecStatus::MissingField, "\"materials\""},
        {"no pets", [](Document& d) { d.erase("pets"); }, CodecStatus::MissingField, "\"pets\""},
        {"no stats", [](Document& d) { d.erase("stats"); }, CodecStatus::MissingField, "\"stats\""},
        {"no stats.ptsAgi", [](Document& d) { d["stats"].if_map()->erase("ptsAgi"); }, CodecStatus::MissingField,
         "\"stats.ptsAgi\""},
        {"no gear.hair_color", [](Document& d) { d["gear"].if_map()->erase("hair_color"); },
         CodecStatus::MissingField, "\"gear.hair_color\""},
        {"level not a number", [](Document& d) { d["level"] = "high"; }, CodecStatus::WrongType, "\"level\""},
        {"jutsus not a list", [](Document& d) { d["jutsus"] = "fire-0"; }, CodecStatus::WrongType, "\"jutsus\""},
        {"item not a number", [](Document& d) { d["all_items"] = docdb::List{1, Map{}}; }, CodecStatus::WrongType,
         "\"all_items\""},
        {"name a map", [](Document& d) { d["name"] = Map{{"a", 1}}; }, CodecStatus::WrongType, "\"name\""},
        {"gear a list", [](Document& d) { d["gear"] = docdb::List{}; }, CodecStatus::WrongType, "\"gear\""},
        {"stamp as stage", [](Document& d) { d["exam_jounin_stage"] = docdb::Timestamp::Now(); },
         CodecStatus::WrongType, "\"exam_jounin_stage\""},
        {"optional all_backs wrong", [](Document& d) { d["all_backs"] = 4; }, CodecStatus::WrongType, "\"all_backs\""},
        {"optional accessory wrong", [](Document& d) { d["gear"].if_map()->insert_or_assign("accessory_id", "x"); },
         CodecStatus::WrongType, "\"gear.accessory_id\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc = CreatedAndMirrored(FilledRecord());
        c.change(doc);
        UserDocumentReader reader(doc);
        // The two statuses keep apart a field that is not there and one whose value cannot be
        // converted: the text "high" fails as a level, although the text "12" is accepted for xp.
        EXPECT_EQ(reader.status, c.status);
        EXPECT_NE(reader.message.find(c.mentions), std::string::npos) << reader.message;
        // Most rows fail with other fields still readable, so equality with a default model shows
        // that none of them leak out after a failure.
        EXPECT_EQ(reader.data, PlayerData()) << "never a half-read model";
    }
}

}  // namespace
}  // namespace save_test
