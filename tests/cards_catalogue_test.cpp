// The card catalogue: the working catalogue built at start-up, the layout the
// pages rely on (contiguous category runs, one dictionary per category), the
// texts as the game writes them, and the lookups that keep a damaged CardId
// or tier inside the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "cards/cards.h"

namespace {

struct WorkingCatalogue {
    AbilityCard cards[kCatalogueSize];
    WorkingCatalogue() { buildWorkingCatalogue(cards); }
};

int countLineFeeds(const char* text) {
    int count = 0;
    for (const char* c = text; *c; ++c) count += *c == '\n';
    return count;
}

TEST(CardCatalogue, WorkingCatalogueIsTheCardsThenSixEmptyRecords) {
    // Filled with junk first: building must set every field of every entry.
    WorkingCatalogue catalogue;
    std::memset(static_cast<void*>(catalogue.cards), 0x5A, sizeof catalogue.cards);
    buildWorkingCatalogue(catalogue.cards);

    for (CardId id = 0; id < kCardCount; ++id) {
        const AbilityCard& card = catalogue.cards[id];
        EXPECT_STREQ(card.name, kCardCatalogue[id].name) << id;
        EXPECT_STREQ(card.shortText3, kCardCatalogue[id].shortText3) << id;
        EXPECT_EQ(card.category, kCardCatalogue[id].category) << id;
        EXPECT_STREQ(card.textureName, kCardCatalogue[id].textureName) << id;
    }
    for (CardId id = kCardCount; id < kCatalogueSize; ++id) {
        const AbilityCard& card = catalogue.cards[id];
        EXPECT_EQ(card.category, CardCategory::None) << id;
        for (const char* text : {card.name, card.longText1, card.longText2, card.longText3, card.shortText1,
                                 card.shortText2, card.shortText3, card.textureDictionary, card.textureName}) {
            ASSERT_NE(text, nullptr) << id;
            EXPECT_STREQ(text, "") << id;
        }
    }
}

// The list pages compute a CardId as a run's first id plus a grid position,
// and draw every card of a run from its category's dictionary.
struct CategoryRun {
    CardId first, last;
    CardCategory category;
    const char* dictionary;
};
const CategoryRun kCategoryRuns[] = {
    {0, 0, CardCategory::None, "ability_cards"},
    {1, 6, CardCategory::DeadEye, "ability_cards_set_a"},
    {7, 14, CardCategory::Combat, "ability_cards_set_c"},
    {15, 24, CardCategory::Recovery, "ability_cards_set_b"},
    {25, 33, CardCategory::Defense, "ability_cards_set_d"},
};

TEST(CardCatalogue, EachCategoryIsOneRunWithItsOwnDictionary) {
    int covered = 0;
    for (const CategoryRun& run : kCategoryRuns) {
        for (CardId id = run.first; id <= run.last; ++id, ++covered) {
            EXPECT_EQ(kCardCatalogue[id].category, run.category) << id;
            EXPECT_STREQ(kCardCatalogue[id].textureDictionary, run.dictionary) << id;
        }
    }
    EXPECT_EQ(covered, kCardCount);
}

TEST(CardCatalogue, EveryCardHasItsOwnNamePictureAndAllSixTexts) {
    std::set<std::string> names, textures;
    for (CardId id = 1; id < kCardCount; ++id) {
        const AbilityCard& card = kCardCatalogue[id];
        names.insert(card.name);
        textures.insert(card.textureName);
        EXPECT_EQ(std::string(card.textureName).rfind("ability_card_", 0), 0u) << id;
        const char* longTexts[] = {card.longText1, card.longText2, card.longText3};
        const char* shortTexts[] = {card.shortText1, card.shortText2, card.shortText3};
        for (const char* text : longTexts) {
            ASSERT_NE(text, nullptr) << id;
            EXPECT_GT(std::strlen(text), 0u) << id;
            // A long text is one paragraph with at most one line break.
            EXPECT_LE(countLineFeeds(text), 1) << id << ": " << text;
        }
        for (const char* text : shortTexts) {
            ASSERT_NE(text, nullptr) << id;
            EXPECT_GE(countLineFeeds(text), 1) << id << ": " << text;
            EXPECT_EQ(std::strchr(text, '\\'), nullptr) << id << ": " << text;
        }
    }
    // "Sharpshooter" and "Of Single Purpose" among them: 33 distinct cards.
    EXPECT_EQ(names.size(), 33u);
    EXPECT_EQ(textures.size(), 33u);
    EXPECT_STREQ(kCardCatalogue[9].name, "Sharpshooter");
    EXPECT_STREQ(kCardCatalogue[32].name, "Of Single Purpose");
}

TEST(CardCatalogue, TheEmptyCardHasNoText) {
    const AbilityCard& empty = kCardCatalogue[0];
    EXPECT_STREQ(empty.name, "Empty");
    EXPECT_STREQ(empty.textureName, "ability_card_back");
    for (CardTier tier = 0; tier <= kMaxTier; ++tier) {
        EXPECT_STREQ(longTextForTier(empty, tier), "") << tier;
        EXPECT_STREQ(shortTextForTier(empty, tier), "") << tier;
    }
}

// The game's own texts, slips and odd breaks included, where a careful
// retyping would most likely "fix" them.
struct TextCase {
    CardId id;
    bool longText;
    CardTier tier;
    const char* text;
};
const TextCase kTextCases[] = {
    {2, false, 2, "While Dead Eye is active you deal\nmore damage"},
    {7, true, 1, "While dual-wielding, you deal a little more damage and are a little more accurate."},
    {11, false, 3, "Waiting for up to 15 seconds between\nshots significantly increases your damage"},
    {17, true, 2, "You regenerate Dead Eye quite over time."},
    {18, false, 1, "Whenever you take or deal damage\nwhile mounted, a proportion of it is\n added to your horse's Health and Stamina."},
    {20, true, 3, "Sprinting uses less Staminia, and you deal much more damage depending on your current Stamina level."},
    {22, false, 2, "tems and Abilities which restore Dead Eye\nhave their effects improved."},
    {28, true, 1, "Take a litlle less damage while in cover."},
    {33, false, 2, "Your hat will block one headshot\nand then fall off. While wearing a hat you\ntake a little less damage. If you are not wearing\na hat you take more damage."},
};

TEST(CardCatalogue, TextsStandAsTheGameWritesThem) {
    for (const TextCase& c : kTextCases) {
        const AbilityCard& card = kCardCatalogue[c.id];
        const char* text = c.longText ? longTextForTier(card, c.tier) : shortTextForTier(card, c.tier);
        EXPECT_STREQ(text, c.text) << "CardId " << c.id << " tier " << c.tier;
    }
    EXPECT_STREQ(kCardCatalogue[7].name, "Gunslinger's Choice");
    EXPECT_STREQ(kCardCatalogue[11].name, "Landons Patience");
    EXPECT_STREQ(kCardCatalogue[33].name, "Never without One");
}

TEST(CardCatalogue, LookupsStayInsideTheTables) {
    WorkingCatalogue catalogue;
    // A CardId outside the working catalogue reads the empty card.
    for (CardId id : {-1, kCatalogueSize, INT32_MIN, INT32_MAX}) EXPECT_EQ(&cardAt(catalogue.cards, id), &catalogue.cards[0]) << id;
    EXPECT_EQ(&cardAt(catalogue.cards, 39), &catalogue.cards[39]);

    // A tier outside 1..3 has no text; 1..3 pick the tier's own text (the
    // three texts of this card all differ).
    const AbilityCard& card = catalogue.cards[1];
    const char* longTexts[] = {"", card.longText1, card.longText2, card.longText3, ""};
    const char* shortTexts[] = {"", card.shortText1, card.shortText2, card.shortText3, ""};
    for (CardTier tier = 0; tier <= 4; ++tier) {
        EXPECT_STREQ(longTextForTier(card, tier), longTexts[tier]) << tier;
        EXPECT_STREQ(shortTextForTier(card, tier), shortTexts[tier]) << tier;
    }
    EXPECT_STREQ(longTextForTier(card, -1), "");
    EXPECT_STREQ(shortTextForTier(card, INT32_MAX), "");
}

}  // namespace
