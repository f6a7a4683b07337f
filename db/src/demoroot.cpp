#include "demodb/demodb.h"

#include "rtl/exceptions.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPen>

namespace zdemo {

namespace {

// The suite's folders are found without regard to letter case; an existing
// "VERSION" serves for "Version" instead of a second folder beside it.
QString ResolvePath(const QString& root, const QString& relative, bool lastIsDir)
{
    QString current = root;
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool wantDir = lastIsDir || i + 1 < parts.size();
        QString name = parts[i];
        const QDir dir(current);
        const QStringList present = dir.entryList((wantDir ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& entry : present)
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                name = entry;
                break;
            }
        current = dir.filePath(name);
        if (wantDir && !QDir(current).exists() && !QDir().mkpath(current))
            throw rtl::EInOutError(QStringLiteral("No se pudo crear la carpeta ") + current);
    }
    return current;
}

// A page frame the size of an A4 sheet at 96 dpi: the institution's layout
// draws it under every page of its resolutions. Its lines keep close to the
// picture's edges, since the reports stretch it over the whole printable area
// and the text runs up to the margins.
QImage PageFrame(int variant)
{
    QImage img(794, 1123, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    if (variant == 1) {
        p.setPen(QPen(QColor(20, 50, 110), 5));
        p.drawRect(4, 4, img.width() - 8, img.height() - 8);
        p.setPen(QPen(QColor(20, 50, 110), 1));
        p.drawRect(10, 10, img.width() - 20, img.height() - 20);
    } else {
        p.setPen(QPen(QColor(30, 110, 60), 3));
        p.drawRect(8, 8, img.width() - 16, img.height() - 16);
        p.setBrush(QColor(30, 110, 60));
        for (const QPoint c : {QPoint(8, 8), QPoint(img.width() - 8, 8), QPoint(8, img.height() - 8),
                               QPoint(img.width() - 8, img.height() - 8)})
            p.drawRect(c.x() - 6, c.y() - 6, 12, 12);
    }
    p.end();
    return img;
}

void WriteIfMissing(const QString& path, const QByteArray& bytes)
{
    if (QFile::exists(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir ") + path);
}

} // namespace

void InstallDemoRoot(const QString& rootDir)
{
    if (rootDir.isEmpty())
        throw rtl::EInOutError(QStringLiteral("No se indicó la carpeta raíz."));
    if (!QDir().mkpath(rootDir))
        throw rtl::EInOutError(QStringLiteral("No se pudo crear la carpeta ") + rootDir);
    const QString root = QDir(rootDir).absolutePath();

    QFile ini(QStringLiteral(":/zdemodb/demo/Textos.ini"));
    if (!ini.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(QStringLiteral("Falta el recurso demo/Textos.ini"));
    WriteIfMissing(ResolvePath(root, QStringLiteral("Version/Textos.ini"), false), ini.readAll());

    for (int variant : {1, 2}) {
        const QString path = ResolvePath(root, QStringLiteral("Img/margen_%1.jpg").arg(variant), false);
        if (QFile::exists(path))
            continue;
        QImageWriter writer(path, "jpg");
        writer.setQuality(85);
        if (!writer.write(PageFrame(variant)))
            throw rtl::EInOutError(QStringLiteral("No se pudo escribir %1: %2").arg(path, writer.errorString()));
    }

    ResolvePath(root, QStringLiteral("Tolm/nm/wrk"), true);
}

} // namespace zdemo
