// Drawing and text: blits and their dirty rectangles, the restore, the bitmap font and its
// quirks, outlined text and text images, the bevel box, pixels and the star field.
#include "gfx_fixture.h"
#include "core/text.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace gfx;

namespace {

// --- blits and dirty rectangles ---------------------------------------------------------------

TEST_F(DrawTest, BlitsRecordTheClippedRectangle) {
    SDL_Surface* image = framedBlock(20, 10, 255, 255, 255);
    // Expected rectangles are the image cut to the 800 by 600 screen. From x -5, 20 columns keep
    // 15, starting at 0; at (790, 595) a 20 by 10 image keeps 10 by 5. A blit that misses the
    // screen still adds an entry, at its unclipped position with zero size, so code walking the
    // list has to accept empty rectangles.
    struct Case {
        const char* what;
        int x, y;
        SDL_Rect recorded;
    } cases[] = {
        {"inside", 100, 50, {100, 50, 20, 10}},
        {"off the left", -5, 0, {0, 0, 15, 10}},
        {"off the bottom right", 790, 595, {790, 595, 10, 5}},
        {"wholly outside", 900, 50, {900, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        // Emptying the list for each case makes the next blit's entry the sole one, so it can be
        // read straight after the head. The head itself is a sentinel and carries no rectangle.
        discardDirtyRects();
        blitImage(image, c.x, c.y, canvas.display);
        ASSERT_EQ(dirtyCount(), 1) << c.what;
        const DirtyRect* r = canvas.dirtyListHead->next;
        EXPECT_EQ(r->x, c.recorded.x) << c.what;
        EXPECT_EQ(r->y, c.recorded.y) << c.what;
        EXPECT_EQ(r->w, c.recorded.w) << c.what;
        EXPECT_EQ(r->h, c.recorded.h) << c.what;
        EXPECT_EQ(canvas.dirtyListTail, r) << c.what;
    }
    SDL_FreeSurface(image);
}

TEST_F(DrawTest, RestoreRedrawsOnlyTheRecordedRectanglesFromTheBackdrop) {
    canvas.backdrop = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillRect(canvas.backdrop, nullptr, SDL_MapRGB(canvas.backdrop->format, 0, 0, 90));
    SDL_Surface* image = framedBlock(8, 8, 255, 0, 0);
    blitImage(image, 10, 10, canvas.display);
    // Painted straight onto the display without an entry in the list, so a restore that copied
    // more than the recorded rectangles would wipe it out.
    SDL_Rect unrecorded = {300, 300, 4, 4};
    SDL_FillRect(canvas.display, &unrecorded, SDL_MapRGB(canvas.display->format, 255, 255, 0));

    restoreDirtyRects();
    EXPECT_EQ(colourAt(canvas.display, 12, 12).b, 90);
    EXPECT_EQ(colourAt(canvas.display, 10, 10).b, 90) << "the whole rectangle, transparent border too";
    EXPECT_EQ(colourAt(canvas.display, 301, 301).r, 255) << "nothing outside the list";
    EXPECT_EQ(dirtyCount(), 0);
    EXPECT_EQ(canvas.dirtyListTail, canvas.dirtyListHead);

    blitImage(image, 40, 40, canvas.display);
    discardDirtyRects();
    EXPECT_EQ(colourAt(canvas.display, 42, 42).r, 255) << "discard draws nothing";
    EXPECT_EQ(dirtyCount(), 0);
    addDirtyRect(1, 2, 3, 4);
    EXPECT_EQ(canvas.dirtyListHead->next, canvas.dirtyListTail) << "appends straight after the sentinel";

    SDL_FreeSurface(image);
    SDL_FreeSurface(canvas.backdrop);
    // canvas outlives this test, so the pointer is cleared once the surface is freed; left as it
    // was, it would dangle for the next code that restores from the backdrop.
    canvas.backdrop = nullptr;
}

TEST_F(DrawTest, RestorePutsBackExactlyWhatTheRecordedRectanglesCover) {
    struct Case {
        const char* what;
        Uint32 backdropFormat;
        std::vector<SDL_Rect> rects;
    } cases[] = {
        {"overlapping and nested", SDL_PIXELFORMAT_XRGB8888, {{10, 10, 100, 80}, {50, 40, 100, 80}, {20, 20, 5, 5}}},
        {"one pixel and a line", SDL_PIXELFORMAT_XRGB8888, {{400, 300, 1, 1}, {0, 599, 800, 1}, {799, 0, 1, 600}}},
        {"the same twice, and all",
         SDL_PIXELFORMAT_XRGB8888,
         {{100, 100, 90, 90}, {100, 100, 90, 90}, {0, 0, 800, 600}}},
        {"off the edges and empty",
         SDL_PIXELFORMAT_XRGB8888,
         {{-20, -10, 50, 40}, {780, 590, 40, 40}, {5, 5, 0, 9}, {5, 5, -3, 9}}},
        {"another format is blitted", SDL_PIXELFORMAT_ARGB8888, {{10, 10, 100, 80}, {50, 40, 100, 80}}},
    };
    // Each case makes the same change twice: SDL's own blit of each rectangle into a copy of the
    // display gives the reference, and restoreDirtyRects has to reach the same bytes from the
    // recorded list. Rectangles go in unclipped through addDirtyRect, so the restore meets
    // negative positions and sizes itself: {-20, -10, 50, 40} must end up as 30 by 30 at the
    // origin.
    for (const Case& c : cases) {
        canvas.backdrop = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, c.backdropFormat);
        // Neighbouring pixels differ, so a copy shifted by one pixel or one row shows up. At (300,
        // 10) the colour is 44, 10, 38, as each channel keeps the low eight bits.
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++)
                putPixel(canvas.backdrop, x, y, SDL_MapRGB(canvas.backdrop->format, Uint8(x), Uint8(y), Uint8(x ^ y)));
        // No backdrop pixel has this grey: where red and green are both 7, blue is 7 ^ 7 = 0. A
        // pixel the restore skipped therefore can't pass for a restored one, nor the other way
        // round.
        SDL_FillRect(canvas.display, nullptr, SDL_MapRGB(canvas.display->format, 7, 7, 7));
        SDL_Surface* expected = SDL_ConvertSurface(canvas.display, canvas.display->format, 0);
        for (SDL_Rect r : c.rects) {
            // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so
            // it gets a copy and r stays as listed for addDirtyRect.
            SDL_Rect target = r;
            SDL_BlitSurface(canvas.backdrop, &r, expected, &target);
            addDirtyRect(r.x, r.y, r.w, r.h);
        }
        restoreDirtyRects();
        EXPECT_EQ(dirtyCount(), 0) << c.what;
        EXPECT_EQ(std::memcmp(expected->pixels, canvas.display->pixels, size_t(expected->pitch) * SCREEN_HEIGHT), 0)
            << c.what;
        SDL_FreeSurface(expected);
        SDL_FreeSurface(canvas.backdrop);
        canvas.backdrop = nullptr;
    }
}

// A small scene drawn the way a screen draws its frames: restore, then sprites that move under
// and over a still picture, then more over it. How the still picture is drawn is the question.
struct Scene {
    // Both surfaces are borrowed: runScene makes them, sets their colour keys and frees them after
    // the last frame.
    SDL_Surface* sprite;
    SDL_Surface* star;
    void drawUnder(int frame) const {
        // A staircase of six sprites, each 13 right of and 20 below the one before, drifting 3
        // pixels a frame. Against a picture at (280, 200) of 220 by 120 they lie partly under it
        // and partly beside it, so its edges and holes are crossed in changing places.
        for (int i = 0; i < 6; i++) blitImage(sprite, 260 + 13 * i + 3 * frame, 180 + 20 * i, canvas.display);
        blitImage(star, 300 + frame, 230, canvas.display);
    }
    // This sprite starts clear of the picture and crosses its right edge at 500 on frame 13, where
    // x is 560 - 65 = 495. From then on the picture has to be mended where the sprite stood the
    // frame before.
    void drawOver(int frame) const { blitImage(sprite, 560 - 5 * frame, 250 + frame, canvas.display); }
};

// The noise makes a wrongly placed copy visible almost anywhere, and being computed from x and y
// alone it is the same for both runs being compared. The mask leaves the filler byte zero, which
// matters because frames are compared byte by byte. The caller frees the surface.
SDL_Surface* noiseBackdrop() {
    SDL_Surface* backdrop = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_XRGB8888);
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            putPixel(backdrop, x, y, uint32_t(x * 2654435761u ^ y * 40503u) & 0xffffff);
    return backdrop;
}

