// The drive box, folder list and file list, and how each follows the one before.
#include "framework/stdctrls/FileCtrl.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>

#include "framework/core/Exception.h"

namespace fw {

namespace {

// Three linked list controls browse the file system, and each hands its folder to the next.
// TDriveComboBox::Change calls setDirectory on the folder list, which passes the folder on to its
// file list; nothing flows back, so the drive box reads the open folder itself when linked or
// refreshed. Paths go through this cleaning before they are stored or compared, which lets plain
// string comparison decide whether two folders are equal. The links are raw pointers, cleared in
// Notification when the linked control goes away.
QString CleanFolder(const QString& Path) { return QDir::cleanPath(QDir(Path).absolutePath()); }

// An empty path means the current folder. The setters call this before they change a field, so the
// exception leaves their state as it was.
QString ExistingFolder(const QString& Path) {
    QString folder = CleanFolder(Path.isEmpty() ? QDir::currentPath() : Path);
    if (!QFileInfo(folder).isDir()) throw Exception(QStringLiteral("The folder \"%1\" does not exist").arg(Path));
    return folder;
}

// Both paths must already be clean. The added slash keeps "/media/usb2" from counting as part of
// "/media/usb"; the root is handled apart because "/" plus a slash would match no clean path.
bool IsUnder(const QString& Path, const QString& Root) {
    if (Root == QLatin1String("/")) return Path.startsWith(u'/');
    return Path == Root || Path.startsWith(Root + u'/');
}

// Names that differ only in letter case fall back to an exact comparison, which gives "a.txt" and
// "A.txt" a fixed order although std::sort is not stable.
bool ByNameIgnoringCase(const QString& A, const QString& B) {
    const int c = A.compare(B, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : A < B;
}

}  // namespace

std::vector<TDriveEntry> BrowsableDrives() {
    std::vector<TDriveEntry> drives;
    drives.push_back({QStringLiteral("/"), QStringLiteral("/")});
    const QString home = CleanFolder(QDir::homePath());
    if (home != QLatin1String("/") && QFileInfo(home).isDir())
        drives.push_back({home, QStringLiteral("Home (%1)").arg(home)});

    std::vector<TDriveEntry> media;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = CleanFolder(volume.rootPath());
        // The trailing slashes matter: a volume mounted at "/mnt" itself is left out, one at
        // "/mnt/data" is taken.
        const bool removable = root.startsWith(QLatin1String("/media/")) ||
                               root.startsWith(QLatin1String("/run/media/")) || root.startsWith(QLatin1String("/mnt/"));
        if (!removable || !QFileInfo(root).isDir()) continue;
        // Several mounts can share one folder; the first one reported gives the entry.
        if (std::any_of(media.begin(), media.end(), [&](const TDriveEntry& d) { return d.Root == root; })) continue;
        QString name = volume.displayName();
        // A volume without a name of its own takes its folder's: "/media/ann/USB" becomes "USB
        // (/media/ann/USB)".
        if (name.isEmpty() || name == root) name = QFileInfo(root).fileName();
        media.push_back({root, QStringLiteral("%1 (%2)").arg(name, root)});
    }
    std::sort(media.begin(), media.end(), [](const TDriveEntry& A, const TDriveEntry& B) { return A.Root < B.Root; });
    drives.insert(drives.end(), media.begin(), media.end());
    return drives;
}

// Patterns are tried from left to right and the first hit decides. A mask without a usable
// pattern, such as "" or " ; ", matches every name, which is what the flag keeps track of.
bool MatchesMask(const QString& FileName, const QString& Mask) {
    bool any = false;
    for (const QString& m : Mask.split(u';')) {
        const QString pattern = m.trimmed();
        if (pattern.isEmpty()) continue;
        any = true;
        // "*.*" stands for every file, also one without a dot.
        if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) return true;
        // The converted expression is anchored at both ends, so "*.xdb" does not match
        // "car.xdb.bak".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(FileName).hasMatch()) return true;
    }
    return !any;
}

}  // namespace fw

// ---- TFileListBox -----------------------------------------------------------

