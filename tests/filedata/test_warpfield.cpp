// The field accessor over a real data file: reads in every type with the
// conversion rules, and the conditions under which a write reaches the record.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "filedata/TarvelVariant.h"
#include "filedata/UTarvelDataSet.h"
#include "filedata/WarpField.h"
#include "tests/filedata/FileDataSupport.h"

using testsupport::MakeDataFile;

namespace {

// The fixture opens a data file with a single record and reads and writes its field V through the
// accessor. For the read tests, Store puts text into the record through the native engine, so that
// the accessor's conversions are tested apart from its writes. The write tests move the engine
// between browsing, editing and inserting, because the accessor passes a value on only in the last
// two. The final test needs no dataset and checks the conversions between engine values and
// QVariant.
class WarpFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("Values.XDB");
        MakeDataFile(file, {{"K", 5, true, true}, {"V", 40}}, {{"1", "x"}});
        ds.setAccessFile(file);
        ds.setActive(true);
        // A failed open does not throw, so it has to be checked before the tests use the
        // accessors.
        ASSERT_TRUE(ds.getActive());
    }

    // Stores Text in field V of the one record.
    void Store(const std::string& Text) {
        // The engine takes a field value only between Edit() and Post(), so the order matters.
        ds.Engine()->Native().Edit();
        ds.Engine()->Native().SetFieldValue("V", Text);
        ds.Engine()->Native().Post();
    }

    QTemporaryDir dir;
    QString file;
    TTarvelDataSet ds;
};

TEST_F(WarpFieldTest, ReadsConvertTheStoredText) {
    struct Case {
        std::string stored;
        std::optional<int> asInteger;  // nullopt: the conversion error
        std::optional<double> asFloat;
        std::optional<bool> asBoolean;
    };
    // The three types follow different rules for the same text. "True" reads as 1 and as true but
    // is an error as a float, "2.5" becomes 3 as an integer, and an empty field gives zero or
    // false, not an error.
    const std::vector<Case> cases = {
        {"12", 12, 12.0, true},
        {" -7 ", -7, -7.0, true},
        {"0", 0, 0.0, false},
        {"2.5", 3, 2.5, true},  // halves round away from zero
        {"-2.5", -3, -2.5, true},
        {"1e3", 1000, 1000.0, true},
        {"", 0, 0.0, false},
        {"True", 1, std::nullopt, true},
        {"false", 0, std::nullopt, false},
        {"abc", std::nullopt, std::nullopt, std::nullopt},
        {"3000000000", std::nullopt, 3e9, true},  // beyond a 32-bit integer
    };
    // One accessor serves all cases: it reads the current record on each call, so it sees every
    // newly stored text.
    TWarpField* v = ds.FieldByName("V");
    ASSERT_NE(v, nullptr);
    for (const Case& c : cases) {
        // Adds the stored text to failure messages, which would otherwise not tell the cases
        // apart.
        SCOPED_TRACE(c.stored);
        Store(c.stored);
        EXPECT_EQ(v->getAsString().toStdString(), c.stored);
        if (c.asInteger)
            EXPECT_EQ(v->getAsInteger(), *c.asInteger);
        else
            EXPECT_THROW(v->getAsInteger(), fw::EConvertError);
        if (c.asFloat)
            EXPECT_DOUBLE_EQ(v->getAsFloat(), *c.asFloat);
        else
            EXPECT_THROW(v->getAsFloat(), fw::EConvertError);
        if (c.asBoolean)
            EXPECT_EQ(v->getAsBoolean(), *c.asBoolean);
        else
            EXPECT_THROW(v->getAsBoolean(), fw::EConvertError);
    }
}

TEST_F(WarpFieldTest, UnreachableFieldsReadEmpty) {
    TWarpField loose;
    loose.SetFieldName("V");  // no dataset
    TWarpField nameless;
    nameless.SetDataSet(&ds);
    TWarpField unknown;
    unknown.SetDataSet(&ds);
    unknown.SetFieldName("Nope");
    // An accessor without a dataset, one without a name and one with an unknown name behave alike:
    // reads give empty values and writes are dropped, with no error.
    for (TWarpField* f : {&loose, &nameless, &unknown}) {
        EXPECT_EQ(f->getAsString(), "");
        EXPECT_EQ(f->getAsInteger(), 0);
        EXPECT_EQ(f->getAsFloat(), 0.0);
        EXPECT_FALSE(f->getAsBoolean());
        f->setAsString("ignored");  // never reaches the engine
    }
    // The ignored writes have not started an edit on the dataset either.
    EXPECT_EQ(ds.Engine()->GetState(), "Browse");
}

