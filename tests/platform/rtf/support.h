#pragma once
// Shared helpers of the RTF tests: the sample files and typed access to blocks.
#include "rtf/document.h"

#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rtftest {

inline QByteArray Sample(const char* name)
{
    QFile f(QStringLiteral(ZN_SOURCE_DIR "/tests/platform/rtf/samples/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

inline const char* const kSamples[] = {"procesador.rtf", "richedit.rtf", "tabla_modulo.rtf", "imagenes.rtf"};

// Fonts and layout need a GUI application; one for the whole test program.
inline void EnsureGui()
{
    static int argc = 1;
    static char name[] = "rtf_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

inline const rtf::Paragraph& Para(const rtf::Document& d, size_t i)
{
    static const rtf::Paragraph none;
    if (i >= d.blocks.size() || !std::holds_alternative<rtf::Paragraph>(d.blocks[i])) {
        ADD_FAILURE() << "block " << i << " is no paragraph";
        return none;
    }
    return std::get<rtf::Paragraph>(d.blocks[i]);
}

inline const rtf::Table& TableAt(const rtf::Document& d, size_t i)
{
    static const rtf::Table none;
    if (i >= d.blocks.size() || !std::holds_alternative<rtf::Table>(d.blocks[i])) {
        ADD_FAILURE() << "block " << i << " is no table";
        return none;
    }
    return std::get<rtf::Table>(d.blocks[i]);
}

// The run that holds the given text, or nullptr.
inline const rtf::Run* RunWith(const rtf::Paragraph& p, const QString& text)
{
    for (const rtf::Run& r : p.runs)
        if (!r.picture && r.text.contains(text))
            return &r;
    return nullptr;
}

} // namespace rtftest
