#pragma once
#include "engine/render/Sprite.h"

// Type ids of the mineable objects, as stored under "type" in a level file.
enum ObjectType : int {
    GoldTiny = 0,
    GoldSmall = 1,
    GoldMedium = 2,
    GoldLarge = 3,
    GoldHuge = 4,
    RockSmall = 5,
    RockMedium = 6,
    RockLarge = 7,
    RockHuge = 8,
    Diamond1 = 9,
    Diamond2 = 10,
    Diamond3 = 11,
    Diamond4 = 12,
    LuckyBag = 13,
    Mouse = 14,
    MouseBomb = 15,
    MouseDiamond1 = 16,
    MouseDiamond2 = 17,
    MouseDiamond3 = 18,
    MouseDiamond4 = 19,
    Tnt = 20,
    FishBone = 21,
    Shoes = 22,
    DinosaurBone = 23,
    Moldy = 24,
    Bottle = 25,
    Pearl = 26,
    Fish = 27,
    FishBomb = 28,
    FishDiamond1 = 29,
    FishDiamond2 = 30,
    FishDiamond3 = 31,
    FishDiamond4 = 32,
    DiamondPlain = 33,
    MouseDiamond = 34,
};

constexpr int kObjectTypeCount = 35;

// Which book makes an object pay its bonus value.
enum class BookKind { None, Gold, Rock, Gem };

// One row of the catalogue. Value and bonus value are the catalogue's numbers;
// lucky objects (bag, pearl) draw theirs when created.
struct ObjectTypeInfo {
    const char* name;       // "GoldTiny" ...
    const char* frameName;  // sprite frame shown by the object
    float scale;
    float weight;
    float radius;
    float value;
    float bonusValue;
    BookKind book;
    int itemKind;  // 1..4 for diamonds that count toward "target_item_%d", else 0
    bool creature;
    bool explosive;
    bool lucky;
};

// One mineable object lying in the ground (a sprite of its catalogue frame).
class BaseObject : public eng::Sprite {
public:
    // A new auto-released object of the type; hidden objects start invisible.
    // A type outside the catalogue gives nullptr and a log line.
    static BaseObject* objectWithID(int type, bool hidden);

    // --- the catalogue
    static bool isValidType(int type) { return type >= 0 && type < kObjectTypeCount; }
    // nullptr outside 0 .. kObjectTypeCount - 1.
    static const ObjectTypeInfo* typeInfo(int type);
    static bool isExplosive(int type);   // 15, 20, 24, 28
    static bool isCreature(int type);    // 14..19, 27..32, 34
    static bool isLucky(int type);       // 13, 26
    static int itemKind(int type);       // 1..4, or 0
    static BookKind bookKind(int type);  // type 0 has none
    // Lucky objects get a reward code 0..7 in value and bonusValue.
    static constexpr int kRewardCodeCount = 8;

    int objectType = 0;
    int value = 0;
    int bonusValue = 0;
    float weight = 0;
    float radius = 0;
    bool hidden = false;

protected:
    BaseObject() = default;
    ~BaseObject() override;
};
