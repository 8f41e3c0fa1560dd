#pragma once
// TWarpField: typed access to one field of the current record of a dataset.
// It keeps only the field's name and its dataset; every read and write goes to
// the dataset's engine when it is made.

#include <QString>
#include <QVariant>

#include "framework/core/Component.h"

class TTarvelDataSet;

/// Typed access to one field of a dataset's current record: it keeps only the
/// field's name and its dataset, and every read and write goes to the engine.
class TWarpField : public TComponent {
    Q_OBJECT
    Q_PROPERTY(QString AsString READ getAsString WRITE setAsString STORED false)
    Q_PROPERTY(int AsInteger READ getAsInteger WRITE setAsInteger STORED false)
    Q_PROPERTY(double AsFloat READ getAsFloat WRITE setAsFloat STORED false)
    Q_PROPERTY(bool AsBoolean READ getAsBoolean WRITE setAsBoolean STORED false)

public:
    /// Creates an accessor owned by AOwner, for no field yet (the dataset makes them when it opens).
    Q_INVOKABLE explicit TWarpField(TComponent* AOwner = nullptr);

    /// The dataset the field belongs to.
    TTarvelDataSet* DataSet() const { return FDataSet; }
    /// Sets the dataset (the dataset does, when it makes its accessors).
    void SetDataSet(TTarvelDataSet* Value) { FDataSet = Value; }
    /// The field's name.
    const QString& FieldName() const { return FFieldName; }
    /// Sets the field's name.
    void SetFieldName(const QString& Value) { FFieldName = Value; }

    /// Reads give the type's empty value when the field cannot be reached; a
    /// value that does not convert raises fw::EConvertError.
    QString getAsString() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setAsString(const QString& Value);
    int getAsInteger() const;
    void setAsInteger(int Value);
    double getAsFloat() const;
    void setAsFloat(double Value);
    bool getAsBoolean() const;
    void setAsBoolean(bool Value);
    ///@}

private:
    /// The field's value; invalid (the empty value) when the field cannot be reached.
    QVariant ReadValue() const;
    /// Writes when the dataset is open, inserting or editing and has the field.
    void WriteValue(const QVariant& Value);

    TTarvelDataSet* FDataSet = nullptr;
    QString FFieldName;
};
