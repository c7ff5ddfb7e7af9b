// The card catalogue: the constant record of every ability card (its name,
// a long and a short description for each of its three tiers, its category
// and its picture), and the working catalogue that the script builds from it
// at start-up.
//
// A card's CardId is its position in kCardCatalogue: 0 the empty card, then
// the Dead Eye, Combat, Recovery and Defense cards, each category in one
// contiguous run (the list pages compute a CardId as the run's first id plus a
// grid position). Texts are the game's own and stand exactly as written,
// spelling slips included; "\n" is a line feed. A long text is one paragraph
// with at most one line break (loadout and card tiers pages); a short text is
// the same description broken into the short lines of the list pages.
#include "cards/cards.h"

// [SECTION] Texture dictionaries: one per category, one for the empty card
constexpr const char* kEmptyCardDictionary = "ability_cards";
// The six Dead Eye records name this dictionary, next to a texture name of their own; a picture is
// found by the pair, so changing the string here moves all six cards at once.
constexpr const char* kDeadEyeDictionary = "ability_cards_set_a";
// The letters at the ends of these names do not follow CardId order: Combat is the second run of
// the catalogue but has set c, while Recovery, the third run, has set b. Do not work out a
// dictionary from a category's place in the catalogue.
constexpr const char* kCombatDictionary = "ability_cards_set_c";
// Used by CardIds 15..24. The checks further down compare names and categories only, so the
// dictionary in a record has to be kept in step with its category by hand.
constexpr const char* kRecoveryDictionary = "ability_cards_set_b";
// Used by CardIds 25..33, the last run of the catalogue.
constexpr const char* kDefenseDictionary = "ability_cards_set_d";

