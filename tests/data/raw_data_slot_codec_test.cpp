// The JSON text of the slots record and the in-memory slots it is copied to and from.
#include <gtest/gtest.h>

#include "data/raw_data_codec.h"
#include "data/raw_data_slot_codec.h"
#include "sample_records.h"
#include "data/save_slots.h"

namespace {

// Fixes the starting state in exact text: the version first, six empty slots and one character
// slot open.
TEST(RawDataSlotCodecTest, NewSlotsAreWrittenExactly) {
    EXPECT_EQ(RawDataSlotCodec::Write(RawDataSlot(SaveSlots())),
              R"({"formatVersion":2,"slot0":"","slot1":"","slot2":"","slot3":"","slot4":"","slot5":"",)"
              R"("characterSlots":1})");
}

// Texts of the first form carry no version; the current form reads the same; a newer form
// is refused whole rather than read in part.
TEST(RawDataSlotCodecTest, EachFormReadsOrIsRefused) {
    struct Case {
        const char* text;
        CodecStatus status;
    };
    // The third case puts the version last, so the reader may not depend on meeting it first. A
    // number above 2 is a newer form, while 0 or a value that is no integer is a wrong type.
    const Case cases[] = {
        {R"({"slot0":"a","slot1":"","slot2":"","slot3":"","slot4":"","slot5":"","characterSlots":2})", CodecStatus::Ok},
        {R"({"formatVersion":2,"slot0":"a","characterSlots":2})", CodecStatus::Ok},
        {R"({"slot0":"a","characterSlots":2,"formatVersion":2})", CodecStatus::Ok},
        {R"({"formatVersion":3,"slot0":"a","characterSlots":2})", CodecStatus::NewerForm},
        {R"({"formatVersion":0,"slot0":"a"})", CodecStatus::WrongType},
        {R"({"formatVersion":"2","slot0":"a"})", CodecStatus::WrongType},
        {R"({"formatVersion":2.5,"slot0":"a"})", CodecStatus::WrongType},
        {R"({"formatVersion":null,"slot0":"a"})", CodecStatus::WrongType},
    };
    for (const Case& c : cases) {
        CodecResult<RawDataSlot> read = RawDataSlotCodec::Read(c.text);
        EXPECT_EQ(read.status, c.status) << c.text << ": " << read.message;
        if (c.status != CodecStatus::Ok) continue;
        EXPECT_EQ(read.value.slot0, "a") << c.text;
        EXPECT_EQ(read.value.characterSlots, 2) << c.text;
        // For the first case the text changes, since writing adds the version, but the record read
        // back must be the same.
        EXPECT_EQ(RawDataSlotCodec::Read(RawDataSlotCodec::Write(read.value)).value, read.value) << c.text;
    }
}

TEST(RawDataSlotCodecTest, ANestedRecordStaysAnEscapedStringAndReadsBackUnchanged) {
    SaveSlots slots;
    slots.slots[1] = RawDataCodec::Write(SampleRecords::Full(20, 10, 3));
    slots.characterSlots = 2;
    std::string text = RawDataSlotCodec::Write(RawDataSlot(slots));
    // The record is a JSON string inside the slots text, so each of its quotes appears with one
    // backslash.
    EXPECT_NE(text.find(R"("slot1":"{\"id\":\"user_Ab3dEf9hIj0K\",)"), std::string::npos);
    CodecResult<RawDataSlot> read = RawDataSlotCodec::Read(text);
    ASSERT_TRUE(read) << read.message;
    SaveSlots back(read.value);
    EXPECT_EQ(back, slots);
    // Reads the character out of the copied slot, which shows that the escaping was undone exactly
    // once on the way.
    CodecResult<RawData> character = RawDataCodec::ReadCharacter(back.slots[1]);
    ASSERT_TRUE(character) << character.message;
    EXPECT_EQ(character.value, SampleRecords::Full(20, 10, 3));
}

TEST(RawDataSlotCodecTest, SlotsBeyondThePlayedOnesAreKeptAsRead) {
    CodecResult<RawDataSlot> read =
        RawDataSlotCodec::Read(R"({"slot4":"kept","characterSlots":3,"slot9":"ignored"})");
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(read.value.slot4, "kept");
    EXPECT_EQ(read.value.slot0, "");
    EXPECT_EQ(read.value.characterSlots, 3);
    // Passing through SaveSlots must not drop slot4 either, or the next save would erase it.
    EXPECT_EQ(RawDataSlot(SaveSlots(read.value)), read.value);
}

TEST(RawDataSlotCodecTest, ANullSlotIsAnEmptySlotInMemory) {
    CodecResult<RawDataSlot> read = RawDataSlotCodec::Read(R"({"slot2":null})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.value.slot2.has_value());
    EXPECT_EQ(SaveSlots(read.value).slots[2], "");
    // The record itself keeps null apart from an empty text; only the copy into SaveSlots merges
    // the two.
    EXPECT_NE(RawDataSlotCodec::Write(read.value).find(R"("slot2":null)"), std::string::npos);
}

TEST(RawDataSlotCodecTest, BadTextIsReported) {
    struct Case {
        const char* text;
        CodecStatus status;
    };
    // A slot must be a string: a record given as a nested object is refused even though it is
    // valid JSON. A whole number written as 1.0 is refused for characterSlots.
    const Case cases[] = {
        {"", CodecStatus::Malformed},
        {R"({"slot0":"",)", CodecStatus::Malformed},
        {R"(["slot0"])", CodecStatus::Malformed},
        {R"({"slot0":5})", CodecStatus::WrongType},
        {R"({"slot0":{"id":"x"}})", CodecStatus::WrongType},
        {R"({"characterSlots":"2"})", CodecStatus::WrongType},
        {R"({"characterSlots":null})", CodecStatus::WrongType},
        {R"({"characterSlots":1.0})", CodecStatus::WrongType},
    };
    for (const Case& c : cases) {
        CodecResult<RawDataSlot> read = RawDataSlotCodec::Read(c.text);
        EXPECT_EQ(read.status, c.status) << c.text;
        EXPECT_EQ(read.value, RawDataSlot()) << c.text;
    }
}

}  // namespace
