// The steps RunPDL carries out on a document's variables.

#include "flow/Variable.h"
#include "studio/Document.h"
#include "tests/studio/StudioFixture.h"

using namespace studiotest;

// Runs short lists of text steps on a document with two variables and compares the values left
// behind, or the message of the exception raised. List holds a, b and c and starts at a; Count
// starts at 0. Names match whatever their case, and blank or comment steps do nothing.
TEST(Steps, ChangeTheVariablesOrFailWithAClearMessage) {
    EnsureStudio();
    struct Case {
        QStringList Steps;
        QString Values;  // "List/Count" after the steps, or the error message
    } cases[] = {
        {{"next List", "next List"}, "c/0"},
        {{"next List", "next List", "next List"}, "c/0"},  // stays at the last value
        {{"next List", "prior List"}, "a/0"},
        {{"next list", "first LIST"}, "a/0"},
        {{"inc Count", "inc Count", "", "// a note"}, "a/2"},
        {{"set Count = 41", "inc Count"}, "a/42"},
        {{"set List =  x  y "}, " x  y/0"},  // one blank after "=" is the separator
        {{"fail Card declined", "inc Count"}, "Card declined"},
        {{"set Count = many", "inc Count"}, "'many' of Count is not an integer"},
        {{"next Missing"}, "No variable 'Missing' for the step 'next Missing'"},
        {{"jump Count"}, "Unknown step 'jump Count'"},
        {{"set Count"}, "A set step reads 'set NAME = TEXT': 'set Count'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Steps.join(u';').toStdString());
        // A new document for each case keeps one case's steps from changing the start of the next.
        std::unique_ptr<TForm> doc(studio::NewDocument());
        auto* list = new TVariable(doc.get());
        list->setName(QStringLiteral("List"));
        list->set_ArrayCount(3);
        for (int i = 0; i < 3; ++i) list->Values()->ValueItem(i)->setValue(QString(QChar(u'a' + i)));
        list->set_Value_Index(1);
        list->set_Value_Index(0);
        auto* count = new TVariable(doc.get());
        count->setName(QStringLiteral("Count"));
        count->set_Value(QStringLiteral("0"));
        QString result;
        try {
            TStudioForm::RunSteps(doc.get(), c.Steps);
            // Reached only when no step fails. A failing step leaves through the exception, so the
            // "inc Count" after "fail Card declined" does not run and the message alone is
            // compared.
            result = list->get_Value() + u'/' + count->get_Value();
        } catch (const fw::Exception& e) {
            result = e.Message();
        }
        EXPECT_EQ(result, c.Values);
    }
}
