// The headless run: each example runs to the expected nodes and values; bad
// files and names are refused with exit status 2.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "flow/Variable.h"
#include "framework/app/Dialogs.h"

#include "studio/Document.h"
#include "studio/FlowRun.h"
#include "studio/Headless.h"
#include "tests/studio/StudioFixture.h"

using namespace studiotest;

namespace {

// Runs and prints small form documents through the studio's headless entry points and compares
// exit status, output lines and error text. Two helpers catch both streams in strings and hand
// them back as a HeadlessResult, so most checks stay in this process; one test starts the real
// program instead. Output is compared as lines: visited objects in order, then the variables'
// final values. The dialog service and the rule for files outside the document's folder are set
// for the whole process, so their order of setting and resetting within a test matters.
struct HeadlessResult {
    int Status;
    QStringList Out;
    QString Err;
};

// A QTextStream on a QString appends straight to it, so the strings can be read while the streams
// still exist. The split drops empty lines, which means a trailing newline adds no element to Out.
HeadlessResult RunInProcess(const QString& File, const QString& Flow = QString(),
                            int MaxSteps = studio::DefaultMaxSteps) {
    EnsureStudio();
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = studio::RunHeadless(File, Flow, o, e, MaxSteps);
    return {status, out.split(u'\n', Qt::SkipEmptyParts), err};
}

HeadlessResult PrintInProcess(const QString& File) {
    EnsureStudio();
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = studio::PrintHeadless(File, o, e);
    return {status, out.split(u'\n', Qt::SkipEmptyParts), err};
}

// An empty Flow leaves the choice of the start to the run. Expected is compared as a whole list,
// so an extra, missing or reordered line fails the case.
struct ExampleCase {
    const char* File;
    const char* Flow;
    QStringList Expected;
};

}  // namespace

TEST(Headless, EachExampleVisitsItsNodesAndEndsWithItsValues) {
    // In approval the first verdict is False, so Revise leads back to Review and Rounds ends at 2.
    // The flow name "revise" finds Revise, so case does not matter in the lookup. In order_error
    // the failing Charge adds a "! " line, and Notify and Release still run before Done.
    const ExampleCase cases[] = {
        {"approval.dfm",
         "",
         {"Submit", "Review", "Approved", "Revise", "Review", "Approved", "Archive", "Approvals = True", "Rounds = 2"}},
        {"approval.dfm",
         "revise",
         {"Revise", "Review", "Approved", "Revise", "Review", "Approved", "Archive", "Approvals = True", "Rounds = 2"}},
        {"order_error.dfm",
         "",
         {"Start", "Charge", "! Charge: Card declined", "Notify", "Release", "Done", "Status = declined",
          "Closed = True"}},
        {"traced_run.dfm", "", {"Begin", "Count", "Finish", "Visits = 1"}},
        {"class_diagram.dfm", "", {QStringLiteral("Variable1 = 男")}},
    };
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + c.Flow);
        const HeadlessResult r = RunInProcess(Example(QLatin1String(c.File)), QLatin1String(c.Flow));
        EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
        EXPECT_EQ(r.Out, c.Expected);
    }
}

TEST(Headless, TraceQuestionsAreAnsweredYesOncePerVisitedNode) {
    EnsureStudio();
    QString log;
    QTextStream logStream(&log);
    auto service = std::make_unique<studio::AutoAnswerDialogService>(logStream);
    // The raw pointer is taken before the move, because ownership passes to the framework and the
    // question count is still needed later.
    studio::AutoAnswerDialogService* answers = service.get();
    auto previous = fw::SetDialogService(std::move(service));
    std::unique_ptr<TForm> doc(studio::LoadDocument(Example(QStringLiteral("traced_run.dfm"))));
    QStringList lines;
    {
        // The inner block destroys the run while the document it walked is still alive.
        studio::FlowRun run([&](const QString& L) { lines << L; });
        EXPECT_TRUE(run.Run(studio::StartObject(doc.get(), QString(), nullptr), studio::RunMode::AsStored));
    }
    EXPECT_EQ(answers->Questions(), 3);
    EXPECT_EQ(lines, (QStringList{"Begin", "Count", "Finish"}));
    // Comes last because the count above is read through a pointer to the service being replaced
    // here.
    fw::SetDialogService(std::move(previous));
}

