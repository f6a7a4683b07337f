#pragma once
// Help links: a label can carry the path of the suite program that explains its
// field and the key column whose value that program opens. A click on such a
// label is announced (Solicitada) and logged; opening the program is the host's
// business, so nothing is started here.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

class TZInfoAyuda : public QObject {
    Q_OBJECT
public:
    explicit TZInfoAyuda(QObject* parent = nullptr);

    // Attaches the program path to the label (an empty path detaches it).
    void AsignarEventosMouseDown(QLabel* label, const QString& path);
    // Registers the key column of the label's program.
    void CrearLlavesInformacion(QLabel* label, const QString& keyColumn);

    QString Path(const QLabel* label) const;
    QString Llave(const QLabel* label) const;

signals:
    void Solicitada(QLabel* label, const QString& path, const QString& keyColumn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Link {
        QPointer<QLabel> label;
        QString path;
        QString key;
    };
    Link& LinkOf(QLabel* label);

    QHash<const QObject*, Link> m_links;
};
