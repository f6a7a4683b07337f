/*
 * Works out a font's ascent, descent and line gap in points from the font's own tables, and the
 * distance between lines under a paragraph's spacing. MetricsOf scales one-point metrics, cached
 * per face behind a mutex, to the size of the font. LinePitch uses no cache and only applies the
 * spacing rule to a given pitch.
 */
#include "rtf/linemetrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rtf {

namespace {

// Font tables are big-endian. The caller has to check the table's length first, since nothing is
// checked here.
std::int32_t Signed16(const QByteArray& t, int at)
{
    return std::int16_t((std::uint8_t(t[at]) << 8) | std::uint8_t(t[at + 1]));
}

std::uint32_t Unsigned16(const QByteArray& t, int at)
{
    return std::uint32_t((std::uint8_t(t[at]) << 8) | std::uint8_t(t[at + 1]));
}

// Metrics of a one-point font: the font's tables read once per face.
LineMetrics UnitMetrics(const QFont& font)
{
    static QMutex mutex;
    static QHash<QString, LineMetrics> cache;
    // The size is left out of the key, so whatever is stored must not depend on it.
    const QString key = font.family() + u'|' + QString::number(font.weight()) + u'|' + QString::number(font.italic());
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    LineMetrics m;
    QFont probe(font);
    probe.setPointSizeF(100);
    const QRawFont raw = QRawFont::fromFont(probe);
    const QByteArray head = raw.isValid() ? raw.fontTable("head") : QByteArray();
    const QByteArray hhea = raw.isValid() ? raw.fontTable("hhea") : QByteArray();
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const double upem = head.size() >= 20 ? Unsigned16(head, 18) : 0;
    if (upem > 0 && hhea.size() >= 12) {
        // hhea stores the descent as a negative number, hence the minus sign. Dividing by the
        // units per em gives one-point values: 1854 of 2048 is about 0.905.
        double ascent = Signed16(hhea, 4), descent = -Signed16(hhea, 6), gap = Signed16(hhea, 8);
        if (os2.size() >= 78) {
            const std::uint32_t selection = Unsigned16(os2, 62);
            const double typoAscent = Signed16(os2, 68), typoDescent = Signed16(os2, 70), typoGap = Signed16(os2, 72);
            const double winAscent = Unsigned16(os2, 74), winDescent = Unsigned16(os2, 76);
            if (ascent == 0 && descent == 0) {
                ascent = winAscent;
                descent = winDescent;
                gap = 0;
            }
            // USE_TYPO_METRICS: the font wants its typographic values used.
            if ((selection & (1u << 7)) && typoAscent >= 0 && typoDescent <= 0) {
                ascent = typoAscent;
                descent = -typoDescent;
                gap = typoGap;
            }
        }
        m.ascent = ascent / upem;
        m.descent = descent / upem;
        m.gap = std::max(0.0, gap / upem);
    }
    // Without usable tables the probe's layout metrics are used, divided by its 100 points and
    // turned from pixels at 96 per inch into points.
    if (m.ascent + m.descent <= 0) {
        const QFontMetricsF fm(probe);
        m.ascent = fm.ascent() / 100.0 * 72.0 / 96.0;
        m.descent = fm.descent() / 100.0 * 72.0 / 96.0;
        m.gap = std::max(0.0, fm.leading() / 100.0 * 72.0 / 96.0);
    }
    cache.insert(key, m);
    return m;
}

} // namespace

LineMetrics MetricsOf(const QFont& font)
{
    // A font sized in pixels reports no positive point size, and 12 is used.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    LineMetrics m = UnitMetrics(font);
    m.ascent *= size;
    m.descent *= size;
    m.gap *= size;
    return m;
}

// Zero keeps the pitch, a positive value is a minimum in twips, a negative one is exact, and a
// multiple counts 240ths. For a pitch of 14, 400 gives 20, 200 gives 14, -200 gives 10, and 360 as
// a multiple gives 21.
double LinePitch(double pitch, int lineSpacing, bool lineMultiple)
{
    if (lineSpacing == 0)
        return pitch;
    if (lineMultiple)
        return pitch * std::abs(lineSpacing) / 240.0;
    const double twips = std::abs(lineSpacing) / 20.0;
    return lineSpacing > 0 ? std::max(pitch, twips) : twips;
}

} // namespace rtf
