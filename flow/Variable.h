#pragma once
// Variables: an element holding a text value, or an array of text values of
// which one is current. This holds what decisions read of a variable (the
// array count, the current index, the values and their Boolean reading); the
// value collection, the editor and the painting come with the variables
// themselves.

#include <QString>
#include <QStringList>

#include "flow/ATomGraphicControls.h"

class TVariable : public ATomGraphicControls {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(int _ArrayCount READ get_ArrayCount WRITE set_ArrayCount)
    Q_PROPERTY(QString _Desc READ get_Desc WRITE set_Desc)
    Q_PROPERTY(int _Value_Index READ get_Value_Index WRITE set_Value_Index)
    Q_PROPERTY(QString _Value READ get_Value WRITE set_Value)

public:
    Q_INVOKABLE explicit TVariable(TComponent* AOwner = nullptr);

    // Number of array values; 0 means a single value.
    int get_ArrayCount() const { return FArrayCount; }
    void set_ArrayCount(int Value);
    const QString& get_Desc() const { return FDesc; }
    void set_Desc(const QString& Value);
    int get_Value_Index() const { return FValueIndex; }
    void set_Value_Index(int Value);
    const QString& get_Value() const { return FValue; }
    void set_Value(const QString& Value);

    int ValueCount() const { return static_cast<int>(FItems.size()); }
    // The text of item Index; empty for an index that designates no item.
    QString ItemValue(int Index) const;

    // One item's text as a Boolean (uwf::VariantToBoolean rules). Index < 0: the
    // current item; otherwise item 0 when there are fewer than 2 items or Index is
    // beyond the last, else the item at Index.
    bool ValueAsBoolean(int Index) const;

private:
    // The item the index designates, falling back to item 0 when it designates none.
    int ItemIndexOrFirst(int Index) const;

    int FArrayCount = 0;
    QString FDesc;
    int FValueIndex = 0;
    QString FValue;
    QStringList FItems{QString()};
};
