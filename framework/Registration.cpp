// Registers the framework's component classes and event types for stored forms.
#include "framework/Registration.h"

#include <mutex>

#include "framework/Buttons.h"
#include "framework/ClassRegistry.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/FileCtrl.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"

namespace fw {

// The registrations run once per process, however often this is called: std::call_once makes
// concurrent callers wait until the first has finished. If the body throws, the flag stays unset
// and the next call starts again from the top.
void RegisterFrameworkClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterColorType();
        RegisterControlEventTypes();
        // The template arguments are a handler's parameter types; through the reference ones a
        // handler can write back to its caller.
        RegisterEventType<TObject*, TCloseAction&>();
        RegisterEventType<TObject*, bool&>();
        RegisterEventType<TObject*, TUDBtnType>();
        RegisterClasses<TForm, TGroupBox, TEdit, TMemo, TLabel, TButton, TCheckBox, TComboBox, TListBox>();
        RegisterClasses<TPanel, TRadioGroup, TImage, TShape, TBevel, TSplitter, TScrollBox>();
        RegisterClasses<TBitBtn, TSpeedButton, TPageControl, TTabSheet, TUpDown, TMenuItem, TPopupMenu>();
        RegisterClasses<TDriveComboBox, TDirectoryListBox, TFileListBox>();
        InstallPopupMenuHandler();
    });
}

}  // namespace fw
