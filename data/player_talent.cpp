// One fighter's talents: reading them from a user document and answering for them.
#include "data/player_talent.h"

#include <algorithm>

#include "data/talent_manager.h"
#include "engine/debug_log.h"

namespace {

// A talent's name is the first key of its outer map, which the functions below rely on as well.
// The pointer refers into `data` and is good only while that map stays unchanged; null stands for
// both an empty slot and a stored map without keys.
const std::string* TalentNameOf(const std::optional<TalentData>& data) {
    if (!data || data->empty()) return nullptr;
    return &data->begin()->first;
}

// Flattens the inner map into pairs: {"T": {"a": 3, "b": 0}} gives ("a", 3), ("b", 0). A talent
// whose value is not a map gives an empty list, the same as one without skills.
TalentSkillsData SkillsDataOf(const TalentData& data) {
    TalentSkillsData out;
    if (data.empty()) return out;
    const docdb::Map* skills = data.begin()->second.if_map();
    if (!skills) return out;
    for (const auto& [name, level] : *skills) out.emplace_back(name, level.ToInt32());
    return out;
}

// The level of a skill in one talent's data; none when the data does not hold it.
std::optional<int> LevelIn(const TalentData& data, std::string_view skillName) {
    if (data.empty()) return std::nullopt;
    const docdb::Map* skills = data.begin()->second.if_map();
    if (!skills) return std::nullopt;
    auto it = skills->find(skillName);
    if (it == skills->end()) return std::nullopt;
    // A stored level of 0 is still a found skill, distinct from none; the secret level and index
    // lookups depend on that difference.
    return it->second.ToInt32();
}

// Looks each stored skill up by talent and skill name. A failed lookup still adds an entry, so
// position i of the result belongs to position i of `data`; without a catalogue instance every
// entry is none.
std::vector<std::optional<TalentSkill>> SkillsOf(const std::string& talentName, const TalentSkillsData& data) {
    std::vector<std::optional<TalentSkill>> out;
    for (const auto& [skill, level] : data) {
        (void)level;
        out.push_back(TalentManager::Instance ? TalentManager::Instance->GetTalentSkillInfo(talentName, skill) : std::nullopt);
    }
    return out;
}

}  // namespace

// ---- Reading stored talents ----------------------------------------------------------------

std::optional<TalentData> PlayerTalent::ReadTalentField(const docdb::Value& value) {
    const docdb::Map* outer = value.if_map();
    if (!outer || outer->empty()) return std::nullopt;
    const auto& [talentName, inner] = *outer->begin();
    const TalentManager* catalogue = TalentManager::Instance;
    // Only a loaded catalogue can tell a foreign name from a real one; before it arrives the
    // stored talent is kept, and lookups of its records answer none until then.
    if (catalogue && !catalogue->talents.empty() && !catalogue->FindTalent(talentName)) {
        engine::DebugLog::Warning("Stored talent \"" + talentName + "\" is not in the catalogue; its slot is left empty");
        return std::nullopt;
    }
    // The levels are rebuilt rather than copied, so each one passes the clamp: 14 becomes 10 and
    // -2 becomes 0. If the inner value is not a map, the talent is kept with no skills and its
    // slot still counts as filled.
    docdb::Map levels;
    if (const docdb::Map* skills = inner.if_map()) {
        for (const auto& [skill, level] : *skills) {
            levels.emplace(skill, std::clamp(level.ToInt32(), 0, kTalentSkillMaxLevel));
        }
    }
    // A second outer key is no talent of this slot; only the first one is kept.
    return TalentData{{talentName, docdb::Value(std::move(levels))}};
}

// A missing field leaves its slot as it was, while a field that is present but rejected assigns
// none. On a record used before, an earlier talent would therefore survive a document that lacks
// its field, which is why a fresh record matters.
void PlayerTalent::SetFromUserDocument(const docdb::Document& userData) {
    if (const docdb::Value* extreme = docdb::FindField(userData, kExtremeField)) extremeTalent = ReadTalentField(*extreme);
    for (int slot = 0; slot < kSecretTalentSlots; ++slot) {
        if (const docdb::Value* secret = docdb::FindField(userData, kSecretFields[slot]))
            secretTalents[slot] = ReadTalentField(*secret);
    }
}