// An image like a logo: colour-keyed, run-length coded, with holes where the scene shows through.
SDL_Surface* holedImage() {
    SDL_Surface* image = framedBlock(220, 120, 200, 120, 40);
    // Six holes, at x 20, 50, 80, 110, 140 and 170, each 12 wide and 80 high. They are filled with
    // 0, the value that becomes the colour key below, so they turn transparent.
    for (int x = 20; x < 200; x += 30) {
        SDL_Rect hole = {x, 20, 12, 80};
        SDL_FillRect(image, &hole, 0);
    }
    SDL_SetColorKey(image, SDL_TRUE, 0);
    SDL_SetSurfaceRLE(image, 1);
    return image;
}

// The display after each frame of the scene; `drawStill` puts the still picture down. A screen
// that draws still things without rectangles records the whole screen when it starts afresh.
template <typename DrawStill> std::vector<std::string> runScene(DrawStill drawStill, bool freshScreenIsDirty = false) {
    // Two runs are comparable only if they start alike: the same backdrop, a display showing
    // nothing else and an empty list. The first blit goes through SDL directly and so records
    // nothing.
    canvas.backdrop = noiseBackdrop();
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
    discardDirtyRects();
    if (freshScreenIsDirty) addDirtyRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    Scene scene{framedBlock(24, 16, 30, 220, 90), framedBlock(3, 3, 255, 255, 255)};
    SDL_SetColorKey(scene.sprite, SDL_TRUE, 0);
    SDL_SetColorKey(scene.star, SDL_TRUE, 0);
    std::vector<std::string> frames;
    for (int frame = 0; frame < 40; frame++) {
        // The still picture vanishes from the display here without any restore, and the list no
        // longer tells what was drawn before. A drawStill that relies on its pixels from frame 24
        // still being there would leave gaps, which the comparison of frame 25 shows.
        if (frame == 25) {
            // A screen drawn afresh, as after the credits.
            discardDirtyRects();
            SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
            if (freshScreenIsDirty) addDirtyRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        } else {
            restoreDirtyRects();
        }
        // The order matters: the still picture must cover the sprites of drawUnder and be covered
        // by that of drawOver. Drawing only the damaged parts is correct only if it takes account
        // of both, the latter from the previous frame.
        scene.drawUnder(frame);
        drawStill(frame);
        scene.drawOver(frame);
        // The length is passed because the pixels contain zero bytes. At four bytes a pixel a
        // frame is 800 * 600 * 4 = 1,920,000 bytes, so the 40 frames of one run hold about 77 MB.
        frames.emplace_back(static_cast<const char*>(canvas.display->pixels),
                            size_t(canvas.display->pitch) * SCREEN_HEIGHT);
    }
    SDL_FreeSurface(scene.sprite);
    SDL_FreeSurface(scene.star);
    SDL_FreeSurface(canvas.backdrop);
    // The list and the backdrop pointer are global; clearing both keeps the first run from leaking
    // into the second.
    canvas.backdrop = nullptr;
    discardDirtyRects();
    return frames;
}

