// The JSON text of one character's save record: exact form, round trips and every bad input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/player_data.h"
#include "data/raw_data_codec.h"
#include "sample_records.h"

namespace {

// Written out by hand from the record's format, not generated from the codec's table.
const char* const kEmptyRecordJson =
    R"({"id":null,"name":null,"level":0,"xp":0,"element":null,"rank":null,"weaponId":0,)"
    R"("clothingId":0,"hairId":0,"backId":-1,"accId":-1,"hairColor":"","statPts":0,"ptsHp":0,)"
    R"("ptsCp":0,"ptsStr":0,"ptsFlex":0,"ptsCon":0,"ptsPur":0,"ptsRes":0,"ptsAgi":0,)"
    R"("equippedJutsus":null,"equippedItems":null,"allJutsus":null,"allWeapons":null,)"
    R"("allClothing":null,"allBackItems":null,"allAccs":null,"allItems":null,"allhairs":null,)"
    R"("itemsStorageCapacity":0,"jsonMaterials":null,"jsonMissionStars":null,)"
    R"("jsonMissionRewards":null,"chuninExamStage":0,"joninExamStage":0,)"
    R"("specialJoninExamStage":0,"specialJoninExamSubChapter":0,"ninjaTutorExamStage":0,)"
    R"("ninjaTutorExamSubChapter":0,"recruits":null,"recruited":null,"bossRaidTokenAttack":0,)"
    R"("jsonPets":null,"activePet":null,"completedChallengeIds":null,)"
    R"("completedOfflineBossIds":null,"isDailyRewardClaimed":false,"curDailyRewardDay":0,)"
    R"("tokenSavingsDailyLimit":0,"jutsuSlotsUpgradeTimeLimit":0,"jutsuPresets":null,)"
    R"("activePreset":0,"adWatchCountForTeammateReset":0,"division":null})";

// Compares whole texts, so a change in member order, spacing or a default value fails here. Note
// the uneven defaults: backId and accId are -1, and hairColor is an empty text where other texts
// are null.
TEST(RawDataCodecTest, EmptyRecordIsWrittenExactly) {
    EXPECT_EQ(RawDataCodec::Write(RawData()), kEmptyRecordJson);
}

TEST(RawDataCodecTest, FilledRecordHasTheFormatsTypes) {
    RawData record = SampleRecords::Full(3, 2, 1);
    auto json = nlohmann::ordered_json::parse(RawDataCodec::Write(record));
    // The count matches the members of kEmptyRecordJson, so adding or removing one in the format
    // means changing both.
    EXPECT_EQ(json.size(), 55u);
    EXPECT_EQ(json["name"], "Kaito-r_99");
    EXPECT_EQ(json["level"], 57);
    EXPECT_EQ(json["allItems"], nlohmann::ordered_json::parse("[0,1,2]"));
    // An unused place in the equipped list is the text "EMPTY", not null; a null inside a list is
    // refused on reading.
    EXPECT_EQ(json["equippedJutsus"][3], "EMPTY");
    EXPECT_TRUE(json["isDailyRewardClaimed"].is_boolean());
    // The value is above 2147483647, the largest 32-bit int, so it only survives if the member is
    // handled as 64-bit throughout.
    EXPECT_EQ(json["jutsuSlotsUpgradeTimeLimit"].get<std::int64_t>(), 4102444800LL);
    // JSON texts inside the record are strings, not nested objects.
    ASSERT_TRUE(json["jsonPets"].is_string());
    EXPECT_EQ(json["jsonPets"], R"({"pet_0":[0,7]})");
    EXPECT_TRUE(json["jutsuPresets"][0].is_string());
    // Compact: no blank outside the texts of the record.
    std::string text = RawDataCodec::Write(record);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The search covers the nested JSON texts as well, whose escaped quotes also end in a quote
    // sign, so those must be compact too.
    EXPECT_EQ(text.find("\": "), std::string::npos);
    // Shows two layers of escaping. The quote in River "Crossing" becomes \" in the inner JSON
    // text; writing that text as a string then escapes both the backslash and the quote, giving
    // \\\".
    const char* nested =
        R"("jsonMissionStars":"{\"Forest Ambush\":3,\"River \\\"Crossing\\\"\":2}")";
    EXPECT_NE(text.find(nested), std::string::npos);
}

TEST(RawDataCodecTest, FullRecordLeavesNoMemberAtItsEmptyValue) {
    // Guards the round trip below: a field the sample forgot to fill would pass it unseen.
    auto full = nlohmann::ordered_json::parse(RawDataCodec::Write(SampleRecords::Full()));
    auto empty = nlohmann::ordered_json::parse(kEmptyRecordJson);
    // Must come before the loop: operator[] on a non-const object adds a missing name as null, so
    // a renamed or missing member would not stop the lookups below.
    ASSERT_EQ(full.size(), empty.size());
    for (auto& [name, value] : full.items()) {
        EXPECT_NE(value, empty[name]) << name;
        // Needed besides the comparison above. For a member whose empty value is not null, such as
        // hairColor with "", a null would differ from it and pass unnoticed.
        EXPECT_FALSE(value.is_null()) << name;
    }
}

TEST(RawDataCodecTest, RoundTripKeepsEveryField) {
    for (const RawData& record : {RawData(), SampleRecords::Full()}) {
        CodecResult<RawData> read = RawDataCodec::Read(RawDataCodec::Write(record));
        ASSERT_TRUE(read) << read.message;
        EXPECT_EQ(read.value, record);
        // Comparing the texts as well means the check does not rest on the record's operator==
        // alone.
        EXPECT_EQ(RawDataCodec::Write(read.value), RawDataCodec::Write(record));
    }
}

TEST(RawDataCodecTest, RoundTripThroughTheModelKeepsEveryField) {
    RawData full = SampleRecords::Full();
    // Goes from the record to the model and back. A field that either conversion dropped would
    // return at its default, and the full sample has no field at its default.
    EXPECT_EQ(RawData(PlayerData(full)), full);
}

TEST(RawDataCodecTest, NonAsciiTextsStayExactAndTheTextStaysAscii) {
    RawData record;
    // The literal is split because a hex escape takes in as many hex digits as follow: in
    // "\x91aru" the a would become part of the escape.
    record.name = "\xC3\x91" "aru \xE5\xBF\x8D";  // Ñaru 忍
    std::string text = RawDataCodec::Write(record);
    // The cast is needed where char is signed: there a byte such as 0xC3 is negative and would
    // pass as less than 0x80.
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    CodecResult<RawData> read = RawDataCodec::Read(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value.name, record.name);
}

// The text is written without the library's document, so it is held to the library's own
// form: every ASCII character, escaped or not, comes out as a dump of the parsed text would.
TEST(RawDataCodecTest, TextsAreWrittenAsTheLibraryDumpsThem) {
    std::string every;
    // Starts at 1 and runs through 0x7F. The zero byte is left to the division text below, which
    // can hold it by an explicit length.
    for (int c = 1; c < 0x80; ++c) every.push_back(static_cast<char>(c));
    RawData record = SampleRecords::Full(5, 4, 2);
    record.name = every;
    record.allJutsus = std::vector<std::string>{every, "", "tab\there", "quote\"back\\slash"};
    // The length 11 keeps the zero byte in the middle and also takes in the literal's own
    // terminator, so the text ends in a zero byte as well.
    record.division = std::string("nul\0inside", 11);
    record.activePet = "\xC3\x91" "aru \xE5\xBF\x8D \xF0\x9F\x90\xBA";
    const std::string text = RawDataCodec::Write(record);
    const auto parsed = nlohmann::ordered_json::parse(text);
    // An indent of -1 asks for compact text and true for ASCII-only output. The comparison also
    // needs ordered_json, since the plain json type would sort the members by name.
    EXPECT_EQ(parsed.dump(-1, ' ', true), text);
    // Matching the library's form is not enough, because a wrongly escaped text could still dump
    // to itself. These two checks tie the parsed texts to the originals.
    EXPECT_EQ(parsed["name"].get<std::string>(), every);
    EXPECT_EQ(parsed["division"].get<std::string>(), *record.division);
}

TEST(RawDataCodecTest, IllFormedUtf8IsReplacedRatherThanThrown) {
    RawData record;
    // The byte 0xFF cannot occur in UTF-8. By default the library's own dump throws on such a
    // text, which in a save would lose the whole record.
    record.name = std::string("ab\xFF", 3);
    std::string text;
    ASSERT_NO_THROW(text = RawDataCodec::Write(record));
    EXPECT_NE(text.find("\\ufffd"), std::string::npos);
}

TEST(RawDataCodecTest, MissingMembersKeepTheEmptyRecordsValues) {
    CodecResult<RawData> read = RawDataCodec::Read(R"({"level":3,"name":"Kai"})");
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(read.value.level, 3);
    EXPECT_EQ(read.value.name, "Kai");
    EXPECT_EQ(read.value.accId, -1);
    EXPECT_EQ(read.value.backId, -1);
    // A missing hairColor keeps the default "", whereas an explicit null makes it absent, as the
    // next test shows.
    EXPECT_EQ(read.value.hairColor, "");
    EXPECT_FALSE(read.value.allItems.has_value());
}

TEST(RawDataCodecTest, NullMakesATextOrListAbsent) {
    CodecResult<RawData> read = RawDataCodec::Read(R"({"hairColor":null,"allAccs":null})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.value.hairColor.has_value());
    EXPECT_FALSE(read.value.allAccs.has_value());
}

TEST(RawDataCodecTest, UnknownMembersAreIgnored) {
    // The depth is the point: a reader that called itself once per bracket would go 100000 calls
    // deep and could exhaust the stack, even though the member is only skipped.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    CodecResult<RawData> read = RawDataCodec::Read(
        R"({"level":4,"futureField":{"a":[1,2,{"b":null}]},"deep":)" + deep + "}");
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(read.value.level, 4);
}

TEST(RawDataCodecTest, CorruptTextIsReportedAsMalformed) {
    // Valid JSON that is not an object, such as 42 or null, counts as malformed too, and so does a
    // byte that is not UTF-8.
    const char* const cases[] = {
        "",
        "not json",
        "{",
        R"({"level":})",
        R"({"level":1,})",
        R"({"level":1} trailing)",
        R"({'level':1})",
        "[1,2,3]",
        "null",
        "\"a text\"",
        "42",
        "{\"name\":\"ab\xFF\"}",
    };
    for (const char* text : cases) {
        CodecResult<RawData> read = RawDataCodec::Read(text);
        EXPECT_EQ(read.status, CodecStatus::Malformed) << text;
        EXPECT_FALSE(read.message.empty()) << text;
        // On failure the value is the default record, never a half-filled one: in {"level":1}
        // trailing, the level was already readable before the fault.
        EXPECT_EQ(read.value, RawData()) << text;
    }
}

TEST(RawDataCodecTest, EveryTruncationIsReported) {
    // The loop reads the text once for every possible length, so the work grows with the square of
    // the size.
    std::string text = RawDataCodec::Write(SampleRecords::Full(6, 8, 2));
    for (std::size_t length = 0; length < text.size(); ++length) {
        // A view cut this way has no terminator after its last character, so the reader has to
        // stop at the given length and not look beyond it.
        CodecResult<RawData> read = RawDataCodec::Read(std::string_view(text).substr(0, length));
        ASSERT_EQ(read.status, CodecStatus::Malformed) << "cut at " << length;
        ASSERT_EQ(read.value, RawData()) << "cut at " << length;
    }
}

TEST(RawDataCodecTest, WrongTypesAreReportedWithTheMember) {
    struct Case {
        const char* member;
        const char* value;
    };
    // The numbers sit just outside their types: 2147483648 and -2147483649 miss a 32-bit int by
    // one, 18446744073709551615 is too large for a signed 64-bit value, and 4294967296 would
    // become 0 if cut to 32 bits. Null is refused for numbers and booleans, though it is accepted
    // for texts and lists.
    const Case cases[] = {
        {"level", R"("5")"},
        {"level", "1.5"},
        {"level", "null"},
        {"level", "true"},
        {"level", "2147483648"},
        {"level", "-2147483649"},
        {"accId", "[]"},
        {"jutsuSlotsUpgradeTimeLimit", "1.5"},
        {"jutsuSlotsUpgradeTimeLimit", "18446744073709551615"},
        {"jutsuSlotsUpgradeTimeLimit", R"("4102444800")"},
        {"isDailyRewardClaimed", "0"},
        {"isDailyRewardClaimed", R"("true")"},
        {"isDailyRewardClaimed", "null"},
        {"name", "5"},
        {"name", "[]"},
        {"jsonPets", R"({"pet_1":[0,0]})"},
        {"equippedJutsus", R"("fire-0")"},
        {"equippedJutsus", "[1]"},
        {"equippedJutsus", R"(["fire-0",null])"},
        {"allItems", R"(["1"])"},
        {"allItems", "[1.5]"},
        {"allItems", "[4294967296]"},
        {"allItems", "{}"},
        {"completedChallengeIds", "[true]"},
    };
    for (const Case& c : cases) {
        // A good xp stands before the bad member, so the comparison with RawData() below proves
        // that a value already read is not handed out.
        std::string text = std::string(R"({"xp":2,")") + c.member + "\":" + c.value + "}";
        CodecResult<RawData> read = RawDataCodec::Read(text);
        EXPECT_EQ(read.status, CodecStatus::WrongType) << text;
        EXPECT_NE(read.message.find(c.member), std::string::npos) << read.message;
        EXPECT_EQ(read.value, RawData()) << text;
    }
}

TEST(RawDataCodecTest, ReadCharacterNeedsTheListsOfTheModel) {
    // Read accepts an object without members, because each one has a default. ReadCharacter adds
    // the check for lists that a playable character needs.
    EXPECT_TRUE(RawDataCodec::Read("{}"));
    CodecResult<RawData> empty = RawDataCodec::ReadCharacter("{}");
    EXPECT_EQ(empty.status, CodecStatus::MissingField);
    EXPECT_NE(empty.message.find("equippedJutsus"), std::string::npos);

    const std::string full = RawDataCodec::Write(SampleRecords::Full(5, 5, 1));
    for (const char* list : {"equippedJutsus", "equippedItems", "allJutsus", "allWeapons",
                             "allClothing", "allItems", "allhairs"}) {
        // Parsed anew for each list, so that exactly one is missing and the message can only be
        // about that one.
        auto json = nlohmann::ordered_json::parse(full);
        json.erase(list);
        CodecResult<RawData> missing = RawDataCodec::ReadCharacter(json.dump());
        EXPECT_EQ(missing.status, CodecStatus::MissingField) << list;
        EXPECT_NE(missing.message.find(list), std::string::npos) << missing.message;
        EXPECT_EQ(missing.value, RawData()) << list;
        // Puts the member back as null: a required list that is present but null is reported as
        // missing, not as a wrong type.
        json[list] = nullptr;
        EXPECT_EQ(RawDataCodec::ReadCharacter(json.dump()).status, CodecStatus::MissingField)
            << list;
    }
    // The optional lists may be missing: older saves lack them.
    auto json = nlohmann::ordered_json::parse(full);
    for (const char* list : {"allBackItems", "allAccs", "recruits", "recruited",
                             "completedChallengeIds", "completedOfflineBossIds", "jutsuPresets"}) {
        json.erase(list);
    }
    CodecResult<RawData> older = RawDataCodec::ReadCharacter(json.dump());
    ASSERT_TRUE(older) << older.message;
    PlayerData model(older.value);
    // The model turns absent lists into empty ones, so code that uses it need not tell the two
    // apart.
    EXPECT_EQ(model.GetAllAccs(), std::vector<int>());
    EXPECT_TRUE(model.recruits.empty());
}

}  // namespace
