#pragma once
// Variables: an element holding a text value, or an array of text values of
// which one is current. The values are value items of an owned collection;
// whatever the declared data type, every value is text. The painting is in
// VariableElementPaint.cpp, with the drawing functions of render/.

#include <QString>
#include <memory>

#include "flow/ATomGraphicControls.h"
#include "flow/UwfTypes.h"
#include "framework/core/Classes.h"

class TVariable;

/// One value of a variable: a name, a description and the value text.
class TVariableItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString VariableName READ getVariableName WRITE setVariableName)
    Q_PROPERTY(QString VariableDesc READ getVariableDesc WRITE setVariableDesc)
    Q_PROPERTY(QString Value READ getValue WRITE setValue)

public:
    Q_INVOKABLE TVariableItem();

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    const QString& getVariableName() const { return FVariableName; }
    void setVariableName(const QString& Value);
    const QString& getVariableDesc() const { return FVariableDesc; }
    void setVariableDesc(const QString& Value);
    const QString& getValue() const { return FValue; }
    void setValue(const QString& Value) { FValue = Value; }
    ///@}

    /// "Name (Desc)", or "Name" without a description, or "NewVariable" when
    /// both are empty; recomputed when the name or the description is written.
    QString GetDisplayName() const override { return FDisplayName; }
    void setDisplayName(const QString& Value) override { FDisplayName = Value; }

    /// From another value item: the description, the name and the value (the
    /// display name stays as it is); anything else as the framework does.
    void Assign(TPersistent* Source) override;

private:
    void UpdateDisplayName();

    QString FVariableName;
    QString FVariableDesc;
    QString FValue;
    QString FDisplayName;
};

/// The values of a variable.
class TVars : public TCollection {
    Q_OBJECT
public:
    /// Creates the value list of Owner.
    explicit TVars(TVariable* Owner);

    /// Appends an item named "NewVariable".
    TVariableItem* AddValue();
    /// The number of values.
    int ValueCount() const { return Count(); }
    /// The item at Index, or null when Index designates none. An empty
    /// collection first gets one item, so item 0 always exists.
    TVariableItem* ValueItem(int Index);

protected:
    /// Items changed (or were replaced, as when a stored form is read): the
    /// variable repaints.
    void Update(TCollectionItem* Item) override;

private:
    TVariable* FVariable;
};

/// A variable: an array of values (Value, at least one) with a current index
/// (_Value_Index); _Value reads and writes the value at that index. Flow objects
/// take decisions from it and operations assign to it.
class TVariable : public ATomGraphicControls {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(bool _ShowEditor READ get_ShowEditor WRITE set_ShowEditor)
    Q_CLASSINFO("default:_ShowEditor", "False")
    Q_CLASSINFO("action:_ShowEditor", "")
    Q_PROPERTY(uwf::TVariableDataType _DataType READ get_DataType WRITE set_DataType)
    Q_PROPERTY(uwf::TArgumentScope _VarScope READ get_VarScope WRITE set_VarScope)
    Q_CLASSINFO("default:_VarScope", "asPublic")
    Q_PROPERTY(uwf::TPackageParamTransferType _VarAccessType READ get_VarAccessType WRITE set_VarAccessType)
    Q_CLASSINFO("default:_VarAccessType", "ptfInput")
    Q_PROPERTY(int _ArrayCount READ get_ArrayCount WRITE set_ArrayCount)
    Q_PROPERTY(TColor _Color READ get_Color WRITE set_Color)
    Q_PROPERTY(QString _Desc READ get_Desc WRITE set_Desc)
    Q_PROPERTY(int _Value_Index READ get_Value_Index WRITE set_Value_Index)
    Q_PROPERTY(QString _Value READ get_Value WRITE set_Value)
    Q_PROPERTY(TVars* Value READ Values WRITE setValues)

public:
    /// Fill colours by scope.
    static constexpr TColor PrivateColor = 8454143;
    /// Fill colour of a protected variable.
    static constexpr TColor ProtectedColor = 16777088;
    /// Fill colour of a public variable.
    static constexpr TColor PublicColor = 8454016;

    /// Creates a variable owned by AOwner.
    Q_INVOKABLE explicit TVariable(TComponent* AOwner = nullptr);
    ~TVariable() override;

    /// An action: writing true opens the variable editor; it always reads false.
    bool get_ShowEditor() const { return false; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void set_ShowEditor(bool Value);
    /// Declared type; descriptive only.
    uwf::TVariableDataType get_DataType() const { return FDataType; }
    void set_DataType(uwf::TVariableDataType Value);
    /// Writing a scope also sets the scope's colour, over any colour set before.
    uwf::TArgumentScope get_VarScope() const { return FVarScope; }
    void set_VarScope(uwf::TArgumentScope Value);
    uwf::TPackageParamTransferType get_VarAccessType() const { return FVarAccessType; }
    void set_VarAccessType(uwf::TPackageParamTransferType Value) { FVarAccessType = Value; }
    /// Number of array values; 0 means a single value. Items are added or
    /// removed to match; the current index is left as it is.
    int get_ArrayCount() const { return FArrayCount; }
    void set_ArrayCount(int Value);
    TColor get_Color() const { return FColor; }
    void set_Color(TColor Value);
    const QString& get_Desc() const { return FDesc; }
    void set_Desc(const QString& Value);
    /// Index of the current value of an array; -1 once written on a single value.
    int get_Value_Index() const { return FValueIndex; }
    void set_Value_Index(int Value);
    /// The current value; writing it writes the current item.
    const QString& get_Value() const { return FValue; }
    void set_Value(const QString& Value);
    ///@}
    /// The array of values (the stored Value collection); never null.
    TVars* Values() const { return FValues.get(); }
    /// Replaces the values with a copy of Value's.
    void setValues(TVars* Value);

    /// The number of values (at least one).
    int ValueCount() const { return FValues->ValueCount(); }
    /// The text of item Index; empty for an index that designates no item.
    QString ItemValue(int Index) const;
    /// The item the value is read from and written to: item 0 of a single
    /// value, the item at _Value_Index of an array. An index that designates no
    /// item (after the count shrank, say) falls back to item 0.
    TVariableItem* CurrentItem() const;

    /// One item's text as a Boolean (uwf::VariantToBoolean rules; a text that
    /// does not convert raises fw::EVariantError). Index < 0: the current item;
    /// otherwise item 0 when there are fewer than 2 items or Index is beyond the
    /// last, else the item at Index.
    bool ValueAsBoolean(int Index) const;
    /// Step the current index of an array back or on, within its bounds.
    void PriorValue();
    /// Moves the current index one value on, unless it is at the last value.
    void NextValue();

    /// Shows the variable editor for this variable.
    void OpenVariableEditor();

    /// "[ i ]" for an array, empty otherwise, as the last paint showed it;
    /// assignment operations show it after the variable's title.
    const QString& IndexCaption() const { return FIndexCaption; }

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    /// Repaints the variable and its package panel; the anchor points stay.
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;

private:
    uwf::TVariableDataType FDataType = uwf::vdtString;
    uwf::TArgumentScope FVarScope = uwf::asPublic;
    uwf::TPackageParamTransferType FVarAccessType = uwf::ptfInput;
    int FArrayCount = 0;
    TColor FColor = PublicColor;
    QString FDesc;
    int FValueIndex = 0;
    QString FValue;
    QString FIndexCaption;
    std::unique_ptr<TVars> FValues;
};