// [SECTION] The catalogue
//
// Each record, in field order:
//   name,
//   long texts of tiers 1, 2, 3,
//   short texts of tiers 1, 2, 3,
//   category, texture dictionary, texture name.
constexpr AbilityCard kCardCatalogue[] = {
    // CardId 0: the empty card, what an empty slot holds. No texts.
    {"Empty", "", "", "", "", "", "", CardCategory::None, kEmptyCardDictionary, "ability_card_back"},

    // [SECTION] Dead Eye (CardIds 1..6)
    // CardId 1
    {"A Moment To Recuperate",
     "While Dead Eye is active you slowly regenerate health. Taking any damage will\n"
     "cancel Dead Eye",
     "While Dead Eye is active you regenerate health. Taking any damage will\n"
     "cancel Dead Eye",
     "While Dead Eye is active you quickly regenerate health. Taking any damage will\n"
     "cancel Dead Eye",
     "While Dead Eye is active you slowly\n"
     "regenerate health. Taking any damage\n"
     "will cancel Dead Eye",
     "While Dead Eye is active you regenerate\n"
     "health. Taking any damage will\n"
     "cancel Dead Eye",
     "While Dead Eye is active you quickly\n"
     "regenerate health. Taking any damage\n"
     "will cancel Dead Eye",
     CardCategory::DeadEye, kDeadEyeDictionary, "ability_card_a_moment_to_recuperate"},
    // CardId 2
    {"Focus Fire",
     "While Dead Eye is active you deal a little more damage.",
     "While Dead Eye is active you deal more damage.",
     "While Dead Eye is active you deal a lot more damage.",
     "While Dead Eye is active you deal\n"
     "a little more damage.",
     "While Dead Eye is active you deal\n"
     "more damage",
     "While Dead Eye is active you deal\n"
     "a lot more damage.",
     CardCategory::DeadEye, kDeadEyeDictionary, "ability_card_focus_fire"},
    // CardId 3
    {"Paint It Black",
     "While Dead Eye is active you can paint targets onto enemies. Fire your weapon to shoot\n"
     "all marked targets.",
     "While Dead Eye is active you can paint targets onto enemies. Fire your weapon to shoot\n"
     "all marked targets. The rate at which your Dead Eye drains is slightly reduced.",
     "While Dead Eye is active you can paint targets onto enemies. Fire your weapon to shoot\n"
     "all marked targets. The rate at which your Dead Eye drains is reduced.",
     "While Dead Eye is active you can paint\n"
     "targets onto enemies. Fire your weapon to\n"
     "shoot all marked targets.",
     "While Dead Eye is active you can paint\n"
     "targets onto enemies. Fire your weapon to\n"
     "shoot all marked targets.",
     "While Dead Eye is active you can paint\n"
     "targets onto enemies. Fire your weapon to\n"
     "shoot all marked targets.",
     CardCategory::DeadEye, kDeadEyeDictionary, "ability_card_paint_it_black"},
    // CardId 4
    {"Slow And Steady",
     "While Dead Eye is active you take a little less damage and headshots do not kill you outright. You cannot run or sprint.",
     "While Dead Eye is active you take less damage and headshots do not kill you outright. You cannot run or sprint.",
     "While Dead Eye is active you take much less damage and headshots do not kill you outright. You cannot run or sprint.",
     "While Dead Eye is active you take a little\n"
     "less damage and headshots do not kill\n"
     "you outright. You cannot run or sprint.",
     "While Dead Eye is active you take less\n"
     "damage and headshots do not kill you outright.\n"
     "You cannot run or sprint.",
     "While Dead Eye is active you take much less\n"
     "damage and headshots do not kill you outright.\n"
     "You cannot run or sprint.",
     CardCategory::DeadEye, kDeadEyeDictionary, "ability_card_slow_and_steady"},
    // CardId 5
    {"Quite An Inspiration",
     "While Dead Eye is active you slowly regenerate health.",
     "While Dead Eye is active you regenerate health.",
     "While Dead Eye is active you quickly regenerate health.",
     "While Dead Eye is active you regenerate\n"
     "health.",
     "While Dead Eye is active you regenerate\n"
     "health.",
     "While Dead Eye is active you quickly\n"
     "regenerate health.",
     CardCategory::DeadEye, kDeadEyeDictionary, "ability_card_quite_an_inspiration"},
    // CardId 6
    {"Slippery Bastard",
     "While Dead Eye is active enemies are a little less accurate when shooting at you. The rate at which your Dead Eye drains is dramatically increased.",
     "While Dead Eye is active enemies are a little less accurate when shooting at you. The rate at which your Dead Eye drains is markedly increased.",
     "While Dead Eye is active enemies are a little less accurate when shooting at you. The rate at which your Dead Eye drains is increased.",
     "While Dead Eye is active enemies are a little\n"
     "less accurate when shooting at you. The\n"
     "rate at which your Dead Eye drains is\n"
     "dramatically increased.",
     "While Dead Eye is active enemies are a little\n"
     "less accurate when shooting at you. The\n"
     "rate at which your Dead Eye drains is markedly increased.",
     "While Dead Eye is active enemies are a little\n"
     "less accurate when shooting at you. The\n"
     "rate at which your Dead Eye drains is increased.",
     CardCategory::DeadEye, kDeadEyeDictionary, "ability_card_slippery_bastard"},

    // [SECTION] Combat (CardIds 7..14)
    // CardId 7
    {"Gunslinger's Choice",
     "While dual-wielding, you deal a little more damage and are a little more accurate.",
     "While dual-wielding, you deal more damage and are more accurate.",
     "While dual-wielding, you deal much more damage and are much more accurate.",
     "While dual-wielding, you deal a little more\n"
     "damage and are a little more accurate.",
     "While dual-wielding, you deal more damage\n"
     "and are more accurate.",
     "While dual-wielding, you deal much more\n"
     "damage and are much more accurate.",
     CardCategory::Combat, kCombatDictionary, "ability_card_gunslingers_choice"},
    // CardId 8
    {"Horseman",
     "You deal a little more damage while on horseback.",
     "You deal more damage while on horseback.",
     "You deal much more damage while on horseback.",
     "You deal a little more damage\n"
     "while on horseback.",
     "You deal more damage while on\n"
     "horseback.",
     "You deal much more damage while\n"
     "on horseback.",
     CardCategory::Combat, kCombatDictionary, "ability_card_horseman"},
    // CardId 9
    {"Sharpshooter",
     "While using a scope, you deal a little more damage and take less damage.",
     "While using a scope, you deal more damage and take less damage.",
     "While using a scope, you deal much more damage and take less damage.",
     "While using a scope, you deal more\n"
     "damage and take less damage.",
     "While using a scope, you deal more\n"
     "damage and take less damage.",
     "While using a scope, you deal much\n"
     "more damage and take less damage.",
     CardCategory::Combat, kCombatDictionary, "ability_card_sharpshooter"},
    // CardId 10
    {"Necessity Breeds",
     "As you get closer to death, you start to do a little more damage.",
     "As you get closer to death, you start to do more damage.",
     "As you get closer to death, you start to do much more damage.",
     "As you get closer to death, you\n"
     "start to do a little more damage.",
     "As you get closer to death, you\n"
     "start to do more damage.",
     "As you get closer to death, you\n"
     "start to do much more damage.",
     CardCategory::Combat, kCombatDictionary, "ability_card_necessity_breeds"},
    // CardId 11
    {"Landons Patience",
     "Waiting for up to 15 seconds between shots slightly increases your damage.",
     "Waiting for up to 15 seconds between shots increases your damage.",
     "Waiting for up to 15 seconds between shots significantly increases your damage.",
     "Waiting for up to 15 seconds between\n"
     "shots slightly increases your damage.",
     "Waiting for up to 15 seconds between\n"
     "shots increases your damage",
     "Waiting for up to 15 seconds between\n"
     "shots significantly increases your damage",
     CardCategory::Combat, kCombatDictionary, "ability_card_landons_patience"},
    // CardId 12
    {"The Short Game",
     "You deal a little more damage to targets closer to you, but less to far away targets.",
     "You deal more damage to targets closer to you, but less to far away targets.",
     "You deal much more damage to targets closer to you, but less to far away targets.",
     "You deal more damage to targets closer\n"
     "to you, but less to far away targets.",
     "You deal more damage to targets closer\n"
     "to you, but less to far away targets.",
     "You deal much more damage to targets\n"
     "closer to you, but less to far away targets.",
     CardCategory::Combat, kCombatDictionary, "ability_card_the_short_game"},
    // CardId 13
    {"Hangman",
     "Lasso chokes enemies, dealing a little damage for every second they are lassoed.",
     "Lasso chokes enemies, dealing damage for every second they are lassoed.",
     "Lasso chokes enemies, dealing a lot of damage for every second they are lassoed.",
     "Lasso chokes enemies dealing damage\n"
     "for every second they are lassoed.",
     "Lasso chokes enemies, dealing damage\n"
     "for every second they are lassoed.",
     "Lasso chokes enemies, dealing a lot\n"
     "of damage for every second they are lassoed.",
     CardCategory::Combat, kCombatDictionary, "ability_card_hangman"},
    // CardId 14
    {"Winning Streak",
     "Each consecutive shot on the same target does a little more damage.",
     "Each consecutive shot on the same target does more damage.",
     "Each consecutive shot on the same target does much more damage.",
     "Each consecutive shot on the same\n"
     "target does a little more damage.",
     "Each consecutive shot on the same\n"
     "target does more damage.",
     "Each consecutive shot on the same\n"
     "target does much more damage.",
     CardCategory::Combat, kCombatDictionary, "ability_card_winning_streak"},

    // [SECTION] Recovery (CardIds 15..24)
    // CardId 15
    {"Iron Lung",
     "Your Stamina regenerates faster, and you take a little less damage depending on your current Stamina level.",
     "Your Stamina regenerates faster, and you take less damage depending on your current Stamina level.",
     "Your Stamina regenerates faster, and you take much less damage depending on your current Stamina level.",
     "Your Stamina regenerates faster and\n"
     "you take less damage depending on\n"
     "your current Stamina level.",
     "Your Stamina regenerates faster, and\n"
     "you take less damage depending on your current Stamina level.",
     "Your Stamina regenerates faster, and\n"
     "you take much less damage depending on your current Stamina level.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_iron_lung"},
    // CardId 16
    {"Kick In The Butt",
     "Whenever you take damage, a small proportion of it is added to your Dead Eye.",
     "Whenever you take damage, a moderate proportion of it is added to your Dead Eye.",
     "Whenever you take damage, a large proportion of it is added to your Dead Eye.",
     "Whenever you take damage, a proportion\n"
     "of it is added to your Dead Eye.",
     "Whenever you take damage, a moderate\n"
     "proportion of it is added to your Dead Eye.",
     "Whenever you take damage, a large\n"
     "proportion of it is added to your Dead Eye.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_kick_in_the_butt"},
    // CardId 17
    {"Live For The Fight",
     "You regenerate Dead Eye very slowly over time.",
     "You regenerate Dead Eye quite over time.",
     "You regenerate Dead Eye slowly over time.",
     "You regenerate Dead Eye slowly\n"
     "over time.",
     "You regenerate Dead Eye quite\n"
     "over time.",
     "You regenerate Dead Eye slowly\n"
     "over time.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_live_for_the_fight"},
    // CardId 18
    {"Ride Like The Wind",
     "Whenever you take or deal damage while mounted, a small proportion of it is added to your horse's Health and Stamina.",
     "Whenever you take or deal damage while mounted, a moderate proportion of it is added to your horse's Health and Stamina.",
     "Whenever you take or deal damage while mounted, a large proportion of it is added to your horse's Health and Stamina.",
     "Whenever you take or deal damage\n"
     "while mounted, a proportion of it is\n"
     " added to your horse's Health and Stamina.",
     "Whenever you take or deal damage\n"
     "while mounted, a moderate proportion\n"
     "of it is added to your horse's Health and Stamina.",
     "Whenever you take or deal damage\n"
     "while mounted, a large proportion of\n"
     "it is added to your horse's Health and Stamina.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_ride_like_the_wind"},
    // CardId 19
    {"Come Back Stronger",
     "Health begins regenerating a little sooner after you take damage.",
     "Health begins regenerating sooner after you take damage.",
     "Health begins regenerating much sooner after you take damage.",
     "Health begins regenerating a little\n"
     "sooner after you take damage.",
     "Health begins regenerating sooner\n"
     "after you take damage.",
     "Health begins regenerating much\n"
     "sooner after you take damage.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_come_back_stronger"},
    // CardId 20
    {"Peak Condition",
     "Sprinting uses less Staminia, and you deal slightly more damage depending on your current Stamina level.",
     "Sprinting uses less Staminia, and you deal more damage depending on your current Stamina level.",
     "Sprinting uses less Staminia, and you deal much more damage depending on your current Stamina level.",
     "Sprinting uses less Staminia, and you\n"
     "deal slightly more damage depending\n"
     "on your current Stamina level.",
     "Sprinting uses less Staminia, and you\n"
     "deal more damage depending on your\n"
     "current Stamina level.",
     "Sprinting uses less Staminia, and you\n"
     "deal much more damage depending on\n"
     "your current Stamina level.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_peak_condition"},
    // CardId 21
    {"Eye for an Eye",
     "Killing an enemy with a Headshot restores a little Dead Eye.",
     "Killing an enemy with a Headshot restores Dead Eye.",
     "Killing an enemy with a Headshot restores a lot of Dead Eye.",
     "Killing an enemy with a Headshot restores\n"
     "a little Dead Eye.",
     "Killing an enemy with a Headshot restores\n"
     "Dead Eye.",
     "Killing an enemy with a Headshot restores\n"
     "a lot of Dead Eye.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_eye_for_an_eye"},
    // CardId 22
    {"The Gift of Focus",
     "Items and Abilities which restore Dead Eye have their effects slightly improved.",
     "Items and Abilities which restore Dead Eye have their effects improved.",
     "Items and Abilities which restore Dead Eye have their effects significantly improved.",
     "Items and Abilities which restore Dead Eye\n"
     "have their effects slightly improved.",
     "tems and Abilities which restore Dead Eye\n"
     "have their effects improved.",
     "Items and Abilities which restore Dead Eye\n"
     "have their effects significantly improved.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_the_gift_of_focus"},
    // CardId 23
    {"Strange Medicine",
     "You regain a little health whenever you inflict damage. Your health will otherwise regenerate at half the normal rate.",
     "You regain health whenever you inflict damage. Your health will otherwise regenerate at half the normal rate.",
     "You regain a lot of health whenever you inflict damage. Your health will otherwise regenerate at half the normal rate.",
     "You regain a little health whenever you\n"
     "inflict damage. Your health will otherwise\n"
     "regenerate at half the normal rate.",
     "You regain health whenever you inflict\n"
     "damage. Your health will otherwise regenerate\n"
     "at half the normal rate.",
     "You regain a lot of health whenever you\n"
     "inflict damage. Your health will otherwise\n"
     "regenerate at half the normal rate.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_strange_medicine"},
    // CardId 24
    {"Cold Blooded",
     "After killing an enemy you will get back a little health over the next five seconds.",
     "After killing an enemy you will get back health over the next five seconds.",
     "After killing an enemy you will get back a lot of health over the next five seconds.",
     "After killing an enemy you will\n"
     "get back a little health over\n"
     "the next five seconds.",
     "After killing an enemy you will\n"
     "get back health over the next\n"
     "five seconds.",
     "After killing an enemy you will\n"
     "get back a lot of health over\n"
     "the next five seconds.",
     CardCategory::Recovery, kRecoveryDictionary, "ability_card_cold_blooded"},

    // [SECTION] Defense (CardIds 25..33)
    // CardId 25
    {"Fool Me Once",
     "You take a little less damage each consecutive time you are shot. This effect ends if you are not shot for 10 seconds.",
     "You take less damage each consecutive time you are shot. This effect ends if you are not shot for 10 seconds.",
     "You take much less damage each consecutive time you are shot. This effect ends if you are not shot for 10 seconds.",
     "You take less damage each\n"
     "consecutive time you are shot.\n"
     "This effect ends if you are not\n"
     "shot for 10 seconds.",
     "You take less damage each\n"
     "consecutive time you are shot.\n"
     "This effect ends if you are not shot for 10 seconds.",
     "You take much less damage\n"
     "each consecutive time you are shot.\n"
     "This effect ends if you are not shot for 10 seconds.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_fool_me_once"},
    // CardId 26
    {"Friends For Life",
     "While mounted, you and your horse take a little less damage.",
     "While mounted, you and your horse take less damage.",
     "While mounted, you and your horse take much less damage.",
     "While mounted, you and\n"
     "your horse take less damage.",
     "While mounted, you and\n"
     "your horse take less damage.",
     "While mounted, you and\n"
     "your horse take much less damage.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_friends_for_life"},
    // CardId 27
    {"Strength in Numbers",
     "You take a little less damage for every nearby ally, up to a maximum of three allies.",
     "You take less damage for every nearby ally, up to a maximum of three allies.",
     "You take much less damage for every nearby ally, up to a maximum of three allies.",
     "You take a little less damage\n"
     "for every nearby ally, up to a\n"
     "maximum of three allies.",
     "You take less damage for every\n"
     "nearby ally, up to a maximum of\n"
     "three allies.",
     "You take much less damage for\n"
     "every nearby ally, up to a maximum\n"
     "of three allies.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_strength_in_numbers"},
    // CardId 28
    {"Hunker Down",
     "Take a litlle less damage while in cover.",
     "Take less damage while in cover.",
     "Take much less damage while in cover.",
     "Take a litlle less damage\n"
     "while in cover.",
     "Take less damage while in\n"
     "cover.",
     "Take much less damage while\n"
     "in cover.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_hunker_down"},
    // CardId 29
    {"To Fight Another Day",
     "Take a little less damage from bullets while sprinting.",
     "Take less damage from bullets while sprinting.",
     "Take much less damage from bullets while sprinting.",
     "Take a little less\n"
     "damage from bullets\n"
     "while sprinting.",
     "Take less damage from\n"
     "bullets while\n"
     "sprinting.",
     "Take much less damage\n"
     "from bullets\n"
     "while sprinting.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_to_fight_another_day"},
    // CardId 30
    {"The Unblinking Eye",
     "Dead Eye and Eagle Eye drain a little slower.",
     "Dead Eye and Eagle Eye drain slower.",
     "Dead Eye and Eagle Eye drain much slower.",
     "Dead Eye and Eagle Eye drain\n"
     "a little slower.",
     "Dead Eye and Eagle Eye drain\n"
     "slower.",
     "Dead Eye and Eagle Eye drain\n"
     "much slower.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_the_unblinking_eye"},
    // CardId 31
    {"Take the Pain Away",
     "Reviving someone gives you and that person a little less damage taken for 8 seconds.",
     "Reviving someone gives you and that person less damage taken for 8 seconds.",
     "Reviving someone gives you and that person much less damage taken for 8 seconds.",
     "Reviving someone gives you and\n"
     "that person a little less damage\n"
     "taken for 8 seconds.",
     "Reviving someone gives you and\n"
     "that person less damage taken\n"
     "for 8 seconds.",
     "Reviving someone gives you and\n"
     "that person much less damage\n"
     "taken for 8 seconds.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_take_the_pain_away"},
    // CardId 32
    {"Of Single Purpose",
     "Take a little less damage from bullets while unarmed or using a melee weapon.",
     "Take less damage from bullets while unarmed or using a melee weapon.",
     "Take much less damage from bullets while unarmed or using a melee weapon.",
     "Take a little less damage from\n"
     "bullets while unarmed or using a\n"
     "melee weapon.",
     "Take less damage from bullets\n"
     "while unarmed or using a melee\n"
     "weapon.",
     "Take much less damage from bullets\n"
     "while unarmed or using a melee\n"
     "weapon.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_of_single_purpose"},
    // CardId 33
    {"Never without One",
     "Your hat will block one headshot and then fall off. If you are not wearing a hat you take more damage.",
     "Your hat will block one headshot and then fall off. While wearing a hat you take a little less damage. If you are not wearing a hat you take more damage.",
     "Your hat will block one headshot and then fall off. While wearing a hat you take less damage. If you are not wearing a hat you take more damage.",
     "Your hat will block one headshot\n"
     "and then fall off. If you are not wearing\n"
     "a hat you take more damage.",
     "Your hat will block one headshot\n"
     "and then fall off. While wearing a hat you\n"
     "take a little less damage. If you are not wearing\n"
     "a hat you take more damage.",
     "Your hat will block one headshot\n"
     "and then fall off. While wearing a hat you\n"
     "take less damage. If you are not wearing a hat\n"
     "you take more damage.",
     CardCategory::Defense, kDefenseDictionary, "ability_card_never_without_one"},

};
// The array is declared without a bound, so its length is the number of records written, here 34
// (CardIds 0..33). With an explicit bound of kCardCount, a forgotten record would compile and
// leave a zero-filled entry at the end; this way it stops the build. The loops below count up to
// kCardCount and index the array with no further test, so they depend on this equality.
static_assert(sizeof(kCardCatalogue) / sizeof(kCardCatalogue[0]) == kCardCount,
              "the catalogue holds the empty card and the 33 cards");

