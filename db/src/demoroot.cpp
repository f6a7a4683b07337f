#include "demoword.h"
#include "demodb/demodb.h"

#include "os/files.h"
#include "rtl/exceptions.h"

#include <QBuffer>

#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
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

// The director's signature that the appointment template names by its bare
// name: a pen stroke on white, as a scanned signature looks.
QImage Signature()
{
    QImage img(360, 140, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(25, 35, 90), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath stroke(QPointF(24, 96));
    stroke.cubicTo(QPointF(40, 20), QPointF(70, 20), QPointF(72, 92));
    stroke.cubicTo(QPointF(74, 120), QPointF(96, 40), QPointF(120, 70));
    stroke.cubicTo(QPointF(140, 96), QPointF(150, 50), QPointF(176, 64));
    stroke.cubicTo(QPointF(200, 78), QPointF(214, 36), QPointF(240, 60));
    stroke.cubicTo(QPointF(262, 80), QPointF(290, 58), QPointF(330, 52));
    p.drawPath(stroke);
    p.drawLine(QPointF(60, 112), QPointF(300, 106));
    p.end();
    return img;
}

// What an earlier run left is kept unless it is plainly cut short: a settings
// file that is only the start of ours (a run stopped by a full disk), a picture
// without the end marker of its JPEG stream. A file the user changed stays.
bool IsShortCopy(const QString& path, const QByteArray& whole)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray present = f.read(whole.size() + 1);
    return present.size() < whole.size() && whole.startsWith(present);
}

bool IsWholeJpeg(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4 || f.read(2) != QByteArray("\xff\xd8", 2))
        return false;
    return f.seek(f.size() - 2) && f.read(2) == QByteArray("\xff\xd9", 2);
}

// Encoded in memory first: an encoder writing straight into a file may stop
// half-way and still leave the file behind.
QByteArray Jpeg(const QImage& image, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(85);
    if (!writer.write(image))
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir %1: %2").arg(path, writer.errorString()));
    return bytes;
}

// The pictures the demo templates name, as the server's file store holds them:
// a signature in blue ink and the institution's page footer.
QImage Firma(int variant)
{
    QImage img(480, 160, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 140), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath trazo(QPointF(30, 110));
    const int n = variant == 1 ? 5 : 7;
    for (int i = 0; i < n; ++i) {
        const double x = 40 + i * (380.0 / n);
        trazo.cubicTo(x + 10, 20 + (i % 2) * 30, x + 40, 150 - (i % 3) * 20, x + 380.0 / n, 95 - (i % 2) * 25);
    }
    p.drawPath(trazo);
    p.drawLine(QPointF(60, 135), QPointF(430, 128));
    p.end();
    return img;
}

QImage PiePagina()
{
    QImage img(1600, 180, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, img.width(), 10, QColor(20, 50, 110));
    p.fillRect(0, 14, img.width(), 4, QColor(30, 110, 60));
    // Text needs the fonts of a graphical application; a console tool draws the bands alone.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        p.end();
        return img;
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(34);
    p.setFont(f);
    p.setPen(QColor(20, 50, 110));
    p.drawText(QRect(0, 40, img.width(), 60), Qt::AlignCenter,
               QStringLiteral("Instituto Departamental de Ejemplo - Carrera 7 # 12-40, San Telmo, Valdoria"));
    f.setPixelSize(28);
    p.setFont(f);
    p.drawText(QRect(0, 100, img.width(), 50), Qt::AlignCenter,
               QStringLiteral("Conmutador (607) 555 0100 - gestionhumana@ide.example - www.ide.example"));
    p.end();
    return img;
}

QByteArray Codificada(const QImage& image, const char* format, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir %1: %2").arg(path, writer.errorString()));
    return bytes;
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
    const QByteArray settings = ini.readAll();
    const QString iniPath = ResolvePath(root, QStringLiteral("Version/Textos.ini"), false);
    if (!QFileInfo::exists(iniPath) || IsShortCopy(iniPath, settings))
        os::WriteFileWhole(iniPath, settings);

    for (int variant : {1, 2}) {
        const QString path = ResolvePath(root, QStringLiteral("Img/margen_%1.jpg").arg(variant), false);
        if (!IsWholeJpeg(path))
            os::WriteFileWhole(path, Jpeg(PageFrame(variant), path));
    }

    const QString firma = ResolvePath(root, QStringLiteral("Img/firma_director.jpg"), false);
    if (!IsWholeJpeg(firma))
        os::WriteFileWhole(firma, Jpeg(Signature(), firma));

    InstalarPlantillasWord(ResolvePath(root, QStringLiteral("Tolm/nm/wrk"), true));

    // The templates' pictures, in the server's file store.
    const struct {
        const char* name;
        const char* format;
        QImage image;
    } pictures[] = {{"firma_director.jpg", "jpg", Firma(1)},
                    {"firma_subdirectora.png", "png", Firma(2)},
                    {"pie_pagina_ide.png", "png", PiePagina()}};
    for (const auto& pic : pictures) {
        const QString path = ResolvePath(root, QStringLiteral("AppServer/") + QString::fromLatin1(pic.name), false);
        if (!QFileInfo::exists(path))
            os::WriteFileWhole(path, Codificada(pic.image, pic.format, path));
    }
}

} // namespace zdemo