void expectSameFrames(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    // Comparing inside EXPECT_TRUE keeps a failure short, since EXPECT_EQ would print both frames'
    // raw pixels. The size check above stops this function before an index could run past the
    // shorter list.
    for (size_t i = 0; i < expected.size(); i++) EXPECT_TRUE(expected[i] == actual[i]) << "frame " << i;
}

TEST_F(DrawTest, AKeptImageShowsWhatDrawingItWholeEveryFrameShows) {
    SDL_Surface* whole = holedImage();
    const auto expected = runScene([whole](int) { blitImage(whole, 280, 200, canvas.display); });
    SDL_Surface* still = holedImage();
    // Lives outside the lambda and is captured by reference, so what blitKeptImage stores in it
    // lasts through all 40 frames, including the fresh start at frame 25.
    KeptImage kept{};
    const auto actual = runScene([still, &kept](int) { blitKeptImage(kept, still, 280, 200); });
    expectSameFrames(expected, actual);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(still);
}

// A grid that is put down every frame without a rectangle, under the sprites drawn after it.
TEST_F(DrawTest, DrawingAStillGridOnlyWhereDamagedShowsTheWholeGrid) {
    const Uint32 navy = SDL_MapRGB(canvas.display->format, 0, 0, 68);
    // A null mask means draw the whole grid, which gives the reference: 40 columns of 600 pixels.
    // With a mask the same loops skip the pixels not marked, so the two runs can differ only
    // through what the mask says.
    auto grid = [navy](const DamageMask* damage) {
        for (int x = 0; x < SCREEN_WIDTH; x += 20)
            for (int y = 0; y < SCREEN_HEIGHT; y++)
                if (!damage || damage->marked(x, y)) putPixel(canvas.display, x, y, navy);
    };
    const auto expected = runScene([&grid](int) { grid(nullptr); }, true);
    DamageMask damage;
    const auto actual = runScene(
        [&grid, &damage](int) {
            // Runs every frame after the restore and drawUnder, so the sprites just drawn across
            // the grid lines can count as damage, and before the grid asks the mask about its
            // pixels.
            startDamage(damage, {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
            grid(&damage);
        },
        true);
    expectSameFrames(expected, actual);
}

TEST_F(DrawTest, FillAreaFillsWhatSdlFillRectFills) {
    const SDL_Rect cases[] = {{40, 0, 1, 600}, {0, 40, 800, 1}, {-5, 590, 30, 30}, {10, 10, 0, 5}, {100, 50, 37, 3}};
    // One format has four bytes a pixel and the other two, and the colour is mapped for each: blue
    // 68 becomes 68 >> 3 = 8 in RGB565. The cases include a single column, a single row, an empty
    // area and one cut at the corner, where {-5, 590, 30, 30} leaves 25 by 10.
    for (Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB565}) {
        SDL_Surface* expected = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, format);
        SDL_Surface* actual = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, format);
        SDL_FillRect(expected, nullptr, 0);
        SDL_FillRect(actual, nullptr, 0);
        for (SDL_Rect area : cases) {
            SDL_FillRect(expected, &area, SDL_MapRGB(expected->format, 0, 0, 68));
            fillArea(actual, area, SDL_MapRGB(actual->format, 0, 0, 68));
        }
        EXPECT_EQ(std::memcmp(expected->pixels, actual->pixels, size_t(expected->pitch) * SCREEN_HEIGHT), 0)
            << SDL_GetPixelFormatName(format);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
    }
}

