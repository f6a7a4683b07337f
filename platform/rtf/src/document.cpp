#include "rtf/document.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {
constexpr int kTwipsPerPixel = 15; // at 96 per inch
// No page is larger than this (a hundred inches); sizes past it are damage.
constexpr double kMaxTwips = 144000;

int Sane(double twips)
{
    return int(std::lround(std::clamp(twips, 0.0, kMaxTwips)));
}
}

QSize Picture::pixelSize() const
{
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format == Format::Png ? "png" : "jpeg");
    return reader.size();
}

QSize Picture::displaySize() const
{
    // Sizes are worked out in floating point: \picw and \pich are whatever the
    // text says, and only the result is held to a page's size.
    double w = goalWidth;
    double h = goalHeight;
    if (w <= 0 || h <= 0) {
        QSize px = pixelSize();
        if (!px.isValid() || px.isEmpty())
            px = QSize(picw, pich);
        const double pw = std::max(0, px.width()), ph = std::max(0, px.height());
        const double aspect = (pw > 0 && ph > 0) ? ph / pw : 1.0;
        // One goal given: keep the picture's proportions for the other side.
        if (w > 0)
            h = w * aspect;
        else if (h > 0)
            w = h / aspect;
        else {
            w = pw * kTwipsPerPixel;
            h = ph * kTwipsPerPixel;
        }
    }
    return QSize(Sane(w * scaleX / 100.0), Sane(h * scaleY / 100.0));
}

QString Paragraph::text() const
{
    QString t;
    for (const Run& r : runs)
        if (!r.picture)
            t += r.text;
    return t;
}

QString Cell::text() const
{
    QStringList parts;
    for (const Paragraph& p : paragraphs)
        parts << p.text();
    return parts.join(u'\n');
}

} // namespace rtf