// [SECTION] Checks of the card names in cards.h

namespace {

// Compares two strings character by character, because == on the pointers would compare addresses
// and not letters, and std::strcmp cannot be relied on in a constant expression. Both arguments
// must be non-null and zero-terminated. Case and punctuation count: "Eye for an Eye" and "Eye For
// An Eye" differ at the first letter of the second word.
constexpr bool sameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // The loop stops at the first difference or at the end of a, and this line tells the two
    // apart. "Horseman" against "Hangman" stops at 'o' and 'a', giving false. If one text is the
    // start of the other, a letter meets the terminator, again false. Only when both have reached
    // their terminators are the two characters equal. Testing *a alone in the loop is enough,
    // since an earlier end of b is itself a difference.
    return *a == *b;
}

// The name each CardName stands for, as the catalogue spells it.
struct NamedCard {
    // Serves directly as the index into kCardCatalogue in everyNameMatches, so its value has to be
    // a CardId from 0 to kCardCount - 1.
    CardName id;
    // Has to repeat the catalogue's spelling to the letter, irregular capitals and apostrophes
    // included: "Landons Patience" has no apostrophe, "Gunslinger's Choice" has one. When a name
    // in the catalogue changes, change it here too, or the build stops.
    const char* name;
};
// Ties the constants of cards.h to the records above by spelling each name a second time,
// independently of position. The rows stand in CardId order for ease of reading, but the check
// looks each one up by its id, so their order has no effect on the result. The table is read by
// the compile-time checks below and by nothing else, being local to this source file.
constexpr NamedCard kNamedCards[] = {
    {kEmptyCard, "Empty"},
    {kMomentToRecuperate, "A Moment To Recuperate"},
    {kFocusFire, "Focus Fire"},
    {kPaintItBlack, "Paint It Black"},
    {kSlowAndSteady, "Slow And Steady"},
    {kQuiteAnInspiration, "Quite An Inspiration"},
    {kSlipperyBastard, "Slippery Bastard"},
    {kGunslingersChoice, "Gunslinger's Choice"},
    {kHorseman, "Horseman"},
    {kSharpshooter, "Sharpshooter"},
    {kNecessityBreeds, "Necessity Breeds"},
    {kLandonsPatience, "Landons Patience"},
    {kTheShortGame, "The Short Game"},
    {kHangman, "Hangman"},
    {kWinningStreak, "Winning Streak"},
    {kIronLung, "Iron Lung"},
    {kKickInTheButt, "Kick In The Butt"},
    {kLiveForTheFight, "Live For The Fight"},
    {kRideLikeTheWind, "Ride Like The Wind"},
    {kComeBackStronger, "Come Back Stronger"},
    {kPeakCondition, "Peak Condition"},
    {kEyeForAnEye, "Eye for an Eye"},
    {kGiftOfFocus, "The Gift of Focus"},
    {kStrangeMedicine, "Strange Medicine"},
    {kColdBlooded, "Cold Blooded"},
    {kFoolMeOnce, "Fool Me Once"},
    {kFriendsForLife, "Friends For Life"},
    {kStrengthInNumbers, "Strength in Numbers"},
    {kHunkerDown, "Hunker Down"},
    {kToFightAnotherDay, "To Fight Another Day"},
    {kUnblinkingEye, "The Unblinking Eye"},
    {kTakeThePainAway, "Take the Pain Away"},
    {kOfSinglePurpose, "Of Single Purpose"},
    {kNeverWithoutOne, "Never without One"},
};
// Guards against a row left out of the table, which everyNameMatches cannot notice because it
// visits only the rows that exist. A new card therefore needs a record in kCardCatalogue, a
// CardName, a higher kCardCount and a row here; if the record or the row is forgotten, one of the
// two size checks fails.
static_assert(sizeof kNamedCards / sizeof kNamedCards[0] == kCardCount, "a name for every card");

