// bench_imagen [--runs N] [--mb N]
//
// A signature picture of about 5 MB (JPEG, of noise, so that it neither
// compresses nor decodes cheaply) embedded into a template part in place of
// its placeholder: the whole file read, decoded and written as hexadecimal
// text. The median of N runs (5 by default), each timed from the call to its
// answer; the picture is made beforehand and not timed. Peak memory is the
// process's peak resident set during the runs, over what it held before.
#include <QGuiApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "DNmVexla.h"
#include "rtl/exceptions.h"
#include "ui/scripteddialogs.h"
#include "../support/benchsupport.h"

namespace {

// A JPEG of noise of at least `bytes` bytes.
QByteArray JpegDeRuido(qint64 bytes, QSize& tamano) {
    QRandomGenerator azar(1234);
    for (int lado = 1200;; lado += 200) {
        QImage img(lado, lado * 3 / 4, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                fila[x] = azar.generate() | 0xFF000000u;
        }
        QByteArray datos;
        QBuffer buffer(&datos);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPG", 95);
        if (datos.size() >= bytes) {
            tamano = img.size();
            return datos;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int runs = 5;
    int mb = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--runs"))
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (a == QLatin1String("--mb"))
            mb = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
    }
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);
    QTemporaryDir dir;
    try {
        QSize tamano;
        const QByteArray jpg = JpegDeRuido(qint64(mb) * 1000 * 1000, tamano);
        const QString ruta = dir.filePath(QStringLiteral("firma.jpg"));
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(jpg) != jpg.size())
            throw rtl::EInOutError(QStringLiteral("cannot write ") + ruta);
        f.close();

        const QString parte = QStringLiteral("{\\rtf1\\ansi Firma:\\par <<imgfirm>>\\par}");
        const long antes = znbench::PicoKb();
        const bool picoPropio = znbench::ReiniciarPico();
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            QString texto = parte;
            QElapsedTimer reloj;
            reloj.start();
            ReplaceRTFStringWithJPGOrPNGImage(texto, ruta, QStringLiteral("<<imgfirm>>"));
            ms.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
            if (texto.size() < 2 * jpg.size() || !dialogs.shown().isEmpty())
                throw rtl::Exception(QStringLiteral("the picture was not embedded"));
        }
        const long pico = znbench::PicoKb();
        std::printf("embedding a %.1f MB JPEG of %dx%d pixels into RTF text, median of %d runs: %.1f ms\n",
                    jpg.size() / 1e6, tamano.width(), tamano.height(), runs, znbench::Mediana(ms));
        std::printf("peak RSS during the runs %.1f MB (%.1f MB before them)%s\n", pico / 1024.0, antes / 1024.0,
                    picoPropio ? "" : " (peak could not be reset: the process's peak so far)");
    } catch (const rtl::Exception& e) {
        std::fprintf(stderr, "bench_imagen: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
