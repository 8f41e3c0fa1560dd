// The dialog service and its scripted double, the application object (message
// loop, pending messages, tick count, unhandled errors) and modal forms.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "framework/app/Dialogs.h"
#include "framework/app/Forms.h"
#include "framework/stdctrls/StdCtrls.h"

namespace {

// Stored form text shared by the modal and stored form tests. They look components up by these
// names, so renaming one here breaks them. ModalResult 1 and 2 are the values the tests expect
// back as mrOk and mrCancel, while Default and Cancel decide which button Return and Escape press.
const QString kDialogForm = QStringLiteral(R"(object Dlg: TForm
  Caption = 'Settings'
  object NameEdit: TEdit
    Left = 8
    Top = 8
  end
  object OkButton: TButton
    Left = 8
    Top = 40
    Caption = 'OK'
    Default = True
    ModalResult = 1
  end
  object CancelButton: TButton
    Left = 96
    Top = 40
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
  end
end
)");

// Fetches a named component as class T. qobject_cast gives null both for a name that was not found
// and for a component of another class, so either mistake ends in the same throw and callers may
// use the result without a null check.
template <class T>
T* Child(TComponent* Root, const char* Name) {
    auto* c = qobject_cast<T*>(Root->FindComponent(QString::fromLatin1(Name)));
    if (!c) throw std::logic_error(std::string("no component ") + Name);
    return c;
}

// Wraps a lambda in an event. std::type_identity_t keeps the argument types from being deduced
// from the lambda, so each caller spells them out, as in Handler<TObject*, bool&>, and the lambda
// then converts to std::function.
template <class... Args>
fw::Event<Args...> Handler(std::type_identity_t<std::function<void(Args...)>> Code) {
    fw::Event<Args...> e;
    e.Code = std::move(Code);
    return e;
}

// Joins kind, caption and text with bars so that one string comparison covers a whole ask. An
// empty caption leaves two bars side by side, as in "ShowMessage||Done".
QString Describe(const fw::DialogAsk& A) { return A.Kind + u'|' + A.Caption + u'|' + A.Text; }

}  // namespace

// ---- the scripted dialog service ---------------------------------------------

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEachAsk) {
    fw::ScriptedDialogs dialogs;
    // Answers are queued first and handed out in the same order, so this chain has to match the
    // order of the asks below.
    dialogs->Answer(mrYes)
        .AnswerText(QStringLiteral("pw"))
        .AnswerFile(QStringLiteral("/data/a.XDB"))
        .AnswerColor(clRed);

    EXPECT_EQ(fw::MessageDlg(QStringLiteral("Delete the flow?"), mtConfirmation, mbYes | mbNo), mrYes);
    EXPECT_EQ(fw::InputBox(QStringLiteral("Login"), QStringLiteral("Password"), QStringLiteral("guest")),
              QStringLiteral("pw"));
    QString file;
    EXPECT_TRUE(fw::OpenDialog(QStringLiteral("Data File(*.XDB)|*.XDB"), QString(), file));
    EXPECT_EQ(file, QStringLiteral("/data/a.XDB"));
    TColor color = clBlack;
    EXPECT_TRUE(fw::ColorDialog(color));
    EXPECT_EQ(color, clRed);
    fw::ShowMessage(QStringLiteral("Done"));  // a plain message takes no answer

    // Four answers were queued and four asks needed one. Zero left over shows that ShowMessage did
    // not take any of them.
    EXPECT_EQ(dialogs->Pending(), 0);
    // The colour ask records the colour passed in, clBlack, not the clRed that was answered. The
    // bars inside the OpenDialog entry belong to its filter text.
    const QStringList expected = {QStringLiteral("MessageDlg|Confirm|Delete the flow?"),
                                  QStringLiteral("InputBox|Login|Password"),
                                  QStringLiteral("OpenDialog|Open|Data File(*.XDB)|*.XDB"),
                                  QStringLiteral("ColorDialog|Color|clBlack"), QStringLiteral("ShowMessage||Done")};
    QStringList asked;
    for (const auto& a : dialogs->Asks()) asked << Describe(a);
    EXPECT_EQ(asked, expected);
}