// What the shade did when SDL blended a black strip over the display: the same pixels, filler
// byte included, for the game's shades, SDL's own cases (128, 255) and areas past the edges.
TEST_F(DrawTest, ShadingDarkensAsSdlsBlendOfBlackDoes) {
    const SDL_Rect areas[] = {
        {282, 342, 231, 150}, {-7, 590, 41, 30}, {795, -3, 13, 9}, {-20, 100, 900, 3}, {5, 5, 3, 1}};
    SDL_Surface* black = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillRect(black, nullptr, 0);
    SDL_SetSurfaceBlendMode(black, SDL_BLENDMODE_BLEND);
    SDL_Surface* expected = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_XRGB8888);
    auto paint = [](SDL_Surface* surface) {
        auto* pixels = static_cast<uint32_t*>(surface->pixels);
        // All four bytes vary, the filler byte too, so the comparison also catches a shade that
        // treats the filler differently from SDL. The flat index relies on 32-bit pixels and on
        // rows without padding.
        for (uint32_t i = 0; i < uint32_t(SCREEN_WIDTH * SCREEN_HEIGHT); i++) pixels[i] = i * 2654435761u;
    };
    for (uint8_t darkness : {150, 160, 170, 180, 1, 127, 128, 129, 254, 255}) {
        // Both surfaces are painted anew for each darkness, otherwise the shades would pile up and
        // a rounding difference could no longer be tied to one value.
        paint(expected);
        paint(canvas.display);
        SDL_SetSurfaceAlphaMod(black, darkness);
        for (SDL_Rect area : areas) {
            // The strip can't be wider than the black surface. The area 900 wide at x -20 thus
            // becomes 800 wide and darkens columns 0 to 779, and shadeArea has to leave the last
            // 20 columns alone as well.
            SDL_Rect from = {0, 0, std::min(area.w, SCREEN_WIDTH), area.h}, to = area;
            SDL_BlitSurface(black, &from, expected, &to);
            shadeArea(area.x, area.y, area.w, area.h, darkness);
        }
        EXPECT_EQ(std::memcmp(expected->pixels, canvas.display->pixels, size_t(expected->pitch) * SCREEN_HEIGHT), 0)
            << "darkness " << int(darkness);
    }
    SDL_FreeSurface(black);
    SDL_FreeSurface(expected);
}

// Shading the same place frame after frame over a backdrop with things moving on it shows what
// shading each frame afresh shows, when the area or the darkness changes too.
TEST_F(DrawTest, ShadingOverTheBackdropShowsWhatShadingAfreshShows) {
    SDL_Surface* backdrop = noiseBackdrop();
    SDL_Surface* expected = makeSurface(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_XRGB8888);
    // The shading calls take no surface and draw on canvas.display, so the loop below points that
    // at each target in turn. The fixture's own surface is remembered here to be compared and put
    // back.
    SDL_Surface* display = canvas.display;
    const uint32_t sprite = SDL_MapRGB(display->format, 250, 40, 90);
    discardDirtyRects();
    for (int frame = 0; frame < 12; frame++) {
        // The darkness changes at frame 5 with the area unchanged, and the area changes at frame 8
        // with the darkness unchanged. Anything shadeOverBackdrop keeps between frames must notice
        // either change by itself. The second area is cut by the left and bottom edges to 45 by
        // 10.
        const SDL_Rect area = frame < 8 ? SDL_Rect{282, 342, 231, 150} : SDL_Rect{-5, 590, 50, 20};
        const uint8_t darkness = frame < 5 ? 170 : 150;
        for (SDL_Surface* target : {expected, display}) {
            SDL_BlitSurface(backdrop, nullptr, target, nullptr);
            // Something moving across the area, and on one frame the backdrop's own colour there.
            const SDL_Rect moving = {area.x + 7 * frame, area.y + 3 + frame, 17, 5};
            SDL_FillRect(target, &moving, frame == 3 ? pixelAt(backdrop, 300, 350) : sprite);
            canvas.display = target;
            if (target == expected)
                shadeArea(area.x, area.y, area.w, area.h, darkness);
            else
                shadeOverBackdrop(area.x, area.y, area.w, area.h, darkness);
        }
        EXPECT_EQ(std::memcmp(expected->pixels, display->pixels, size_t(expected->pitch) * SCREEN_HEIGHT), 0)
            << "frame " << frame;
    }
    canvas.display = display;
    discardDirtyRects();
    SDL_FreeSurface(backdrop);
    SDL_FreeSurface(expected);
}

