#pragma once
// String lists and collections: the persistent containers that components
// publish. A stored form writes a string list as `Items.Strings = ('a' 'b')`
// and a collection as `Value = < item ... end >`.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "framework/core/Component.h"
#include "framework/core/Events.h"

/// An ordered list of strings, each with an optional associated object (not owned).
/// The storage primitives are virtual so that a control can keep its lines in a
/// widget; everything else is written in terms of them.
class TStrings : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(QStringList Strings READ getStrings WRITE setStrings)
    Q_CLASSINFO("default:Strings", "()")

public:
    TStrings() = default;

    /// Storage primitives.
    virtual int Count() const = 0;
    ///@{
    /// The string, or the object, at Index; replacing them; inserting a string with
    /// its object at Index; deleting one line; deleting every line. Out of range
    /// raises fw::ERangeError.
    virtual QString Get(int Index) const = 0;
    virtual QObject* GetObject(int Index) const = 0;
    virtual void Put(int Index, const QString& S) = 0;
    virtual void PutObject(int Index, QObject* Object) = 0;
    virtual void InsertItem(int Index, const QString& S, QObject* Object) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    ///@}

    /// The string at Index.
    QString Strings(int Index) const { return Get(Index); }
    /// The object at Index.
    QObject* Objects(int Index) const { return GetObject(Index); }
    /// Appends; returns the index of the new string (its sorted place for a sorted list).
    virtual int Add(const QString& S) { return AddObject(S, nullptr); }
    /// Appends with an object; returns the new string's index.
    virtual int AddObject(const QString& S, QObject* Object);
    /// Appends every string of List.
    void AddStrings(const QStringList& List);
    /// Inserts S at Index (refused for a sorted list).
    void Insert(int Index, const QString& S) { InsertObject(Index, S, nullptr); }
    /// Inserts S with Object at Index.
    void InsertObject(int Index, const QString& S, QObject* Object);
    /// Moves the line at CurIndex to NewIndex.
    void Move(int CurIndex, int NewIndex);
    /// Swaps two lines.
    void Exchange(int Index1, int Index2);
    /// The first index of S, or -1 (letter case ignored, as names are compared).
    virtual int IndexOf(const QString& S) const;
    /// The first index of Object, or -1.
    int IndexOfObject(const QObject* Object) const;
    /// True when there are no lines.
    bool IsEmpty() const { return Count() == 0; }

    /// "Name=Value" lines.
    QString Names(int Index) const;
    /// The index of the line "Name=..." (letter case ignored), or -1.
    int IndexOfName(const QString& Name) const;
    /// The value of the line "Name=...", empty when there is none.
    QString Values(const QString& Name) const;
    /// Sets the value of Name; an empty value removes the line.
    void SetValue(const QString& Name, const QString& Value);

    /// Lines joined by "\n", each line ended; setting splits at "\r\n", "\n" or "\r".
    QString getText() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setText(const QString& Value);
    /// Comma-separated, quoted with '"' where a string holds a space, comma or quote.
    QString getCommaText() const;
    void setCommaText(const QString& Value);
    ///@}

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    QStringList getStrings() const;
    void setStrings(const QStringList& Value);
    ///@}

    /// Reads and writes UTF-8 text files; raises fw::Exception when the file cannot be used.
    void LoadFromFile(const QString& FileName);
    /// Writes the lines to FileName as UTF-8 text.
    void SaveToFile(const QString& FileName) const;

    /// Changes made between BeginUpdate and EndUpdate raise one OnChange at the end.
    void BeginUpdate();
    /// Ends an update; the last one fires OnChange when something changed.
    void EndUpdate();
    /// How many updates are open.
    int UpdateCount() const { return FUpdateCount; }

    /// Copies the strings and objects of another TStrings.
    void Assign(TPersistent* Source) override;
    /// True when both hold the same strings in the same order.
    bool Equals(const TStrings& Other) const;

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnChange() const { return FOnChange; }
    void setOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
    TNotifyEvent getOnChanging() const { return FOnChanging; }
    void setOnChanging(const TNotifyEvent& Value) { FOnChanging = Value; }
    ///@}

protected:
    /// Called by the primitives around every change.
    virtual void Changing();
    /// Fires OnChange, or marks the change for the end of an update.
    virtual void Changed();
    /// Hook for implementations that can pause their own redrawing.
    virtual void SetUpdateState(bool) {}

private:
    int FUpdateCount = 0;
    bool FChangedWhileUpdating = false;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnChanging;
};

/// The in-memory string list.
class TStringList : public TStrings {
    Q_OBJECT
public:
    TStringList() = default;

    int Count() const override { return static_cast<int>(FItems.size()); }
    ///@{
    /// The storage primitives over the list's own items (see TStrings).
    QString Get(int Index) const override;
    QObject* GetObject(int Index) const override;
    void Put(int Index, const QString& S) override;
    void PutObject(int Index, QObject* Object) override;
    void InsertItem(int Index, const QString& S, QObject* Object) override;
    void Delete(int Index) override;
    void Clear() override;
    ///@}

