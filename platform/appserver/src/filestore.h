#pragma once
// Internal: the server's files, kept below one root folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace appsrv {

class FileStore {
public:
    explicit FileStore(const QString& root);

    // folder may be empty; both take '\' or '/' as separator. False with the
    // reason in error when refused or failed.
    bool Put(const QString& folder, const QString& name, const QByteArray& content, QString& error) const;
    bool Get(const QString& name, QByteArray& content, QString& error) const;

private:
    // The parts of the path below the root, or empty (error set) for a name that
    // is empty, absolute, climbs with ".." or holds a control character.
    QStringList Resolve(const QString& folder, const QString& name, QString& error) const;
    // The path of an existing entry with every link on the way followed, as parts
    // below the root; false when it lies outside the store.
    bool CanonicalParts(const QString& path, QStringList& parts) const;

    QString m_root;
    QString m_canonicalRoot;
};

} // namespace appsrv
