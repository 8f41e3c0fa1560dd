#pragma once
// Operations: the units of work a flow object runs. This holds what the flow
// engine uses of them (Execute, _Calc_Value, _Desc, RunOperations); the
// assignment and event operations and the painting come with the operations
// themselves.

#include <QString>
#include <QVariant>
#include <memory>

#include "flow/ATomGraphicControls.h"
#include "framework/Classes.h"

class TVisualOperation : public ATomGraphicControls {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_CLASSINFO("default:Visible", "True")
    Q_PROPERTY(bool _Execute READ get_Execute WRITE set_Execute)
    Q_CLASSINFO("default:_Execute", "False")
    Q_PROPERTY(QString _Desc READ get_Desc WRITE set_Desc)
    Q_PROPERTY(QVariant _Calc_Value READ get_Calc_Value WRITE set_Calc_Value)

public:
    Q_INVOKABLE explicit TVisualOperation(TComponent* AOwner = nullptr);

    // A trigger: writing true calls Execute; the value always reads false.
    bool get_Execute() const { return false; }
    void set_Execute(bool Value);
    const QString& get_Desc() const { return FDesc; }
    void set_Desc(const QString& Value);
    // The result value; no operation computes it, it is what was last written.
    const QVariant& get_Calc_Value() const { return FCalcValue; }
    void set_Calc_Value(const QVariant& Value);

    // The operation's work; the base does nothing.
    virtual void Execute();

private:
    QString FDesc;
    QVariant FCalcValue;
};

// An ordered list of operation names, run one after the other.
class TOperationsGroup : public ATomGraphicControls {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ getFont WRITE setFont)
    Q_PROPERTY(TStrings* _Operations READ get_Operations WRITE set_Operations)
    Q_PROPERTY(QString _Desc READ get_Desc WRITE set_Desc)
    Q_PROPERTY(QVariant _Calcvalue READ get_Calcvalue WRITE set_Calcvalue)

public:
    Q_INVOKABLE explicit TOperationsGroup(TComponent* AOwner = nullptr);
    ~TOperationsGroup() override;

    // Never null: the reader creates the list when it is missing.
    TStrings* get_Operations() const;
    void set_Operations(TStrings* Value);
    const QString& get_Desc() const { return FDesc; }
    void set_Desc(const QString& Value);
    const QVariant& get_Calcvalue() const { return FCalcvalue; }
    void set_Calcvalue(const QVariant& Value);

    // Executes the named operations of the owner in line order; _Calcvalue becomes
    // the _Calc_Value of the last one executed. Names that find no operation are
    // skipped; an error of an operation ends the run at once.
    virtual void RunOperations();

private:
    mutable std::unique_ptr<TStringList> FOperations;
    QString FDesc;
    QVariant FCalcvalue;
};
