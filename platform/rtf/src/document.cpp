#include "rtf/document.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace rtf {

namespace {
constexpr int kTwipsPerPixel = 15; // at 96 per inch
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
    int w = goalWidth;
    int h = goalHeight;
    if (w <= 0 || h <= 0) {
        QSize px = pixelSize();
        if (!px.isValid() || px.isEmpty())
            px = QSize(picw, pich);
        const double aspect = (px.width() > 0 && px.height() > 0) ? double(px.height()) / px.width() : 1.0;
        // One goal given: keep the picture's proportions for the other side.
        if (w > 0)
            h = int(std::lround(w * aspect));
        else if (h > 0)
            w = aspect > 0 ? int(std::lround(h / aspect)) : h;
        else {
            w = px.width() * kTwipsPerPixel;
            h = px.height() * kTwipsPerPixel;
        }
    }
    return QSize(int(std::lround(double(w) * scaleX / 100.0)), int(std::lround(double(h) * scaleY / 100.0)));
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