TEST(Headless, RefusesBadFilesAndUnknownFlowsWithStatusTwo) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.dfm"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object Form1: TStudioForm\n  Left = 0\n  Top = ;\nend\n");
    }
    const HeadlessResult malformed = RunInProcess(broken);
    EXPECT_EQ(malformed.Status, 2);
    EXPECT_TRUE(malformed.Err.contains(QLatin1String("Line 3, column 9"))) << malformed.Err.toStdString();
    EXPECT_TRUE(malformed.Out.isEmpty());

    const HeadlessResult missing = RunInProcess(dir.filePath(QStringLiteral("none.dfm")));
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(missing.Err.contains(QLatin1String("Cannot read"))) << missing.Err.toStdString();

    // The document itself is good here, so the empty output shows that the name is checked before
    // any object is visited.
    const HeadlessResult unknown = RunInProcess(Example(QStringLiteral("approval.dfm")), QStringLiteral("Nope"));
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_TRUE(unknown.Err.contains(QLatin1String("No flow object named 'Nope'"))) << unknown.Err.toStdString();
    EXPECT_TRUE(unknown.Out.isEmpty());
}

// Who opens a data file as soon as the document is read: a dataset, or a class
// box keeping its instance (its _Class_Desc and ".XDB").
enum class Opener { DataSet, ClassBox };

// A document whose Who opens the data file Name (ending in ".XDB").
QString WriteDataDocument(const QString& File, const QString& Name, Opener Who = Opener::DataSet) {
    QFile f(File);
    // WriteOnly truncates, so successive cases can write over the same document.
    if (!f.open(QIODevice::WriteOnly)) return {};
    // The class box names its file without the extension: chopped(4) turns "../above.XDB" into
    // "../above". Name must therefore end in a four-character extension.
    const QString text = Who == Opener::DataSet
                             ? QStringLiteral(
                                   "object Form1: TStudioForm\n  object DataSet1: TTarvelDataSet\n"
                                   "    AccessFile = '%1'\n    Active = True\n  end\nend\n")
                                   .arg(Name)
                             : QStringLiteral(
                                   "object Form1: TStudioForm\n  object PackagePanel1: TPackagePanel\n"
                                   "    Width = 400\n    Height = 300\n"
                                   "    object VisualClass1: TVisualClass\n      _Class_Name = 'Car'\n"
                                   "      _Class_Desc = '%1'\n      _WorkWithInstance = True\n"
                                   "    end\n  end\nend\n")
                                   .arg(Name.chopped(4));
    f.write(text.toUtf8());
    return File;
}

