// The members of an authored dialogue script.
#include "data/dialogue_codec.h"

namespace {

// Turns an authored dialogue entry into its record by chaining the members through an EntryReader,
// whose Result gives either the record or the failure. Read passes ReadCharacter and ReadLine to
// List, which applies them to the nested entries.
CodecResult<DialogueCharacter> ReadCharacter(const Json& value, const std::string& where) {
    DialogueCharacter character;
    EntryReader reader(value, where);
    reader.Field("sprite", character.sprite).Required("name", character.name);
    return reader.Result(std::move(character));
}

CodecResult<Dialogue> ReadLine(const Json& value, const std::string& where) {
    Dialogue line;
    EntryReader reader(value, where);
    // Only the speaker's name is required of a line; the text and the image go through Field.
    reader.Required("charName", line.charName).Field("dialogue", line.dialogue).Field("supportingImage", line.supportingImage);
    return reader.Result(std::move(line));
}

}  // namespace

CodecResult<SODialogue> DialogueCodec::Read(const Json& entry) {
    SODialogue dialogue;
    // The outermost entry has no place to name, while the nested readers pass on the `where` they
    // receive.
    EntryReader reader(entry, "");
    reader.Required("id", dialogue.id)
        .Field("noSkipButton", dialogue.noSkipButton)
        .List("characters", dialogue.characters, ReadCharacter)
        .List("preDialogues", dialogue.preDialogues, ReadLine)
        .List("postDialogues", dialogue.postDialogues, ReadLine);
    return reader.Result(std::move(dialogue));
}
