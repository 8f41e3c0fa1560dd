#pragma once
// The clipboard's form of elements: stored-form text, so a copy pastes into
// another document or another studio, and any text editor shows what it holds.
//
//   object KestrovaClipboard: TKestrovaClipboard
//     object Start1: TWorkFlowOBJ
//       ...
//     end
//   end
//
// The copied elements' blocks are written as the document writes them, with
// their own parts (a class box's members); a reference to a component outside
// the copy is left out, so a paste never links to an unrelated component that
// happens to have the same name. Pasting gives every pasted component a name
// the target document does not use yet and makes the references between them
// follow their new names.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class TControl;
class TForm;

namespace studio {

// The header of the clipboard's text.
extern const char* const ClipboardRoot;

// The stored-form text of Elements (of Document) for the clipboard.
QString ClipboardText(TForm* Document, const QList<TControl*>& Elements);

// Text with the clipboard's elements put into the block of the panel called
// Panel in DocumentText: renamed to names Document does not use, references
// between them following, moved by Offset. Names gets the new names of the
// top-level elements. Raises fw::Exception when Clip is not the clipboard's
// form of elements (fw::EReadError when it is malformed).
QString WithPasted(TForm* Document, const QString& DocumentText, const QString& Panel, const QString& Clip,
                   const QPoint& Offset, QStringList* Names);

}  // namespace studio
