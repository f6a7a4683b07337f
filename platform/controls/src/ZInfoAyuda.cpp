/*
 * Turns mouse presses on registered labels into help requests. Both setters register the label
 * through LinkOf, which installs this object as its event filter; the filter then emits Solicitada
 * with the stored path and key.
 */
#include "controls/ZInfoAyuda.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

TZInfoAyuda::TZInfoAyuda(QObject* parent) : QObject(parent) { qRegisterMetaType<QLabel*>(); }

TZInfoAyuda::Link& TZInfoAyuda::LinkOf(QLabel* label) {
    auto it = m_links.find(label);
    if (it == m_links.end()) {
        it = m_links.insert(label, Link{label, {}, {}});
        label->installEventFilter(this);
        // Drops the entry with its label, so no later label at the same address inherits an old
        // link.
        connect(label, &QObject::destroyed, this, [this](QObject* gone) { m_links.remove(gone); });
    }
    return *it;
}

void TZInfoAyuda::AsignarEventosMouseDown(QLabel* label, const QString& path) {
    if (!label)
        return;
    Link& link = LinkOf(label);
    link.path = path.trimmed();
    label->setCursor(link.path.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void TZInfoAyuda::CrearLlavesInformacion(QLabel* label, const QString& keyColumn) {
    if (label)
        LinkOf(label).key = keyColumn;
}

QString TZInfoAyuda::Path(const QLabel* label) const { return m_links.value(label).path; }

QString TZInfoAyuda::Llave(const QLabel* label) const { return m_links.value(label).key; }

bool TZInfoAyuda::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const auto it = m_links.constFind(watched);
        // A label given only a key has no path and requests nothing.
        if (it != m_links.constEnd() && it->label && !it->path.isEmpty()) {
            qInfo("ayuda: %s [%s]", qPrintable(it->path), qPrintable(it->key));
            emit Solicitada(it->label, it->path, it->key);
        }
    }
    // The press isn't consumed, so the label still receives it.
    return QObject::eventFilter(watched, event);
}