// Looks up the record at each row's id and compares its name with the row's. If the records of
// CardIds 8 and 9 changed places, the row of kHorseman would find "Sharpshooter" at position 8 and
// the result would be false. It is constexpr so that the static_assert below can run it during the
// build, with no work left for start-up.
constexpr bool everyNameMatches() {
    // An id beyond the catalogue would make the lookup read outside the array, which is not
    // allowed in a constant expression, so that mistake also ends in a build error and not in a
    // stray read at run time.
    for (const NamedCard& named : kNamedCards)
        if (!sameText(kCardCatalogue[named.id].name, named.name)) return false;
    // Reached when no row has failed, which would also be the case for a table without rows; the
    // size check above is what gives this result its weight.
    return true;
}
// Inserting a record in the middle shifts all the later ones. A new card after CardId 6, for
// instance, would move "Gunslinger's Choice" from 7 to 8 while kGunslingersChoice still said 7,
// and this line would stop the build until the constants in cards.h were renumbered to match.
static_assert(everyNameMatches(), "each CardName is the position of the card it names");

// The category of every card in [first, last], and of no card outside.
constexpr bool categorySpans(CardCategory category, CardId first, CardId last) {
    // Walks the whole catalogue, not just first to last, so that a card of this category lying
    // outside the run is found as well. The two bracketed tests must agree for each id. For Combat
    // with 7..14, CardId 6 gives false and false, which agree, and CardId 7 gives true and true; a
    // Recovery card at 9 would give false and true, and the function returns false. Starting at 0
    // includes the empty card, whose category None must lie outside the four runs.
    for (CardId id = 0; id < kCardCount; ++id)
        if ((kCardCatalogue[id].category == category) != (id >= first && id <= last)) return false;
    // Here the category and the range have agreed for all ids, so the run has no gap, no stranger
    // inside it and no member elsewhere. That is what lets a list page add a grid position to the
    // first id: 7 + 3 gives CardId 10, "Necessity Breeds", which is a Combat card.
    return true;
}
// With the records as they stand this holds for 1..6, six cards. The run begins at 1 because
// position 0 belongs to the empty card.
static_assert(categorySpans(CardCategory::DeadEye, kFirstDeadEyeCard, kLastDeadEyeCard), "the Dead Eye cards");
// Holds for 7..14, eight cards, directly after the Dead Eye run. Adding a Combat card means
// placing its record next to the others of its category and moving the bounds of this run and of
// the two that follow; appended at the end of the catalogue, it would fail here.
static_assert(categorySpans(CardCategory::Combat, kFirstCombatCard, kLastCombatCard), "the combat cards");
// Holds for 15..24, ten cards. A wrong category in a single record breaks two of these checks at
// once: the run it lies in loses a member, and the category it claims gains one outside its own
// run.
static_assert(categorySpans(CardCategory::Recovery, kFirstRecoveryCard, kLastRecoveryCard), "the recovery cards");
// Holds for 25..33, nine cards, up to the last record. The four runs together make 6 + 8 + 10 + 9
// = 33 cards, which with the empty card gives the 34 records counted above.
static_assert(categorySpans(CardCategory::Defense, kFirstDefenseCard, kLastDefenseCard), "the defense cards");

}  // namespace

