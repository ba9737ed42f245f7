// The craft record's stored form, the table-wide operations and the heap-list helpers.
#include <gtest/gtest.h>
#include "state/savefile.h"
#include <cstring>
#include "state/gamestate.h"
#include "core/engine.h"
#include "state/craft.h"
#include "flight/objectlists.h"
#include "flight/hud.h"
#include "flight/aliens.h"

namespace {

// Gives the fields values that betray a wrong width, sign or place: negative numbers, bytes above
// 127 and different values for neighbours. The pointers are set only so that they are not null.
// They name the local c and must not be followed once the function has returned.
Craft everyFieldSet() {
    Craft c{};
    c.active = 1;
    c.classId = 101;
    c.behaviour = 5;
    c.kind = 9;
    c.target = &c;
    c.reload[0] = 7;
    c.reload[1] = -3;
    // Four different bytes make the byte order visible: stored low byte first, they read 04 03 02
    // 01.
    c.systems = 0x01020304;
    c.shield = -250;
    c.maxShield = 1500;
    c.wreckLimit = -350;
    c.speed = 12;
    c.damage = 200;
    c.cashValue = 90000000;
    c.ammo[0] = 250;
    c.ammo[1] = 199;
    c.facing = 1;
    c.owner = &c;
    c.fireChance[0] = 40;
    c.fireChance[1] = 1000;
    c.spriteIndex[0] = 33;
    c.spriteIndex[1] = 255;
    c.hitFlash = 100;
    c.flameX = 48;
    c.flameY = 13;
    c.timer = 999;
    c.weapon[0] = 17;
    c.weapon[1] = -1;
    c.dropChance = 100;
    c.dropKind = 14;
    c.dropValue = 129;
    c.flags = ENEMY | UNKILLABLE | STREAM_FIRE;
    // The fractions here are exact in binary, so storing and restoring them loses nothing.
    c.x = -400.5f;
    c.y = 1234.25f;
    c.dx = 0.125f;
    c.dy = -15;
    c.next = &c;
    return c;
}

// Puts the value together from single bytes, so the result doesn't depend on the machine's byte
// order. The top byte is widened to unsigned first, because shifting a value of 128 or more by 24
// would overflow an int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Copies the bit pattern instead of converting the number, since the record holds the float's raw
// bits.
float leFloat(const uint8_t* p) {
    uint32_t bits = le32(p);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Pins the layout byte by byte. Moving a field would still pass the round trip test, because
// storing and restoring would move together, but it would make existing records unreadable; this
// is the test that notices.
TEST(CraftStoredForm, FieldsSitAtTheirFixedOffsets) {
    uint8_t bytes[CRAFT_RECORD_SIZE];
    // The filler 0xAA is 170, a value expected nowhere below, so a byte that storeCraft misses
    // can't match by chance.
    std::memset(bytes, 0xAA, sizeof bytes);
    storeCraft(everyFieldSet(), bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 101);
    EXPECT_EQ(bytes[2], 5);
    EXPECT_EQ(bytes[3], 9);
    EXPECT_EQ(bytes[8], 7);
    // The byte holds 253, which is -3 once read as signed.
    EXPECT_EQ(int8_t(bytes[9]), -3);
    EXPECT_EQ(le32(bytes + 12), 0x01020304u);
    EXPECT_EQ(int32_t(le32(bytes + 16)), -250);
    EXPECT_EQ(int32_t(le32(bytes + 20)), 1500);
    EXPECT_EQ(int32_t(le32(bytes + 24)), -350);
    EXPECT_EQ(bytes[28], 12);
    EXPECT_EQ(bytes[29], 200);
    EXPECT_EQ(int32_t(le32(bytes + 32)), 90000000);
    EXPECT_EQ(bytes[36], 250);
    EXPECT_EQ(bytes[37], 199);
    EXPECT_EQ(bytes[38], 1);
    EXPECT_EQ(le32(bytes + 44), 40u);
    EXPECT_EQ(le32(bytes + 48), 1000u);
    EXPECT_EQ(bytes[60], 33);
    EXPECT_EQ(bytes[61], 255);
    EXPECT_EQ(bytes[62], 100);
    EXPECT_EQ(le32(bytes + 64), 48u);
    EXPECT_EQ(le32(bytes + 68), 13u);
    EXPECT_EQ(le32(bytes + 72), 999u);
    EXPECT_EQ(bytes[76], 17);
    EXPECT_EQ(int8_t(bytes[77]), -1);
    EXPECT_EQ(bytes[78], 100);
    EXPECT_EQ(bytes[79], 14);
    EXPECT_EQ(bytes[80], 129);
    EXPECT_EQ(le32(bytes + 84), uint32_t(ENEMY | UNKILLABLE | STREAM_FIRE));
    EXPECT_FLOAT_EQ(leFloat(bytes + 88), -400.5f);
    EXPECT_FLOAT_EQ(leFloat(bytes + 92), 1234.25f);
    EXPECT_FLOAT_EQ(leFloat(bytes + 96), 0.125f);
    EXPECT_FLOAT_EQ(leFloat(bytes + 100), -15.0f);
}

TEST(CraftStoredForm, PointerSlotsAndGapsAreWrittenAsZero) {
    uint8_t bytes[CRAFT_RECORD_SIZE];
    // With the filler in place, a zero can only come from storeCraft having written it.
    std::memset(bytes, 0xAA, sizeof bytes);
    storeCraft(everyFieldSet(), bytes);
    const struct {
        int at, width;
        const char* what;
    } empty[] = {{4, 4, "target"},   {10, 2, "gap"}, {30, 2, "gap"}, {39, 1, "gap"},  {40, 4, "owner"},
                 {52, 8, "sprites"}, {63, 1, "gap"}, {81, 3, "gap"}, {104, 4, "next"}};
    for (const auto& slot : empty)
        for (int i = 0; i < slot.width; i++) EXPECT_EQ(bytes[slot.at + i], 0) << slot.what << " at " << slot.at + i;
}

TEST(CraftStoredForm, RoundTripKeepsEveryValueAndDropsPointers) {
    const Craft original = everyFieldSet();
    uint8_t bytes[CRAFT_RECORD_SIZE];
    storeCraft(original, bytes);
    Craft restored;
    // Fills the craft with non-null pointers beforehand, so the null checks show that restoreCraft
    // clears them and does not merely leave them alone.
    std::memset(&restored, 0x55, sizeof restored);
    restoreCraft(restored, bytes);

    // Compares the two stored forms instead of the two structures, which differ in their pointers
    // and may differ in padding.
    uint8_t again[CRAFT_RECORD_SIZE];
    storeCraft(restored, again);
    EXPECT_EQ(std::memcmp(bytes, again, CRAFT_RECORD_SIZE), 0);
    EXPECT_EQ(restored.target, nullptr);
    EXPECT_EQ(restored.owner, nullptr);
    EXPECT_EQ(restored.sprite[0], nullptr);
    EXPECT_EQ(restored.sprite[1], nullptr);
    EXPECT_EQ(restored.next, nullptr);
    EXPECT_EQ(restored.ammo[1], original.ammo[1]);
    EXPECT_EQ(restored.weapon[1], -1);
    EXPECT_EQ(restored.shield, original.shield);
    EXPECT_EQ(restored.flags, original.flags);
    EXPECT_EQ(restored.dy, original.dy);
}

// Sends a craft through the complete save record. The fields checked are of different types, an
// integer, a byte and a float, so a player stored at one place and read from another would show
// up.
TEST(CraftStoredForm, SaveRecordKeepsThePlayerThroughItsSlot) {
    SaveRecord record{};
    record.player = everyFieldSet();
    const Craft& ship = record.player;
    uint8_t bytes[SAVE_RECORD_SIZE];
    storeSaveRecord(record, bytes);
    SaveRecord read;
    restoreSaveRecord(read, bytes);
    const Craft& back = read.player;
    EXPECT_EQ(back.maxShield, ship.maxShield);
    EXPECT_EQ(back.ammo[0], ship.ammo[0]);
    EXPECT_EQ(back.x, ship.x);
}

class CraftTables : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(aliens, 0, sizeof aliens);
        // The list heads are allocated once and shared by the tests that follow; allocating them
        // again would lose the earlier ones. Each test still starts with empty lists through
        // resetLists.
        if (!lists.projectileHead) {
            setEngineDefaults();
            allocateObjectLists();
        }
        resetLists();
    }
};

