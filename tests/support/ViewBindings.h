#pragma once

#include <QJSValue>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>
#include <memory>

// Properties of a view model as a view sees them: each name is bound in a QML object, so its
// value changes only when the property's change signal says so. `stale()` lists the properties
// whose bound value differs from what the model gives when asked now: a value the screen would
// keep showing after the model changed it.
class ViewBindings
{
public:
    ViewBindings(QObject *target, const QStringList &properties)
        : m_properties(properties)
    {
        QByteArray source = "import QtQml\nQtObject {\n    property QtObject target\n";
        for (const QString &name : properties)
            source += "    property var bound_" + name.toUtf8() + ": target ? target." + name.toUtf8() + " : undefined\n";
        source += "}\n";
        QQmlComponent component(&m_engine);
        component.setData(source, QUrl());
        m_object.reset(component.create());
        if (m_object)
            m_object->setProperty("target", QVariant::fromValue(target));
        m_target = target;
    }

    bool isValid() const { return m_object != nullptr; }

    QVariant bound(const QString &name) const
    {
        QVariant value = m_object->property(("bound_" + name).toUtf8().constData());
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        return value;
    }

    QStringList stale() const
    {
        QStringList names;
        for (const QString &name : m_properties) {
            const QVariant shown = bound(name);
            const QVariant now = m_target->property(name.toUtf8().constData());
            const bool numbers = shown.canConvert<double>() && now.canConvert<double>()
                && now.metaType().id() != QMetaType::QString;
            if (numbers ? shown.toDouble() != now.toDouble() : shown.toString() != now.toString())
                names.append(name);
        }
        return names;
    }

private:
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_object;
    QObject *m_target = nullptr;
    QStringList m_properties;
};
