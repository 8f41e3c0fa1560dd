#pragma once
// The list of child classes a class box keeps: one item per class inheriting
// from it, stored with the box.

#include <QString>

#include "framework/core/Classes.h"

/// One child class of a class box.
class TChildClassItem : public TCollectionItem {
    Q_OBJECT
    Q_PROPERTY(bool IsClassInPackage READ getIsClassInPackage WRITE setIsClassInPackage)
    Q_CLASSINFO("default:IsClassInPackage", "False")
    Q_PROPERTY(QString ChildClassName READ getChildClassName WRITE setChildClassName)
    Q_PROPERTY(QString ComponentName READ getComponentName WRITE setComponentName)
    Q_PROPERTY(QString InheritPackageFileName READ getInheritPackageFileName WRITE setInheritPackageFileName)

public:
    /// Creates an item of Collection (a class box's child-class list).
    Q_INVOKABLE explicit TChildClassItem(TCollection* Collection = nullptr) : TCollectionItem(Collection) {}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    bool getIsClassInPackage() const { return FIsClassInPackage; }
    void setIsClassInPackage(bool Value) { FIsClassInPackage = Value; }
    const QString& getChildClassName() const { return FChildClassName; }
    void setChildClassName(const QString& Value) { FChildClassName = Value; }
    const QString& getComponentName() const { return FComponentName; }
    void setComponentName(const QString& Value) { FComponentName = Value; }
    const QString& getInheritPackageFileName() const { return FInheritPackageFileName; }
    void setInheritPackageFileName(const QString& Value) { FInheritPackageFileName = Value; }
    ///@}

    /// "Child Class << name >>", or "Child Class << EMPTY >>" without a name.
    QString GetDisplayName() const override;
    /// Copies the child class name and the package file name only.
    void Assign(TPersistent* Source) override;

private:
    bool FIsClassInPackage = false;
    QString FChildClassName;
    QString FComponentName;
    QString FInheritPackageFileName;
};

/// The child classes of a class box, owned by it.
class TChildClass : public TCollection {
    Q_OBJECT
public:
    /// Creates the child-class list of Owner (a class box).
    explicit TChildClass(TPersistent* Owner);

    /// Appends an item.
    TChildClassItem* Add() { return static_cast<TChildClassItem*>(TCollection::Add()); }
    /// The item at Index.
    TChildClassItem* Items(int Index) const { return static_cast<TChildClassItem*>(TCollection::Items(Index)); }
    /// The first item whose ChildClassName equals Name, letters A to Z compared
    /// without case; null when there is none.
    TChildClassItem* FindByClassName(const QString& Name) const;
};