// --- the bitmap font --------------------------------------------------------------------------

TEST_F(DrawTest, GlyphsAdvanceNinePixelsAndSpacesDrawNothing) {
    EXPECT_EQ(drawText("A B", 100, 40, GLYPH_WHITE, NO_WRAP, canvas.display), 40);
    std::vector<int> expected;
    // Cell 1 is the space, which advances like a letter: A's cell starts at 100 and B's at 100 + 2
    // * 9 = 118.
    for (int glyph : {0, 2})
        for (int c = 0; c < GLYPH_LIT_WIDTH; c++) expected.push_back(100 + 9 * glyph + GLYPH_LIT_FIRST + c);
    EXPECT_EQ(litColumns(canvas.display, 40 + GLYPH_ROW), expected);
    EXPECT_EQ(dirtyCount(), 0) << "glyph blits record no dirty rectangle";
}

// The cell of "!" starts one pixel left of the sheet: the clip moves it one pixel right and,
// since the advance is taken from the clipped rectangle, every glyph after it as well.
TEST_F(DrawTest, EverythingAfterAnExclamationMarkLandsOnePixelFurtherRight) {
    drawText("A!A", 100, 40, GLYPH_WHITE, NO_WRAP, canvas.display);
    const std::vector<int> lit = litColumns(canvas.display, 40 + GLYPH_ROW);
    // Stops the test before the indexes below could run past the end. The cells would start at
    // 100, 109 and 118, with the first lit column one pixel in; the shift moves the last cell to
    // 119, hence 120.
    ASSERT_EQ(lit.size(), 3u * GLYPH_LIT_WIDTH);
    EXPECT_EQ(lit[0], 101);
    EXPECT_EQ(lit[GLYPH_LIT_WIDTH], 110) << "the ! keeps its lit columns where they belong";
    EXPECT_EQ(lit[2 * GLYPH_LIT_WIDTH], 120) << "the glyph after it is one pixel right of 119";
}

TEST_F(DrawTest, EmptyTextDrawsNothingAndReturnsTheStartingY) {
    EXPECT_EQ(drawText("", 10, 77, GLYPH_WHITE, WRAP, canvas.display), 77);
    EXPECT_EQ(drawOutlinedText("", 10, 77, GLYPH_WHITE, WRAP, canvas.display), 77);
    EXPECT_TRUE(litColumns(canvas.display, 77 + GLYPH_ROW).empty());
}

TEST_F(DrawTest, WrapBreaksOnlyAtASpacePastTheMargin) {
    // 81 letters reach x 729 (no space there); the space after them takes x past 730.
    const std::string longWord(81, 'W');
    const std::string text = longWord + " NEXT";
    EXPECT_EQ(drawText(text.c_str(), 0, 100, GLYPH_WHITE, WRAP, canvas.display), 116);
    EXPECT_EQ(litColumns(canvas.display, 116 + GLYPH_ROW, 0, 9).front(), GLYPH_LIT_FIRST)
        << "the next line starts back at the starting x";
    clearDisplay();
    EXPECT_EQ(drawText(text.c_str(), 0, 100, GLYPH_WHITE, NO_WRAP, canvas.display), 100) << "no wrap asked";
    // 100 letters are 900 pixels, beyond both the margin and the display, yet without a space
    // there is no place to break.
    const std::string noSpace(100, 'W');
    EXPECT_EQ(drawText(noSpace.c_str(), 0, 100, GLYPH_WHITE, WRAP, canvas.display), 100) << "never mid-word";
}

