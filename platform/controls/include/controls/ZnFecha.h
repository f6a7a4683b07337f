#pragma once
// The calendar button. It keeps a date as text ("Unknown" while none was picked):
// a click opens the date picker on that date and keeps the one chosen; a cancel
// leaves "Unknown". Its owner hears the mouse press before the picker opens and
// the click after it closes.
#include <QPushButton>
#include <QString>

class TZnFecha : public QPushButton {
    Q_OBJECT
public:
    static constexpr const char* kUnknown = "Unknown";

    explicit TZnFecha(QWidget* parent = nullptr);

    // The date as text in the session's short date format, or "Unknown".
    QString Fecha() const { return m_fecha; }
    void SetFecha(const QString& fecha) { m_fecha = fecha; }
    // The picker's caption.
    QString Titulo;

    // The picker, then Click(); what a click of the user does.
    void Elegir();

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_fecha = QString::fromLatin1(kUnknown);
};
