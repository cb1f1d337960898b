#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Light or dark: dark when the application's window palette is dark, unless
// $TALLOWBRACKEN_APPEARANCE says "dark" or "light". Follows palette changes at run time.
// Assigning `dark` pins the appearance (tests and the render tool use it); main thread only.
class Appearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    explicit Appearance(QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    void setDark(bool dark);
    // Follows the window palette again after `dark` was assigned.
    Q_INVOKABLE void followSystem();

signals:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    bool m_pinned = false;
    bool m_dark = false;
};
