// A field accessor's reads and writes, through its dataset's engine.
#include "filedata/WarpField.h"

#include "filedata/TarvelVariant.h"
#include "filedata/UTarvelDataSet.h"

TWarpField::TWarpField(TComponent* AOwner) : TComponent(AOwner) {}

// The field is looked up by name at every call, so an accessor without a dataset, a name or an
// engine yields an invalid QVariant rather than failing.
QVariant TWarpField::ReadValue() const {
    if (!FDataSet || FFieldName.isEmpty() || !FDataSet->Engine()) return QVariant();
    brindle::IFileDataSet* engine = FDataSet->Engine();
    // The name is checked first because the accessor keeps only text, which the engine's present
    // definition may not contain.
    if (!engine->FieldExists(FFieldName)) return QVariant();
    return engine->GetFieldValue(FFieldName);
}

// A write that cannot be made is dropped without telling the caller: the record must already be in
// Insert or Edit state, for instance after Append().
void TWarpField::WriteValue(const QVariant& Value) {
    if (!FDataSet || FFieldName.isEmpty() || !FDataSet->Engine()) return;
    brindle::IFileDataSet* engine = FDataSet->Engine();
    if (!engine->IsActive()) return;
    // The state is asked once per comparison, as each test is its own engine call.
    if (engine->State() != brindle::TEngineState::Insert && engine->State() != brindle::TEngineState::Edit) return;
    if (!engine->FieldExists(FFieldName)) return;
    engine->SetFieldValue(FFieldName, Value);
}

// Conversion happens on reading only; the setters hand their typed value over as it is, so 5 goes
// to the engine as an int and "5" as a string.
QString TWarpField::getAsString() const { return tarvel::VarToStr(ReadValue()); }
void TWarpField::setAsString(const QString& Value) { WriteValue(Value); }
int TWarpField::getAsInteger() const { return tarvel::VarToInteger(ReadValue()); }
void TWarpField::setAsInteger(int Value) { WriteValue(Value); }
double TWarpField::getAsFloat() const { return tarvel::VarToFloat(ReadValue()); }
void TWarpField::setAsFloat(double Value) { WriteValue(Value); }
bool TWarpField::getAsBoolean() const { return tarvel::VarToBoolean(ReadValue()); }
void TWarpField::setAsBoolean(bool Value) { WriteValue(Value); }
