#pragma once
// Internal: the server's files, kept below one root folder.
#include <QByteArray>
#include <QString>

namespace appsrv {

class FileStore {
public:
    explicit FileStore(const QString& root);

    // folder may be empty; both take '\' or '/' as separator. False with the
    // reason in error when refused or failed.
    bool Put(const QString& folder, const QString& name, const QByteArray& content, QString& error) const;
    bool Get(const QString& name, QByteArray& content, QString& error) const;

private:
    // The absolute path below the root, or empty (error set) for a name that is
    // empty, absolute or climbs with "..".
    QString Resolve(const QString& folder, const QString& name, QString& error) const;
    bool Inside(const QString& canonicalPath) const;

    QString m_root;
    QString m_canonicalRoot;
};

} // namespace appsrv
