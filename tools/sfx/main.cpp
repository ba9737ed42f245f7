// gen_sfx: synthesises the game's sound effects from content/sfx/effects.txt.
// Usage: gen_sfx DESCRIPTION PAKTREE; writes PAKTREE/sound/<file> for every effect.
#include <cstdio>
#include <filesystem>

#include "recipe.h"

// Reads the whole description before rendering anything, so a malformed line ends the run before
// any sound is written. Effects are then rendered and saved one by one; a failed write stops the
// loop but leaves the earlier files in place. Exit code 2 means wrong arguments, 1 a failed read
// or write.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_sfx DESCRIPTION PAKTREE\n");
        return 2;
    }
    std::vector<EffectRecipe> recipes;
    if (!readRecipes(argv[1], recipes)) return 1;
    std::filesystem::path folder = std::filesystem::path(argv[2]) / "sound";
    std::filesystem::create_directories(folder);
    for (const EffectRecipe& recipe : recipes) {
        std::string path = (folder / recipe.file).string();
        if (!writeWav(path, renderEffect(recipe), kEffectRate)) {
            std::fprintf(stderr, "gen_sfx: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("gen_sfx: %zu effects into %s\n", recipes.size(), folder.c_str());
    return 0;
}