TEST(Headless, DataFilesOutsideTheDocumentsFolderAreRefusedUnlessTheUserAllows) {
    QTemporaryDir dir;
    // The document sits one level below the temporary folder, so "../above.XDB" leaves the
    // document's folder but still lands where dir cleans up. The sub folder has to exist for
    // "sub/below.XDB" to be created.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("doc/sub")));
    QTemporaryDir elsewhere;
    const QString doc = dir.filePath(QStringLiteral("doc/form.dfm"));
    const QString above = dir.filePath(QStringLiteral("above.XDB"));
    struct Case {
        QString Name;     // as the document names it
        QString Created;  // where it lands when used
        bool Inside;
    };
    // "sub/../../above.XDB" starts inside the folder but resolves to the same file as
    // "../above.XDB", so looking only at how a name begins would not be enough to refuse it.
    const Case cases[] = {
        {QStringLiteral("inside.XDB"), dir.filePath(QStringLiteral("doc/inside.XDB")), true},
        {QStringLiteral("sub/below.XDB"), dir.filePath(QStringLiteral("doc/sub/below.XDB")), true},
        {QStringLiteral("../above.XDB"), above, false},
        {QStringLiteral("sub/../../above.XDB"), above, false},
        {elsewhere.filePath(QStringLiteral("abs.XDB")), elsewhere.filePath(QStringLiteral("abs.XDB")), false},
    };
    for (const Opener who : {Opener::DataSet, Opener::ClassBox})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Name.toStdString() + (who == Opener::ClassBox ? " (class box)" : " (dataset)"));
            WriteDataDocument(doc, c.Name, who);
            // Printing must obey the same rule as running, since reading the document already
            // opens the file. For an inside name the run comes first and printing then meets the
            // existing file.
            for (const bool print : {false, true}) {
                const HeadlessResult r = print ? PrintInProcess(doc) : RunInProcess(doc);
                if (c.Inside) {
                    EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
                    EXPECT_TRUE(QFile::exists(c.Created));
                    continue;
                }
                EXPECT_EQ(r.Status, 2);
                EXPECT_TRUE(r.Err.contains(QLatin1String("outside the document's folder"))) << r.Err.toStdString();
                EXPECT_TRUE(r.Err.contains(c.Created)) << r.Err.toStdString();
                if (who == Opener::ClassBox) {
                    EXPECT_TRUE(r.Err.contains(QLatin1String("VisualClass1"))) << r.Err.toStdString();
                }
                // Checked after both the run and the print: a refusal must come before the file is
                // created, not after.
                EXPECT_FALSE(QFile::exists(c.Created));
            }
            if (c.Inside) {
                // Removed so that the next opener starts without the file and its existence check
                // means something.
                QFile::remove(c.Created);
                continue;
            }
            // Allowed on the command line, it is used.
            studio::PrepareHeadless(true);
            EXPECT_EQ(RunInProcess(doc).Status, 0);
            // Put back before the next case, which expects a refusal again.
            studio::PrepareHeadless(false);
            EXPECT_TRUE(QFile::exists(c.Created));
            QFile::remove(c.Created);
        }

    // In the window the user is asked, once per file.
    for (const Opener who : {Opener::DataSet, Opener::ClassBox}) {
        SCOPED_TRACE(who == Opener::ClassBox ? "class box" : "dataset");
        WriteDataDocument(doc, QStringLiteral("../above.XDB"), who);
        studio::SetOutsideFiles(studio::OutsideFiles::Ask);
        fw::ScriptedDialogs dialogs;
        dialogs->Answer(mrNo);
        // Answering No makes the load itself throw, so there is no form to delete.
        EXPECT_THROW(delete studio::LoadDocument(doc), fw::Exception);
        EXPECT_FALSE(QFile::exists(above));
        dialogs->Answer(mrYes);
        // The form is deleted at once, so the document is gone before its data file is removed
        // below.
        delete studio::LoadDocument(doc);
        EXPECT_TRUE(QFile::exists(above));
        // Two loads, one question each: the No is not remembered for the second load, and neither
        // load asks twice.
        EXPECT_EQ(dialogs->Asks().size(), 2u);
        EXPECT_TRUE(dialogs->Asks()[0].Text.contains(above)) << dialogs->Asks()[0].Text.toStdString();
        QFile::remove(above);
    }
}

TEST(Headless, ARunThatNeverEndsIsStoppedAtTheStepLimit) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("loop.dfm"));
    {
        // Approvals never turns true: Review, Approved, Revise go round for ever.
        std::unique_ptr<TForm> doc(studio::LoadDocument(Example(QStringLiteral("approval.dfm"))));
        auto* approvals = qobject_cast<TVariable*>(doc->FindComponent(QStringLiteral("Approvals")));
        ASSERT_NE(approvals, nullptr);
        // The index is set first because it selects the element that set_Value writes. Element 2
        // is the one that holds True in the example, after False in 0 and 1.
        approvals->set_Value_Index(2);
        approvals->set_Value(QStringLiteral("False"));
        studio::SaveDocument(doc.get(), file);
    }
    const HeadlessResult r = RunInProcess(file, QString(), 30);
    EXPECT_EQ(r.Status, 3);
    // Thirty visited objects fill indexes 0 to 29, which puts the error at index 30. The size is
    // only a lower bound because other lines may follow, and the ASSERT guards the indexing below.
    ASSERT_GE(r.Out.size(), 31);
    EXPECT_EQ(r.Out[30], QStringLiteral("Error: the run was stopped after 30 nodes"));
}

TEST(Headless, TheProgramPrintsTheRunAndExitsWithItsStatus) {
    struct Case {
        QStringList Args;
        int Status;
        QString FirstLine;
    } cases[] = {
        {{"--run", Example("order_error.dfm")}, 0, "Start"},
        {{"--run", Example("approval.dfm"), "--flow", "Nope"}, 2, ""},
        {{"--run"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.join(u' ').toStdString());
        QProcess p;
        p.start(QStringLiteral(KV_STUDIO_PROGRAM), c.Args);
        ASSERT_TRUE(p.waitForFinished(60000));
        // An exit code has meaning only after a normal exit, so this is checked before the status.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.Status) << p.readAllStandardError().toStdString();
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // value(0) gives an empty string for an empty list, so an empty FirstLine means nothing
        // was printed to standard output.
        EXPECT_EQ(out.value(0), c.FirstLine);
    }
}
