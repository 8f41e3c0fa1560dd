#pragma once
// What the editor dialogs share: reading a dialog's stored form (a resource of
// the library; fw::FormComponent finds its controls), the numeric fields'
// fallbacks, colour swatches and window options.

#include <QString>

#include "framework/app/Forms.h"

class TComboBox;
class TShape;

namespace uwfed {

/// The stored form of the dialog of unit Unit, kept in the library's resources as
/// `editors/forms/<Unit>.dfm`; a missing one raises fw::Exception.
QString DialogFormText(const char* Unit);
/// Reads the stored form of unit Unit into Form and runs its OnCreate.
void ReadDialogForm(TForm* Form, const char* Unit);

/// The text as a decimal integer (surrounding blanks allowed), or Default when
/// it is not one.
int IntOr(const QString& Text, int Default);

///@{
/// The colour a swatch shows, and showing one.
TColor SwatchColor(const TShape* Swatch);
void SetSwatchColor(TShape* Swatch, TColor Color);
///@}

/// Selects Name in Combo (compared without letter case, as component names
/// are); an empty name or one not in the list selects nothing.
void SelectName(TComboBox* Combo, const QString& Name);
/// The selected entry's text; empty when nothing or the empty entry is selected.
QString SelectedName(const TComboBox* Combo);

///@{
/// Window options the framework's border styles leave out: a dialog without any
/// title-bar button, and one kept above other windows.
void RemoveBorderIcons(TForm* Form);
void KeepOnTop(TForm* Form);
///@}

}  // namespace uwfed
