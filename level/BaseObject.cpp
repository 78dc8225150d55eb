/*
 * Holds the table of mineable object types and builds sprites from it. The type id is the row
 * index, so the rows must stay in the order of the ObjectType enum and match kObjectTypeCount. The
 * query functions check the id and read the row directly, while objectWithID copies the row's
 * numbers into a new object. After that the object carries its own value, weight and radius, and
 * changing them leaves the table alone.
 */
#include "level/BaseObject.h"

#include <cstdlib>
#include <new>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"

namespace {

using B = BookKind;

// clang-format off
constexpr ObjectTypeInfo kCatalogue[kObjectTypeCount] = {
//   name             frame                      scale weight radius value bonus  book     item creature explosive lucky
    {"GoldTiny",      "gold_small.png",           0.5f, 2.0f, 14, 50,  50,  B::None, 0, false, false, false},
    {"GoldSmall",     "gold_small.png",           1.0f, 0.5f, 22, 50,  150, B::Gold, 0, false, false, false},
    {"GoldMedium",    "gold_medium.png",          1.0f, 1.0f, 35, 100, 200, B::Gold, 0, false, false, false},
    {"GoldLarge",     "gold_large.png",           0.9f, 1.5f, 50, 250, 350, B::Gold, 0, false, false, false},
    {"GoldHuge",      "gold_super_large.png",     0.9f, 3.5f, 60, 500, 600, B::Gold, 0, false, false, false},
    {"RockSmall",     "rock_small.png",           1.0f, 1.0f, 20, 5,   5,   B::Rock, 0, false, false, false},
    {"RockMedium",    "rock_medium.png",          1.0f, 2.5f, 30, 10,  30,  B::Rock, 0, false, false, false},
    {"RockLarge",     "rock_large.png",           0.9f, 3.0f, 35, 15,  45,  B::Rock, 0, false, false, false},
    {"RockHuge",      "rock_super_large.png",     0.9f, 4.0f, 45, 20,  60,  B::Rock, 0, false, false, false},
    {"Diamond1",      "diamond_1.png",            1.0f, 0.5f, 33, 600, 900, B::Gem,  1, false, false, false},
    {"Diamond2",      "diamond_2.png",            1.0f, 0.5f, 33, 600, 900, B::Gem,  2, false, false, false},
    {"Diamond3",      "diamond_3.png",            1.0f, 0.5f, 30, 600, 900, B::Gem,  3, false, false, false},
    {"Diamond4",      "diamond_4.png",            1.0f, 0.5f, 30, 600, 900, B::Gem,  4, false, false, false},
    {"LuckyBag",      "lucky_bag.png",            1.0f, 1.5f, 33, 0,   0,   B::None, 0, false, false, true},
    {"Mouse",         "mouse_1.png",              1.0f, 1.0f, 30, 10,  10,  B::None, 0, true,  false, false},
    {"MouseBomb",     "mouse_bomb_1.png",         1.0f, 1.0f, 30, 0,   0,   B::None, 0, true,  true,  false},
    {"MouseDiamond1", "mouse_diamond_1_1.png",    1.0f, 1.0f, 30, 610, 910, B::Gem,  1, true,  false, false},
    {"MouseDiamond2", "mouse_diamond_2_1.png",    1.0f, 1.0f, 30, 610, 910, B::Gem,  2, true,  false, false},
    {"MouseDiamond3", "mouse_diamond_3_1.png",    1.0f, 1.0f, 30, 610, 910, B::Gem,  3, true,  false, false},
    {"MouseDiamond4", "mouse_diamond_4_1.png",    1.0f, 1.0f, 30, 610, 910, B::Gem,  4, true,  false, false},
    {"Tnt",           "tnt.png",                  1.0f, 1.0f, 44, 0,   0,   B::None, 0, false, true,  false},
    {"FishBone",      "fish_bone.png",            0.8f, 1.0f, 30, 10,  10,  B::None, 0, false, false, false},
    {"Shoes",         "shoes.png",                0.9f, 1.0f, 25, 10,  10,  B::None, 0, false, false, false},
    {"DinosaurBone",  "dinosaur_bone.png",        1.0f, 1.0f, 25, 10,  10,  B::None, 0, false, false, false},
    {"Moldy",         "moldy.png",                1.0f, 1.0f, 50, 0,   0,   B::None, 0, false, true,  false},
    {"Bottle",        "bottle.png",               0.8f, 1.0f, 25, 10,  10,  B::None, 0, false, false, false},
    {"Pearl",         "pearl.png",                0.7f, 1.0f, 33, 0,   0,   B::None, 0, false, false, true},
    {"Fish",          "fish_1.png",               1.0f, 1.0f, 44, 10,  10,  B::None, 0, true,  false, false},
    {"FishBomb",      "fish_bomb_1.png",          1.0f, 1.0f, 44, 0,   0,   B::None, 0, true,  true,  false},
    {"FishDiamond1",  "fish_diamond_1_1.png",     1.0f, 1.0f, 44, 610, 910, B::Gem,  1, true,  false, false},
    {"FishDiamond2",  "fish_diamond_2_1.png",     1.0f, 1.0f, 44, 610, 910, B::Gem,  2, true,  false, false},
    {"FishDiamond3",  "fish_diamond_3_1.png",     1.0f, 1.0f, 44, 610, 910, B::Gem,  3, true,  false, false},
    {"FishDiamond4",  "fish_diamond_4_1.png",     1.0f, 1.0f, 44, 610, 910, B::Gem,  4, true,  false, false},
    {"DiamondPlain",  "diamond.png",              1.0f, 1.0f, 27, 600, 900, B::Gem,  0, false, false, false},
    {"MouseDiamond",  "mouse_diamond_1.png",      1.0f, 1.0f, 30, 610, 920, B::Gem,  0, true,  false, false},
};
// clang-format on

}  // namespace

