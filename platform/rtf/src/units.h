#pragma once
// QTextDocument lays out in units of 1/96 inch; RTF and the model count twips.
#include <cmath>

namespace rtf::units {

constexpr double kTwipsPerUnit = 15.0;

inline double ToUnits(int twips) { return twips / kTwipsPerUnit; }
inline int ToTwips(double units) { return int(std::lround(units * kTwipsPerUnit)); }

// Six and a half inches: the text width of a letter page with one-inch margins,
// for tables whose columns a QTextDocument sizes by itself.
constexpr int kDefaultTextWidth = 9360;

} // namespace rtf::units
