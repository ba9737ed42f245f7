// realpackage.h: the entries of the built package, read once, that the fuzz targets build
// their packages and seeds from. QV_FUZZ_PACKAGE names another package.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

void readRealPackage();                         // aborts with a line when there is none
std::string realEntry(const std::string& name); // its bytes, "" when missing
std::vector<std::string> realEntryNames();      // in package order
// One entry as the package stores it: the 56-byte name field, the size, the bytes.
std::string packedEntry(const std::string& name, const std::string& bytes);
