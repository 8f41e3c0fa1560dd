#pragma once
// Recovery of unsaved work. Each running studio takes a session slot (a lock
// file in the recovery folder beside the user's data) and keeps the stored form
// of its document there while it has unsaved changes, written again every
// minute. A studio that ends normally removes its file; one that crashed
// leaves it, with its lock free, and the next studio that takes the slot finds
// it and offers to restore it.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace studio {

class Recovery : public QObject {
    Q_OBJECT
public:
    // Takes the first free slot in Folder (the recovery folder of the user's data by default).
    explicit Recovery(QObject* Parent = nullptr, const QString& Folder = QString());
    ~Recovery() override;  // ends normally: the kept file goes

    // The folder the user's recovery files are in (KV_STUDIO_RECOVERY names another).
    static QString DefaultFolder();
    // The stored form this slot keeps, and the file the document was saved as.
    QString FileName() const { return FFile; }
    bool HasSlot() const { return FLock != nullptr; }

    // Keeps Text (the document, which was saved as Document, if at all).
    bool Keep(const QString& Text, const QString& Document);
    // Forgets what is kept (the document was saved or is unchanged).
    void Discard();

    // What a session that ended without cleaning up left in this slot; false when nothing.
    bool Leftover(QString* Text, QString* Document) const;

private:
    std::unique_ptr<QLockFile> FLock;
    QString FFile;
    bool FKept = false;
};

}  // namespace studio
