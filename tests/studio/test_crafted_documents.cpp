// Documents crafted as an attacker would craft them, each opened the three ways
// the studio opens a document: --print and --run (the headless entries, in this
// process) and the main window (offscreen, its questions answered No). None may
// crash, take 10 s, grow the process by a gigabyte, or create or change a file outside the document's folder; each
// is refused with a message saying why, or opens to a safe result. A refused
// document changes nothing in its own folder either.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <map>
#include <memory>

#include "framework/app/Dialogs.h"
#include "framework/stream/FormWriter.h"
#include "studio/Document.h"
#include "studio/Headless.h"
#include "studio/MainWindow.h"
#include "tests/studio/StudioFixture.h"

using namespace studiotest;

namespace {

// A user waits 10 s at most. The sanitizers make the code several times slower,
// and the test runs beside others on as few as two cores: there the limit only
// tells a hang from slow work.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 TimeLimitMs = 60000;
#else
constexpr qint64 TimeLimitMs = 10000;
#endif
constexpr qint64 MemoryLimit = qint64(1) << 30;

// Every file and folder below Root (links not followed) with its size and time
// of change; entries below Skip (a folder inside Root) are left out.
std::map<QString, QString> Listing(const QString& Root, const QString& Skip = QString()) {
    std::map<QString, QString> out;
    QDirIterator it(Root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!Skip.isEmpty() && (path == Skip || path.startsWith(Skip + u'/'))) continue;
        const QFileInfo info = it.fileInfo();
        out[QDir(Root).relativeFilePath(path)] =
            QStringLiteral("%1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    return out;
}

QString Describe(const std::map<QString, QString>& Listing) {
    QString out;
    for (const auto& [name, what] : Listing) out += name + u' ' + what + u'\n';
    return out;
}

// The most memory this process has held so far, in bytes (0 where unknown).
qint64 PeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

struct Crafted {
    const char* Name;
    // The document's text; Outside is a folder outside the document's (its parent).
    std::function<QString(const QString& Outside)> Text;
    // Part of the refusal's message; null: the document opens, and safely.
    const char* Refusal;
    // Prepares the document's folder before it is opened.
    std::function<void(const QString& Folder)> Setup = nullptr;
};

QString Form(const QString& Body) {
    return QStringLiteral("object Form1: TStudioForm\n") + Body + QStringLiteral("end\n");
}

QString Panel(const QString& Body) {
    return QStringLiteral("  object PackagePanel1: TPackagePanel\n    Width = 400\n    Height = 300\n") + Body +
           QStringLiteral("  end\n");
}

QString DataSet(const QString& File) {
    return QStringLiteral("  object DataSet1: TTarvelDataSet\n    AccessFile = '%1'\n    Active = True\n  end\n")
        .arg(File);
}

QString ManyVariables(int Count) {
    QString body;
    body.reserve(Count * 32);
    for (int i = 0; i < Count; ++i) body += QStringLiteral("    object V%1: TVariable\n    end\n").arg(i);
    return Form(Panel(body));
}

const Crafted kCrafted[] = {
    {"an event bound to a private Qt slot",
     [](const QString&) { return Form(QStringLiteral("  OnPaint = _q_reregisterTimers\n")); },
     "Line 2, column 13: Handler '_q_reregisterTimers'"},
    {"an event bound to deleteLater",
     [](const QString&) {
         return Form(QStringLiteral("  object Button1: TButton\n    OnClick = deleteLater\n  end\n"));
     },
     "Line 3, column 15: Handler 'deleteLater'"},
    {"an event bound to a handler of another event's parameters",
     [](const QString&) { return Form(QStringLiteral("  OnClick = RunPDL\n")); }, "Handler 'RunPDL' for 'OnClick'"},
    {"a panel of 100000 x 100000 pixels",
     [](const QString&) {
         return Form(
             QStringLiteral("  object PackagePanel1: TPackagePanel\n    Width = 100000\n"
                            "    Height = 100000\n  end\n"));
     },
     "Line 3, column 13: Error setting 'Width'"},
    {"a form 2^31 pixels wide", [](const QString&) { return Form(QStringLiteral("  Width = 2147483648\n")); },
     "Line 2, column 11: Error setting 'Width'"},
    {"a panel 2^31 - 1 pixels high",
     [](const QString&) {
         return Form(Panel(QStringLiteral("    object Panel1: TPanel\n      Height = 2147483647\n    end\n")));
     },
     "Line 6, column 16: Error setting 'Height'"},
    {"40000 components under one parent", [](const QString&) { return ManyVariables(40000); }, nullptr},
    {"a data file above the document's folder",
     [](const QString&) { return Form(DataSet(QStringLiteral("../x.XDB"))); }, "outside the document's folder"},
    {"a data file by an absolute name",
     [](const QString& Outside) { return Form(DataSet(Outside + QStringLiteral("/abs.XDB"))); },
     "outside the document's folder"},
    {"a data file through a link out of the folder",
     [](const QString&) { return Form(DataSet(QStringLiteral("up/linked.XDB"))); }, "outside the document's folder",
     [](const QString& Folder) { QFile::link(QStringLiteral(".."), Folder + QStringLiteral("/up")); }},
    {"a class box's instance file above the folder",
     [](const QString&) {
         return Form(
             Panel(QStringLiteral("    object VisualClass1: TVisualClass\n      _Class_Name = 'Car'\n"
                                  "      _Class_Desc = '../x'\n      _WorkWithInstance = True\n    end\n")));
     },
     "Class box VisualClass1: The data file"},
    {"action properties",
     [](const QString&) {
         return Form(QStringLiteral("  object DataSet1: TTarvelDataSet\n    AccessFile = 'People.XDB'\n"
                                    "    DefineFields = True\n  end\n") +
                     Panel(QStringLiteral("    object Variable1: TVariable\n      _ShowEditor = True\n    end\n")));
     },
     nullptr},
    {"an alignment of 200",
     [](const QString&) { return Form(QStringLiteral("  object Panel1: TPanel\n    Align = 200\n  end\n")); },
     "Line 3, column 13: 200 is no value of TAlign"},
    {"a node type of 2^31 - 1",
     [](const QString&) {
         return Form(
             Panel(QStringLiteral("    object Node1: TWorkFlowOBJ\n      _WorkFlowType = 2147483647\n    end\n")));
     },
     "Line 6, column 23: 2147483647 is no value of TWorkFlowStyle"},
    {"a preview password hash with huge costs",
     [](const QString&) {
         return Form(
             Panel(QStringLiteral("    _PreviewPassWord = '$argon2id$v=19$m=1048576,t=8,p=1$"
                                  "c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g'\n")));
     },
     "asks for more work than a check may take"},
    {"a form refused at a late line after its dataset created its file",
     [](const QString&) {
         // The dataset opens (and creates its file) as the data source joins it.
         return Form(
             QStringLiteral("  object DataSet1: TTarvelDataSet\n    Active = True\n"
                            "    AccessFile = 'Fresh.XDB'\n  end\n"
                            "  object DataSource1: TTarvelDataSource\n    DataSet = DataSet1\n"
                            "  end\n  object Panel1: TPanel\n    Align = 200\n  end\n"));
     },
     "Line 10, column 13: 200 is no value of TAlign"},
};

enum class Way { Print, Run, Window };

const char* NameOf(Way W) { return W == Way::Print ? "--print" : W == Way::Run ? "--run" : "the window"; }

// What opening the document gave: whether it opened, and the messages shown.
struct Outcome {
    bool Opened = false;
    QString Messages;
};

Outcome OpenHeadless(Way W, const QString& File) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = W == Way::Print ? studio::PrintHeadless(File, o, e) : studio::RunHeadless(File, QString(), o, e);
    EXPECT_TRUE(status == 0 || status == 2) << "exit status " << status << ": " << err.toStdString();
    // --print writes the document as it was read, --run its values: nothing
    // for a refused document.
    if (status == 2) {
        EXPECT_TRUE(out.isEmpty()) << out.left(200).toStdString();
    }
    if (status == 0 && W == Way::Print) {
        EXPECT_TRUE(out.startsWith(QLatin1String("object Form1: TStudioForm")));
    }
    return {status == 0, err};
}

Outcome OpenInWindow(const QString& File) {
    studio::MainWindow window;
    fw::ScriptedDialogs dialogs;
    // No to the question whether a file outside the folder may be used, OK to
    // the message that says why the document was refused.
    for (int i = 0; i < 4; ++i) dialogs->AnswerCancel();
    Outcome outcome;
    outcome.Opened = window.OpenFile(File);
    if (outcome.Opened) {
        // Shown, painted, resized and painted again, as a user would see it.
        window.show();
        QCoreApplication::processEvents();
        window.grab();
        window.resize(window.width() + 37, window.height() + 23);
        QCoreApplication::processEvents();
        window.grab();
        EXPECT_TRUE(dialogs->Asks().empty()) << "a safe document asked " << dialogs->Asks()[0].Text.toStdString();
    }
    EXPECT_TRUE(dialogs->Failures().isEmpty()) << dialogs->Failures().join(u'\n').toStdString();
    for (const fw::DialogAsk& ask : dialogs->Asks()) outcome.Messages += ask.Text + u'\n';
    return outcome;
}

}  // namespace