// ---- Setting and clearing ------------------------------------------------------------------

void PlayerTalent::SetSecretTalent(int slot, std::optional<TalentData> data) {
    if (slot < 0 || slot >= kSecretTalentSlots) return;
    // Stored as given: the catalogue check and the level clamp of ReadTalentField are not applied
    // on this path, nor in SetExtremeTalent.
    secretTalents[slot] = std::move(data);
}

void PlayerTalent::SetExtremeTalent(std::optional<TalentData> data) { extremeTalent = std::move(data); }

// The secret slots are untouched.
void PlayerTalent::Delete() { extremeTalent.reset(); }

// ---- Presence ----------------------------------------------------------------------------------

bool PlayerTalent::HasActiveExtremeTalent() const { return extremeTalent.has_value(); }

// SecretData does the range check, so a slot outside 0..2 answers false instead of indexing the
// array.
bool PlayerTalent::HasSecretTalent(int slot) const { return SecretData(slot) != nullptr; }

bool PlayerTalent::HasAnySecretTalent() const { return HasSecretTalent(0) || HasSecretTalent(1); }

// Counts slots that hold a value, even if that value is a map without keys.
int PlayerTalent::GetSecretTalentCount() const {
    return static_cast<int>(std::count_if(secretTalents.begin(), secretTalents.end(), [](const auto& s) { return s.has_value(); }));
}

int PlayerTalent::GetSecretTalentEmptySlot() const {
    for (int slot = 0; slot < kSecretTalentSlots; ++slot) {
        if (!secretTalents[slot]) return slot;
    }
    return -1;
}

// Looks through all three slots for an exact name; an empty slot yields a null name and is passed
// over.
bool PlayerTalent::IsSecretTalentAcquired(std::string_view talentName) const {
    return std::any_of(secretTalents.begin(), secretTalents.end(), [talentName](const auto& data) {
        const std::string* name = TalentNameOf(data);
        return name && *name == talentName;
    });
}

// ---- Talent records -------------------------------------------------------------------------------

