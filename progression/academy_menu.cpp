// The academy's element tabs, its learning checks and the purchase of a jutsu.
#include "progression/academy_menu.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <nlohmann/json.hpp>

#include "backend/firebase_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/material_stock_codec.h"
#include "data/player_materials.h"
#include "data/save_manager.h"
#include "data/text_format.h"
#include "data/text_util.h"
#include "progression/academy_jutsu_slot.h"
#include "progression/user_charge.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

namespace {

// Ties an element's key, its tab caption, the scroll it is paid with and the label of held scrolls
// into one row. The scroll name is compared letter for letter with the material's name, so the two
// must match exactly.
struct ElementInfo {
    const char* key;
    const char* caption;
    const char* scrollName;
    // A pointer to member: each row names the menu's field to use, so loops can set or read the
    // right label without a branch per element.
    ui::Text* AcademyMenu::*label;
};

// The row order is the order of the tabs and of the keys that Elements returns.
const ElementInfo kElements[] = {
    {"fire", "Fire", "Fire Scroll", &AcademyMenu::fireScrolls},
    {"water", "Water", "Water Scroll", &AcademyMenu::waterScrolls},
    {"lightning", "Lightning", "Lightning Scroll", &AcademyMenu::lightningScrolls},
    {"earth", "Earth", "Earth Scroll", &AcademyMenu::earthScrolls},
    {"wind", "Wind", "Wind Scroll", &AcademyMenu::windScrolls},
    {"taijutsu", "Taijutsu", "Taijutsu Scroll", &AcademyMenu::taijutsuScrolls},
    {"genjutsu", "Genjutsu", "Genjutsu Scroll", &AcademyMenu::genjutsuScrolls},
};

// The currencies other than gold and tokens that a jutsu's metadata may name.
struct CustomCurrencyInfo {
    const char* currency;
    AcademyCurrency kind;
    // Its meaning follows kind: for Crystal it is a path in the user document, for Material it is
    // the id of the material in the stock.
    const char* field;
    const char* logEvent;
};

const CustomCurrencyInfo kCustomCurrencies[] = {
    {"crystal", AcademyCurrency::Crystal, "guild_data.crystal", "crystal_shop"},
    {"ginkotsu_pristine_pelt", AcademyCurrency::Material, AcademyMenu::kPelt, "2nd_anniv"},
};

// Only a metadata object whose flag is true marks a jutsu of the menu.
bool Flagged(const std::string& metadata, const std::string& key) {
    if (metadata.empty()) return false;
    // Text that is not a JSON object counts as not flagged, so one bad entry drops out of the list
    // without stopping it.
    std::optional<nlohmann::ordered_json> map = TextUtil::ParseJsonMap(metadata);
    if (!map) return false;
    auto found = map->find(key);
    // The type is tested before reading, since get<bool> throws on another type. A flag stored as
    // 1 or as "true" does not count.
    return found != map->end() && found->is_boolean() && found->get<bool>();
}

// None covers broken metadata, a missing key and a value that is not text, so callers treat all
// three as the key not being there.
std::optional<std::string> MetadataText(const std::string& metadata, const char* key) {
    std::optional<nlohmann::ordered_json> map = TextUtil::ParseJsonMap(metadata);
    if (!map) return std::nullopt;
    auto found = map->find(key);
    if (found == map->end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::string Upper(std::string text) {
    // The cast to unsigned char is required: toupper has undefined behaviour for a negative char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The stock category a material id is kept under; none for an id the catalogue lacks.
std::optional<std::string> CategoryOf(const std::string& materialId) {
    if (!MaterialManager::Instance) return std::nullopt;
    std::optional<SOMaterial> material = MaterialManager::Instance->GetMaterial(materialId);
    if (!material) return std::nullopt;
    return MaterialTypeKey(material->type);
}

// An unknown material, an unreadable stock and an entry that does not exist all give 0. A caller
// that must tell a damaged stock from an empty one has to read the stock itself, as Pay does.
int HeldMaterial(const PlayerData& player, const std::string& materialId) {
    std::optional<std::string> category = CategoryOf(materialId);
    std::optional<MaterialStock> stock = MaterialStock::Read(player.jsonMaterials);
    if (!category || !stock) return 0;
    return stock->Count(*category, materialId).value_or(0);
}

// The scroll that pays for the jutsu and how many the character holds.
std::pair<std::string, int> PayingScroll(const SOJutsu& jutsu) {
    // Without a scroll the count is 0, which still satisfies a jutsu that costs none.
    if (!PlayerMaterials::Instance) return {"", 0};
    std::optional<PlayerMaterials::Held> held = PlayerMaterials::Instance->GetScrollPossession(jutsu.GetIdPrefixCapitalized());
    if (!held) return {"", 0};
    return {held->first.id, held->second};
}

// Swaps the first match in place, so the new id takes over the old position; a list without the
// old id is left as it is.
void ReplaceIn(std::vector<std::string>& ids, const std::string& from, const std::string& to) {
    auto at = std::find(ids.begin(), ids.end(), from);
    if (at != ids.end()) *at = to;
}

}  // namespace

const std::vector<std::string>& AcademyMenu::Elements() {
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<std::string> elements = [] {
        std::vector<std::string> keys;
        for (const ElementInfo& e : kElements) keys.emplace_back(e.key);
        return keys;
    }();
    return elements;
}

AcademyMenu* AcademyMenu::Create(engine::GameObject* parent, const std::string& name, const std::string& filter,
                                 ui::Rect area) {
    using namespace ui;
    namespace pal = build::palette;
    auto* root = build::Node(parent, name, area);
    // Built switched off, so its first opening finds the list in place.
    root->SetActive(false);
    auto* menu = root->AddComponent<AcademyMenu>();
    // Must be set before the root is switched on, because the list is picked by this flag as soon
    // as OnEnable loads it.
    menu->metadataFilter = filter;
    const float tabWidth = 180, tabGap = 10;
    const float left = -area.w / 2;
    for (std::size_t i = 0; i < std::size(kElements); ++i) {
        const ElementInfo& element = kElements[i];
        // Positions count from the middle of the area, and x is the middle of the tab. With an
        // area 1400 wide, left is -700, the first tab sits at -610 and the second at -420.
        const float x = left + tabWidth / 2 + static_cast<float>(i) * (tabWidth + tabGap);
        auto* button = build::TextButton(root, std::string("Tab") + element.caption, {x, -area.h / 2 + 32, tabWidth, 60},
                                         element.caption, pal::kButton, 24);
        const std::string key = element.key;
        engine::Ref<AcademyMenu> self = menu->RefAs(menu);
        button->onClick.AddListener([self, key] {
            if (AcademyMenu* open = self.get()) open->LoadContent(key);
        });
        menu->menuButtons.push_back(button);
        // The held scrolls of the element, under its tab.
        Text* count = build::Label(root, std::string(element.caption) + "Scrolls", {x, -area.h / 2 + 84, tabWidth, 32},
                                   "0", 22);
        count->color = pal::kMuted;
        // Stores the label in the field that the element's row names, where RefreshScrollCounts
        // and ScrollLabel find it.
        menu->*(element.label) = count;
    }
    // Only these two menus show a balance of their own. In others the label stays null, and
    // RefreshCustomCurrency takes that as nothing to do.
    if (filter == kGuildFlag || filter == kPeltFlag) {
        menu->customCurrency = build::Label(root, "CustomCurrency", {area.w / 2 - 150, -area.h / 2 + 84, 300, 32}, "0",
                                            24, TextAlign::MiddleRight);
        menu->customCurrency->color = pal::kGold;
    }
    const float listTop = 110;
    // The list gives up 110 at the top for tabs and counts, and moving its middle down by half of
    // that keeps the lower edge in place. In an area 800 high it is 690 high around 55, from -290
    // to 400.
    auto* scroll = build::ScrollList(root, "List", {0, listTop / 2, area.w, area.h - listTop}, pal::kInk);
    menu->content = scroll->content;
    menu->scrollView = scroll;
    menu->cellSize = {700, 200};
    menu->cellSpacing = {16, 16};
    menu->columns = 2;
    if (MaterialManager::Instance) {
        for (const SOMaterial& material : MaterialManager::Instance->materials) {
            // Collected while the root is still off, since ScrollIconOf searches this list when
            // the first cells are made.
            if (material.type == MaterialType::Scroll) menu->scrollIcons.push_back(material.icon.reference);
        }
    }
    // The labels, the list and the icons have to exist by this point, because OnEnable uses them
    // all.
    root->SetActive(true);
    return menu;
}

void AcademyMenu::Awake() {
    contentLoader = [this](const std::string& element) { ShowAcademyJutsus(element); };
}

// Each opening loads the list and both balances again, so scrolls spent or jutsu learned elsewhere
// show up. It always starts on the default element, not on the tab last used.
void AcademyMenu::OnEnable() {
    LoadContent(defaultLoadContentElement);
    RefreshScrollCounts();
    RefreshCustomCurrency();
}

ui::Text* AcademyMenu::ScrollLabel(const std::string& element) const {
    for (const ElementInfo& e : kElements) {
        if (element == e.key) return this->*(e.label);
    }
    return nullptr;
}

std::string AcademyMenu::ScrollIconOf(const std::string& element) const {
    for (const std::string& icon : scrollIcons) {
        // Finds the picture by looking for the element's key within the sprite reference, ignoring
        // case. The first match in catalogue order wins, and an element without a match gets an
        // empty text.
        if (TextUtil::ContainsIgnoreCase(icon, element)) return icon;
    }
    return {};
}

std::vector<Academy::JutsuSlot*> AcademyMenu::Cells() const {
    std::vector<Academy::JutsuSlot*> cells;
    if (!content) return cells;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* cell = content->child(i);
        // A cell marked for destruction can still be a child for a while; counting it would mix
        // the cells of the old tab with those of the new one.
        if (cell->destroyPending()) continue;
        if (auto* slot = cell->GetComponent<Academy::JutsuSlot>()) cells.push_back(slot);
    }
    return cells;
}

// Makes one cell for each jutsu of the element that carries this menu's flag. It only adds cells
// and does not remove earlier ones itself.
void AcademyMenu::ShowAcademyJutsus(const std::string& element) {
    const JutsuManager* catalogue = JutsuManager::Instance;
    const std::vector<SOJutsu>* list = catalogue ? catalogue->SchoolList(element) : nullptr;
    if (!list || !content) return;
    std::vector<SOJutsu> sold;
    for (const SOJutsu& jutsu : *list) {
        if (Flagged(jutsu.metadata, metadataFilter)) sold.push_back(jutsu);
    }
    // The sort is stable, so jutsu of equal level keep their catalogue order: levels 5, 3, 5
    // become 3, then the first 5, then the second.
    std::stable_sort(sold.begin(), sold.end(),
                     [](const SOJutsu& a, const SOJutsu& b) { return a.levelRequirement < b.levelRequirement; });
    const std::string scrollIcon = ScrollIconOf(element);
    engine::Ref<AcademyMenu> self = RefAs(this);
    for (const SOJutsu& jutsu : sold) {
        Academy::JutsuSlot* cell = Academy::JutsuSlot::Create(content);
        cell->SetData(jutsu);
        // Ownership is read once, when the cell is made; after a purchase the tab has to be loaded
        // again for the badge to appear, which Pay does.
        cell->SetCustomData(scrollIcon, GameUtility::OwnsJutsu(jutsu.id));
        cell->OnClick = [self](const SOJutsu& picked) {
            if (AcademyMenu* open = self.get()) open->TryLearnJutsu(picked);
        };
    }
}

void AcademyMenu::RefreshScrollCounts() {
    playerScrolls = PlayerMaterials::Instance ? PlayerMaterials::Instance->GetMaterials(MaterialType::Scroll)
                                              : std::vector<std::pair<SOMaterial, int>>{};
    for (const ElementInfo& e : kElements) {
        // Starts at 0 because a scroll the character does not hold may be missing from the list,
        // and the label must not keep an older number.
        int count = 0;
        for (const auto& [material, held] : playerScrolls) {
            if (material.name == e.scrollName) {
                count = held;
                break;
            }
        }
        if (ui::Text* label = this->*(e.label)) label->text = std::to_string(count);
    }
}

void AcademyMenu::RefreshCustomCurrency() {
    if (!customCurrency) return;
    // The crystal balance is read from the user document and so arrives later, behind the loading
    // screen; the pelts are counted from the played character at once.
    if (metadataFilter == kGuildFlag) {
        FirebaseManager* access = FirebaseManager::Instance;
        if (!access) return;
        if (GameManager::Instance) GameManager::Instance->ShowLoading("");
        engine::Ref<AcademyMenu> self = RefAs(this);
        access->LoadUserDocument([self](std::optional<docdb::Document> document) {
            // The loading screen is taken down before the menu is checked, so it goes away even if
            // the menu was destroyed during the wait.
            if (GameManager::Instance) GameManager::Instance->HideLoading();
            AcademyMenu* open = self.get();
            if (!open || !open->customCurrency) return;
            const std::int64_t crystals = UserChangeCommand::StoredBalance(document.value_or(docdb::Document{}), "guild_data.crystal");
            open->customCurrency->text = TextFormat::Format("{0:N0}", crystals);
        });
    } else if (metadataFilter == kPeltFlag) {
        const PlayerData* player = Played();
        customCurrency->text = std::to_string(player ? HeldMaterial(*player, kPelt) : 0);
    }
}

// ---- Rules ---------------------------------------------------------------------------------

std::string AcademyMenu::CurrencyDisplayName(const std::string& currency) {
    std::size_t start = 0;
    while (start < currency.size() && std::isdigit(static_cast<unsigned char>(currency[start]))) ++start;
    // Only a run of digits followed by an underscore is a prefix to drop.
    if (start == 0 || start >= currency.size() || currency[start] != '_') start = 0;
    else ++start;
    std::string shown;
    bool wordStart = true;
    for (std::size_t i = start; i < currency.size(); ++i) {
        char c = currency[i] == '_' ? ' ' : currency[i];
        if (wordStart && c != ' ') c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
        shown += c;
    }
    return shown;
}

// Resolves what a jutsu costs and where the payment comes from. A currency named in the metadata
// goes before the gold or token flag; Pay, LearnRequest and the grant all work from this result.
AcademyPrice AcademyMenu::PriceOf(const SOJutsu& jutsu) {
    AcademyPrice price;
    price.amount = jutsu.GetPrice();
    const std::optional<std::string> custom = jutsu.GetCurrency();
    if (!custom) {
        price.kind = jutsu.isPriceToken ? AcademyCurrency::Token : AcademyCurrency::Gold;
        price.field = price.currency = jutsu.isPriceToken ? "token" : "gold";
        return price;
    }
    for (const CustomCurrencyInfo& info : kCustomCurrencies) {
        if (*custom != info.currency) continue;
        price.kind = info.kind;
        price.field = info.field;
        // The field "guild_data.crystal" is where the balance lives; the short name is what
        // messages and the currency log use. For a material the id serves as both.
        price.currency = info.kind == AcademyCurrency::Crystal ? "crystal" : info.field;
        return price;
    }
    // Any other currency that names a catalogue material is paid in that material.
    price.currency = *custom;
    price.field = *custom;
    // An id the catalogue lacks is marked Unknown instead of falling back to gold, so that Pay can
    // turn it away.
    price.kind = CategoryOf(*custom) ? AcademyCurrency::Material : AcademyCurrency::Unknown;
    return price;
}

// Gives the first reason against learning, or none when the jutsu may be learned. The order
// decides which message is seen when several apply. The price is not looked at here; that belongs
// to Pay and the paid grant.
std::optional<std::string> AcademyMenu::Refusal(const SOJutsu& jutsu) {
    const PlayerData* player = Played();
    if (!player) return std::string("Not possible.");
    if (GameUtility::OwnsJutsu(jutsu.id)) return std::string("Your have already learnt this jutsu.");
    if (player->level < jutsu.levelRequirement) {
        return std::string("Your level doesn't meet the level requirement of this jutsu.");
    }
    // Holding exactly the cost is enough: with a cost of 5, holding 4 is refused and 5 passes.
    if (PayingScroll(jutsu).second < jutsu.scrollsCost) {
        return "Sorry. You don't have enough " + Upper(std::string(jutsu.School())) + " scrolls.";
    }
    if (GameUtility::OwnsLaterJutsu(jutsu.metadata)) {
        return std::string("You have already learned a stronger version of this jutsu.");
    }
    if (std::optional<std::string> prereq = MetadataText(jutsu.metadata, "jutsu-prereq");
        prereq && !GameUtility::OwnsJutsu(*prereq)) {
        std::optional<SOJutsu> first = JutsuManager::Instance ? JutsuManager::Instance->GetJutsuById(*prereq) : std::nullopt;
        // Falls back to the raw id when the catalogue has no such jutsu, so the message still
        // names something.
        return "You need to learn " + (first ? first->name : *prereq) + " first.";
    }
    return std::nullopt;
}

// Applies the purchase to the character: takes the scrolls and any material price from the stock,
// then adds the jutsu or puts it in place of its prerequisite.
void AcademyMenu::GrantLearnedJutsu(PlayerData& player, const SOJutsu& jutsu, const std::string& scrollId,
                                    const AcademyPrice& price) {
    std::optional<MaterialStock> stock = MaterialStock::Read(player.jsonMaterials);
    if (stock) {
        const std::string scrollKey = MaterialTypeKey(MaterialType::Scroll);
        // Only an entry that exists in the stock is reduced, so an empty scroll id cannot create a
        // negative entry.
        if (jutsu.scrollsCost > 0 && stock->Count(scrollKey, scrollId)) stock->Add(scrollKey, scrollId, -jutsu.scrollsCost);
        if (price.kind == AcademyCurrency::Material && price.amount > 0) {
            if (std::optional<std::string> category = CategoryOf(price.field); category && stock->Count(*category, price.field)) {
                stock->Add(*category, price.field, -price.amount);
            }
        }
        // Scrolls and material price are both taken from the same copy of the stock and written
        // back once.
        player.jsonMaterials = stock->Write();
    }
    const std::optional<std::string> prereq = MetadataText(jutsu.metadata, "jutsu-prereq");
    // The new jutsu replaces its prerequisite only when the character's list really holds it;
    // otherwise it is added at the end and the equipped jutsu and presets stay untouched.
    const bool replaces = prereq && std::find(player.allJutsus.begin(), player.allJutsus.end(), *prereq) != player.allJutsus.end();
    if (!replaces) {
        player.allJutsus.push_back(jutsu.id);
        return;
    }
    ReplaceIn(player.allJutsus, *prereq, jutsu.id);
    // The stronger version inherits the equipped position of the old one. If the old one was not
    // equipped, nothing changes here.
    ReplaceIn(player.equippedJutsus, *prereq, jutsu.id);
    for (std::string& preset : player.jutsuPresets) {
        // With exceptions switched off, broken text gives a discarded value that is not an array,
        // so a preset that cannot be read is kept as it stands.
        nlohmann::json ids = nlohmann::json::parse(preset, nullptr, false);
        if (!ids.is_array()) continue;
        for (auto& id : ids) {
            if (id.is_string() && id.get<std::string>() == *prereq) {
                // Changes the id within its position: with prerequisite b and new jutsu c, the
                // preset ["a","b"] becomes ["a","c"].
                id = jutsu.id;
                break;
            }
        }
        preset = ids.dump();
    }
}

PaidGrant::Request AcademyMenu::LearnRequest(const SOJutsu& jutsu) {
    const AcademyPrice price = PriceOf(jutsu);
    // The scroll is chosen now and travels with the request, so the grant takes from the scroll
    // found here.
    const std::string scrollId = PayingScroll(jutsu).first;
    PaidGrant::Request request;
    // A material price is taken from the stock in the grant itself; the document's balance
    // is then only read, never changed.
    const bool inDocument = price.kind != AcademyCurrency::Material;
    // A price of 30 pelts therefore goes out as 0 gold, and the pelts are taken in the apply step;
    // gold, token and crystal prices go out under their own field with the full amount.
    request.currency = inDocument ? price.field : "gold";
    request.price = inDocument ? price.amount : 0;
    request.reason = "jutsu purchase (" + jutsu.name + ")";
    request.notEnough = "Insufficient " + CurrencyDisplayName(price.currency) + ".";
    request.notice = "You have successfully learned " + jutsu.name + "!";
    // Captures copies, because the request is handed on and may run after the caller's jutsu is
    // gone.
    request.apply = [jutsu, scrollId, price](PlayerData& player) { GrantLearnedJutsu(player, jutsu, scrollId, price); };
    return request;
}

void AcademyMenu::TryLearnJutsu(const SOJutsu& jutsu) {
    // Everything that rules the jutsu out is reported before the question, so the player is not
    // asked to confirm something that will be refused.
    if (std::optional<std::string> refusal = Refusal(jutsu)) return user_charge::Notice(*refusal);
    if (!OverlayManager::Instance) return;
    engine::Ref<AcademyMenu> self = RefAs(this);
    // The jutsu is copied into the callback: the reference may belong to a cell that is gone by
    // the time the player answers.
    OverlayManager::Instance->ShowConfirmation(kConfirm, [self, jutsu] {
        if (AcademyMenu* open = self.get()) open->Pay(jutsu);
    });
}

// Runs after the confirmation. It checks what the paid grant cannot see, above all a material
// price, then hands over the request and brings the menu up to date once the grant has succeeded.
void AcademyMenu::Pay(const SOJutsu& jutsu) {
    const AcademyPrice price = PriceOf(jutsu);
    const PlayerData* player = Played();
    if (!player) return;
    // A currency nothing here can take is refused before anything is spent.
    if (price.kind == AcademyCurrency::Unknown) return user_charge::Notice("This jutsu cannot be bought here.");
    if (price.kind == AcademyCurrency::Material) {
        // A damaged stock is never overwritten, and a short one never pays.
        if (!MaterialStock::Read(player->jsonMaterials)) return user_charge::Notice("Your materials could not be read.");
        // The request carries a price of 0 for materials, so its own balance check would let a
        // short stock through. Holding 20 against a price of 30 has to be stopped here.
        if (HeldMaterial(*player, price.field) < price.amount) {
            return user_charge::Notice("Insufficient " + CurrencyDisplayName(price.currency) + ".");
        }
    }
    PaidGrant::Request request = LearnRequest(jutsu);
    const std::string logEvent = [&] {
        for (const CustomCurrencyInfo& info : kCustomCurrencies) {
            // Compares with the same short name that PriceOf assigned, so crystals and pelts find
            // their own event. Gold, tokens and other materials match no row and are logged as
            // "jutsu_academy".
            if (price.currency == (info.kind == AcademyCurrency::Crystal ? "crystal" : info.field)) return std::string(info.logEvent);
        }
        return std::string("jutsu_academy");
    }();
    // Crystals are logged from the balances just written, so the entry holds what is left after
    // the payment; a material price is logged in the result callback instead.
    if (price.kind == AcademyCurrency::Crystal) {
        request.written = [id = jutsu.id, logEvent](const docdb::Document& balances) {
            if (!FirebaseManager::Instance) return;
            // The written balances are keyed by the whole field path.
            const std::int64_t left = docdb::FieldOrNull(balances, "guild_data.crystal").ToInt64();
            FirebaseManager::Instance->AddCurrencyLog(id, logEvent, "crystal", static_cast<int>(left));
        };
    }
    engine::Ref<AcademyMenu> self = RefAs(this);
    PaidGrant::Run(std::move(request), [self, price, logEvent, id = jutsu.id](PaidGrant::Result result) {
        if (result != PaidGrant::Result::Granted) return;
        if (price.kind == AcademyCurrency::Material && FirebaseManager::Instance) {
            // The character is read again after the grant, so the logged count is what remains
            // once the price has been taken.
            const PlayerData* now = Played();
            FirebaseManager::Instance->AddCurrencyLog(id, logEvent, price.currency, now ? HeldMaterial(*now, price.field) : 0);
        }
        AcademyMenu* open = self.get();
        // A menu closed in the meantime needs no refresh, since OnEnable loads everything at the
        // next opening. The log entry above is made either way.
        if (!open || !open->gameObject()->activeInHierarchy()) return;
        // Loads the tab open now, which may differ from the one the purchase started on, and so
        // renews the owned badges; the two balances follow.
        open->LoadContent(open->CurrentTab());
        open->RefreshScrollCounts();
        open->RefreshCustomCurrency();
    });
}
