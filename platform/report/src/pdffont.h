#pragma once
// A font face as the PDF writer embeds it: its tables as Qt's raw font gives
// them, glyphs measured in design units, the metrics a font descriptor names,
// and the TrueType subset of the glyphs a file uses.
#include <QByteArray>
#include <QRawFont>
#include <QString>
#include <memory>
#include <vector>

namespace report::detail {

class PdfFace {
public:
    // The face behind raw, read once per process; null when its outlines are
    // neither TrueType nor CFF (nothing a PDF can embed).
    static std::shared_ptr<const PdfFace> Of(const QRawFont& raw);

    const QRawFont& Raw() const { return m_raw; }
    bool TrueType() const { return m_trueType; }
    int GlyphCount() const { return m_numGlyphs; }
    int UnitsPerEm() const { return m_unitsPerEm; }
    // Substitutions a shaper applies by default (ligatures, contextual forms):
    // the glyphs of a text are then not simply those of its characters.
    bool Substitutes() const { return m_substitutes; }
    bool Bold() const { return m_weightClass >= 600; }
    bool Italic() const { return m_italic; }
    const QByteArray& PostScriptName() const { return m_postScriptName; }

    // Design units.
    int Advance(quint32 glyph) const;
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int CapHeight() const { return m_capHeight; }
    double ItalicAngle() const { return m_italicAngle; }
    const int* BBox() const { return m_bbox; }
    int StemV() const;
    int Flags() const;
    // Centre of the underline below the baseline, its thickness, and the
    // centre of the strike-out above the baseline.
    double UnderlineOffset() const { return m_underlineOffset; }
    double LineThickness() const { return m_lineThickness; }
    double StrikeOutOffset() const { return m_ascent / 3.0; }

    // The font program holding the glyphs marked in used (indexed by glyph,
    // GlyphCount() long) and those they are built from, under their own glyph
    // ids: a TrueType file for FontFile2, or the face's CFF data for FontFile3.
    QByteArray Program(std::vector<bool> used) const;

private:
    explicit PdfFace(const QRawFont& raw);
    bool Read();

    QRawFont m_raw;
    bool m_trueType = false;
    int m_numGlyphs = 0, m_numberOfHMetrics = 0, m_unitsPerEm = 1000;
    int m_ascent = 800, m_descent = -200, m_capHeight = 700, m_weightClass = 400;
    int m_bbox[4] = {0, -200, 1000, 800};
    double m_italicAngle = 0, m_underlineOffset = 100, m_lineThickness = 50;
    bool m_italic = false, m_fixedPitch = false, m_serif = false, m_substitutes = false;
    QByteArray m_postScriptName;
    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_glyf, m_cvt, m_fpgm, m_prep, m_cff;
    std::vector<quint32> m_loca; // numGlyphs + 1 offsets into glyf
};

} // namespace report::detail