// Ending an enemy means setting its shield to 0, which starts its wreck count. A shield already
// below zero is that count under way, so -4 has to stay -4.
TEST_F(CraftTables, KillAllEnemiesEndsOnlyLiveActiveEnemies) {
    struct Case {
        int8_t active;
        uint32_t flags;
        int shield, expected;
    } cases[] = {
        {1, ENEMY, 30, 0},                           // a live enemy starts dying
        {1, ENEMY | DISABLED, 5, 0},                 // disabled still counts as an enemy here
        {1, ENEMY, -4, -4},                          // already dying: its wreck count goes on
        {0, ENEMY, 30, 30},                          // a free slot is left alone
        {1, FRIEND, 30, 30},         {1, 0, 30, 30}, // neutral craft
    };
    // The six cases fill slots 0 to 5 and a single call handles them together, so a slot can't
    // pass because another was skipped.
    for (size_t i = 0; i < std::size(cases); i++) {
        aliens[i].active = cases[i].active;
        aliens[i].flags = cases[i].flags;
        aliens[i].shield = cases[i].shield;
    }
    killAllEnemies();
    for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(aliens[i].shield, cases[i].expected) << "case " << i;
}

TEST_F(CraftTables, HudTargetScalesTheBarToTheCurrentShield) {
    // The bar is 85 long at the shield the target has when it is chosen: 85 / 340 = 0.25 for each
    // point.
    aliens[14].shield = 340;
    game.missionNumber = 5;
    setHudTarget(14);
    EXPECT_EQ(hud.targetSlot, 14);
    EXPECT_FLOAT_EQ(hud.targetBarScale, 85.0f / 340);
    EXPECT_EQ(hud.arrowTimer, -1);

    game.missionNumber = 10; // the asteroid belt hides the arrow until asteroids show it
    setHudTarget(14);
    EXPECT_EQ(hud.arrowTimer, 0);
}