TEST(CraftedDocuments, AreRefusedOrOpenSafelyInEveryWayWithoutTouchingFilesOutsideTheirFolder) {
    EnsureStudio();
    QStandardPaths::setTestModeEnabled(true);
    const QString previousFolder = QDir::currentPath();
    const studio::OutsideFiles previousRule = studio::OutsideFilesPolicy();
    studio::SetOutsideFiles(studio::OutsideFiles::Ask);
    for (const Crafted& c : kCrafted) {
        for (const Way way : {Way::Print, Way::Run, Way::Window}) {
            SCOPED_TRACE(std::string(c.Name) + " through " + NameOf(way));
            QTemporaryDir parent;
            ASSERT_TRUE(parent.isValid());
            const QString folder = parent.filePath(QStringLiteral("doc"));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString file = folder + QStringLiteral("/form.dfm");
            {
                QFile f(file);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.Text(parent.path()).toUtf8());
            }
            if (c.Setup) c.Setup(folder);
            // Something outside the folder a hostile document might like to change.
            {
                QFile f(parent.filePath(QStringLiteral("x.XDB")));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("not a data file");
            }
            const auto outsideBefore = Listing(parent.path(), folder);
            const auto insideBefore = Listing(folder);

            const qint64 peakBefore = PeakMemory();
            QElapsedTimer timer;
            timer.start();
            const Outcome outcome = way == Way::Window ? OpenInWindow(file) : OpenHeadless(way, file);
            EXPECT_LT(timer.elapsed(), TimeLimitMs);
            // The high-water mark: a document that made the process grow by a
            // gigabyte at any moment shows here even once that memory is freed.
            EXPECT_LT(PeakMemory() - peakBefore, MemoryLimit);
            QDir::setCurrent(previousFolder);

            if (c.Refusal) {
                EXPECT_FALSE(outcome.Opened);
                EXPECT_TRUE(outcome.Messages.contains(QLatin1String(c.Refusal))) << outcome.Messages.toStdString();
                const auto insideAfter = Listing(folder);
                EXPECT_TRUE(insideAfter == insideBefore) << Describe(insideAfter).toStdString();
            } else {
                EXPECT_TRUE(outcome.Opened) << outcome.Messages.toStdString();
            }
            const auto outsideAfter = Listing(parent.path(), folder);
            EXPECT_TRUE(outsideAfter == outsideBefore) << Describe(outsideAfter).toStdString();
        }
    }
    studio::SetOutsideFiles(previousRule);
    QSettings().remove(QStringLiteral("recentFiles"));
}
