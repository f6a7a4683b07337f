/*
 * Writes the low-level syntax of a PDF and reads just enough of JPEG and PNG files to embed them
 * undecoded. PdfObjects gathers the whole file in memory: a caller reserves numbers first, so that
 * objects can refer to each other before they exist, then writes each body or stream, and ends
 * with Finish, which builds the cross-reference table from the recorded offsets. The image readers
 * return an empty result for whatever they do not accept.
 */
#include "pdfobjects.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

namespace report::detail {

void PdfNum(QByteArray& out, double v, int decimals)
{
    static const long long scales[] = {1, 10, 100, 1000, 10000};
    const long long scale = scales[std::clamp(decimals, 0, 4)];
    // Rounding happens once, on the scaled integer, so the whole part and the fraction agree:
    // 0.999 at two places becomes 100 and prints as 1. A value such as -0.001 rounds to 0 before
    // the sign test and gets no minus.
    long long n = std::llround(v * double(scale));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, n / scale);
    out.append(buf, r.ptr - buf);
    long long frac = n % scale;
    if (frac == 0)
        return;
    // Counts the places still to print, which keeps leading zeros: 1.05 leaves frac 5 with two
    // digits and prints "05", while 12.5 leaves 50, stripped to 5 with one digit.
    int digits = decimals;
    while (frac % 10 == 0) {
        frac /= 10;
        --digits;
    }
    char f[8];
    for (int i = digits - 1; i >= 0; --i) {
        f[i] = char('0' + frac % 10);
        frac /= 10;
    }
    out += '.';
    out.append(f, digits);
}