// [SECTION] Working catalogue

// Entries 34..39 of the working catalogue: no card, no texts, no picture.
static const AbilityCard kEmptyRecord = {"", "", "", "", "", "", "", CardCategory::None, "", ""};

// Fills the caller's array completely, overwriting whatever it held, so calling it again restores
// the constant records. It has to run before cardAt is used on that array. The parameter is a
// reference to an array of exactly kCatalogueSize entries, so an array of another size, or a bare
// pointer, does not compile and the loop cannot run past the end of the caller's storage.
void buildWorkingCatalogue(AbilityCard (&catalogue)[kCatalogueSize]) {
    // The working catalogue is longer than the constant one, so the test on id keeps the read
    // inside kCardCatalogue: 33 copies "Never without One", the last card, and 34 to 39 copy
    // kEmptyRecord. These spare entries are not copies of CardId 0, which has the name "Empty" and
    // a card back as its picture; code that walks the whole working catalogue meets both kinds.
    for (int id = 0; id < kCatalogueSize; ++id) catalogue[id] = id < kCardCount ? kCardCatalogue[id] : kEmptyRecord;
}

// Gives access to a working catalogue by CardId, replacing an id out of range with the empty card.
// The pointer carries no length, so the caller must pass an array of at least kCatalogueSize
// entries that buildWorkingCatalogue has filled. The result refers to an entry of that array and
// not to a copy: it shows later changes to the entry and must not outlive the array.
const AbilityCard& cardAt(const AbilityCard* catalogue, CardId id) {
    // The range is tested before the array is indexed, so -1 and 40 both give entry 0. The limit
    // is kCatalogueSize and not kCardCount, which means that 34..39 count as valid and return
    // their own spare records, not the empty card. A caller that must tell a bad id from a real
    // CardId 0 has to check the id itself, since both lead to the same entry.
    return id >= 0 && id < kCatalogueSize ? catalogue[id] : catalogue[0];
}