// What the text checks measure is what is drawn: every lit pixel of a drawn text lies inside its
// measured extent, and both end on the same last line.
TEST_F(DrawTest, MeasuredTextCoversEveryPixelItDraws) {
    const struct {
        const char* text;
        int x, y, width;
        TextWrap wrap;
    } cases[] = {
        {"A wrapped line! It runs on past the margin, so the rest comes one line lower.", 60, 5, 550, WRAP},
        {"Starts on the edge", 1, 1, 200, NO_WRAP},
        {"Cut at the right edge of a narrow box", 10, 3, 120, NO_WRAP},
    };
    // The first text contains an exclamation mark, so the measuring has to follow its one-pixel
    // shift as well as the wrap. The box is painted black, which lets each pixel that isn't black
    // count as drawn.
    for (const auto& c : cases) {
        SDL_Surface* box = makeSurface(c.width, 80, SDL_PIXELFORMAT_XRGB8888);
        SDL_FillRect(box, nullptr, 0);
        const int lastLine = drawOutlinedText(c.text, c.x, c.y, GLYPH_WHITE, c.wrap, box);
        const TextExtent extent = measureOutlinedText(c.text, c.x, c.y, c.wrap, c.width);
        EXPECT_EQ(extent.lastLineY, lastLine) << c.text;
        int lit = 0, outside = 0, right = 0;
        for (int y = 0; y < box->h; y++)
            for (int x = 0; x < box->w; x++) {
                if (isBlack(box, x, y)) continue;
                lit++;
                // Kept as one past the last lit column, to match extent.right, which is exclusive
                // too.
                right = std::max(right, x + 1);
                if (x < extent.left || x >= extent.right || y < extent.top || y >= extent.bottom) outside++;
            }
        // Without this a text that drew nothing would pass the next check.
        EXPECT_GT(lit, 100) << c.text;
        EXPECT_EQ(outside, 0) << c.text;
        // The measured edge is first cut to the box, as a text running past it measures its full
        // width. Up to 9 pixels, one character cell, may remain unlit at the end.
        EXPECT_LE(std::min(extent.right, box->w) - right, 9) << "the extent ends with the last glyph: " << c.text;
        SDL_FreeSurface(box);
    }
    const TextExtent cut = measureOutlinedText("Cut at the right edge of a narrow box", 10, 3, NO_WRAP, 120);
    EXPECT_GT(cut.right, 120) << "a text that runs past the edge measures past it";
}

TEST_F(DrawTest, SheetsTakeTheirColoursAndBlackStaysTransparent) {
    const SDL_Color expected[GLYPH_SHEET_COUNT] = {
        {255, 255, 255, 255}, {255, 0, 0, 255},   {255, 255, 0, 255},
        {0, 255, 0, 255},     {0, 255, 255, 255}, {0, 0, 10, 255},
    };
    for (int sheet = 0; sheet < GLYPH_SHEET_COUNT; sheet++) {
        // A blue ground tells three things apart: 200 where the sheet is transparent, 10 where the
        // near-black sheet draws, and 0 if black were copied.
        SDL_FillRect(canvas.display, nullptr, SDL_MapRGB(canvas.display->format, 0, 0, 200));
        drawText("A", 50, 50, GlyphColour(sheet), NO_WRAP, canvas.display);
        const SDL_Color lit = colourAt(canvas.display, 50 + GLYPH_LIT_FIRST, 50 + GLYPH_ROW);
        EXPECT_EQ(lit.r, expected[sheet].r) << "sheet " << sheet;
        EXPECT_EQ(lit.g, expected[sheet].g) << "sheet " << sheet;
        EXPECT_EQ(lit.b, expected[sheet].b) << "sheet " << sheet;
        EXPECT_EQ(colourAt(canvas.display, 50, 50 + GLYPH_ROW).b, 200) << "unlit cell column, sheet " << sheet;
    }
}

TEST_F(DrawTest, OutlinedTextCentresOnMinusOneAndNeverWrapsThen) {
    const std::string text = "ABCDEFGHIJ"; // 90 pixels: x = (800 - 90) / 2 = 355
    drawOutlinedText(text.c_str(), -1, 100, GLYPH_WHITE, WRAP, canvas.display);
    const std::vector<int> row = litColumns(canvas.display, 100 + GLYPH_ROW);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front(), 355 - 2 + GLYPH_LIT_FIRST) << "the outline reaches two pixels left";
    EXPECT_EQ(colourAt(canvas.display, 355 + GLYPH_LIT_FIRST, 100 + GLYPH_ROW).r, 255) << "white pass on top";
    EXPECT_EQ(colourAt(canvas.display, 355, 100 + GLYPH_ROW).b, 10) << "outline colour beside the glyph";

    // Wider than the destination: the centre goes negative, rounded down.
    SDL_Surface* narrow = makeSurface(100, 20, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillRect(narrow, nullptr, 0);
    // 15 characters make (100 - 135) / 2, and plain integer division would give -17 instead. The
    // text has a space because that is the one place where a wrap could come.
    drawOutlinedText("ABCDEFGHIJKLM W", -1, 2, GLYPH_WHITE, WRAP, narrow); // 135 wide: x = -17.5 -> -18
    EXPECT_FALSE(litColumns(narrow, 2 + GLYPH_ROW).empty());
    SDL_FreeSurface(narrow);
}