void PdfInt(QByteArray& out, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

QByteArray PdfRef(int number) { return QByteArray::number(number) + " 0 R"; }

QByteArray PdfString(const QString& text)
{
    QByteArray hex = "<FEFF";
    // Goes by UTF-16 unit, so a character outside the basic plane gives its two surrogates; "Añ"
    // becomes FEFF004100F1.
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

void PdfHex4(QByteArray& out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char b[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(b, 4);
}

struct Deflater::State : z_stream {};

Deflater::Deflater(int level) : m_z(std::make_unique<State>())
{
    m_z->zalloc = nullptr;
    m_z->zfree = nullptr;
    m_z->opaque = nullptr;
    m_ok = deflateInit(m_z.get(), level) == Z_OK;
}

Deflater::~Deflater() { deflateEnd(m_z.get()); }

void Deflater::Add(const char* data, qsizetype size) { Run(data, size, Z_NO_FLUSH); }

QByteArray Deflater::Finish()
{
    Run(nullptr, 0, Z_FINISH);
    if (!m_ok)
        throw std::bad_alloc();
    return std::move(m_out);
}

// Compresses one piece into m_out, whose first m_used bytes are output and the rest free room.
// After a failure m_ok is false and later calls do nothing; Finish turns that into the exception.
void Deflater::Run(const char* data, qsizetype size, int flush)
{
    if (!m_ok)
        return;
    m_z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_z->avail_in = uInt(size);
    // A full output buffer can mean that zlib holds more, so the loop goes on even with no input
    // left; when finishing, it runs until Z_STREAM_END.
    do {
        if (m_out.size() - m_used < 16384)
            m_out.resize(std::max<qsizetype>(m_out.size() * 2, m_used + 65536));
        // Set anew each round, because the resize above can move the buffer.
        m_z->next_out = reinterpret_cast<Bytef*>(m_out.data() + m_used);
        m_z->avail_out = uInt(m_out.size() - m_used);
        const int rc = deflate(m_z.get(), flush);
        m_used = m_out.size() - m_z->avail_out;
        if (rc == Z_STREAM_ERROR) {
            m_ok = false;
            return;
        }
        if (flush == Z_FINISH && rc == Z_STREAM_END)
            break;
    } while (m_z->avail_in > 0 || m_z->avail_out == 0 || flush == Z_FINISH);
    if (flush == Z_FINISH)
        m_out.resize(m_used);
}

QByteArray Deflate(const QByteArray& data, int level)
{
    Deflater d(level);
    d.Add(data.constData(), data.size());
    return d.Finish();
}

Jpeg ReadJpeg(const QByteArray& b)
{
    if (b.size() < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return {};
    qsizetype i = 2;
    while (i + 4 <= b.size()) {
        if (uchar(b[i]) != 0xFF)
            return {};
        const uchar marker = uchar(b[i + 1]);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const int length = (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        if (length < 2)
            return {};
        // Frame headers use C0 to CF, except C4, C8 and CC, which lie in the range but carry no
        // picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 10 > b.size())
                return {};
            Jpeg j;
            j.height = (uchar(b[i + 5]) << 8) | uchar(b[i + 6]);
            j.width = (uchar(b[i + 7]) << 8) | uchar(b[i + 8]);
            j.components = uchar(b[i + 9]);
            return j;
        }
        // The length counts its own two bytes but not the marker's two: a segment of length 16
        // takes 18 bytes.
        i += 2 + length;
    }
    return {};
}

Png ReadPng(const QByteArray& b)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!b.startsWith(signature))
        return {};
    Png png;
    qsizetype i = 8;
    bool header = false;
    while (i + 12 <= b.size()) {
        const quint32 length = (quint32(uchar(b[i])) << 24) | (uchar(b[i + 1]) << 16) | (uchar(b[i + 2]) << 8) | uchar(b[i + 3]);
        const QByteArray type = b.mid(i + 4, 4);
        if (length > quint32(b.size()) || i + 12 + qsizetype(length) > b.size())
            return {};
        const char* d = b.constData() + i + 8;
        if (type == "IHDR") {
            if (length < 13)
                return {};
            auto be32 = [](const char* p) {
                return int((quint32(uchar(p[0])) << 24) | (uchar(p[1]) << 16) | (uchar(p[2]) << 8) | uchar(p[3]));
            };
            png.width = be32(d);
            png.height = be32(d + 4);
            png.depth = uchar(d[8]);
            png.colorType = uchar(d[9]);
            const bool plain = d[10] == 0 && d[11] == 0 && d[12] == 0;
            const bool depthOk = png.colorType == 2 ? png.depth == 8
                                 : (png.colorType == 0 || png.colorType == 3)
                                     ? (png.depth == 1 || png.depth == 2 || png.depth == 4 || png.depth == 8)
                                     : false;
            // A size of 2^31 or more turns negative in be32 and is refused here along with zero.
            if (!plain || !depthOk || png.width <= 0 || png.height <= 0)
                return {};
            header = true;
        } else if (!header) {
            return {};
        } else if (type == "PLTE") {
            png.palette = QByteArray(d, length);
        } else if (type == "tRNS") {
            return {};
        } else if (type == "IDAT") {
            // The IDAT chunks are slices of one zlib stream; joining them in file order restores
            // it.
            png.data.append(d, length);
        } else if (type == "IEND") {
            return png;
        }
        i += 12 + length;
    }
    return {};
}

PdfObjects::PdfObjects()
{
    m_out.reserve(1 << 20);
    m_out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

int PdfObjects::Reserve()
{
    // -1 marks a number handed out but not yet written. Numbers start at 1, so object n keeps its
    // offset at index n - 1.
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfObjects::Object(int number, const QByteArray& body)
{
    Begin(number);
    m_out += body;
    m_out += "\nendobj\n";
}

void PdfObjects::Stream(int number, const QByteArray& dict, const QByteArray& data)
{
    Begin(number);
    m_out += "<<";
    m_out += dict;
    m_out += "/Length ";
    PdfInt(m_out, data.size());
    m_out += ">>\nstream\n";
    m_out += data;
    m_out += "\nendstream\nendobj\n";
}

QByteArray PdfObjects::Finish(int catalog, int info)
{
    const qsizetype xref = m_out.size();
    m_out += "xref\n0 ";
    PdfInt(m_out, qsizetype(m_offsets.size()) + 1);
    m_out += "\n0000000000 65535 f \n";
    for (qsizetype at : m_offsets) {
        // Readers index the table by position, so each entry must be 20 bytes: an object at byte
        // 1234 gives ten digits, 0000001234, and ten more characters. A number never written
        // becomes a free entry.
        m_out += QByteArray::number(std::max<qsizetype>(at, 0)).rightJustified(10, '0');
        m_out += at < 0 ? " 00000 f \n" : " 00000 n \n";
    }
    m_out += "trailer\n<</Size " + QByteArray::number(qsizetype(m_offsets.size()) + 1) + "/Root " + PdfRef(catalog)
             + "/Info " + PdfRef(info) + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return std::move(m_out);
}

void PdfObjects::Begin(int number)
{
    // The number must come from Reserve. The offset is taken before the header is appended,
    // because the table points at the object's first byte.
    m_offsets[size_t(number) - 1] = m_out.size();
    PdfInt(m_out, number);
    m_out += " 0 obj\n";
}

} // namespace report::detail