// Picks the long description for a tier counted from 1. It works on a single record, usually one
// found with cardAt, and needs no catalogue of its own. For CardId 2 and tier 2 the result is
// "While Dead Eye is active you deal more damage." The caller gets a pointer to text it does not
// own and must not free or change it.
const char* longTextForTier(const AbilityCard& card, CardTier tier) {
    // The first element only fills position 0, so that the tier can be used as the index without
    // subtracting 1: tier 1 picks longText1 and tier 3 picks longText3. The array itself ends with
    // the call, but the function returns one of the pointers held in it, not the address of an
    // element, so the result does not dangle.
    const char* texts[] = {"", card.longText1, card.longText2, card.longText3};
    // A tier below 1 or above kMaxTier gives the empty literal, never a null pointer, so the
    // result can be handled as a string without a test. The array has four elements, so kMaxTier
    // may not be more than 3; a further tier needs a new text field in the record and a new
    // element in the array along with the higher limit.
    return tier >= 1 && tier <= kMaxTier ? texts[tier] : "";
}

// The counterpart of longTextForTier for the narrow list pages, with the same rules for the tier
// and the returned pointer. The short texts are stored and not made from the long ones, because
// the wording can differ as well as the line breaks: the three short texts of "Paint It Black" are
// alike, while its long texts for tiers 2 and 3 add a sentence about the drain rate.
const char* shortTextForTier(const AbilityCard& card, CardTier tier) {
    // Laid out as in longTextForTier, with position 0 as a filler; the order of the elements is
    // what links a tier number to its field, so the two arrays have to be extended together.
    const char* texts[] = {"", card.shortText1, card.shortText2, card.shortText3};
    // For CardId 8, tier 3 gives the text that begins "You deal much more damage while" and breaks
    // before "on horseback."; tier 0 and tier 4 fail the test and give the empty literal without
    // touching the array.
    return tier >= 1 && tier <= kMaxTier ? texts[tier] : "";
}