TEST_F(WarpFieldTest, WritesReachTheRecordOnlyWhileInsertingOrEditing) {
    TWarpField* v = ds.FieldByName("v");
    ASSERT_NE(v, nullptr);

    v->setAsString("browse");  // state "Browse": nothing happens
    EXPECT_EQ(v->getAsString(), "x");

    ds.Engine()->Edit();
    v->setAsString("edited");
    EXPECT_EQ(v->getAsString(), "edited");
    ds.Post();
    // Posting keeps the cursor on the edited record, so the accessor still reads the new value.
    EXPECT_EQ(v->getAsString(), "edited");

    // Each type reaches the engine as its own value and reads back.
    ds.Append();
    ds.FieldByName("K")->setAsInteger(2);
    v->setAsFloat(1.25);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("K")->getAsString(), "2");
    // 1.25 has an exact binary form, so the trip through the stored text loses nothing.
    EXPECT_DOUBLE_EQ(v->getAsFloat(), 1.25);
    ds.Append();
    ds.FieldByName("K")->setAsInteger(3);
    v->setAsBoolean(true);
    ds.Post();
    // A boolean is stored as the word "True", which is also one of the texts that read back as
    // true.
    EXPECT_EQ(v->getAsString(), "True");
    EXPECT_TRUE(v->getAsBoolean());

    // A closed dataset takes no write and keeps its records.
    TWarpField detached;
    // Linked by hand and not taken from the dataset's own accessors.
    detached.SetDataSet(&ds);
    detached.SetFieldName("V");
    ds.setActive(false);
    EXPECT_NO_THROW(detached.setAsString("closed"));
    ds.setActive(true);
    // The original record and the two appended above; the write while closed added and changed
    // nothing in the count.
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(WarpFieldTest, ReadOnlyDataRefusesTheWriteWithTheEngineMessage) {
    TTarvelDataSet ro;
    ro.setAccessFile(file);
    // Has to come before opening, because the setting is ignored on an open dataset.
    ro.setDataReadOnly(true);
    ro.setActive(true);
    // The refusal comes at Edit(), before any field can be written, while reading still works.
    EXPECT_THROW(ro.Engine()->Edit(), brindle::EEngineError);
    EXPECT_EQ(ro.FieldByName("V")->getAsString(), "x");
}

TEST(VariantConversion, EngineValuesAndVariantsRoundTrip) {
    // An empty engine value and an invalid QVariant stand for each other in both directions.
    EXPECT_FALSE(tarvel::ToVariant(rs::Value()).isValid());
    EXPECT_EQ(tarvel::ToVariant(rs::Value("中文")).toString(), QString::fromUtf8("中文"));
    EXPECT_EQ(tarvel::ToVariant(rs::Value(std::int64_t{5})).toLongLong(), 5);
    EXPECT_EQ(tarvel::ToVariant(rs::Value(true)).toBool(), true);
    EXPECT_DOUBLE_EQ(tarvel::ToVariant(rs::Value(0.5)).toDouble(), 0.5);

    EXPECT_TRUE(tarvel::ToEngineValue(QVariant()).IsEmpty());
    EXPECT_EQ(tarvel::ToEngineValue(QVariant(7)).GetType(), rs::Value::Type::Integer);
    EXPECT_EQ(tarvel::ToEngineValue(QVariant(7.5)).GetType(), rs::Value::Type::Double);
    EXPECT_EQ(tarvel::ToEngineValue(QVariant(false)).GetType(), rs::Value::Type::Boolean);
    EXPECT_EQ(tarvel::ToEngineValue(QVariant(QString("t"))).AsString(), "t");
    // A list of objects has no counterpart among the engine values. Turning it into one raises a
    // variant error, while asking for its integer raises a conversion error.
    EXPECT_THROW(tarvel::ToEngineValue(QVariant::fromValue(QObjectList{})), fw::EVariantError);
    EXPECT_THROW(tarvel::VarToInteger(QVariant::fromValue(QObjectList{})), fw::EConvertError);

    EXPECT_EQ(tarvel::VarToStr(QVariant(true)), "True");
    EXPECT_EQ(tarvel::VarToStr(QVariant()), "");
    EXPECT_EQ(tarvel::VarToInteger(QVariant(false)), 0);
}

}  // namespace