TEST_F(DrawTest, TextImagesAreNinePixelsPerCharacterAndCentredOnMinusOne) {
    renderTextImage(20, "Cash: $", -1, 22, GLYPH_YELLOW);
    InfoLine& line = textLines.line[20];
    ASSERT_NE(line.image, nullptr);
    EXPECT_EQ(line.image->w, 63);
    EXPECT_EQ(line.image->h, 16);
    // The division is done in integers before the cast, so 737 / 2 gives 368 and not 368.5: images
    // start on whole pixels.
    EXPECT_EQ(line.x, float((800 - 63) / 2));
    EXPECT_EQ(line.y, 22.0f);
    EXPECT_STREQ(line.text, "Cash: $");
    EXPECT_EQ(line.glyphColour, GLYPH_YELLOW);
    Uint32 key;
    EXPECT_EQ(SDL_GetColorKey(line.image, &key), 0);
    EXPECT_EQ(colourAt(line.image, 1 + GLYPH_LIT_FIRST, 1 + GLYPH_ROW).g, 255) << "drawn around (1, 1)";

    // Rendering again into the same slot must replace position and picture but leave life alone.
    // line is a reference into textLines, so it shows the second result without being fetched
    // again.
    line.life = 9;
    renderTextImage(20, "Plasma:", 5, 6, GLYPH_WHITE);
    EXPECT_EQ(line.x, 5.0f);
    EXPECT_EQ(line.life, 9) << "life is the caller's business";

    SDL_Surface* label = makeOutlinedTextImage("ORBIT", GLYPH_CYAN);
    EXPECT_EQ(label->w, 45);
    EXPECT_EQ(label->h, 16);
    SDL_FreeSurface(label);
    SDL_FreeSurface(line.image);
    line.image = nullptr;
}

// --- boxes, pixels, the screen test -----------------------------------------------------------

TEST_F(DrawTest, BevelBoxHasLightTopLeftAndGreyEdgesOnePixelOutside) {
    // The fill covers x 10 to 39 and y 20 to 34, with the light edges on its first row and column.
    // The grey edges lie at x 40 and y 35, so the box touches 31 by 16 pixels, one more each way
    // than its size says.
    drawBevelBox(canvas.display, 10, 20, 30, 15, 0, 0, 170);
    const Uint32 white = SDL_MapRGB(canvas.display->format, 255, 255, 255);
    const Uint32 grey = SDL_MapRGB(canvas.display->format, 128, 128, 128);
    const Uint32 fill = SDL_MapRGB(canvas.display->format, 0, 0, 170);
    EXPECT_EQ(pixelAt(canvas.display, 10, 20), white);
    EXPECT_EQ(pixelAt(canvas.display, 39, 20), white);
    EXPECT_EQ(pixelAt(canvas.display, 10, 34), white);
    EXPECT_EQ(pixelAt(canvas.display, 25, 27), fill);
    EXPECT_EQ(pixelAt(canvas.display, 10, 35), grey) << "bottom edge at y + h";
    EXPECT_EQ(pixelAt(canvas.display, 39, 35), grey);
    EXPECT_EQ(pixelAt(canvas.display, 40, 35), 0u) << "edges stop before their end point";
    EXPECT_EQ(pixelAt(canvas.display, 40, 21), grey) << "right edge at x + w, from y + 1";
    EXPECT_EQ(pixelAt(canvas.display, 40, 20), 0u);
    EXPECT_EQ(pixelAt(canvas.display, 40, 34), grey);
}

