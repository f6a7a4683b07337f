#pragma once
// Line metrics as a word processor computes them from a font's own tables: the
// line pitch of single spacing is the horizontal header's ascender, descender
// and line gap (or the OS/2 typographic values where the font asks for them),
// scaled to the size, without rounding to the pixels of any device.
#include <QFont>

namespace rtf {

struct LineMetrics {
    double ascent = 0;  // points
    double descent = 0; // points
    double gap = 0;     // points, the line gap the font asks for
    double Pitch() const { return ascent + descent + gap; }
};

// The font's metrics at its point size (12 when it has none); fonts whose
// tables cannot be read fall back to what Qt measures for them.
LineMetrics MetricsOf(const QFont& font);

// The distance between baselines in points for a paragraph whose largest font
// has the single-spacing pitch `pitch`, under RTF's \sl (twips) and \slmult.
double LinePitch(double pitch, int lineSpacing, bool lineMultiple);

} // namespace rtf
