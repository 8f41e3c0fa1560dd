#pragma once
// The file browsing controls: a drive box, a folder list and a file list,
// linked in that order (the drive box's DirList, the folder list's FileList).
// Choosing a drive opens its top folder in the folder list; opening a folder
// there lists its files, filtered by the file list's mask, in the file list.
//
// On Linux a "drive" is a mounted file system that a user browses: the root,
// the home folder, and removable media mounted under /media, /run/media or /mnt.

#include <QString>
#include <vector>

#include "framework/stdctrls/StdCtrls.h"

namespace fw {

/// One browsable file system of the drive box.
struct TDriveEntry {
    ///@{
    /// The folder the drive opens at, and what the drive box shows.
    QString Root;     // the folder the drive opens at
    QString Caption;  // what the drive box shows
    ///@}
};

/// The browsable file systems, root first, then home, then removable media in
/// path order.
std::vector<TDriveEntry> BrowsableDrives();

/// Whether FileName (a name without folder) matches one of the masks of Mask,
/// separated by ';' ("*.XDB;*.SFD"), with * and ? as wildcards. Letter case is
/// ignored, as users of these files expect: "*.XDB" matches "car.xdb".
bool MatchesMask(const QString& FileName, const QString& Mask);

}  // namespace fw

/// The files of one folder that match the mask, sorted by name (letter case
/// ignored). Folders and hidden files are not listed.
class TFileListBox : public TListBox {
    Q_OBJECT
    Q_PROPERTY(QString Mask READ getMask WRITE setMask)
    Q_CLASSINFO("default:Mask", "*.*")

public:
    /// Creates a file list owned by AOwner, showing the current folder's files.
    Q_INVOKABLE explicit TFileListBox(TComponent* AOwner = nullptr);

    /// The mask the files are matched with (letter case ignored, "*.*" for every file).
    QString getMask() const { return FMask; }
    /// An empty mask lists every file.
    void setMask(const QString& Value);

    /// The folder listed; starts as the current folder.
    QString getDirectory() const { return FDirectory; }
    /// Lists Value; a folder that does not exist raises fw::Exception and
    /// changes nothing.
    void setDirectory(const QString& Value);
    /// The full path of the selected file; empty when none is selected.
    QString getFileName() const;
    /// Reads the folder again.
    void ReadFolder();

private:
    QString FDirectory;
    QString FMask = QStringLiteral("*.*");
};

/// A folder and its way up: the levels from the top down to the open folder,
/// then the folder's own subfolders, each indented by its depth. A double click
/// (or Return) on an entry opens it.
class TDirectoryListBox : public TListBox {
    Q_OBJECT
    Q_PROPERTY(TFileListBox* FileList READ getFileList WRITE setFileList)

public:
    /// Creates a folder list owned by AOwner, at the current folder.
    Q_INVOKABLE explicit TDirectoryListBox(TComponent* AOwner = nullptr);

    /// The file list that follows the open folder, or null.
    TFileListBox* getFileList() const { return FFileList; }
    /// The linked file list follows the open folder.
    void setFileList(TFileListBox* Value);

    /// The open folder; starts as the current folder.
    QString getDirectory() const { return FDirectory; }
    /// Opens Value (made absolute and clean); a folder that does not exist
    /// raises fw::Exception and changes nothing. Runs OnChange when it changes.
    void setDirectory(const QString& Value);
    /// The folder entry Index stands for.
    QString ItemPath(int Index) const;
    /// Opens the selected entry.
    void OpenSelected();
    /// Reads the folder again.
    void ReadFolder();

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TNotifyEvent getOnChange() const { return OnChange; }
    void setOnChange(const TNotifyEvent& E) { OnChange = E; }
    ///@}
    /// Fires when another folder is opened.
    TNotifyEvent OnChange;

    void DblClick() override;
    void KeyDown(int& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Fill();

    QString FDirectory;
    std::vector<QString> FPaths;
    TFileListBox* FFileList = nullptr;
};

/// The browsable file systems in a drop-down list; choosing one opens its top
/// folder in the linked folder list.
class TDriveComboBox : public TComboBox {
    Q_OBJECT
    Q_PROPERTY(TDirectoryListBox* DirList READ getDirList WRITE setDirList)
    Q_CLASSINFO("default:Style", "csDropDownList")

public:
    /// Creates a drive box owned by AOwner, listing the browsable file systems.
    Q_INVOKABLE explicit TDriveComboBox(TComponent* AOwner = nullptr);

    ///@{
    /// Accessors of the published properties (the Q_PROPERTY lines above, by name):
    /// get_X or getX reads the property X; set_X or setX writes it through its writer,
    /// which may adjust or refuse the value, and repaints when the value changes.
    TDirectoryListBox* getDirList() const { return FDirList; }
    void setDirList(TDirectoryListBox* Value);
    ///@}

    /// The top folder of the selected drive; empty when none is selected.
    QString getDrive() const;
    /// Selects the drive whose top folder is Value and opens it in the folder
    /// list; a folder that is no drive raises fw::Exception.
    void setDrive(const QString& Value);
    /// The drive whose top folder holds Path most closely.
    int DriveIndexOf(const QString& Path) const;
    /// Reads the mounted file systems again.
    void Refresh();

    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<fw::TDriveEntry> FDrives;
    TDirectoryListBox* FDirList = nullptr;
};