TFileListBox::TFileListBox(TComponent* AOwner) : TListBox(AOwner) {
    SetBounds(0, 0, 145, 97);
    FDirectory = fw::CleanFolder(QDir::currentPath());
    ReadFolder();
}

void TFileListBox::setMask(const QString& Value) {
    if (FMask == Value) return;
    FMask = Value;
    ReadFolder();
}

// Naming the folder already listed does not read it again; ReadFolder does that.
void TFileListBox::setDirectory(const QString& Value) {
    const QString folder = fw::ExistingFolder(Value);
    if (folder == FDirectory) return;
    FDirectory = folder;
    ReadFolder();
}

// The upper bound is tested too, because an index set during loading is stored unchecked.
QString TFileListBox::getFileName() const {
    const int i = getItemIndex();
    if (i < 0 || i >= getItems()->Count()) return {};
    return QDir(FDirectory).filePath(getItems()->Strings(i));
}

// The selection is remembered by name, since positions shift: with "b.txt" selected at 1, losing
// "a.txt" moves it to 0. The name has to be fetched before the items are cleared.
void TFileListBox::ReadFolder() {
    QStringList names;
    const QDir dir(FDirectory);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot))
        if (fw::MatchesMask(name, FMask)) names << name;
    std::sort(names.begin(), names.end(), fw::ByNameIgnoringCase);
    // A file that is still there stays selected.
    const QString selected =
        getItemIndex() >= 0 && getItemIndex() < getItems()->Count() ? getItems()->Strings(getItemIndex()) : QString();
    getItems()->BeginUpdate();
    getItems()->Clear();
    for (const QString& n : names) getItems()->Add(n);
    getItems()->EndUpdate();
    // indexOf gives -1 for a file that is gone, which means no selection. Setting the index this
    // way raises no click.
    if (!IsLoading()) setItemIndex(selected.isEmpty() ? -1 : static_cast<int>(names.indexOf(selected)));
}

// ---- TDirectoryListBox ------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TListBox(AOwner) {
    SetBounds(0, 0, 145, 97);
    FDirectory = fw::CleanFolder(QDir::currentPath());
    Fill();
}

void TDirectoryListBox::setFileList(TFileListBox* Value) {
    if (FFileList == Value) return;
    FFileList = Value;
    if (FFileList) {
        // Asks to be told when the file list is destroyed, so that Notification can drop the
        // pointer.
        FFileList->FreeNotification(this);
        FFileList->setDirectory(FDirectory);
    }
}

void TDirectoryListBox::setDirectory(const QString& Value) {
    const QString folder = fw::ExistingFolder(Value);
    if (folder == FDirectory) return;
    // The file list moves first: if it throws, this list still has its old folder and entries.
    // OnChange comes last and finds both lists on the new folder.
    if (FFileList) FFileList->setDirectory(folder);
    FDirectory = folder;
    Fill();
    OnChange(this);
}

QString TDirectoryListBox::ItemPath(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FPaths.size()))
        throw fw::ERangeError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPaths[static_cast<size_t>(Index)];
}

// The path is passed as a reference into FPaths, which Fill empties; setDirectory works on its own
// copy by then and must not read its parameter after that.
void TDirectoryListBox::OpenSelected() {
    const int i = getItemIndex();
    if (i >= 0 && i < static_cast<int>(FPaths.size())) setDirectory(FPaths[static_cast<size_t>(i)]);
}

// Neither re-reads the linked file list nor runs OnChange.
void TDirectoryListBox::ReadFolder() { Fill(); }