// The destructor is protected, so outside code cannot delete an object or put one on the stack;
// its lifetime goes through the engine's reference counting.
BaseObject::~BaseObject() = default;

// The pointer leads into the constant table: it stays valid for the whole run and must not be
// freed.
const ObjectTypeInfo* BaseObject::typeInfo(int type) {
    return isValidType(type) ? &kCatalogue[type] : nullptr;
}

// The range check comes first and cuts the expression short, so a bad id from a level file answers
// false instead of reading outside the table. The functions below follow the same pattern with
// their own neutral answers.
bool BaseObject::isExplosive(int type) { return isValidType(type) && kCatalogue[type].explosive; }
bool BaseObject::isCreature(int type) { return isValidType(type) && kCatalogue[type].creature; }
bool BaseObject::isLucky(int type) { return isValidType(type) && kCatalogue[type].lucky; }
// Being a gem and counting as an item are separate things: types 33 and 34 have BookKind::Gem but
// kind 0, so they belong to the gem book and to no item target.
int BaseObject::itemKind(int type) { return isValidType(type) ? kCatalogue[type].itemKind : 0; }
BookKind BaseObject::bookKind(int type) {
    return isValidType(type) ? kCatalogue[type].book : BookKind::None;
}

// Callers must be ready for nullptr, which comes back for an unknown type, when memory runs out
// and when the sprite cannot be initialised. The object returned is already autoreleased, so it
// has to be added to a parent or retained to outlive the current pool.
BaseObject* BaseObject::objectWithID(int type, bool hidden) {
    const ObjectTypeInfo* info = typeInfo(type);
    if (!info) {
        eng::log("BaseObject: unknown object type %d (the catalogue has 0 to %d)", type,
                 kObjectTypeCount - 1);
        return nullptr;
    }
    auto* object = new (std::nothrow) BaseObject();
    if (!object) return nullptr;

    // Working copies, because the table is constant and a lucky object replaces both numbers.
    float value = info->value;
    float bonusValue = info->bonusValue;
    if (info->lucky) {
        // The reward code is drawn once per object; the payout decodes it.
        value = bonusValue = static_cast<float>(lrand48() % kRewardCodeCount);
    }

    // A frame missing from the cache leaves an empty sprite (logged by the cache)
    // that can still be hooked and paid, so a broken sheet never stops a level.
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(info->frameName);
    bool ok = frame ? object->initWithSpriteFrame(frame) : object->init();
    // Until autorelease is called this function is the sole owner, so a plain delete is right
    // here. Moved below that call, it would free an object the pool still releases later.
    if (!ok) {
        delete object;
        return nullptr;
    }
    object->autorelease();

    // The scale changes the picture only; the radius is copied as it stands in the table. GoldTiny
    // and GoldSmall share one frame, at scales 0.5 and 1.0, and have their own radii of 14 and 22,
    // so a new scale in a row calls for a look at its radius too.
    object->setScale(info->scale);
    object->objectType = type;
    object->hidden = hidden;
    if (hidden) object->setVisible(false);
    object->weight = info->weight;
    object->radius = info->radius;
    // Nothing is lost in the cast: the table's values are whole numbers, and so are the reward
    // codes.
    object->value = static_cast<int>(value);
    object->bonusValue = static_cast<int>(bonusValue);
    return object;
}
