// The campaign end to end, from the title by input alone: the cheats typed and chosen, a new game,
// every mission flown by the pilot, the base screen worked with the pointer (the shop, a
// conversation, journeys and their interceptions, a save, quitting to the title and continuing),
// to the end credits and back to the title. The suite plays the first system; QV_CAMPAIGN=whole
// plays it all.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "campaign_player.h"

namespace {

std::string lines(const CampaignResult& r) {
    std::string text;
    for (const std::string& line : r.log) text += line + "\n";
    return text;
}

// QV_CAMPAIGN_PICTURES=folder keeps a picture of each screen; QV_CAMPAIGN_LOG=1 prints the player's
// account of the run.
CampaignResult play(CampaignRun run) {
    if (const char* folder = std::getenv("QV_CAMPAIGN_PICTURES")) run.picturesFolder = folder;
    CampaignResult r = playCampaign(run);
    if (std::getenv("QV_CAMPAIGN_LOG")) std::printf("%s", lines(r).c_str());
    return r;
}

void expectMissionsWon(const CampaignResult& r, int first, int last) {
    for (int n = first; n <= last; n++) {
        if (n == 6 || n == 12) continue; // won in interceptions
        EXPECT_TRUE(r.logged("mission " + std::to_string(n) + " won")) << "mission " << n << "\n" << lines(r);
    }
}

// What every campaign run does on its way: the cheats, the shop, a conversation, the save and the
// continue.
void expectTheBaseScreenWasWorked(const CampaignResult& r) {
    EXPECT_TRUE(r.logged("new game with unlimited shield and ammunition from the cheat menu")) << lines(r);
    EXPECT_TRUE(r.logged("bought ")) << lines(r);
    EXPECT_TRUE(r.logged("read the conversation of brief")) << lines(r);
    EXPECT_TRUE(r.logged("saved to slot 2 in Eyananth")) << lines(r);
    EXPECT_TRUE(r.logged("continued from slot 2: the loaded campaign equals the saved one")) << lines(r);
    EXPECT_FALSE(r.logged("gave up")) << lines(r);
}

TEST(CampaignEndToEnd, TheFirstSystemFromTheTitleByInputAlone) {
    ASSERT_ENGINE_STARTS();
    CampaignResult r = play({.goal = CampaignRun::FIRST_SYSTEM});
    EXPECT_EQ(r.exitStatus, 0) << lines(r);
    expectTheBaseScreenWasWorked(r);
    expectMissionsWon(r, 0, 5);
    EXPECT_TRUE(r.logged("interception 1 in Eyananth")) << lines(r);
    EXPECT_TRUE(r.logged("the first system is done")) << lines(r);
    EXPECT_TRUE(r.logged("quitting from the title")) << lines(r);
}

TEST(CampaignEndToEnd, AbandoningTheFirstMissionLeadsToTheGameOverPageAndTheTitle) {
    ASSERT_ENGINE_STARTS();
    CampaignResult r = play({.goal = CampaignRun::GAME_OVER});
    EXPECT_EQ(r.exitStatus, 0) << lines(r);
    EXPECT_TRUE(r.logged("mission 0 lost")) << lines(r);
    EXPECT_TRUE(r.logged("the game-over page")) << lines(r);
    EXPECT_TRUE(r.logged("back to the title after the game-over page")) << lines(r);
    EXPECT_TRUE(r.logged("quitting from the title")) << lines(r);
}

// QV_CAMPAIGN=whole build/tests/qv_tests --gtest_filter='CampaignEndToEnd.TheWholeCampaign*'
TEST(CampaignEndToEnd, TheWholeCampaignToTheCreditsAndBackToTheTitle) {
    const char* which = std::getenv("QV_CAMPAIGN");
    if (!which || std::string(which) != "whole") GTEST_SKIP() << "set QV_CAMPAIGN=whole to play the whole campaign";
    ASSERT_ENGINE_STARTS();
    CampaignResult r = play({.goal = CampaignRun::WHOLE_CAMPAIGN});
    EXPECT_EQ(r.exitStatus, 0) << lines(r);
    expectTheBaseScreenWasWorked(r);
    expectMissionsWon(r, 0, 26);
    EXPECT_TRUE(r.logged("the end credits")) << lines(r);
    EXPECT_TRUE(r.logged("back to the title after the credits")) << lines(r);
    EXPECT_TRUE(r.logged("quitting from the title")) << lines(r);
}

// Without the cheats the player lives on the campaign's money, shops as a player would, saves at
// every visit of the base into each slot in turn, looks at the status screen and sets the autosave
// in the options, and goes back to the last save when a fight is lost.
void expectAPlayerWithoutCheats(const CampaignResult& r) {
    EXPECT_TRUE(r.logged("new game without cheats")) << lines(r);
    EXPECT_TRUE(r.logged("bought ")) << lines(r);
    EXPECT_TRUE(r.logged("looked at the status screen")) << lines(r);
    EXPECT_TRUE(r.logged("chose autosave slot 1 in the options")) << lines(r);
    EXPECT_TRUE(r.logged("loading slot ")) << "LOAD GAME from the title\n" << lines(r);
    for (int slot = 1; slot <= 5; slot++)
        EXPECT_TRUE(r.logged("saved to slot " + std::to_string(slot))) << "slot " << slot << "\n" << lines(r);
    EXPECT_FALSE(r.logged("gave up")) << lines(r);
}

constexpr int LOSSES_WITHOUT_CHEATS = 12; // between two story wins, before the run gives up

TEST(CampaignEndToEnd, TheFirstSystemWithoutCheats) {
    ASSERT_ENGINE_STARTS();
    CampaignResult r = play({.goal = CampaignRun::FIRST_SYSTEM, .cheats = false, .mostLosses = LOSSES_WITHOUT_CHEATS});
    EXPECT_EQ(r.exitStatus, 0) << lines(r);
    expectAPlayerWithoutCheats(r);
    expectMissionsWon(r, 0, 5);
    EXPECT_TRUE(r.logged("the first system is done")) << lines(r);
}

// QV_CAMPAIGN=no-cheats plays the whole campaign without cheats for each seed of QV_CAMPAIGN_SEEDS
// (default 1 to 5); three in five must reach the credits. The account of each run ends with the
// flights each mission took and the time played.
TEST(CampaignEndToEnd, TheWholeCampaignWithoutCheats) {
    const char* which = std::getenv("QV_CAMPAIGN");
    if (!which || std::string(which) != "no-cheats")
        GTEST_SKIP() << "set QV_CAMPAIGN=no-cheats to play the whole campaign without cheats";
    ASSERT_ENGINE_STARTS();
    std::vector<unsigned> seeds = {1, 2, 3, 4, 5};
    if (const char* chosen = std::getenv("QV_CAMPAIGN_SEEDS")) {
        seeds.clear();
        for (const char* p = chosen; *p;) {
            char* end = nullptr;
            seeds.push_back(unsigned(std::strtoul(p, &end, 10)));
            p = *end ? end + 1 : end;
        }
    }
    int reached = 0;
    for (unsigned seed : seeds) {
        const auto start = std::chrono::steady_clock::now();
        CampaignResult r = play({.goal = CampaignRun::WHOLE_CAMPAIGN,
                                 .cheats = false,
                                 .mostLosses = LOSSES_WITHOUT_CHEATS,
                                 .seed = seed,
                                 .maxFrames = 60 * 60 * 60 * 8});
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool credits = r.logged("the end credits");
        reached += credits ? 1 : 0;
        std::string account;
        for (const std::string& line : r.log)
            if (line.rfind("flights per mission", 0) == 0 || line.rfind("gave up", 0) == 0) account += line + "; ";
        std::printf("seed %u: %s in %.0f s: %s\n", seed, credits ? "the credits" : "stopped", seconds, account.c_str());
        std::fflush(stdout);
        if (credits) {
            expectAPlayerWithoutCheats(r);
            EXPECT_TRUE(r.logged("sold ")) << lines(r);
            expectMissionsWon(r, 0, 26);
        }
    }
    EXPECT_GE(5 * reached, 3 * int(seeds.size())) << reached << " of " << seeds.size() << " reached the credits";
}

} // namespace
