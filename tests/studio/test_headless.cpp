// The headless run: each example runs to the expected nodes and values; bad
// files and names are refused with exit status 2.

#include <QProcess>
#include <QTemporaryDir>

#include "flow/Variable.h"

#include "studio/Document.h"
#include "studio/FlowRun.h"
#include "studio/Headless.h"
#include "tests/studio/StudioFixture.h"

using namespace studiotest;

namespace {

// Runs documents without a window and compares exit status, printed lines and error text. Most
// tests go through RunInProcess, which calls RunHeadless with string streams and splits its output
// into lines; one drives FlowRun directly to count trace questions, and the last starts the built
// program. A finished run gives status 0, a refused file or flow name 2, and a run stopped at the
// step limit 3. Visited nodes are printed first, in order, and the variables' final values after
// them.
struct HeadlessResult {
    int Status;
    QStringList Out;
    QString Err;
};

// An empty Flow leaves the choice of the starting node to the runner. Empty lines are dropped from
// Out, so the newline at the end gives no extra entry and blank lines in the output go unnoticed.
HeadlessResult RunInProcess(const QString& File, const QString& Flow = QString(),
                            int MaxSteps = studio::DefaultMaxSteps) {
    EnsureStudio();
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = studio::RunHeadless(File, Flow, o, e, MaxSteps);
    return {status, out.split(u'\n', Qt::SkipEmptyParts), err};
}

// An empty Flow means no flow name is given. Expected holds the whole output, node lines first and
// "Name = value" lines last, so an extra or misplaced line fails the case.
struct ExampleCase {
    const char* File;
    const char* Flow;
    QStringList Expected;
};

}  // namespace

TEST(Headless, EachExampleVisitsItsNodesAndEndsWithItsValues) {
    // The flow name "revise" finds the node Revise, so case does not matter. A failing node puts a
    // "!" line after its own name and the run goes on to other nodes. The class diagram visits no
    // node and prints just its variable.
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
        // The declined card in order_error.dfm also ends with 0: an error raised inside a node is
        // part of the flow and not a failure of the run.
        EXPECT_EQ(r.Status, 0) << r.Err.toStdString();
        EXPECT_EQ(r.Out, c.Expected);
    }
}

TEST(Headless, TraceQuestionsAreAnsweredYesOncePerVisitedNode) {
    EnsureStudio();
    QString log;
    QTextStream logStream(&log);
    auto service = std::make_unique<studio::AutoAnswerDialogService>(logStream);
    // The pointer is taken before the service is moved away, because the test still needs its
    // question count. It must not be used once the previous service is put back.
    studio::AutoAnswerDialogService* answers = service.get();
    auto previous = fw::SetDialogService(std::move(service));
    std::unique_ptr<TForm> doc(studio::LoadDocument(Example(QStringLiteral("traced_run.dfm"))));
    QStringList lines;
    {
        // The inner block ends the run object while the document it walks through still exists.
        studio::FlowRun run([&](const QString& L) { lines << L; });
        EXPECT_TRUE(run.Run(studio::StartObject(doc.get(), QString(), nullptr), studio::RunMode::AsStored));
    }
    // Three questions for three visited nodes, though the test never asks for tracing: the stored
    // document does.
    EXPECT_EQ(answers->Questions(), 3);
    EXPECT_EQ(lines, (QStringList{"Begin", "Count", "Finish"}));
    fw::SetDialogService(std::move(previous));
}

TEST(Headless, RefusesBadFilesAndUnknownFlowsWithStatusTwo) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.dfm"));
    {
        // The block closes the file, so its text is on disk before the run reads it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("object Form1: TStudioForm\n  Left = 0\n  Top = ;\nend\n");
    }
    const HeadlessResult malformed = RunInProcess(broken);
    EXPECT_EQ(malformed.Status, 2);
    EXPECT_TRUE(malformed.Err.contains(QLatin1String("Line 3, column 9"))) << malformed.Err.toStdString();
    // Nothing printed means the file was refused before a node was visited.
    EXPECT_TRUE(malformed.Out.isEmpty());

    const HeadlessResult missing = RunInProcess(dir.filePath(QStringLiteral("none.dfm")));
    EXPECT_EQ(missing.Status, 2);
    EXPECT_TRUE(missing.Err.contains(QLatin1String("Cannot read"))) << missing.Err.toStdString();

    const HeadlessResult unknown = RunInProcess(Example(QStringLiteral("approval.dfm")), QStringLiteral("Nope"));
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_TRUE(unknown.Err.contains(QLatin1String("No flow object named 'Nope'"))) << unknown.Err.toStdString();
    EXPECT_TRUE(unknown.Out.isEmpty());
}

TEST(Headless, ARunThatNeverEndsIsStoppedAtTheStepLimit) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("loop.dfm"));
    {
        // Approvals never turns true: Review, Approved, Revise go round for ever.
        std::unique_ptr<TForm> doc(studio::LoadDocument(Example(QStringLiteral("approval.dfm"))));
        auto* approvals = qobject_cast<TVariable*>(doc->FindComponent(QStringLiteral("Approvals")));
        ASSERT_NE(approvals, nullptr);
        // The value is written to the item the index points at, so the index has to move to 2
        // first.
        approvals->set_Value_Index(2);
        approvals->set_Value(QStringLiteral("False"));
        // Saved under a new name in the temporary folder, which leaves the shipped example as it
        // was.
        studio::SaveDocument(doc.get(), file);
    }
    const HeadlessResult r = RunInProcess(file, QString(), 30);
    EXPECT_EQ(r.Status, 3);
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
        // The exit code means something only after a normal exit, so a crash is told apart first.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.Status) << p.readAllStandardError().toStdString();
        const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // value(0) gives an empty string when nothing was printed, which is what the two refused
        // command lines expect.
        EXPECT_EQ(out.value(0), c.FirstLine);
    }
}
