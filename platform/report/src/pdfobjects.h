#pragma once
// The pieces of a PDF file: numbers and strings as the format writes them,
// deflated streams, numbered objects with their cross-reference table, and the
// JPEG and PNG files whose compressed data a PDF holds as it is.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace report::detail {

// A real with at most `decimals` places, trailing zeros left out.
void PdfNum(QByteArray& out, double v, int decimals = 2);
void PdfInt(QByteArray& out, long long v);
QByteArray PdfRef(int number);
// A PDF text string: UTF-16 big-endian with its byte-order mark, in hexadecimal.
QByteArray PdfString(const QString& text);
// Four hexadecimal digits: a glyph id or a UTF-16 unit.
void PdfHex4(QByteArray& out, quint32 v);

// zlib's deflate fed in pieces, so a large picture is never held twice.
class Deflater {
public:
    explicit Deflater(int level);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void Add(const char* data, qsizetype size);
    // std::bad_alloc when zlib could not work.
    QByteArray Finish();

private:
    struct State;
    void Run(const char* data, qsizetype size, int flush);
    std::unique_ptr<State> m_z;
    QByteArray m_out;
    qsizetype m_used = 0;
    bool m_ok = false;
};

QByteArray Deflate(const QByteArray& data, int level);

struct Jpeg {
    int width = 0, height = 0, components = 0;
};

// The size and colour components from the frame header, or nothing for a file
// that is no baseline or progressive JPEG a PDF reader shows as it is.
Jpeg ReadJpeg(const QByteArray& b);

// A PNG file whose compressed pixels a PDF reader decodes as they are: no
// transparency, no interlacing, 8-bit colour or gray, or a palette.
struct Png {
    int width = 0, height = 0, depth = 0, colorType = -1;
    QByteArray palette, data;
    bool Valid() const { return width > 0 && height > 0 && !data.isEmpty() && (colorType != 3 || !palette.isEmpty()); }
};

Png ReadPng(const QByteArray& b);

// Objects numbered as reserved, written in any order, and the table that finds them.
class PdfObjects {
public:
    PdfObjects();
    int Reserve();
    void Object(int number, const QByteArray& body);
    // dict holds the entries but the length.
    void Stream(int number, const QByteArray& dict, const QByteArray& data);
    QByteArray Finish(int catalog, int info);

private:
    void Begin(int number);
    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
};

} // namespace report::detail