std::optional<std::string> PlayerTalent::GetExtremeTalentName() const {
    const std::string* name = TalentNameOf(extremeTalent);
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

// The name is returned as a copy, so it stays usable after the slot is changed. A slot out of
// range answers like an empty one.
std::optional<std::string> PlayerTalent::GetSecretTalentName(int slot) const {
    const TalentData* data = SecretData(slot);
    if (!data || data->empty()) return std::nullopt;
    return data->begin()->first;
}

// Goes from slot to name to catalogue record; an empty slot or an absent catalogue instance ends
// the chain with none.
std::optional<Talent> PlayerTalent::GetExtremeTalentInfo() const {
    auto name = GetExtremeTalentName();
    if (!name || !TalentManager::Instance) return std::nullopt;
    return TalentManager::Instance->GetTalentInfo(*name);
}

std::optional<Talent> PlayerTalent::GetSecretTalentInfo(int slot) const {
    auto name = GetSecretTalentName(slot);
    if (!name || !TalentManager::Instance) return std::nullopt;
    return TalentManager::Instance->GetTalentInfo(*name);
}

// ---- Skill levels ---------------------------------------------------------------------------------

TalentSkillsData PlayerTalent::GetExtremeTalentSkillsData() const {
    return extremeTalent ? SkillsDataOf(*extremeTalent) : TalentSkillsData{};
}

// None means the slot is empty, an empty list means a talent without skills; GetSecretTalentSkills
// passes this difference on.
std::optional<TalentSkillsData> PlayerTalent::GetSecretTalentSkillsData(int slot) const {
    const TalentData* data = SecretData(slot);
    if (!data) return std::nullopt;
    return SkillsDataOf(*data);
}

int PlayerTalent::GetExtremeTalentSkillLevel(std::string_view skillName) const {
    if (!extremeTalent) return 0;
    return LevelIn(*extremeTalent, skillName).value_or(0);
}

int PlayerTalent::GetSecretTalentSkillLevel(std::string_view skillName) const {
    int level = -1;
    for (int slot = 0; slot < 2; ++slot) {
        if (const TalentData* data = SecretData(slot)) {
            // There is no early return, so the later slot overwrites the earlier: level 5 in slot
            // 0 and level 2 in slot 1 answer 2, not the higher value.
            if (auto found = LevelIn(*data, skillName)) level = *found;
        }
    }
    return level;
}

// The answer for a skill that is not held depends on its type: -1 for a secret skill, 0 for an
// extreme one. A caller testing for possession cannot use one comparison for both.
int PlayerTalent::GetTalentSkillLevel(const TalentSkill& skill) const {
    switch (skill.talentType) {
        case TalentType::Secret: return GetSecretTalentSkillLevel(skill.name);
        case TalentType::Extreme: return GetExtremeTalentSkillLevel(skill.name);
    }
    return -1;
}

int PlayerTalent::GetSecretTalentIndex(std::string_view skillName) const {
    const int count = GetSecretTalentCount();
    for (int slot = 0; slot < count; ++slot) {
        const TalentData* data = SecretData(slot);
        if (data && LevelIn(*data, skillName)) return slot;
    }
    return -1;
}

// ---- Skill records ----------------------------------------------------------------------------------

std::optional<TalentSkill> PlayerTalent::GetExtremeTalentSkill(std::string_view skillName) const {
    // Needs only the talent's name: the stored levels are not consulted, so a result does not show
    // that this fighter has the skill.
    auto name = GetExtremeTalentName();
    if (!name || !TalentManager::Instance) return std::nullopt;
    return TalentManager::Instance->GetTalentSkillInfo(*name, skillName);
}

std::optional<TalentSkill> PlayerTalent::GetSecretTalentSkill(int slot, std::string_view skillName) const {
    auto name = GetSecretTalentName(slot);
    if (!name || !TalentManager::Instance) return std::nullopt;
    return TalentManager::Instance->GetTalentSkillInfo(*name, skillName);
}

// No extreme talent gives an empty vector, where the secret counterpart answers none for an empty
// slot.
std::vector<std::optional<TalentSkill>> PlayerTalent::GetExtremeTalentSkills() const {
    auto name = GetExtremeTalentName();
    if (!name) return {};
    return SkillsOf(*name, GetExtremeTalentSkillsData());
}

std::optional<std::vector<std::optional<TalentSkill>>> PlayerTalent::GetSecretTalentSkills(int slot) const {
    auto data = GetSecretTalentSkillsData(slot);
    auto name = GetSecretTalentName(slot);
    if (!data) return std::nullopt;
    // Reached when the slot holds a map without keys: it has data but no name, so it answers an
    // empty list, not none.
    if (!name) return std::vector<std::optional<TalentSkill>>{};
    return SkillsOf(*name, *data);
}

// Entries without a catalogue record are dropped along with the active skills, so positions no
// longer match GetExtremeTalentSkillsData.
std::vector<TalentSkill> PlayerTalent::GetPassiveExtremeTalentSkills() const {
    std::vector<TalentSkill> out;
    for (const auto& skill : GetExtremeTalentSkills()) {
        if (skill && skill->isPassive) out.push_back(*skill);
    }
    return out;
}

std::optional<std::vector<TalentSkill>> PlayerTalent::GetPassiveSecretTalentSkills(int slot) const {
    // Kept in a local so that the loop below iterates over a living vector; dereferencing a
    // temporary optional in the loop header would leave a dangling reference before C++23.
    auto skills = GetSecretTalentSkills(slot);
    if (!skills) return std::nullopt;
    std::vector<TalentSkill> out;
    for (const auto& skill : *skills) {
        if (skill && skill->isPassive) out.push_back(*skill);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// The one bounds check for secret slot reads that take an index from the caller. The range is
// tested before the array is indexed, and the pointer is good only until that slot is set or
// emptied.
const TalentData* PlayerTalent::SecretData(int slot) const {
    if (slot < 0 || slot >= kSecretTalentSlots || !secretTalents[slot]) return nullptr;
    return &*secretTalents[slot];
}