TEST_F(DrawTest, BevelEdgesStopAfterAThousandStepsWithLoopError) {
    // Wide enough for the 1100-pixel box, so the edges end because of the step limit and not at
    // the surface's border. The vertical edges are 5 pixels long and stay far below the limit.
    SDL_Surface* wide = makeSurface(1200, 10, SDL_PIXELFORMAT_XRGB8888);
    testing::internal::CaptureStderr();
    drawBevelBox(wide, 0, 0, 1000, 5, 9, 9, 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "exactly 1000 pixels is fine";
    SDL_FillRect(wide, nullptr, 0);
    testing::internal::CaptureStderr();
    drawBevelBox(wide, 0, 0, 1100, 5, 9, 9, 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Loop Error!\nLoop Error!\n") << "top and bottom edges";
    EXPECT_NE(pixelAt(wide, 999, 0), 0u);
    // The fill is not bound by the limit, so its colour shows where the edge left off.
    EXPECT_EQ(pixelAt(wide, 1000, 0), SDL_MapRGB(wide->format, 9, 9, 9)) << "the top edge stopped at 1000";
    SDL_FreeSurface(wide);
}

// The colour is cut to the low bytes that fit the pixel: 0x1234F81F leaves 0xF81F in two bytes,
// while four bytes keep the filler too.
TEST_F(DrawTest, PutPixelWritesInEachSurfacesOwnPixelSize) {
    struct Case {
        Uint32 format;
        Uint32 colour, expected;
    } cases[] = {
        {SDL_PIXELFORMAT_INDEX8, 0x12345607, 0x07},
        {SDL_PIXELFORMAT_RGB565, 0x1234F81F, 0xF81F},
        {SDL_PIXELFORMAT_RGB24, 0x99ABCDEF, 0xABCDEF},
        {SDL_PIXELFORMAT_XRGB8888, 0x89ABCDEF, 0x89ABCDEF},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = makeSurface(4, 3, c.format);
        SDL_FillRect(s, nullptr, 0);
        putPixel(s, 2, 1, c.colour);
        EXPECT_EQ(pixelAt(s, 2, 1), c.expected) << SDL_GetPixelFormatName(c.format);
        EXPECT_EQ(pixelAt(s, 3, 1), 0u) << "neighbour untouched, " << SDL_GetPixelFormatName(c.format);
        putPixel(s, 4, 1, c.colour); // outside: ignored rather than written past the row
        putPixel(s, -1, 0, c.colour);
        // Row 1 of these four-pixel surfaces ends where row 2 begins, so an unchecked write at x 4
        // would land on this pixel.
        EXPECT_EQ(pixelAt(s, 0, 2), 0u);
        SDL_FreeSurface(s);
    }
}

TEST(Overlaps, ScreenTestUsesStrictEdges) {
    struct Case {
        int x, y, w, h;
        bool overlaps;
    } cases[] = {
        {0, 0, 10, 10, true},   {799, 599, 1, 1, true}, {800, 0, 10, 10, false}, {-10, 0, 10, 10, false},
        {-10, 0, 11, 10, true}, {0, 600, 5, 5, false},  {0, -5, 5, 5, false},    {0, -5, 5, 6, true},
    };
    // Touching is not overlapping: a width of 10 at x -10 ends at 0 and misses, a width of 11
    // reaches column 0 and counts.
    for (const Case& c : cases)
        EXPECT_EQ(overlapsScreen(c.x, c.y, c.w, c.h), c.overlaps) << c.x << "," << c.y << " " << c.w << "x" << c.h;
}

// --- the star field ---------------------------------------------------------------------------

TEST_F(DrawTest, StarsMoveBySpeedTimesScrollAndWrapAtTheEdges) {
    canvas.colourWhite = SDL_MapRGB(canvas.display->format, 255, 255, 255);
    canvas.colourLightGrey = SDL_MapRGB(canvas.display->format, 204, 204, 204);
    canvas.colourGrey = SDL_MapRGB(canvas.display->format, 153, 153, 153);
    // All stars are parked at the centre, away from the edges, before three get positions of their
    // own. Speed also picks the shade: 3 is white, 2 light grey and 1 grey.
    for (Star& s : stars) s = {.x = 400, .y = 300, .speed = 1};
    stars[0] = {.x = 1.5f, .y = 100, .speed = 3};   // leaves at the left
    stars[1] = {.x = 798.5f, .y = 200, .speed = 2}; // leaves at the right
    stars[2] = {.x = 50, .y = 0.5f, .speed = 1};    // leaves at the top
    engine.scrollVelocityX = -1;
    engine.scrollVelocityY = 0;
    stars[1].speed = 2;
    drawStars();
    // 1.5 - 3 = -1.5 is below 0, so the star re-enters at 799 exactly; the overshoot is not
    // carried over. The second star only moves to 796.5, and its pixel goes to column 796.
    EXPECT_EQ(stars[0].x, 799.0f);
    EXPECT_EQ(stars[0].y, 100.0f) << "on the same row";
    EXPECT_EQ(pixelAt(canvas.display, 799, 100), canvas.colourWhite);
    EXPECT_EQ(stars[1].x, 796.5f);
    EXPECT_EQ(pixelAt(canvas.display, 796, 200), canvas.colourLightGrey);
    EXPECT_EQ(pixelAt(canvas.display, 399, 300), canvas.colourGrey);
    EXPECT_EQ(dirtyCount(), STAR_COUNT);

    // Now 796.5 + 2 * 2 = 800.5 passes 799 on the right, and the third star's 0.5 - 1 = -0.5
    // passes the top.
    engine.scrollVelocityX = 2;
    engine.scrollVelocityY = -1;
    drawStars();
    EXPECT_EQ(stars[1].x, 0.0f) << "past 799 re-enters at 0";
    EXPECT_EQ(stars[2].y, 599.0f) << "above the top re-enters at the bottom";
    // The engine is global, so the scroll is stopped again for whatever runs next.
    engine.scrollVelocityX = engine.scrollVelocityY = 0;
}

// The same font and text on the 16-bit full-screen format.
class DrawTest16 : public DrawTest {
    Uint32 displayFormat() const override { return SDL_PIXELFORMAT_RGB565; }
};

TEST_F(DrawTest16, TextAndOutlineShowOnTheSixteenBitDisplay) {
    drawOutlinedText("A", 100, 100, GLYPH_RED, NO_WRAP, canvas.display);
    EXPECT_EQ(colourAt(canvas.display, 100 + GLYPH_LIT_FIRST, 100 + GLYPH_ROW).r, 255);
    // In RGB565 the outline's blue 10 becomes 10 >> 3 = 1, which still differs from black. A blue
    // below 8 would turn into 0 and vanish with the key.
    EXPECT_NE(pixelAt(canvas.display, 100, 100 + GLYPH_ROW), 0u) << "the near-black outline is not the key";
}

} // namespace
