// String lists and collections, and copying published properties between objects.
#include "framework/core/Classes.h"

#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>
#include <algorithm>

// ---------------------------------------------------------------- TStrings

int TStrings::AddObject(const QString& S, QObject* Object) {
    const int index = Count();
    InsertItem(index, S, Object);
    return index;
}

void TStrings::AddStrings(const QStringList& List) {
    // The update bracket turns the single additions into one change notification. The catch block
    // must end it too, or the count would stay above zero and later changes would go unreported.
    BeginUpdate();
    try {
        for (const QString& s : List) Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::InsertObject(int Index, const QString& S, QObject* Object) { InsertItem(Index, S, Object); }

// NewIndex is the place in the list after the removal: moving 0 to 2 in a, b, c, d gives b, c, a,
// d. The text and object are read first because Delete drops both.
void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    try {
        const QString s = Get(CurIndex);
        QObject* o = GetObject(CurIndex);
        Delete(CurIndex);
        InsertItem(NewIndex, s, o);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2) {
    if (Index1 == Index2) return;
    BeginUpdate();
    try {
        const QString s1 = Get(Index1);
        QObject* o1 = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, s1);
        PutObject(Index2, o1);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// A linear search that ignores case and returns the first match; TStringList replaces it with a
// binary search while it is sorted.
int TStrings::IndexOf(const QString& S) const {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (Get(i).compare(S, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(const QObject* Object) const {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (GetObject(i) == Object) return i;
    return -1;
}

// The name ends at the first equals sign, so "a=b=c" has the name "a". A string without one gives
// an empty result.
QString TStrings::Names(int Index) const {
    const QString s = Get(Index);
    const auto eq = s.indexOf(u'=');
    return eq < 0 ? QString() : s.left(eq);
}

int TStrings::IndexOfName(const QString& Name) const {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const QString s = Get(i);
        const auto eq = s.indexOf(u'=');
        // Strings without an equals sign are passed over, so a plain "Width" is not found as a
        // name; the first match wins, ignoring case.
        if (eq >= 0 && QStringView(s).left(eq).compare(Name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString TStrings::Values(const QString& Name) const {
    const int i = IndexOfName(Name);
    // The match has the same length as Name, so skipping that length plus the equals sign leaves
    // the value: "Width=20" looked up as "width" is cut at 6 and gives "20".
    return i < 0 ? QString() : Get(i).mid(Name.size() + 1);
}

void TStrings::SetValue(const QString& Name, const QString& Value) {
    const int i = IndexOfName(Name);
    // An empty value removes the entry, or does nothing if there is none. Otherwise the whole
    // string is rewritten, so the entry takes on the caller's spelling of the name.
    if (Value.isEmpty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        Put(i, Name + u'=' + Value);
    } else {
        Add(Name + u'=' + Value);
    }
}

// Each string is followed by a line break, the last one included. setText drops exactly one final
// break, so a trailing empty string survives the round trip.
QString TStrings::getText() const {
    QString out;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        out += Get(i);
        out += u'\n';
    }
    return out;
}

void TStrings::setText(const QString& Value) {
    // The two-character break comes first in the pattern; otherwise "\r\n" would count as two
    // breaks and add an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = Value.split(breaks);
    // A final line break ends the last line; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    setStrings(lines);
}

QString TStrings::getCommaText() const {
    QStringList parts;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        QString s = Get(i);
        // An empty string is quoted so that a list holding just one differs from an empty list.
        // Blanks and commas need quotes because setCommaText splits at both.
        const bool quote = s.isEmpty() || std::any_of(s.begin(), s.end(), [](QChar c) {
                               return c == u',' || c == u'"' || c.isSpace() || c.unicode() < 32;
                           });
        // Inner quotes are doubled: the strings a b and say "hi" become "a b","say ""hi""".
        if (quote) s = u'"' + QString(s).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        parts << s;
    }
    return parts.join(u',');
}

// Blanks separate items just as commas do, so a b,c gives three items. Two commas in a row enclose
// an empty item: a,,b gives a, an empty string and b.
void TStrings::setCommaText(const QString& Value) {
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = Value.size();
    auto skipBlanks = [&] {
        while (i < n && Value[i].isSpace()) ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (Value[i] == u'"') {
            ++i;
            while (i < n) {
                if (Value[i] == u'"') {
                    // A doubled quote inside quotes stands for one quote character; a single one
                    // closes the quoted part. If none closes it, the item runs to the end of the
                    // text.
                    if (i + 1 < n && Value[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Value[i++];
            }
            // Anything up to the next separator belongs to the item too.
            while (i < n && Value[i] != u',' && !Value[i].isSpace()) item += Value[i++];
        } else {
            while (i < n && Value[i] != u',' && !Value[i].isSpace()) item += Value[i++];
        }
        items << item;
        skipBlanks();
        if (i < n && Value[i] == u',') {
            ++i;
            skipBlanks();
            // A comma at the very end announces one more item, which the loop would not reach:
            // "a," gives a and an empty string.
            if (i == n) items << QString();
        }
    }
    setStrings(items);
}

QStringList TStrings::getStrings() const {
    QStringList out;
    const int n = Count();
    out.reserve(n);
    for (int i = 0; i < n; ++i) out << Get(i);
    return out;
}

void TStrings::setStrings(const QStringList& Value) {
    // Clearing and refilling count as one change, so OnChange handlers do not see the list half
    // filled.
    BeginUpdate();
    try {
        Clear();
        for (const QString& s : Value) Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromFile(const QString& FileName) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw fw::Exception(QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, f.errorString()));
    // The list is touched only after the file has been opened and read, so a failed open leaves it
    // as it was.
    setText(QString::fromUtf8(f.readAll()));
}

void TStrings::SaveToFile(const QString& FileName) const {
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fw::Exception(QStringLiteral("Cannot create file \"%1\": %2").arg(FileName, f.errorString()));
    const QByteArray data = getText().toUtf8();
    if (f.write(data) != data.size())
        throw fw::Exception(QStringLiteral("Cannot write file \"%1\": %2").arg(FileName, f.errorString()));
}

void TStrings::BeginUpdate() {
    // Updates nest; only the outermost call resets the flag and switches the update state.
    if (FUpdateCount++ == 0) {
        FChangedWhileUpdating = false;
        SetUpdateState(true);
    }
}

void TStrings::EndUpdate() {
    // A call without a matching BeginUpdate is ignored, so the count cannot go negative.
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0) {
        // The update state is switched off before OnChange runs, and OnChange runs only if
        // something changed in between.
        SetUpdateState(false);
        if (FChangedWhileUpdating) {
            FChangedWhileUpdating = false;
            FOnChange(this);
        }
    }
}

void TStrings::Changing() {
    // During an update OnChanging is dropped, not postponed; only the change notification is made
    // up for at the end.
    if (FUpdateCount == 0) FOnChanging(this);
}

void TStrings::Changed() {
    if (FUpdateCount > 0) {
        FChangedWhileUpdating = true;
        return;
    }
    FOnChange(this);
}

void TStrings::Assign(TPersistent* Source) {
    auto* src = qobject_cast<TStrings*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning a list to itself must stop here, because Clear would empty the source before it is
    // copied.
    if (src == this) return;
    BeginUpdate();
    try {
        Clear();
        const int n = src->Count();
        // Only the object pointers are copied; both lists then refer to the same objects.
        for (int i = 0; i < n; ++i) AddObject(src->Get(i), src->GetObject(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Unlike IndexOf, this comparison is case-sensitive; attached objects are not compared.
bool TStrings::Equals(const TStrings& Other) const {
    const int n = Count();
    if (n != Other.Count()) return false;
    for (int i = 0; i < n; ++i)
        if (Get(i) != Other.Get(i)) return false;
    return true;
}

// ---------------------------------------------------------------- TStringList

void TStringList::CheckIndex(int Index, bool AllowEnd) const {
    // With three strings, 0 to 2 are valid, and 3 as well when AllowEnd is set for inserting. An
    // empty list accepts only 0, and only with AllowEnd.
    const int limit = AllowEnd ? Count() : Count() - 1;
    if (Index < 0 || Index > limit) throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

QString TStringList::Get(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].S;
}

QObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)].Object;
}

void TStringList::Put(int Index, const QString& S) {
    // Replacing text in place could break the order that the binary searches rely on. PutObject
    // has no such check because objects play no part in the order.
    if (FSorted) throw fw::Exception(QStringLiteral("Operation not allowed on sorted list"));
    CheckIndex(Index);
    Changing();
    FItems[static_cast<size_t>(Index)].S = S;
    Changed();
}

void TStringList::PutObject(int Index, QObject* Object) {
    CheckIndex(Index);
    Changing();
    FItems[static_cast<size_t>(Index)].Object = Object;
    Changed();
}

void TStringList::InsertItem(int Index, const QString& S, QObject* Object) {
    CheckIndex(Index, true);
    // A sorted list takes a string only at the place FindSorted gives, which is what AddObject
    // passes. All checks come before Changing, so a refused call raises no event.
    if (FSorted && (Index != FindSorted(S)))
        throw fw::Exception(QStringLiteral("Operation not allowed on sorted list"));
    Changing();
    FItems.insert(FItems.begin() + Index, Item{S, Object});
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    Changing();
    FItems.clear();
    Changed();
}

// In apple, Bob, cat the string "bob" gets place 2, after its equal, so duplicates are kept in the
// order they were added.
int TStringList::FindSorted(const QString& S) const {
    // The place after every string that does not sort after S.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), S, [](const QString& v, const Item& item) {
        return v.compare(item.S, Qt::CaseInsensitive) < 0;
    });
    return static_cast<int>(it - FItems.begin());
}

int TStringList::AddObject(const QString& S, QObject* Object) {
    const int index = FSorted ? FindSorted(S) : Count();
    InsertItem(index, S, Object);
    return index;
}

int TStringList::IndexOf(const QString& S) const {
    if (!FSorted) return TStrings::IndexOf(S);
    // The comparison must stay the same as in Sort and FindSorted, or the search could miss
    // strings. The lower bound finds the first of several equal ones.
    auto it = std::lower_bound(FItems.begin(), FItems.end(), S, [](const Item& item, const QString& v) {
        return item.S.compare(v, Qt::CaseInsensitive) < 0;
    });
    if (it != FItems.end() && it->S.compare(S, Qt::CaseInsensitive) == 0) return static_cast<int>(it - FItems.begin());
    return -1;
}

void TStringList::setSorted(bool Value) {
    if (FSorted == Value) return;
    // Existing strings are put in order before the flag makes searches and insertions depend on
    // it. Switching the flag off leaves the order as it is.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::Sort() {
    Changing();
    // A stable sort keeps strings that differ only in case in their previous order, each with its
    // object.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const Item& a, const Item& b) { return a.S.compare(b.S, Qt::CaseInsensitive) < 0; });
    Changed();
}

// ---------------------------------------------------------------- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* Collection) {
    // The item joins at the end, and from then on the collection deletes it when it is cleared or
    // destroyed.
    if (Collection) Collection->InsertItem(this, Collection->Count());
}

TCollectionItem::~TCollectionItem() {
    // Takes the item out so the collection keeps no pointer to it. A collection that deletes its
    // own items clears FCollection first, so this is skipped.
    if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
    if (FCollection == Value) return;
    // RemoveItem clears FCollection and InsertItem sets it again with a new ID. With a null Value
    // the item ends up in no collection, and none will delete it.
    if (FCollection) FCollection->RemoveItem(this);
    if (Value) Value->InsertItem(this, Value->Count());
}

int TCollectionItem::getIndex() const {
    if (!FCollection) return -1;
    const auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::setIndex(int Value) {
    const int cur = getIndex();
    if (cur < 0 || cur == Value) return;
    auto& items = FCollection->FItems;
    // The clamped value is the final index, since the item is erased before it is put back: in A,
    // B, C, D moving A to 2 gives B, C, A, D.
    Value = std::clamp(Value, 0, static_cast<int>(items.size()) - 1);
    items.erase(items.begin() + cur);
    items.insert(items.begin() + Value, this);
    // Other items' indexes shift as well, so the change is reported for the whole collection.
    Changed(true);
}

QString TCollectionItem::GetDisplayName() const { return QString::fromLatin1(metaObject()->className()); }

void TCollectionItem::Assign(TPersistent* Source) {
    // Properties are copied only between items of exactly the same class; a derived or null source
    // goes to the base method.
    if (Source && Source->metaObject() == metaObject()) {
        if (Source != this) fw::AssignProperties(this, Source);
        return;
    }
    TPersistent::Assign(Source);
}

TPersistent* TCollectionItem::GetOwnerPersistent() const { return FCollection; }

void TCollectionItem::Changed(bool AllItems) {
    if (FCollection) FCollection->Changed(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------- TCollection

TCollection::TCollection(ItemFactory Factory, TPersistent* Owner) : FFactory(std::move(Factory)), FOwner(Owner) {}

TCollection::~TCollection() {
    // Items are going with their collection: no Update for each one.
    FUpdateCount = 1;
    while (!FItems.empty()) {
        TCollectionItem* last = FItems.back();
        FItems.pop_back();
        // Without this the item's destructor would call back into RemoveItem.
        last->FCollection = nullptr;
        delete last;
    }
}

TCollectionItem* TCollection::NewItem() {
    if (!FFactory) throw fw::Exception(QStringLiteral("Collection has no item class"));
    TCollectionItem* item = FFactory();
    if (!item) throw fw::Exception(QStringLiteral("Collection item factory returned no item"));
    return item;
}

TCollectionItem* TCollection::Add() { return Insert(Count()); }

TCollectionItem* TCollection::Insert(int Index) {
    // The index is checked before the item is created, so a bad index leaves no item without an
    // owner.
    if (Index < 0 || Index > Count()) throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    TCollectionItem* item = NewItem();
    // The item's constructor may already have put it at the end of a collection. It is taken out
    // first so that it is listed once, at Index.
    if (item->FCollection) item->FCollection->RemoveItem(item);
    InsertItem(item, Index);
    return item;
}

void TCollection::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TCollection::Delete(int Index) {
    CheckIndex(Index);
    delete FItems[static_cast<size_t>(Index)];  // the item's destructor removes it
}

void TCollection::Clear() {
    if (FItems.empty()) return;
    BeginUpdate();
    while (!FItems.empty()) {
        TCollectionItem* last = FItems.back();
        FItems.pop_back();
        last->FCollection = nullptr;
        delete last;
    }
    // The items were detached before deletion and so reported nothing; the flag is set by hand to
    // make EndUpdate call Update once.
    FChangedWhileUpdating = true;
    EndUpdate();
}

TCollectionItem* TCollection::Items(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<size_t>(Index)];
}

// An ID stays with its item when the order changes, while an index does not.
TCollectionItem* TCollection::FindItemID(int ID) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == ID) return item;
    return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
    auto* src = qobject_cast<TCollection*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    BeginUpdate();
    try {
        Clear();
        // Each new item comes from this collection's own factory and gets its own ID; only then
        // does it copy the source item.
        for (TCollectionItem* item : src->FItems) Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate() {
    if (FUpdateCount++ == 0) FChangedWhileUpdating = false;
}

void TCollection::EndUpdate() {
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0 && FChangedWhileUpdating) {
        FChangedWhileUpdating = false;
        Update(nullptr);
    }
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed(TCollectionItem* Item) {
    if (FUpdateCount > 0) {
        // Which item changed is not remembered, so the Update at the end is for the whole
        // collection.
        FChangedWhileUpdating = true;
        return;
    }
    Update(Item);
}

// The index is not checked here; callers must pass 0 to Count. The item's link and ID are set
// before Changed, so Update sees a complete item.
void TCollection::InsertItem(TCollectionItem* Item, int Index) {
    FItems.insert(FItems.begin() + Index, Item);
    Item->FCollection = this;
    // The counter only moves forward, so the ID of a removed item is not handed out again.
    Item->FID = FNextID++;
    Changed(nullptr);
}

void TCollection::RemoveItem(TCollectionItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    // An item that is not in the list is ignored, without a change being reported.
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FCollection = nullptr;
    Changed(nullptr);
}

// ---------------------------------------------------------------- helpers

namespace fw {
// Properties are matched by name, so the two classes may differ; those the destination lacks are
// skipped.
void AssignProperties(TPersistent* Dest, const TPersistent* Source) {
    if (!Dest || !Source) return;
    const QMetaObject* mo = Source->metaObject();
    const QMetaObject* destMo = Dest->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // Names identify an object and are not part of the state to copy; properties marked as not
        // stored are left out as well.
        if (!p.isReadable() || !p.isStored() || qstrcmp(p.name(), "objectName") == 0 || qstrcmp(p.name(), "Name") == 0)
            continue;
        const int di = destMo->indexOfProperty(p.name());
        if (di < 0) continue;
        const QMetaProperty dp = destMo->property(di);
        const QMetaObject* pointee = p.metaType().metaObject();
        const bool pointer = (p.metaType().flags() & QMetaType::PointerToQObject) != 0;
        // Components are excluded because such a property is a reference to another object: its
        // pointer is copied below, not the component's state.
        if (pointer && pointee && !pointee->inherits(&TComponent::staticMetaObject) &&
            pointee->inherits(&TPersistent::staticMetaObject)) {
            // A persistent sub-object: copy its state, keep the destination's object.
            auto* from = qobject_cast<TPersistent*>(p.read(Source).value<QObject*>());
            auto* to = qobject_cast<TPersistent*>(dp.read(Dest).value<QObject*>());
            // If either sub-object is missing there is nothing to copy into or from, and the
            // property is treated like a plain value below.
            if (from && to) {
                to->Assign(from);
                continue;
            }
        }
        if (dp.isWritable()) dp.write(Dest, p.read(Source));
    }
}
}  // namespace fw
