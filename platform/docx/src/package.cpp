/*
 * Writes and reads whole zip packages through libzip, with each entry held in memory as a Part.
 * Both directions report failure by throwing rtl::EInOutError with the path in native form, after
 * releasing the archive and, when writing, removing the temporary file.
 */
#include "package.h"

#include "rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zip.h>

#include <cstdio>

namespace docx {

namespace {
const char* const kMsgWrite = "No se puede escribir el documento \"%1\"";
const char* const kMsgRead = "No se puede leer el documento \"%1\"";

[[noreturn]] void Fail(const QString& path)
{
    throw rtl::EInOutError(QString::fromUtf8(kMsgWrite).arg(QDir::toNativeSeparators(path)));
}
} // namespace

void WritePackage(const QString& path, const std::vector<Part>& parts)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists() || target.isDir())
        Fail(path);
    // It sits in the target's own folder so that the rename stays within one file system. For
    // "a.docx" the name looks like ".a.docx.0000beef.tmp", the number padded to eight hex digits.
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
    const QByteArray tempName = QFile::encodeName(temp);

    int error = 0;
    // ZIP_EXCL makes opening fail if the name is already taken, so another file is never
    // overwritten.
    zip_t* zip = zip_open(tempName.constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip)
        Fail(path);
    for (const Part& part : parts) {
        // The final 0 leaves the bytes owned by the part: libzip reads them only in zip_close, so
        // parts must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, part.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        // A successful zip_file_add takes over the source; after a failed one it still has to be
        // freed here. With ZIP_FL_OVERWRITE, a repeated name replaces the earlier entry.
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            QFile::remove(temp);
            Fail(path);
        }
        if (!part.compress)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The actual writing happens here. A failed close leaves the archive open, hence the discard.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        QFile::remove(temp);
        Fail(path);
    }
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        Fail(path);
    }
}

std::vector<Part> ReadPackage(const QString& path)
{
    auto fail = [&] { return rtl::EInOutError(QString::fromUtf8(kMsgRead).arg(QDir::toNativeSeparators(path))); };
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        throw fail();
    std::vector<Part> parts;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_file_t* f = nullptr;
        // A part of more than 256 MiB is no template of ours.
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || st.size > (256u << 20)
            || !(f = zip_fopen_index(z, zip_uint64_t(i), 0))) {
            zip_close(z);
            throw fail();
        }
        QByteArray data(qsizetype(st.size), '\0');
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // A short read or a read error (-1) rejects the package; an empty entry passes with 0
        // equal to 0.
        if (got != zip_int64_t(st.size)) {
            zip_close(z);
            throw fail();
        }
        // The name belongs to the archive and is converted before zip_close. Parts read here are
        // all marked for compression, however they were stored.
        parts.push_back({QString::fromUtf8(st.name), data, true});
    }
    zip_close(z);
    return parts;
}

} // namespace docx
