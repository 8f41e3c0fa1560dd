#pragma once
// Extra stored values: a component or persistent object defines named values
// that it reads and writes itself, beside its published properties.

#include <QString>
#include <QVariant>
#include <functional>

namespace fw {

/// What DefineProperties receives: a way to read and write extra stored values beside
/// the published properties, under names of their own.
class TFiler {
public:
    virtual ~TFiler() = default;
    /// While reading: ReadFn receives the stored value when the form holds Name.
    /// While writing: WriteFn's value is stored under Name when HasData is true.
    /// Values are int (qlonglong), double, bool, QString, QStringList or QByteArray.
    virtual void DefineProperty(const QString& Name, const std::function<void(const QVariant&)>& ReadFn,
                                const std::function<QVariant()>& WriteFn, bool HasData) = 0;
};

}  // namespace fw
