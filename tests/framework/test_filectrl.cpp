// The file browsing controls: masks, the file list of a folder, the folder list
// and its link to the file list, the drive box and its link to the folder list,
// and the three read from a stored form with their links.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "framework/app/Forms.h"
#include "framework/app/Registration.h"
#include "framework/core/ClassRegistry.h"
#include "framework/stdctrls/FileCtrl.h"
#include "framework/stream/FormReader.h"

namespace {

// Creates an empty file at Path, or empties one that is there. ASSERT_TRUE can only stand in a
// function that returns void, so the check lives here and not in the constructor of Folder; a
// failure leaves Touch but not its caller.
void Touch(const QString& Path) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
}

// A folder with files of several kinds, a hidden one and two subfolders.
struct Folder {
    // Deletes the folder with all its contents when the Folder goes out of scope.
    QTemporaryDir dir;
    Folder() {
        // The names mix letter case in stem and extension. car.xdb.bak has the wanted extension
        // only in the middle, and .hidden.XDB fits the mask *.XDB but is hidden.
        for (const char* name :
             {"car.xdb", "BUS.XDB", "van.Xdb", "notes.txt", "car.xdb.bak", ".hidden.XDB", "plan.SFD"})
            Touch(dir.filePath(QString::fromLatin1(name)));
        // This name fits the mask *.XDB too, so a file list that let folders through would show
        // it.
        QDir(dir.path()).mkdir("sub.XDB");
        QDir(dir.path()).mkdir("Archive");
    }
    // Cleaned, because the tests compare it as plain text with what getDirectory returns.
    QString Path() const { return QDir::cleanPath(dir.path()); }
};

QStringList Items(const TListBox& L) { return L.getItems()->getStrings(); }

}  // namespace

