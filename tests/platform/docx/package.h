/*
 * Turns a saved package back into something a test can query. Entries unpacks the zip into memory
 * by entry name, Parse builds a Node tree from the bytes of one entry, and the lookups on Node
 * then search that tree by qualified name. The Node pointers they return belong to the tree, so
 * the result of Parse has to outlive them; a chain such as Parse(x)->First("w:t")->text works
 * because the tree lives until the full expression ends.
 */
#pragma once
// Reading back a written package: its zip entries and its XML as a small tree.
#include <QByteArray>
#include <QGuiApplication>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <zip.h>

#include <memory>
#include <vector>

// Google Test finds this by argument-dependent lookup, so it has to stand in the global namespace,
// where QString is.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace docxtest {

inline void EnsureGui()
{
    // QGuiApplication keeps referring to argc and argv, so they are static: the application made
    // here is never deleted.
    static int argc = 1;
    static char name[] = "docx_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

// Every entry of the zip file, by name; empty when it is no zip.
inline QMap<QString, QByteArray> Entries(const QString& path)
{
    // QMap sorts by key, so keys() gives the names in sorted order, not in archive order.
    QMap<QString, QByteArray> out;
    int error = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z)
        return out;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), '\0');
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.insert(QString::fromUtf8(st.name), data);
    }
    zip_close(z);
    return out;
}

struct Node {
    QString name; // qualified, as written ("w:p")
    QMap<QString, QString> attrs;
    QString text;
    std::vector<std::unique_ptr<Node>> children;

    // An absent attribute reads as an empty string, just like one written empty.
    QString Attr(const char* a) const { return attrs.value(QString::fromLatin1(a)); }

    // Elements of this name anywhere below, in document order.
    std::vector<const Node*> All(const char* qualified) const
    {
        std::vector<const Node*> out;
        Collect(QString::fromLatin1(qualified), out);
        return out;
    }
    const Node* First(const char* qualified) const
    {
        const auto all = All(qualified);
        return all.empty() ? nullptr : all.front();
    }
    QStringList ChildNames() const
    {
        QStringList names;
        for (const auto& c : children)
            names << c->name;
        return names;
    }
    // The text of all w:t below, tabs and breaks as '\t' and '\n'.
    QString Text() const
    {
        if (name == u"w:t")
            return text;
        if (name == u"w:tab")
            return QStringLiteral("\t");
        if (name == u"w:br")
            return QStringLiteral("\n");
        // Character data of other elements is left out, and the end of a paragraph adds nothing.
        QString t;
        for (const auto& c : children)
            t += c->Text();
        return t;
    }

private:
    void Collect(const QString& q, std::vector<const Node*>& out) const
    {
        for (const auto& c : children) {
            // Taking the child before going below it gives document order; matches nested in a
            // match are found too.
            if (c->name == q)
                out.push_back(c.get());
            c->Collect(q, out);
        }
    }
};

// Parses the XML, failing the test when it is not well-formed.
inline std::unique_ptr<Node> Parse(const QByteArray& xml)
{
    // An unnamed holder; the document element becomes its child.
    auto root = std::make_unique<Node>();
    std::vector<Node*> stack{root.get()};
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(true);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            auto node = std::make_unique<Node>();
            node->name = r.qualifiedName().toString();
            for (const auto& a : r.attributes())
                node->attrs.insert(a.qualifiedName().toString(), a.value().toString());
            // Taken before the move; the node stays at its address when the vector of children
            // grows.
            Node* raw = node.get();
            stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (r.isEndElement()) {
            stack.pop_back();
        } else if (r.isCharacters()) {
            stack.back()->text += r.text();
        }
    }
    // A non-fatal check, so the tree read up to the error is still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << " at " << r.lineNumber() << ":" << r.columnNumber();
    return root;
}

} // namespace docxtest