TEST_F(CraftTables, ListWalkWithRemovalKeepsTheTailOnTheLastNodeLeft) {
    // A reference, so that appending nodes and the assignment after the walk change the tail in
    // the shared lists and not a copy.
    Debris*& tail = lists.debrisTail;
    Debris* head = lists.debrisHead;
    for (int i = 0; i < 4; i++) {
        Debris* node = new Debris{};
        node->timer = i;
        appendNode(tail, node);
    }
    EXPECT_EQ(tail->timer, 3);
    // Remove the odd ones, the last node among them, the way the per-frame updates walk.
    Debris* previous = head;
    // The head holds no data; the first real node is head->next. After a removal previous stays
    // where it is, since its next pointer already leads to the following node, and it moves on
    // only past a node that is kept.
    while (Debris* node = previous->next) {
        if (node->timer % 2 == 1) {
            previous->next = node->next;
            delete node;
        } else {
            previous = node;
        }
    }
    // Node 3 was the tail and has been deleted. Without this line the next append would write
    // through a pointer to freed memory.
    tail = previous;
    ASSERT_EQ(tail->timer, 2);
    Debris* added = new Debris{};
    added->timer = 9;
    appendNode(tail, added);
    int order[3], count = 0;
    for (Debris* node = head->next; node; node = node->next) order[count++] = node->timer;
    ASSERT_EQ(count, 3);
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 2);
    EXPECT_EQ(order[2], 9);

    // Clearing frees the nodes but keeps the head, and an empty list is one whose tail is its
    // head.
    clearList(head, tail);
    EXPECT_EQ(head->next, nullptr);
    EXPECT_EQ(tail, head);
}

} // namespace