TEST(FileControls, MasksIgnoreLetterCase) {
    struct Case {
        const char* File;
        const char* Mask;
        bool Matches;
    };
    // Patterns are split at semicolons and blanks around them are dropped. A mask with no pattern
    // left, such as an empty one or " ; ", matches any name here, and *.* also takes a name
    // without a dot. The name xdb fails *.XDB because the dot is missing, and brackets in a file
    // name are plain characters.
    const Case cases[] = {
        {"car.xdb", "*.XDB", true},
        {"CAR.XDB", "*.xdb", true},
        {"car.xdb.bak", "*.XDB", false},
        {"plan.sfd", "*.XDB;*.SFD", true},
        {"plan.sfd", "*.XDB; *.SFD", true},
        {"README", "*.*", true},
        {"README", "", true},
        {"a.XDB", "?.XDB", true},
        {"ab.XDB", "?.XDB", false},
        {"xdb", "*.XDB", false},
        {"[a].XDB", "*.XDB", true},
        {"a.XDB", " ; ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::MatchesMask(QString::fromLatin1(c.File), QString::fromLatin1(c.Mask)), c.Matches)
            << c.File << " / " << c.Mask;
}

TEST(FileControls, FileListShowsTheFolderFilesThatMatchItsMask) {
    Folder f;
    TFileListBox list;
    EXPECT_EQ(list.getMask(), "*.*");
    EXPECT_EQ(list.getDirectory(), QDir::cleanPath(QDir::currentPath()));
    list.setMask("*.XDB");
    list.setDirectory(f.Path());
    EXPECT_EQ(Items(list), QStringList({"BUS.XDB", "car.xdb", "van.Xdb"})) << "no folder, no hidden file";
    EXPECT_EQ(list.getFileName(), QString());

    // The user picks a file; re-reading keeps it selected while it is there.
    qobject_cast<QListWidget*>(list.Handle())->setCurrentRow(1);
    EXPECT_EQ(list.getFileName(), f.dir.filePath("car.xdb"));
    Touch(f.dir.filePath("ant.XDB"));
    list.ReadFolder();
    // ant.XDB comes before BUS.XDB only when letter case is ignored; by character code 'B' (66)
    // would precede 'a' (97).
    EXPECT_EQ(Items(list), QStringList({"ant.XDB", "BUS.XDB", "car.xdb", "van.Xdb"}));
    // The new file moved car.xdb from row 1 to row 2, so the selection has to follow the name and
    // not the row number.
    EXPECT_EQ(list.getFileName(), f.dir.filePath("car.xdb"));

    list.setMask("*.SFD;*.txt");
    EXPECT_EQ(Items(list), QStringList({"notes.txt", "plan.SFD"}));
    // car.xdb does not fit the new mask, so nothing is left to select.
    EXPECT_EQ(list.getItemIndex(), -1);

    EXPECT_THROW(list.setDirectory(f.dir.filePath("missing")), fw::Exception);
    EXPECT_EQ(list.getDirectory(), f.Path()) << "a missing folder changes nothing";
}

TEST(FileControls, FolderListShowsTheWayUpAndTheSubfoldersAndLeadsTheFileList) {
    Folder f;
    TFileListBox files;
    files.setMask("*.XDB");
    TDirectoryListBox folders;
    int changes = 0;
    folders.setOnChange(fw::NotifyOf([&](TObject*) { ++changes; }));
    folders.setFileList(&files);
    EXPECT_EQ(files.getDirectory(), folders.getDirectory()) << "linking hands over the open folder";

    folders.setDirectory(f.dir.path() + "/./");
    EXPECT_EQ(folders.getDirectory(), f.Path());
    // One call in all: linking the file list above did not count as a change of folder.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(files.getDirectory(), f.Path());
    EXPECT_EQ(Items(files), QStringList({"BUS.XDB", "car.xdb", "van.Xdb"}));

    // The levels from the top down, then the subfolders one level deeper.
    const int depth = static_cast<int>(f.Path().count(u'/'));
    const QStringList items = Items(folders);
    // For an open folder /tmp/abc, depth is 2: rows 0 to 2 are the root, tmp and abc, the last
    // indented by four blanks, and rows 3 and 4 are the subfolders with six. An ASSERT, since the
    // rows are indexed next.
    ASSERT_EQ(items.size(), depth + 1 + 2);
    EXPECT_EQ(items[0], "/");
    EXPECT_EQ(folders.ItemPath(0), "/");
    EXPECT_EQ(items[depth], QString(depth * 2, u' ') + QDir(f.Path()).dirName());
    EXPECT_EQ(folders.getItemIndex(), depth) << "the open folder is selected";
    EXPECT_EQ(items[depth + 1], QString((depth + 1) * 2, u' ') + "Archive");
    EXPECT_EQ(items[depth + 2], QString((depth + 1) * 2, u' ') + "sub.XDB");

    // Opening a subfolder, then the level above.
    folders.setItemIndex(depth + 2);
    folders.OpenSelected();
    EXPECT_EQ(folders.getDirectory(), f.dir.filePath("sub.XDB"));
    EXPECT_EQ(files.getDirectory(), f.dir.filePath("sub.XDB"));
    EXPECT_EQ(Items(files), QStringList());
    // The open folder sub.XDB now sits on row depth + 1, so row depth is its parent.
    folders.setItemIndex(depth);
    int key = VK_RETURN;
    folders.KeyDown(key, {});
    EXPECT_EQ(folders.getDirectory(), f.Path());
    // Opening the test folder, sub.XDB and the parent again makes three; moving the selection
    // alone does not count.
    EXPECT_EQ(changes, 3);

    EXPECT_THROW(folders.setDirectory(f.dir.filePath("missing")), fw::Exception);
    EXPECT_EQ(folders.getDirectory(), f.Path());
    EXPECT_EQ(files.getDirectory(), f.Path());
}

TEST(FileControls, DriveBoxListsTheBrowsableFileSystemsAndOpensTheChosenOne) {
    const std::vector<fw::TDriveEntry> drives = fw::BrowsableDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0].Root, "/");
    const QString home = QDir::cleanPath(QDir::homePath());
    // With a home of "/" the home folder is the root entry itself, so there is no separate one to
    // look for.
    if (home != "/") {
        EXPECT_TRUE(
            std::any_of(drives.begin(), drives.end(), [&](const fw::TDriveEntry& d) { return d.Root == home; }));
    }
    for (const fw::TDriveEntry& d : drives) {
        EXPECT_TRUE(d.Root == "/" || d.Root == home || d.Root.startsWith("/media/") ||
                    d.Root.startsWith("/run/media/") || d.Root.startsWith("/mnt/"))
            << d.Root.toStdString() << ": only what a user browses";
        EXPECT_TRUE(QDir(d.Root).exists()) << d.Root.toStdString();
    }

    TDriveComboBox box;
    EXPECT_EQ(box.getStyle(), csDropDownList);
    ASSERT_EQ(box.getItems()->Count(), static_cast<int>(drives.size()));
    EXPECT_EQ(box.getItems()->Strings(0), drives[0].Caption);
    if (home != "/") {
        // Both the root and the home folder hold this path; the deeper one has to win.
        EXPECT_EQ(box.DriveIndexOf(home + "/somewhere"), box.DriveIndexOf(home));
    }
    EXPECT_EQ(box.DriveIndexOf("/proc"), 0) << "what no other drive holds is on the root";

    Folder f;
    TDirectoryListBox folders;
    folders.setDirectory(f.Path());
    box.setDirList(&folders);
    // On linking, the box takes its selection from the open folder of the list.
    EXPECT_EQ(box.getItemIndex(), box.DriveIndexOf(f.Path())) << "the box shows the folder list's drive";
    box.setDrive("/");
    EXPECT_EQ(box.getDrive(), "/");
    // Even if the box showed the root already, setting the drive leaves the subfolder for the root
    // itself.
    EXPECT_EQ(folders.getDirectory(), "/");
    // Archive exists, but it is no entry of the box, so it is refused and the folder list stays
    // where it was.
    EXPECT_THROW(box.setDrive(f.Path() + "/Archive"), fw::Exception);
    EXPECT_EQ(folders.getDirectory(), "/");

    // The user chooses a drive in the list.
    if (home != "/") {
        auto* combo = qobject_cast<QComboBox*>(box.Handle());
        const int i = box.DriveIndexOf(home);
        combo->setCurrentIndex(i);
        // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so the
        // test sends it itself.
        emit combo->activated(i);
        EXPECT_EQ(folders.getDirectory(), home);
    }
}