TEST(ScriptedDialogs, CancelAnswersEveryKindWithItsCancelResult) {
    // Each case checks its own outcome because cancelling shows differently by kind: a result
    // code, the default text, or false with the caller's variable left as it was.
    struct Case {
        const char* Kind;
        std::function<void()> AskAndCheck;
    };
    const Case cases[] = {
        {"MessageDlg",
         [] { EXPECT_EQ(fw::MessageDlg(QStringLiteral("Save?"), mtConfirmation, mbYesNoCancel), mrCancel); }},
        {"InputBox",
         [] {
             EXPECT_EQ(fw::InputBox(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("default")),
                       QStringLiteral("default"));
         }},
        {"InputQuery",
         [] {
             QString v = QStringLiteral("old");
             EXPECT_FALSE(fw::InputQuery(QStringLiteral("c"), QStringLiteral("p"), v));
             EXPECT_EQ(v, QStringLiteral("old"));
         }},
        {"ColorDialog",
         [] {
             TColor c = clLime;
             EXPECT_FALSE(fw::ColorDialog(c));
             EXPECT_EQ(c, clLime);
         }},
        {"OpenDialog",
         [] {
             QString f = QStringLiteral("keep");
             EXPECT_FALSE(fw::OpenDialog(QStringLiteral("Text|*.txt"), QString(), f));
             EXPECT_EQ(f, QStringLiteral("keep"));
         }},
        {"OpenPictureDialog",
         [] {
             QString f;
             EXPECT_FALSE(fw::OpenPictureDialog(f));
         }},
        {"SaveDialog",
         [] {
             QString f = QStringLiteral("keep");
             EXPECT_FALSE(fw::SaveDialog(QStringLiteral("Bitmap|*.bmp"), QStringLiteral("bmp"), f));
             EXPECT_EQ(f, QStringLiteral("keep"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        // A new service for each case starts with an empty record, so exactly one ask is expected
        // below.
        fw::ScriptedDialogs dialogs;
        dialogs->AnswerCancel();
        c.AskAndCheck();
        // This must be an ASSERT: the next line reads element 0, which does not exist if nothing
        // was asked.
        ASSERT_EQ(dialogs->Asks().size(), 1u);
        EXPECT_EQ(dialogs->Asks()[0].Kind, QLatin1String(c.Kind));
    }
}

TEST(ScriptedDialogs, FailsLoudlyInsteadOfBlocking) {
    // Script queues the answers, Ask opens the dialog, and MessagePart is a fragment that the
    // resulting error text has to contain.
    struct Case {
        const char* Name;
        std::function<void(fw::ScriptedDialogService&)> Script;
        std::function<void()> Ask;
        const char* MessagePart;
    };
    // The cases cover an empty queue, an answer of the wrong kind for two dialogs, and an answer
    // of the right kind that the box cannot give: mrOk is 1, but only Yes and No are offered.
    const Case cases[] = {
        {"nothing queued", [](auto&) {},
         [] { fw::MessageDlg(QStringLiteral("Overwrite the file?"), mtWarning, mbYes | mbNo); },
         "no answer queued for MessageDlg \"Overwrite the file?\""},
        {"text for a message box", [](auto& s) { s.AnswerText(QStringLiteral("x")); },
         [] { fw::MessageDlg(QStringLiteral("Go?"), mtConfirmation, mbYes | mbNo); }, "needs a button answer"},
        {"button the box does not offer", [](auto& s) { s.Answer(mrOk); },
         [] { fw::MessageDlg(QStringLiteral("Go?"), mtConfirmation, mbYes | mbNo); }, "has no button for result 1"},
        {"text for a file dialog", [](auto& s) { s.AnswerText(QStringLiteral("x")); },
         [] {
             QString f;
             fw::OpenDialog(QStringLiteral("Text|*.txt"), QString(), f);
         },
         "needs a file answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fw::ScriptedDialogs dialogs;
        c.Script(*dialogs);
        try {
            c.Ask();
            // ADD_FAILURE records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "the ask did not fail";
        } catch (const fw::Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.MessagePart))) << e.what();
        }
        // The failure is recorded as well as thrown, so it can still be seen after some caller has
        // caught the exception.
        EXPECT_EQ(dialogs->Failures().size(), 1);
    }
}

TEST(ScriptedDialogs, SaveDialogAddsTheDefaultExtensionToANameWithoutOne) {
    struct Case {
        const char* Answer;
        const char* DefaultExt;
        const char* Expected;
    };
    // The default extension may be given with or without its dot and yields a single dot either
    // way. A name that already has a suffix keeps it, so "/tmp/pic.png" stays as it is, and an
    // empty default adds nothing.
    const Case cases[] = {
        {"/tmp/pic", "bmp", "/tmp/pic.bmp"},
        {"/tmp/pic", ".bmp", "/tmp/pic.bmp"},
        {"/tmp/pic.png", "bmp", "/tmp/pic.png"},
        {"/tmp/pic", "", "/tmp/pic"},
    };
    for (const Case& c : cases) {
        fw::ScriptedDialogs dialogs;
        dialogs->AnswerFile(QString::fromLatin1(c.Answer));
        QString file;
        // Only a file answer is queued, so these names must not exist on disk: an existing target
        // brings a second question, as the next test shows.
        ASSERT_TRUE(fw::SaveDialog(QStringLiteral("Bitmap|*.bmp"), QString::fromLatin1(c.DefaultExt), file));
        EXPECT_EQ(file, QString::fromLatin1(c.Expected)) << c.Answer << " + " << c.DefaultExt;
    }
}

TEST(ScriptedDialogs, SaveDialogAsksBeforeReplacingAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("pic.bmp");
    {
        // Opening for writing creates the file, and leaving the block closes it. Its existence is
        // what matters; it stays empty.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString Answer;
        std::optional<TModalResult> Replace;  // none: no question is expected
        bool Chosen;
    };
    // In the second case the answer "pic" becomes "pic.bmp", which exists, so the question is
    // asked about the completed name. Answering mrNo then makes the whole dialog return false.
    const Case cases[] = {
        {dir.filePath("new.bmp"), std::nullopt, true},
        {dir.filePath("pic"), mrNo, false},  // the default extension names the existing file
        {existing, mrYes, true},
    };
    for (const Case& c : cases) {
        fw::ScriptedDialogs dialogs;
        dialogs->AnswerFile(c.Answer);
        // The file answer has to be queued before the button answer, because the replace question
        // comes up only after a name was chosen.
        if (c.Replace) dialogs->Answer(*c.Replace);
        // A marker value that no case can produce, so a refused save that still wrote to the
        // variable would show.
        QString file = QStringLiteral("untouched");
        EXPECT_EQ(fw::SaveDialog(QStringLiteral("Bitmap|*.bmp"), QStringLiteral("bmp"), file), c.Chosen);
        // The inner condition applies only to a chosen file: a name without a suffix is expected
        // with ".bmp" added, another as answered. A refused one expects the marker.
        EXPECT_EQ(file, c.Chosen ? QFileInfo(c.Answer).suffix().isEmpty() ? c.Answer + ".bmp" : c.Answer
                                 : QStringLiteral("untouched"));
        // One ask for the file, plus one for the replace question if the case expects it. The
        // ASSERT protects the reads of element 1 below.
        ASSERT_EQ(dialogs->Asks().size(), c.Replace ? 2u : 1u) << c.Answer.toStdString();
        if (c.Replace) {
            EXPECT_EQ(dialogs->Asks()[1].Kind, "MessageDlg");
            EXPECT_EQ(dialogs->Asks()[1].Caption, "Confirm Save As");
            EXPECT_EQ(dialogs->Asks()[1].Text, "pic.bmp already exists.\nDo you want to replace it?");
        }
        EXPECT_EQ(dialogs->Pending(), 0);
    }
}

TEST(ScriptedDialogs, ScopesRestoreThePreviousService) {
    // Services are compared by address, so this checks that the very same object comes back, not
    // just one of the same type. Inner scopes end before outer ones, which gives the restore order
    // its last-in, first-out shape.
    fw::DialogService* before = &fw::Dialogs();
    {
        fw::ScriptedDialogs outer;
        EXPECT_EQ(&fw::Dialogs(), &*outer);
        {
            fw::ScriptedDialogs inner;
            EXPECT_EQ(&fw::Dialogs(), &*inner);
        }
        EXPECT_EQ(&fw::Dialogs(), &*outer);
    }
    EXPECT_EQ(&fw::Dialogs(), before);
}

TEST(DialogFilters, PipeSeparatedFiltersBecomeQtFilters) {
    // Input is pairs of description and pattern. The pattern is appended in brackets unless the
    // description already holds it, as "Data File(*.XDB)" does. Semicolons between patterns become
    // spaces, and pairs are joined with Qt's ";;".
    const std::pair<const char*, const char*> cases[] = {
        {"Data File(*.XDB)|*.XDB", "Data File(*.XDB)"},
        {"Text|*.txt|All files|*.*", "Text (*.txt);;All files (*.*)"},
        {"Pictures|*.bmp;*.png", "Pictures (*.bmp *.png)"},
        {"", ""},
    };
    for (const auto& [piped, qt] : cases)
        EXPECT_EQ(fw::ToQtFilter(QString::fromLatin1(piped)), QString::fromLatin1(qt));
}

// ---- the application object ----------------------------------------------------

TEST(Application, UnhandledErrorsShowTheirMessageAndAnAbortShowsNothing) {
    struct Case {
        const char* Name;
        std::function<void()> Throw;
        const char* Shown;  // null: nothing is shown
    };
    // Three ways out of guarded code: a framework exception, a standard one, and Abort, which ends
    // the work without telling the user anything.
    const Case cases[] = {
        {"framework error", [] { throw fw::Exception(QStringLiteral("資料錯誤")); }, "資料錯誤"},
        {"standard error", [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"silent abort", [] { fw::Abort(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fw::ScriptedDialogs dialogs;
        // The throw has to end inside this call. If it escaped, the test would fail here before
        // looking at what was shown.
        fw::CallGuarded(c.Throw);
        if (!c.Shown) {
            EXPECT_TRUE(dialogs->Asks().empty());
            continue;
        }
        ASSERT_EQ(dialogs->Asks().size(), 1u);
        EXPECT_EQ(dialogs->Asks()[0].Kind, QStringLiteral("ShowError"));
        // The expected text is decoded as UTF-8 because the first case holds non-ASCII characters,
        // which a Latin-1 reading would garble.
        EXPECT_EQ(dialogs->Asks()[0].Text, QString::fromUtf8(c.Shown));
    }
}

TEST(Application, ErrorsEscapingAControlEventReachTheHandlerNotQt) {
    // Has to be in place before the click, since the error raised in the handler is reported
    // through the current dialog service.
    fw::ScriptedDialogs dialogs;
    TForm form;
    auto* button = new TButton(&form);
    button->SetParent(&form);
    int clicks = 0;
    button->OnClick = Handler<TObject*>([&](TObject*) {
        ++clicks;
        throw fw::Exception(QStringLiteral("Click failed"));
    });
    form.Show();
    // The click travels through Qt's event delivery to the control, unlike a direct call of
    // Click(). Qt does not support exceptions passing through its event handlers, so the throw
    // must be stopped before it gets back there.
    QTest::mouseClick(button->Handle(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    EXPECT_EQ(Describe(dialogs->Asks()[0]), QStringLiteral("ShowError|Error|Click failed"));
}

// A window's own events (here a press on the form) are delivered by the control
// host; a throw of no standard type must not unwind through Qt either.
TEST(Application, AnErrorOfNoKnownTypeEscapingAWindowEventIsReportedNotThrownThroughQt) {
    fw::ScriptedDialogs dialogs;
    TForm form;
    int presses = 0;
    form.OnMouseDown =
        Handler<TObject*, TMouseButton, TShiftState, int, int>([&](TObject*, TMouseButton, TShiftState, int, int) {
            ++presses;
            // An int is neither an fw::Exception nor a std::exception, so there is no message to
            // read and the fixed text "Unknown error" is expected.
            throw 42;
        });
    form.Show();
    QTest::mousePress(form.Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    // The release completes the press, so that no button is left held down for later tests.
    QTest::mouseRelease(form.Handle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(presses, 1);
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    EXPECT_EQ(Describe(dialogs->Asks()[0]), QStringLiteral("ShowError|Error|Unknown error"));
}

TEST(Application, ProcessMessagesHandlesWhatIsPendingAndReleasedForms) {
    bool ran = false;
    // A zero timer does not fire on the spot; it waits until events are processed, which is why
    // ran is still false below.
    QTimer::singleShot(0, [&] { ran = true; });
    auto* released = new TForm();
    // QPointer turns null by itself when the form is destroyed, so the test can ask whether the
    // form still exists without touching freed memory.
    QPointer<TForm> watch(released);
    // Release only marks the form for later destruction: it is still alive two lines on and gone
    // after ProcessMessages.
    released->Release();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch);
    fw::Application()->ProcessMessages();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(watch);
}

TEST(Application, TickCountIsMonotonicMilliseconds) {
    // Unsigned subtraction stays right even if the counter wraps between the readings: from
    // 4294967290 to 20 the difference is 26.
    const std::uint32_t t0 = fw::GetTickCount();
    QThread::msleep(25);
    const std::uint32_t t1 = fw::GetTickCount();
    EXPECT_GE(t1 - t0, 25u);
    // The upper bound leaves room for a slow machine but still checks the unit: a count in
    // microseconds would give at least 25000 here.
    EXPECT_LT(t1 - t0, 5000u);
    EXPECT_GE(fw::GetTickCount(), t1);
}

TEST(Application, RunEndsWhenTheMainFormIsClosedFromOutside) {
    // A separate application object, so terminating it does not end the one the other tests share.
    TApplication app;
    // The first form created becomes the main form, so the order of these two lines matters.
    TForm* main = app.CreateForm<TForm>();
    TForm* other = app.CreateForm<TForm>();
    ASSERT_EQ(app.MainForm(), main);

    // Closing another form only hides it.
    other->Show();
    other->Handle()->close();
    EXPECT_FALSE(other->getVisible());
    EXPECT_FALSE(app.Terminated());

    bool allow = false;
    // The handler holds allow by reference, so setting it to true later changes the answer to the
    // next close request.
    main->OnCloseQuery = Handler<TObject*, bool&>([&](TObject*, bool& CanClose) { CanClose = allow; });
    bool refusedKeptOpen = false;
    // Queued before Run because Run blocks; it executes once the loop is going. Passing the window
    // as context drops the call if the window is destroyed first.
    QTimer::singleShot(0, main->Handle(), [&] {
        main->Handle()->close();  // what a window manager's close request does
        // Noted between the two close requests, because the second one ends the application and
        // this state can no longer be seen after Run.
        refusedKeptOpen = main->getVisible() && !app.Terminated();
        allow = true;
        main->Handle()->close();
    });
    QTimer watchdog;
    bool timedOut = false;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        app.Terminate();
    });
    // If closing the main form did not end Run, this timer ends it after five seconds, and
    // timedOut then tells the two endings apart.
    watchdog.start(5000);
    app.Run();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(refusedKeptOpen);
    EXPECT_TRUE(app.Terminated());
}

// ---- modal forms -----------------------------------------------------------------

TEST(ModalForms, AScriptDrivesTheFormAndItsButtonGivesTheResult) {
    fw::ScriptedDialogs dialogs;
    TForm dlg(nullptr, kDialogForm);
    int shows = 0;
    dlg.OnShow = Handler<TObject*>([&](TObject*) { ++shows; });
    QString typed;
    // The script runs while the form is shown modally, taking the place of a user. Returning
    // mrNone leaves the result to whatever the script did to the form, here the click on OK.
    dialogs->AnswerModal([&](TForm* f) {
        EXPECT_TRUE(f->getVisible());
        EXPECT_TRUE(f->InModal());
        Child<TEdit>(f, "NameEdit")->setText(QStringLiteral("Flow 1"));
        Child<TButton>(f, "OkButton")->Click();
        return mrNone;  // the form's own result
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(dlg.getModalResult(), mrOk);
    // The form outlives its modal run, so the typed text can still be read after it has closed.
    EXPECT_EQ(Child<TEdit>(&dlg, "NameEdit")->getText(), QStringLiteral("Flow 1"));
    EXPECT_FALSE(dlg.getVisible());
    EXPECT_FALSE(dlg.InModal());
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(dialogs->Asks().size(), 1u);
    // A modal form is recorded with its caption and then its component name as the text.
    EXPECT_EQ(Describe(dialogs->Asks()[0]), QStringLiteral("ShowModal|Settings|Dlg"));
}

TEST(ModalForms, CloseQueryAndOnCloseCanKeepAModalFormOpen) {
    fw::ScriptedDialogs dialogs;
    TForm dlg(nullptr, kDialogForm);
    bool allow = false;
    TCloseAction action = caNone;
    dlg.OnCloseQuery = Handler<TObject*, bool&>([&](TObject*, bool& CanClose) { CanClose = allow; });
    dlg.OnClose = Handler<TObject*, TCloseAction&>([&](TObject*, TCloseAction& Action) { Action = action; });
    // Three attempts with one obstacle removed each time: OnCloseQuery refuses, then OnClose
    // refuses with caNone, then caHide lets the form close. Each refusal must put the modal result
    // back to mrNone, or the form would count as finished.
    dialogs->AnswerModal([&](TForm* f) {
        Child<TButton>(f, "OkButton")->Click();
        EXPECT_EQ(f->getModalResult(), mrNone) << "refused by OnCloseQuery";
        allow = true;
        Child<TButton>(f, "OkButton")->Click();
        EXPECT_EQ(f->getModalResult(), mrNone) << "refused by OnClose";
        action = caHide;
        // The last attempt uses the other button, so the expected mrCancel cannot be an mrOk left
        // over from the refused clicks.
        Child<TButton>(f, "CancelButton")->Click();
        return mrNone;
    });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
}

TEST(ModalForms, TheRealServiceRunsALoopUntilTheFormHasAResult) {
    // No scripted service is set up here, so ShowModal runs a real event loop, and Act has to
    // reach the form from inside that loop.
    struct Case {
        const char* Name;
        std::function<void(TForm*)> Act;
        TModalResult Expected;
    };
    const Case cases[] = {
        {"button click", [](TForm* f) { QTest::mouseClick(Child<TButton>(f, "OkButton")->Handle(), Qt::LeftButton); },
         mrOk},
        {"Return in an edit presses the default button",
         [](TForm* f) { QTest::keyClick(Child<TEdit>(f, "NameEdit")->Handle(), Qt::Key_Return); }, mrOk},
        {"Escape presses the cancel button",
         [](TForm* f) { QTest::keyClick(Child<TEdit>(f, "NameEdit")->Handle(), Qt::Key_Escape); }, mrCancel},
        {"closing the window", [](TForm* f) { f->Handle()->close(); }, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm dlg(nullptr, kDialogForm);
        QTimer act;
        act.setSingleShot(true);
        QObject::connect(&act, &QTimer::timeout, [&] { c.Act(&dlg); });
        // Started before ShowModal because that call does not return until the form has a result.
        // The zero timeout fires once the modal loop handles events.
        act.start(0);
        QTimer watchdog;  // a broken loop fails the test instead of hanging it
        watchdog.setSingleShot(true);
        // mrAbort ends the loop and is expected by no case, so a timeout shows as a wrong result.
        // Both timers are destroyed before the form, being declared after it, so neither can fire
        // on a dead form.
        QObject::connect(&watchdog, &QTimer::timeout, [&] { dlg.setModalResult(mrAbort); });
        watchdog.start(5000);
        EXPECT_EQ(dlg.ShowModal(), c.Expected);
        EXPECT_FALSE(dlg.getVisible());
    }
}

TEST(ModalForms, AVisibleFormCannotBecomeModal) {
    fw::ScriptedDialogs dialogs;
    // An ask that finds the queue empty throws fw::Exception too, the type expected below, so an
    // answer is queued to rule out that cause.
    dialogs->Answer(mrOk);
    TForm dlg(nullptr, kDialogForm);
    dlg.Show();
    EXPECT_THROW(dlg.ShowModal(), fw::Exception);
    EXPECT_FALSE(dlg.InModal());
}

// ---- reading a form class's stored form -------------------------------------------

TEST(StoredForms, UnreadableAndMalformedFormsAreRefusedClearly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.dfm"));
    const QString broken = dir.filePath(QStringLiteral("broken.dfm"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("object Dlg: TForm\n  Caption = 'x\nend\n");
    // Closing flushes the text to disk, so the reader below sees all of it.
    f.close();

    TForm form;
    try {
        fw::InitInheritedComponent(&form, missing);
        ADD_FAILURE() << "a missing form was read";
    } catch (const fw::Exception& e) {
        EXPECT_TRUE(e.Message().contains(missing)) << e.what();
    }
    try {
        fw::InitInheritedComponent(&form, broken);
        ADD_FAILURE() << "a broken form was read";
    } catch (const fw::EReadError& e) {
        EXPECT_EQ(e.Line(), 2);
    }
    // Neither failed read may leave components behind on the form.
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(StoredForms, AFormClassFindsItsComponentsByNameAndClass) {
    TForm dlg(nullptr, kDialogForm);
    EXPECT_EQ(fw::FormComponent<TButton>(&dlg, "okbutton"), dlg.FindComponent(QStringLiteral("OkButton")))
        << "names compare without letter case";
    EXPECT_NE(fw::FormComponent<TEdit>(&dlg, "NameEdit"), nullptr);
    // A component of another class and one that does not exist are refused alike, with a message
    // naming the component asked for, so a null pointer does not reach the caller.
    const std::pair<const char*, std::function<void()>> broken[] = {
        {"OkButton", [&] { fw::FormComponent<TEdit>(&dlg, "OkButton"); }},  // another class
        {"HelpButton", [&] { fw::FormComponent<TButton>(&dlg, "HelpButton"); }},
    };
    for (const auto& [name, find] : broken) {
        try {
            find();
            ADD_FAILURE() << name << " was returned";
        } catch (const fw::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The stored form of Dlg has no %1").arg(QLatin1String(name)));
        }
    }
}
