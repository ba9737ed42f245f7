// screens.h: the generators of the screen images; each reads its authored sources from the
// content folder and writes its files into the package tree. All return false on failure.
#pragma once
#include <string>
#include <vector>

struct Paths {
    std::string content; // content/screens
    std::string tree;    // the package tree (gfx/ goes below it)
    std::string out(const std::string& name) const { return tree + "/" + name; }
    std::string in(const std::string& name) const { return content + "/" + name; }
};

bool makeFont(const Paths& paths);
bool makeFaces(const Paths& paths);
bool makeSkies(const Paths& paths);
bool makeLogos(const Paths& paths);
bool makeIcons(const Paths& paths);
bool makePlanets(const Paths& paths);

// Lines of an authored text file without comments ("# ...") and blank lines.
std::vector<std::string> readAuthoredLines(const std::string& path);
// The words of a line, up to a "#" comment.
std::vector<std::string> splitWords(const std::string& line);

// An authored recipe: a header line "KIND NAME ..." and the "key values..." lines below it,
// up to the next header of the same kind.
struct Recipe {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> lines;
    std::vector<std::vector<std::string>> all(const std::string& key) const;
    std::vector<std::string> get(const std::string& key) const; // first line with key, or empty
    float number(const std::string& key, size_t index, float otherwise) const;
};
std::vector<Recipe> readRecipes(const std::string& path, const std::string& kind);