TEST(FileControls, ReadFromAStoredFormWithTheirLinks) {
    fw::RegisterFrameworkClasses();
    Folder f;
    TForm form;
    // Each link names a component that comes later in the text, so it can be resolved only once
    // that component has been read.
    fw::ReadForm(&form, QStringLiteral(R"(object Form1: TForm
  object Drives: TDriveComboBox
    DirList = Folders
  end
  object Folders: TDirectoryListBox
    Top = 30
    FileList = Files
  end
  object Files: TFileListBox
    Top = 140
    Mask = '*.SFD'
  end
end
)"));
    auto* drives = qobject_cast<TDriveComboBox*>(form.FindComponent("Drives"));
    auto* folders = qobject_cast<TDirectoryListBox*>(form.FindComponent("Folders"));
    auto* files = qobject_cast<TFileListBox*>(form.FindComponent("Files"));
    // qobject_cast gives null for a missing component or one of another class; stop here before
    // the pointers are used.
    ASSERT_TRUE(drives && folders && files);
    EXPECT_EQ(drives->getDirList(), folders);
    EXPECT_EQ(folders->getFileList(), files);
    folders->setDirectory(f.Path());
    EXPECT_EQ(Items(*files), QStringList({"plan.SFD"}));
    delete files;
    EXPECT_EQ(folders->getFileList(), nullptr) << "a removed file list is let go";
    // Changes the folder once more after the file list is gone: a link still held would be
    // followed into the deleted object here.
    folders->setDirectory(f.dir.filePath("Archive"));
}