// Builds the texts and FPaths in step, so item i always stands for FPaths[i]. For "/home/ann/docs"
// the levels are indented by 0, 2, 4 and 6 spaces and the subfolders by 8.
void TDirectoryListBox::Fill() {
    FPaths.clear();
    // The levels from the top down to the open folder.
    QStringList levels;
    for (QDir d(FDirectory);;) {
        levels.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    QStringList texts;
    int depth = 0;
    for (const QString& level : levels) {
        // The root has an empty file name, so its path is shown instead.
        const QString name = level == QLatin1String("/") ? level : QFileInfo(level).fileName();
        texts << QString(qsizetype{2} * depth, u' ') + name;
        FPaths.push_back(level);
        ++depth;
    }
    // Taken before the subfolders are added, this is the open folder's own entry: 3 in a path of
    // four levels.
    const int current = static_cast<int>(FPaths.size()) - 1;
    QStringList subfolders = QDir(FDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subfolders.begin(), subfolders.end(), fw::ByNameIgnoringCase);
    for (const QString& sub : subfolders) {
        texts << QString(qsizetype{2} * depth, u' ') + sub;
        FPaths.push_back(QDir(FDirectory).filePath(sub));
    }
    getItems()->BeginUpdate();
    getItems()->Clear();
    for (const QString& t : texts) getItems()->Add(t);
    getItems()->EndUpdate();
    if (!IsLoading()) setItemIndex(current);
}

void TDirectoryListBox::DblClick() {
    OpenSelected();
    TListBox::DblClick();
}

void TDirectoryListBox::KeyDown(int& Key, TShiftState Shift) {
    // The inherited handling gets the key by reference and may change it, so Return is tested only
    // afterwards.
    TListBox::KeyDown(Key, Shift);
    if (Key == VK_RETURN) {
        OpenSelected();
        Key = 0;
    }
}

void TDirectoryListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TListBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FFileList) FFileList = nullptr;
}

// ---- TDriveComboBox ---------------------------------------------------------

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TComboBox(AOwner) {
    setStyle(csDropDownList);
    Refresh();
}

// The selection is worked out anew from the open folder, as an old index may mean another drive
// now. Change is not run, so the folder list stays where it is.
void TDriveComboBox::Refresh() {
    FDrives = fw::BrowsableDrives();
    getItems()->BeginUpdate();
    getItems()->Clear();
    for (const fw::TDriveEntry& d : FDrives) getItems()->Add(d.Caption);
    getItems()->EndUpdate();
    const int i = DriveIndexOf(FDirList ? FDirList->getDirectory() : QDir::currentPath());
    setItemIndex(i);
}

// The longest matching root wins: "/home/ann/docs" lies under both "/" and "/home/ann", and the
// second is chosen.
int TDriveComboBox::DriveIndexOf(const QString& Path) const {
    const QString folder = fw::CleanFolder(Path);
    int best = -1;
    qsizetype bestLength = -1;
    for (size_t i = 0; i < FDrives.size(); ++i) {
        const QString& root = FDrives[i].Root;
        if (fw::IsUnder(folder, root) && root.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = root.size();
        }
    }
    return best;
}

QString TDriveComboBox::getDrive() const {
    const int i = getItemIndex();
    return i >= 0 && i < static_cast<int>(FDrives.size()) ? FDrives[static_cast<size_t>(i)].Root : QString();
}

void TDriveComboBox::setDrive(const QString& Value) {
    const QString root = fw::CleanFolder(Value);
    auto it = std::find_if(FDrives.begin(), FDrives.end(), [&](const fw::TDriveEntry& d) { return d.Root == root; });
    if (it == FDrives.end()) throw fw::Exception(QStringLiteral("\"%1\" is not a drive").arg(Value));
    setItemIndex(static_cast<int>(it - FDrives.begin()));
    // setItemIndex reports nothing by itself, so the folder list is moved here. Setting the drive
    // already selected therefore returns to its top folder.
    Change();
}

void TDriveComboBox::setDirList(TDirectoryListBox* Value) {
    if (FDirList == Value) return;
    FDirList = Value;
    if (!FDirList) return;
    FDirList->FreeNotification(this);
    // The drive box shows the drive of the folder the list has open.
    const int i = DriveIndexOf(FDirList->getDirectory());
    setItemIndex(i);
}

// Runs for a user's choice and for setDrive. The folder list moves before the inherited call
// raises OnChange; if the folder cannot be opened, the exception skips that event.
void TDriveComboBox::Change() {
    const QString root = getDrive();
    if (FDirList && !root.isEmpty()) FDirList->setDirectory(root);
    TComboBox::Change();
}

void TDriveComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TComboBox::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FDirList) FDirList = nullptr;
}
