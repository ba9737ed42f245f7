// gen_screens: draws the font, faces, backgrounds, logos, icons and map planets of the data
// package. Usage: gen_screens CONTENT_DIR TREE (CONTENT_DIR is content/screens).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "screens.h"

// Runs the generators in turn and supplies the text reading they share. A file is reduced to
// authored lines, those are split into words, and the words are grouped under recipe headers that
// painters query by key. An unreadable file is reported but yields no lines, so callers have to
// notice the empty result. Only "# " or a lone "#" at the start drops a line, which keeps lines
// beginning with "#" and other characters.
std::vector<std::string> readAuthoredLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    if (!in) std::fprintf(stderr, "gen_screens: cannot read %s\n", path.c_str());
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line.rfind("# ", 0) == 0 || line == "#") continue;
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (w == "#") break; // "# ..." starts a comment; "#" inside a word is ink
        out.push_back(w);
    }
    return out;
}

std::vector<Recipe> readRecipes(const std::string& path, const std::string& kind) {
    std::vector<Recipe> recipes;
    for (const std::string& line : readAuthoredLines(path)) {
        std::vector<std::string> w = splitWords(line);
        // An indented comment passes the line filter but has no words. Dropping it here keeps the
        // rule that lets all() and get() read l[0] unchecked.
        if (w.empty()) continue;
        if (w[0] == kind) {
            recipes.push_back(Recipe{w, {}});
        } else if (!recipes.empty()) {
            // Lines before the first header belong to no recipe and are dropped.
            recipes.back().lines.push_back(w);
        }
    }
    return recipes;
}

std::vector<std::vector<std::string>> Recipe::all(const std::string& key) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& l : lines)
        if (l[0] == key) out.push_back(l);
    return out;
}

std::vector<std::string> Recipe::get(const std::string& key) const {
    for (const auto& l : lines)
        if (l[0] == key) return l;
    return {};
}

float Recipe::number(const std::string& key, size_t index, float otherwise) const {
    std::vector<std::string> l = get(key);
    // The key itself is word 0, so values start at index 1. A missing line or word gives the
    // fallback, but a word that is not a number makes stof throw.
    return index < l.size() ? std::stof(l[index]) : otherwise;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_screens CONTENT_DIR TREE\n");
        return 2;
    }
    Paths paths{argv[1], argv[2]};
    if (SDL_Init(0) != 0 || (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) == 0) {
        std::fprintf(stderr, "gen_screens: SDL start-up failed: %s\n", SDL_GetError());
        return 1;
    }
    // The chain stops at the first generator that fails; files written before it stay.
    bool ok = makeFont(paths) && makeFaces(paths) && makeSkies(paths) && makeLogos(paths) && makeIcons(paths) &&
              makePlanets(paths);
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