    /// Appends, or for a sorted list inserts at the string's sorted place.
    int AddObject(const QString& S, QObject* Object) override;
    int IndexOf(const QString& S) const override;

    /// A sorted list keeps its strings in order (letter case ignored); Insert is refused.
    bool getSorted() const { return FSorted; }
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setSorted(bool Value);
    ///@}
    /// Sorts the strings (letter case ignored).
    void Sort();

private:
    struct Item {
        QString S;
        QObject* Object = nullptr;
    };
    void CheckIndex(int Index, bool AllowEnd = false) const;
    int FindSorted(const QString& S) const;

    std::vector<Item> FItems;
    bool FSorted = false;
};

class TCollection;

/// One item of a collection. Subclasses publish Q_PROPERTYs; a stored form writes
/// them inside `item ... end`. Deleting an item removes it from its collection.
class TCollectionItem : public TPersistent {
    Q_OBJECT
public:
    /// Joins Collection (at its end) when given.
    explicit TCollectionItem(TCollection* Collection = nullptr);
    ~TCollectionItem() override;

    /// The collection the item belongs to, or null.
    TCollection* Collection() const { return FCollection; }
    /// Moves the item to another collection (or none).
    void SetCollection(TCollection* Value);
    /// Position within the collection, -1 when it has none; setting moves the item.
    int getIndex() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    void setIndex(int Value);
    ///@}
    /// A number unique within the collection, given when the item joins it.
    int ID() const { return FID; }

    /// The text a list of items shows; defaults to the class name.
    virtual QString GetDisplayName() const;
    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    QString getDisplayName() const { return GetDisplayName(); }
    virtual void setDisplayName(const QString&) {}
    ///@}

    /// Copies the published properties of an item of the same class.
    void Assign(TPersistent* Source) override;
    TPersistent* GetOwnerPersistent() const override;

protected:
    /// Tells the collection that this item (or, with AllItems, every item) changed.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

/// An ordered list of items of one class, which it owns and creates through its factory.
class TCollection : public TPersistent {
    Q_OBJECT
public:
    /// Makes one new item of the collection's class.
    using ItemFactory = std::function<TCollectionItem*()>;

    /// A collection whose items Factory makes, owned by Owner (for the stored form's nesting).
    TCollection(ItemFactory Factory, TPersistent* Owner = nullptr);
    ~TCollection() override;

    /// A collection of TItem (default-constructible).
    template <class TItem>
    static ItemFactory FactoryOf() {
        return [] { return new TItem(); };
    }

    /// Appends a new item and returns it.
    TCollectionItem* Add();
    /// Inserts a new item at Index and returns it.
    TCollectionItem* Insert(int Index);
    /// Destroys the item at Index.
    void Delete(int Index);
    /// Destroys every item.
    void Clear();
    /// The number of items.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// The item at Index; raises fw::ERangeError out of range.
    TCollectionItem* Items(int Index) const;
    /// The item with that ID, or null.
    TCollectionItem* FindItemID(int ID) const;
    /// The items, in order.
    const std::vector<TCollectionItem*>& ItemList() const { return FItems; }

    /// Replaces the items with copies of Source's (item by item through Assign).
    void Assign(TPersistent* Source) override;

    /// Changes between BeginUpdate and EndUpdate end in one Update(nullptr).
    void BeginUpdate();
    /// Ends an update; the last one calls Update(nullptr) when something changed.
    void EndUpdate();
    /// How many updates are open.
    int UpdateCount() const { return FUpdateCount; }

    /// The persistent the collection belongs to (a component, usually).
    TPersistent* GetOwner() const { return FOwner; }
    TPersistent* GetOwnerPersistent() const override { return FOwner; }

protected:
    /// Called after a change: Item is the changed item, or null when the set of
    /// items (or every item) changed. Subclasses override it; the base does nothing.
    virtual void Update(TCollectionItem* Item);
    /// Tells of a change: Update(Item) now, or at the end of an update.
    void Changed(TCollectionItem* Item);

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item, int Index);
    void RemoveItem(TCollectionItem* Item);
    TCollectionItem* NewItem();
    void CheckIndex(int Index) const;

    ItemFactory FFactory;
    TPersistent* FOwner;
    std::vector<TCollectionItem*> FItems;
    int FNextID = 0;
    int FUpdateCount = 0;
    bool FChangedWhileUpdating = false;
};

namespace fw {
/// Copies every readable, writable, stored published property of Source to Dest
/// (Name excepted). Pointer properties to persistent sub-objects that are not
/// components (a font, a collection, a string list) are copied through Assign;
/// component references are copied as references.
void AssignProperties(TPersistent* Dest, const TPersistent* Source);
}  // namespace fw
